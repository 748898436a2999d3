// A seeded survival game run through the game frame for 300 s: the same seed
// plays the same game.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

constexpr f32 kDt = 0.05f;
constexpr int kSeconds = 300;

struct RunResult {
  std::string trace;
  int spawned = 0;
  f32 overAt = -1;
};

// Stands up what the level loader does for a survival game on the sample
// gas station, then plays it.
RunResult PlaySurvival(u32 seed) {
  testing_support::FixedTime time(1000, kDt, seed);
  Math_SeedRandom(seed);
  World_ResetAll();
  Game_ResetState();
  Net_SetSession(false, true);
  Game_SetType(kGameSurvival);
  Game_SetNetMode(kNetSingle);
  Level_SetDefaultPlayfield();
  Physics_CreateGroundPlane();
  Level_SetDefaultCollision("levels\\gasstation_col.map");
  PathMap_Clear();
  if (PathMap_Create("levels\\gasstation.tga")) {
    const i32 s = PathMap_GetSize();
    const f32 c = 128.0f / static_cast<f32>(s) * 9.173228f;
    const Vec3 origin{-(s / 2) * c, 0, -(s / 2) * c};
    PathMap_SetOrigin(&origin, c);
  }
  g_ActorNextId = 5;
  g_LevelIntroTime = 1.0f;
  Game_ResetLevelRules();
  Players_SpawnLocal();
  Zombie_SpawnGroup(50, 511.811f);
  g_Rules.intervalFactor = 0.4f;
  Game_SetInGame(1);

  RunResult r;
  std::ostringstream out;
  const int frames = static_cast<int>(kSeconds / kDt + 0.5f);
  const int perSecond = static_cast<int>(1.0f / kDt + 0.5f);
  for (int f = 1; f <= frames; ++f) {
    Timer_Tick();
    SteamGame_RunFrame();
    if (r.overAt < 0 && Game_IsGameOver()) r.overAt = Game_GetClock();
    if (f % perSecond == 0) {
      const Vec3 p = Player_GetPosition(0);
      // Where the enemies stand tells the spawn draws apart.
      f64 sum = 0;
      for (CActor* a = g_Actors; a; a = a->next)
        if (Actor_IsEnemy(a) && a->health > 0) sum += a->position.x + 2 * a->position.z;
      char line[200];
      std::snprintf(line, sizeof line, "%.2f %d %d %d %.1f %.1f %.2f %.1f\n", Game_GetClock(), g_RulesKills.spawnedZombies,
                    g_RulesKills.barricadeKills, World_CountLivingEnemies(), p.x, p.z, r.overAt, sum);
      out << line;
    }
  }
  r.trace = out.str();
  r.spawned = g_RulesKills.spawnedZombies;
  Game_SetInGame(0);
  World_ResetAll();
  PathMap_Clear();
  Game_ResetState();
  return r;
}

class RulesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    oldData_ = Sys_GetDataDir();
    Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
    Sys_SetAppDataOverride(home_.path());
    Timer_SetFixedFrameTime(kDt);
    RegObject_RegisterObjects("registry.txt");
    RegObject_LoadAll(false);
    Gibs_LoadModels();
  }
  void TearDown() override {
    World_ResetAll();
    Cal3DActor_FreeAll();
    RegObject_FreeAll();
    Timer_SetFixedFrameTime(0);
    Sys_SetAppDataOverride("");
    Sys_SetDataDir(oldData_);
  }
  std::string oldData_;
  testing_support::TempDir home_;
};

}  // namespace

TEST_F(RulesRun, SeededSurvivalIsReproducible) {
  const RunResult a = PlaySurvival(7);
  const RunResult b = PlaySurvival(7);
  const RunResult c = PlaySurvival(8);
  EXPECT_TRUE(a.trace == b.trace) << a.trace << "\n---\n" << b.trace;
  EXPECT_FALSE(a.trace == c.trace);
  EXPECT_GE(a.spawned, 20);
  char over[32] = "-";
  if (a.overAt >= 0) std::snprintf(over, sizeof over, "%.1f", a.overAt);
  std::printf("survival run: seed 7, %d s, %d spawned, game over at %s s, traces %s\n", kSeconds, a.spawned, over,
              a.trace == b.trace ? "equal" : "differ");
}
