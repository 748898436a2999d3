// The lobby phase's session flags, the lobby members as the start handshake
// sees them, and joining and leaving a lobby.
#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/lobbybrowser.h"
#include "online/netpacket.h"
#include "platform/online/online_service.h"
#include "render/render.h"

NetSessionFlags g_NetSessionFlags;
PeerEntry g_Peers[kPeerCount];
NetStartState g_NetStart;

void Peers_Clear() {
  for (PeerEntry& p : g_Peers) {
    if (p.avatar) Texture_Release(p.avatar);
    p = PeerEntry{};
  }
}

void Peers_CloseSessions() {
  online::Service* s = Net_Layer();
  if (!s) return;
  const u64 self = Net_LocalId();
  for (const PeerEntry& p : g_Peers)
    if (p.id && p.id != self) s->CloseP2PSessionWithUser(p.id);
}

void Net_ClearForceReady() {
  g_NetSessionFlags.startRequested = 0;
  g_NetSessionFlags.forceReady = 0;
}

bool Lobby_JoinById(u64 lobby) {
  if (!online::IsLobbyId(lobby)) return false;
  Lobby_JoinAndSetState(lobby, k_EClientJoiningLobby);
  return true;
}

void Net_ConnectToStoredServer() {
  if (g_pGameClient) g_pGameClient->ConnectToServer(g_LobbySettings.serverId);
}

void Lobby_QuitGame(i32 leaveNow) {
  Lobby_SendQuit();
  Peers_CloseSessions();
  if (!g_pGameClient) return;
  if (leaveNow) {
    g_pGameClient->LeaveLobbyNow();
  } else {
    LobbyMenuItem leave;
    leave.command = kLobbyCommandLeave;
    g_pGameClient->LeaveLobby(leave);
  }
}

namespace {
NetStartEntry g_startEntries[kPeerCount];
}  // namespace

const NetStartEntry* Net_GetStartEntry(i32 index) {
  if (index < 0 || index >= kPeerCount) return nullptr;
  // The members taking part, the owner first and the others by id, so that
  // every machine seats each player in the same slot.
  const u64 owner = Net_LobbyOwner();
  std::vector<const PeerEntry*> order;
  for (const PeerEntry& p : g_Peers)
    if (p.id && p.present) order.push_back(&p);
  std::sort(order.begin(), order.end(), [owner](const PeerEntry* a, const PeerEntry* b) {
    if ((a->id == owner) != (b->id == owner)) return a->id == owner;
    return a->id < b->id;
  });
  if (static_cast<size_t>(index) >= order.size()) return nullptr;
  const PeerEntry& p = *order[index];
  NetStartEntry& e = g_startEntries[index];
  e.inUse = 1;
  e.idLow = static_cast<u32>(p.id);
  e.idHigh = static_cast<u32>(p.id >> 32);
  e.playerClass = p.playerClass;
  e.rank = p.level;
  e.host = p.id == owner ? 1 : 0;
  return &e;
}
