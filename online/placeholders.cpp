// Stand-ins for online functions whose real versions are not built yet.
#include "online/online.h"

// Stands in for the online-game test.
bool Net_IsOnlineGame() { return false; }
// Stands in for the host test.
bool Net_IsHost() { return false; }
// Stands in for the network step.
void Steam_RunFrame(f32) {}
// Stands in for ageing the game-event queue.
void NetEvents_Age(f32) {}
// Stands in for showing the current game's leaderboard.
void Leaderboards_ShowForCurrentGame() {}
// Stands in for the host's pause on device loss.
void Net_OnDeviceLost() {}
