// Eight zombies hunt a standing player over the sample cemetery's path map
// through the real actor pass: they keep to the walkable cells, reach
// striking range, and the same seed plays the same.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "enemy_fixture.h"
#include "platform/system/system.h"

namespace {

using combat_test::EnemyTest;
using combat_test::kMetre;

class EnemyArena : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    g_GameDataLoaded = 1;
    g_GamePaused = 0;
    g_HoldConsole = g_HoldPause = 0;
    PhysicsInitialize(-9.8f, 1, 0);
    Physics_CreateGroundPlane();
  }
  void TearDown() override {
    Players_Clear();
    Actor_DestroyAll();
    Physics_Shutdown();
    g_GameDataLoaded = 0;
    EnemyTest::TearDown();
  }
  static bool Free(int c, int r) { return c >= 0 && r >= 0 && c < 64 && r < 64 && g_PathGrid[r * 64 + c] == ' '; }
  static bool NearFree(PathCell c) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (Free(c.column + dc, c.row + dr)) return true;
    return false;
  }
  // One run: the zombies' positions every second; checks the rules.
  std::vector<Vec3> Play(u32 seed) {
    // Everything a run depends on starts afresh: clock, ids, generator.
    Players_Clear();
    Actor_DestroyAll();
    Sys_UseFakeClock(true, 1000);
    frames_ = 0;
    g_ActorNextId = 0;
    Math_SeedRandom(seed);
    Enemies_ResetLevelState();
    Game_ResetStartStamp();
    PathMap_ResetSearch();
    // The player on the free cell nearest the middle.
    int pc = -1, pr = -1;
    for (int d = 0; d < 32 && pc < 0; ++d)
      for (int r = 32 - d; r <= 32 + d && pc < 0; ++r)
        for (int c = 32 - d; c <= 32 + d && pc < 0; ++c)
          if (Free(c, r)) pc = c, pr = r;
    Vec3 at;
    PathMap_CellToWorld(&at, pc, pr);
    CActor* hero = Player(at.x, at.z);
    // Eight zombies on reachable free cells of the playfield 3 to 7 m away,
    // spread round.
    std::vector<CActor*> zombies;
    const char* const types[] = {"zombiewhite", "zombiethin", "zombiemachete", "zombiefat"};
    for (int k = 0; k < 8; ++k) {
      const f32 angle = static_cast<f32>(k) * kPi / 4.0f;
      for (f32 reach = 7.0f; reach >= 3.0f; reach -= 0.25f) {
        Vec3 p = hero->position + Vec3{std::cos(angle), 0, std::sin(angle)} * (reach * kMetre);
        PathCell c = PathMap_WorldToCell(p);
        if (!Level_IsInsideBounds(p.x, 0, p.z) || !Free(c.column, c.row)) continue;
        if (PathMap_FindPath(p, hero->position) != kPathFound) continue;
        CActor* z = Enemy(types[k % 4], p);
        if (!z) break;
        EXPECT_EQ(z->canPath, 1);
        zombies.push_back(z);
        break;
      }
    }
    EXPECT_EQ(zombies.size(), 8u);
    std::vector<bool> reached(zombies.size(), false);
    std::vector<Vec3> track;
    for (int f = 0; f < 60 * 60; ++f) {
      AdvanceFrame();
      Actors_UpdateAll(1.0f / 60.0f);
      Physics_Step(1.0f / 60.0f);
      for (size_t i = 0; i < zombies.size(); ++i) {
        const CActor* z = zombies[i];
        EXPECT_TRUE(Level_IsInsideBounds(z->position.x, 0, z->position.z)) << i;
        const PathCell c = PathMap_WorldToCell(z->position);
        if (!NearFree(c)) ADD_FAILURE() << "zombie " << i << " in a wall at frame " << f;
        if (Math_Distance3D(z->position, hero->position) < enemy::Reach(z) + 19.685f) reached[i] = true;
        if (f % 60 == 0) track.push_back(z->position);
      }
      if (HasFailure()) break;
    }
    for (size_t i = 0; i < reached.size(); ++i) EXPECT_TRUE(reached[i]) << "zombie " << i;
    return track;
  }
};

TEST_F(EnemyArena, ZombiesHuntAStandingPlayerOnTheCemetery) {
  const std::string map = std::string(KORVANE_BINARY_DIR) + "/data/levels/cemetery.tga";
  if (!std::filesystem::exists(map)) GTEST_SKIP() << "no sample data";
  ASSERT_TRUE(PathMap_Create(map.c_str()));
  PathMap_ResetSearch();
  PathMapFromImage();
  const std::vector<Vec3> first = Play(1);
  const std::vector<Vec3> second = Play(1);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << i;
}

}  // namespace
