// Stand-ins for what the lobby screens need of the online code and it does
// not give yet.
#include "online/online.h"

// Stands in for the friend who is in a lobby (the friend games list shows
// the friend's avatar and name): none.
i32 Friends_FindInLobbyPlaceholder(u64) { return -1; }
