// The per-frame actor pass: removal order, timers, bodies that sink and fade,
// network smoothing on clients, pickups, gas bottles, tint, move input and
// the controller moves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

using testing_support::FixedTime;

constexpr f32 kMetre = 39.37008f;

class ActorPass : public ::testing::Test {
 protected:
  void SetUp() override {
    Players_Clear();
    Actor_DestroyAll();
    g_GameDataLoaded = 1;
    g_GamePaused = 0;
    g_HoldConsole = g_HoldPause = 0;
    g_CameraShake = 0;
    g_AimBlend = 0;
    Game_SetNetMode(kNetSingle);
    Net_SetSession(false, false);
  }
  void TearDown() override {
    Players_Clear();
    Actor_DestroyAll();
    Game_SetNetMode(kNetSingle);
    Net_SetSession(false, false);
    g_GameDataLoaded = 0;
  }
  static CActor* Make(i32 kind = kKindCharacter) {
    auto* a = new CActor;
    Actor_Construct(a);
    a->objectKind = kind;
    return a;
  }
  static CActor* LivingPlayer() {
    CActor* p = Make();
    p->flags = kActorFlagPlayer | kActorFlagPlayerUpdate;
    p->health = 100;
    g_PlayerSlots[Players_FirstFreeSlot()].actor = p;  // the roster's queries see it
    return p;
  }
  static CActor* DeadZombie(f32 removalIn) {
    CActor* z = Make();
    z->isEnemy = 1;
    z->health = 0;
    Actor_SetPendingValue(z, removalIn);
    return z;
  }
  static std::vector<CActor*> List() {
    std::vector<CActor*> v;
    for (CActor* a = g_Actors; a; a = a->next) v.push_back(a);
    return v;
  }
  FixedTime clock{100000};
};

TEST_F(ActorPass, FlaggedActorIsGoneBeforeTheNextOneIsUpdated) {
  CActor* last = Make();
  CActor* doomed = Make();
  CActor* first = Make();  // the head
  Actor_SetPendingValue(doomed, 0.01f);
  CActor* player = LivingPlayer();  // skipped by the pass, never freed by it
  player->removeFlag = 1;
  Actors_UpdateAll(0.05f);
  std::vector<CActor*> now = List();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0], player);
  EXPECT_EQ(now[1], first);
  EXPECT_EQ(now[2], last);  // the walk went on with the actor after the removed one
  // The splat clock grows by the frame time at each update.
  EXPECT_FLOAT_EQ(first->splatTimer, 0.05f);
  EXPECT_FLOAT_EQ(last->splatTimer, 0.05f);
  EXPECT_EQ(player->splatTimer, 0.0f);
}

TEST_F(ActorPass, NothingRunsWhilePausedHeldOrUnloaded) {
  CActor* a = Make();
  g_GamePaused = 1;
  Actors_UpdateAll(0.1f);
  g_GamePaused = 0;
  g_HoldConsole = 1;
  Actors_UpdateAll(0.1f);
  g_HoldConsole = 0;
  g_GameDataLoaded = 0;
  Actors_UpdateAll(0.1f);
  EXPECT_EQ(a->splatTimer, 0.0f);
  g_GameDataLoaded = 1;
  Actors_UpdateAll(0.1f);
  EXPECT_FLOAT_EQ(a->splatTimer, 0.1f);
}

TEST_F(ActorPass, DeadZombieKeepsItsBodyWhileEveryPlayerIsDown) {
  CActor* z = DeadZombie(5);
  CActor* p = LivingPlayer();
  p->health = 0;
  for (int i = 0; i < 100; ++i) Actors_UpdateAll(0.1f);
  EXPECT_EQ(z->removalTimerSet, 0);
  EXPECT_EQ(List().size(), 2u);
  // A player lives again: the body's clock runs once it is set again.
  p->health = 50;
  Actor_SetPendingValue(z, 5);
  Actors_UpdateAll(0.5f);
  EXPECT_NEAR(z->removalTimer, 4.5f, 1e-5);
}

TEST_F(ActorPass, DeadZombieSinksInItsLastTenSecondsThenGoes) {
  LivingPlayer();
  CActor* z = DeadZombie(10.5f);
  z->position = {0, 0, 0};
  Actors_UpdateAll(0.25f);  // 10.25 left: not yet
  EXPECT_EQ(z->position.y, 0.0f);
  Actors_UpdateAll(0.5f);  // 9.75 left: sinks 0.25 m/s
  EXPECT_NEAR(z->position.y, -0.25f * kMetre * 0.5f, 1e-4);
  for (int i = 0; i < 97; ++i) Actors_UpdateAll(0.1f);  // 0.05 s left
  ASSERT_EQ(List().size(), 2u);
  EXPECT_NEAR(z->position.y, -0.25f * kMetre * (0.5f + 9.7f), 0.01f);
  Actors_UpdateAll(0.1f);
  EXPECT_EQ(List().size(), 1u);
}

TEST_F(ActorPass, AllyCopyFadesInAndOutAndSinksAtTheEnd) {
  LivingPlayer();
  CActor* ally = Make(kKindAllyCopy);
  ally->allyLife = 5;
  ally->tint[3] = 0;
  for (int i = 0; i < 20; ++i) Actors_UpdateAll(0.05f);
  EXPECT_FLOAT_EQ(ally->tint[3], 0.75f);
  ally->allyLife = 0.5f;  // ending
  Actor_SetPendingValue(ally, 1.0f);
  ally->position = {0, 0, 0};
  Actors_UpdateAll(0.1f);
  // Tint falls by dt, then the last second fades by (1 - 3 dt) and sinks 3 m/s.
  EXPECT_NEAR(ally->tint[3], (0.75f - 0.1f) * 0.7f, 1e-5);
  EXPECT_NEAR(ally->position.y, -3 * kMetre * 0.1f, 1e-3);
}

TEST_F(ActorPass, ShadowlessItemFadesInItsLastThreeSecondsThenGoes) {
  CActor* item = Make();
  item->noShadow = 1;
  item->pulseSpeed = 1;  // a pulsing item: the tint step leaves its alpha alone
  item->tint[3] = 1;
  Actor_SetPendingValue(item, 3.15f);
  Actors_UpdateAll(0.1f);  // 3.05 s left: not yet
  EXPECT_EQ(item->tint[3], 1.0f);
  Actors_UpdateAll(0.1f);  // 2.95 s left
  EXPECT_NEAR(item->tint[3], 0.9f, 1e-5);
  Actors_UpdateAll(0.1f);
  EXPECT_NEAR(item->tint[3], 0.81f, 1e-5);
  for (int i = 0; i < 28; ++i) Actors_UpdateAll(0.1f);  // 0.05 s left
  ASSERT_EQ(List().size(), 1u);
  EXPECT_NEAR(item->tint[3], std::pow(0.9f, 30), 1e-4);
  Actors_UpdateAll(0.1f);
  EXPECT_TRUE(List().empty());
}

TEST_F(ActorPass, TimersCountDownAndTheDeathTimerHandlesTheBody) {
  CActor* a = Make();
  a->overheadValue = 0.15f;
  a->deathTimer = 2.15f;
  Actors_UpdateAll(0.1f);
  EXPECT_NEAR(a->overheadValue, 0.05f, 1e-6);
  EXPECT_NEAR(a->voiceCooldown, 0.1f, 1e-6);
  EXPECT_NEAR(a->splatTimer, 0.1f, 1e-6);
  EXPECT_NEAR(a->burstTimer, 0.1f, 1e-6);
  Actors_UpdateAll(0.1f);
  EXPECT_EQ(a->overheadValue, 0.0f);
  EXPECT_EQ(a->deathHandled, 0);
  for (int i = 0; i < 19; ++i) Actors_UpdateAll(0.1f);  // 0.05 s left
  EXPECT_EQ(a->deathHandled, 0);
  Actors_UpdateAll(0.1f);
  EXPECT_EQ(a->deathHandled, 1);
}

TEST_F(ActorPass, PickupBobsAndTurns) {
  CActor* p = Make(kKindPickup);
  f32 lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 400; ++i) {
    Actors_UpdateAll(0.01f);
    lo = std::min(lo, p->position.y);
    hi = std::max(hi, p->position.y);
  }
  EXPECT_NEAR(p->yaw, 4.0f, 1e-3);  // a radian a second
  EXPECT_NEAR(lo, 0.6f * kMetre, 0.25f);
  EXPECT_NEAR(hi, 0.85f * kMetre, 0.25f);
}

TEST_F(ActorPass, GasBottleLandsOnceAfterASecond) {
  CActor* g = Make(kKindGasBottleDebris);
  g->position = {0, 30, 0};  // above 0.5 m
  clock.AdvanceMs(1500);
  Actors_UpdateAll(0.01f);
  EXPECT_EQ(g->landed, 0);
  CActor* young = Make(kKindGasBottleDebris);
  young->position = {0, 5, 0};
  g->position = {0, 5, 0};
  clock.AdvanceMs(500);
  Actors_UpdateAll(0.01f);
  EXPECT_EQ(young->landed, 0);  // only 500 ms old
  EXPECT_EQ(g->landed, 1);
  EXPECT_FLOAT_EQ(g_CameraShake, 19.685f);
  g_CameraShake = 0;
  clock.AdvanceMs(600);
  Actors_UpdateAll(0.01f);
  EXPECT_EQ(young->landed, 1);
  young->landed = 1;
  g_CameraShake = 0;
  Actors_UpdateAll(0.01f);
  EXPECT_EQ(g_CameraShake, 0.0f);  // once only
}

TEST_F(ActorPass, OnlineClientsBlendTowardsTheHostsPose) {
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, false);
  CActor* z = Make();
  z->isEnemy = 1;
  z->prevPosition = {0, 10, 0};
  z->position = {0, 10, 0};
  z->netPosition = {100, 50, 40};
  z->prevYaw = 0;
  z->netYaw = 2;
  z->netInterval = 0.1f;
  Actors_UpdateAll(0.05f);
  EXPECT_NEAR(z->position.x, 50, 1e-3);
  EXPECT_NEAR(z->position.y, 30, 1e-3);
  EXPECT_NEAR(z->position.z, 20, 1e-3);
  EXPECT_NEAR(z->yaw, 1, 1e-5);
  Actors_UpdateAll(0.2f);  // t never passes 1
  EXPECT_NEAR(z->position.x, 100, 1e-3);
  // A pickup keeps its own height.
  CActor* item = Make(kKindAllyCopy);
  item->position = {0, 7, 0};
  item->netPosition = {10, 99, 0};
  item->netInterval = 0.1f;
  Actors_UpdateAll(0.1f);
  EXPECT_NEAR(item->position.x, 10, 1e-3);
  EXPECT_NEAR(item->position.y, 7, 1e-3);
  // The host does not blend.
  Net_SetSession(true, true);
  z->netPosition = {-100, 0, 0};
  Actors_UpdateAll(0.05f);
  EXPECT_NEAR(z->position.x, 100, 1e-3);
}

TEST_F(ActorPass, DeadEnemyOnAClientStartsItsBodyClock) {
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, false);
  LivingPlayer();
  CActor* z = Make();
  z->isEnemy = 1;
  z->health = 0;
  z->burnTimer = 0.05f;
  z->bleedTime = 1;
  Actors_UpdateAll(0.1f);
  EXPECT_EQ(z->removalTimerSet, 1);
  EXPECT_GT(z->removalTimer, 0);
  EXPECT_EQ(z->deathTime, Sys_TimeGetTime());
  EXPECT_EQ(z->burnTimer, 0.0f);
  EXPECT_NEAR(z->bleedTime, 0.9f, 1e-5);
}

TEST_F(ActorPass, TintFadesInAndCloakFadesOut) {
  CActor* a = Make();
  a->tint[3] = 0.5f;
  Actor_UpdateTint(a, 0.1f);
  EXPECT_NEAR(a->tint[3], 0.1f * 1.25f + 1.1f * 0.5f, 1e-6);
  a->itemOwned[9] = 1;
  for (int i = 0; i < 100; ++i) Actor_UpdateTint(a, 0.1f);
  EXPECT_FLOAT_EQ(a->tint[3], 0.2f);
  EXPECT_NEAR(a->cloakTime, 10.0f, 1e-3);
  // A pickup's pulse turns at its ends.
  CActor* p = Make(kKindPickup);
  p->pulseSpeed = 1;
  p->pulse[0] = p->pulse[1] = p->pulse[2] = 0.95f;
  Actor_UpdateTint(p, 0.1f);
  EXPECT_EQ(p->pulse[0], 1.0f);
  EXPECT_EQ(p->pulseSpeed, -1.0f);
  EXPECT_FLOAT_EQ(p->tint[0], 1.0f);
  Actor_UpdateTint(p, 0.5f);
  EXPECT_NEAR(p->tint[1], 0.75f, 1e-6);
}

TEST_F(ActorPass, MoveInputRampsTheSpeed) {
  CActor* p = Make();
  p->inputAxisX = 1;  // right
  Actor_UpdateMoveInput(p);
  EXPECT_NEAR(p->moveDirection.z, -1, 1e-6);
  EXPECT_NEAR(p->baseSpeed, 0.11f, 1e-6);
  EXPECT_EQ(p->coldBloodedLost, 1);
  for (int i = 0; i < 100; ++i) Actor_UpdateMoveInput(p);
  EXPECT_FLOAT_EQ(p->baseSpeed, 1.0f);
  p->inputAxisX = 0;
  Actor_UpdateMoveInput(p);
  EXPECT_FLOAT_EQ(p->baseSpeed, 0.9f);
}

TEST_F(ActorPass, ControllersMoveByThePendingMoveUnlessPaused) {
  PhysicsInitialize(-9.8f, 1, 0);
  Physics_CreateGroundPlane();
  CActor* a = Make();
  Vec3 at{0, 0, 0}, half{8.858268f, 35.826775f, 8.858268f};
  a->controller = Physics_CreateCharacterController(&at, &half);
  a->pendingMove = {2, 0, 0};
  Actors_MoveControllers();
  Actor_SyncFromPhysics(a);
  EXPECT_NEAR(a->position.x, 2, 1e-3);
  g_GamePaused = 1;
  Actors_MoveControllers();
  Actor_SyncFromPhysics(a);
  EXPECT_NEAR(a->position.x, 2, 1e-3);
  EXPECT_EQ(a->pendingMove.x, 2.0f);  // kept
  g_GamePaused = 0;
  Actors_SavePreviousPositions();
  EXPECT_EQ(a->prevPosition, a->position);
  Actors_UpdateVisibility();
  EXPECT_EQ(a->onScreen, 1);
  Actor_DestroyAll();  // releases the controller
  EXPECT_EQ(Physics_GetSceneActorCount(), 1u);
  Physics_Shutdown();
}

}  // namespace
