// Inside online play: what the statistics, achievement and leaderboard files
// share.
#pragma once

#include "online/online.h"

namespace online {
class Service;
}

// The service these files talk to: the one bound for a test, else the
// running instance; null when the service is off.
online::Service* OnlineStats_Service();

// The achievement table read again from the service (names stay the game's
// own; the service keeps no display texts).
void Achievements_ReadFromService(online::Service* service);
// Unlocked-achievement count of the table, whatever the service state.
i32 Achievements_CountAchieved();
