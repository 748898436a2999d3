// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"

#include <cmath>

#include "engine/engine.h"
#include "world/world.h"

// Stands in for the character sound throttles' frame step.
void CharacterSounds_BeginFrame(f32) {}

// Stands in for the burning step: nothing burns.
void Actor_UpdateBurning(CActor*, f32, u32) {}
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

// Stands in for the damage application: it notes the call and refuses the
// hit.
ActorApplyDamageCall g_LastApplyDamage;
u32 g_ApplyDamageCalls = 0;
bool Actor_ApplyDamage(CActor* victim, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags) {
  g_LastApplyDamage = {victim, amount, attacker, hitPoint ? *hitPoint : Vec3{}, flags};
  ++g_ApplyDamageCalls;
  return false;
}

// Stands in for the death handler: the body is only marked dead.
void Actor_Kill(CActor* victim, CActor*, const Vec3*, u32) {
  if (victim && victim->health > 0) victim->health = 0;
}
// Stands in for the weapon selection: the row is only stored.
void Actor_SelectWeapon(CActor* actor, i32 weapon) {
  if (actor && weapon >= 0 && weapon < kWeaponRows) actor->weapon = weapon;
}
// Stand in for the spawn set-up of the enemy code: no shadow, no roll.
void Actor_AttachShadowDecal(CActor*) {}
void Actor_RollSpawnFlag(CActor*) {}
// Stands in for the goal choice without a path: the enemy keeps its goal.
void Actor_UpdateZombieMovement(CActor*) {}
// Stands in for the enemy movement's angle to a point.
f64 Actor_AngleToTarget(const CActor* a, const Vec3& point, f32 minimumDeg) {
  if (!a) return 0;
  f64 dx = point.x - a->position.x, dz = point.z - a->position.z;
  f64 direction = std::atan2(dx, dz) * 57.29578 + 90.0;
  f64 heading = a->yaw * 57.29578 - 90.0;
  f64 r = Math_AngleDifference(direction, heading);
  return std::fabs(r) > minimumDeg ? -r : 0.0;
}
