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
// Stands in for the screen markers: none is made.
void* Marker_Create(f32, f32, GfxTexture*, f32) { return nullptr; }

// Stands in for the projectile list: the shots are kept in a bounded log
// (the caller sets their fields through the pointer), nothing flies or hits.
std::vector<CProjectile> g_ProjectileSpawnLog;
CProjectile* Projectile_Spawn(CActor* shooter, i32 row, const Vec3& muzzle, const Vec3& velocity, const char*,
                              f32 life) {
  // A long scene must not grow it without bound.
  if (g_ProjectileSpawnLog.size() >= 4096) g_ProjectileSpawnLog.clear();
  g_ProjectileSpawnLog.reserve(4096);
  CProjectile p;
  p.owner = shooter;
  p.weaponRow = row;
  p.position = muzzle;
  p.velocity = velocity;
  p.life = life;
  if (const WeaponDef* w = WeaponTable_Get(row)) {
    p.damage = static_cast<f32>(w->damage);
    p.rangeLimit = w->range;
  }
  g_ProjectileSpawnLog.push_back(p);
  return &g_ProjectileSpawnLog.back();
}
void Projectile_SetTracerSize(CProjectile* p, f32 width, f32 maxLength) {
  if (!p) return;
  p->tracerWidth = width;
  p->tracerLength = maxLength;
}
void Projectile_DetonateOwned(CActor*) {}
// Stands in for the chickens: none is hit.
void Chickens_HitTest(CActor*) {}
// Stands in for the grenade glow.
void Grenade_SpawnGlow(CActor*) {}
// Stand in for the turrets: there are none to service.
CTurret* Turret_FindNearestActive(const Vec3&, f32* outDistance) {
  if (outDistance) *outDistance = 3.4028235e38f;
  return nullptr;
}
bool Turret_AddBuildProgress(CTurret*, f32) { return false; }
bool Turret_RefillShot(CTurret*) { return false; }
