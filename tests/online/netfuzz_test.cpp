// A seeded run of mutated packets of every kind through the read loop, as the
// fuzz harness feeds them.
#include <gtest/gtest.h>

#include <random>

#include "fuzz/netpacket_world.h"

TEST(NetFuzzLoop, HundredThousandMutatedPackets) {
  netfuzz::World& w = netfuzz::World::Get();
  ASSERT_TRUE(w.ready());
  Transport_ResetCounts();
  std::mt19937 rng(20261228);
  for (int i = 0; i < 100000; ++i) {
    const std::vector<u8> input = w.Mutated(rng);
    w.Feed(input.data(), input.size());
  }
  const TransportCounts n = Transport_GetCounts();
  EXPECT_EQ(n.read, 100000u);
  EXPECT_GT(n.consumed, 10000u);
  EXPECT_GT(n.refused, 10000u);
}
