// Combat and behaviour: what the other subsystems may call of it.
#pragma once

#include <vector>

#include "engine/types.h"

struct CActor;

// True when the actor owns the perk (false for no actor or a number outside
// the perk table).
bool Actor_OwnsPerk(const CActor* a, i32 perk);

// ---- Damage flags ------------------------------------------------------------------

// The DamageFlags word that travels with every hit.
enum DamageFlags : u32 {
  kDamageBurnMask = 0x7,        // 0x1, 0x2, 0x4: burn damage
  kDamageCharred = 0x8,         // death swaps the body to a charred model
  kDamageGibs = 0x10,           // death throws the body as gibs
  kDamageBurnt = 0x20,          // death swaps the body to a burnt model
  kDamageMelee = 0x40,
  kDamageHeadless = 0x80,       // death swaps the body to a headless model
  kDamageSentry = 0x100,        // a sentry gun's shot
  kDamagePlayerShot = 0x200,    // a shot that may hit players
  kDamageAlternateFall = 0x400,
  kDamageKillLog23 = 0x800,     // the kill is logged with type 23
  kDamageProjectile = 0x1000,   // passes a player's invulnerability window
  kDamageFlame = 0x2000,        // flame thrower; passes the window too
};

// ---- Damage ------------------------------------------------------------------------

// The one entry for damage: amount in hit points, attacker and hit point may
// be null, flags are the DamageFlags word. False when the hit was refused
// (dead victim, a victim being removed, an amount that is not a number, a
// blade volley on a boss, a provoked zombie's grace, a player's window).
bool Actor_ApplyDamage(CActor* victim, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags);
// The branches for player characters and for the medic and victim NPCs.
bool Actor_DamagePlayer(CActor* victim, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags);
bool Actor_DamageNpc(CActor* victim, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags);

// ---- Deaths and kill rewards -----------------------------------------------------

// The one death handler; killer and hit point may be null.
void Actor_Kill(CActor* victim, CActor* killer, const Vec3* hitPoint, u32 flags);
// Starts the count of the player's kills in the console's DOA mode again (the
// rules, once no chicken is left).
void Combat_ClearDoaKills(CActor* player);
// The value of killing the actor.
f32 Actor_GetKillScore(const CActor* victim);
// Rolls (and spawns) a pickup or weapon drop at the body.
void Actor_RollDrop(CActor* victim, CActor* killer);

// The game-wide values of the kill handler and the gore and burning code;
// the level loader resets them (Combat_ResetLevelValues).
struct CombatLevelValues {
  f32 lastKillClock = -100.0f;  // game clock of the previous combo kill
  i32 comboCount = 0;
  f32 dropCooldown = 0;         // counted down by the per-frame rules
  i32 dropCounter = 0;          // 0..2: the place in the drop cycle
  i32 pendingWeaponDrop = -1;   // row of the next weapon drop, -1 none
  u8 reviveHintShown = 0;
  u8 rollHintShown = 0;
  u32 lastBodyFallMs = 0;       // the last body-fall sound
  u8 bodyFallPlayed = 0;
  f32 fireSoundTimer = 0;       // counted down by the per-frame rules
};
extern CombatLevelValues g_CombatLevel;
void Combat_ResetLevelValues();

// ---- Gore and model swaps ----------------------------------------------------------

// Replacement bodies; null when none was made (the old body then stays).
CActor* Actor_SwapBurntModel(CActor* victim, const Vec3* direction, u32 flags);
CActor* Actor_SwapCharredModel(CActor* victim, const Vec3* direction, u32 flags);
CActor* Actor_SwapHeadlessModel(CActor* victim, const Vec3* direction);
// Gibs the body.
void Actor_Die(CActor* victim, const Vec3* direction);
// A bomber bursts: its explosions, blood and burnt body.
void Actor_ExplodeBomber(CActor* bomber);
// Severed parts thrown as physics debris; second picks the other bone.
CActor* Actor_SpawnArm(CActor* a, const Vec3* direction, u8 second);
CActor* Actor_SpawnLeg(CActor* a, const Vec3* direction, u8 second);
CActor* Actor_SpawnHead(CActor* a, const Vec3* direction);
void Actor_EmitBloodAtBone(CActor* a, i32 bone, f32 strength, const Vec3* direction);
// A dead enemy's frame: timers, the fall effects and a burn death's slide.
void Actor_UpdateCorpse(CActor* corpse, u32 nowMs, f32 dt);

// ---- Character sounds ----------------------------------------------------------------

void Actor_PlayAttackSound(CActor* a);
void Actor_PlayAttackYell(CActor* a);
void Actor_PlayPainSound(CActor* a);
void Actor_PlayDieSound(CActor* a);
void Actor_PlayHitSound(CActor* a);
// The game-wide throttles of the character sounds.
struct CharacterSoundState {
  f32 yellClock = 1.0f;  // time since the last sound of each kind
  f32 dieClock = 1.0f;
  f32 hitClock = 1.0f;
  i32 painCount = 0;     // pain sounds in this frame
  i32 yellNumber = 1;    // round-robin numbers of the shared sounds
  i32 dieNumber = 1;
  i32 fleshNumber = 1;
};
extern CharacterSoundState g_CharacterSounds;
// Once per game frame: the pain-sound count back to 0, the attack-yell, die
// and hit sound clocks advanced by the frame time.
void CharacterSounds_BeginFrame(f32 dt);
// The start-up values (tests).
void CharacterSounds_Reset();

// ---- Burning and hit blood -------------------------------------------------------------

// A burning actor's frame: flames, burn ticks, spreading, the fire sound.
void Actor_UpdateBurning(CActor* actor, f32 dt, u32 nowMs);
// Sets the actor alight for the seconds; the first time it counts as burning.
void Actor_SetAlight(CActor* actor, f32 seconds);
// Blood of a hit on a hostile actor; direction and attacker may be null.
void Actor_SprayHitBlood(CActor* actor, const Vec3* direction, CActor* attacker);

// ---- Healing and the death animation -----------------------------------------------

void Actor_Heal(CActor* actor, f32 amount);
// 1, 2, 6 or 9.
i32 Actor_ChooseDeathAnimation(CActor* actor);

// ---- Spawn rolls and automatic perk choice -----------------------------------------

// Whether a new zombie starts out running (runRequest).
void Actor_RollSpawnFlag(CActor* zombie);
// A blob shadow under an actor with an object definition; a boss frees the
// oldest shadow of a full pool once.
void Actor_AttachShadowDecal(CActor* actor);
// The perk of the current automatic list a player takes, -1 for none.
i32 Actor_ChooseAutoPerk(CActor* actor);

// ---- Perks (combat/perks.cpp) --------------------------------------------------------

// Applies a perk pick: 0..79, or 99 "Unlock Weapon"; other values do nothing.
// Every pick counts; perk 4 is never kept.
void Actor_ApplyPerk(CActor* actor, i32 perk);
// The perk-ability step of the player update.
void Actor_UseSpecialWeapon(CActor* actor, f32 dt);
// Seconds between two uses of a clocked perk ability.
f32 Actor_GetAbilityInterval(const CActor* actor);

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
// The fuse countdowns over the live grenades (HUD pass).
void Grenades_DrawFuseTimers();
// The magazine of the current row (perk 28 included).
i32 Weapon_GetMagazineSize(const CActor* actor);
// The melee power gauge, 0..100, and the game-wide kick sound number (1..3).
extern f32 g_MeleePower;
extern i32 g_KickSoundNumber;

// ---- Player update, movement, melee (combat/player*.cpp, melee.cpp) --------------------

void Actor_UpdatePlayer(CActor* actor, u32 nowMs, f32 dt);
// Back at the start point of its spawn order, healthy, immune for 500 ms.
void Actor_Respawn(CActor* actor);
// Gives a new player character its low-health status sprite (a list-2
// billboard that follows it; Actor_Destroy removes it).
void Actor_AttachStatusSprite(CActor* actor);
// The hill of King of the Hill: whether the actor stands on it, and its
// middle (y 0).
bool Actor_IsInsideArena(const CActor* actor);
Vec3 Arena_GetCentre();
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

// ---- Enemy behaviour ------------------------------------------------------------

// Shared by every enemy: the alert cooldown (s) and the rush timer (s, while
// above 0 ordinary enemies run); the rules count both down. Nothing in the
// game starts a rush: the rush timer stays at its default 0, and the alert
// roll and the spawn roll keep its rule for when something does.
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
// The enemy animation rules of the locomotion step.
void Actor_UpdateEnemyAnimation(CActor* actor, u32 nowMs, f32 dt);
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

// ---- Items (combat/items.cpp) ------------------------------------------------------

// Starts item slot 0..31 (false for any other slot) for its duration, with
// its start action and flare. The point defaults to the actor's position.
bool Actor_UseItem(CActor* actor, i32 slot, const Vec3* point);
// The per-frame countdown of the running items, the dynamite's beeps and the
// minelayer's mines.
void Actor_UpdateItemTimers(CActor* actor, f32 dt);
// Ends a running item (item 1 explodes at the carrier); false for a slot
// outside 0..31 or one that does not run.
bool Actor_EndItem(CActor* actor, i32 slot);
// Starts item 9 half as long again (a player who joins, the perk screens).
void Actor_GiveItem9(CActor* actor);
// Ends item 9 and leaves its timers at 1.0 (the perk screens close).
void Actor_EndCloak(CActor* actor);
// What a new item of the slot lasts for the actor, in seconds.
f32 Item_GetDuration(const CActor* actor, i32 slot);
// The hint of the slot's first pickup, null when it has none.
const wchar_t* Item_GetHint(i32 slot);

// ---- Pickups (combat/pickups.cpp) ----------------------------------------------------

// The per-frame step of a pickup: bob, drift and collection.
void Actor_UpdatePickup(CActor* actor, u32 nowMs, f32 dt);
// Gives a non-weapon pickup to the player; false when the pickup is unknown,
// unavailable or refused. Silent: no hint.
bool Actor_CollectPickup(CActor* player, CActor* pickup, bool silent);
// Every pickup hint may show again (a new run; tests).
void Pickups_ResetHints();

