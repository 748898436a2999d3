// Stand-ins for world functions that are not built yet; each does the least
// that keeps its callers sound.
#include "engine/engine.h"
#include "world/world.h"
#include "game/game.h"

// Stands in for the ally-copy spawner.
CActor* World_SpawnAllyByIndex(const Vec3&, i32, f32, f32, i32, CActor*) { return nullptr; }

// Stands in for the thumper update.
void Thumper_Update(f32) {}
// Stands in for the saw update.
void Saw_UpdateAll(f32) {}
// Stands in for the turbine update.
void Turbine_UpdateAll(f32) {}
// Stands in for the turret update.
void Turret_UpdateAll(f32) {}
// Stands in for the lightning bolt update.
i32 Bolt_UpdateAll(f32) { return 0; }
// Stands in for the strikes from above.
i32 Seeker_UpdateAll(f32) { return 0; }
// Stands in for drawing the strikes from above.
void Seeker_DrawAll() {}
// Stands in for the screen marker update.
void Marker_UpdateAll(f32) {}
// Stands in for drawing the screen markers.
void Marker_DrawAll() {}
// Stands in for the turret bars of the HUD pass.
void Turret_DrawHudBars(f32) {}

// Stand in for the thumper and turbine code: searches and deletions
// over their lists (nothing places records in them yet).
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

// Stands in for the barricade blows and the grenade throw.
void World_HitNearestBarricade(const Vec3&, f32, u8) {}
void World_ThrowGrenade(CActor*, const Vec3&, const Vec3&) {}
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
// Stand in for the spawners: the pickup calls are noted.
std::vector<std::string> g_StandInPickupSpawns;
// The enemy spawner: the bare actor of the model at the point, with its type
// bits, or null when the model is missing.
CActor* World_SpawnZombie(const char* modelName, const Vec3* point, f32) {
  CActor* a = Actor_CreateByName(modelName);
  if (!a) return nullptr;
  Vec3 p = point ? *point : Vec3{};
  Actor_SetPosition(a, p);
  a->prevPosition = p;
  a->enemyType = Zombie_TypeFromName(modelName);
  a->isEnemy = 1;
  return a;
}
CActor* World_SpawnPickup(const Vec3*, const char* model) {
  g_StandInPickupSpawns.push_back(model ? model : "");
  return nullptr;
}
CActor* World_SpawnWeaponPickup(const Vec3*, i32 row) {
  g_StandInPickupSpawns.push_back("weapon " + std::to_string(row));
  return nullptr;
}
// Stands in for killing the medic and victim NPCs.
void World_KillAllNpcs() {}
// Stands in for the class-selection models: none are made yet.
bool World_PlayerModelsExist() { return false; }

// Stands in for the screen markers: none is made.
void* Marker_Create(f32, f32, GfxTexture*, f32) { return nullptr; }

// Stand in for the pickups, NPCs, barricade pieces and sentry guns: nothing
// is placed.
CActor* World_SpawnMedkit(const Vec3*) { return nullptr; }
CActor* World_SpawnFence(const Vec3*, i32) { return nullptr; }
void World_DegradeBarricade() {}
CTurret* Turret_Deploy(const Vec3*, CActor*, u8, f32) { return nullptr; }
// Stand in for the delete-alls of lists nothing fills yet.
void Turret_DeleteAll() {}
void Thumper_DeleteAll() {}
void Turbine_DeleteAll() {}
void Saw_DeleteAll() {}
void Bolt_DeleteAll() {}
void Seeker_DeleteAll() {}
void Marker_DeleteAll() {}
// Stand in for the turrets: there are none to service.
CTurret* Turret_FindNearestActive(const Vec3&, f32* outDistance) {
  if (outDistance) *outDistance = 3.4028235e38f;
  return nullptr;
}
bool Turret_AddBuildProgress(CTurret*, f32) { return false; }
bool Turret_RefillShot(CTurret*) { return false; }
namespace {
// A character of the registry standing at the point.
CActor* Stand(const char* model, const Vec3* at, f32 yawDeg) {
  CActor* a = model ? Actor_CreateByName(model) : nullptr;
  if (!a || !at) return a;
  Actor_SetPosition(a, *at);
  a->prevPosition = *at;
  Actor_SetKindFromName(a);
  Actor_BindBones(a);
  Actor_PlayAnimation(a, 0, false, 0.0f, true, 1.0f);
  if (yawDeg != 0) Actor_AddYaw(a, true, yawDeg * 0.017453292f);
  return a;
}
}  // namespace
// Stand in for the NPC spawners: the model standing there.
CActor* World_SpawnMedicNpc(const Vec3* position, f32 yawDeg) { return Stand("medic", position, yawDeg); }
CActor* World_SpawnVictimNpc(const Vec3* position, f32 yawDeg) { return Stand("victim", position, yawDeg); }
// Stands in for the barricade blocks and sentry guns: none are placed.
CActor* World_SpawnBarricadeBlock(const Vec3*, i32, f32, u8) { return nullptr; }
