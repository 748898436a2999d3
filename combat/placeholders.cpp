// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"
#include "world/world.h"

#include <cmath>

#include "engine/engine.h"

// Stands in for the perk abilities: none runs.
void Actor_UseSpecialWeapon(CActor*, f32) {}
// Stands in for the pickup step.
void Actor_UpdatePickup(CActor*, u32, f32) {}

// Stands in for ending an item: the slot is cleared, item 1 does not explode.
void Actor_EndItem(CActor* actor, i32 slot) {
  if (!actor || slot < 0 || slot >= kItemSlots || !actor->itemOwned[slot]) return;
  actor->itemOwned[slot] = 0;
  actor->itemTimer[slot] = 0;
  actor->itemPower[slot] = 0;
}


// Stands in for the perk picks: the perk is owned, without its effect.
void Actor_ApplyPerk(CActor* actor, i32 perk) {
  if (actor && perk >= 0 && perk < kPerkCount) actor->perks[perk] = 1;
}
// Stand in for the item slots: nothing starts or runs down.
bool Actor_UseItem(CActor*, i32 slot, const Vec3*) { return slot >= 0 && slot < kItemSlots; }
void Actor_UpdateItemTimers(CActor*, f32) {}
void Actor_GiveItem9(CActor*) {}
// Stands in for resetting the protective item's power multipliers.
void Actor_ResetPowerMultipliers(CActor*) {}

