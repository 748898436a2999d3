// Stand-ins for online functions that are not built yet.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/online.h"
#include "world/world.h"

// Stands in for the host's pause on device loss.
void Net_OnDeviceLost() {}

