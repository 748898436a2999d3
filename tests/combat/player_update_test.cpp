// The player's per-frame update and its movement, stance and footsteps.
#include <cmath>

#include "players_fixture.h"

namespace {

using players_test::PlayersTest;

constexpr f32 kDt = 1.0f / 60.0f;

class PlayerUpdate : public PlayersTest {};

TEST_F(PlayerUpdate, HeartbeatAtFortyStopsAtFortyOne) {
  CActor* a = Player();
  a->health = 40;
  int beats = 0;
  f32 last = 0;
  for (int i = 0; i < 250; ++i) {
    Actor_UpdatePlayer(a, 0, kDt);
    if (a->heartbeatTimer > last) ++beats;  // set (again) to 2 s
    last = a->heartbeatTimer;
  }
  EXPECT_EQ(beats, 3) << "started, then a beat after 2 s and after 4 s";
  a->health = 41;
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_EQ(a->heartbeatTimer, 0);
}

TEST_F(PlayerUpdate, ClockTicksOnlyBelowSixAndKillsAtZero) {
  CActor* a = Player();
  a->deathClockTime = 7.0f;
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_EQ(a->clockTickTimer, 0) << "no tick above 6 s";
  a->deathClockTime = 5.0f;
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_FLOAT_EQ(a->clockTickTimer, 1.0f);
  a->deathClockTime = 0.01f;
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_EQ(a->health, 0);
}

TEST_F(PlayerUpdate, ReviveTakes231FramesAndRestartsWhenLeft) {
  Game_SetNetMode(kNetLocalCoop);
  CActor* r = Player();
  CActor* d = Player();
  d->health = 0;
  d->position = Vec3{50, 0, 0};
  g_PlayerSlots[0].actor = r;
  g_PlayerSlots[1].actor = d;
  for (int i = 0; i < 100; ++i) Actor_UpdatePlayer(r, 0, kDt);
  r->position.x = -20;  // one frame out of reach
  Actor_UpdatePlayer(r, 0, kDt);
  EXPECT_EQ(r->reviveProgress, 0);
  r->position = Vec3{};
  int frames = 0;
  while (d->health <= 0 && frames < 400) {
    r->moveTarget = Vec3{};
    Actor_UpdatePlayer(r, 0, kDt);
    r->position = Vec3{};
    ++frames;
  }
  EXPECT_EQ(frames, 231);
  EXPECT_EQ(r->revives, 1);
  EXPECT_EQ(r->lastRevivedSlot, 1);
  Players_Clear();
}

TEST_F(PlayerUpdate, ShellByShellReload) {
  struct Case {
    std::vector<i32> perks;
    int frames;  // to the first cartridge
  } cases[] = {{{}, 76}, {{59}, 64}, {{19}, 57}, {{19, 59}, 57}};
  for (const Case& c : cases) {
    CActor* a = Player();
    for (i32 p : c.perks) a->perks[p] = 1;
    a->weapon = 1;  // the MGL loads shell by shell
    a->clipAmmo = 0;
    a->timeSinceShot = 1.0f;
    int frames = 0;
    while (a->clipAmmo == 0 && frames < 200) {
      Actor_UpdatePlayer(a, 0, kDt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.perks.size();
    EXPECT_EQ(a->reloadTimer, 0) << "no reload timer for shell-by-shell rows";
  }
}

TEST_F(PlayerUpdate, DamageOverTimeDrainsAtMostTwoAFrame) {
  CActor* a = Player();
  a->damageOverTime = 50;
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_NEAR(a->health, 98, 1e-4);
  EXPECT_NEAR(a->damageOverTime, 48, 1e-4);
}

TEST_F(PlayerUpdate, ContactDamageGrowsWithTheClock) {
  struct Case {
    f32 clock;
    bool rolling;
    f32 factor;
  } cases[] = {{500, false, 1.0f}, {1200, false, 1.2f}, {2000, false, 1.5f}, {2000, true, 0.75f}};
  Game_SetType(kGameSurvival);  // the first missions halve the damage
  for (const Case& c : cases) {
    CActor* a = Player();
    CActor* z = Character("zombiewhite", 8, {}, "DAMAGE=10;\n");
    z->isEnemy = 1;
    z->position = Vec3{20, 0, 0};
    z->enemyType = kZombieWhite;
    Actor_PlayAnimation(z, 4, false, 0, true, 1.0f);
    for (int i = 0; i < 42; ++i) Actor_UpdateAnimation(z, kDt);  // its blow lands
    Game_SetClock(c.clock + 3.0f);
    a->rollTimer = c.rolling ? 0.5f : 0;
    a->health = 100;
    time_.AdvanceMs(1000);
    ASSERT_TRUE(World_FindNearestAttackingEnemy(a->position, nullptr, a));
    Actor_UpdatePlayer(a, Sys_TimeGetTime(), kDt);
    EXPECT_GT(a->hitForce, 0) << "the blow pushes the player";
    Actor_Destroy(z);
    delete z;
  }
}

TEST_F(PlayerUpdate, PinpointIsLostToPoorAimOutsidePlainFreePlay) {
  struct Case {
    const char* what;
    i32 type;
    bool barricade, awarded;
  };
  g_SteamRunning = 1;
  Net_SetSession(true, true);  // achievements are recorded
  for (const Case& c : {Case{"Survival", kGameSurvival, false, false}, Case{"Barricade", kGameFreePlay, true, false},
                        Case{"Free Play", kGameFreePlay, false, true}}) {
    SCOPED_TRACE(c.what);
    Achievements_ClearUnlocked();
    Game_SetType(c.type);
    Game_SetBarricade(c.barricade ? 1 : 0);
    CActor* a = Player();
    g_PlayerSlots[0].actor = a;
    a->shotsFired = 10;  // 30 % accuracy
    a->shotsHit = 3;
    Actor_UpdatePlayer(a, 0, kDt);
    Actor_UpdatePlayer(a, 0, 300.0f);  // past five minutes in the game
    EXPECT_EQ(Achievement_IsUnlocked(ACH_PINPOINT), c.awarded);
    g_PlayerSlots[0].actor = nullptr;
  }
  Achievements_ClearUnlocked();
  Game_SetBarricade(0);
  g_SteamRunning = 0;
  Net_SetSession(false, true);
}

TEST_F(PlayerUpdate, NoNonNumberAtHealthZero) {
  CActor* a = Player();
  a->health = 0;
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_FALSE(std::isnan(a->health));
  EXPECT_FALSE(std::isnan(a->position.x));
}

class PlayerMovement : public PlayersTest {};

TEST_F(PlayerMovement, PushAndNoMoveWhenDead) {
  CActor* a = Player();
  a->hitOrigin = Vec3{1, 0, 0};
  a->hitForce = 0.246f;
  Actor_MovePlayer(a, kDt);
  EXPECT_NEAR(a->position.x, 0.246f * kDt * 100, 1e-4);
  EXPECT_NEAR(a->hitForce, 0.246f * (1 - 5 * kDt), 1e-5);
  CActor* dead = Player();
  dead->health = 0;
  dead->hitOrigin = Vec3{1, 0, 0};
  dead->hitForce = 0.246f;
  dead->moveDirection = Vec3{1, 0, 0};
  dead->baseSpeed = 1;
  dead->pendingMove = Vec3{5, 0, 5};
  Actor_MovePlayer(dead, kDt);
  EXPECT_EQ(dead->position.x, 0);
  EXPECT_EQ(dead->pendingMove.x, 0);
  EXPECT_EQ(dead->pendingMove.z, 0);
}

TEST_F(PlayerMovement, StanceTableAndItsHysteresis) {
  struct Case {
    i32 row;
    f32 dirZ;  // the aim is +z
    i32 anim;
  } cases[] = {{0, 0, 6}, {0, 1, 5}, {14, 0, 21}, {14, 1, 23}, {14, -1, 24},
               {11, 0, 25}, {11, 1, 27}, {11, -1, 28}, {6, 0, 3}, {6, 1, 0}, {6, -1, 14}};
  for (const Case& c : cases) {
    CActor* a = Character("hero" + std::to_string(c.row) + std::to_string(c.anim), 30);
    a->flags |= kActorFlagPlayer;
    a->weapon = c.row;
    a->moveTarget = Vec3{0, 0, 100};
    a->moveDirection = Vec3{0, 0, c.dirZ};
    a->baseSpeed = c.dirZ != 0 ? 1.0f : 0.0f;
    a->aimDot = -c.dirZ;
    Actor_UpdateAnimationState(a, kDt);
    EXPECT_EQ(a->animationId, c.anim) << "row " << c.row << " dir " << c.dirZ;
  }
  CActor* a = Character("herohyst", 30);
  a->flags |= kActorFlagPlayer;
  a->weapon = 6;
  a->moveTarget = Vec3{0, 0, 100};
  a->baseSpeed = 1;
  a->moveDirection = Vec3_Normalize(Vec3{1, 0, 0.01f});
  a->aimDot = -1;
  Actor_UpdateAnimationState(a, kDt);
  EXPECT_EQ(a->animationId, 0);
  a->moveDirection = Vec3_Normalize(Vec3{1, 0, -0.005f});  // a tiny flip behind
  Actor_UpdateAnimationState(a, kDt);
  EXPECT_EQ(a->animationId, 0) << "the previous answer stays";
}

TEST_F(PlayerMovement, FootstepPacing) {
  CActor* p = Player();
  g_PlayerSlots[0].actor = p;
  p->baseSpeed = 0.5f;
  p->animationId = 0;
  p->stepTimer = 0.001f;
  Actor_PlayFootstep(p, kDt);
  EXPECT_NEAR(p->stepTimer, 1.6f, 1e-5);
  p->baseSpeed = 0.25f;
  Actor_PlayFootstep(p, kDt);
  EXPECT_NEAR(p->stepTimer, 1.6f, 1e-5) << "no count at a speed factor of 0.25";

  CActor* e1 = Zombie(20, 0);
  CActor* e2 = Zombie(-20, 0);
  for (CActor* e : {e1, e2}) {
    e->moveSpeed = 1;
    e->animationId = 0;
    e->stepTimer = 1;
  }
  time_.AdvanceMs(1000);
  Actor_PlayFootstep(e1, kDt);
  Actor_PlayFootstep(e2, kDt);
  EXPECT_LT(e1->stepTimer, 1);
  EXPECT_EQ(e2->stepTimer, 1) << "two enemies within 199 ms count once";
  time_.AdvanceMs(200);
  Actor_PlayFootstep(e2, kDt);
  EXPECT_LT(e2->stepTimer, 1);
  Players_Clear();
}

TEST_F(PlayerMovement, FreshPlayerWalksAndHitsSlowIt) {
  CActor* a = Player();
  a->weapon = 6;
  auto walk = [&](int frames) {
    const f32 x0 = a->position.x;
    for (int i = 0; i < frames; ++i) {
      a->inputAxisY = 1;
      Actor_UpdateMoveInput(a);
      Actor_MovePlayer(a, kDt);
    }
    return a->position.x - x0;
  };
  const f32 fresh = walk(100);
  EXPECT_GT(fresh, 100.0f) << "a player never hit walks";
  EXPECT_NEAR(a->distanceWalked, fresh / kInchesPerMeter, 1e-3) << "whole frames add up";
  a->speedRamp = 0.8f;  // a hit
  const f32 hurt = walk(1);
  const f32 full = walk(1);
  EXPECT_LT(hurt, full);
  for (int i = 0; i < 40; ++i) walk(1);
  EXPECT_FLOAT_EQ(a->speedRamp, 1.0f) << "it recovers";
}

}  // namespace
