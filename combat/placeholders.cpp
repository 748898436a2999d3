// Stand-ins for combat functions whose real versions are not built yet.
#include "combat/combat.h"

#include "engine/engine.h"
#include "world/world.h"

// Stands in for the character sound throttles' frame step.
void CharacterSounds_BeginFrame(f32) {}

// Stands in for the burning step: nothing burns.
void Actor_UpdateBurning(CActor*, f32, u32) {}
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

// Stands in for the damage application: it notes the call and refuses the
// hit.
ActorApplyDamageCall g_LastApplyDamage;
u32 g_ApplyDamageCalls = 0;
std::vector<ActorApplyDamageCall> g_ApplyDamageLog;
bool Actor_ApplyDamage(CActor* victim, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags) {
  g_LastApplyDamage = {victim, amount, attacker, hitPoint ? *hitPoint : Vec3{}, flags};
  ++g_ApplyDamageCalls;
  // A scene may run for minutes: keep the log bounded.
  if (g_ApplyDamageLog.size() < 100000) g_ApplyDamageLog.push_back(g_LastApplyDamage);
  return false;
}

// Stands in for the death handler: it only notes the call.
ActorKillCall g_LastKill;
u32 g_KillCalls = 0;
void Actor_Kill(CActor* victim, CActor* killer, const Vec3*, u32 flags) {
  g_LastKill = {victim, killer, flags};
  ++g_KillCalls;
}
// Stands in for the player's input latches: there are none yet.
void Player_ClearInputLatches(CActor*) {}
// Stands in for the character sounds: silence.
void Actor_PlayPainSound(CActor*) {}
// Stands in for the corpse update.
void Actor_UpdateCorpse(CActor*, u32, f32) {}
// Stands in for the character sounds' attack yell.
void Actor_PlayAttackYell(CActor*) {}
// Stands in for the bomber's burst: the bomber is gone.
void Actor_ExplodeBomber(CActor* actor) {
  if (!actor) return;
  actor->health = 0;
  actor->removeFlag = 1;
}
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
