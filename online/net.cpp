// Whether the game is online and whether this machine decides for it.
#include "game/game.h"
#include "online/gameclient.h"
#include "online/online.h"

namespace {
// The game client sets it as it makes, enters or leaves a lobby.
bool g_isHost = true;
}  // namespace

void Net_SetHost(bool host) { g_isHost = host; }

void Net_SetSession(bool clientExists, bool isHost) {
  if (clientExists) GameClient_Create(nullptr);
  else GameClient_Delete();
  Net_SetHost(isHost);
}

bool Net_IsOnlineGame() { return Game_GetNetMode() == kNetOnline && Game_IsInGame(); }

bool Net_ClientExists() { return g_pGameClient != nullptr; }

bool Net_IsHost() { return !g_pGameClient || g_isHost; }
