// Combat and behaviour: what the other subsystems may call of it.
#pragma once

#include <vector>

#include "engine/types.h"

struct CActor;

// Once per game frame: the pain-sound count back to 0, the attack-yell, die
// and hit sound clocks advanced by the frame time.
void CharacterSounds_BeginFrame(f32 dt);

// ---- Player input (combat/player_input.cpp) -----------------------------------------

// Keys, mouse buttons and pad into the axes and the button word inputBits.
void Actor_HandlePlayerInput(CActor* actor);
bool Actor_IsFireHeld(const CActor* actor);
bool Actor_WasFireHeld(const CActor* actor);
// The actor's pad drives it (the pad settings on, a controller index).
bool Actor_IsPadDriven(const CActor* actor);
// Clears the two one-byte input latches of a player actor (a halted game
// resumed with the pad): A and B count again only once let go.
void Player_ClearInputLatches(CActor* actor);

// ---- Weapons (combat/weapon.cpp) and shots (combat/shot.cpp) -------------------------

// Makes a weapon row the current (asCurrent) or the previous weapon.
void Actor_SelectWeapon(CActor* actor, i32 row, bool asCurrent, bool fillMagazine, bool announce);
// Swaps the current and the previous weapon; always true.
bool Actor_SelectPreviousWeapon(CActor* actor);
// Shots per second of automatic fire.
i32 Actor_GetAutoFireRate(const CActor* actor);
// Starts a reload when one is due; false while the reload timer runs.
bool Actor_CheckFireReady(CActor* actor);
bool Actor_CheckRemoteFireReady(CActor* actor);
// One shot attempt (visualOnly: a network-driven player's shot, for the look).
void Actor_FireWeapon(CActor* actor, f32 dt, bool visualOnly);
// The per-frame weapon step of a player character.
void Actor_UpdateWeapon(CActor* actor, f32 dt);
void Actor_EmitFlame(CActor* actor);
// At most once per 250 ms over the whole game.
void Actor_EjectShells(CActor* actor, i32 count, bool useShellModel);
// One shot of a firearm: a projectile per pellet.
void Actor_FireShot(CActor* shooter, i32 row, bool alternate);
// The magazine of the current row (perk 28 included).
i32 Weapon_GetMagazineSize(const CActor* actor);
// The melee power gauge, 0..100, and the game-wide kick sound number (1..3).
extern f32 g_MeleePower;
extern i32 g_KickSoundNumber;
// The roll value the actor pass reads (set to 0.4 by a roll).
extern f32 g_RollValue;

// ---- Player update, movement, melee (combat/player*.cpp, melee.cpp) --------------------

void Actor_UpdatePlayer(CActor* actor, u32 nowMs, f32 dt);
// Back at the start point of its spawn order, healthy, immune for 500 ms.
void Actor_Respawn(CActor* actor);
bool Actor_IsInsideArena(const CActor* actor);
void Actor_SubmitStats(CActor* actor);
void Actor_ServiceTurrets(CActor* actor, f32 dt);
void Actor_MovePlayer(CActor* actor, f32 dt);
void Actor_UpdateLocomotion(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdateAnimationState(CActor* actor, f32 dt);
void Actor_PlayFootstep(CActor* actor, f32 dt);
// Starts a queued swing or kick; the strike test of a running one.
void Actor_Kick(CActor* actor, f32 dt);
void Actor_PlayerMelee(CActor* actor);

// ---- Allies and NPC companions (combat/companions.cpp) -------------------------------

void Actor_UpdateAlly(CActor* actor, f32 dt);
void Actor_UpdateNpc(CActor* actor, f32 dt);

// ---- Not built yet: placeholders (combat/placeholders.cpp) ------------------------

// Per-frame steps the actor pass dispatches to, by kind.
void Actor_UpdateBurning(CActor* actor, f32 dt, u32 nowMs);
void Actor_UpdateScarecrow(CActor* actor, f32 dt);
void Actor_UpdatePickup(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdateEnemy(CActor* actor, u32 nowMs, f32 dt);
// The enemy animation rules of the locomotion step.
void Actor_UpdateEnemyAnimation(CActor* actor, u32 nowMs, f32 dt);
// Path goals of the enemy movement (the victim NPC walks them too).
void Actor_MoveToTarget(CActor* actor);
void Actor_FollowPath(CActor* actor);
// The perk-ability step of the player update.
void Actor_UseSpecialWeapon(CActor* actor, f32 dt);
// The hit sound of a character.
void Actor_PlayHitSound(CActor* actor);
// Hit blood of a struck character.
void Actor_SprayHitBlood(CActor* actor, const Vec3* point);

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

// Every call in order (the world's and the renderer's tests read which
// actors were asked to be hurt); tests clear it.
extern std::vector<ActorApplyDamageCall> g_ApplyDamageLog;
// Applies a perk pick (0..79 or 99).
void Actor_ApplyPerk(CActor* actor, i32 perk);
// Starts item slot 0..31; false above 31. The point defaults to the actor's.
bool Actor_UseItem(CActor* actor, i32 slot, const Vec3* point);
void Actor_UpdateItemTimers(CActor* actor, f32 dt);
// Starts item 9 for a player who has just joined.
void Actor_GiveItem9(CActor* actor);
