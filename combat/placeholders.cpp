// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"

// Stands in for the character sound throttles' frame step.
void CharacterSounds_BeginFrame(f32) {}

// Stands in for the damage application: it notes the call and refuses the
// hit.
ActorApplyDamageCall g_LastApplyDamage;
u32 g_ApplyDamageCalls = 0;
bool Actor_ApplyDamage(CActor* victim, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags) {
  g_LastApplyDamage = {victim, amount, attacker, hitPoint ? *hitPoint : Vec3{}, flags};
  ++g_ApplyDamageCalls;
  return false;
}
