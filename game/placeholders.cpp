// Stand-ins for game-rule functions that are not built yet; each does the
// least that keeps its callers sound.
#include <cmath>
#include <cstring>

#include "game/game.h"

#include "combat/combat.h"
#include "engine/engine.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

u8 g_GameMusicFlag = 0;

// Stands in for a remote player's network delay: none.
f32 Player_GetNetDelay(i32) { return 0; }

// Stands in for the game-over flag.
bool Game_IsGameOver() { return false; }
// Stands in for the death-view value.
f32 Game_GetDeathViewValue() { return 0; }
// Stands in for the level-complete test.
bool Game_IsLevelComplete() { return false; }
// Stands in for the per-frame rules; only the timers the rules keep are
// advanced (splat rationing, the explosion and flash throttles, the drop
// cooldown and the fire sound), and the tutorial's steps run.
void Game_UpdateRules(f32 dt) {
  Tutorial_Update(dt);
  g_ExplosionClientTimer += dt;
  g_FlashThrottleTimer += dt;
  g_BloodSplatTimer = g_BloodSplatTimer > dt ? g_BloodSplatTimer - dt : 0.0f;
  g_CombatLevel.dropCooldown = g_CombatLevel.dropCooldown > dt ? g_CombatLevel.dropCooldown - dt : 0.0f;
  g_CombatLevel.fireSoundTimer -= dt;
}
// Stands in for the king-of-the-hill update.
void Game_UpdateKingOfTheHill(f32) {}
// Stands in for the skill preview update.
void Game_UpdateSkill(bool) {}
// Stands in for the enemies' ground markers.
void Enemies_PlaceGroundMarkers() {}
// Stands in for the spawn point display.
void Level_MarkSpawnPoints() {}
// Stands in for the round-end freeze flag: never frozen.
bool Game_IsRoundEndFrozen() { return false; }
// Stands in for the rules' sound pitch value (bullet time): always normal pitch.
f32 Game_GetSoundPitch() { return 1.0f; }

// Stands in for the drop choice: always a medkit.
const char* Pickup_ChooseDrop(CActor*) { return "medkit"; }
RulesKillCounts g_RulesKills;
// Stands in for the king-of-the-hill start points: none.
bool Level_GetPlayerStartPoint(i32, Vec3*) { return false; }
// Stands in for the rules' two map-7 flags.
namespace {
u8 g_map7Flags[2] = {};
}
void Level_SetMap7Flag(i32 which) {
  if (which == 0 || which == 1) g_map7Flags[which] = 1;
}
bool Level_GetMap7Flag(i32 which) { return (which == 0 || which == 1) && g_map7Flags[which]; }
// Defined here until the round rules own them.
u8 g_RoundModeFlags[4] = {};
u8& g_HaltChoice = g_RoundModeFlags[3];
// Stands in for the class-selection previews: none are made.
void ClassSelect_CreatePreviewActor(i32, i32) {}
void ClassSelect_DrawButtons(f32, i32) {}
namespace {
f32 g_roundProgress = 0;
}
f32 Player_GetRoundProgress() { return g_roundProgress; }
void Player_SetRoundProgress(f32 value) { g_roundProgress = value; }

// ---- Stand-ins for the per-frame rules' level services ----------------------------
SpawnTable g_SpawnTable;
i32 g_NpcSoldierCount = 0;
BossState g_Boss;
RulesState g_Rules;
void ClassSelect_DestroyPreviewActor(i32) {}
bool Level_GetSpawnPoint(Vec3* out, i32 index) {
  if (index < 0 || index >= g_SpawnTable.count) return false;
  *out = g_SpawnTable.points[index].position;
  return true;
}
bool Level_HasNpcSoldiers() { return g_NpcSoldierCount > 0; }
// The white zombie only.
u32 Zombie_PickType(i32) { return 1; }
namespace {
void SpawnAt(f32 x, f32 z) {
  const Vec3 p{x, 0, z};
  World_SpawnZombie(Zombie_TypeName(1), &p);
}
void Column(i32 n, f32 x0, f32 step) {
  for (i32 i = 0; i < n; ++i) SpawnAt(x0 + step * static_cast<f32>(i / 8), 35.43307f * static_cast<f32>(i % 8 - 4));
}
}  // namespace
void Zombie_SpawnGroup(i32 n, f32 radius) {
  for (i32 i = 0; i < n; ++i) {
    const f32 a = static_cast<f32>(i) * 6.2831853f / static_cast<f32>(n);
    SpawnAt(std::cos(a) * radius, std::sin(a) * radius);
  }
}
void Zombie_SpawnColumnPositiveX(i32 n) { Column(n, 300.0f, 35.43307f); }
void Zombie_SpawnColumnNegativeX(i32 n) { Column(n, -300.0f, -35.43307f); }
void Zombie_SpawnRowNegativeZ(i32 n) {
  for (i32 i = 0; i < n; ++i) SpawnAt(35.43307f * static_cast<f32>(i), -300.0f);
}
void Zombie_SpawnRowPositiveZ(i32 n) {
  for (i32 i = 0; i < n; ++i) SpawnAt(35.43307f * static_cast<f32>(i), 300.0f);
}
void Zombie_SpawnAround(i32 n, const Vec3& c, f32 h) {
  for (i32 i = 0; i < n; ++i) SpawnAt(c.x + Math_RandomFloat(-h, h), c.z + Math_RandomFloat(-h, h));
}
void Game_ResetLevelRules() {
  g_Rules = RulesState{};
  g_Boss.timer = Game_GetNetMode() == kNetOnline ? 45.0f : 60.0f;
  g_Boss.missionCountdown = -1.0f;
  g_Boss.missionSpawned = 0;
  g_Game.wave = 1;
}
namespace {
i32 g_wallCount = 0;
}
u32 g_WorldResetCalls = 0;
void World_ResetAll() {
  ++g_WorldResetCalls;
  Actor_DestroyAll();
  Players_Clear();
  Physics_ReleaseAllActors();
  g_wallCount = 0;
}
// Stands in for the boundary walls: counted, not built.
void Level_CreateBoundaryWalls() { g_wallCount = Game_IsKingOfTheHill() ? 12 : 0; }
i32 Level_CountWalls() { return g_wallCount; }
// The level's collision scene in the pose of the drawn mesh.
phys::Actor* Level_SetDefaultCollision(const char* path) {
  LevelMesh* scene = LevelMesh_Load(path, 0);
  if (!scene) return nullptr;
  const Mat4 pose = Level_NodeWorldMatrix();
  LevelCollisionView view = LevelMesh_GetCollisionView(scene);
  CollisionMeshSource src;
  src.vertices = view.positions;
  src.vertexCount = view.vertexCount;
  src.vertexStride = view.vertexStride;
  src.indices = view.indices;
  src.faceCount = view.faceCount;
  src.attributeCount = view.attributeCount;
  phys::Actor* actor = Physics_CreateCollisionMeshFromCal3D(&pose, &src, 1);
  LevelMesh_Release(scene);
  delete scene;
  return actor;
}
CActor* Level_SpawnScarecrow(const Vec3&) { return nullptr; }
void World_SpawnTires(i32) {}
void Level_PlaceBuiltinBarricades() {}
void Level_PlaceBuiltinNpcs() {}
void Level_SetupFog() {}
