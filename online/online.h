// Online play: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

bool Net_IsOnlineGame();
bool Net_IsHost();
// The per-frame network step.
void Steam_RunFrame(f32 dt);
// Adds dt to the age of every queued game event.
void NetEvents_Age(f32 dt);
void Leaderboards_ShowForCurrentGame();
// The display device is lost: a host pauses its online game.
void Net_OnDeviceLost();
