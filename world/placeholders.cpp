// Stand-ins for world functions that are not built yet; each does the least
// that keeps its callers sound.
#include "world/world.h"
#include "game/game.h"

// Stands in for the class-selection models: none are made yet.
bool World_PlayerModelsExist() { return false; }
// Stands in for the zombie limits of the detail settings: none kept yet.
void World_SetZombieLimits() {}
