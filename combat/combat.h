// Combat and behaviour: what the other subsystems may call of it.
#pragma once

#include <vector>

#include "engine/types.h"

struct CActor;

// Once per game frame: the pain-sound count back to 0, the attack-yell, die
// and hit sound clocks advanced by the frame time.
void CharacterSounds_BeginFrame(f32 dt);

// ---- Enemy behaviour ------------------------------------------------------------

// Shared by every enemy: the alert cooldown (s) and the rush timer (s, while
// above 0 ordinary enemies run); the rules count both down.
extern f32 g_AlertCooldown;
extern f32 g_RushTimer;
// The level loader resets the shared enemy state.
void Enemies_ResetLevelState();
// Counted since the last reset: strikes and lunges started, bomber fuses lit.
extern u32 g_EnemyAttacksStarted;
extern u32 g_EnemyFusesLit;

// The per-frame update of an enemy character (fuse, boss blows, behaviour,
// locomotion, head, cooldown, damage over time).
void Actor_UpdateEnemy(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdateZombieAI(CActor* actor, u32 nowMs, f32 dt);
// Chooses the looped or one-shot animation (players and enemies); dt is
// capped at 0.1 s.
void Actor_UpdateLocomotion(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdateScarecrow(CActor* actor, f32 dt);

// Walking goals and paths.
void Actor_MoveToTarget(CActor* actor);
void Actor_FollowPath(CActor* actor);
void Actor_UpdateZombieMovement(CActor* actor);
void Actor_PathToTarget(CActor* actor);
f32 Actor_GetRepathInterval(CActor* actor);
// Turns yaw by rate times the remaining angle, unless that angle is within
// the minimum (degrees).
void Actor_TurnToward(CActor* actor, const Vec3& point, f32 rate, f32 minimumDeg);
// Signed degrees to the point, 0 within the minimum.
f64 Actor_AngleToTarget(const CActor* actor, const Vec3& point, f32 minimumDeg);
f32 Actor_DistanceToMoveTarget(const CActor* actor);
f32 Actor_DistanceToNearestPlayer(const CActor* actor);
CActor* Actor_FindFarthestPlayer(CActor* actor);
bool Actor_CanWalkTo(const CActor* actor, const Vec3& point);
bool Actor_IsFacingBarricade(const CActor* actor);
bool Actor_MayTakeSideRoute(const CActor* actor);
bool Actor_IsRunner(const CActor* actor);

// Attacks.
void Actor_UpdateBoss(CActor* actor, CActor* target, CActor* inReach);
void Actor_MeleeAttack(CActor* actor, CActor* target);
CActor* Actor_TargetInAttackRange(CActor* actor);
// One shot of a gun or minigun zombie (also the replay of events 6 and 7).
void Actor_EnemyShoot(CActor* actor);
bool Actor_BossPositionCheck(CActor* actor);

// ---- Not built yet: placeholders (combat/placeholders.cpp) ------------------------

// Per-frame steps the actor pass dispatches to, by kind.
void Actor_UpdateBurning(CActor* actor, f32 dt, u32 nowMs);
void Actor_UpdateAlly(CActor* actor, f32 dt);
void Actor_UpdateNpc(CActor* actor, f32 dt);
void Actor_UpdatePlayer(CActor* actor, u32 nowMs, f32 dt);
void Actor_UpdatePickup(CActor* actor, u32 nowMs, f32 dt);
// A player's input and weapon steps.
void Actor_HandlePlayerInput(CActor* actor);
void Actor_UpdateWeapon(CActor* actor, f32 dt);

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

// The one death handler; killer and hit point may be null.
void Actor_Kill(CActor* victim, CActor* killer, const Vec3* hitPoint, u32 flags);
// What the stand-in above was last asked, and how often (tests read it).
struct ActorKillCall {
  CActor* victim = nullptr;
  CActor* killer = nullptr;
  u32 flags = 0;
};
extern ActorKillCall g_LastKill;
extern u32 g_KillCalls;
// The character's pain sound.
void Actor_PlayPainSound(CActor* actor);
// A dead enemy's body: falls, swaps, removal.
void Actor_UpdateCorpse(CActor* actor, u32 nowMs, f32 dt);
void Actor_PlayAttackYell(CActor* actor);
// The bomber bursts; the explosion replaces it.
void Actor_ExplodeBomber(CActor* actor);
// Spent shells or a tracer from the actor's weapon.
void Actor_EjectShells(CActor* actor, i32 count, bool useShellModel);
// The player's looped animation.
void Actor_UpdateAnimationState(CActor* actor, f32 dt);
// Makes a weapon row the current (asCurrent) or the previous weapon.
void Actor_SelectWeapon(CActor* actor, i32 row, bool asCurrent, bool fillMagazine, bool announce);
// Applies a perk pick (0..79 or 99).
void Actor_ApplyPerk(CActor* actor, i32 perk);
// Starts item slot 0..31; false above 31. The point defaults to the actor's.
bool Actor_UseItem(CActor* actor, i32 slot, const Vec3* point);
void Actor_UpdateItemTimers(CActor* actor, f32 dt);
// Starts item 9 for a player who has just joined.
void Actor_GiveItem9(CActor* actor);
