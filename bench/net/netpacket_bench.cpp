// The read loop and the game messages' dispatch under a stream of mutated
// packets of every kind (client updates, host states raw and compressed,
// start info and acknowledgements, kicks, join requests, authentication and
// voice messages, noise) from every kind of sender, both roles and both
// channels: 1 000 000 packets from a pool of 8192.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "fuzz/netpacket_world.h"

namespace {

void BM_NetPacketStream(benchmark::State& state) {
  netfuzz::World& w = netfuzz::World::Get();
  if (!w.ready()) {
    state.SkipWithError("no lobby on loopback");
    return;
  }
  std::mt19937 rng(7);
  std::vector<std::vector<u8>> pool;
  for (int i = 0; i < 8192; ++i) pool.push_back(w.Mutated(rng));
  size_t i = 0;
  for (auto _ : state) {
    const std::vector<u8>& p = pool[i++ % pool.size()];
    w.Feed(p.data(), p.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetPacketStream)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
