// The game-event queue: order, ageing, drops and the wire form.
#include <gtest/gtest.h>

#include "online/netevent.h"
#include "online/online.h"

namespace {

class NetEventTest : public ::testing::Test {
 protected:
  void SetUp() override { NetEvents_Clear(); }
  void TearDown() override { NetEvents_Clear(); }
};

TEST_F(NetEventTest, OldestGoesFirstAndFreshEventsWait) {
  NetEvent* a = NetEvent_Post(5, 0, 0, nullptr, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(NetEvent_GetOldest(), nullptr);  // nothing has aged yet
  NetEventRecord r;
  NetEvent_PackOldest(&r);
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(NetEvents_Count(), 1);

  NetEvents_Age(0.1f);
  NetEvent* b = NetEvent_Post(18, 0, 0, nullptr, nullptr);
  NetEvents_Age(0.1f);
  EXPECT_EQ(NetEvent_GetOldest(), a);
  EXPECT_GT(b->id, a->id);
  // Equal ages: the one posted later (nearer the head) goes first.
  NetEvents_Clear();
  NetEvent* c = NetEvent_Post(1, 0, 0, nullptr, nullptr);
  NetEvent* d = NetEvent_Post(2, 0, 0, nullptr, nullptr);
  NetEvents_Age(0.5f);
  EXPECT_EQ(NetEvent_GetOldest(), d);
  EXPECT_TRUE(NetEvent_Remove(d->id));
  EXPECT_EQ(NetEvent_GetOldest(), c);
  EXPECT_FALSE(NetEvent_Remove(123456789));
}

TEST_F(NetEventTest, HostileShotJumpsTheQueue) {
  NetEvent* e6 = NetEvent_Post(6, 7, 0, nullptr, nullptr);
  EXPECT_FLOAT_EQ(e6->age, 0);  // an empty queue: it waits for the ageing
  NetEvents_Clear();
  NetEvent_Post(1, 0, 0, nullptr, nullptr);
  NetEvents_Age(0.2f);
  NetEvent* shot = NetEvent_Post(6, 42, 0, nullptr, nullptr);
  EXPECT_FLOAT_EQ(shot->age, 0.2f + 0.001f);
  EXPECT_EQ(NetEvent_GetOldest(), shot);
}

TEST_F(NetEventTest, GoreAndKnockBacksDropWhileBusy) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(NetEvent_Post(5, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(NetEvent_Post(13, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(NetEvent_Post(14, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(NetEvents_Count(), 3);
  EXPECT_NE(NetEvent_Post(8, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(NetEvents_Count(), 4);
  NetEvents_Clear();
  NetEvent_Post(5, 0, 0, nullptr, nullptr);
  NetEvent_Post(5, 0, 0, nullptr, nullptr);
  EXPECT_NE(NetEvent_Post(13, 0, 0, nullptr, nullptr), nullptr);
}

TEST_F(NetEventTest, WireRecordTruncatesPositions) {
  Vec3 p{12.9f, 5.0f, -12.9f};
  Vec3 v{0.5f, 9.0f, -0.25f};
  NetEvent_Post(23, 150, 0xFFFFFFFFu, &p, &v);
  NetEvents_Age(0.01f);
  NetEventRecord r;
  NetEvent_PackOldest(&r);
  EXPECT_EQ(r.type, 23);
  EXPECT_EQ(r.zero, 0);
  EXPECT_EQ(r.arg1, 150u);
  EXPECT_EQ(r.arg2, 0xFFFFFFFFu);
  EXPECT_EQ(r.posX, 12);
  EXPECT_EQ(r.posZ, -12);
  EXPECT_FLOAT_EQ(r.vecX, 0.5f);
  EXPECT_FLOAT_EQ(r.vecZ, -0.25f);
  EXPECT_EQ(NetEvents_Count(), 0);

  Vec3 far{1e9f, 0, -1e9f};
  NetEvent_Post(1, 0, 0, &far, nullptr);
  NetEvents_Age(0.01f);
  NetEvent_PackOldest(&r);
  EXPECT_EQ(r.posX, 32767);
  EXPECT_EQ(r.posZ, -32768);
  EXPECT_FLOAT_EQ(r.vecX, 0);
}

}  // namespace

TEST_F(NetEventTest, AFullQueueDropsItsOldestEventThatIsNotAShot) {
  const u32 dropped = NetEvents_DroppedCount();
  NetEvent* shot = NetEvent_Post(6, 1, 0, nullptr, nullptr);
  NetEvent* first = NetEvent_Post(5, 2, 0, nullptr, nullptr);
  const u32 firstId = first->id;
  for (int i = 0; i < 254; ++i) ASSERT_NE(NetEvent_Post(5, 3, 0, nullptr, nullptr), nullptr);
  ASSERT_EQ(NetEvents_Count(), 256);
  EXPECT_EQ(NetEvents_DroppedCount(), dropped);
  NetEvent* last = NetEvent_Post(18, 4, 0, nullptr, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(NetEvents_Count(), 256);
  EXPECT_EQ(NetEvents_DroppedCount(), dropped + 1);
  EXPECT_FALSE(NetEvent_Remove(firstId)) << "the oldest gave way";
  EXPECT_TRUE(NetEvent_Remove(shot->id)) << "the older hostile shot stays";
}
