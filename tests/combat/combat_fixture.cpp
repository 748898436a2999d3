#include "combat_fixture.h"

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

namespace combat_test {

namespace {
void ResetWorld() {
  Players_Clear();
  Actor_DestroyAll();
  Explosions_Clear();
  Effects_ReleaseAll();
  KillLog_Clear();
  NetEvents_Clear();
  Game_ResetState();
  Game_SetInGame(0);
  Net_SetSession(false, true);
  Combat_ResetLevelValues();
  CharacterSounds_Reset();
  g_VideoSettings.particledetail = 1;
  g_GamePaused = 0;
  Mission_SetStars(static_cast<i32>(Mission_GetIndex()), 0);
  g_StandInPickupSpawns.clear();
  g_CameraShake = 0;
}
}  // namespace

void CombatTest::SetUp() {
  Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
  ResetWorld();
  if (!RegObject_GetListHead()) {
    ASSERT_GT(RegObject_RegisterObjects("registry.txt"), 0);
    RegObject_LoadAll(false);
  }
  g_WeaponCount = WeaponTable_Init();
  PhysicsInitialize(-9.8f, 1, 0);
  Effects_CreateTemplates();
  Sound_SetPlayRecord(&sounds_);
}

void CombatTest::TearDown() {
  Sound_SetPlayRecord(nullptr);
  ResetWorld();
  Physics_Shutdown();
}

CActor* CombatTest::Spawn(const char* model, f32 x, f32 z) {
  Cal3DActor* t = Cal3DActor_FindByName(model);
  EXPECT_NE(t, nullptr) << model;
  CActor* a = t ? Actor_Create(nullptr, t) : nullptr;
  EXPECT_NE(a, nullptr) << model;
  if (!a) return nullptr;
  Actor_BindBones(a);
  Actor_SetPosition(a, Vec3{x, 0, z});
  a->maxHitPoints = 100;
  a->voiceCooldown = 10;
  a->splatTimer = 10;
  a->burstTimer = 10;
  return a;
}

CActor* CombatTest::SpawnPlayer(const char* model, f32 x, f32 z) {
  CActor* a = Spawn(model, x, z);
  if (!a) return nullptr;
  a->flags |= kActorFlagPlayer;
  const i32 slot = Players_FirstFreeSlot();
  if (slot >= 0) g_PlayerSlots[slot].actor = a;
  return a;
}

void CombatTest::DestroyAll() {
  Players_Clear();
  Actor_DestroyAll();
}

int CombatTest::CountSounds(const std::string& prefix) const {
  int n = 0;
  for (const SoundPlayRecord& r : sounds_)
    if (r.name.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

}  // namespace combat_test
