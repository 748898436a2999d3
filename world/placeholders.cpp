// Stand-ins for world functions that are not built yet; each does the least
// that keeps its callers sound.
#include "world/world.h"
#include "game/game.h"

