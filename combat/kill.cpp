// The death handler: second chances, death animations and voices, score,
// experience, combos, statistics and achievements, the kill log and drops.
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

CombatLevelValues g_CombatLevel;
std::vector<std::string> g_CombatAwardLog;

namespace {

constexpr f32 kComboWindow = 0.45f;
constexpr f32 kVengeanceHealth = 0.12345f;

bool IsPlayer(const CActor* a) { return a && (a->flags & kActorFlagPlayer); }
bool IsLocal(const CActor* a) { return a && !(a->flags & kActorFlagRemote); }

const WeaponDef* RowOf(const CActor* a) {
  if (!a || a->weapon < 0 || a->weapon >= WeaponTable_Count()) return nullptr;
  return WeaponTable_Get(a->weapon);
}

bool AnyLivingPlayerHasPerk(i32 perk) { return Players_AnyAliveWithPerk(perk); }

bool AnyPlayerThrewAGrenade() {
  for (u32 s = 0; s < kPlayerSlots; ++s)
    if (const CActor* p = Player_GetActor(s); p && p->grenadesThrown > 0) return true;
  return false;
}


bool AnyLivingNpc() {
  for (CActor* a = g_Actors; a; a = a->next)
    if ((a->objectKind == kKindMedicNpc || a->objectKind == kKindVictimNpc || a->objectKind == kKindScarecrow) &&
        a->health > 0)
      return true;
  return false;
}

void Rumble(CActor* player) {
  if (!IsLocal(player) || !g_GameSettings.forcefeedback) return;
  const i32 pad = Actor_GetLocalPlayerIndex(player);
  if (pad >= 0 && Input_IsPadConnected(pad)) XInput_StartRumble(pad, 0x8888, 0x5555, 1.0f, 6);
}

// The fall of a player, an ally or an NPC: 1 half the time, 2 and 9 a
// quarter each.
i32 ChooseCharacterFall() {
  if (Math_RandomFloat01() > 0.5f) return 1;
  return Math_RandomFloat01() > 0.5f ? 2 : 9;
}

// Keeps deathTimer nonzero once the death is handled, even for a model
// without the animation.
f32 DeathTime(f32 t) { return t > 0.01f ? t : 0.01f; }

void ResetActionState(CActor* v) {
  // A dead bomber's fuse is out: the death bursts it, the fuse never again.
  v->fuseLit = 0;
  v->fuseTimer = 0;
  v->bomberArmed = 0;
  v->rollTimer = 0;
  v->flinchTimer = 0;
  v->meleeStrikeTimer = 0;
  v->swingHold = 0;
  v->specialTimer = 0;
  v->queuedAnimation = -1;
  v->health = 0;
}

Vec3 Normalised(Vec3 d) {
  const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(len > 1e-6f)) return {1, 0, 0};
  return {d.x / len, d.y / len, d.z / len};
}

// A point at the actor's place, moved 1 m on one axis, kept on the playfield.
Vec3 BesideClamped(const CActor* v, f32 dx, f32 dz) {
  Vec3 p{v->position.x + dx, v->position.y, v->position.z + dz};
  Vec3 out;
  Level_ClampToBounds(&out, p);
  return out;
}

// The statistics and achievements counted when a player kills an enemy.
void CountKillerAchievements(CActor* k, CActor* v, u32 flags) {
  const bool burn = Damage_IsBurnType(flags);
  const bool clean = !burn && !(flags & (kDamageSentry | kDamagePlayerShot));
  const bool boss = Actor_IsBoss(v);
  const i32 row = k->weapon;
  const u32 type = v->enemyType;
  const bool coop = Game_GetNetMode() != kNetSingle;
  if (boss) {
    k->bossKillMask |= type;
    if (IsLocal(k)) Stats_SetFlagBits(type);
    if (clean && !k->wasHurt && row == 16) Combat_CountAchievement(k, kAchVaporized, 7, "Vaporized");
    if (Sys_TimeGetTime() - v->spawnTime <= 30000) Combat_Award(k, "SpeedKiller");
    Combat_CountAchievement(k, kAchBigGame, 2, "Big Game");
    if (row == 17) Combat_CountAchievement(k, kAch2X9MM, 2, "2X9MM");
    if (coop && k->playerClass == 0 && row == 8) Combat_CountAchievement(k, kAchAccuracyExpert, 10, "Accuracy Expert");
    if (row == 0 && !burn) Combat_Award(k, "Free Man");
    const WeaponDef* w = RowOf(k);
    if (coop && w && w->isMelee) Combat_Award(k, "Close Encounter");
    if (Actor_CountPerkBits(k) || Stats_AllBossTypesKilled()) Combat_Award(k, "Victor");
    if (coop && ++g_RulesKills.coopBosses >= 20) Combat_Award(k, "Headhunters");
  } else {
    k->killCounters[kAchBigGame] = 0;
  }
  if (type == kBossMinigun) {
    Combat_Award(k, "Gunbarrel");
    if (++g_RulesKills.minigunZombies >= 10) Combat_AwardAll("Targeted");
  }
  if (type == kBossGrenade) {
    ++g_RulesKills.grenadeBosses;
    if (Game_IsBarricade() && g_Game.wave < 21 && g_RulesKills.grenadeBosses == 3)
      Combat_AwardAll("Defused");
    if (burn) Combat_Award(k, "Explosive Irony");
    if (!Game_IsBarricade() && Level_GetMapId() == 12 && !AnyPlayerThrewAGrenade()) {
      if (g_RulesKills.grenadeBosses == 3) Combat_AwardAll("Dont Disturb");
      if (g_RulesKills.grenadeBosses == 6) Combat_AwardAll("Rest In Peace");
    }
  }
  if (type == kBossButcher && ++g_RulesKills.butchers == 5 && Game_IsBarricade() && g_Game.wave < 26)
    Combat_AwardAll("Butchered");
  if (type == kBossGun && ++g_RulesKills.gunZombies == 7 && Game_IsBarricade() && g_Game.wave < 31)
    Combat_AwardAll("Assaulted");
  const u32 mapId = Level_GetMapId();
  if (clean && row == 12 && mapId == 13) Combat_CountAchievement(k, kAchImmolation, 1000, "Immolation");
  if (clean && type == kZombieBomber && row == 8 && k->perks[24])
    Combat_CountAchievement(k, kAchCollateral, 50, "Collateral");
  if (clean && row == 13 && !k->wasHurt && k->perks[47] && k->perks[56] && Actor_CountOwnedPerks(k) == 2)
    Combat_CountAchievement(k, kAchMessy, 1000, "Messy");
  if (burn) Combat_CountAchievement(k, kAchAtomic, 5000, "Atomic");
  if (k->itemOwned[21]) Combat_CountAchievement(k, kAchOneShot, 250, "One Shot One Kill");
  if (k->itemOwned[23]) Combat_CountAchievement(k, kAchFlasher, 100, "Flasher");
  if (k->itemOwned[9]) Combat_CountAchievement(k, kAchUnseen, 250, "Unseen");
  if (type == kZombieWoman || type == kZombieWoman2 || type == kZombieWomanBig)
    Combat_CountAchievement(k, kAchLadiesFirst, 5, "Ladies First");
  else
    k->killCounters[kAchLadiesFirst] = 0;
  if (type == kZombieBomber && k->perks[24] && World_CountBombersInRadius(v->position, 118.11f) >= 2)
    Combat_Award(k, "Chain Reaction");
  if (type == kZombieBomber && row == 16 && Math_Distance3D(k->position, v->position) <= 177.1654f)
    Combat_CountAchievement(k, kAchTooClose, 25, "Too Close For Comfort");
  if (clean && v->burnTimer > 0 && row == 4) Combat_CountAchievement(k, kAchFirefighter, 250, "Firefighter");
  if (clean && v->burnTimer > 0 && row == 16 && k->perks[22] && k->perks[69])
    Combat_CountAchievement(k, kAchExtinguisher, 1000, "Extinguisher");
  if ((type == kZombieFat || type == kZombieFatHeadless) && mapId == 13)
    Combat_CountAchievement(k, kAchBigHarvest, 500, "Big Harvest");
  if ((row == 1 || row == 5) && k->perks[67] && k->perks[48]) Combat_CountAchievement(k, kAchGrenadier, 500, "Grenadier");
  if (k->perks[19] && k->perks[35] && k->perks[5] && k->perks[28] && k->perks[34])
    Combat_CountAchievement(k, kAchWeaponsExpert, 1000, "Weapons Expert");
}

// Kill-count, flame and melee awards, after the kill was counted. A kill
// count is awarded when this kill reaches or passes it (a sentry kill in a
// shared game counts two), so once.
void CountReceiverAchievements(CActor* r, i32 killsBefore, u32 flags) {
  const bool burn = Damage_IsBurnType(flags);
  const i32 type = Game_GetType();
  auto reached = [&](i32 n) { return killsBefore < n && r->kills >= n; };
  if (type == kGameFreePlay && reached(5000)) Combat_Award(r, "American Hero");
  if (type == kGameFreePlay && reached(1000) && r->perkPicks == 0) Combat_Award(r, "Tough Guy");
  if (type == kGameSurvival && reached(1000)) Combat_Award(r, "Endure");
  if (type == kGameSurvival && reached(100) && !r->coldBloodedLost) Combat_Award(r, "Stronghold");
  if ((type == kGameSurvival || type == kGameFreePlay) && r->kills >= 100 && Game_GetClock() <= 30.0f)
    Combat_Award(r, "Wipeout");
  const WeaponDef* w = RowOf(r);
  if (w && !burn && IsLocal(r)) {
    if (w->isLoop) {
      Stats_AddFlameKill();
      if (Stats_GetFlameKills() >= 800) Combat_Award(r, "Fire Chief");
    }
    if (w->isMelee) {
      Stats_AddMeleeKill();
      if (Stats_GetMeleeKills() >= 500) Combat_Award(r, "No Guns");
    }
  }
  if (w && w->isLoop) {
    CThumper* t = Thumper_FindNearest(r->position);
    if (t && Math_Distance3D(t->position, r->position) <= 157.48f)
      Combat_CountAchievement(r, kAchMothsToTheFlame, 50, "Moths to the Flame");
  }
  if (g_ConsoleDoaMode) Combat_CountAchievement(r, kAchDoa, 50, "DOA");
}

// The game-clock times of 100 and 1000 kills, each noted once when reached
// or passed (a sentry kill counts two).
void RecordKillMarks(CActor* r) {
  const bool upload = Steam_IsRunning() && !Game_IsBarricade() && !Game_IsKingOfTheHill();
  const i32 type = Game_GetType();
  struct Mark {
    i32 kills;
    f32* time;
    i32 freePlayBoard, survivalBoard;
  } marks[] = {{100, &r->kill100Time, 0, 7}, {1000, &r->kill1000Time, 1, 8}};
  for (Mark& m : marks) {
    if (r->kills < m.kills || *m.time >= 0) continue;
    *m.time = Game_GetClock();
    if (!upload || (type != kGameFreePlay && type != kGameSurvival)) continue;
    u8 record[kStatsRecordSize] = {};
    const i32 board = type == kGameFreePlay ? m.freePlayBoard : m.survivalBoard;
    Actor_FillStatsRecord(r, record, true, board);  // uploads it
  }
}

void AwardScore(CActor* v, CActor* killer, u32 flags, u32 now) {
  CActor* r = killer;
  if (killer->objectKind == kKindAllyCopy && killer->allyOwnerSlot >= 0 && killer->allyOwnerSlot < kPlayerSlots) {
    // A summoned copy kills for the player it belongs to.
    if (CActor* owner = Player_GetActor(static_cast<u32>(killer->allyOwnerSlot))) r = owner;
  } else if (killer->objectKind == kKindMedicNpc || killer->objectKind == kKindVictimNpc) {
    r = Players_FirstLocalActor();
  }
  f32 s = Actor_GetKillScore(v);
  if (killer->perks[47]) s *= 1.1f;
  if (killer->itemOwned[8]) s *= 2.0f;
  if (killer->perks[51] && killer->health < 50.0f) s *= 1.25f;
  if (killer->perks[39] && Players_AnyAliveWithItemPower(4)) s *= 1.25f;
  if (!IsPlayer(r)) return;
  if (r->itemOwned[21] && r->playerClass == 1) s *= 2.0f;
  if (r->itemOwned[23] && r->playerClass == 3) s *= 2.0f;
  if (r->health == kVengeanceHealth && IsLocal(r)) {
    Stats_AddVengeanceKill();
    if (Stats_GetVengeanceKills() >= 2500) Combat_Award(r, "PayBack");
  }
  if (!(r->health > 0 || now - r->deathTime < 1000)) return;
  CTurbine* turbine = Turbine_FindNearest(r->position);
  if (turbine && Math_Distance3D(turbine->position, r->position) <= 78.74f)
    Combat_CountAchievement(r, kAchCover, 25, "Cover");
  else
    r->killCounters[kAchCover] = 0;
  const i32 killsBefore = r->kills;
  const bool sentry = (flags & kDamageSentry) != 0;
  if (sentry && Game_GetNetMode() != kNetSingle) ++r->kills;
  if (IsLocal(r)) {
    Stats_AddCounter(1);
    if (sentry) {
      Stats_AddSentryKill();
      if (Stats_GetSentryKills() >= 250) Combat_Award(r, "Execution");
    }
  }
  if ((v->animationId == 7 || v->animationId == 8) && !Damage_IsBurnType(flags))
    Combat_CountAchievement(r, kAchStoppingPower, 150, "Stopping Power");
  KillLog_Add(&v->position, r, (flags & kDamageKillLog23) ? 23u : 0xFFFFFFFFu);
  r->recentKills23 = KillLog_CountRecent(r, 9.0f, 23);
  if (r->recentKills23 >= 50) Combat_Award(r, "Perforator");
  if (KillLog_CountRecent(r, 10.0f, -1) >= 50) Combat_Award(r, "Horde");
  const u32 xp = static_cast<u32>(std::trunc(s));
  CActor* target = r;
  if (Game_GetNetMode() == kNetLocalCoop) {
    if (g_GameSettings.sharedxp) target = Player_GetActor(0);
    if (target && (target->health > 0 || Players_AnyAlive())) {
      Actor_AddXp(target, xp);
      target->score += static_cast<i32>(xp);
    }
  } else if (r->health > 0) {
    Actor_AddXp(r, xp);
    r->score += static_cast<i32>(xp);
  }
  ++r->kills;
  ++r->killsThisLife;
  if ((flags & kDamageProjectile) && r->weapon == Actor_GetFavouriteWeapon(r)) ++r->favouriteWeaponKills;
  CountReceiverAchievements(r, killsBefore, flags);
  RecordKillMarks(r);
}

void RunCombo(CActor* v, CActor* killer) {
  const i32 type = Game_GetType();
  if (type == kGameTutorial || type == kGameSurvival || !IsPlayer(killer) || !v->onScreen) return;
  const f32 clock = Game_GetClock();
  const bool boss = Actor_IsBoss(v);
  const u8 replay = IsLocal(killer) ? 1 : 0;
  if (clock - g_CombatLevel.lastKillClock < kComboWindow || boss) {
    if (boss) {
      Hud_ShowXpAward(replay, &v->position, static_cast<i32>(Actor_GetKillScore(v)), 1, 2.5f);
    } else {
      ++g_CombatLevel.comboCount;
      i32 bonus = (g_CombatLevel.comboCount - 2) * 100;
      f32 cap = 1000.0f;
      if (killer->itemOwned[8]) {
        bonus *= 2;
        cap = 2000.0f;
      }
      if (killer->perks[46]) cap *= 1.5f;
      const i32 c = static_cast<i32>(cap);
      if (g_CombatLevel.comboCount >= 3 && bonus > 0 && bonus < c) {
        CActor* to = killer;
        if (Game_GetNetMode() == kNetLocalCoop && g_GameSettings.sharedxp) to = Player_GetActor(0);
        if (to) Actor_AddXp(to, static_cast<u32>(bonus));
        Hud_ShowXpAward(replay, &v->position, bonus, 0, 0.5f);
      } else if (bonus == c) {
        Hud_ShowXpAward(replay, &v->position, bonus, 1, 1.0f);
      }
    }
  } else {
    g_CombatLevel.comboCount = 0;
  }
  g_CombatLevel.lastKillClock = clock;
}

void PlayFall(CActor* v, i32 n) {
  if (n < Actor_GetAnimationCount(v) && v->animationId != n) Actor_PlayAnimation(v, n, false, 0.3f, true, 1.0f);
  else v->animationId = n;
}

void HostileBody(CActor* v, CActor* killer, const Vec3* hitPoint, u32 flags) {
  const bool boss = Actor_IsBoss(v);
  const bool burn = Damage_IsBurnType(flags);
  Vec3 d{1, 0, 0};
  if (hitPoint) d = Normalised({hitPoint->x - v->position.x, hitPoint->y - v->position.y, hitPoint->z - v->position.z});
  else if (killer)
    d = Normalised({killer->position.x - v->position.x, killer->position.y - v->position.y,
                    killer->position.z - v->position.z});
  const Vec3 away{-d.x, -d.y, -d.z};
  if (flags & kDamageHeadless) Actor_SwapHeadlessModel(v, &away);
  else if (flags & kDamageBurnt) Actor_SwapBurntModel(v, &away, flags);
  else if (flags & kDamageCharred) Actor_SwapCharredModel(v, &away, flags);
  else if (flags & kDamageGibs) Actor_Die(v, &away);
  else if (burn && hitPoint && Math_Distance3D(*hitPoint, v->position) <= 98.4252f &&
           (Math_RandomFloat01() > 0.5f || boss)) {
    const Vec3 bodyDir = Combat_HitDirection(v, hitPoint, false);
    Actor_SwapBurntModel(v, &bodyDir, flags);
  }
  if (burn || (flags & kDamageGibs)) {
    Vec3 p{v->position.x + Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter,
           Math_RandomFloat(0.5f, 1.5f) * kInchesPerMeter,
           v->position.z + Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter};
    World_SpawnKillDebris(&p, &d);
  }
  if (v->countsAsKill) ++g_Game.kills;
  v->queuedAnimation = -1;
  i32 anim;
  if ((flags & 0x3u) && Actor_IsPlainZombie(v) && !Actor_IsNamed(v, "zombiewomanbig")) {
    if (Math_Distance3D(v->deathPoint, v->position) >= 78.74f || Actor_IsNamed(v, "zombiefat")) {
      anim = Actor_ChooseDeathAnimation(v);
    } else {
      anim = Anim_NextDeathVariant();
    }
    if (Math_Distance3D(v->deathPoint, v->position) < 78.74f)
      Sound_PlayAt(Math_RandomFloat01() > 0.5f ? "ambient\\bodyfall2.wav" : "ambient\\bodyfall1.wav", &v->position, 0);
  } else if (boss) {
    anim = 1;
  } else if ((flags & kDamageAlternateFall) && Math_RandomFloat01() > 0.5f) {
    anim = 9;
  } else {
    anim = Actor_ChooseDeathAnimation(v);
  }
  PlayFall(v, anim);
  v->deathTimer = DeathTime((0.80f + 0.05f * Math_RandomFloat01()) * Actor_GetAnimationDuration(v, anim));
  Vec3 dust{v->position.x, 0, v->position.z};
  for (u32 i = 0; i < g_VideoSettings.particledetail; ++i) {
    dust.x += Math_RandomFloat(-0.3f, 0.3f) * kInchesPerMeter;
    dust.z += Math_RandomFloat(-0.3f, 0.3f) * kInchesPerMeter;
    dust.y = static_cast<f32>(i) * 0.3f * kInchesPerMeter;
    Effects_Spawn(kFxDustSoil, 0, &dust, nullptr, nullptr, 1.0f);
  }
  if (Math_RandomFloat01() <= 0.25f) {
    Vec3 p{v->position.x, Math_RandomFloat(0.6f, 1.0f) * kInchesPerMeter, v->position.z};
    Effects_Spawn(kFxDust, 0, &p, nullptr, nullptr, 1.0f);
  }
  if (boss) Sound_PlayAt("boss\\die.wav", &v->position, 0);
  if (Actor_IsBomber(v)) Actor_ExplodeBomber(v);
  // The tutorial's opening holds the drops back.
  if (!(Game_GetType() == kGameTutorial && g_TutorialOpening)) Actor_RollDrop(v, killer);
}

// The fall of a non-hostile victim, and how long it stays down.
void PlayCharacterFall(CActor* v) {
  const i32 anim = ChooseCharacterFall();
  v->animationId = anim;
  Actor_PlayAnimation(v, anim, true, 0.3f, false, 1.0f);
  v->deathTimer = DeathTime(0.75f * Actor_GetAnimationDuration(v, anim));
}

void CharacterBody(CActor* v) {
  for (i32 i = 0; i < kItemSlots; ++i) Actor_EndItem(v, i);
  PlayCharacterFall(v);
  Sound_PlayAt(v->playerClass == 0 ? "hero\\die.wav" : "tyler\\die.wav", &v->position, 0);
}

}  // namespace

void Combat_ResetLevelValues() { g_CombatLevel = CombatLevelValues{}; }

namespace {
void LogAward(const char* name) {
  if (g_CombatAwardLog.size() < 1000) g_CombatAwardLog.push_back(name);
}
}  // namespace

void Combat_Award(CActor* a, const char* name) {
  if (!a) return;
  LogAward(name);
  const i32 id = Achievement_FindByName(name);
  if (id >= 0) Actor_AwardAchievement(a, id);
}

void Combat_AwardAll(const char* name) {
  LogAward(name);
  Players_AwardAchievement(Achievement_FindByName(name));
}

void Combat_CountAchievement(CActor* a, i32 counter, i32 threshold, const char* name) {
  if (!a || counter < 0 || counter >= kKillCounterCount) return;
  if (++a->killCounters[counter] >= threshold) Combat_Award(a, name);
}

void Combat_ClearDoaKills(CActor* a) {
  if (a) a->killCounters[kAchDoa] = 0;
}

f32 Actor_GetKillScore(const CActor* v) {
  if (!v) return 0;
  f32 s = 2000.0f;
  const u32 t = v->enemyType;
  if (t == kZombieBomber) s = 10000.0f;
  else if (t == kZombieOverall || t == kZombieOverall2 || t == kZombieMachete) s = 2500.0f;
  else if (t == kZombieBaseball) s = 5000.0f;
  else if (t == kBossMinigun) s = 150000.0f;
  else if (t == kBossGun) s = 125000.0f;
  else if (t == kBossChainsaw) s = 100000.0f;
  else if (t & kBossTypeMask) s = 50000.0f;
  if (Game_GetType() == kGameTutorial) {
    if (Tutorial_GetStep() < 8) s = 0;
    s *= 0.25f;
  } else {
    const f32 f = Game_GetSkillFactor();
    s *= f < 1.0f ? f : (f + 1.0f) * 0.5f;
  }
  if (Game_IsBarricade()) s *= 0.5f;
  if (Game_IsPractice() && g_Game.optBulletTime > 0) s *= (100.0f - static_cast<f32>(g_Game.optBulletTime)) / 200.0f + 0.5f;
  return s;
}

void Actor_RollDrop(CActor* v, CActor* killer) {
  if (!v || g_CombatLevel.dropCooldown > 0) return;
  if (!Level_IsInsideBounds(v->position.x, v->position.y, v->position.z) && !AnyLivingPlayerHasPerk(56)) return;
  const i32 type = Game_GetType();
  f32 cooldown = type == kGameFreePlay ? 2.25f : 4.5f;
  if (AnyLivingPlayerHasPerk(41)) cooldown *= 0.8f;
  cooldown *= Game_GetSkillFactor();
  if (Math_RandomFloat01() <= 0.5f) {
    const f32 clock = Game_GetClock();
    if (clock > 3600.0f) cooldown *= 3.0f;
    else if (clock > 2700.0f) cooldown *= 2.5f;
    else if (clock > 1800.0f) cooldown *= 2.0f;
    else if (clock > 900.0f) cooldown *= 1.5f;
  }
  if (Net_IsOnlineGame() && Game_IsKingOfTheHill()) cooldown = 1.5f;
  g_CombatLevel.dropCooldown = cooldown;
  const bool weaponsAllowed = Game_IsPractice() ? g_Game.optWeaponDrops != 0 : true;
  // The tutorial's early steps drop only pickups; that holds in the
  // Tutorial alone.
  const bool earlyTutorial = type == kGameTutorial && Tutorial_GetStep() < 9;
  if (type != kGameSurvival && (earlyTutorial || !weaponsAllowed || g_CombatLevel.dropCounter != 2)) {
    if (const char* name = Pickup_ChooseDrop(v)) World_SpawnPickup(&v->position, name);
  } else if (g_CombatLevel.pendingWeaponDrop != -1) {
    World_SpawnWeaponPickup(&v->position, g_CombatLevel.pendingWeaponDrop);
    g_CombatLevel.pendingWeaponDrop = -1;
  } else if (killer) {
    const i32 row = Actor_PickRandomWeapon(killer);
    if (row >= 0) World_SpawnWeaponPickup(&v->position, row);
  }
  if (++g_CombatLevel.dropCounter > 2) g_CombatLevel.dropCounter = Math_RandomFloat01() <= 0.75f ? 0 : 1;
}

void Actor_Kill(CActor* v, CActor* killer, const Vec3* hitPoint, u32 flags) {
  if (!v) return;
  const u32 now = Sys_TimeGetTime();
  const bool player = IsPlayer(v);
  if (hitPoint) v->deathPoint = *hitPoint;
  if (v->isEnemy) HomingShot_ForgetOwner(v);

  if (player && Game_IsKingOfTheHill()) {
    if (v->deathTimer != 0) return;
    // King of the hill: the player falls and comes back; nothing else.
    Rumble(v);
    v->deathTime = now;
    ++v->deaths;
    PlayCharacterFall(v);
    ResetActionState(v);
    return;
  }
  if (player) {
    Hud_SetPanelOpen(Players_SlotOfActor(v), 0);
    if (!Players_AnyAlive()) Camera_FreezeSmoothing();
    if (const WeaponDef* w = RowOf(v); w && w->isLoop) Actor_StopLoopSound(v);
    if (v->perks[37] && v->firstLife) {
      // Healed directly: in local co-op a heal does nothing at health 0.
      v->health += 5.0f * Class_GetHealingFactor(v->playerClass);
      if (v->health > 100.0f) v->health = 100.0f;
      v->boostTimer = 12.0f;
      v->firstLife = 0;
      return;
    }
    if (v->perks[17] && v->healable) {
      v->healable = 0;
      v->deathClockTime = 30.0f;
      v->heartbeatTimer = 2.0f;
      v->health = 0.1f;
      return;
    }
    if (v->perks[75]) {
      v->health = kVengeanceHealth;
      Explosion_Create(v, 2048, &v->position, nullptr);
      Explosions_Update(1.1754944e-38f);
      v->health = 0;
    }
    const bool someoneAlive = Players_AnyAlive();
    if (Game_GetNetMode() == kNetLocalCoop && someoneAlive) v->downedSpriteTimer = 1.0f;
    if (Game_GetNetMode() != kNetSingle && someoneAlive && !g_CombatLevel.reviveHintShown) {
      g_CombatLevel.reviveHintShown = 1;
      Hud_AddMessage(L"Revive coop player by standing near them", 12, 4.0f);
    }
    v->firstLife = 0;
    v->healable = 0;
  }
  ResetActionState(v);
  if (player && !Players_AnyAlive() && Game_IsBarricade() && AnyLivingNpc()) World_KillAllNpcs();
  if (v->deathTimer != 0) return;
  v->deathTime = now;
  if (player) ++v->deaths;

  const bool hostile = v->isEnemy != 0;
  const bool boss = Actor_IsBoss(v);
  if (hostile) {
    Actor_StopLoopSound(v);
    Actor_PlayDieSound(v);
    if (Game_IsBarricade() || Game_IsStageMode()) ++g_RulesKills.barricadeKills;
    if (IsPlayer(killer)) {
      CountKillerAchievements(killer, v, flags);
      if (killer->weapon >= 0 && killer->weapon < kWeaponRows) {
        ++killer->weaponKills[killer->weapon];
        i32 rows = 0;
        for (i32 i = 0; i < kWeaponRows; ++i) {
          const WeaponDef* w = i < WeaponTable_Count() ? WeaponTable_Get(i) : nullptr;
          if (killer->weaponKills[i] > 0 && !(w && w->isMelee)) ++rows;
        }
        if (rows >= 10) Combat_Award(killer, "Arms Dealer");
      }
      if (boss) {
        Sound_PlayAt("ambient\\bossdie.wav", &v->position, 0);
        Players_CheckBossSetAchievement();
        if (v->enemyType == kBossMinigun) Players_CheckKillIntervalAchievement();
        if (Net_IsOnlineGame() && Net_IsHost()) {
          NetEvent_Post(19, v->id, 0, nullptr, nullptr);
          // The host's state carries the count; the killer's machine counts
          // the statistic when it changes.
          ++killer->bossKills;
          if (IsLocal(killer)) Stats_AddBossKill();
        }
      }
      if (v->enemyType == kBossGrenade && killer->perks[12]) {
        const Vec3 p = BesideClamped(v, kInchesPerMeter, 0);
        World_SpawnPickup(&p, "grenades");
      }
    }
    if (!v->removalTimerSet) Actor_SetPendingValue(v, Corpse_GetLifetime(boss));
    if (boss) {
      g_CameraShake = 19.685039f;
      if (AnyLivingPlayerHasPerk(14)) {
        const Vec3 a = BesideClamped(v, kInchesPerMeter, 0);
        const Vec3 b = BesideClamped(v, 0, kInchesPerMeter);
        if (const char* name = Pickup_ChooseDrop(v)) World_SpawnPickup(&a, name);
        if (const char* name = Pickup_ChooseDrop(v)) World_SpawnPickup(&b, name);
      }
      if (AnyLivingPlayerHasPerk(43)) Players_UseItemAll(4);
      if (IsPlayer(killer) && killer->perks[24] && killer->perks[42] && killer->perks[14])
        Combat_CountAchievement(killer, kAchBossHunter, 5, "Boss Hunter");
    }
  }
  v->pauseTimer = 0;
  HomingShot_ForgetOwner(v);
  if (v->shadowId) BlobShadow_FadeById(v->shadowId);
  Billboard_RemoveByOwner(v, nullptr);
  // A fallen leader's pack looks for a new goal at once.
  if (v->instantKill) Actors_ClearTargetRefs(v, 1);
  if (!player) {
    v->moveTarget = {v->position.x + Math_RandomFloat(-1.0f, 1.0f), v->position.y,
                     v->position.z + Math_RandomFloat(-1.0f, 1.0f)};
  } else {
    const SoundHandle h = Sound_PlayRaw("ambient\\playerdead.wav", nullptr, 0);
    if (IsLocal(v)) Sound_SetVolume(h, g_GameSettings.fx_volume * 255 / 100);
    Rumble(v);
  }
  if (!player && killer) AwardScore(v, killer, flags, now);
  if (hostile) {
    RunCombo(v, killer);
    HostileBody(v, killer, hitPoint, flags);
  } else {
    CharacterBody(v);
  }
  if (boss) v->enemyType = 0;
}
