// The enemy spawn and the level formations.
#include <cmath>
#include <cstring>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "objects_fixture.h"
#include "world/world.h"

namespace {

using world_test::ObjectsTest;

class ZombieSpawnTest : public ObjectsTest {
 protected:
  // The enemies in the order they were spawned.
  static std::vector<CActor*> Spawned() {
    std::vector<CActor*> out;
    for (CActor* a = g_Actors; a; a = a->next)
      if (a->isEnemy) out.insert(out.begin(), a);
    return out;
  }
};

TEST_F(ZombieSpawnTest, SpawnSetsUpTheEnemy) {
  Register({"zombiewhite"}, "FOE");
  const Vec3 at{200, 0, 0};
  CActor* a = World_SpawnZombie("zombiewhite", &at);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->prevPosition, at);
  EXPECT_FLOAT_EQ(a->spawnAnimSpeed, 1.5f);
  EXPECT_EQ(a->enemyType, static_cast<u32>(kZombieWhite));
  EXPECT_NEAR(Actor_AngleToTarget(a, Vec3{}, 5), 0, 1e-3);  // it faces the origin
  CActor* origin = World_SpawnZombie("zombiewhite", nullptr);
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->position, Vec3{});

  Console_Clear();
  EXPECT_EQ(World_SpawnZombie("zombienone", &at), nullptr);
  EXPECT_TRUE(Console_Contains(L"Error: Failed to create instance: zombienone"));

  // A barricade game moves a spawn off a blocked cell.
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  std::memset(g_PathGrid, 'X', kPathGridSize * kPathGridSize);
  const Vec3 blocked{10, 0, 10};
  CActor* shifted = World_SpawnZombie("zombiewhite", &blocked);
  EXPECT_FLOAT_EQ(shifted->position.z, 10 + 29.527559f);
  PathMap_Clear();
  CActor* free = World_SpawnZombie("zombiewhite", &blocked);
  EXPECT_FLOAT_EQ(free->position.z, 10);
}

TEST_F(ZombieSpawnTest, EveryZombieGetsItsOwnPace) {
  Register({"zombiewhite"}, "FOE");
  f32 lowest = 2, highest = 0;
  for (int i = 0; i < 50; ++i) {
    const Vec3 at{static_cast<f32>(i) * 40, 0, 100};
    CActor* a = World_SpawnZombie("zombiewhite", &at);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->speedFactor, 0.8f);
    EXPECT_LE(a->speedFactor, 1.0f);
    lowest = std::fmin(lowest, a->speedFactor);
    highest = std::fmax(highest, a->speedFactor);
  }
  EXPECT_GT(highest - lowest, 0.05f) << "the factors are not all alike";
}

TEST_F(ZombieSpawnTest, HalfTheThinZombiesStaggerFromTheirSpawn) {
  Register({"zombiethin"}, "FOE");
  int staggering = 0;
  for (int i = 0; i < 40; ++i) {
    const Vec3 at{static_cast<f32>(i) * 40, 0, 100};
    CActor* a = World_SpawnZombie("zombiethin", &at);
    ASSERT_NE(a, nullptr);
    staggering += a->thinStagger;
  }
  EXPECT_GT(staggering, 8);
  EXPECT_LT(staggering, 32);
}

TEST_F(ZombieSpawnTest, Formations) {
  constexpr f32 kS = 39.370079f, kWide = 43.307087f;
  struct Case {
    const char* what;
    i32 type, count, divisor;
    u8 leader;
    Vec3 centre;
    bool model;
    size_t spawned;
  } cases[] = {
      {"type 2 grid", 2, 16, 1, 0, {300, 0, 40}, true, 16},
      {"type 4 wedge", 4, 10, 1, 0, {300, 0, 0}, true, 10},
      {"type 8 square", 8, 8, 1, 0, {100, 0, 100}, true, 8},
      {"fewer than the divisor, lines", 2, 3, 5, 0, {300, 0, 0}, true, 0},
      {"fewer than the divisor, ring", 7, 3, 5, 0, {300, 0, 0}, true, 3},
      {"fewer than the divisor, leader", 2, 3, 5, 1, {300, 0, 0}, true, 3},
      {"ring without a model", 7, 6, 1, 0, {300, 0, 0}, false, 0},
      {"lines without a model", 2, 6, 1, 0, {300, 0, 0}, false, 0},
      {"centre at the origin", 1, 4, 1, 0, {0, 50, 0}, true, 4},
      {"negative count", 2, -4, 1, 0, {300, 0, 0}, true, 0},
      {"negative divisor", 2, 4, -1, 0, {300, 0, 0}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.model) Register({"zombiewhite"}, "FOE");
    Console_Clear();
    ZombieGroupEntity g;
    g.centre = c.centre;
    g.count = c.count;
    g.divisor = c.divisor;
    g.type = c.type;
    g.leader = c.leader;
    World_SpawnZombies(&g, 0);
    std::vector<CActor*> z = Spawned();
    EXPECT_EQ(z.size(), c.spawned);
    if (!c.model) {
      EXPECT_TRUE(Console_Contains(L"Error: Failed to create instance: zombiewhite"));
    }
    if (c.type == 2 && c.spawned == 16) {
      // 4 lines of 4, each line one metre further from the centre line.
      for (size_t i = 0; i < z.size(); ++i)
        EXPECT_NEAR(z[i]->position.x, 300 + kS * static_cast<f32>(i / 4), kS / 2 + 0.01f) << i;
      EXPECT_FLOAT_EQ(z[0]->yaw, 1.5707964f);  // facing -x, toward the centre line
    }
    if (c.type == 4) {
      const int line[10] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3};
      for (size_t i = 0; i < z.size(); ++i)
        EXPECT_NEAR(z[i]->position.x, 300 + kWide * static_cast<f32>(line[i]), kWide / 2 + 0.01f) << i;
    }
    if (c.type == 8) {
      for (CActor* a : z)
        EXPECT_TRUE(std::fabs(std::fabs(a->position.x) - 275.59055f) <= kS / 2 + 0.01f ||
                    std::fabs(std::fabs(a->position.z) - 275.59055f) <= kS / 2 + 0.01f)
            << a->position.x << " " << a->position.z;
    }
    if (c.leader && !z.empty()) {
      EXPECT_TRUE(z[0]->instantKill);
      for (size_t i = 1; i < z.size(); ++i) EXPECT_EQ(z[i]->target, z[0]);
    }
    if (c.type == 7 && !z.empty()) {
      for (CActor* a : z) EXPECT_FLOAT_EQ(a->pauseTimer, 5.0f);
    }
    if (c.centre.x == 0 && c.centre.z == 0) {
      for (CActor* a : z) EXPECT_FLOAT_EQ(a->position.y, 0);  // laid out from the default point
    }
    ClearActors();
    Cal3DActor_FreeAll();
    RegObject_FreeAll();
  }
  EXPECT_EQ(World_SpawnZombieGroup(nullptr, 4, 1, 1, 0, 0, 2), 0);
}

}  // namespace
