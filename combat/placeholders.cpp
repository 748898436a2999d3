// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"
#include "world/world.h"

#include <cmath>

#include "engine/engine.h"

// Stands in for the perk abilities: none runs.
void Actor_UseSpecialWeapon(CActor*, f32) {}
// Stands in for the perk picks: the perk is owned, without its effect.
void Actor_ApplyPerk(CActor* actor, i32 perk) {
  if (actor && perk >= 0 && perk < kPerkCount) actor->perks[perk] = 1;
}
