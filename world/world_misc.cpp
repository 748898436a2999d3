// Small shared rules: type and class tables, difficulty delay, the game's
// time factor, the decal budget, the pulse phase and the tutorial preference.
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"
#include "world/world_internal.h"

f32 g_PulseParams[2] = {0.0f, 1.0f};

namespace {
constexpr char kTutorialKey[] = "Software\\rerorarizir\\TutorialMode\\";
}  // namespace

bool World_IsOnlineClient() { return Game_GetNetMode() == kNetOnline && !Net_IsHost(); }

u8 World_AuthorityByte() { return World_IsOnlineClient() ? 0 : 1; }

void World_SetZombieLimits() {}

bool Zombie_IsCommonTypeBit(u32 bit) {
  constexpr u32 kCommon[] = {1, 4, 8, 32, 128, 1024, 8192, 16384, 0x10000, 0x20000};
  for (u32 c : kCommon)
    if (c == bit) return true;
  return false;
}

i32 Player_ClassFromModelName(const char* model) {
  if (World_EqualNoCase(model, "tyler")) return 10;
  if (World_EqualNoCase(model, "scout")) return 9;
  return 8;
}

i32 Player_WeaponSubmeshBase(i32 playerClass) {
  if (playerClass == 1) return 10;
  if (playerClass == 3) return 9;
  return 8;
}

bool World_PlayerModelsExist() {
  for (const CActor* m : g_CharacterModels)
    if (m) return true;
  return false;
}

bool Damage_IsBurnType(u32 damageType) { return (damageType & 0x7u) != 0; }

f32 Ai_GetDifficultyDelay() { return (1.0f - Game_GetDifficulty()) * 10.0f; }

f32 Game_TimeFactor() {
  const f32 c = Game_GetClock();
  if (Game_GetType() == kGameSurvival) {
    f32 v = 0.8f + c / 2500.0f;
    return v < 1.125f ? v : 1.125f;
  }
  f32 v = 0.8f + c / 5000.0f;
  return v < 1.05f ? v : 1.05f;
}

f32 Players_GetAverageXp() {
  f64 sum = 0;
  i32 n = 0;
  for (i32 s = 0; s < 4; ++s) {
    if (CActor* a = Player_GetActor(static_cast<u32>(s))) {
      sum += a->xp;
      ++n;
    }
  }
  return n ? static_cast<f32>(sum / n) : 0.0f;
}

i32 Input_GetActivePadIndex() {
  if (!g_GameSettings.usecontroller) return 0;
  CActor* a = Player_GetActor(0);
  if (!a || a->netOwner < 0) return 0;
  return a->netOwner;
}

void World_SetDecalLimits() {
  const i32 setting = g_GameSettings.numpatches;
  i32 extra = setting >= 2 ? static_cast<i32>(static_cast<f32>(setting) * 3.2f) : 0;
  Decals_SetMax(16 + extra);
  const i32 detail = g_GameSettings.effectsdetail;
  Decals_SetLifetime(detail == 2 ? 8.0f : (detail == 1 ? 6.0f : 4.0f));
}

f32 World_GetPulsePhase() { return g_PulseParams[0]; }

void World_AdvancePulsePhase(f32 frameTime) {
  f32& phase = g_PulseParams[0];
  phase += g_PulseParams[1] * frameTime * 1.5f;
  if (phase < 0) phase = 0;
  if (phase > 1) phase = 1;
}

bool Tutorial_IsEnabled() {
  u32 value = 0;
  if (Sys_RegGetDword(kTutorialKey, "Enable", &value)) return value != 0;
  // A missing key and an unreadable value both mean "on"; the value is
  // written so the next start finds it.
  Console_Printf(L"Tutorial Key not found");
  Sys_RegSetDword(kTutorialKey, "Enable", 1);
  return true;
}
