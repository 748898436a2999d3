// Combat and behaviour: what the other subsystems may call of it.
#pragma once

#include <vector>

#include "engine/types.h"

struct CActor;

// Once per game frame: the pain-sound count back to 0, the attack-yell, die
// and hit sound clocks advanced by the frame time.
void CharacterSounds_BeginFrame(f32 dt);

// ---- Not built yet: placeholders (combat/placeholders.cpp) ------------------------

// Per-frame steps the actor pass dispatches to, by kind.
void Actor_UpdateBurning(CActor* actor, f32 dt, u32 nowMs);
void Actor_UpdateAlly(CActor* actor, f32 dt);
void Actor_UpdateNpc(CActor* actor, f32 dt);
void Actor_UpdateScarecrow(CActor* actor, f32 dt);
void Actor_UpdatePlayer(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdatePickup(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdateEnemy(CActor* actor, u32 nowMs, f32 dt);
// A player's input and weapon steps.
void Actor_HandlePlayerInput(CActor* actor);
void Actor_UpdateWeapon(CActor* actor, f32 dt);

// The signed angle in degrees the actor has to turn to face the point (0
// within the minimum), and the turn by that angle times the rate.
f64 Actor_AngleToTarget(const CActor* actor, const Vec3& point, f32 minimumDeg);
void Actor_TurnToward(CActor* actor, const Vec3& point, f32 rate, f32 minimumDeg);

// The one death handler: killer and point may be null.
void Actor_Kill(CActor* victim, CActor* killer, const Vec3* point, u32 flags);
// The character's pain sound.
void Actor_PlayPainSound(CActor* actor);

// The one entry for damage: amount in hit points, attacker and hit point may
// be null, flags are the DamageFlags word. False when the hit was refused.
bool Actor_ApplyDamage(CActor* victim, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags);
// What the stand-in above was last asked, and how often (tests read it).
struct ActorApplyDamageCall {
  CActor* victim = nullptr;
  f32 amount = 0;
  CActor* attacker = nullptr;
  Vec3 hitPoint;
  u32 flags = 0;
};
extern ActorApplyDamageCall g_LastApplyDamage;
extern u32 g_ApplyDamageCalls;

// Clears the two one-byte input latches of a player actor (a halted game
// resumed with the pad).
void Player_ClearInputLatches(CActor* actor);
// Every call in order (the world's and the renderer's tests read which
// actors were asked to be hurt); tests clear it.
extern std::vector<ActorApplyDamageCall> g_ApplyDamageLog;
// Makes a weapon row the current (asCurrent) or the previous weapon.
void Actor_SelectWeapon(CActor* actor, i32 row, bool asCurrent, bool fillMagazine, bool announce);
// Applies a perk pick (0..79 or 99).
void Actor_ApplyPerk(CActor* actor, i32 perk);
// Starts item slot 0..31; false above 31. The point defaults to the actor's.
bool Actor_UseItem(CActor* actor, i32 slot, const Vec3* point);
void Actor_UpdateItemTimers(CActor* actor, f32 dt);
// Starts item 9 for a player who has just joined.
void Actor_GiveItem9(CActor* actor);
// Inside the king-of-the-hill area.
bool Actor_IsInsideArena(const CActor* actor);
