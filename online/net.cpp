// Whether the game is online and whether this machine decides for it.
#include "game/game.h"
#include "online/online.h"

namespace {
bool g_clientExists = false;
bool g_isHost = true;
}  // namespace

void Net_SetSession(bool clientExists, bool isHost) {
  g_clientExists = clientExists;
  g_isHost = isHost;
}

bool Net_IsOnlineGame() { return Game_GetNetMode() == kNetOnline && Game_IsInGame(); }

bool Net_ClientExists() { return g_clientExists; }

bool Net_IsHost() { return !g_clientExists || g_isHost; }
