// The scarecrow loses health under the blows of enemies near it.
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "enemy_fixture.h"

namespace {

using combat_test::EnemyTest;
using combat_test::kMetre;

class Scarecrow : public EnemyTest {
 protected:
  // A zombie in a strike inside its hit window, its blow at the point.
  CActor* Striker(const Vec3& blowAt) {
    CActor* z = Spawn("zombiewhite", 0, 0);
    Actor_PlayAnimation(z, 4, false, 0.3f, true, 1.0f);
    SetMixerTime(z, 0.8f);
    Vec3 blow;
    Actor_GetMeleePoint(z, &blow);
    Actor_SetPosition(z, z->position + (blowAt - blow));
    return z;
  }
};

TEST_F(Scarecrow, FallsAfterTenSecondsWhateverTheStrikers) {
  for (const int strikers : {1, 3}) {
    CActor* s = Spawn("scarecrow", 0, 0);
    s->objectKind = kKindScarecrow;
    for (int i = 0; i < strikers; ++i) Striker(Vec3{10.0f * static_cast<f32>(i), 0, 10});
    int frames = 0;
    int firstLoss = -1;
    while (s->health > 0 && frames < 1200) {
      Actor_UpdateScarecrow(s, 1.0f / 60.0f);
      if (firstLoss < 0 && s->health < 100) firstLoss = frames;
      if (firstLoss >= 0 && frames - firstLoss == 300) {
        EXPECT_NEAR(s->health, 50.0f, 2.5f);
      }
      AdvanceFrame();
      ++frames;
    }
    EXPECT_EQ(s->health, 0.0f) << strikers;
    // 40 losses of 2.5, one every 250 ms: the last 9.75 s after the first.
    EXPECT_NEAR((frames - firstLoss) / 60.0f, 9.75f, 0.05f) << strikers;
    Actor_DestroyAll();
  }
}

TEST_F(Scarecrow, ReachGrowsWithTheClockAndLossesAreSpaced) {
  struct Case {
    f32 clock, distance;
    bool hit;
  };
  const Case cases[] = {{0, 33.0f, true}, {0, 34.0f, false}, {1200, 72.5f, true}, {1200, 73.0f, false}};
  for (const Case& c : cases) {
    Game_SetClock(3.0f + c.clock);
    CActor* s = Spawn("scarecrow", 0, 0);
    CActor* z = Striker(Vec3{c.distance, 0, 0});
    s->lastHitTime = Now() - 1000;
    Actor_UpdateScarecrow(s, 1.0f / 60.0f);
    EXPECT_EQ(s->health < 100, c.hit) << c.clock << " " << c.distance;
    Actor_Destroy(z);
    delete z;
    Actor_Destroy(s);
    delete s;
  }
  Game_SetClock(3.0f);
  CActor* s = Spawn("scarecrow", 0, 0);
  Striker(Vec3{10, 0, 0});
  for (const u32 since : {249u, 250u}) {
    s->health = 100;
    s->lastHitTime = Now() - since;
    Actor_UpdateScarecrow(s, 1.0f / 60.0f);
    EXPECT_EQ(s->health, since >= 250 ? 97.5f : 100.0f) << since;
  }
}

}  // namespace
