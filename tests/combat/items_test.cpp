// Timed item slots: durations, restarts, the dynamite, the minelayer, the
// slot range, host-only start actions and ghost copies.
#include <cmath>
#include <cstring>
#include <vector>

#include "combat/combat.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/turret.h"
#include "world/world.h"

namespace {

using combat_test::CombatTest;

class Items : public CombatTest {
 protected:
  void TearDown() override {
    Turret_DeleteAll();
    Mine_ClearAll();
    CombatTest::TearDown();
  }
  // Seconds the slot keeps running under steps of dt.
  static f32 RunTime(CActor* a, i32 slot, f32 dt = 0.001f) {
    f32 t = 0;
    while (a->itemOwned[slot] && t < 60) {
      Actor_UpdateItemTimers(a, dt);
      t += dt;
    }
    return t;
  }
  // Seconds until the next dynamite beep, stepping in small steps.
  f32 NextBeep(CActor* a) {
    ClearSounds();
    f32 t = 0;
    while (CountSounds("weapons\\pipebomb.wav") == 0 && a->itemOwned[1] && t < 10) {
      Actor_UpdateItemTimers(a, 0.001f);
      t += 0.001f;
    }
    return t;
  }
  static std::vector<CActor*> Copies() {
    std::vector<CActor*> out;
    for (CActor* a = Actor_GetListHead(); a; a = a->next)
      if (a->objectKind == kKindAllyCopy) out.push_back(a);
    return out;
  }
};

TEST_F(Items, HowLongAnItemRuns) {
  struct Case {
    const char* what;
    std::vector<i32> perks;
    i32 slot;
    f32 start, lasts;
  };
  std::vector<i32> forty;
  for (i32 p = 5; p < 45; ++p) forty.push_back(p);
  const Case cases[] = {
      {"no perks", {}, 3, 6.5f, 6.5f},
      {"40 perks", forty, 3, 5.2f, 5.2f},
      {"perk 2", {2}, 3, 3.25f, 3.25f},
      {"perk 55", {55}, 3, 6.5f, 8.125f},
      {"slot 22", {}, 22, 6.5f, 8.125f},
      {"slot 4 with perk 43", {43}, 4, 3.9f, 3.9f},
  };
  for (const Case& c : cases) {
    DestroyAll();
    CActor* a = SpawnPlayer();
    for (i32 p : c.perks) a->perks[p] = 1;
    ASSERT_TRUE(Actor_UseItem(a, c.slot, nullptr)) << c.what;
    EXPECT_NEAR(a->itemTimer[c.slot], c.start, 1e-4f) << c.what;
    EXPECT_NEAR(a->itemPower[c.slot], c.start, 1e-4f) << c.what;
    EXPECT_NEAR(RunTime(a, c.slot), c.lasts, 0.005f) << c.what;
    EXPECT_EQ(a->itemTimer[c.slot], 0) << c.what;
  }
}

TEST_F(Items, TakingThePowerUpAgainRestartsIt) {
  CActor* a = SpawnPlayer();
  Actor_UseItem(a, 2, nullptr);
  Actor_UpdateItemTimers(a, 3.0f);
  EXPECT_NEAR(a->itemPower[2], 3.5f, 1e-5f);
  Actor_UseItem(a, 2, nullptr);
  EXPECT_FLOAT_EQ(a->itemPower[2], 6.5f);
  EXPECT_FLOAT_EQ(a->itemTimer[2], 6.5f);
  // The flare rises at the point.
  bool flare = false;
  for (SpriteEffect* e = g_SpriteEffects; e; e = e->next) flare |= std::fabs(e->position.y - 23.62f) < 0.01f;
  EXPECT_TRUE(flare);
}

TEST_F(Items, DynamiteBeepsFasterAndBlowsUpWhereTheCarrierStands) {
  CActor* a = SpawnPlayer();
  ASSERT_TRUE(Actor_UseItem(a, 1, nullptr));
  a->itemPower[1] = 6.0f;
  // The beep comes when the time since the last passes a tenth of the time left.
  const f32 slow = NextBeep(a);
  EXPECT_GT(slow, 0.5f);
  EXPECT_LT(slow, 0.6f);
  a->itemPower[1] = 1.0f;
  EXPECT_NEAR(NextBeep(a), 0.15f, 0.003f);

  Actor_SetPosition(a, Vec3{200, 0, -80});
  Explosions_Clear();
  RunTime(a, 1);
  Explosion* e = Explosions_GetList();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->owner, a);
  EXPECT_FLOAT_EQ(e->position.x, 200);
  EXPECT_FLOAT_EQ(e->position.z, -80);

  // Ending answers true once, and only the dynamite explodes.
  Explosions_Clear();
  Actor_UseItem(a, 1, nullptr);
  EXPECT_TRUE(Actor_EndItem(a, 1));
  EXPECT_FALSE(Actor_EndItem(a, 1));
  EXPECT_NE(Explosions_GetList(), nullptr);
  Explosions_Clear();
  Actor_UseItem(a, 3, nullptr);
  EXPECT_TRUE(Actor_EndItem(a, 3));
  EXPECT_EQ(Explosions_GetList(), nullptr);
}

TEST_F(Items, TheMinelayerLaysOnlyAfterHalfAMetre) {
  for (f32 metres : {0.4f, 0.6f}) {
    DestroyAll();
    Mine_ClearAll();
    CActor* a = SpawnPlayer();
    Actor_UseItem(a, 10, nullptr);
    Actor_SetPosition(a, Vec3{metres * kInchesPerMeter, 0, 0});
    for (int i = 0; i < 50; ++i) Actor_UpdateItemTimers(a, 1.0f / 60);
    EXPECT_EQ(Mine_Count(), metres > 0.5f ? 1u : 0u) << metres;
    if (metres > 0.5f) {
      EXPECT_FLOAT_EQ(a->lastMinePoint.x, metres * kInchesPerMeter);
      EXPECT_NEAR(g_Mines->position.y, 11.81f, 0.01f);
    }
  }
}

TEST_F(Items, SlotsOutsideTheTableWriteNothing) {
  CActor* a = SpawnPlayer();
  const CActor before = *a;
  for (i32 slot : {-1, 32, -100000, 1 << 30}) {
    EXPECT_FALSE(Actor_UseItem(a, slot, nullptr)) << slot;
    EXPECT_FALSE(Actor_EndItem(a, slot)) << slot;
  }
  EXPECT_EQ(std::memcmp(before.itemOwned, a->itemOwned, sizeof a->itemOwned), 0);
  EXPECT_EQ(std::memcmp(before.itemTimer, a->itemTimer, sizeof a->itemTimer), 0);
  EXPECT_EQ(std::memcmp(before.itemPower, a->itemPower, sizeof a->itemPower), 0);
  EXPECT_EQ(a->grenades, before.grenades);
  EXPECT_EQ(a->perks[0], before.perks[0]);
  EXPECT_FALSE(Actor_UseItem(nullptr, 2, nullptr));
  EXPECT_FALSE(Actor_EndItem(nullptr, 2));
}

TEST_F(Items, HostActionsAreSkippedOnAClient) {
  struct Side {
    bool client;
    i32 turrets, copies;
    bool blazeRuns;
  };
  for (const Side& s : {Side{false, 1, 1, false}, Side{true, 0, 0, true}}) {
    DestroyAll();
    Turret_DeleteAll();
    Explosions_Clear();
    Game_SetNetMode(s.client ? kNetOnline : kNetSingle);
    Net_SetSession(s.client, !s.client);
    CActor* a = SpawnPlayer();
    const Vec3 there{100, 0, 100};
    Actor_UseItem(a, 11, &there);
    Actor_UseItem(a, 14, nullptr);
    Actor_UseItem(a, 16, nullptr);
    EXPECT_EQ(Turret_Count(), s.turrets) << s.client;
    EXPECT_EQ(static_cast<i32>(Copies().size()), s.copies) << s.client;
    EXPECT_EQ(a->itemOwned[16] != 0, s.blazeRuns) << s.client;
    // Every side keeps the item itself running.
    EXPECT_EQ(a->itemOwned[11], 1) << s.client;
    if (!s.client) {
      ASSERT_NE(g_Turrets, nullptr);
      EXPECT_FLOAT_EQ(g_Turrets->position.x, 100);
      bool blaze = false;
      for (Explosion* e = Explosions_GetList(); e; e = e->next) blaze |= e->type == 512;
      EXPECT_TRUE(blaze);
    }
  }
  Game_SetNetMode(kNetSingle);
  Net_SetSession(false, true);
}

TEST_F(Items, SentryPerksAddShotsAndLife) {
  CActor* a = SpawnPlayer();
  a->perks[20] = 1;
  a->perks[55] = 1;
  Actor_UseItem(a, 11, nullptr);
  ASSERT_NE(g_Turrets, nullptr);
  EXPECT_EQ(g_Turrets->maxShots, 120);
  EXPECT_EQ(g_Turrets->shotsLeft, 120);
  EXPECT_NEAR(g_Turrets->life, a->itemTimer[11] * 1.3f * 1.25f, 1e-4f);
  EXPECT_EQ(g_Turrets->isWeaponStation, 0);
}

TEST_F(Items, GhostCopiesByPerk) {
  struct Case {
    i32 perk;
    std::vector<f32> yawsDeg;
  };
  for (const Case& c : {Case{78, {315, 45, 135, 225}}, Case{49, {315, 135}}, Case{-1, {}}}) {
    DestroyAll();
    CActor* a = SpawnPlayer();
    if (c.perk >= 0) a->perks[c.perk] = 1;
    Actor_UseItem(a, 14, nullptr);
    std::vector<CActor*> copies = Copies();
    if (c.yawsDeg.empty()) {
      EXPECT_EQ(copies.size(), 1u);
      continue;
    }
    ASSERT_EQ(copies.size(), c.yawsDeg.size()) << c.perk;
    // Newest first in the list.
    for (size_t i = 0; i < copies.size(); ++i)
      EXPECT_NEAR(copies[copies.size() - 1 - i]->yaw, c.yawsDeg[i] * kDegToRad, 1e-4f) << c.perk << " " << i;
  }
}

TEST_F(Items, TheCloakForJoiningPlayersAndItsEnd) {
  CActor* a = SpawnPlayer();
  Actor_GiveItem9(a);
  EXPECT_FLOAT_EQ(a->itemPower[9], 6.5f * 1.5f);
  EXPECT_FLOAT_EQ(a->itemTimer[9], 6.5f * 1.5f);
  Actor_EndCloak(a);
  EXPECT_EQ(a->itemOwned[9], 0);
  EXPECT_FLOAT_EQ(a->itemPower[9], 1.0f);
  EXPECT_FLOAT_EQ(a->itemTimer[9], 1.0f);
}

TEST_F(Items, GhostCopiesHuntAndTheirKillsAreTheOwners) {
  struct Side {
    const char* what;
    i32 mode;
    bool host;
  };
  for (const Side& s : {Side{"offline", kNetSingle, true}, Side{"host", kNetOnline, true}}) {
    SCOPED_TRACE(s.what);
    DestroyAll();
    Projectile_ClearAll();
    Game_SetNetMode(s.mode);
    Net_SetSession(s.mode == kNetOnline, s.host);
    CActor* owner = SpawnPlayer();
    CActor* zombie = Spawn("zombiewhite", 4 * kInchesPerMeter, 0);
    ASSERT_TRUE(Actor_UseItem(owner, 14, nullptr));
    std::vector<CActor*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    CActor* copy = copies[0];
    const Vec3 start = copy->position;
    i32 shots = 0;
    for (int frame = 0; frame < 300 && zombie->health > 0; ++frame) {
      time_.AdvanceMs(17);
      Actor_UpdateAlly(copy, 1.0f / 60);
      shots += Projectile_Count() > 0;
      Projectile_UpdateAll(1.0f / 60);
    }
    EXPECT_GT(Math_Distance3D(copy->position, start), 1.0f) << "the copy moves";
    EXPECT_GT(shots, 0) << "and fires";
    EXPECT_LE(zombie->health, 0);
    EXPECT_EQ(owner->kills, 1) << "its kill is its owner's";
  }
  // A client is shown the host's copies: they stand idle there.
  DestroyAll();
  Projectile_ClearAll();
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, false);
  CActor* owner = SpawnPlayer();
  Spawn("zombiewhite", 4 * kInchesPerMeter, 0);
  CActor* copy = World_SpawnAllyByIndex(owner->position, owner->playerClass, 6.175f, 0, 6, owner);
  ASSERT_NE(copy, nullptr);
  const Vec3 start = copy->position;
  for (int frame = 0; frame < 120; ++frame) {
    time_.AdvanceMs(17);
    Actor_UpdateAlly(copy, 1.0f / 60);
  }
  EXPECT_EQ(copy->position, start);
  EXPECT_EQ(Projectile_Count(), 0);
  Game_SetNetMode(kNetSingle);
  Net_SetSession(false, true);
}

TEST_F(Items, PlantingSeedsIsTheMapIdsNotTheIndexs) {
  struct Case {
    i32 index;
    bool awarded;
  };
  g_SteamRunning = 1;
  Net_SetSession(true, true);  // statistics are recorded
  for (const Case& c : {Case{7, true}, Case{6, false}}) {
    SCOPED_TRACE(c.index);
    DestroyAll();
    Mine_ClearAll();
    Achievements_ClearUnlocked();
    Game_SetType(kGameFreePlay);
    Game_SetBarricade(1);
    Game_SetMapIndex(c.index);
    CActor* a = SpawnPlayer();
    SpawnPlayer("hero", 300, 0);
    for (int i = 0; i < 19; ++i) {
      const Vec3 at{static_cast<f32>(i) * 40.0f, 12, 500};
      Mine_Place(&at, a, 0, 0);
    }
    ASSERT_EQ(Mine_Count(), 19u);
    ASSERT_TRUE(Actor_UseItem(a, 10, nullptr));
    Actor_SetPosition(a, Vec3{0, 0, kInchesPerMeter});
    Actor_UpdateItemTimers(a, 0.8f);
    EXPECT_EQ(Mine_Count(), 20u);
    EXPECT_EQ(Achievement_IsUnlocked(ACH_PLANTINGSEEDS), c.awarded);
  }
  Achievements_ClearUnlocked();
  Game_SetBarricade(0);
  g_SteamRunning = 0;
  Net_SetSession(false, true);
}

}  // namespace
