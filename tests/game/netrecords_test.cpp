// Player records from the network: a client's update on the host, the host's
// player record on a client, the refusals of what no honest peer sends, and
// random records that must change nothing outside their slot.
#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/netmsg.h"
#include "online/online.h"
#include "sound/sound.h"
#include "world/world.h"

// The world tests' model writer and clean-world fixture, built into this
// program too.
#include "world/model_fixture.cpp"

namespace {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

class NetRecords : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    NetRecords_Reset();
    Hud_ClearMessages();
    Game_SetType(kGameFreePlay);
    Game_SetNetMode(kNetOnline);
    Game_SetInGame(1);
    Game_SetClock(13.0f);  // 10 s into the game
    Sound_SetPlayRecord(&sounds_);
  }
  void TearDown() override {
    Sound_SetPlayRecord(nullptr);
    Hud_ClearMessages();
    NetRecords_Reset();
    WorldTest::TearDown();
  }
  // A player character with 21 one-second animations in the slot.
  CActor* Seat(u32 slot, bool remote) {
    if (!templateMade_) {
      world_test::ModelShape shape;
      shape.animationDurations.assign(21, 1.0f);
      world_test::WriteModel(data_, "m", "soldier", shape);
      const std::string reg = "[x]\nOBJECTNAME=soldier;\nFILENAME=m\\soldier;\n";
      RegObject_ParseBuffer(reg.data(), reg.size(), "t");
      RegObject_LoadAll(false);
      templateMade_ = true;
    }
    CActor* a = Actor_Create(nullptr, Cal3DActor_FindByName("soldier"));
    if (!a) return nullptr;
    Actor_BindBones(a);
    a->flags |= kActorFlagPlayer | kActorFlagSpawnedPlayer | (remote ? kActorFlagRemote : 0);
    a->netOwner = remote ? -1 : static_cast<i32>(slot);
    g_PlayerSlots[slot].actor = a;
    return a;
  }
  static bool ActionPlaying(CActor* a, int n) {
    CalCoreAnimation* want = a->calModel->getCoreModel()->getCoreAnimation(n);
    for (CalAnimationAction* act : a->calModel->getMixer()->getAnimationActionList())
      if (act->getCoreAnimation() == want) return true;
    return false;
  }
  int CountSounds(const char* name) const {
    int n = 0;
    for (const SoundPlayRecord& r : sounds_) n += r.name == name;
    return n;
  }
  static ClientUpdatePacket Update(u32 seq) {
    ClientUpdatePacket u{};
    u.sequence = seq;
    u.perk = 255;
    u.weapon = 1;
    u.previousWeapon = 2;
    u.queuedAnimation = -1;
    u.speedRamp = 1.0f;
    u.animation = 3;
    return u;
  }
  static PlayerStateRecord Record() {
    PlayerStateRecord r{};
    r.health = 100;
    r.pickupWeapon = 255;
    r.weaponAndTakeUp = 1;
    r.previousWeapon = 2;
    r.animation = 3;
    r.actionAndFire = 0x40;
    r.perk = 255;
    for (u8& i : r.items) i = 0x80;
    return r;
  }
  std::vector<SoundPlayRecord> sounds_;
  bool templateMade_ = false;
};

TEST_F(NetRecords, ClientUpdateDrivesTheRemotePlayer) {
  Net_SetSession(true, true);
  CActor* a = Seat(1, true);
  ASSERT_NE(a, nullptr);
  a->position = {10, 0, 20};
  a->yaw = 0.25f;
  a->netClockA = 0.06f;
  a->netClockB = 0.03f;
  ClientUpdatePacket u = Update(0);
  u.inputBits = 0x10000;
  u.yaw = 1.5f;
  u.posX = 100;
  u.posZ = 1.0e6f;  // far outside: clamped as on the client
  u.moveTargetX = -30;
  u.moveTargetZ = 40;
  u.clipAmmo = 7;
  u.weapon = 3;
  u.previousWeapon = 5;
  u.weaponLocked = 9;
  u.fired = 1;
  u.queuedAnimation = 4;
  u.meleeStrikeTimer = 0.5f;
  u.aimX = 0.6f;
  u.aimZ = -0.8f;
  u.rollTimer = 0.2f;
  u.moveSpeed = 2.5f;
  u.netQueuedAnimation = 2;
  u.trackedAchievement = 12;
  u.deviceLost = 1;
  u.animation = 5;
  ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
  EXPECT_EQ(a->inputBits, 0x10000u);
  EXPECT_FLOAT_EQ(a->netYaw, 1.5f);
  EXPECT_FLOAT_EQ(a->prevYaw, 0.25f);
  EXPECT_FLOAT_EQ(a->netPosition.x, 100);
  EXPECT_FLOAT_EQ(a->netPosition.z, g_Game.maxZ);
  EXPECT_FLOAT_EQ(a->prevPosition.x, 10);
  EXPECT_FLOAT_EQ(a->netInterval, 0.06f);
  EXPECT_EQ(a->netClockA, 0);
  EXPECT_EQ(a->netClockB, 0);
  EXPECT_FLOAT_EQ(a->moveTarget.x, -30);
  EXPECT_FLOAT_EQ(a->moveTarget.z, 40);
  EXPECT_EQ(a->clipAmmo, 7);
  EXPECT_EQ(a->weapon, 3);
  EXPECT_EQ(a->previousWeapon, 5);
  EXPECT_EQ(a->weaponLocked, 1);
  EXPECT_EQ(a->previousWeaponLocked, 0);
  EXPECT_EQ(a->netFired, 1);
  EXPECT_EQ(a->queuedAnimation, 4);
  EXPECT_EQ(a->netQueuedAnimation, 2);
  EXPECT_FLOAT_EQ(a->netAimVector.z, -0.8f);
  EXPECT_FLOAT_EQ(a->moveSpeed, 2.5f);
  EXPECT_EQ(a->trackedAchievement, 12);
  EXPECT_EQ(a->netStateWord, 1u);
  EXPECT_EQ(a->animationId, 5);

  // 255 and anything above 134 track no achievement; a downed player queues nothing.
  u = Update(1);
  u.trackedAchievement = 135;
  u.queuedAnimation = 6;
  a->health = 0;
  ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
  EXPECT_EQ(a->trackedAchievement, -1);
  EXPECT_EQ(a->queuedAnimation, -1);
}

TEST_F(NetRecords, SequencesOrderTheUpdatesAndTimeTheInterval) {
  Net_SetSession(true, true);
  CActor* a = Seat(2, true);
  Seat(0, false);
  ClientUpdatePacket u = Update(0);
  ASSERT_TRUE(Player_ApplyClientUpdate(2, &u));
  EXPECT_EQ(Player_GetClientUpdateSeq(2), 1u);
  Players_AdvanceNetTimers(0.25f);
  u = Update(1);
  ASSERT_TRUE(Player_ApplyClientUpdate(2, &u));
  EXPECT_FLOAT_EQ(Player_GetNetDelay(2), 0.25f);
  EXPECT_EQ(Player_GetClientUpdateSeq(2), 2u);
  // Out of order: applied, but the in-order count and the interval stay.
  Players_AdvanceNetTimers(0.5f);
  u = Update(5);
  ASSERT_TRUE(Player_ApplyClientUpdate(2, &u));
  EXPECT_EQ(Player_GetClientUpdateSeq(2), 2u);
  EXPECT_FLOAT_EQ(Player_GetNetDelay(2), 0.25f);
  // Lower than the last one applied: dropped whole.
  u = Update(3);
  u.inputBits = 0xFF;
  EXPECT_FALSE(Player_ApplyClientUpdate(2, &u));
  EXPECT_EQ(a->inputBits, 0u);
  // Equal is applied; a local slot, an empty slot or a slot past 3 take nothing.
  u = Update(5);
  EXPECT_TRUE(Player_ApplyClientUpdate(2, &u));
  EXPECT_FALSE(Player_ApplyClientUpdate(0, &u));
  EXPECT_FALSE(Player_ApplyClientUpdate(3, &u));
  EXPECT_FALSE(Player_ApplyClientUpdate(4, &u));
  EXPECT_FALSE(Player_ApplyClientUpdate(2, nullptr));
  EXPECT_EQ(Player_GetNetDelay(7), 0);
}

// The picks no actor keeps, the weapon unlock (99) and the weapon switch
// (4), are legitimate: the rest of the update applies, and the pick once per
// new sequence, however often the update repeats (the switch was taken
// again from every update: a perk count in the hundreds, the HUD flooded).
TEST_F(NetRecords, PicksNoActorKeepsApplyOncePerSequence) {
  u32 sequence = 0;  // the slot's sequence goes on from pick to pick
  for (i32 pick : {kPerkUnlockWeapon, kPerkWeaponSwitch}) {
    SCOPED_TRACE(pick);
    Hud_ClearMessages();
    Net_SetSession(true, true);
    CActor* a = Seat(1, true);
    ClientUpdatePacket u = Update(sequence);
    u.perk = static_cast<u8>(pick);
    u.posX = 120.0f;
    u.posZ = -40.0f;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Player_ApplyClientUpdate(1, &u)) << i;
    EXPECT_FLOAT_EQ(a->netPosition.x, 120.0f);
    EXPECT_FLOAT_EQ(a->netPosition.z, -40.0f);
    EXPECT_EQ(Hud_CountMessagesOfType(16), 1);
    EXPECT_EQ(a->perkPicks, 1);
    const std::wstring text = std::wstring(L"Player 1 got: ") + Perk_GetName(pick);
    EXPECT_NE(Hud_FindMessage(text.c_str()), nullptr);
    u.sequence = ++sequence;
    ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
    EXPECT_EQ(Hud_CountMessagesOfType(16), 2) << "a new pick";
    ++sequence;
    // The host's record of a remote player leaves the pick out and applies the rest.
    Net_SetSession(true, false);
    PlayerStateRecord r = Record();
    r.perk = static_cast<u8>(pick);
    r.xp = 777;
    ASSERT_TRUE(Player_ApplyStateRecord(1, &r));
    EXPECT_EQ(a->xp, 777u);
    EXPECT_EQ(Hud_CountMessagesOfType(16), 2);
    Net_SetSession(false, true);
    Players_Clear();
  }
}

TEST_F(NetRecords, ClientPerkWaitsTwoSecondsReloadPicksItsAnimation) {
  Net_SetSession(true, true);
  CActor* a = Seat(1, true);
  ClientUpdatePacket u = Update(0);
  u.perk = 10;
  Game_SetClock(3.0f + 1.9f);
  ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
  EXPECT_EQ(a->perks[10], 0);
  EXPECT_EQ(Hud_CountMessagesOfType(16), 0);
  Game_SetClock(3.0f + 2.0f);
  ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
  EXPECT_EQ(a->perks[10], 1);
  const std::wstring text = std::wstring(L"Player 1 got: ") + Perk_GetName(10);
  EXPECT_NE(Hud_FindMessage(text.c_str()), nullptr);

  struct Case {
    u8 reload;
    int animation;
  };
  for (Case c : {Case{80, 20}, Case{81, 18}}) {
    SCOPED_TRACE(c.reload);
    a->reloadTimer = 0;
    a->calModel->getMixer()->removeAction(18);
    a->calModel->getMixer()->removeAction(20);
    u = Update(1);
    u.reload = c.reload;
    ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
    EXPECT_TRUE(ActionPlaying(a, c.animation));
    EXPECT_FALSE(ActionPlaying(a, c.animation == 20 ? 18 : 20));
    EXPECT_FLOAT_EQ(a->reloadTimer, c.reload / 32.0f);
  }
  // A reload already running plays nothing new.
  a->calModel->getMixer()->removeAction(18);
  ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
  EXPECT_FALSE(ActionPlaying(a, 18));
}

TEST_F(NetRecords, StateRecordDrivesTheRemotePlayer) {
  Net_SetSession(true, false);
  CActor* a = Seat(1, true);
  a->position = {5, 0, 6};
  a->yaw = 0.1f;
  a->netClockA = 0.04f;
  a->itemOwned[7] = 1;
  a->itemPower[7] = 3;
  a->killsThisLife = 4;
  PlayerStateRecord r = Record();
  r.posX = 200;
  r.posZ = -30000;
  r.health = 50;
  r.lifeAndBossKills = 1 << 2;
  r.yaw = 0.5f;
  r.reviveAndLeader = 0x80 | 4;
  r.moveTargetX = 12;
  r.moveTargetZ = -13;
  r.weaponAndTakeUp = 4;
  r.previousWeapon = 6;
  r.animation = 5;
  r.grenadesAndHud = 3 | (2 << 4);
  r.xp = 1234;
  r.kills = 77;
  r.items[0] = 5;
  r.itemTimers[0] = 200;
  r.itemPowers[0] = 100;
  r.items[1] = 128;  // none
  r.items[2] = 40;   // past the 32 slots: none
  ASSERT_TRUE(Player_ApplyStateRecord(1, &r));
  EXPECT_EQ(g_PlayerSlots[1].stateApplied, 1);
  EXPECT_FLOAT_EQ(a->netPosition.x, 200);
  EXPECT_FLOAT_EQ(a->netPosition.z, g_Game.minZ);
  EXPECT_FLOAT_EQ(a->prevPosition.x, 5);
  EXPECT_FLOAT_EQ(a->netYaw, 0.5f);
  EXPECT_FLOAT_EQ(a->prevYaw, 0.1f);
  EXPECT_FLOAT_EQ(a->netInterval, 0.04f);
  EXPECT_FLOAT_EQ(a->moveTarget.z, -13);
  EXPECT_FLOAT_EQ(a->health, 50);
  EXPECT_EQ(a->killsThisLife, 0);
  EXPECT_EQ(a->wasHurt, 1);
  EXPECT_EQ(a->bossKills, 1);
  EXPECT_EQ(a->isHillLeader, 1);
  EXPECT_EQ(a->kingPoints, 2);
  EXPECT_FLOAT_EQ(a->reviveProgress, 0.5f);
  EXPECT_EQ(a->weapon, 4);
  EXPECT_EQ(a->previousWeapon, 6);
  EXPECT_EQ(a->grenades, 3);
  EXPECT_EQ(a->freeGrenadeFlag, 1);
  EXPECT_EQ(a->xp, 1234u);
  EXPECT_EQ(a->kills, 77);
  EXPECT_EQ(a->animationId, 5);
  for (int i = 0; i < kItemSlots; ++i) EXPECT_EQ(a->itemOwned[i], i == 5) << i;
  EXPECT_FLOAT_EQ(a->itemTimer[5], 10.0f);
  EXPECT_FLOAT_EQ(a->itemPower[5], 5.0f);
  EXPECT_EQ(a->itemPower[7], 0);
  // The same boss count again adds nothing; a one-shot plays once.
  r.actionAndFire = 7;
  ASSERT_TRUE(Player_ApplyStateRecord(1, &r));
  EXPECT_EQ(a->bossKills, 1);
  EXPECT_TRUE(ActionPlaying(a, 7));
  EXPECT_EQ(a->lastActionAnimation, 7);
  // The host applies no state records.
  Net_SetSession(true, true);
  EXPECT_FALSE(Player_ApplyStateRecord(1, &r));
}

// King of the Hill on a client: the game is over once the host's record
// shows the king with ten points, not at nine.
TEST_F(NetRecords, AClientSeesTheKingWinFromTheHostsRecord) {
  Net_SetSession(true, false);
  Game_SetKingOfTheHill(1);
  Seat(0, false);
  CActor* host = Seat(1, true);
  PlayerStateRecord r = Record();
  r.reviveAndLeader = 0x80;
  for (u8 points : {9, 10}) {
    r.grenadesAndHud = static_cast<u8>(points << 4);
    ASSERT_TRUE(Player_ApplyStateRecord(1, &r));
    Game_CheckGameOver();
    EXPECT_EQ(Game_IsGameOver(), points == 10) << int(points);
  }
  EXPECT_EQ(Koth_FindWinner(), host);
  g_GameEnd.over = 0;
  Game_SetKingOfTheHill(0);
}

TEST_F(NetRecords, StateRecordEdgeCases) {
  Net_SetSession(true, false);
  CActor* local = Seat(0, false);
  Seat(2, true);
  // A remote player left: gone, announced.
  PlayerStateRecord r = Record();
  r.lifeAndBossKills = 2;
  ASSERT_TRUE(Player_ApplyStateRecord(2, &r));
  EXPECT_EQ(Player_GetActor(2), nullptr);
  EXPECT_NE(Hud_FindMessage(L"Player 2 has left the game"), nullptr);
  EXPECT_FALSE(Player_ApplyStateRecord(2, &r));

  // The local player goes down: the sound, animation 1, 0.85 of its length.
  r = Record();
  r.lifeAndBossKills = 1;
  r.health = 0;
  r.achievementProgress = 42;
  ASSERT_TRUE(Player_ApplyStateRecord(0, &r));
  EXPECT_EQ(CountSounds("ambient\\playerdead.wav"), 1);
  EXPECT_EQ(local->animationId, 1);
  EXPECT_FLOAT_EQ(local->deathTimer, 0.85f);
  EXPECT_EQ(local->deathTime, 1u);
  EXPECT_EQ(local->netStateWord, 42u);
  // Only once while the death timer runs; alive again: animation 3.
  ASSERT_TRUE(Player_ApplyStateRecord(0, &r));
  EXPECT_EQ(CountSounds("ambient\\playerdead.wav"), 1);
  r = Record();
  ASSERT_TRUE(Player_ApplyStateRecord(0, &r));
  EXPECT_EQ(local->animationId, 3);
  EXPECT_EQ(local->deathTimer, 0);
  EXPECT_EQ(local->deathTime, 0u);
}

TEST_F(NetRecords, WeaponTakeUpFollowsTheLocks) {
  Net_SetSession(true, false);
  struct Case {
    u8 locked, previousLocked;
    int current, previous, row;
    int wantCurrent, wantPrevious, pickups;
  };
  const Case cases[] = {
      {0, 0, 1, 2, 5, 5, 2, 1},  // unlocked: as the current weapon
      {0, 0, 5, 2, 5, 5, 2, 0},  // already the current row
      {1, 0, 1, 2, 5, 1, 5, 1},  // current locked: as the second weapon
      {1, 0, 1, 5, 5, 1, 5, 0},  // already the previous row
      {1, 1, 1, 2, 5, 1, 2, 0},  // both locked: never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    CActor* a = Seat(0, false);
    a->weaponLocked = c.locked;
    a->previousWeaponLocked = c.previousLocked;
    a->weapon = c.current;
    a->previousWeapon = c.previous;
    sounds_.clear();
    PlayerStateRecord r = Record();
    r.pickupWeapon = static_cast<u8>(c.row);
    ASSERT_TRUE(Player_ApplyStateRecord(0, &r));
    EXPECT_EQ(a->weapon, c.wantCurrent);
    EXPECT_EQ(a->previousWeapon, c.wantPrevious);
    EXPECT_EQ(a->weaponPickups, c.pickups);
    EXPECT_EQ(CountSounds("ambient\\itempickup.wav"), c.pickups);
  }
}

TEST_F(NetRecords, RemotePerkShownFromOneSecondWithoutItsEffect) {
  Net_SetSession(true, false);
  CActor* a = Seat(3, true);
  PlayerStateRecord r = Record();
  r.perk = 36;
  Game_SetClock(3.0f + 0.5f);
  ASSERT_TRUE(Player_ApplyStateRecord(3, &r));
  EXPECT_EQ(a->perks[36], 0);
  Game_SetClock(3.0f + 1.0f);
  ASSERT_TRUE(Player_ApplyStateRecord(3, &r));
  EXPECT_EQ(a->perks[36], 1);
  const std::wstring text = std::wstring(L"Player 3 got: ") + Perk_GetName(36);
  EXPECT_NE(Hud_FindMessage(text.c_str()), nullptr);
  EXPECT_TRUE(Console_Contains(text));
}

// One row per thing no honest peer sends: the record is refused whole, the
// actor keeps every byte, one line is logged.
TEST_F(NetRecords, HostileRecordsAreRefusedWithTheActorUnchanged) {
  struct UpdateCase {
    const char* what;
    std::function<void(ClientUpdatePacket&)> spoil;
  };
  const UpdateCase updates[] = {
      {"yaw NaN", [](ClientUpdatePacket& u) { u.yaw = kNaN; }},
      {"position infinite", [](ClientUpdatePacket& u) { u.posX = kInf; }},
      {"aim NaN", [](ClientUpdatePacket& u) { u.aimZ = kNaN; }},
      {"strike timer NaN", [](ClientUpdatePacket& u) { u.meleeStrikeTimer = kNaN; }},
      {"roll timer infinite", [](ClientUpdatePacket& u) { u.rollTimer = -kInf; }},
      {"speed NaN", [](ClientUpdatePacket& u) { u.moveSpeed = kNaN; }},
      {"ramp infinite", [](ClientUpdatePacket& u) { u.speedRamp = kInf; }},
      {"perk 80", [](ClientUpdatePacket& u) { u.perk = 80; }},
      {"perk 254", [](ClientUpdatePacket& u) { u.perk = 254; }},
      {"weapon 32", [](ClientUpdatePacket& u) { u.weapon = 32; }},
      {"weapon 255", [](ClientUpdatePacket& u) { u.weapon = 255; }},
      {"previous weapon 200", [](ClientUpdatePacket& u) { u.previousWeapon = 200; }},
  };
  Net_SetSession(true, true);
  CActor* a = Seat(1, true);
  std::vector<u8> before(sizeof(CActor));
  time_.AdvanceMs(5000);
  for (const UpdateCase& c : updates) {
    SCOPED_TRACE(c.what);
    time_.AdvanceMs(1000);
    Console_Clear();
    ClientUpdatePacket u = Update(0);
    c.spoil(u);
    std::memcpy(before.data(), static_cast<const void*>(a), sizeof(CActor));
    EXPECT_FALSE(Player_ApplyClientUpdate(1, &u));
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(a), sizeof(CActor)), 0);
    EXPECT_EQ(Console_GetLineCount(), 1);
    EXPECT_TRUE(Console_Contains(L"client update of slot 1 refused"));
  }
  EXPECT_EQ(Player_GetClientUpdateSeq(1), 0u) << "a refused update is not counted";

  struct RecordCase {
    const char* what;
    int slot;
    std::function<void(PlayerStateRecord&)> spoil;
  };
  const RecordCase records[] = {
      {"life state 3", 1, [](PlayerStateRecord& r) { r.lifeAndBossKills = 3; }},
      {"a local player removed", 0, [](PlayerStateRecord& r) { r.lifeAndBossKills = 2; }},
      {"yaw NaN", 1, [](PlayerStateRecord& r) { r.yaw = kNaN; }},
      {"take-up row 32", 1, [](PlayerStateRecord& r) { r.pickupWeapon = 32; }},
      {"take-up row 254", 0, [](PlayerStateRecord& r) { r.pickupWeapon = 254; }},
      {"weapon row 63", 1, [](PlayerStateRecord& r) { r.weaponAndTakeUp = 0x80 | 63; }},
      {"previous row 200", 1, [](PlayerStateRecord& r) { r.previousWeapon = 200; }},
      {"perk 80", 1, [](PlayerStateRecord& r) { r.perk = 80; }},
      {"kills past the counter", 0, [](PlayerStateRecord& r) { r.kills = 0x80000000u; }},
  };
  Net_SetSession(true, false);
  CActor* seats[2] = {Seat(0, false), a};
  for (const RecordCase& c : records) {
    SCOPED_TRACE(c.what);
    time_.AdvanceMs(1000);
    Console_Clear();
    PlayerStateRecord r = Record();
    c.spoil(r);
    CActor* target = seats[c.slot];
    std::memcpy(before.data(), static_cast<const void*>(target), sizeof(CActor));
    EXPECT_FALSE(Player_ApplyStateRecord(c.slot, &r));
    EXPECT_EQ(Player_GetActor(static_cast<u32>(c.slot)), target);
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(target), sizeof(CActor)), 0);
    EXPECT_EQ(g_PlayerSlots[c.slot].stateApplied, 0);
    EXPECT_EQ(Console_GetLineCount(), 1);
  }

  // At most one line a second per slot.
  Console_Clear();
  PlayerStateRecord r = Record();
  r.perk = 200;
  time_.AdvanceMs(1000);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Player_ApplyStateRecord(1, &r));
  EXPECT_EQ(Console_GetLineCount(), 1);
  EXPECT_FALSE(Player_ApplyStateRecord(0, &r));
  EXPECT_EQ(Console_GetLineCount(), 2) << "another slot logs its own";
  time_.AdvanceMs(1000);
  EXPECT_FALSE(Player_ApplyStateRecord(1, &r));
  EXPECT_EQ(Console_GetLineCount(), 3);
}

// Random records, half of them plausible, through both appliers: no crash,
// nothing outside the record's slot changes.
TEST_F(NetRecords, RandomRecordsChangeNothingOutsideTheirSlot) {
  Seat(0, false);
  for (u32 s = 1; s < kPlayerSlots; ++s) Seat(s, true);
  std::mt19937 rng(20261227);
  auto byte = [&] { return static_cast<u8>(rng() & 0xFF); };
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  auto real = [&](f32 range) {
    if (chance(3)) return chance(50) ? kNaN : kInf;
    return (static_cast<f32>(rng() % 20001) / 10000.0f - 1.0f) * range;
  };
  std::vector<u8> others[kPlayerSlots];
  std::vector<u8> gameBefore(sizeof g_Game);
  std::memcpy(gameBefore.data(), static_cast<const void*>(&g_Game), sizeof g_Game);
  std::vector<u8> tableBefore(sizeof g_WeaponTable);
  std::memcpy(tableBefore.data(), static_cast<const void*>(g_WeaponTable), sizeof g_WeaponTable);
  int applied = 0;
  for (int i = 0; i < 100000; ++i) {
    const i32 slot = static_cast<i32>(rng() % 5);  // 4: past the roster
    const bool host = chance(50);
    Net_SetSession(true, host);
    for (u32 s = 0; s < kPlayerSlots; ++s) {
      if (!Player_GetActor(s)) {
        ASSERT_NE(Seat(s, s != 0), nullptr);
      }
      if (static_cast<i32>(s) == slot) continue;
      others[s].resize(sizeof(CActor));
      std::memcpy(others[s].data(), static_cast<const void*>(Player_GetActor(s)), sizeof(CActor));
    }
    const bool plausible = chance(50);
    bool ok = false;
    if (host) {
      ClientUpdatePacket u;
      u8* p = reinterpret_cast<u8*>(&u);
      for (size_t k = 0; k < sizeof u; ++k) p[k] = byte();
      if (plausible) {
        u.sequence = rng() % 4;
        u.yaw = real(7);
        u.posX = real(2000);
        u.posZ = real(2000);
        u.meleeStrikeTimer = real(2);
        u.aimX = real(1);
        u.aimZ = real(1);
        u.rollTimer = real(1);
        u.speedRamp = real(2);
        u.moveSpeed = real(10);
        u.perk = chance(80) ? 255 : static_cast<u8>(rng() % 100);
        u.weapon = static_cast<u8>(rng() % 34);
        u.previousWeapon = static_cast<u8>(rng() % 34);
      }
      ok = Player_ApplyClientUpdate(slot, &u);
    } else {
      PlayerStateRecord r;
      u8* p = reinterpret_cast<u8*>(&r);
      for (size_t k = 0; k < sizeof r; ++k) p[k] = byte();
      if (plausible) {
        r.lifeAndBossKills = static_cast<u8>((r.lifeAndBossKills & 0xFC) | (chance(5) ? 2 : rng() % 2));
        r.yaw = real(7);
        r.pickupWeapon = chance(70) ? 255 : static_cast<u8>(rng() % 34);
        r.weaponAndTakeUp = static_cast<u8>((r.weaponAndTakeUp & 0x80) | rng() % 34);
        r.previousWeapon = static_cast<u8>(rng() % 34);
        r.perk = chance(80) ? 255 : static_cast<u8>(rng() % 100);
        r.kills = rng() % 100000;
      }
      ok = Player_ApplyStateRecord(slot, &r);
    }
    applied += ok;
    for (u32 s = 0; s < kPlayerSlots; ++s) {
      if (static_cast<i32>(s) == slot) continue;
      const u8* now = reinterpret_cast<const u8*>(Player_GetActor(s));
      size_t at = sizeof(CActor*);  // the list link: actors come and go around it
      while (at < sizeof(CActor) && now[at] == others[s][at]) ++at;
      ASSERT_EQ(at, sizeof(CActor)) << "record " << i << " to slot " << slot << " changed slot " << s
                                    << " at byte " << at;
    }
    if (i % 1000 == 999) {
      Hud_ClearMessages();
      Projectile_ClearAll();
      Effects_Clear();
      sounds_.clear();
      Console_Clear();
      time_.AdvanceMs(1000);
    }
  }
  EXPECT_GT(applied, 10000) << "the plausible half reaches the appliers";
  EXPECT_EQ(std::memcmp(gameBefore.data(), static_cast<const void*>(&g_Game), sizeof g_Game), 0);
  EXPECT_EQ(std::memcmp(tableBefore.data(), static_cast<const void*>(g_WeaponTable), sizeof g_WeaponTable), 0);
}

}  // namespace
