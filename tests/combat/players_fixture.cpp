#include "players_fixture.h"

#include <algorithm>
#include <cstring>

#include "hud/hud.h"
#include "menu/menu.h"

// The world tests' model writer and clean-world fixture, built into this
// program too.
#include "world/model_fixture.cpp"

namespace players_test {

void PlayersTest::SetUp() {
  WorldTest::SetUp();
  savedSettings_ = g_GameSettings;
  savedVideo_ = g_VideoSettings;
  std::memset(g_KeyState, 0, sizeof g_KeyState);
  std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
  g_PerkPanelOpen = 0;
  g_GamePaused = 0;
  g_LevelIntroTime = 1.0f;
  g_MeleePower = 0;
  g_KickSoundNumber = 1;
  g_ClientUpdateDue = 0;
  Projectile_ClearAll();
  g_ChatState[0] = 0;
  for (int p = 0; p < kMaxPads; ++p) *Input_GetPadState(p) = PadState{};
  // A game in progress: free play never completes a level by itself.
  Game_SetType(kGameFreePlay);
  Game_SetInGame(1);
}

void PlayersTest::TearDown() {
  g_GameSettings = savedSettings_;
  g_VideoSettings = savedVideo_;
  std::memset(g_KeyState, 0, sizeof g_KeyState);
  std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
  for (int p = 0; p < kMaxPads; ++p) *Input_GetPadState(p) = PadState{};
  Projectile_ClearAll();
  WorldTest::TearDown();
}

CActor* PlayersTest::Player() {
  CActor* a = new CActor;
  Actor_Construct(a);
  a->flags |= kActorFlagPlayer;
  a->moveTarget = Vec3{0, 0, 100};
  a->stamina = 1.0f;
  return a;
}

CActor* PlayersTest::Character(const std::string& name, int animations, std::vector<std::pair<int, float>> lengths,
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

CActor* PlayersTest::Zombie(f32 x, f32 z) {
  CActor* a = new CActor;
  Actor_Construct(a);
  a->isEnemy = 1;
  a->enemyType = kZombieWhite;
  a->position = a->prevPosition = Vec3{x, 0, z};
  return a;
}

std::vector<CProjectile*> PlayersTest::Flying() {
  std::vector<CProjectile*> out;
  for (CProjectile* p = g_Projectiles; p; p = p->next) out.insert(out.begin(), p);
  return out;
}

void PlayersTest::Frames(CActor* a, int n, f32 dt) {
  for (int i = 0; i < n; ++i) {
    Actor_HandlePlayerInput(a);
    Actor_UpdateWeapon(a, dt);
    Actor_UpdateMoveInput(a);
    Actor_UpdatePlayer(a, Sys_TimeGetTime(), dt);
    time_.AdvanceMs(static_cast<unsigned>(dt * 1000.0f + 0.5f));
    Step();
  }
}

}  // namespace players_test
