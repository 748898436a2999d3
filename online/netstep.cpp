// The per-frame online step.
#include "online/gameclient.h"
#include "online/online.h"

NetTimers g_NetTimers;

void Steam_RunFrame(f32 elapsed) {
  g_NetTimers.send += elapsed;
  // A client's update to the host, on its own timer.
  if (Net_IsOnlineGame() && !Net_IsHost()) Net_ClientBuildUpdate();
  if (g_pGameClient) g_pGameClient->RunFrame();
}
