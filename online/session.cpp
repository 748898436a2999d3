// The lobby phase's session flags and the lobby members as the start
// handshake sees them.
#include "online/netpacket.h"

NetSessionFlags g_NetSessionFlags;
PeerEntry g_Peers[kPeerCount];

void Peers_Clear() {
  for (PeerEntry& p : g_Peers) p = PeerEntry{};
}
