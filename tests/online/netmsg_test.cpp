// The game messages, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "combat/combat.h"
#include "menu/menu.h"
#include "net_fixture.h"
#include "online/netmsg.h"

TEST(NetMsg, RecordsLayTheirFieldsAtTheAgreedBytes) {
  PlayerStateRecord r{};
  r.posX = -2;
  r.lifeAndBossKills = static_cast<u8>(1 | (63 << 2));
  r.yaw = 1.0f;
  r.moveTargetZ = 0x1234;
  r.weaponAndTakeUp = 0x80 | 21;
  r.achievementProgress = 0x01020304;
  r.itemPowers[4] = 7;
  u8 b[50];
  std::memcpy(b, &r, sizeof b);
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(b[5], 0xFD);
  EXPECT_EQ(b[9], 0x3F) << "yaw 1.0 at 6..9";
  EXPECT_EQ(b[13], 0x34);
  EXPECT_EQ(b[14], 0x12);
  EXPECT_EQ(b[16], 0x95);
  EXPECT_EQ(b[31], 0x04);
  EXPECT_EQ(b[34], 0x01);
  EXPECT_EQ(b[49], 7);

  ClientUpdatePacket u{};
  u.sequence = 0xA0B0C0D0;
  u.reload = 80;
  u.queuedAnimation = -1;
  u.moveSpeed = 2.0f;
  u.netQueuedAnimation = 5;
  u.trackedAchievement = 134;
  u.deviceLost = 1;
  u8 c[64];
  std::memcpy(c, &u, sizeof c);
  EXPECT_EQ(c[0], 0xD0);
  EXPECT_EQ(c[3], 0xA0);
  EXPECT_EQ(c[28], 80);
  EXPECT_EQ(c[35], 0xFF);
  EXPECT_EQ(c[59], 0x40) << "moveSpeed 2.0 at 56..59";
  EXPECT_EQ(c[60], 5);
  EXPECT_EQ(c[61], 134);
  EXPECT_EQ(c[62], 1);
  EXPECT_EQ(c[63], 0);
}

// ---- Every message, byte for byte -------------------------------------------------

namespace {

std::string Hex(const void* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    const u8 b = static_cast<const u8*>(data)[i];
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

template <class T>
std::string Hex(const T& t) {
  return Hex(&t, sizeof t);
}

class NetMsgWire : public net_test::NetTest {};

}  // namespace

TEST_F(NetMsgWire, ClientUpdateOfAKnownActor) {
  CActor* a = Seat(0, online::MakeUserId(7), true);
  ASSERT_NE(a, nullptr);
  Actor_ApplyPerk(a, 4);  // picked, not kept
  a->inputBits = 0x11223344;
  a->yaw = 1.5f;
  a->position = Vec3{100.25f, 3, -50.5f};
  a->moveTarget = Vec3{12.9f, 0, -7.9f};
  a->clipAmmo = 30;
  a->weapon = 6;
  a->previousWeapon = 4;
  a->reloadTimer = 1.0f;
  a->animationId = 3;
  a->queuedAnimation = 12;  // a queued 11 or 12 goes out as the animation
  a->weaponLocked = 1;
  a->previousWeaponLocked = 0;
  a->netFired = 1;
  a->meleeStrikeTimer = 0.25f;
  a->moveDirection = Vec3{0.5f, 0, -1.0f};
  a->rollTimer = 2.0f;
  a->speedRamp = 0.8f;
  a->moveSpeed = 3.0f;
  a->netQueuedAnimation = 7;
  g_ProfileData.words[0] = 0x0502;  // class 2, level 5
  g_TrackedAchievement = 12;
  g_DeviceLost = 1;
  g_HostStateSeqReceived = 42;  // (the state handler notes it)

  ClientUpdatePacket u;
  ASSERT_TRUE(Net_FillClientUpdate(&u));
  EXPECT_EQ(Hex(u),
            "2a000000443322110000c03f0080c84200004ac20c00f9ff041e06042002050c0100010c0000803e0000003f000080bf"
            "00000040cdcc4c3f00004040070c0100");

  // Sent on its timer: the one-shots go with it and the input hears of it.
  testing_support::FixedTime time(1000);
  Timer_Tick();
  g_ClientUpdateDue = 0;
  ASSERT_TRUE(Net_ClientBuildUpdate());
  EXPECT_EQ(a->netFired, 0);
  EXPECT_EQ(a->netQueuedAnimation, 0);
  EXPECT_EQ(g_ClientUpdateDue, 1);
  EXPECT_FALSE(Net_ClientBuildUpdate()) << "the next one waits for its timer";

  // No pick yet: no perk; the weapon unlock goes out with one update only.
  a->perkPicks = 0;
  ASSERT_TRUE(Net_FillClientUpdate(&u));
  EXPECT_EQ(u.perk, 255);
  // So does the weapon switch, which no actor keeps either.
  a->perkPicks = 1;
  for (i32 pick : {kPerkUnlockWeapon, kPerkWeaponSwitch}) {
    Actor_ApplyPerk(a, pick);
    ASSERT_TRUE(Net_FillClientUpdate(&u));
    EXPECT_EQ(u.perk, pick);
    time.AdvanceMs(60);
    Timer_Tick();
    ASSERT_TRUE(Net_ClientBuildUpdate());
    ASSERT_TRUE(Net_FillClientUpdate(&u));
    EXPECT_EQ(u.perk, 255) << pick;
  }
  // A perk it keeps goes out with every update.
  Actor_ApplyPerk(a, 10);
  for (int i = 0; i < 2; ++i) {
    time.AdvanceMs(60);
    Timer_Tick();
    ASSERT_TRUE(Net_ClientBuildUpdate());
    ASSERT_TRUE(Net_FillClientUpdate(&u));
    EXPECT_EQ(u.perk, 10);
  }
  g_TrackedAchievement = -1;
  g_DeviceLost = 0;
  g_HostStateSeqReceived = 0;
  g_ProfileData.words[0] = 0;
}

TEST_F(NetMsgWire, ControlMessages) {
  const u64 lobby = online::MakeLobbyId(0x1234);
  EXPECT_EQ(Hex(NetMsg_JoinRequest(lobby)),
            "50091900" "3412000000008401" + std::string(56, '0'));
  EXPECT_EQ(Hex(NetMsg_Kick(lobby)), "8357897f" "3412000000008401" + std::string(24, '0'));
  EXPECT_EQ(Hex(NetMsg_StartAck()), "81103000" + std::string(64, '0'));
  const u64 ids[4] = {online::MakeUserId(1), 0, online::MakeUserId(0xABCD), 0};
  const Vec3 starts[4] = {{1, 0, -2}, {}, {0.5f, 0, 0}, {}};
  EXPECT_EQ(Hex(NetMsg_StartInfo(ids, starts)),
            "81103000"
            "0100000001001001" "0000000000000000" "cdab000001001001" "0000000000000000"
            "0000803f" "00000000" "000000c0" "000000000000000000000000"
            "0000003f" "00000000" "00000000" "000000000000000000000000" +
                std::string(48, '0'));
}

TEST_F(NetMsgWire, HostStateAndItsCompressedForm) {
  HostStatePacket s{};
  s.stateCode = 7;
  s.sequence = 0x01020304;
  s.slotIds[1] = online::MakeUserId(9);
  s.clock = 2.0f;
  s.killed = 0x0102;
  s.spawned = 0x0304;
  s.wave = 5;
  s.pauseTimer = -1.0f;
  s.players[3].lifeAndBossKills = 2;
  s.objectStart = 52;
  s.objects[25].actorId = 0xA1B2C3D4;
  s.objects[25].spin = 0x77;
  s.events[1].type = 19;
  s.events[1].vecZ = 1.0f;
  u8 b[772];
  std::memcpy(b, &s, sizeof b);
  EXPECT_EQ(Hex(b, 10), "07000403020100000000");
  EXPECT_EQ(Hex(b + 18, 8), "0900000001001001");
  EXPECT_EQ(Hex(b + 42, 13), "00000040" "0201" "0403" "05" "000080bf");
  EXPECT_EQ(b[55 + 3 * 50 + 5], 2);
  EXPECT_EQ(b[255], 52);
  EXPECT_EQ(Hex(b + 256 + 25 * 18, 4), "d4c3b2a1");
  EXPECT_EQ(b[256 + 25 * 18 + 17], 0x77);
  EXPECT_EQ(Hex(b + 748, 2), "1300");
  EXPECT_EQ(Hex(b + 768, 4), "0000803f");

  // Queued with compression on: the marker, then LZO1X-1 of the 772 bytes.
  ASSERT_TRUE(Net_InitCompression());
  OutgoingPacket* p = NetPacket_Queue(online::MakeUserId(9), &s, sizeof s);
  ASSERT_NE(p, nullptr);
  ASSERT_GT(p->compressedLength, 4u);
  EXPECT_EQ(Hex(&p->compressed, 4), "17083010");
  HostStatePacket back;
  ASSERT_TRUE(Net_DecompressState(p->compressed.body, p->compressedLength - 4, &back));
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
  g_NetCompression = 0;
  p = NetPacket_Queue(online::MakeUserId(9), &s, sizeof s);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->compressedLength, 0u) << "compression off: sent raw";
  EXPECT_EQ(NetPacket_Queue(online::MakeUserId(9), &s, sizeof s + 1), nullptr);
  EXPECT_EQ(NetPacket_Queue(online::MakeUserId(9), nullptr, sizeof s), nullptr);
  NetPackets_Clear();
}
