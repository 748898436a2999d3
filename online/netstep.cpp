// The per-frame online step.
#include "online/gameclient.h"
#include "online/online.h"

void Steam_RunFrame(f32) {
  if (g_pGameClient) g_pGameClient->RunFrame();
}
