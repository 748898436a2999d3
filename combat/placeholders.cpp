// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"
#include "world/world.h"

#include "engine/engine.h"

// Stand in for the ally and NPC behaviour: they stand still.
void Actor_UpdateAlly(CActor*, f32) {}
void Actor_UpdateNpc(CActor*, f32) {}
// Stands in for the player's per-frame update.
void Actor_UpdatePlayer(CActor*, u32, f32) {}
// Stands in for the pickup step.
void Actor_UpdatePickup(CActor*, u32, f32) {}
// Stands in for the player input step.
void Actor_HandlePlayerInput(CActor*) {}
// Stands in for the weapon step.
void Actor_UpdateWeapon(CActor*, f32) {}

// Stands in for ending an item: the slot is cleared, item 1 does not explode.
void Actor_EndItem(CActor* actor, i32 slot) {
  if (!actor || slot < 0 || slot >= kItemSlots || !actor->itemOwned[slot]) return;
  actor->itemOwned[slot] = 0;
  actor->itemTimer[slot] = 0;
  actor->itemPower[slot] = 0;
}
// Stands in for the player's input latches: there are none yet.
void Player_ClearInputLatches(CActor*) {}

// Stands in for the shells and tracers of the weapon code.
void Actor_EjectShells(CActor*, i32, bool) {}
// Stands in for the player's animation choice.
void Actor_UpdateAnimationState(CActor*, f32) {}

// Stands in for the weapon selection: only the row is taken.
void Actor_SelectWeapon(CActor* actor, i32 row, bool asCurrent, bool, bool) {
  if (!actor || row < 0 || row >= kWeaponRows) return;
  (asCurrent ? actor->weapon : actor->previousWeapon) = row;
}
// Stands in for the perk picks: the perk is owned, without its effect.
void Actor_ApplyPerk(CActor* actor, i32 perk) {
  if (actor && perk >= 0 && perk < kPerkCount) actor->perks[perk] = 1;
}
// Stand in for the item slots: nothing starts or runs down.
bool Actor_UseItem(CActor*, i32 slot, const Vec3*) { return slot >= 0 && slot < kItemSlots; }
void Actor_UpdateItemTimers(CActor*, f32) {}
void Actor_GiveItem9(CActor*) {}
