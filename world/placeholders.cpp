// Stand-ins for world functions that are not built yet; each does the least
// that keeps its callers sound.
#include "engine/engine.h"
#include "world/world.h"

// Stands in for the homing-shot list (no shots exist yet).
void HomingShot_ForgetOwner(CActor*) {}
// Stands in for the homing-shot list (no shots exist yet).
CHomingShot* HomingShot_FindByTargetId(const CActor*) { return nullptr; }
// Stands in for the ally-copy spawner.
CActor* World_SpawnAllyByIndex(const Vec3&, i32, f32, f32, i32, CActor*) { return nullptr; }

// Stands in for the sprite effect update.
void Effect_UpdateAll(f32) {}
// Stands in for the projectile update.
void Projectile_UpdateAll(f32) {}
// Stands in for the thumper update.
void Thumper_Update(f32) {}
// Stands in for the chicken update.
void Chickens_Update(f32) {}
// Stands in for the saw update.
void Saw_UpdateAll(f32) {}
// Stands in for the turbine update.
void Turbine_UpdateAll(f32) {}
// Stands in for the turret update.
void Turret_UpdateAll(f32) {}
// Stands in for the homing shot update.
void HomingShot_UpdateAll(f32) {}
// Stands in for the mine update.
void Mine_UpdateAll(f32) {}
// Stands in for the lightning bolt update.
i32 Bolt_UpdateAll(f32) { return 0; }
// Stands in for the strikes from above.
i32 Seeker_UpdateAll(f32) { return 0; }
// Stands in for drawing the sprite effects.
void Effect_DrawAll() {}
// Stands in for drawing the strikes from above.
void Seeker_DrawAll() {}
// Stands in for the screen marker update.
void Marker_UpdateAll(f32) {}
// Stands in for drawing the screen markers.
void Marker_DrawAll() {}
// Stands in for the grenade fuse display.
void Grenades_DrawFuseTimers() {}
// Stands in for the turret bars of the HUD pass.
void Turret_DrawHudBars(f32) {}

// Stand in for the mine, thumper and turbine code: searches and deletions
// over their lists (nothing places records in them yet).
CMine* g_Mines = nullptr;
CThumper* g_Thumpers = nullptr;
CTurbine* g_Turbines = nullptr;

namespace {
template <typename T, typename Pred>
T* Nearest(T* head, const Vec3& p, Pred usable) {
  T* best = nullptr;
  f32 bestDist = 3.4028235e38f;
  for (T* n = head; n; n = n->next) {
    if (!usable(n)) continue;
    f32 d = Math_Distance3D(n->position, p);
    if (d < bestDist) {
      bestDist = d;
      best = n;
    }
  }
  return best;
}
template <typename T, typename Id>
bool DeleteWhere(T** head, Id id) {
  for (T** link = head; *link; link = &(*link)->next)
    if (id(*link)) {
      T* dead = *link;
      *link = dead->next;
      delete dead;
      return true;
    }
  return false;
}
}  // namespace

CMine* Mine_FindNearest(const Vec3& p) {
  return Nearest(g_Mines, p, [](CMine* m) { return m->armed && m->isEnemyMine; });
}
bool Mine_DeleteById(u32 id) {
  return DeleteWhere(&g_Mines, [id](CMine* m) { return m->mineId == id; });
}
CThumper* Thumper_FindNearest(const Vec3& p) {
  return Nearest(g_Thumpers, p, [](CThumper* t) { return t->authority != 0; });
}
bool Thumper_DeleteById(u32 id) {
  return DeleteWhere(&g_Thumpers, [id](CThumper* t) { return t->id == id; });
}
CTurbine* Turbine_FindNearest(const Vec3& p) {
  return Nearest(g_Turbines, p, [](CTurbine*) { return true; });
}
bool Turbine_DeleteById(u32 id) {
  return DeleteWhere(&g_Turbines, [id](CTurbine* t) { return t->id == id; });
}

// Stands in for the sentry-gun list (nothing places records in it yet).
CTurret* g_Turrets = nullptr;
CTurret* Turret_FindNearestIdle(const Vec3& p) {
  return Nearest(g_Turrets, p, [](CTurret* t) { return !t->isPermanent; });
}

// Stands in for the projectile list: records are kept, nothing flies.
CProjectile* g_Projectiles = nullptr;
namespace {
u32 g_projectileIds = 0;
u32 g_mineIds = 0;
}  // namespace
CProjectile* Projectile_Spawn(CActor* owner, i32 row, const Vec3* origin, const Vec3* velocity, const char*, f32) {
  if (!origin || !velocity) return nullptr;
  CProjectile* p = new CProjectile;
  p->id = ++g_projectileIds;
  p->owner = owner;
  p->position = *origin;
  p->velocity = *velocity;
  p->weaponRow = row;
  p->next = g_Projectiles;
  g_Projectiles = p;
  return p;
}
void Projectile_SetTracerSize(CProjectile* p, f32 width, f32 maxLength) {
  if (!p) return;
  p->tracerWidth = width;
  p->tracerLength = maxLength;
}
void Projectile_ClearAll() {
  while (g_Projectiles) {
    CProjectile* p = g_Projectiles;
    g_Projectiles = p->next;
    delete p;
  }
}
// Stands in for placing a mine: an armed record without a model.
CMine* Mine_Place(const Vec3* position, CActor* owner, i32, u8 isEnemyMine) {
  if (!position) return nullptr;
  CMine* m = new CMine;
  m->mineId = ++g_mineIds;
  m->armed = 1;
  m->isEnemyMine = isEnemyMine;
  m->position = *position;
  m->owner = owner;
  m->next = g_Mines;
  g_Mines = m;
  return m;
}
void Mine_ClearAll() {
  while (g_Mines) {
    CMine* m = g_Mines;
    g_Mines = m->next;
    delete m;
  }
}
// Stands in for the barricade blows, the grenade throw and the blood burst.
void World_HitNearestBarricade(const Vec3&, f32, u8) {}
void World_ThrowGrenade(CActor*, const Vec3&, const Vec3&) {}
void World_SpawnBloodBurst(const Vec3*, i32) {}
// Stands in for the NPC queries: no NPC soldiers yet.
CActor* World_FindNearestNpc(const Vec3*, f32* outDistance) {
  if (outDistance) *outDistance = 3.4028235e38f;
  return nullptr;
}
CActor* World_FindLivingNpc() {
  for (CActor* a = g_Actors; a; a = a->next)
    if ((a->objectKind == kKindMedicNpc || a->objectKind == kKindVictimNpc) && a->health > 0) return a;
  return nullptr;
}

// Stands in for the screen markers: none is made.
void* Marker_Create(f32, f32, GfxTexture*, f32) { return nullptr; }
