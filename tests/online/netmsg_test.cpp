// The two player record layouts, byte for byte.
#include <gtest/gtest.h>

#include <cstring>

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
