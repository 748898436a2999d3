// Stand-ins for game-rule functions that are not built yet; each does the
// least that keeps its callers sound.
#include <cstring>

#include "game/game.h"

#include "combat/combat.h"

#include "engine/engine.h"
#include "render/render.h"
#include "world/world.h"

u8 g_GameMusicFlag = 0;

// Stands in for a remote player's network delay: none.
f32 Player_GetNetDelay(i32) { return 0; }
// Stands in for the level loader.
// It resets the shared enemy state, as the real loader does.
void Level_Load(i32) { Enemies_ResetLevelState(); }
// Stands in for a custom level's colours: none.
bool Level_GetCustomTint(f32*) { return false; }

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
  // The enemies' shared alert cooldown and rush timer.
  g_AlertCooldown -= dt;
  g_RushTimer = g_RushTimer > dt ? g_RushTimer - dt : 0.0f;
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
// Stands in for the game-over view: it notes the call.
Vec3 g_LastDeathCameraPoint;
u32 g_DeathCameraCalls = 0;
void Game_StartDeathCamera(const Vec3& point) {
  g_LastDeathCameraPoint = point;
  ++g_DeathCameraCalls;
}
bool Game_IsDeathCameraRunning() { return false; }
// Stands in for the level's NPC soldiers: none.
bool Level_HasNpcSoldiers() { return false; }
// Stands in for the rules' barricade-line flag.
namespace {
u8 g_lineCrossed = 0;
}
void Game_SetLineCrossed() { g_lineCrossed = 1; }
bool Game_IsLineCrossed() { return g_lineCrossed != 0; }
// Stands in for the level loader's target point: none.
Vec3 g_TargetPoint{kTargetPointUnset, 0, kTargetPointUnset};

// Stands in for the world reset: it only counts its calls.
u32 g_WorldResetCalls = 0;
void World_ResetAll() { ++g_WorldResetCalls; }
// Stands in for the drop choice: always a medkit.
const char* Pickup_ChooseDrop(CActor*) { return "medkit"; }
RulesKillCounts g_RulesKills;
// Stands in for the level's player spawn point and start points: none.
bool Level_GetPlayerSpawn(Vec3*) { return false; }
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
// Defined here until the level scan owns it.
i32 g_CustomLevelCount = 0;
// Stands in for the custom game's "Zombie AI" option: 0.
i32 Game_GetZombieAiOption() { return 0; }
