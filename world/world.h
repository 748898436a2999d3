// World simulation: what the other subsystems may call of it.
//
// The actor record CActor and the one actor list, the object definitions read
// from "registry.txt" (RegObject), the Cal3D model templates (Cal3DActor),
// the weapon table (WeaponDef), actor animation and bones, the actor helpers,
// and the small shared game-start, body, experience and display functions.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"
#include "sound/sound.h"

class CalCoreModel;
class CalModel;

// Physics handles: the physics layer's controller and rigid actor.
namespace phys {
class Controller;
class Actor;
struct DebugRenderable;
struct TriangleMeshDesc;
class Stream;
class UserAllocator;
class UserOutputStream;
}  // namespace phys
using NxController = phys::Controller;
using NxActor = phys::Actor;
// The renderer's device, textures and skinned-model renderable.
class GfxDevice;
class GfxTexture;
struct Cal3DRenderableActor;

struct Cal3DActor;
struct RegObject;


// ---- Object kinds, enemy types, flags -----------------------------------------

enum ObjectKind : i32 {
  kKindCharacter = 0,
  kKindPickup = 1,
  kKindGasBottleDebris = 2,
  kKindScarecrow = 3,
  kKindAllyCopy = 4,
  kKindBouncingBetty = 6,
  kKindMedicNpc = 7,
  kKindSaw = 8,
  kKindHomingShot = 9,
  kKindTurret = 10,
  kKindKillDebris = 11,
  kKindVictimNpc = 12,
  kKindTurbine = 14,
  kKindThumper = 15,
  kKindTracer = 16,
  kKindProjectile = 19,
  kKindSky = 20,
  kKindEnemyMine = 21,
  kKindBarricade = 110,
  kKindBarricadeDamaged = 111,
  kKindFence = 120,
  kKindFenceDamaged = 121,
};

// Enemy-type bits (CActor::enemyType).
enum EnemyType : u32 {
  kZombieWhite = 1,
  kZombieFat = 2,
  kZombieOverall = 4,
  kZombieOverall2 = 8,
  kZombieOld = 16,
  kZombieWoman = 32,
  kZombieBlack = 64,
  kZombieBlack2 = 128,
  kZombieThin = 256,
  kZombieWomanBig = 512,
  kZombieWoman2 = 1024,
  kZombiePatient = 2048,
  kZombiePatient2 = 4096,
  kZombieAttendant = 8192,
  kZombieNurse = 16384,
  kZombieBaseball = 32768,
  kZombieMachete = 0x10000,
  kZombieBomber = 0x20000,
  kZombieFatHeadless = 0x40000,
  kBossButcher = 0x80000,
  kBossGrenade = 0x100000,
  kBossAxe = 0x200000,
  kBossChainsaw = 0x400000,
  kBossGun = 0x800000,
  kBossMinigun = 0x1000000,
  kBossBrawler = 0x2000000,
};
constexpr u32 kBossTypeMask = 0x3F80000;
constexpr u32 kEnemyTypeChicken = 13;

// CActor::flags.
constexpr u32 kActorFlagSpawnedPlayer = 0x100;
constexpr u32 kActorFlagPlayer = 0x2000000;
constexpr u32 kActorFlagRemote = 0x4000000;
constexpr u32 kActorFlagPlayerUpdate = 0x80000000u;

// Ids of actors made on an online client start here.
constexpr u32 kClientActorIdBase = 10000000;

constexpr int kActorNameLength = 32;
constexpr int kWeaponRows = 32;
constexpr int kPerkCount = 80;
constexpr int kItemSlots = 32;
constexpr int kPathPoints = 32;

// ---- The actor record ---------------------------------------------------------

// Every live world object. Constructed by Actor_Construct; all fields not set
// there start at zero.
struct CActor {
  CActor* next = nullptr;
  Cal3DActor* modelTemplate = nullptr;
  CalModel* calModel = nullptr;
  u32 id = 0;
  i32 playerClass = 0;
  f32 netClockA = 0;
  f32 netInterval = 0;
  f32 netClockB = 0;
  NxController* controller = nullptr;
  Vec3 pendingMove;
  NxActor* physicsActor = nullptr;
  Vec3 poseOffset;
  f32 physicsPoseWeight = 0;
  f32 reviveProgress = 0;
  f32 backToBackTime = 0;
  i32 score = 0;
  i32 shotsFired = 0;
  i32 shotsHit = 0;
  i32 kills = 0;

  // Statistics block.
  i32 killsThisLife = 0;
  i32 bestLifeKills = 0;
  i32 hitsTaken = 0;
  f32 fullHealthTime = 0;
  f32 item21Time = 0;
  f32 item2Time = 0;
  f32 cloakTime = 0;
  f32 damageDealt = 0;
  f32 timePlayed = 0;
  u32 lastXp = 0;
  u32 bestXpGain = 0;
  i32 itemsCollected = 0;
  i32 injectorsUsed = 0;
  f32 distanceWalked = 0;  // metres (the statistics record takes whole metres)

  u32 xp = 0;
  i32 perkPicks = 0;
  i32 revives = 0;
  i32 lastRevivedSlot = -1;
  f32 weaponUse[kWeaponRows] = {};

  // Player state block.
  u8 hiddenFlag = 0;
  u8 netFired = 0;
  i32 netQueuedAnimation = 0;
  u8 pendingWeaponRow = 255;
  i32 pendingWeaponFrames = 0;
  f32 bounce = 0;
  f32 bounceSpeed = 0;
  // Banked experience, units of 100000 XP: read by the completion bonus and
  // the shown XP; nothing in the game banks any (no rule names the banker),
  // so it stays 0.
  u32 bankedXp = 0;
  i32 leaderboardScore = -1;
  f32 grenadeRegenTimer = 30;
  f32 timeTravelTime = 0;
  f32 armoryTime = 0;

  // Achievement counters.
  u32 bossKillMask = 0;
  u8 freeGrenadeFlag = 0;
  f32 breatherTime = 0;
  f32 lowHealthTime = 0;
  u8 pinpointCandidate = 1;
  f32 timeInGame = 0;
  u32 medicRevives = 0;
  u8 provoked = 0;
  f32 provokedGrace = 0;

  Vec2 pathPoints[kPathPoints] = {};  // x, z
  i32 pathIndex = 0;
  i32 pathCount = 0;
  u8 canPath = 0;
  i32 weaponSubmeshBase = 8;
  f32 flameDelay = 0;
  u32 statusSprite = 0;  // the player's list-2 billboard (the low-health blink), 0 none
  i32 objectKind = kKindCharacter;
  SoundHandle loopVoice = static_cast<SoundHandle>(-1);
  u8 noShadow = 0;
  u8 fireAlternate = 0;
  f32 overheadValue = 0;
  f32 voiceCooldown = 0;
  f32 fade = 1.0f;
  u8 gutBurstable = 0;
  u8 countsAsKill = 1;
  wchar_t name[kActorNameLength] = {};
  wchar_t displayName[kActorNameLength] = {};
  f32 modelMatrix[16] = {};
  Vec3 position;
  Vec3 prevPosition;
  Vec3 netPosition;
  f32 tilt = 0;
  f32 yaw = 0;
  f32 roll = 0;
  f32 netYaw = 0;
  f32 prevYaw = 0;

  // Movement block.
  Vec3 netAimVector;
  f32 moveSpeed = 0;
  f32 baseSpeed = 0;
  f32 spawnAnimSpeed = 0;
  f32 speedRamp = 1.0f;  // a hit sets 0.8; it grows back by 1 % a frame
  f32 pauseTimer = 0;
  Vec3 moveDirection;
  u8 runRequest = 0;
  f32 runTimer = 0;

  u32 spawnTime = 0;
  f32 heartbeatTimer = 0;
  u8 onScreen = 0;
  u32 enemyType = 0;
  u8 removeFlag = 0;
  Vec3 deathPoint;
  u32 targetId = 0;
  u32 targetTime = 0;
  i32 animationId = -1;
  f32 animationTime = 0;
  f32 flinchTimer = 0;
  i32 nextState = 0;
  f32 rollTimer = 0;
  Vec3 rollDirection;
  f32 stamina = 0;
  i32 queuedAnimation = -1;
  i32 lastActionAnimation = 0;
  u8 thinStagger = 0;
  f32 headTurn = 0;
  u8 poseStale = 0;        // the mixer moved on since the skeleton was last posed
  u8 headTurnPending = 0;  // the head turn waits for the next posing
  i32 swapped = 0;         // model-swap state of a body (gore code)
  u32 flags = 0;
  u8 triggerArmed = 0;
  i32 netOwner = -1;

  i32 boneWeapon = -1;
  i32 boneWeapon2 = -1;
  i32 boneMelee = -1;
  i32 boneRightHand = -1;
  i32 boneLeftFoot = -1;
  i32 boneRightFoot = -1;
  i32 boneSpine1 = -1;
  i32 boneHead = -1;

  i32 weapon = 0;
  i32 previousWeapon = 0;
  i32 clipAmmo = 0;
  i32 grenades = 0;
  i32 grenadesThrown = 0;
  i32 previousWeaponAmmo = 0;
  u8 perks[kPerkCount] = {};
  u8 itemOwned[kItemSlots] = {};
  f32 itemTimer[kItemSlots] = {};
  f32 itemPower[kItemSlots] = {};
  f32 deathClockTime = 0;
  f32 clockTickTimer = 0;
  f32 removalTimer = 0;
  u8 removalTimerSet = 0;
  f32 health = 100;
  f32 damageOverTime = 0;
  u32 burnTickTime = 0;
  u32 lastHitTime = 0;
  Vec3 hitOrigin;
  f32 hitForce = 0;
  f32 deathTimer = 0;

  // Weapon timers.
  f32 spinSoundDelay = 0;
  f32 sustainedFire = 0;
  f32 timeSinceShot = 0;
  f32 triggerHeldTime = 0;
  f32 shellReloadTimer = 0;
  f32 spin = 0;
  f32 reloadTimer = 0;
  f32 reloadDuration = 0;

  Vec3 moveTarget;
  f32 repathCountdown = 0;
  u32 shadowId = 0;
  u8 mayTaunt = 0;
  CActor* target = nullptr;
  u8 instantKill = 0;
  u8 isEnemy = 0;
  u8 weaponLocked = 0;
  u8 previousWeaponLocked = 0;
  f32 maxHitPoints = 100;
  f32 reach = kInchesPerMeter;
  u32 deathTime = 0;
  f32 burnTimer = 0;
  f32 downedSpriteTimer = 0;
  f32 splatTimer = 0;
  f32 burstTimer = 0;
  f32 allyLife = 0;
  u32 kickCounter = 0;
  u32 inputBits = 0;
  f32 tint[8] = {};
  u8 isHillLeader = 0;
  f32 hillTime = 0;

  // Actor update pass.
  f32 bleedTime = 0;        // seconds of bleeding left after a head loss (the headless swap)
  f32 bleedCountdown = 0;   // to the next blood spurt
  u8 deathHandled = 0;      // the death timer ran out
  u8 landed = 0;            // a gas bottle has landed
  f32 pulseSpeed = 0;       // tint pulse of pickups (0: none)
  f32 pulse[3] = {};
  f32 inputAxisX = 0;       // player input axes, -1..1 (left-right, down-up)
  f32 inputAxisY = 0;

  // Damage, deaths, gore and burning.
  u8 firstLife = 1;            // the "Last Breath" chance is still there
  u8 healable = 1;             // the "Death Clock" chance is still there (healing needs it)
  f32 flameTimer = 0;          // to the next flame of a burning body
  f32 smoulderTimer = 0;       // a replacement body smoulders
  u8 fallDone = 0;             // the body's fall effects have played
  u8 hasHitPlayer = 0;         // this enemy has hurt a player
  u8 wasHurt = 0;              // this player was hurt in this game
  f32 firstHurtTime = 0;       // game clock of that first hurt
  f32 unhurtTime = 0;          // time since the last hurt, and its best
  f32 bestUnhurtTime = 0;
  f32 specialTimer = 0;        // an enemy's special-attack timer
  f32 meleeStrikeTimer = 0;
  f32 swingHold = 0;
  u8 coldBloodedLost = 0;      // the player has moved (set by the movement input)
  i32 weaponKills[kWeaponRows] = {};
  i32 killCounters[32] = {};   // the kill achievements' counts (combat code)
  i32 recentKills23 = 0;       // kills of log type 23 in the last 9 s
  i32 favouriteWeaponKills = 0;
  f32 kill100Time = -1;        // game clock when 100 and 1000 kills were reached
  f32 kill1000Time = -1;
  u32 hitsReceived = 0;         // hits this actor took (not refused), their last
  f32 lastHitAmount = 0;        // amount as it arrived and its damage flags
  u32 lastHitFlags = 0;

  // Roster block.
  i32 playerRank = 0;        // 0..8
  f32 boostTimer = 0;        // the slow-motion boost, seconds
  i32 deaths = 0;
  u32 intervalBossKillMs = 0;  // time of the last kill of the bit-24 boss type

  // Actor-list queries and area effects.
  u8 retarget = 0;        // set: the enemy's path logic chooses a new goal
  u8 bomberArmed = 0;     // a bomber from its spawn until a roll makes it safe or it bursts

  // Players, weapons, melee and companions.
  u8 padAReleased = 0;       // the pad's A has been up since the menus or the perk panel used it
  u8 padBReleased = 0;
  u8 grenadeReleased = 1;    // the pad's grenade control was let go since its last throw or kick
  i32 pendingPerkPicks = 0;
  u8 padFirePrev = 0;        // a pad player's fire state of the previous frame
  f32 meleeSprayTimer = 0;
  f32 actionTimer = 0;       // time left of the running swing or kick
  u8 swingChain = 0;
  f32 stepTimer = 0;
  f32 aimDot = 0;
  u8 aimForward = 1;
  i32 bombersRolledInto = 0;
  u8 allyActive = 0;         // an ally copy's authority byte: this machine drives it
  f32 allyFadeIn = 0;
  f32 shotTimer = 0;
  i32 weaponPickups = 0;
  i32 reloadsStarted = 0;
  i32 rollsStarted = 0;
  f32 reloadTimeTotal = 0;   // seconds spent reloading (statistic)
  i32 bulletsFired = 0;      // "TonOfBullets"
  i32 pushoverCount = 0;
  i32 grenadeTeleports = 0;
  i32 molotovCount = 0;
  i32 explosivesCount = 0;
  i32 demolitionsCount = 0;
  u8 grenadeGlowShown = 0;   // a grenade's warning glow has been started
  i32 allyOwnerSlot = -1;    // an ally copy's owner in the roster
  // World objects and hit effects.
  u32 shotBurns = 0;      // victims set alight by this player's burning rounds

  // World objects: obstacles, pickups, NPCs, ally copies and spawned enemies.
  u8 showHealthBar = 0;      // a boss whose bar the HUD shows

  // Game rules.
  i32 kingPoints = 0;
  // Clears ACH_GUNSLINGER's condition: no rule of the game sets it, so it
  // stays 0.
  u8 gunslingerLost = 0;
  // Enemy behaviour: attack and special timers, walking factors, the fuse,
  // routes and the head turn. (The surround assignment is targetId and
  // targetTime, written by Actor_SetTarget.)
  f32 lungeCooldown = 0;         // no new attack while above 0
  f32 barricadeHitTimer = 0;     // to the next blow on a barricade
  f32 speedFactor = 1.0f;        // per-actor factor on every speed
  f32 turnRate = 2.0f;
  u8 surroundArrived = 0;
  Vec3 lookAtPoint;
  u8 lookAtActive = 0;
  f32 bossSpecialCooldown = 0;
  u8 fuseLit = 0;
  f32 fuseTimer = 0;
  f32 barricadeCheckTimer = 0;
  u8 facingBarricade = 0;
  u32 tauntStamp = 5;
  u8 turnToggle = 0;
  i32 sideRoute = 0;             // 0 none, 1 and 2 the side routes, 3 the bomber route
  CActor* lastAttacker = nullptr;
  u8 runDoubled = 0;             // a provoked runner's run time was doubled this run
  u8 pathTruncated = 0;          // the path was longer than the stored waypoints
  // Items and pickups.
  f32 fuseBeepTimer = 0;         // seconds since the dynamite's last beep
  f32 mineLayerTimer = 0;        // seconds since the minelayer's last look
  Vec3 lastMinePoint;            // where the minelayer laid its last mine
  u8 available = 1;              // a pickup that may be taken (cleared while it is)
  i32 healthPickupsAtFull = 0;   // health pickups taken at full health, 0..10
  i32 thumpersPlaced = 0;        // rammers placed from pickups
  i32 flashoutCount = 0;         // flashouts set off by a Scout in a shared game

  // Player records from the network.
  i32 bossKills = 0;             // bosses this player killed
  i32 trackedAchievement = -1;   // the achievement a client's player follows, -1 none
  u32 netStateWord = 0;          // the network state word the records carry
  u8 netDeathBuilds = 0;         // host states built since its death (a body or a dead enemy)

  // HUD: level-ups, badges and the aiming overlay.
  i32 lastNoticedLevel = 0;      // the level the score panel last banked picks for
  u8 levelUpNoticeShown = 0;     // the level-up notice of the pending pick was shown
  f32 levelUpBadgeTimer = 0;     // 1.0 at a level-up, down to 0 as the badge rises
  f32 autoPerkWait = 0;          // online Auto Perk Mode: seconds before a pick may bank
  f32 rangeRingFactor = 0;       // size factor of the aiming range ring, decayed by the HUD
  f32 respawnCountdown = 0;      // king of the hill: seconds until a dead player comes back

  // Perks: the last one applied and the clocks of the timed abilities
  // (seconds, counting up to the ability interval). A client's update
  // carries the last one to the host.
  i32 lastPerk = 0;
  f32 sawBladeClock = 0;    // "Saw Blades"
  f32 seekerClock = 0;      // "Seekers"
  f32 handOfGodClock = 0;   // "Hand of God"
  f32 venomClock = 0;       // "Venom"
  f32 aftershockClock = 0;  // "Aftershock"
  f32 fuzeBoltClock = 0;    // "Fuze Bolt"
};

// Paces "Auto Experience" (seconds; one clock for every player).
extern f32 autoXpClock;

// The actor list (head), its count and the running id counter.
extern CActor* g_Actors;
extern u32 g_ActorCount;
extern u32 g_ActorNextId;

// ---- Actor record and list ----------------------------------------------------

// A new actor of the template, at the head of the list; null when the
// template is null or the model instance cannot be made. The device is not
// used.
CActor* Actor_Create(GfxDevice* device, Cal3DActor* modelTemplate);
// An actor of the model template of that name (Actor_Create), or null.
CActor* Actor_CreateByName(const char* templateName);
// Destroys and frees the actor a record owns, clearing the record's pointer
// first (so that the world objects' forgetting finds nothing to clear).
void Actor_DestroyOwned(CActor** slot);
// Fills a fresh record (ids, defaults, tint) and links it at the head.
void Actor_Construct(CActor* actor);
// Releases what the actor owns, clears references to it and unlinks it.
// The caller deletes the record.
void Actor_Destroy(CActor* actor);
void Actor_DestroyAll();
CActor* Actor_GetListHead();
CActor* Actor_FindById(u32 id);
// Case-insensitive; null for a null or empty name.
CActor* Actor_FindByName(const wchar_t* name);
// False for a null name or one another actor bears; longer names are cut to
// 31 characters.
bool Actor_SetName(CActor* actor, const wchar_t* name);
Vec3* Actor_GetPosition(CActor* actor, Vec3* out);
void Actor_SetPosition(CActor* actor, const Vec3& position);
void Actor_SetKindFromName(CActor* actor);
// The actor's definition (through its template), or null.
RegObject* Actor_GetDefinition(const CActor* actor);

// ---- Object registry ("registry.txt") -------------------------------------------

// RegObject::flags.
constexpr u32 kRegVisible = 0x1;
constexpr u32 kRegDestructible = 0x2;
constexpr u32 kRegCollectible = 0x4;
constexpr u32 kRegNoMipmap = 0x8;
constexpr u32 kRegCollector = 0x10;
constexpr u32 kRegSoundFx = 0x20;
constexpr u32 kRegShadowCaster = 0x40;
constexpr u32 kRegAreaSensitive = 0x80;
constexpr u32 kRegAffectArea = 0x100;
constexpr u32 kRegBodyPart = 0x200;
constexpr u32 kRegDeleteOnDestruction = 0x400;
constexpr u32 kRegSolid = 0x800;
constexpr u32 kRegParticleEmitter = 0x1000;
constexpr u32 kRegTrigger = 0x2000;
constexpr u32 kRegEndEffector = 0x4000;
constexpr u32 kRegMotion = 0x8000;
constexpr u32 kRegControllable = 0x10000;
constexpr u32 kRegPivoted = 0x20000;
constexpr u32 kRegPhysics = 0x40000;
constexpr u32 kRegSetOnFloor = 0x80000;
constexpr u32 kRegWeapon = 0x100000;
constexpr u32 kRegWeaponNoNpcFire = 0x200000;
constexpr u32 kRegTargeting = 0x400000;
constexpr u32 kRegCover = 0x800000;
constexpr u32 kRegAiCapable = 0x1000000;
constexpr u32 kRegShadowReceiver = 0x4000000;
constexpr u32 kRegCollisionMask = 0x8000000;
constexpr u32 kRegNoTranslucency = 0x10000000;
constexpr u32 kRegNoFog = 0x20000000;

enum TeamId : i32 { kTeamNeutral = 0, kTeamFriend = 1, kTeamFoe = 2 };

// One object definition; shared by every template and actor made from it.
struct RegObject {
  RegObject* next = nullptr;
  std::string objectName;        // empty when the file gave none
  std::string fileName;          // FILENAME + ".cfg"
  std::string shadow;
  std::string linkedObjectName;
  u32 index = 0;
  u32 flags = kRegVisible;
  u8 loaded = 0;                 // its template was tried
  Cal3DActor* modelTemplate = nullptr;  // the template, when it loaded
  f32 maxVelocity = 0;
  f32 acceleration = 0;
  f32 hitPoints = 100;
  f32 damage = 0;
  f32 damageRadius = 0;
  f32 attackDelay = 0.5f;
  f32 range = 0;
  f32 speedMod = 1.0f;
  f32 zoomControl = 1.0f;
  f32 scale = 1.0f;
  f32 muzzleVelocity = 0;
  f32 projectileAcceleration = 1.0f;
  u8 smokeTrail = 0;
  i32 firingRate = 0;
  i32 fireDelay = 0;
  i32 numBarrels = 1;
  i32 maxUnits = 1;
  i32 numSubUnits = 1;
  f32 zoomFactor = 100;
  i32 gameId = 0;
  i32 weaponId = 0;
  i32 aiPriority = 0;
  i32 teamId = kTeamNeutral;
  u8 soundLoop = 0;
  i32 maxInstances = 1;
  u8 preload = 0;
  u8 perPixelLighting = 0;
  f32 attackRange = kInchesPerMeter;
  f32 knockThreshold = 75;
  i32 numMorphTargets = 0;
  u8 useHwSkinning = 1;
};

// Frees every record and reads the file; returns the number of records.
int RegObject_RegisterObjects(const char* path);
// Creates the template of every record not yet tried, then applies the
// built-in stat table; returns the number of records that have a template.
int RegObject_LoadAll(bool progress);
// Applies one assignment; false for an unknown key.
bool RegObject_SetProperty(RegObject* obj, const char* key, const char* value);
RegObject* RegObject_FindByName(const char* name);
RegObject* RegObject_FindById(u32 index);
void RegObject_FreeAll();
// Reads registry text (the file's bytes) into records; returns how many.
int RegObject_ParseBuffer(const char* text, size_t size, const char* pathForLog);
RegObject* RegObject_GetListHead();
int RegObject_Count();

// ---- Model templates ----------------------------------------------------------

struct Cal3DActor {
  Cal3DActor* next = nullptr;
  std::string directory;
  std::string templateName;
  RegObject* regObject = nullptr;
  f32 scale = 1.0f;
  i32 morphCount = 0;
  CalCoreModel* coreModel = nullptr;
  Cal3DRenderableActor* renderable = nullptr;
};

extern Cal3DActor* g_Cal3DActors;

Cal3DActor* Cal3DActor_Create(GfxDevice* device, const char* path, const char* name, u8 hardwareSkinning,
                              i32 morphTargets);
// A new template of the name with an empty core model "dummy", at the head.
Cal3DActor* Cal3DActor_Construct(const char* name);
// Releases the core model and unlinks; the caller deletes the template.
void Cal3DActor_Destroy(Cal3DActor* tmpl);
void Cal3DActor_FreeAll();
Cal3DActor* Cal3DActor_FindByName(const char* name);
bool parseModelConfiguration(Cal3DActor* tmpl, const char* path);

// ---- Weapon table ---------------------------------------------------------------

struct WeaponDef {
  wchar_t displayName[64] = {};
  char modelName[32] = {};
  u8 isMelee = 0;
  u8 decapitates = 0;
  u8 shocks = 0;
  u8 gutBurst = 0;
  u8 isLoop = 0;
  u8 isDual = 0;
  u8 isBurst = 0;
  f32 range = 59.05512f;
  u8 alternateDeath = 0;
  u8 shellSound = 0;
  u8 spinReload = 0;
  i32 shellsPerReload = 0;
  u8 isHeavy = 0;
  u8 shellModel = 0;
  f32 muzzleOffset = 0;
  GfxTexture* tracerTexture = nullptr;  // texture-cache handle
  i32 damage = 0;
  f32 projectileSpeed = 24;
  f32 tracerLength = 55.11811f;
  f32 tracerWidth = 21.653543f;
  u8 projectileTag = 0;
  i32 pellets = 0;
  i32 autoRate = 1;
  u32 reloadMs = 0;
  i32 semiAutoRate = 0;
  i32 magazineSize = 0;
  f32 weight = 5.0f;
  u8 detonatable = 0;
  u8 penetrates = 0;
  u8 unlocked = 0;
  u8 defaultUnlocked = 0;
  u8 clusterShot = 0;
  u8 countsBullets = 0;
  u8 spinUp = 0;
  u8 reloadsByShell = 0;
};

extern WeaponDef g_WeaponTable[kWeaponRows];
extern i32 g_WeaponCount;

// Fills the table; returns 24, which the caller stores as the count.
i32 WeaponTable_Init();
i32 WeaponTable_Count();
// 0 <= index < 32.
bool WeaponTable_IsValidIndex(i32 index);
// A row of the table, or null for an invalid index.
WeaponDef* WeaponTable_Get(i32 index);
bool WeaponTable_Unlock(i32 index);
i32 WeaponTable_FirstLocked();
void WeaponTable_ResetUnlocks();
i32 WeaponTable_RandomLocked();
i32 WeaponTable_FindByModel(const char* model);
void World_ClearPlayerSlotTable();

// ---- Animation and bones ----------------------------------------------------------

i32 Actor_FindBone(CActor* actor, const char* name);
void Actor_BindBones(CActor* actor);
// Model-space position of a bone; zero for a bad index or no model.
Vec3* Actor_GetBonePos(CActor* actor, i32 bone, Vec3* out);
// False (nothing read or written) for a bad index or no model.
bool Actor_GetBoneRotation(CActor* actor, i32 bone, Quat* out);
bool Actor_SetBoneRotation(CActor* actor, i32 bone, const Quat& q);
Mat4 Actor_GetWorldMatrix(CActor* actor);
bool Actor_PlayAnimation(CActor* actor, i32 n, bool asAction, f32 delay, bool replace, f32 timeFactor);
// Advances the mixer; the skeleton is posed when it is next looked at.
void Actor_UpdateAnimation(CActor* actor, f32 step);
// Poses the skeleton if the mixer moved on since; every reader of bones
// (bone queries, drawing) goes through it.
void Actor_UpdatePose(CActor* actor);
// Sets the mixer's animation time (nothing without a model).
void Actor_SetAnimationTime(CActor* actor, f32 seconds);
f32 Actor_GetAnimationDuration(CActor* actor, i32 n);
i32 Actor_GetAnimationCount(CActor* actor);
// The mixer's animation time, 0 without a model.
f32 Actor_GetMixerTime(CActor* actor);
bool Actor_IsInAttackAnimation(CActor* actor);
bool Actor_IsInGetUpAnimation(CActor* actor);
bool Actor_IsAttackHitWindow(CActor* actor);
bool Actor_IsStillFalling(CActor* actor);
// Ignored for an index outside the template's submeshes.
void Actor_ShowSubmesh(CActor* actor, i32 submesh, bool show);
void Actor_UpdateWeaponSubmeshes(CActor* actor);
Vec3* Actor_GetMeleePoint(CActor* actor, Vec3* out);
void Actor_TurnBoneToPoint(CActor* actor, i32 bone, const Vec3& point, f32 offsetDeg);
void Actor_TurnBoneTowards(CActor* actor, const Vec3* point);
// Number of submeshes the actor's model shows (attached meshes' submeshes).
i32 Actor_GetSubmeshCount(CActor* actor);

// ---- Actor helpers ------------------------------------------------------------

bool Actor_IsEnemy(const CActor* a);
bool Actor_IsZombieWhite(const CActor* a);
bool Actor_IsZombieFat(const CActor* a);
bool Actor_IsZombieOverall2(const CActor* a);
bool Actor_IsZombieWoman(const CActor* a);
bool Actor_IsZombieBlack(const CActor* a);
bool Actor_IsZombieThin(const CActor* a);
bool Actor_IsBomber(const CActor* a);
bool Actor_IsFatHeadless(const CActor* a);
bool Actor_IsBrawler(const CActor* a);
bool Actor_IsPlainZombie(const CActor* a);
bool Actor_IsTypeInLocomotionSet(const CActor* a);
bool Actor_IsMedicNpc(const CActor* a);
bool Actor_IsTurret(const CActor* a);
bool Actor_IsAllyCopy(const CActor* a);
bool Actor_IsIntactBarricade(const CActor* a);
bool Actor_IsPlayerCharacter(const CActor* a);
bool Actor_TestFlag26(const CActor* a);
bool Actor_IsCollectible(const CActor* a);
bool Actor_IsWeaponObject(const CActor* a);
bool Actor_IsBodyPartObject(const CActor* a);
bool Actor_IsHealthPickup(const CActor* a);
bool Actor_IsBoss(const CActor* a);
// True when the definition's object name equals the text (any case).
bool Actor_IsNamed(const CActor* a, const char* name);

void Actor_SetRemoteControlled(CActor* a, bool remote);
i32 Actor_GetNetOwner(const CActor* a);
i32 Actor_GetLocalPlayerIndex(const CActor* a);
void Actor_AddYaw(CActor* a, bool apply, f32 angle);
Vec3 Actor_GetForwardVector(const CActor* a);
void Actor_SetPendingValue(CActor* a, f32 value);
void Actor_SetHitOrigin(CActor* a, const Vec3* point, f32 force);
void Actor_SetTarget(CActor* a, u32 id);
void Actor_StopLoopSound(CActor* a);
void Actor_AddScore(CActor* a, i32 n);
void Actor_AddXp(CActor* a, u32 n);
i32 Actor_GetLevel(const CActor* a, bool flag = false);
u32 Actor_GetBankedXp(const CActor* a);
f32 Actor_GetAccuracy(const CActor* a);
i32 Actor_CountHeldItems(const CActor* a);
i32 Actor_CountOwnedPerks(const CActor* a);
i32 Actor_GetPerkPicksLeft(const CActor* a);
// All six boss types of bits 19..24 of bossKillMask killed ("Victor").
bool Actor_CountPerkBits(const CActor* a);
i32 Actor_GetFavouriteWeapon(const CActor* a);
f32 Actor_GetWeaponSpread(const CActor* a);
i32 Actor_GetClipSize(const CActor* a, bool previous);
// A random allowed weapon row; -1 when no row is allowed.
i32 Actor_PickRandomWeapon(const CActor* a);
f32 Actor_GetBarricadeIntegrity(const CActor* a);
void Enemies_ForceRepath();
const wchar_t* Actor_GetPickupDisplayName(const CActor* a);
const wchar_t* Pickup_DisplayNameFor(const char* definitionName);
void Actor_AwardAchievement(CActor* a, i32 achievement);
void Actor_DrawOverheadText(CActor* a);
void Actor_ShowDamageNumber(CActor* a, f32 amount);
i32 Perks_CountOwned();
bool Actor_IsPerkAvailable(const CActor* a, i32 perk);
f32 Actor_ScaleIncomingDamage(const CActor* a, f32 amount, u32 nowMs);
f32 Actor_GetMoveSpeed(CActor* a, u8* backwards);
void Actor_KnockDown(CActor* a, const Vec3* point, const Vec3& direction, f32 push);
void Actor_Revive(CActor* a, bool asMedic);
void Actor_TurnTowardsPoint(CActor* a, const Vec3& direction, f32 rate);
Vec3* Actor_GetAimPosition(CActor* a, Vec3* out);
Vec3* Actor_GetCursorWorldPoint(CActor* a, Vec3* out);
void Actor_SummonAllyCopy(CActor* owner, const Vec3* point, f32 value);
void Actor_PlayReloadSound(CActor* a);
// Fills the 68-byte statistics record of a leaderboard score.
bool Actor_FillStatsRecord(CActor* a, u8* record, bool timed, i32 board);
constexpr int kStatsRecordSize = 68;
// The details of a statistics record as the leaderboard screen shows them:
// the detail word after the score (0..15), its half (0 whole, 1 low, 2 high),
// how it reads, and whether it shows only with the flag of word 13's low
// half.
struct StatsRecordDetail {
  enum Kind : u8 { kExperience, kCount, kGameTime, kWeapon, kSeconds };
  const wchar_t* label;
  i32 word;
  u8 half;
  Kind kind;
  bool flagged;
};
constexpr i32 kStatsRecordFlagWord = 13;
constexpr u32 kStatsRecordFlag = 0x8000;
extern const StatsRecordDetail kStatsRecordDetails[16];

// The slow-down frame counter read by Actor_GetMoveSpeed.
extern i32 g_SlowDownFrames;
// Experience of the first local player, kept for the HUD.
extern u32 g_LocalPlayerXp;

// ---- Game start, bodies, experience, display ------------------------------------

void Game_StartWithTimeToBeat();
void Game_StartWithScoreToBeat();
void Game_StartTutorial();
void Game_SetPaused(bool paused);
void World_StopActorSounds();
// An online game on a machine that is not the host.
bool World_IsOnlineClient();
// The authority byte of a new world-object record: 1 when this machine
// decides for it (every game that is not online, and the host).
u8 World_AuthorityByte();

f32 Corpse_GetLifetime(bool boss);
f32 Corpse_GetSwapLifetime();
void World_ApplyCorpseLimit();

i32 Xp_LevelFromXp(u32 xp, f32* fraction = nullptr);
i32 Xp_LevelFromXpLinear(u32 xp, f32* fraction = nullptr);
u32 Xp_ToNextLevel(u32 xp);

i32 Anim_NextReactionVariant();
i32 Anim_NextDeathVariant();
void Anim_ResetVariants();
bool Anim_IsReactionOrDeath(i32 id);

bool Zombie_IsCommonTypeBit(u32 bit);
i32 Player_ClassFromModelName(const char* model);
i32 Player_WeaponSubmeshBase(i32 playerClass);
// A class-selection preview character exists.
bool World_PlayerModelsExist();
bool Damage_IsBurnType(u32 damageType);
f32 Ai_GetDifficultyDelay();
f32 Game_TimeFactor();
f32 Players_GetAverageXp();
i32 Input_GetActivePadIndex();
void World_SetDecalLimits();
// The world pulse: [0] the phase 0..1, [1] its rate (+1 or -1), which the
// aiming overlay writes. The game frame advances the phase.
extern f32 g_PulseParams[2];
f32 World_GetPulsePhase();
void World_AdvancePulsePhase(f32 frameTime);

void Perk_GetEffectColor(i32 perk, f32* r, f32* g, f32* b);
i32 Perk_GetIconIndex(i32 perk);

void Time_SplitSeconds(f32 seconds, i32* hours, i32* minutes, i32* secs, i32* hundredths);
// Writes the value with thousands separators into out (at most outSize
// characters with the terminator).
void Text_FormatThousands(wchar_t* out, size_t outSize, i32 value, bool comma);

bool Tutorial_IsEnabled();

// ---- World-wide state named by the start-up ---------------------------------------

// Sets the in-game and pause flags of the start-up to their initial values.
void World_InitFlags();

// ---- Actor update pass -------------------------------------------------------------

// The frame's pass over every actor but the four players (flag 0x80000000),
// with the frame step already scaled for the game's speed. Actors flagged
// for removal are destroyed right after their own update.
void Actors_UpdateAll(f32 dt);
void Actor_Update(CActor* actor, u32 nowMs, f32 dt);
// Sinking, fading and the removal decision at the end of Actor_Update.
void Actor_PostUpdate(CActor* actor, f32 dt);
void Actor_UpdateTint(CActor* actor, f32 dt);
void Actor_UpdateMoveInput(CActor* actor);
void Actor_EmitBleedEffect(CActor* actor, f32 dt);
void Actors_UpdateVisibility();
void Actor_SyncFromPhysics(CActor* actor);
void Actors_SavePreviousPositions();
// Moves every controller by its actor's pendingMove (which stays set).
void Actors_MoveControllers();
// The saw sound's countdown (the saw update counts it down).
extern f32 g_SawSoundCountdown;
// The players' upper-body aim blend; the aim bone turns only outside (0, 1).
// A roll sets 0.4 and the weapon step eases it back to 0 over the roll.
extern f32 g_AimBlend;

// ---- Physics scene, controllers and bodies -----------------------------------------

// The physics world works in metres; everything given to these calls is in
// world units (inches) unless named otherwise. Every call tolerates a
// missing scene (a failed start-up), controller or body by doing nothing and
// answering null or zero.

// Collision groups: 0 debris and props (characters pass through), 1 the
// ground plane and the level mesh, 2 walls and barricade blocks (characters
// collide; dynamic ones are pushed).
constexpr u16 kPhysicsGroupDebris = 0;
constexpr u16 kPhysicsGroupLevel = 1;
constexpr u16 kPhysicsGroupBlocks = 2;
// The fixed step and the most backlog kept in the accumulator.
constexpr f32 kPhysicsStep = 1.0f / 60.0f;
// Simulation time received but not yet stepped (seconds).
extern f32 g_PhysicsStepAccumulator;

// Start-up: SDK, the one scene (gravity (0, -9.81, 0)), cooking and the
// controller manager. The first argument is not read (gravity is fixed),
// nor the third.
void PhysicsInitialize(f32 gravityHint, i32 sceneCount, i32 unused);
void Physics_Shutdown();
// Adds dt to the accumulator and runs one fixed step of 1/60 s when a whole
// step has gathered; never more than one step a frame, and never more than
// one step of backlog kept.
void Physics_Step(f32 dt);
// Moves the controllers' kinematic actors, only in a frame that stepped.
void Physics_UpdateControllers();
// The debug view of the scene, in a scene of its own (the game frame calls
// it after its own scene has ended).
void Physics_DebugRender();
void Physics_DrawDebugRenderable(const phys::DebugRenderable* renderable);
// Every actor of the scene (the controllers' own ones too); 0 without a scene.
u32 Physics_GetSceneActorCount();
// Every actor but the controllers' own ones (level reset, shut-down).
void Physics_ReleaseAllActors();
// The cooking library's calls; false when it cannot be had.
bool Cooking_Init(phys::UserAllocator* allocator, phys::UserOutputStream* output);
bool Cooking_CookTriangleMesh(const phys::TriangleMeshDesc& desc, phys::Stream& stream);
void Cooking_Close();

// A box controller whose foot is at the position; null without both
// arguments or a scene. Each controller keeps its own half extents.
NxController* Physics_CreateCharacterController(const Vec3* position, const Vec3* halfExtents);
// Moves with groups 1 and 2 and no extra lift; returns the collision flags.
u32 Physics_MoveController(NxController* controller, const Vec3& displacement);
// Displacement and extra lift in metres. A controller whose foot is above
// 0.01 m gets a pull of 1 cm down. Returns the collision flags (1 sides,
// 2 up, 4 down).
u32 Physics_MoveControllerMasked(NxController* controller, const Vec3& displacementMetres, u32 groupMask,
                                 f32 extraLiftMetres);
// Teleports the controller; its foot never goes below 0.01 m.
void Physics_SetControllerPosition(NxController* controller, const Vec3& foot);
// The foot position; (0, 0, 0) for a null controller.
Vec3* Physics_GetControllerPosition(Vec3* out, NxController* controller);
void Physics_ReleaseController(NxController* controller);

// Shape kinds of Physics_CreateActor.
constexpr i32 kPhysicsShapeBox = 0;
constexpr i32 kPhysicsShapeSphere = 1;
constexpr i32 kPhysicsShapeCapsule = 2;
// A rigid body at the position, turned by the upper 3x3 of the matrix (the
// translation is not used); sizes are full box sizes, a sphere's and a
// capsule's diameter in x and a capsule's height in y. Density 0 makes it
// static. The character flag puts it in group 2, else group 0.
NxActor* Physics_CreateActor(const Vec3* position, const Mat4* rotation, i32 shapeKind, f32 density, f32 sizeX,
                             f32 sizeY, f32 sizeZ, u8 characterFlag);
void Physics_CreateGroundPlane();

// Triangles of the level's collision scene: positions first in each vertex.
struct CollisionMeshSource {
  const void* vertices = nullptr;
  u32 vertexCount = 0;
  u32 vertexStride = 12;
  const u16* indices = nullptr;  // three per face
  u32 faceCount = 0;
  u32 attributeCount = 0;  // logged only
};
// The level's static collision mesh, placed by the matrix; group 0 leaves
// the default. Null (with a log line) when the triangles are unusable.
NxActor* Physics_CreateCollisionMeshFromCal3D(const Mat4* transform, const CollisionMeshSource* mesh, u16 group);
// An impulse (world units) at the world position ((0, 0, 0) when null).
void Physics_AddForceAtPos(NxActor* body, const Vec3* impulse, const Vec3* position);
// The body's pose as a world matrix for drawing (stood upright by 90 degrees
// about x); identity for a null body.
void Physics_GetActorWorldMatrix(Mat4* out, NxActor* body);
void Physics_ReleaseActor(NxActor* body);
// Puts every shape of the body into the collision group, last shape first.
void Physics_SetShapeGroups(NxActor* body, u16 group);
// The collision group of the body's first shape (0 without one).
u16 Physics_GetShapeGroup(NxActor* body);

// ---- Path map and path search ---------------------------------------------------

// The walk grid: cell (column c, row r) is g_PathGrid[r * 64 + c]; ' ' free,
// 'X' blocked, 'D' closed (blocked for the search); anything else blocked.
constexpr int kPathGridSize = 64;
constexpr int kMaxPathCells = 256;
extern char g_PathGrid[kPathGridSize * kPathGridSize + 1];
extern Vec3 g_PathMapOrigin;

struct PathCell {
  i32 column = 0;
  i32 row = 0;
};
// The reduced path of the last successful search: start, turning points,
// end (at most 256 cells; a longer one keeps its first 256).
extern PathCell g_LastPathCells[kMaxPathCells];
extern i32 g_LastPathCellCount;

// PathMap_FindPath results.
constexpr i32 kPathFound = 1;
constexpr i32 kPathSameCell = 2;
constexpr i32 kPathNone = 3;

// Every cell free.
void PathMap_Clear();
// Reads the level's path image: an uncompressed 24-bit 64 x 64 TGA whose
// first stored row is grid row 63; a non-black pixel is 'X'. A missing file
// answers false silently; a damaged one is logged and leaves an open map.
bool PathMap_Create(const char* fileName);
// The origin when given; the cell size only when above 0.
void PathMap_SetOrigin(const Vec3* origin, f32 cellSize);
i32 PathMap_GetSize();
f32 PathMap_GetCellSize();
// Column from z, row from x, each clamped to 0..63.
PathCell PathMap_WorldToCell(const Vec3& position);
// The cell's centre at the origin's height.
Vec3* PathMap_CellToWorld(Vec3* out, i32 column, i32 row);
void PathMap_CellBounds(Vec3* outMin, Vec3* outMax);
char PathMap_GetCell(const Vec3& position);
void PathMap_SetCell(const Vec3& position, char value);
// Writes the character into a rows x columns block of cells centred on the
// point (rows along z, columns along x).
void PathMap_ClearArea(const Vec3& centre, char cell, i32 rows, i32 columns);
// The cell itself or the first free one of a fixed list of offsets.
bool PathMap_FindFreeCellNear(i32* column, i32* row);
// 1 found (g_LastPathCells filled), 2 same cell, 3 no path.
i32 PathMap_FindPath(const Vec3& start, const Vec3& end);
// Searches PathMap_FindPath has run (both ends on free cells), for the
// benchmarks and the developer tools.
extern u32 g_PathSearchCount;
i32 PathMap_GetPathLength();
// Copies min(count, maxCount) cells; returns how many.
i32 PathMap_CopyPath(PathCell* out, i32 maxCount);
// Steps west (towards -x) a cell at a time, at most 21 times, to the first
// cell that is not free.
bool PathMap_ProbeBlockedWest(const Vec3& position, Vec3* out);
// Forgets cached neighbour costs; call after changing cells.
void PathMap_ResetSearch();
// The full state path (r * 64 + c) of the last successful search.
const std::vector<u32>& PathMap_GetStatePath();
void PathMap_DebugDraw();

// Called when the detail settings change. The living-zombie cap and the spawn
// pace are worked out by the rules each frame from the game's own state and
// options; no detail setting enters them, so nothing kept needs recomputing.
void World_SetZombieLimits();

// ---- World objects and effects (each family in its own header) --------------------

#include "world/barricade.h"
#include "world/chickens.h"
#include "world/devices.h"
#include "world/effect.h"
#include "world/hitfx.h"
#include "world/homingshot.h"
#include "world/mine.h"
#include "world/pickup.h"
#include "world/projectile.h"
#include "world/query.h"
#include "world/strike.h"
#include "world/turret.h"
#include "world/zombie_spawn.h"
