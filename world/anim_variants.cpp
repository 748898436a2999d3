// Rotating choices of the reaction and death animations.
#include "game/game.h"
#include "world/world.h"

namespace {
i32 g_reactionCounter = 0;
i32 g_deathCounter = 0;
}  // namespace

void Anim_ResetVariants() {
  g_reactionCounter = 0;
  g_deathCounter = 0;
}

i32 Anim_NextReactionVariant() {
  g_reactionCounter = (g_reactionCounter + 1) % 4;
  switch (g_reactionCounter) {
    case 0: return Game_IsBarricade() ? 9 : 1;
    case 1: return 2;
    case 2: return 6;
    default: return 9;
  }
}

i32 Anim_NextDeathVariant() {
  g_deathCounter = (g_deathCounter + 1) % 3;
  return 21 + g_deathCounter;
}

bool Anim_IsReactionOrDeath(i32 id) {
  return id == 1 || id == 2 || id == 6 || id == 9 || id == 15 || id == 21 || id == 22 || id == 23;
}
