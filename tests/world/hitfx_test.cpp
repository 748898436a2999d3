// Hit, death and pickup effects: gibs, blood, flashes, rumble and the events
// the host posts.
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "model_fixture.h"
#include "online/online.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;
using world_test::WriteModel;

constexpr f32 kM = 39.37008f;

class HitFxTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteModel(data_, "models", "thing");
    std::string reg;
    for (const char* name : {"gib1", "gib2", "gib3", "gib4", "hero", "poisondart"})
      reg += std::string("[o]\nOBJECTNAME=") + name + ";\nFILENAME=models\\thing;\n";
    RegObject_ParseBuffer(reg.data(), reg.size(), "test");
    RegObject_LoadAll(false);
    Gibs_LoadModels();
    Effects_CreateTemplates();
    g_GameSettings = GameSettings{};
    g_FlashThrottleTimer = 1.0f;
  }
  void TearDown() override {
    XInput_StopAllRumble();
    WorldTest::TearDown();
    Physics_Shutdown();
  }
  static int Gibs() {
    int n = 0;
    for (CActor* a = Actor_GetListHead(); a; a = a->next) n += a->objectKind == kKindKillDebris;
    return n;
  }
  void Online(bool host) {
    Game_SetNetMode(kNetOnline);
    Game_SetInGame(1);
    Net_SetSession(true, host);
  }
};

}  // namespace

TEST_F(HitFxTest, KillDebrisByDetailAndPhysicsCrowding) {
  const Vec3 p{0, 0, 0}, dir{1, 0, 0};
  struct Case {
    i32 detail;
    int gibs;
  } cases[] = {{0, 2}, {1, 4}, {2, 6}};
  for (const Case& c : cases) {
    Actor_DestroyAll();
    g_GameSettings.effectsdetail = c.detail;
    World_SpawnKillDebris(&p, &dir);
    EXPECT_EQ(Gibs(), c.gibs) << c.detail;
    for (CActor* a = Actor_GetListHead(); a; a = a->next) {
      EXPECT_GE(a->removalTimer, 5.0f);
      EXPECT_LE(a->removalTimer, 8.0f);
    }
  }
  World_SpawnKillDebris(nullptr, &dir);

  // From 32 bodies in the physics scene the pieces live half as long; from
  // 64 none is thrown.
  Actor_DestroyAll();
  PhysicsInitialize(-9.8f, 1, 0);
  const Vec3 far{0, -1000, 0};
  while (Physics_GetSceneActorCount() < 40) Physics_CreateActor(&far, nullptr, kPhysicsShapeBox, 0, 10, 10, 10, 0);
  g_GameSettings.effectsdetail = 0;
  World_SpawnKillDebris(&p, nullptr);
  ASSERT_EQ(Gibs(), 2);
  for (CActor* a = Actor_GetListHead(); a; a = a->next) EXPECT_LE(a->removalTimer, 4.0f);
  Actor_DestroyAll();
  while (Physics_GetSceneActorCount() < 64) Physics_CreateActor(&far, nullptr, kPhysicsShapeBox, 0, 10, 10, 10, 0);
  World_SpawnKillDebris(&p, nullptr);
  EXPECT_EQ(Gibs(), 0);
}

TEST_F(HitFxTest, BloodBurstRisesToOneMetre) {
  const Vec3 ground{5, 0, 7};
  World_SpawnBloodBurst(&ground, 1);
  int cloud = 0;
  for (EffectInstance* e = Effects_GetInstances(); e; e = e->next) {
    if (e->tmpl->id == kFxBloodCloud) {
      ++cloud;
      EXPECT_FLOAT_EQ(e->position.y, kM);
    }
    if (e->tmpl->id == kFxBloodBurst2) {
      EXPECT_GT(e->position.y, kM);
    }
  }
  EXPECT_EQ(cloud, 1);
  EXPECT_EQ(Effects_GetCount(), 3);
  World_SpawnBloodBurst(&ground, 0);
  World_SpawnBloodBurst(nullptr, 1);
  EXPECT_EQ(Effects_GetCount(), 3);
}

TEST_F(HitFxTest, FlashIsThrottledOnlyOnAClient) {
  const Vec3 p{0, 0, 0};
  World_FlashEffect(&p);
  EXPECT_EQ(Effect_Count(), 4);
  EXPECT_FLOAT_EQ(g_FlashThrottleTimer, 0);
  World_FlashEffect(&p);
  EXPECT_EQ(Effect_Count(), 8) << "offline nothing waits";
  Effects_Clear();
  Online(false);
  g_FlashThrottleTimer = 0.02f;
  World_FlashEffect(&p);
  EXPECT_EQ(Effect_Count(), 0);
  g_FlashThrottleTimer = 0.025f;
  World_FlashEffect(&p);
  EXPECT_EQ(Effect_Count(), 4);
  EXPECT_EQ(NetEvents_Count(), 0) << "a client posts nothing";
}

TEST_F(HitFxTest, OnlyTheHostPostsEvents) {
  const Vec3 p{1, 2, 3}, dir{0, 0, 1};
  struct Call {
    u32 type;
    void (*run)(const Vec3&, const Vec3&);
  } calls[] = {
      {5, [](const Vec3& p, const Vec3&) { World_FlashEffect(&p); }},
      {8, [](const Vec3& p, const Vec3& d) { World_SpawnKillDebris(&p, &d); }},
      {13, [](const Vec3& p, const Vec3& d) { World_SpawnGoreBurst(&p, &d); }},
      {18, [](const Vec3& p, const Vec3&) { World_ItemPickupEffect(&p); }},
      {23, [](const Vec3& p, const Vec3&) { Hud_ShowXpAward(false, &p, 50, false, 2); }},
      {24, [](const Vec3& p, const Vec3&) { Hud_ShowXpAward(false, &p, 50, true, 2); }},
      {25, [](const Vec3& p, const Vec3&) { World_SpawnShockwaveRings(&p); }},
  };
  for (bool host : {true, false}) {
    Online(host);
    for (const Call& c : calls) {
      NetEvents_Clear();
      g_FlashThrottleTimer = 1.0f;
      c.run(p, dir);
      ASSERT_EQ(NetEvents_Count(), host ? 1 : 0) << c.type << " host " << host;
      if (host) {
        EXPECT_EQ(g_NetEventQueue->type, c.type);
        EXPECT_FLOAT_EQ(g_NetEventQueue->position.x, 1) << c.type;
      }
    }
  }
  // A replayed popup posts nothing, even on the host; one without a point
  // still posts.
  Online(true);
  NetEvents_Clear();
  Hud_ShowXpAward(true, &p, 50, false, 2);
  EXPECT_EQ(NetEvents_Count(), 0);
  Hud_ShowXpAward(false, nullptr, 50, false, 2);
  EXPECT_EQ(NetEvents_Count(), 1);
  EXPECT_EQ(g_NetEventQueue->arg1, 50u);
}

TEST_F(HitFxTest, PlayerHitRumbleAndIndicator) {
  CActor* player = Actor_CreateByName("hero");
  ASSERT_NE(player, nullptr);
  player->flags |= kActorFlagPlayer;
  g_PlayerSlots[0].actor = player;
  const Vec3 dir{1, 0, 0};
  // Nothing for a bad slot, no direction or no damage.
  World_HitPlayerFromPoint(4, 10, &dir);
  World_HitPlayerFromPoint(0, 10, nullptr);
  World_HitPlayerFromPoint(0, 0, &dir);
  World_HitPlayerFromPoint(1, 10, &dir);
  EXPECT_EQ(Effects_GetCount(), 0);
  World_HitPlayerFromPoint(0, 10, &dir);
  EXPECT_EQ(Effects_GetCount(), 3) << "the blood burst";
  int indicators = 0;
  for (DamageIndicator* d = DamageIndicators_GetList(); d; d = d->next) {
    ++indicators;
    EXPECT_FLOAT_EQ(d->position.x, player->position.x + 39.370079f);
    EXPECT_FLOAT_EQ(d->scale, 1.3f);
  }
  EXPECT_EQ(indicators, 1);
  // Without a connected pad there is no rumble (headless tests have none).
  EXPECT_EQ(XInput_GetRumbleList(), nullptr);
  // The host tells the clients; a client tells nobody.
  Online(true);
  NetEvents_Clear();
  World_HitPlayerFromPoint(0, 10, &dir);
  ASSERT_EQ(NetEvents_Count(), 1);
  EXPECT_EQ(g_NetEventQueue->type, 15u);
  // The player by its id, the damage as the point's x.
  EXPECT_EQ(g_NetEventQueue->arg1 | (u64{g_NetEventQueue->arg2} << 32), Player_GetSteamId(0));
  EXPECT_FLOAT_EQ(g_NetEventQueue->position.x, 10);
  EXPECT_FLOAT_EQ(g_NetEventQueue->vector.x, 1);
  Online(false);
  NetEvents_Clear();
  World_HitPlayerFromPoint(0, 10, &dir);
  EXPECT_EQ(NetEvents_Count(), 0);
}

TEST_F(HitFxTest, TireStandsAboveThePoint) {
  std::string reg = "[o]\nOBJECTNAME=tire;\nFILENAME=models\\thing;\n";
  RegObject_ParseBuffer(reg.data(), reg.size(), "test");
  RegObject_LoadAll(false);
  const Vec3 p{1, 2, 3};
  CActor* tire = World_SpawnTire(&p);
  ASSERT_NE(tire, nullptr);
  EXPECT_FLOAT_EQ(tire->position.y, 2 + 11.811024f);
  EXPECT_EQ(World_SpawnTire(nullptr), nullptr);
}
