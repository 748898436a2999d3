// Every enemy enters through World_SpawnZombie; level groups are laid out
// in formations on top of it.
#pragma once

#include "engine/types.h"

struct CActor;

// A zombie group entity of a level.
struct ZombieGroupEntity {
  Vec3 centre;
  i32 count = 0;
  i32 divisor = 0;    // members per line = count / divisor
  i32 type = 2;       // formation type 2..11
  u8 leader = 0;
  i32 leaderType = 0; // zombie type index of the leader
};

// The scale is passed on by the gore code's model swap; the spawn keeps the
// template's own size.
CActor* World_SpawnZombie(const char* modelName, const Vec3* point, f32 scale = 1.0f);
void World_SpawnZombies(const ZombieGroupEntity* group, i32 groupId);
i32 World_SpawnZombieGroup(const Vec3* start, i32 count, i32 lines, u8 alongZ, i32 typeChoice, i32 groupId,
                           i32 formation);
