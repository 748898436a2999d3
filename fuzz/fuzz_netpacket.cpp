// Packets from other machines through the read loop and the game messages'
// dispatch: the role, the channel and the sender come from the first bytes
// (see fuzz/netpacket_world.h), the packet follows.
#include <cstdio>

#include "fuzz/netpacket_world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!netfuzz::World::Get().ready()) std::fprintf(stderr, "fuzz_netpacket: no lobby on loopback\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  netfuzz::World::Get().Feed(data, size);
  return 0;
}
