// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"
#include "world/world.h"

#include <cmath>

#include "engine/engine.h"

// Stands in for the scarecrow behaviour: it stands still.
void Actor_UpdateScarecrow(CActor*, f32) {}
// Stands in for the enemy animation rules of the locomotion step.
void Actor_UpdateEnemyAnimation(CActor*, u32, f32) {}
// Stand in for the path goals: the goal stays where it is.
void Actor_MoveToTarget(CActor*) {}
void Actor_FollowPath(CActor*) {}
// Stands in for the perk abilities: none runs.
void Actor_UseSpecialWeapon(CActor*, f32) {}
// Stands in for the pickup step.
void Actor_UpdatePickup(CActor*, u32, f32) {}
// Stands in for the enemy behaviour: enemies stand still.
void Actor_UpdateEnemy(CActor*, u32, f32) {}

// Stands in for ending an item: the slot is cleared, item 1 does not explode.
void Actor_EndItem(CActor* actor, i32 slot) {
  if (!actor || slot < 0 || slot >= kItemSlots || !actor->itemOwned[slot]) return;
  actor->itemOwned[slot] = 0;
  actor->itemTimer[slot] = 0;
  actor->itemPower[slot] = 0;
}

// Stand in for the enemy movement's turning helpers.
f64 Actor_AngleToTarget(const CActor* a, const Vec3& p, f32 minimumDeg) {
  if (!a) return 0;
  const f64 direction = std::atan2(p.x - a->position.x, p.z - a->position.z) * 57.29578 + 90.0;
  const f64 heading = a->yaw * 57.29578 - 90.0;
  const f64 r = Math_AngleDifference(direction, heading);
  return std::fabs(r) > minimumDeg ? -r : 0.0;
}
void Actor_TurnToward(CActor* a, const Vec3& p, f32 rate, f32 minimumDeg) {
  if (!a) return;
  const f32 angle = static_cast<f32>(Actor_AngleToTarget(a, p, minimumDeg) * 0.01745329);
  if (angle != 0 && std::fabs(angle) >= minimumDeg * 0.01745329f) a->yaw += angle * rate;
}

// Stands in for the perk picks: the perk is owned, without its effect.
void Actor_ApplyPerk(CActor* actor, i32 perk) {
  if (actor && perk >= 0 && perk < kPerkCount) actor->perks[perk] = 1;
}
// Stand in for the item slots: nothing starts or runs down.
bool Actor_UseItem(CActor*, i32 slot, const Vec3*) { return slot >= 0 && slot < kItemSlots; }
void Actor_UpdateItemTimers(CActor*, f32) {}
void Actor_GiveItem9(CActor*) {}

// Stands in for the enemies' rush: never on.
f32 g_RushTimer = 0;
// Stands in for the enemies' routes: every enemy takes the direct path.
i32 Actor_GetSideRoute(const CActor*) { return 0; }
