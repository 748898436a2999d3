// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"
#include "world/world.h"

// Stand in for the ally, NPC and scarecrow behaviour: they stand still.
void Actor_UpdateAlly(CActor*, f32) {}
void Actor_UpdateNpc(CActor*, f32) {}
void Actor_UpdateScarecrow(CActor*, f32) {}
// Stands in for the player's per-frame update.
void Actor_UpdatePlayer(CActor*, u32, f32) {}
// Stands in for the pickup step.
void Actor_UpdatePickup(CActor*, u32, f32) {}
// Stands in for the enemy behaviour: enemies stand still.
void Actor_UpdateEnemy(CActor*, u32, f32) {}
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
