// Pickups: when they are taken and by whom, drift, medkits at full health,
// grenades, weapon pickups and their locks, perk 40, and the single bob.
#include <cmath>
#include <string>

#include "combat/combat.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "world/devices.h"
#include "world/pickup.h"
#include "world/world.h"

namespace {

using combat_test::CombatTest;

class Pickups : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    Pickups_ResetHints();
    Hud_ClearMessages();
    Game_SetType(kGameFreePlay);
    Game_SetInGame(1);
  }
  void TearDown() override {
    Hud_ClearMessages();
    Game_SetNetMode(kNetSingle);
    Net_SetSession(false, true);
    CombatTest::TearDown();
  }
  // A pickup of the sample data at (x, y, z), made at the fake clock's now.
  CActor* Lay(const char* name, f32 x = 0, f32 y = 30, f32 z = 0) {
    CActor* p = Spawn(name, x, z);
    if (!p) return nullptr;
    p->position.y = y;
    p->spawnTime = Sys_TimeGetTime();
    return p;
  }
  // One pickup step at the pickup's age (ms) without moving the clock.
  static void StepAt(CActor* p, u32 ageMs, f32 dt = 1.0f / 60) { Actor_UpdatePickup(p, p->spawnTime + ageMs, dt); }
  static void Online(bool host) {
    Game_SetNetMode(kNetOnline);
    Net_SetSession(true, host);
  }
};

TEST_F(Pickups, WhenAndFromHowFarAPickupIsTaken) {
  struct Case {
    const char* what;
    u32 ageMs;
    f32 distance, height;
    bool taken;
  };
  const Case cases[] = {
      {"250 ms old", 250, 0, 30, false},      {"251 ms old", 251, 0, 30, true},
      {"reach 33.45", 400, 33.45f, 30, true}, {"reach 33.47", 400, 33.47f, 30, false},
      {"height 59.0", 400, 0, 59.0f, true},   {"height 59.1", 400, 0, 59.1f, false},
  };
  for (const Case& c : cases) {
    DestroyAll();
    CActor* player = SpawnPlayer("hero", c.distance, 0);
    // Kind 1: the actor pass bobs it, so the step keeps the height given.
    CActor* p = Lay("shield", 0, c.height, 0);
    p->objectKind = kKindPickup;
    StepAt(p, c.ageMs);
    EXPECT_EQ(p->removeFlag != 0, c.taken) << c.what;
    EXPECT_EQ(player->itemOwned[2] != 0, c.taken) << c.what;
    EXPECT_EQ(player->itemsCollected, c.taken ? 1 : 0) << c.what;
  }
}

TEST_F(Pickups, DriftStartsAfterASecondTowardsPerk56Owners) {
  CActor* player = SpawnPlayer("hero", 200, 0);
  CActor* p = Lay("shield");
  StepAt(p, 1500, 1.0f);
  EXPECT_FLOAT_EQ(p->position.x, 0) << "no perk 56: it stays";
  player->perks[56] = 1;
  StepAt(p, 1000, 1.0f);
  EXPECT_FLOAT_EQ(p->position.x, 0) << "not yet a second old";
  StepAt(p, 1001, 1.0f);
  EXPECT_NEAR(p->position.x, kInchesPerMeter, 1e-3f);
  // At full health a medkit comes at half speed; perk 68 pulls the rest fast.
  CActor* kit = Lay("medkit");
  StepAt(kit, 1500, 1.0f);
  EXPECT_NEAR(kit->position.x, 0.5f * kInchesPerMeter, 1e-3f);
  player->perks[68] = 1;
  Actor_SetPosition(player, Vec3{150, 0, 0});
  CActor* fast = Lay("speed");
  StepAt(fast, 1500, 0.1f);
  EXPECT_NEAR(fast->position.x, 0.5f * kInchesPerMeter, 1e-3f);
}

TEST_F(Pickups, AFullHealthMedkitOnlineStaysAndStaysSilent) {
  Online(true);
  CActor* player = SpawnPlayer();
  player->health = 100;
  CActor* kit = Lay("medkit");
  for (int frame = 0; frame < 30; ++frame) StepAt(kit, 400 + frame * 17);
  EXPECT_EQ(kit->removeFlag, 0);
  EXPECT_EQ(kit->available, 1);
  EXPECT_EQ(CountSounds("medkit\\default.wav"), 0);
  EXPECT_EQ(CountSounds("ambient\\medkit.wav"), 0);
  // Hurt, the player takes it, and the sound plays once.
  player->health = 40;
  StepAt(kit, 1000);
  EXPECT_EQ(kit->removeFlag, 1);
  EXPECT_EQ(CountSounds("medkit\\default.wav"), 1);
  EXPECT_FLOAT_EQ(player->health, 40 + 50 * Class_GetHealingFactor(player->playerClass));
  EXPECT_EQ(player->itemsCollected, 1);
}

TEST_F(Pickups, ARevivedPlayerIsHealedByAMedkit) {
  Game_SetNetMode(kNetLocalCoop);
  CActor* player = SpawnPlayer();
  SpawnPlayer("tyler", 300, 0);  // still up, so the first one goes down
  Actor_Kill(player, nullptr, nullptr, 0);
  ASSERT_EQ(player->health, 0);
  EXPECT_EQ(player->healable, 0);
  Actor_Revive(player, false);
  ASSERT_FLOAT_EQ(player->health, 30);
  CActor* kit = Lay("medkit");
  StepAt(kit, 1000);
  EXPECT_EQ(kit->removeFlag, 1);
  EXPECT_FLOAT_EQ(player->health, 30 + 50 * Class_GetHealingFactor(player->playerClass));
}

TEST_F(Pickups, AnUnknownPickupIsLeftLyingWithoutASound) {
  SpawnPlayer();
  CActor* bottle = Lay("gasbottle");
  for (int frame = 0; frame < 10; ++frame) StepAt(bottle, 400 + frame * 17);
  EXPECT_EQ(bottle->removeFlag, 0);
  EXPECT_EQ(bottle->available, 1);
  EXPECT_EQ(CountSounds("gasbottle\\default.wav"), 0);
}

TEST_F(Pickups, MedkitsAtFullHealthCountUpToTen) {
  CActor* player = SpawnPlayer();
  for (int i = 0; i < 12; ++i) {
    player->health = 100;
    CActor* kit = Lay("medkit");
    EXPECT_TRUE(Actor_CollectPickup(player, kit, false)) << i;
  }
  EXPECT_EQ(player->healthPickupsAtFull, 10);
  EXPECT_EQ(player->itemsCollected, 0);
  CActor* injector = Lay("health");
  player->health = 50;
  EXPECT_TRUE(Actor_CollectPickup(player, injector, false));
  EXPECT_EQ(player->injectorsUsed, 1);
  EXPECT_EQ(player->itemsCollected, 1);
}

TEST_F(Pickups, GrenadesStopAtFifteenAndTheHintShowsOnce) {
  CActor* player = SpawnPlayer();
  player->grenades = 14;
  EXPECT_TRUE(Actor_CollectPickup(player, Lay("grenades"), false));
  EXPECT_EQ(player->grenades, 15);
  EXPECT_EQ(player->freeGrenadeFlag, 1);
  EXPECT_EQ(player->itemsCollected, 0);
  EXPECT_TRUE(Actor_CollectPickup(player, Lay("grenades"), false));
  EXPECT_EQ(player->grenades, 15);
  EXPECT_EQ(Hud_CountMessagesOfType(15), 1);
  EXPECT_NE(Hud_FindMessage(L"Press right mouse to use grenades"), nullptr);
  // A taken pickup cannot be taken twice.
  CActor* p = Lay("shield");
  EXPECT_TRUE(Actor_CollectPickup(player, p, false));
  EXPECT_FALSE(Actor_CollectPickup(player, p, false));
  EXPECT_FALSE(Actor_CollectPickup(player, nullptr, false));
}

TEST_F(Pickups, ItemHintsOnlyWhileLearningAndNeverWhenSilent) {
  CActor* player = SpawnPlayer();
  Actor_CollectPickup(player, Lay("shield"), false);
  EXPECT_EQ(Hud_FindMessage(L"Shields provide total damage protection"), nullptr) << "free play teaches nothing";
  Game_SetType(kGameMissions);
  Mission_SetIndex(0);
  Actor_CollectPickup(player, Lay("shield"), true);
  EXPECT_EQ(Hud_FindMessage(L"Shields provide total damage protection"), nullptr) << "silent";
  Actor_CollectPickup(player, Lay("shield"), false);
  Actor_CollectPickup(player, Lay("shield"), false);
  EXPECT_EQ(Hud_CountMessagesOfType(15), 1);
  EXPECT_NE(Hud_FindMessage(L"Shields provide total damage protection"), nullptr);
}

TEST_F(Pickups, WeaponPickupsAndTheLocks) {
  struct Case {
    u8 locked, previousLocked;
    bool taken;
    i32 weapon, previous;
  };
  const Case cases[] = {
      {0, 0, true, 14, 0},
      {1, 0, true, 18, 14},
      {1, 1, false, 18, 0},
  };
  for (const Case& c : cases) {
    DestroyAll();
    CActor* player = SpawnPlayer();
    player->weapon = 18;
    player->previousWeapon = 0;
    player->weaponLocked = c.locked;
    player->previousWeaponLocked = c.previousLocked;
    const Vec3 at{0, 0, 0};
    CActor* p = World_SpawnWeaponPickup(&at, 14);
    ASSERT_NE(p, nullptr);
    p->spawnTime = Sys_TimeGetTime();
    StepAt(p, 400);
    EXPECT_EQ(p->removeFlag != 0, c.taken) << int(c.locked) << int(c.previousLocked);
    EXPECT_EQ(player->weapon, c.weapon);
    EXPECT_EQ(player->previousWeapon, c.previous);
  }
  // A network-driven player online: the host announces the row for 32 frames.
  DestroyAll();
  Online(true);
  CActor* remote = SpawnPlayer();
  remote->flags |= kActorFlagRemote;
  remote->weapon = 18;
  const Vec3 at{0, 0, 0};
  CActor* p = World_SpawnWeaponPickup(&at, 14);
  p->spawnTime = Sys_TimeGetTime();
  StepAt(p, 400);
  EXPECT_EQ(p->removeFlag, 1);
  EXPECT_EQ(remote->pendingWeaponRow, 14);
  EXPECT_EQ(remote->pendingWeaponFrames, 32);
  EXPECT_EQ(remote->weapon, 18);
}

TEST_F(Pickups, Perk40RefusesTheHelpers) {
  CActor* player = SpawnPlayer();
  player->perks[40] = 1;
  for (const char* name : {"chickenpickup", "sentrygunpickup", "ghostpickup"}) {
    CActor* p = Lay(name);
    EXPECT_FALSE(Actor_CollectPickup(player, p, false)) << name;
    EXPECT_EQ(p->available, 1) << name;
  }
  EXPECT_TRUE(Actor_CollectPickup(player, Lay("shield"), false));
  // In co-op those two do not drift towards the perk-40 player.
  Game_SetNetMode(kNetLocalCoop);
  Actor_SetPosition(player, Vec3{200, 0, 0});
  player->perks[56] = 1;
  CActor* ghost = Lay("ghostpickup");
  CActor* shield = Lay("shield");
  StepAt(ghost, 1500, 1.0f);
  StepAt(shield, 1500, 1.0f);
  EXPECT_FLOAT_EQ(ghost->position.x, 0);
  EXPECT_GT(shield->position.x, 1.0f);
}

TEST_F(Pickups, Perk68CollectsFromAnywhereInSinglePlayerAfterTwoSeconds) {
  CActor* player = SpawnPlayer("hero", 2000, 0);
  player->perks[68] = 1;
  CActor* p = Lay("shield");
  StepAt(p, 2000);
  EXPECT_EQ(p->removeFlag, 0);
  StepAt(p, 2001);
  EXPECT_EQ(p->removeFlag, 1);
  EXPECT_EQ(player->itemOwned[2], 1);
}

TEST_F(Pickups, MoreThanFourRunningItemsRefuseMore) {
  CActor* player = SpawnPlayer();
  for (i32 slot : {2, 3, 8, 18, 24}) Actor_UseItem(player, slot, nullptr);
  CActor* p = Lay("speed");
  StepAt(p, 400);
  EXPECT_EQ(p->removeFlag, 0);
  Actor_EndItem(player, 24);
  StepAt(p, 420);
  EXPECT_EQ(p->removeFlag, 1);
}

TEST_F(Pickups, AKindOnePickupBobsOnce) {
  CActor* player = SpawnPlayer("hero", 2000, 0);
  (void)player;
  CActor* p = Lay("shield");
  p->objectKind = kKindPickup;
  p->yaw = 0;
  Actor_Update(p, p->spawnTime + 100, 0.25f);
  EXPECT_NEAR(p->yaw, 0.25f, 1e-5f);
  EXPECT_NEAR(p->position.y, std::fabs(std::cos(0.5f)) * 0.25f * kInchesPerMeter + 23.622047f, 1e-3f);
  // Other collectibles bob in the pickup step, between 0.6 m and 1.1 m.
  CActor* q = Lay("speed");
  q->yaw = 0;
  Actor_UpdatePickup(q, q->spawnTime + 100, 0.25f);
  EXPECT_NEAR(q->yaw, 0.25f, 1e-5f);
  EXPECT_NEAR(q->position.y, std::fabs(std::cos(0.5f)) * 19.69f + 23.62f, 1e-3f);
}

TEST_F(Pickups, TheNameTableGivesItemsAndDevices) {
  struct Case {
    const char* name;
    i32 slot;  // -1: a device, no item
    const char* sound;
  };
  const Case cases[] = {
      {"dynamite", 1, "dynamite\\default.wav"},       {"speed", 3, "speed\\default.wav"},
      {"cloak", 9, "ambient\\confusion.wav"},         {"minelayer", 10, "minelayer\\default.wav"},
      {"uraniumbullets", 18, "uraniumbullets\\default.wav"}, {"noreload", 22, "noreload\\default.wav"},
      {"thumperpickup", -1, "thumperpickup\\default.wav"}, {"turbinepickup", -1, "turbinepickup\\default.wav"},
  };
  for (const Case& c : cases) {
    DestroyAll();
    Thumper_DeleteAll();
    Turbine_DeleteAll();
    ClearSounds();
    CActor* player = SpawnPlayer();
    ASSERT_TRUE(Actor_CollectPickup(player, Lay(c.name), false)) << c.name;
    EXPECT_EQ(player->itemsCollected, 1) << c.name;
    EXPECT_EQ(CountSounds(c.sound), 1) << c.name;
    if (c.slot >= 0) EXPECT_EQ(player->itemOwned[c.slot], 1) << c.name;
    else EXPECT_EQ(Actor_CountHeldItems(player), 0) << c.name;
    if (std::string(c.name) == "thumperpickup") {
      EXPECT_EQ(player->thumpersPlaced, 1);
      EXPECT_EQ(Thumper_Count(), 1);
    }
  }
  EXPECT_EQ(Turbine_Count(), 1);
  Thumper_DeleteAll();
  Turbine_DeleteAll();
}

TEST_F(Pickups, ThumpersAndTurbinesFromPickupsStandSixAndAHalfSeconds) {
  for (const char* name : {"thumperpickup", "turbinepickup"}) {
    DestroyAll();
    Thumper_DeleteAll();
    Turbine_DeleteAll();
    ClearSounds();
    CActor* player = SpawnPlayer();
    ASSERT_TRUE(Actor_CollectPickup(player, Lay(name), false)) << name;
    const bool thumper = std::string(name) == "thumperpickup";
    auto count = [&] { return thumper ? Thumper_Count() : Turbine_Count(); };
    const f32 dt = 0.05f;
    f32 t = 0;
    for (; t < 6.4f - 1e-4f; t += dt) thumper ? Thumper_Update(dt) : Turbine_UpdateAll(dt);
    EXPECT_EQ(count(), 1) << name << " at 6.4 s";
    for (; t < 6.55f - 1e-4f; t += dt) thumper ? Thumper_Update(dt) : Turbine_UpdateAll(dt);
    EXPECT_EQ(count(), 0) << name << " at 6.55 s";
  }
  // At the headless frame time a thumper thumps every 0.1333 s of its life.
  DestroyAll();
  ClearSounds();
  CActor* player = SpawnPlayer();
  ASSERT_TRUE(Actor_CollectPickup(player, Lay("thumperpickup"), false));
  for (int frame = 0; frame < 1000 && Thumper_Count() > 0; ++frame) Thumper_Update(0.0166667f);
  EXPECT_GE(CountSounds("weapons\\thumper.wav"), 48);
  EXPECT_LE(CountSounds("weapons\\thumper.wav"), 49);
}

TEST_F(Pickups, AnOnlineClientNeitherCollectsNorDrifts) {
  Online(false);
  CActor* player = SpawnPlayer("hero", 20, 0);
  player->perks[56] = 1;
  CActor* p = Lay("shield");
  StepAt(p, 1500, 1.0f);
  EXPECT_EQ(p->removeFlag, 0);
  EXPECT_FLOAT_EQ(p->position.x, 0);
  EXPECT_EQ(player->itemOwned[2], 0);
}

}  // namespace
