// Swings, heavy swings and kicks.
#include "players_fixture.h"

namespace {

using players_test::PlayersTest;

class Melee : public PlayersTest {
 protected:
  // A player with a model of 16 one-second actions (4 lasts 0.2 s).
  CActor* Fighter(i32 weapon) {
    CActor* a = Character("hero", 16, {{4, 0.2f}});
    a->flags |= kActorFlagPlayer;
    a->weapon = weapon;
    return a;
  }
};

TEST_F(Melee, ActionTimersAndKickSoundOrder) {
  CActor* a = Fighter(0);
  struct Case {
    i32 action;
    f32 timer;
    i32 soundNumberBefore;
  } cases[] = {{8, 0.7f, 1}, {12, 0.5f, 2}, {4, 0.01f, 3}, {11, 0.5f, 1}};
  for (const Case& c : cases) {
    a->queuedAnimation = c.action;
    a->actionTimer = 0;
    EXPECT_EQ(g_KickSoundNumber, c.soundNumberBefore);
    Actor_Kick(a, 1.0f / 60.0f);
    EXPECT_NEAR(a->actionTimer, c.timer, 1e-5) << "action " << c.action;
    EXPECT_FLOAT_EQ(a->meleeStrikeTimer, 0.25f);
    EXPECT_EQ(a->lastActionAnimation, c.action);
  }
}

TEST_F(Melee, HeldSwingTurnsIntoAHeavySwing) {
  g_WeaponTable[0].damage = 200;
  CActor* a = Fighter(0);
  CActor* z = Zombie(10, 0);
  a->queuedAnimation = 8;
  a->swingHold = 0.6f;
  a->inputBits = 0;  // fire let go
  Actor_Kick(a, 1.0f / 60.0f);
  EXPECT_EQ(a->queuedAnimation, 7);
  EXPECT_EQ(a->swingHold, 0);
  z->maxHitPoints = 10000;
  Actor_PlayerMelee(a);
  EXPECT_LT(z->health, 100) << "the heavy swing strikes";
  EXPECT_FLOAT_EQ(a->meleeSprayTimer, 0.2f);
}

TEST_F(Melee, KickedZombieTakes200AndFallsWithoutDying) {
  CActor* a = Fighter(14);  // a firearm: kicks still strike
  a->queuedAnimation = 12;
  Vec3 foot;
  Actor_GetMeleePoint(a, &foot);
  CActor* z = Zombie(foot.x, foot.z);
  z->maxHitPoints = 10000;
  Actor_PlayerMelee(a);
  EXPECT_LT(z->health, 100) << "the kick's 200 land";
  EXPECT_GT(z->health, 0);
  EXPECT_EQ(z->nextState, 3) << "knocked down";
  EXPECT_GT(z->hitForce, 0);
  EXPECT_EQ(z->deathTimer, 0) << "a living zombie is not marked as dying";
  EXPECT_EQ(z->targetId, a->id);
  // Beyond 1.25 m nothing is struck.
  const f32 before = z->health;
  z->position.x = foot.x + 60;
  a->queuedAnimation = 12;
  Actor_PlayerMelee(a);
  EXPECT_EQ(z->health, before) << "beyond 1.25 m nothing is struck";
}

TEST_F(Melee, ClientAppliesNothing) {
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, false);
  CActor* a = Fighter(0);
  CActor* z = Zombie(10, 0);
  z->maxHitPoints = 10000;
  for (i32 action : {8, 12}) {
    a->queuedAnimation = action;
    Actor_PlayerMelee(a);
  }
  EXPECT_EQ(z->health, 100);
  Net_SetSession(true, false);
  Game_SetNetMode(kNetSingle);
  a->queuedAnimation = 8;
  Actor_PlayerMelee(a);
  EXPECT_LT(z->health, 100) << "the deciding machine strikes";
}

}  // namespace
