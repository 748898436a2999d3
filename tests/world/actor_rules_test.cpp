// The rules of the small actor helpers: walking speed, knock-down, revive
// and the statistics record.
#include <cstring>
#include <functional>

#include "engine/engine.h"
#include "game/game.h"
#include "model_fixture.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

// Stand-in player records in the first n roster slots (only the count matters).
void OccupySlots(i32 n) {
  static CActor seats[kPlayerSlots];
  Players_Clear();
  for (i32 s = 0; s < n; ++s) g_PlayerSlots[s].actor = &seats[s];
}

using world_test::WorldTest;
using world_test::WriteModel;

class ActorRulesTest : public WorldTest {
 protected:
  // An actor of a definition with a model of 25 one-second animations
  // (knock-downs 10 to 12 among them).
  CActor* Make(const std::string& objectName, const std::string& extra = "") {
    world_test::ModelShape shape;
    shape.animationDurations.assign(25, 1.0f);
    shape.animationDurations[11] = 2.0f;
    WriteModel(data_, "m", objectName, shape);
    std::string reg = "[x]\nOBJECTNAME=" + objectName + ";\nFILENAME=m\\" + objectName + ";\n" + extra;
    RegObject_ParseBuffer(reg.data(), reg.size(), "t");
    RegObject_LoadAll(false);
    return Actor_Create(nullptr, Cal3DActor_FindByName(objectName.c_str()));
  }
};

TEST_F(ActorRulesTest, EnemySpeedByAnimationAndState) {
  // moveSpeed 100 gives s = 90; at game clock 0 the time factor is 0.8.
  struct Case {
    const char* what;
    i32 gameType;
    i32 animation;
    std::function<void(CActor*)> setup;
    f32 expected;
  } cases[] = {
      {"walking", kGameMissions, 3, [](CActor*) {}, 90},
      {"walking in free play", kGameFreePlay, 3, [](CActor*) {}, 67.5f},
      {"a player character", kGameFreePlay, 7, [](CActor* a) { a->flags |= kActorFlagPlayer; }, 126},
      {"running", kGameMissions, 7, [](CActor*) {}, 90 * 2 * 0.8f},
      {"running, provoked", kGameMissions, 7, [](CActor* a) { a->provoked = 1; }, 90 * 2 * 0.8f * 1.2f},
      {"running while the camera moves in", kGameMissions, 7, [](CActor*) { g_LevelIntroTime = 0.5f; },
       90 * 1.6f * 0.8f},
      {"running, staggering", kGameMissions, 7, [](CActor* a) { a->thinStagger = 1; }, 90 * 1.35f},
      {"lunging", kGameMissions, 8, [](CActor*) {}, 0.8f * 2 * 90},
      {"lunging, staggering", kGameMissions, 8, [](CActor* a) { a->thinStagger = 1; }, 0.8f * 2 * 90 * 0.75f},
  };
  for (const Case& c : cases) {
    Game_SetType(c.gameType);
    Game_SetClock(0);
    g_LevelIntroTime = 1.0f;
    CActor a;
    a.isEnemy = 1;
    a.moveSpeed = 100;
    a.animationId = c.animation;
    c.setup(&a);
    EXPECT_NEAR(Actor_GetMoveSpeed(&a, nullptr), c.expected, 1e-3f) << c.what;
  }
  g_LevelIntroTime = 1.0f;

  // Named types run and lunge faster.
  Game_SetType(kGameMissions);
  Game_SetClock(0);
  struct Named {
    const char* name;
    f32 run, lunge;
  } named[] = {
      {"zombieoverall2", 1.4f, 1.25f},
      {"zombiefatheadless", 1.4f, 1.25f},
      {"butcher", 1.35f, 1.0f},
      {"bossaxe", 1.15f, 1.0f},
      {"zombiechainsaw", 1.15f, 1.0f},
  };
  for (const Named& n : named) {
    CActor* a = Make(n.name);
    ASSERT_NE(a, nullptr) << n.name;
    a->isEnemy = 1;
    a->flags &= ~kActorFlagPlayer;
    a->moveSpeed = 100;
    a->animationId = 7;
    EXPECT_NEAR(Actor_GetMoveSpeed(a, nullptr), 144 * n.run, 1e-3f) << n.name;
    a->animationId = 8;
    EXPECT_NEAR(Actor_GetMoveSpeed(a, nullptr), 144 * n.lunge, 1e-3f) << n.name;
  }
}

TEST_F(ActorRulesTest, PlayerSpeedByPerksItemsAndMoves) {
  Game_SetType(kGameFreePlay);
  auto player = [](i32 weapon) {
    CActor a;
    a.speedRamp = 1;
    a.weapon = weapon;
    a.playerClass = 2;
    return a;
  };
  // The base: 2 m/s through the class factor and the weapon's weight.
  const i32 gun = 1, melee = 0;
  ASSERT_FALSE(WeaponTable_Get(gun)->isMelee);
  ASSERT_TRUE(WeaponTable_Get(melee)->isMelee);
  CActor base = player(gun);
  const f32 expectedBase =
      (Class_GetSpeedFactor(2) + 1) * 0.5f * 78.74016f * 0.825f / WeaponTable_Get(gun)->weight * 2.6f;
  const f32 s = Actor_GetMoveSpeed(&base, nullptr);
  EXPECT_NEAR(s, expectedBase, 1e-3f);
  CActor meleeBase = player(melee);
  const f32 m = Actor_GetMoveSpeed(&meleeBase, nullptr);
  EXPECT_NEAR(m, (Class_GetSpeedFactor(2) + 1) * 0.5f * 78.74016f * 0.825f / WeaponTable_Get(melee)->weight * 0.6f * 2.6f,
              1e-3f);

  struct Case {
    const char* what;
    i32 weapon;
    std::function<void(CActor*)> setup;
    f32 factor;  // of the weapon's base speed
    u8 backwards;
  } cases[] = {
      {"perk 34", gun, [](CActor* a) { a->perks[34] = 1; }, 1.075f, 0},
      {"perk 40", gun, [](CActor* a) { a->perks[40] = 1; }, 1.125f, 0},
      {"perk 0", gun, [](CActor* a) { a->perks[0] = 1; }, 0.9f, 0},
      {"item 3", gun, [](CActor* a) { a->itemOwned[3] = 1; }, 1.225f, 0},
      {"perk 61", gun, [](CActor* a) { a->perks[61] = 1; }, 1.1f, 0},
      {"walking backwards", gun, [](CActor* a) { a->animationId = 24; }, 0.6f, 1},
      {"walking backwards, perk 38", gun, [](CActor* a) { a->animationId = 14, a->perks[38] = 1; }, 0.75f, 1},
      {"animation 10", gun, [](CActor* a) { a->animationId = 10; }, 0.025f, 0},
      {"a kick", gun, [](CActor* a) { a->queuedAnimation = 12; }, 0.2f, 0},
      {"a kick walking backwards", gun, [](CActor* a) { a->queuedAnimation = 11, a->animationId = 28; }, 0.2f, 0},
      {"a swing", melee, [](CActor* a) { a->queuedAnimation = 7; }, 0.4f, 0},
      {"queued 7 with a gun", gun, [](CActor* a) { a->queuedAnimation = 7; }, 1.0f, 0},
      {"the end of a roll", gun, [](CActor* a) { a->rollTimer = -0.5f; }, 0.65f, 0},
      {"slowed down", gun, [](CActor*) { g_SlowDownFrames = 2; }, 0.8f, 0},
  };
  for (const Case& c : cases) {
    CActor a = player(c.weapon);
    c.setup(&a);
    u8 back = 7;
    const f32 want = (c.weapon == melee ? m : s) * c.factor;
    EXPECT_NEAR(Actor_GetMoveSpeed(&a, &back), want, want * 1e-5f) << c.what;
    EXPECT_EQ(back, c.backwards) << c.what;
  }
  EXPECT_EQ(g_SlowDownFrames, 1);  // counted down by the call
  g_SlowDownFrames = 0;
  // A roll runs at 3.5 m/s whatever else holds.
  CActor rolling = player(melee);
  rolling.rollTimer = 0.1f;
  rolling.perks[34] = 1;
  EXPECT_FLOAT_EQ(Actor_GetMoveSpeed(&rolling, nullptr), 137.79527f);
}

TEST_F(ActorRulesTest, KnockDownThresholdPushAndAnimation) {
  Game_SetType(kGameFreePlay);
  CActor* z = Make("zombiewhite");
  ASSERT_NE(z, nullptr);
  RegObject* def = Actor_GetDefinition(z);
  ASSERT_NE(def, nullptr);
  def->knockThreshold = 50;
  const Vec3 dir{1, 0, 0};
  auto fresh = [&](u32 id) {
    z->id = id;
    z->isEnemy = 1;
    z->thinStagger = 0;
    z->hitForce = 0;
    z->hitOrigin = Vec3{};
    z->damageOverTime = 0;
    z->nextState = 0;
    Actor_SetPosition(z, {0, 0, 0});
    Actor_PlayAnimation(z, 3, false, 0, true, 1.0f);
  };
  const f32 p = 0.4f / 50 * 39.37008f;
  const Vec3 near{19.68504f, 0, 0}, far{78.74016f, 0, 0};  // 0.5 m and 2 m away
  struct Case {
    const char* what;
    u32 id;
    f32 push;
    const Vec3* point;
    f32 force;
    i32 animation;
  } cases[] = {
      {"a push of 0.4 m", 4, 15.748032f, nullptr, 0, 3},
      {"even id", 4, 39.37008f, nullptr, 0.3f * p, 11},
      {"odd multiple of 3", 9, 39.37008f, nullptr, 0.3f * p, 10},
      {"other odd id", 7, 39.37008f, nullptr, 0.3f * p, 12},
      {"from a point within 1 m", 4, 39.37008f, &near, 0.3f * p * 6, 11},
      {"from a point 2 m away", 4, 39.37008f, &far, 0.3f * p * 6 / 2, 11},
  };
  for (const Case& c : cases) {
    fresh(c.id);
    Actor_KnockDown(z, c.point, dir, c.push);
    EXPECT_NEAR(z->hitForce, c.force, 1e-4f) << c.what;
    EXPECT_EQ(z->animationId, c.animation) << c.what;
    if (c.animation == 3) continue;
    EXPECT_EQ(z->hitOrigin, dir) << c.what;
    EXPECT_FLOAT_EQ(z->damageOverTime, 75) << c.what;
    EXPECT_EQ(z->burnTickTime, Sys_TimeGetTime()) << c.what;
    EXPECT_NEAR(z->flinchTimer, Actor_GetAnimationDuration(z, c.animation) - 0.3f, 1e-5f) << c.what;
    EXPECT_EQ(z->nextState, 3) << c.what;
  }
  // A staggering zombie goes on to state 20.
  fresh(4);
  z->thinStagger = 1;
  Actor_KnockDown(z, nullptr, dir, 39.37008f);
  EXPECT_EQ(z->nextState, 20);
  // Felled again before half its knock-down played: nothing.
  fresh(4);
  Actor_KnockDown(z, nullptr, dir, 39.37008f);
  ASSERT_EQ(z->animationId, 11);
  z->hitForce = 0;
  auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i) Actor_UpdateAnimation(z, 1.0f / 60.0f);
  };
  play(54);  // 0.9 s of 2 s
  Actor_KnockDown(z, nullptr, dir, 39.37008f);
  EXPECT_EQ(z->hitForce, 0);
  play(12);  // past the half
  Actor_KnockDown(z, nullptr, dir, 39.37008f);
  EXPECT_GT(z->hitForce, 0);
  // A boss is never knocked down.
  fresh(4);
  z->enemyType = 0x80000;
  Actor_KnockDown(z, nullptr, dir, 393.7008f);
  EXPECT_EQ(z->hitForce, 0);
  EXPECT_EQ(z->animationId, 3);
}

TEST_F(ActorRulesTest, KnockDownPassesSixtyPercentOnToTheNextInFront) {
  Game_SetType(kGameFreePlay);
  CActor* first = Make("zombiewhite");
  ASSERT_NE(first, nullptr);
  Cal3DActor* t = Cal3DActor_FindByName("zombiewhite");
  CActor* ahead = Actor_Create(nullptr, t);
  CActor* behind = Actor_Create(nullptr, t);
  CActor* farAhead = Actor_Create(nullptr, t);
  ASSERT_TRUE(ahead && behind && farAhead);
  // In a row along x: 0.5 m in front, 0.5 m behind, and 30 inches past the
  // one in front (within a full push of it, beyond 60 percent of one).
  struct Placed {
    CActor* a;
    u32 id;
    f32 x;
  } placed[] = {{first, 4, 0}, {ahead, 8, 19.68504f}, {behind, 16, -19.68504f}, {farAhead, 32, 49.68504f}};
  const f32 pushed = 0.3f * (0.4f / Actor_GetDefinition(first)->knockThreshold) * 39.37008f;
  struct Case {
    f32 push;
    bool aheadFalls;  // 60 percent of the push is still 0.45 m or more
  } cases[] = {{39.37008f, true}, {25.0f, false}};
  for (const Case& c : cases) {
    for (const Placed& p : placed) {
      p.a->id = p.id;
      p.a->isEnemy = 1;
      p.a->health = 100;
      p.a->hitForce = 0;
      p.a->hitOrigin = Vec3{};
      Actor_SetPosition(p.a, {p.x, 0, 0});
      Actor_PlayAnimation(p.a, 3, false, 0, true, 1.0f);
    }
    Actor_KnockDown(first, nullptr, {1, 0, 0}, c.push);
    EXPECT_NEAR(first->hitForce, pushed, 1e-5f) << c.push;
    EXPECT_NEAR(ahead->hitForce, c.aheadFalls ? pushed : 0, 1e-5f) << c.push;
    if (c.aheadFalls) {
      EXPECT_EQ(ahead->hitOrigin, (Vec3{1, 0, 0}));
      EXPECT_EQ(ahead->animationId, 11);
    }
    EXPECT_EQ(behind->hitForce, 0) << c.push;
    EXPECT_EQ(farAhead->hitForce, 0) << c.push;
  }
}

TEST_F(ActorRulesTest, ReviveByAMedicAndByOthers) {
  CActor* a = Make("player");
  ASSERT_NE(a, nullptr);
  for (bool medic : {true, false}) {
    a->health = 0;
    a->deathTime = 1234;
    a->deathTimer = 5;
    a->lastHitTime = 0;
    Actor_PlayAnimation(a, 21, false, 0, true, 1.0f);
    Actor_Revive(a, medic);
    const f32 health = medic ? 50 : 30;
    EXPECT_FLOAT_EQ(a->health, health) << medic;
    EXPECT_EQ(a->animationId, 3) << medic;
    EXPECT_EQ(a->deathTime, 0u) << medic;
    EXPECT_EQ(a->deathTimer, 0) << medic;
    EXPECT_EQ(a->lastHitTime, Sys_TimeGetTime()) << medic;
  }
  // Half a second without damage after it.
  Game_SetType(kGameFreePlay);
  EXPECT_EQ(Actor_ScaleIncomingDamage(a, 10, a->lastHitTime + 499), 0);
  EXPECT_EQ(Actor_ScaleIncomingDamage(a, 10, a->lastHitTime + 500), 10);
}

TEST_F(ActorRulesTest, StatisticsRecordFields) {
  Game_SetType(kGameFreePlay);
  Game_SetClock(15.5f);
  ASSERT_FLOAT_EQ(Game_GetClock(), 12.5f);  // the clock runs 3 s ahead of what counts
  OccupySlots(2);
  CActor a;
  a.xp = 123456;
  a.bankedXp = 2;
  a.shotsFired = 40;
  a.kills = 17;
  a.hitsTaken = 9;
  a.itemsCollected = 5;
  a.perkPicks = 3;
  a.favouriteWeaponKills = 70000;  // capped at 65535
  a.damageDealt = 400;        // 10 per shot
  a.timePlayed = 2.5f;
  a.weaponUse[6] = 4;
  a.distanceWalked = 999;
  a.fullHealthTime = 10.6f;
  a.item21Time = 3.4f;
  a.hitsReceived = 8;
  a.bestXpGain = 250000;
  a.reloadTimeTotal = 7.2f;
  a.cloakTime = 1.5f;
  a.item2Time = 70000;
  a.firstHurtTime = 4.4f;
  a.grenadesThrown = 11;
  a.injectorsUsed = 2;
  u8 r[kStatsRecordSize];
  std::memset(r, 0xEE, sizeof r);
  ASSERT_TRUE(Actor_FillStatsRecord(&a, r, false, -1));
  auto u32At = [&](int o) { return u32(r[o]) | u32(r[o + 1]) << 8 | u32(r[o + 2]) << 16 | u32(r[o + 3]) << 24; };
  auto u16At = [&](int o) { return u32(r[o]) | u32(r[o + 1]) << 8; };
  const struct {
    int offset;
    bool wide;
    u32 value;
  } fields[] = {
      {0, true, 123456},  {4, true, 40},   {8, true, 17},       {12, true, 9},     {16, true, 123456},
      {20, true, 5},      {24, true, 3},   {28, true, 65535u | (10u << 16)},       {32, true, 2500},
      {36, true, 6},      {40, true, 12500}, {44, true, 999},   {48, false, 11},   {50, false, 3},
      {52, false, 8},     {54, false, 25}, {56, false, 0x8007}, {58, false, 2},    {60, false, 65535},
      {62, false, 4},     {64, false, 11}, {66, false, 2},
  };
  for (const auto& f : fields) EXPECT_EQ(f.wide ? u32At(f.offset) : u16At(f.offset), f.value) << f.offset;
  EXPECT_EQ(a.leaderboardScore, -1);

  // The score word: timed, banked experience, board 12's milliseconds.
  struct Score {
    bool timed;
    i32 board;
    u32 score;
  } scores[] = {
      {true, -1, 12500}, {false, 2, 123456 + 200000}, {false, 14, 123456 + 200000}, {false, 1, 123456},
      {true, 12, 12500000},
  };
  for (const Score& s : scores) {
    a.leaderboardScore = 5;
    ASSERT_TRUE(Actor_FillStatsRecord(&a, r, s.timed, s.board)) << s.board;
    EXPECT_EQ(u32At(0), s.score) << s.board << " " << s.timed;
    EXPECT_EQ(a.leaderboardScore, s.board == -1 ? 5 : -1) << s.board;
  }
  a.shotsFired = 0;
  ASSERT_TRUE(Actor_FillStatsRecord(&a, r, false, -1));
  EXPECT_EQ(u32At(28) >> 16, 0u);  // no shot fired: no damage per shot

  // Games and boards that keep no record: nothing is written.
  struct Refused {
    const char* what;
    std::function<void()> setup;
    i32 board;
  } refused[] = {
      {"board 3", [] {}, 3},
      {"board 10", [] {}, 10},
      {"board 12 alone", [] { OccupySlots(1); }, 12},
      {"practice", [] { Game_SetPractice(1); }, 1},
      {"the tutorial", [] { Game_SetType(kGameTutorial); }, 1},
  };
  for (const Refused& c : refused) {
    Game_SetType(kGameFreePlay);
    Game_SetPractice(0);
    OccupySlots(2);
    c.setup();
    std::memset(r, 0xEE, sizeof r);
    EXPECT_FALSE(Actor_FillStatsRecord(&a, r, false, c.board)) << c.what;
    EXPECT_EQ(r[0], 0xEE) << c.what;
  }
  Game_SetPractice(0);
  EXPECT_FALSE(Actor_FillStatsRecord(nullptr, r, false, -1));
  EXPECT_FALSE(Actor_FillStatsRecord(&a, nullptr, false, -1));
}

}  // namespace
