// Thumpers, turbines, lightning bolts and saws.
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "objects_fixture.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using world_test::ObjectsTest;

constexpr f32 kDt = 1.0f / 60.0f;
constexpr f32 kM = 39.370079f;

class DevicesTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    Register({"thumper", "turbine", "saw"});
  }
  void GoOnline(bool host) {
    Game_SetNetMode(kNetOnline);
    Game_SetInGame(1);
    Net_SetSession(true, host);
  }
};

TEST_F(DevicesTest, ThumperThumpsAndExplodesOnlyForPerk54OnTheHost) {
  struct Case {
    bool perk;
    bool host;
    u32 blasts;
  } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
  for (const Case& c : cases) {
    if (!c.host) GoOnline(false);
    Explosions_Clear();
    CActor* owner = Player(0, 0);
    owner->perks[54] = c.perk;
    const Vec3 at{0, 1.968504f, 0};
    Effects_Clear();
    CThumper* t = Thumper_Create(&at, owner, 6.5f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->actor->objectKind, kKindThumper);
    EXPECT_EQ(Thumper_FindNearest(Vec3{}), c.host ? t : nullptr);
    int thumps = 0, frames = 0;
    while (g_Thumpers && frames < 1000) {
      g_CameraShake = 0;
      Thumper_Update(0.0166667f);  // the frame time of the headless runs
      thumps += g_CameraShake > 0;
      ++frames;
    }
    EXPECT_GE(thumps, 48);
    EXPECT_LE(thumps, 49);
    // Each thump leaves a smoke ring that grows to 5 m.
    ASSERT_NE(g_SpriteEffects, nullptr);
    EXPECT_FLOAT_EQ(g_SpriteEffects->largestSize, 196.8504f);
    EXPECT_FLOAT_EQ(g_SpriteEffects->growth, 75);
    EXPECT_EQ(g_SpriteEffects->blendDst, 6u);
    EXPECT_GE(Effect_Count(), thumps / 2);
    u32 blasts = 0;
    for (Explosion* e = Explosions_GetList(); e; e = e->next) blasts += e->type == 4;
    EXPECT_EQ(blasts, c.blasts);
    ClearActors();
  }
  Explosions_Clear();
}

TEST_F(DevicesTest, TurbineReachGrowsWithItsSpinAndPushes) {
  CActor* enemy = Enemy("zombiewhite", 2 * kM, 0);  // spin must pass 0.5 (1 s)
  const Vec3 at{0, 0, 0};
  CTurbine* t = Turbine_Create(&at, nullptr, 6.5f);
  ASSERT_NE(t, nullptr);
  int firstPush = -1;
  for (int frame = 1; frame <= 90 && firstPush < 0; ++frame) {
    Turbine_UpdateAll(kDt);
    if (enemy->position.x != 2 * kM) firstPush = frame;
  }
  EXPECT_GE(firstPush, 60);
  EXPECT_LE(firstPush, 62);
  const f32 x = enemy->position.x;
  Turbine_UpdateAll(kDt);
  EXPECT_NEAR(enemy->position.x - x, 3.5f * kM * kDt, 1e-3f);
  EXPECT_EQ(Turbine_FindByActorId(t->actor->id), t);
  EXPECT_EQ(Turbine_Count(), 1);
  EXPECT_TRUE(Turbine_DeleteById(t->id));
  EXPECT_EQ(Turbine_Count(), 0);
}

TEST_F(DevicesTest, ShredderPullsInAndShredsBelowFortyCentimetres) {
  CActor* owner = Player(500, 500);
  owner->perks[45] = 1;
  const Vec3 at{0, 0, 0};
  CTurbine* t = Turbine_Create(&at, owner, 100);
  ASSERT_TRUE(t->shredder);
  t->spin = 1.0f;
  CActor* near = Enemy("zombiewhite", 0.35f * kM, 0);
  near->maxHitPoints = 100000;  // 500 takes half a percent
  Turbine_UpdateAll(kDt);
  EXPECT_NEAR(near->health, 99.5f, 0.01f);
  EXPECT_EQ(t->shredCount, 1u);
  EXPECT_LT(near->position.x, 0.35f * kM);  // pulled in
  near->position.x = 0.5f * kM;
  const f32 health = near->health;
  Turbine_UpdateAll(kDt);
  EXPECT_FLOAT_EQ(near->health, health);  // 0.5 m: pulled, not shredded
  EXPECT_EQ(t->shredCount, 1u);
}

TEST_F(DevicesTest, TheTenthShredEarnsItsOwnerTheAchievement) {
  Achievements_ClearUnlocked();
  Net_SetSession(true, true);  // a client and the statistics: achievements count
  g_SteamRunning = 1;
  CActor* owner = Player(500, 500);
  owner->perks[45] = 1;
  const Vec3 at{0, 0, 0};
  CTurbine* t = Turbine_Create(&at, owner, 100);
  t->spin = 1.0f;
  CActor* z = Enemy("zombiewhite", 0.2f * kM, 0);
  z->maxHitPoints = 1000000;  // survives ten shreds
  for (int shred = 1; shred <= 10; ++shred) {
    z->position = {0.2f * kM, 0, 0};
    Turbine_UpdateAll(kDt);
    ASSERT_EQ(t->shredCount, static_cast<u32>(shred));
    EXPECT_EQ(Achievement_IsUnlocked(7), shred == 10) << shred;
  }
  g_SteamRunning = 0;
  Net_SetSession(false, true);
  Achievements_ClearUnlocked();
}

TEST_F(DevicesTest, BoltRunsAtSevenMetresASecondAndKnocksDownEveryQuarterSecond) {
  struct Case {
    bool outside;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    Game_SetType(kGameMissions);
    g_Missions[0].boundsOn = c.outside;
    g_Missions[0].boundsMin = {1000, 0, 1000};  // the whole run lies outside
    g_Missions[0].boundsMax = {2000, 0, 2000};
    const Vec3 start{-100, 0, 0}, dir{1, 0, 0};
    CBolt* b = Bolt_Create(nullptr, &start, &dir, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(g_BoltCount, 1);
    // An enemy that keeps up with the bolt is knocked down at each ring.
    CActor* runner = Enemy("zombiewhite", start.x, start.z);
    runner->maxHitPoints = 100000;
    Effects_Clear();
    int knocks = 0;
    for (int frame = 0; frame < 60; ++frame) {
      runner->position = b->position;
      const f32 health = runner->health;
      Bolt_UpdateAll(kDt);
      knocks += runner->health < health;
    }
    EXPECT_NEAR(b->position.x, -100 + 7 * kM, 0.5f);
    // Inside a ring and a crack each time; outside neither.
    EXPECT_EQ(Effect_Count(), c.outside ? 0 : 6);
    EXPECT_EQ(knocks, 3) << c.outside;  // at 16, 32 and 48 frames
    Destroy(runner);
    for (int frame = 0; frame < 200; ++frame) Bolt_UpdateAll(kDt);
    EXPECT_EQ(g_Bolts, nullptr);
    EXPECT_EQ(g_BoltCount, 0);
  }
  g_Missions[0].boundsOn = 0;
}

TEST_F(DevicesTest, ClientBoltsAreThrottled) {
  GoOnline(false);
  Game_SetType(kGameFreePlay);
  Player(0, 0);  // the rules run while someone lives
  const Vec3 start{0, 0, 0}, dir{0, 0, 1};
  // The throttle starts closed and the rules' frame time opens it.
  EXPECT_EQ(Bolt_Create(nullptr, &start, &dir, 1), nullptr);
  Game_UpdateRules(0.03f);
  CBolt* first = Bolt_Create(nullptr, &start, &dir, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->authority, 0);
  EXPECT_EQ(Bolt_Create(nullptr, &start, &dir, 1), nullptr);
  Game_UpdateRules(0.02f);
  EXPECT_EQ(Bolt_Create(nullptr, &start, &dir, 1), nullptr);
  Game_UpdateRules(0.01f);
  EXPECT_NE(Bolt_Create(nullptr, &start, &dir, 1), nullptr);
  EXPECT_EQ(g_BoltCount, 2);
  // A client bolt knocks nothing down.
  CActor* bystander = Enemy("zombiewhite", 0, 0);
  for (int frame = 0; frame < 60; ++frame) Bolt_UpdateAll(kDt);
  EXPECT_FLOAT_EQ(bystander->health, 100);
  EXPECT_EQ(Bolt_Create(nullptr, nullptr, &dir, 1), nullptr);
}

TEST_F(DevicesTest, SawCutsEveryFiftyMillisecondsThenFalls) {
  CActor* enemy = Enemy("zombiewhite", 0, 0);
  enemy->maxHitPoints = 100000;
  const Vec3 at{0, 30, 0}, still{0, 0, 0};
  CSaw* s = Saw_Create(&at, &still, nullptr, 5.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->actor->objectKind, kKindSaw);
  int cuts = 0;
  for (int frame = 0; frame < 30; ++frame) {
    s->velocity = {};
    s->position = at;
    const f32 health = enemy->health;
    Saw_UpdateAll(kDt);
    cuts += enemy->health < health;
  }
  EXPECT_EQ(cuts, 10);  // every third frame
  EXPECT_NEAR(enemy->health, 100 - 10 * 0.25f, 0.01f);
  enemy->position.x = 0.71f * kM;
  const f32 health = enemy->health;
  for (int frame = 0; frame < 6; ++frame) {
    s->velocity = {};
    s->position = at;
    Saw_UpdateAll(kDt);
  }
  EXPECT_FLOAT_EQ(enemy->health, health);
  // It sinks at 1 m/s from 4 s on and ends on the ground (30 inches: 0.76 s).
  int frames = 0;
  while (g_Saws && frames < 400) {
    Saw_UpdateAll(kDt);
    ++frames;
  }
  EXPECT_EQ(g_Saws, nullptr);
  EXPECT_NEAR((36 + frames) * kDt, 4.0f + 30 / kM, 0.05f);
}

TEST_F(DevicesTest, ClientSawsAgeAndEndWithoutCutting) {
  GoOnline(false);
  CActor* bystander = Enemy("zombiewhite", 0, 0);
  const Vec3 at{0, 500, 0}, v{10, 0, 0};
  CSaw* s = Saw_Create(&at, &v, nullptr, 2.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->authority, 0);
  Saw_UpdateAll(kDt);
  EXPECT_GT(s->position.x, 0);
  EXPECT_FLOAT_EQ(s->age, kDt);
  for (int frame = 0; frame < 200; ++frame) Saw_UpdateAll(kDt);
  EXPECT_EQ(g_Saws, nullptr);
  EXPECT_FLOAT_EQ(bystander->health, 100);
}

TEST_F(DevicesTest, DeviceOwnersAreForgotten) {
  CActor* owner = Player(0, 0);
  const Vec3 at{0, 0, 0}, dir{1, 0, 0};
  CThumper* t = Thumper_Create(&at, owner, 5);
  CTurbine* u = Turbine_Create(&at, owner, 5);
  CBolt* b = Bolt_Create(owner, &at, &dir, 0);
  CSaw* s = Saw_Create(&at, &dir, owner, 5);
  Destroy(owner);
  EXPECT_EQ(t->owner, nullptr);
  EXPECT_EQ(u->owner, nullptr);
  EXPECT_EQ(b->owner, nullptr);
  EXPECT_EQ(s->owner, nullptr);
  // A model destroyed elsewhere is not used again.
  ClearActors();
  EXPECT_EQ(t->actor, nullptr);
  Thumper_Update(kDt);
  Turbine_UpdateAll(kDt);
  Saw_UpdateAll(kDt);
  Thumper_DeleteAll();
  EXPECT_EQ(Thumper_Count(), 0);
}

}  // namespace
