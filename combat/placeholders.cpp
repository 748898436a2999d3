// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"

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
// Stands in for the player's input latches: there are none yet.
void Player_ClearInputLatches(CActor*) {}
