// Damage application: the one entry for every hit, with the branches for
// player characters and for the medic and victim NPCs.
#include <cmath>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr u32 kBossVolleyMs = 25;
constexpr u32 kProvokedGraceMs = 250;
constexpr u32 kPlayerWindowMs = 400;
constexpr u32 kPlayerAttackerWindowMs = 100;
constexpr f32 kHitForce = 0.492126f;

bool IsPlayer(const CActor* a) { return a && (a->flags & kActorFlagPlayer); }

// The attacker's current weapon row, null outside the table.
const WeaponDef* RowOf(const CActor* a) {
  if (!a || a->weapon < 0 || a->weapon >= WeaponTable_Count()) return nullptr;
  return WeaponTable_Get(a->weapon);
}

bool HoldsMelee(const CActor* a) {
  const WeaponDef* w = RowOf(a);
  return w && w->isMelee;
}

// The standard cross-fade into a looping animation, only when the model has
// it; false when it could not start.
bool CrossFade(CActor* a, i32 n) {
  if (n >= Actor_GetAnimationCount(a) || a->animationId == n) return false;
  return Actor_PlayAnimation(a, n, false, 0.3f, true, 1.0f);
}

void Flinch(CActor* v) {
  const bool boss = Actor_IsBoss(v);
  if (boss) {
    if (Math_RandomFloat01() > 0.05f) return;
    if ((Game_GetClock() > 300.0f || Actor_GetLevel(Player_GetActor(0)) >= 5) && Math_RandomFloat01() > 0.25f)
      return;
    if (Game_GetSkillFactor() > 1.0f) return;
    if (Actor_IsNamed(v, "zombieminigun") || v->animationId == 7) return;
  }
  if (Game_GetType() == kGameSurvival && Game_GetNetMode() != kNetSingle) return;
  i32 anim;
  if (boss) {
    if (v->animationId == 10 || v->animationId == 11) {
      v->nextState = (v->id & 1) ? 0 : 3;
      v->pauseTimer = 0;
      v->specialTimer = 0;
    }
    if (v->id % 4 == 0) anim = 10;
    else if (v->id % 10 == 0) anim = 11;
    else return;
  } else {
    if (v->animationId == 10 || v->animationId == 11) return;
    anim = (v->id & 1) ? 10 : 11;
  }
  CrossFade(v, anim);
  const f32 length = Actor_GetAnimationDuration(v, anim);
  v->flinchTimer = length > 0 ? length - 0.3f : 0.0f;
  if (boss) v->nextState = (v->id & 1) ? 0 : 3;
  else v->nextState = v->thinStagger ? 20 : 3;
  v->pauseTimer = 0;
  v->specialTimer = 0;
}

// The fat zombie bursts into a headless one; true when it happened.
bool TryGutBurst(CActor* v, f32 amount, CActor* attacker, u32 flags, const Vec3& dir) {
  if (!IsPlayer(attacker) || !v->gutBurstable || amount < 100.0f || Damage_IsBurnType(flags) || v->instantKill)
    return false;
  const WeaponDef* w = RowOf(attacker);
  if (!w || !w->gutBurst || !Actor_IsNamed(v, "zombiefat") || !(v->id & 1)) return false;
  Combat_CountAchievement(attacker, kAchGutBuster, 100, "Gut Buster");
  if (CActor* z = World_SpawnZombie("zombiefatheadless", &v->position, 1.0f)) {
    CrossFade(z, 3);
    z->tilt = v->tilt;
    z->yaw = v->yaw;
    z->roll = v->roll;
    Actor_EmitBloodAtBone(z, Actor_FindBone(z, "Bip01 Neck"), 7.0f, &dir);
    Actor_SpawnHead(z, &dir);
    Actor_PlayPainSound(z);
    Actor_PlayAttackSound(z);
    Sound_PlayAt("zombiefat\\attack.wav", &z->position, 0);
    --g_RulesKills.spawnedZombies;
  }
  Actor_SetPendingValue(v, 0.00001f);
  v->gutBurstable = 0;
  v->countsAsKill = 0;
  return true;
}

// The red mark over a hurt character.
void AttachHitBillboard(CActor* v) {
  const Vec3 offset{0, kInchesPerMeter, 0};
  if (Billboard* b = Billboard_Create(nullptr, 78.74f, 0, &offset, 0xFFFF0000u, 0)) Billboard_SetOwner(b, v);
}

// The victim keeps a note of each hit it takes.
void NoteHit(CActor* v, f32 arrived, u32 flags) {
  ++v->hitsReceived;
  v->lastHitAmount = arrived;
  v->lastHitFlags = flags;
}

f32 SkillFactorOnPlayers(f32 floorFactor) {
  if (Game_GetType() == kGameFreePlay && Game_IsPractice()) {
    if (g_Game.optDamageToPlayer == 1) return 0.5f;
    if (g_Game.optDamageToPlayer == 2) return 0.25f;
    return 1.0f;
  }
  const f32 f = Game_GetSkillFactor();
  if (floorFactor > 0) return f > floorFactor ? f : floorFactor;
  return f >= 1.0f ? f : (f + 1.0f) * 0.5f;
}

}  // namespace

Vec3 Combat_HitDirection(const CActor* victim, const Vec3* hitPoint, bool keepHeight) {
  if (!hitPoint) return {1, 0, 0};
  Vec3 d{victim->position.x - hitPoint->x, keepHeight ? victim->position.y - hitPoint->y : 0.0f,
         victim->position.z - hitPoint->z};
  const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(len > 1e-6f)) return {1, 0, 0};
  return {d.x / len, d.y / len, d.z / len};
}

bool Actor_ApplyDamage(CActor* v, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags) {
  // A hit that is not a number (a damage event from a peer) changes nothing.
  if (!v || !std::isfinite(amount)) return false;
  if (IsPlayer(v)) return Actor_DamagePlayer(v, amount, attacker, hitPoint, flags);
  if (v->objectKind == kKindMedicNpc || v->objectKind == kKindVictimNpc)
    return Actor_DamageNpc(v, amount, attacker, hitPoint, flags);
  // A body on its way out (a burst bomber) takes nothing more, so a blast of
  // the same frame cannot kill it twice.
  if (v->health <= 0 || v->removeFlag) return false;
  const f32 arrived = amount;
  if (v->instantKill) amount = 1000.0f;
  const Vec3 dir = Combat_HitDirection(v, hitPoint, false);
  const u32 mapId = Level_GetMapId();
  if (mapId == 1 || mapId == 4) {
    if (v->position.x > 250.0f) amount *= 0.66f;
    if (v->position.x > 300.0f) amount *= 0.66f;
  }
  const bool burn = Damage_IsBurnType(flags);
  const bool boss = Actor_IsBoss(v);
  if (IsPlayer(attacker)) {
    if (flags & kDamagePlayerShot) {
      if (++attacker->killCounters[kAchRightHandMan] >= 25) Combat_Award(attacker, "Right Hand Man");
    } else if (!(flags & kDamageSentry)) {
      attacker->killCounters[kAchRightHandMan] = 0;
    }
  }
  const u32 now = Sys_TimeGetTime();
  if (boss && IsPlayer(attacker) && HoldsMelee(attacker) && now - v->lastHitTime < kBossVolleyMs && !burn) return false;
  if (v->provoked && v->provokedGrace != 0) {
    if (now - v->lastHitTime < kProvokedGraceMs && !burn) return false;
    v->provokedGrace = 0;
  }
  NoteHit(v, arrived, flags);
  if (Game_GetType() == kGameFreePlay && Game_IsPractice()) {
    if (g_Game.optZombieStrength == 1) amount *= 1.5f;
    else if (g_Game.optZombieStrength == 2) amount *= 2.0f;
  }
  if (Game_GetType() == kGameMissions && !burn) {
    const i32 stars = Mission_GetStars(static_cast<i32>(Mission_GetIndex()));
    if (stars > 0) amount *= std::fmin(1.0f, 6.0f / static_cast<f32>(stars));
  }
  if (attacker) {
    if (attacker->objectKind == kKindAllyCopy && !boss) amount = 250.0f;
    if (IsPlayer(attacker)) {
      const i32 cls = attacker->playerClass;
      if (attacker->itemOwned[23] && cls == 3) amount *= 1.5f;
      if (attacker->itemOwned[9] && cls == 0) amount *= 1.5f;
      if (attacker->itemOwned[2] && cls == 2) amount *= 2.0f;
      if (attacker->itemOwned[21]) {
        if (cls == 1) amount *= 1.5f;
        amount *= boss ? 1.25f : 5.0f;
      }
      if (burn && cls == 1) amount *= 1.25f;
      attacker->damageDealt += std::trunc(amount);
      if (attacker->weapon == 12) {
        Actor_SetAlight(v, Math_RandomFloat(6.0f, 8.0f));
        Vec3 p{v->position.x, Math_RandomFloat(0.7f, 1.0f) * 39.370079f, v->position.z};
        Effects_Spawn(kFxExp1, 0, &p, nullptr, nullptr, 1.0f);
        p.y = Math_RandomFloat(1.0f, 1.2f) * 39.370079f;
        Effects_Spawn(kFxGlow, 0, &p, nullptr, nullptr, 1.0f);
      }
      if (attacker->perks[30] && HoldsMelee(attacker) && !boss) amount *= 1.5f;
    }
  }
  const f32 percent = burn && !boss ? amount : amount / (v->maxHitPoints / 100.0f);
  Actor_PlayPainSound(v);
  v->lastHitTime = now;
  if (attacker) {
    ++attacker->hitsTaken;
    if (IsPlayer(attacker) && HoldsMelee(attacker)) {
      g_CameraShake = 3.937008f;
      if (Math_RandomFloat01() > 0.5f) g_CameraShake *= 0.75f;
    }
  }
  if (v->health > 0) v->health -= percent;
  if (boss) Actor_ShowDamageNumber(v, percent);
  else v->repathCountdown = 3.0f;
  if (Actor_IsNamed(v, "zombiethin")) v->thinStagger = 1;
  if ((Actor_IsNamed(v, "zombiebaseball") || Actor_IsNamed(v, "zombiemachete")) && !v->provoked) {
    v->pauseTimer = 0;
    v->runRequest = 1;
    v->mayTaunt = 0;
    v->provoked = 1;
    v->provokedGrace = 1;
  }
  if (v->health > 0) Flinch(v);
  if (v->isEnemy && amount > 0) {
    Actor_PlayHitSound(v);
    Actor_SprayHitBlood(v, &dir, attacker);
  }
  if (v->health <= 0) {
    v->health = 0;
    if (!TryGutBurst(v, amount, attacker, flags, dir)) {
      Actor_Kill(v, attacker, hitPoint, flags);
      if (!burn) Actor_SetHitOrigin(v, &dir, kHitForce);
    }
  }
  return true;
}

bool Actor_DamagePlayer(CActor* v, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags) {
  if (!v || !std::isfinite(amount)) return false;
  const f32 arrived = amount;
  const Vec3 dir = Combat_HitDirection(v, hitPoint, true);
  if (attacker && attacker->isEnemy) attacker->hasHitPlayer = 1;
  const bool missions = Game_GetType() == kGameMissions;
  const f32 rampIn = missions ? 60.0f : 180.0f;
  if (!missions || Mission_GetStars(static_cast<i32>(Mission_GetIndex())) <= 10) {
    const f32 clock = Game_GetClock();
    if (clock < rampIn) amount *= clock / rampIn * 0.5f + 0.5f;
  }
  if (Game_GetNetMode() == kNetSingle && Game_GetClock() < 90.0f) amount *= 0.5f;
  if (g_GamePaused || v->itemOwned[2] || v->boostTimer > 5.0f) return false;
  const f32 armour = Class_GetArmorFactor(v->playerClass);
  if (armour > 0) amount /= armour;
  if (Game_GetType() == kGameFreePlay) {
    const i32 level = Xp_LevelFromXp(v->xp);
    if (level < 6) amount *= 0.75f;
    else if (level <= 10) amount *= 1.0f;
    else if (level <= 20) amount *= 1.1f;
    else if (level <= 30) amount *= 1.2f;
    else if (level <= 40) amount *= 1.3f;
    else amount *= 1.5f;
  }
  if (Game_GetNetMode() == kNetOnline && !Net_IsHost()) amount *= 0.8f;
  if (v->isHillLeader) amount *= 1.5f;
  if (v->rollTimer > 0) amount *= 0.5f;
  if (v->perks[42] && attacker) {
    if (Actor_IsBoss(attacker)) amount *= 0.7f;
    else if (attacker->isEnemy) amount *= 1.1f;
  }
  if (v->perks[51] && v->health < 50.0f) amount *= 1.25f;
  if (Game_GetType() == kGameTutorial) amount *= 0.2f;
  // The window is passed by the amount as it arrived: the factors above
  // would almost never leave exactly 1500.
  const u32 now = Sys_TimeGetTime();
  const bool passes = flags == kDamageProjectile || flags == kDamageGibs || flags == kDamageFlame || arrived == 1500.0f;
  const u32 window = IsPlayer(attacker) ? kPlayerAttackerWindowMs : kPlayerWindowMs;
  if (!passes && now - v->lastHitTime < window) return false;
  amount *= SkillFactorOnPlayers(0);
  if (v->health <= 0 || Camera_IsInTransition()) return false;
  if (Game_GetType() == kGameSurvival || Game_GetType() == kGameFreePlay) {
    if (v->health <= 25.0f) amount *= 0.5f;
    if (v->health <= 15.0f) amount *= 0.5f;
  }

  // The hit is taken: only now do the streaks and the never-hurt state go.
  NoteHit(v, arrived, flags);
  if (!v->hiddenFlag) {
    v->hiddenFlag = 1;
    v->firstHurtTime = Game_GetClock();
  }
  if (v->unhurtTime > v->bestUnhurtTime) v->bestUnhurtTime = v->unhurtTime;
  v->unhurtTime = 0;
  v->killsThisLife = 0;
  v->backToBackTime = 0;
  v->killCounters[kAchImmolation] = 0;
  v->wasHurt = 1;
  v->breatherTime = -1.0f;
  if (!(v->flags & kActorFlagRemote)) g_CameraShake = 19.685039f;
  if (!g_CombatLevel.rollHintShown && missions && Mission_GetIndex() == 0 && Game_GetClock() > 35.0f &&
      v->health < 80.0f) {
    g_CombatLevel.rollHintShown = 1;
    Hud_AddMessage(L"Hit E to roll and break out when cornered", 15, 15.0f);
  }
  v->lastHitTime = now;
  if (!v->itemOwned[2] && !IsPlayer(attacker)) {
    AttachHitBillboard(v);
    v->hitOrigin = {-dir.x, -dir.y, -dir.z};
    v->hitForce = v->perks[71] ? 0.246063f : kHitForce;
  }
  if (v->perks[16] && attacker && !IsPlayer(attacker) && !Actor_IsBoss(attacker)) {
    Vec3 back = Combat_HitDirection(attacker, &v->position, false);
    Actor_SetHitOrigin(attacker, &back, 0.738189f);
    attacker->damageOverTime = 250.0f;
    Sound_PlayAt("ambient\\counterblow.wav", &v->position, 0);
  }
  if (v->deathClockTime <= 0) {
    World_HitPlayerFromPoint(Players_SlotOfActor(v), amount, &dir);
    if (!(Net_IsOnlineGame() && !Net_IsHost())) {
      // The player update drains it into health.
      v->damageOverTime = amount;
      if ((flags == kDamageProjectile || flags == kDamageFlame) && amount < v->health)
        Combat_CountAchievement(v, kAchFlakJacket, 10, "Flak Jacket");
      v->speedRamp = 0.8f;
      if (v->health <= 0) {
        v->health = 0;
        Actor_Kill(v, attacker, hitPoint, flags);
      }
    }
  }
  return true;
}

bool Actor_DamageNpc(CActor* v, f32 amount, CActor* attacker, const Vec3* hitPoint, u32 flags) {
  if (!v || !std::isfinite(amount) || g_GamePaused) return false;
  const f32 arrived = amount;
  if (Game_GetType() == kGameSurvival || Game_GetType() == kGameFreePlay) amount *= 0.85f;
  if (!v->hiddenFlag) {
    v->hiddenFlag = 1;
    v->firstHurtTime = Game_GetClock();
    v->killsThisLife = v->kills;
  }
  amount *= 0.75f;
  amount *= SkillFactorOnPlayers(0.75f);
  if (v->health <= 0 || Camera_IsInTransition()) return false;
  NoteHit(v, arrived, flags);
  v->lastHitTime = Sys_TimeGetTime();
  AttachHitBillboard(v);
  Vec3 dir = attacker ? Combat_HitDirection(attacker, &v->position, false) : Actor_GetForwardVector(v);
  v->health -= amount;
  World_SpawnBloodBurst(&v->position, 1);
  Fx_SpawnBloodSplats(&v->position, &dir, 3, 0.2f, 0, kInchesPerMeter);
  v->speedRamp = 0.8f;
  if (v->health <= 0) {
    v->health = 0;
    Actor_Kill(v, attacker, hitPoint, flags);
  }
  return true;
}
