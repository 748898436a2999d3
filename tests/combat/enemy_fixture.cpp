#include "enemy_fixture.h"

#include <cal3d/cal3d.h>

#include "platform/system/system.h"

namespace combat_test {

namespace {
const char* const kNames[] = {"zombiewhite", "zombiethin",  "zombiebomber",  "zombiefatheadless", "zombiegun",
                              "zombieminigun", "bossgrenade", "butcher",  "brawler", "bossaxe", "zombiemachete",
                              "zombiefat", "zombiebomberburnt"};
}  // namespace

void EnemyTest::SetUp() {
  WorldTest::SetUp();
  world_test::ModelShape shape;
  shape.bones = {"Bip01", "Bip01 R Hand", "node_melee", "Bip01 Head", "Bip01 Spine1"};
  shape.animationDurations.assign(25, 1.0f);
  shape.animationDurations[4] = 1.5f;
  shape.animationDurations[17] = 2.0f;
  shape.animationDurations[18] = 3.0f;
  std::string reg;
  for (const char* n : kNames) {
    world_test::WriteModel(data_, "m", n, shape);
    reg += std::string("[") + n + "]\nOBJECTNAME=" + n + ";\nFILENAME=m\\" + n + ";\nTEAMID=FOE;\n";
  }
  for (const char* n : {"hero", "scarecrow", "enemymine"}) {
    world_test::WriteModel(data_, "m", n, shape);
    reg += std::string("[") + n + "]\nOBJECTNAME=" + n + ";\nFILENAME=m\\" + n + ";\nTEAMID=FRIEND;\n";
  }
  RegObject_ParseBuffer(reg.data(), reg.size(), "t");
  RegObject_LoadAll(false);
  Enemies_ResetLevelState();
  g_LevelEntities = LevelEntities{};
  PathMap_Clear();
  PathMap_ResetSearch();
  // Every level's grid: 64 cells of 0.466 m around the origin.
  const Vec3 origin{-587.0866f, 0, -587.0866f};
  PathMap_SetOrigin(&origin, 18.346457f);
  Game_SetType(kGameSurvival);
  Game_SetClock(3.0f + 100.0f);
  Game_SetInGame(1);
  g_LevelIntroTime = 1.0f;
  g_GameSettings.minimalhud = 0;
  Game_ResetStartStamp();
}

void EnemyTest::TearDown() {
  Players_Clear();
  Projectile_ClearAll();
  Mine_ClearAll();
  g_GameSettings.minimalhud = 0;
  g_LevelEntities = LevelEntities{};
  WorldTest::TearDown();
}

CActor* EnemyTest::Spawn(const std::string& name, f32 x, f32 z) {
  CActor* a = Actor_Create(nullptr, Cal3DActor_FindByName(name.c_str()));
  EXPECT_NE(a, nullptr) << name;
  if (!a) return nullptr;
  Actor_BindBones(a);
  Actor_SetPosition(a, Vec3{x, 0, z});
  a->moveTarget = a->position;
  Actor_PlayAnimation(a, a->isEnemy ? 3 : 0, false, 0.3f, true, 1.0f);
  return a;
}

CActor* EnemyTest::Enemy(const std::string& name, const Vec3& at) {
  CActor* a = World_SpawnZombie(name.c_str(), &at);
  EXPECT_NE(a, nullptr) << name;
  return a;
}

CActor* EnemyTest::Player(f32 x, f32 z) {
  CActor* p = Spawn("hero", x, z);
  p->flags |= kActorFlagPlayer | kActorFlagPlayerUpdate;
  p->health = 100;
  const i32 slot = Players_FirstFreeSlot();
  EXPECT_GE(slot, 0);
  if (slot >= 0) g_PlayerSlots[slot].actor = p;
  return p;
}

void EnemyTest::SetMixerTime(CActor* a, f32 t) { a->calModel->getMixer()->setAnimationTime(t); }

void EnemyTest::AdvanceFrame() {
  const u32 before = frames_ * 1000 / 60;
  ++frames_;
  time_.AdvanceMs(frames_ * 1000 / 60 - before);
}

u32 EnemyTest::Now() const { return Sys_TimeGetTime(); }

}  // namespace combat_test
