#include "combat_fixture.h"

<<<<<<< HEAD
#include <algorithm>
#include <cstring>

#include "hud/hud.h"
#include "menu/menu.h"

// The world tests' model writer and clean-world fixture, built into this
// program too.
#include "world/model_fixture.cpp"

namespace combat_test {

void CombatTest::SetUp() {
  WorldTest::SetUp();
  savedSettings_ = g_GameSettings;
  savedVideo_ = g_VideoSettings;
  std::memset(g_KeyState, 0, sizeof g_KeyState);
  std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
  g_PanelOpen = 0;
  g_GamePaused = 0;
  g_LevelIntroTime = 1.0f;
  g_MeleePower = 0;
  g_KickSoundNumber = 1;
  g_ClientUpdateDue = 0;
  g_ApplyDamageLog.clear();
  g_ApplyDamageCalls = 0;
  Projectile_ClearAll();
  g_ChatState[0] = 0;
  for (int p = 0; p < kMaxPads; ++p) *Input_GetPadState(p) = PadState{};
  Game_SetInGame(1);
}

void CombatTest::TearDown() {
  g_GameSettings = savedSettings_;
  g_VideoSettings = savedVideo_;
  std::memset(g_KeyState, 0, sizeof g_KeyState);
  std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
  for (int p = 0; p < kMaxPads; ++p) *Input_GetPadState(p) = PadState{};
  g_ApplyDamageLog.clear();
  Projectile_ClearAll();
  WorldTest::TearDown();
}

CActor* CombatTest::Player() {
  CActor* a = new CActor;
  Actor_Construct(a);
  a->flags |= kActorFlagPlayer;
  a->moveTarget = Vec3{0, 0, 100};
  a->stamina = 1.0f;
  return a;
}

CActor* CombatTest::Character(const std::string& name, int animations, std::vector<std::pair<int, float>> lengths,
                              const std::string& extra) {
  world_test::ModelShape shape;
  shape.animationDurations.assign(static_cast<size_t>(animations), 1.0f);
  for (auto [n, seconds] : lengths) shape.animationDurations[static_cast<size_t>(n)] = seconds;
  world_test::WriteModel(data_, "m", name, shape);
  std::string reg = "[x]\nOBJECTNAME=" + name + ";\nFILENAME=m\\" + name + ";\n" + extra;
  RegObject_ParseBuffer(reg.data(), reg.size(), "t");
  RegObject_LoadAll(false);
  CActor* a = Actor_Create(nullptr, Cal3DActor_FindByName(name.c_str()));
  if (a) Actor_BindBones(a);
  return a;
}

CActor* CombatTest::Zombie(f32 x, f32 z) {
  CActor* a = new CActor;
  Actor_Construct(a);
  a->isEnemy = 1;
  a->enemyType = kZombieWhite;
  a->position = a->prevPosition = Vec3{x, 0, z};
  return a;
}

std::vector<CProjectile*> CombatTest::Flying() {
  std::vector<CProjectile*> out;
  for (CProjectile* p = g_Projectiles; p; p = p->next) out.insert(out.begin(), p);
  return out;
}

void CombatTest::Frames(CActor* a, int n, f32 dt) {
  for (int i = 0; i < n; ++i) {
    Actor_HandlePlayerInput(a);
    Actor_UpdateWeapon(a, dt);
    Actor_UpdateMoveInput(a);
    Actor_UpdatePlayer(a, Sys_TimeGetTime(), dt);
    time_.AdvanceMs(static_cast<unsigned>(dt * 1000.0f + 0.5f));
    Step();
  }
=======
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
>>>>>>> main
}

}  // namespace combat_test
