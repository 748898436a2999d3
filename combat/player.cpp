// The player's per-frame update: statistics clocks and achievements, king of
// the hill respawns, revives, shell-by-shell reloads, body push and contact
// damage, damage over time, the death clock, heartbeat and clock tick, and
// the movement, footstep, special-weapon and aim steps in their order.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "hud/hud.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

bool HasPerk(const CActor* a, i32 p) { return a->perks[p] != 0; }
bool IsRemote(const CActor* a) { return (a->flags & kActorFlagRemote) != 0; }
bool Alive(const CActor* a) { return a->health > 0; }
bool RunsTheGame() { return !Net_IsOnlineGame() || Net_IsHost(); }
bool Missions() { return Game_GetType() == kGameMissions; }
bool FireHeld(const CActor* a) { return (a->inputBits & 0x10000) != 0; }

void Award(CActor* a, i32 achievement) { Actor_AwardAchievement(a, achievement); }

void CountDown(f32* t, f32 dt) { *t = std::max(*t - dt, 0.0f); }


void AchievementClocks(CActor* a, f32 dt) {
  if (a->itemOwned[4]) a->timeTravelTime += dt;
  if (a->timeTravelTime >= 90.0f) Award(a, ACH_TIMETRAVELER);
  if (Game_GetType() == kGameFreePlay) {
    if (a->breatherTime >= 0) a->breatherTime += dt;
    if (a->breatherTime >= 25.0f) Award(a, ACH_BREATHER);
    if (Level_GetMapId() == 6) {
      if (a->timeInGame > 900.0f) Award(a, ACH_FIFTEENM);
      if (a->timeInGame > 1800.0f) Award(a, ACH_THIRTYM);
    }
  }
  if (!a->freeGrenadeFlag && a->timeInGame > 900.0f) Award(a, ACH_RUNNINGONEMPTY);
  if (a->bestLifeKills >= 1000) Award(a, ACH_KILLSTREAK);
  if (a->bestLifeKills >= 2000) Award(a, ACH_KILLSTREAKTWO);
  if (a->bestLifeKills >= 3000) Award(a, ACH_KILLSTREAKTHREE);
  if (a->pinpointCandidate) {
    f32 accuracy = 0;
    if (a->shotsFired > 0) accuracy = std::min(static_cast<f32>(a->shotsHit) / static_cast<f32>(a->shotsFired) * 100.0f, 100.0f);
    // Poor aim loses it everywhere but in plain Free Play.
    if (accuracy >= 1 && accuracy <= 49 && (Game_GetType() != kGameFreePlay || Game_IsBarricade()))
      a->pinpointCandidate = 0;
    else if (a->timeInGame > 300.0f) Award(a, ACH_PINPOINT);
  }
}

void ShellReload(CActor* a, const WeaponDef* w, f32 dt) {
  if (!w || !w->reloadsByShell || !Alive(a)) return;
  if (a->itemOwned[22] || (HasPerk(a, 60) && a->itemOwned[21])) a->clipAmmo = Weapon_GetMagazineSize(a);
  if (a->timeSinceShot > 0.8f && a->clipAmmo < Weapon_GetMagazineSize(a) && a->rollTimer == 0) {
    if (a->shellReloadTimer == 0) {
      if (Actor_GetAnimationCount(a) > 20) Actor_PlayAnimation(a, 20, true, 0.2f, true, 1.0f);
      Actor_PlayReloadSound(a);
    }
    a->shellReloadTimer += dt;
    // Dexterity (19) builds on Quick Hands (59): test the stronger perk first.
    f32 period = 1.25f;
    if (HasPerk(a, 19)) period = 0.9375f;
    else if (HasPerk(a, 59)) period = 1.0625f;
    if (a->shellReloadTimer > period) {
      ++a->clipAmmo;
      a->shellReloadTimer = 0;
    }
  }
}

void CoopSteps(CActor* a, f32 dt) {
  const u32 now = Sys_TimeGetTime();
  if (a->lastRevivedSlot >= 0 && a->lastRevivedSlot < kPlayerSlots) {
    CActor* r = Player_GetActor(static_cast<u32>(a->lastRevivedSlot));
    if (r && Alive(r) && now - r->lastHitTime > 15000u) {
      Award(a, ACH_SUSTAINED);
      a->lastRevivedSlot = -1;
    }
  }
  if (!Game_IsKingOfTheHill()) {
    CActor* down = Players_FindNearestDead(a, &a->position);
    if (down && Math_Distance3D(down->position, a->position) <= 62.99f) {
      a->reviveProgress += dt * 0.65f;
      if (a->reviveProgress >= 2.5f) {
        ++a->revives;
        a->reviveProgress = 0;
        ++g_GlobalShotCounts.revives;
        a->lastRevivedSlot = Players_SlotOfActor(down);
        const bool medic = a->playerClass == 2;
        Actor_Revive(down, medic);
        Award(a, ACH_BACKTOLIFE);
        if (a->revives >= 3) Award(a, ACH_RESURRECTOR);
        if (medic && ++a->medicRevives > 14) Award(a, ACH_RESURGENCYEXPERT);
      }
    } else {
      a->reviveProgress = 0;
    }
  }
  CActor* mate = Players_FindNearestAlive(a, &a->position);
  if (mate && Math_Distance3D(mate->position, a->position) <= 59.06f) {
    a->backToBackTime += dt;
    if (a->backToBackTime >= 30.0f) {
      Award(a, ACH_BACK2BACK);
      Award(mate, ACH_BACK2BACK);
    }
  } else {
    a->backToBackTime = 0;
  }
}

void DownedSprite(CActor* a, f32 dt) {
  if (Alive(a) || !Players_AnyAlive() || a->downedSpriteTimer <= 0) return;
  a->downedSpriteTimer -= dt;
  if (a->downedSpriteTimer < 0) {
    a->downedSpriteTimer = 0.3f;
    const Vec3 up{0, Math_RandomFloat(0.75f, 1.0f) * 4.5f * kInchesPerMeter, 0};
    Effects_Spawn(kFxItem, 0, &a->position, &up, nullptr, 19.69f / 19.69f);
  }
}

void BodyPush(CActor* a) {
  f32 d = 0;
  CActor* z = World_FindNearestOtherZombie(&a->position, &d, a);
  if (!z || Math_Distance2D(z->position.x, z->position.z, a->position.x, a->position.z) >= 25.59f) return;
  const Vec3 away = Vec3_Normalize(Vec3{a->position.x - z->position.x, 0, a->position.z - z->position.z});
  a->hitOrigin = away;
  a->hitForce = HasPerk(a, 71) ? 0.2461f : 0.4921f;
  z->hitOrigin = away * -1.0f;
  z->hitForce = 0.2461f;
}

void ContactDamage(CActor* a, u32 nowMs) {
  Vec3 from = a->position;
  if (IsRemote(a)) Actor_GetAimPosition(a, &from);
  Vec3 blow;
  CActor* e = World_FindNearestAttackingEnemy(from, &blow, a);
  if (!e || Math_Distance2D(e->position.x, e->position.z, from.x, from.z) >= 29.53f) return;
  const bool rolling = a->rollTimer > 0;
  const Vec3 away = Vec3_Normalize(Vec3{a->position.x - e->position.x, 0, a->position.z - e->position.z});
  a->hitOrigin = away;
  a->hitForce = rolling ? 0.3076f : 0.6152f;
  const RegObject* def = Actor_GetDefinition(e);
  f32 amount = Actor_ScaleIncomingDamage(a, def ? def->damage : 0, nowMs);
  if (rolling) amount *= 0.5f;
  amount *= std::clamp(Game_GetClock() / 1000.0f, 1.0f, 1.5f);
  if (amount > 0) Actor_ApplyDamage(a, amount, e, &blow, 0);
}

void MeleeSpray(CActor* a, f32 dt) {
  if (a->meleeSprayTimer <= 0) return;
  a->meleeSprayTimer -= dt;
  if (a->meleeSprayTimer > 0) return;
  a->meleeSprayTimer = 0;
  const Vec3 hand = Combat_BoneWorldPosition(a, a->boneRightHand);
  Vec3 melee;
  Actor_GetMeleePoint(a, &melee);
  const Vec3 dir = Vec3_Normalize(melee - hand);
  for (f32 at : {0.0f, 0.15f, 0.30f}) {
    const Vec3 p = hand + dir * (at * Math_RandomFloat(0.8f, 1.2f) * kInchesPerMeter);
    Effects_Spawn(kFxBloodSpray1, 0, &p, &dir, nullptr, 1.0f);
  }
}

// Blinks red at low health (transparent meanwhile).
void StatusSprite(CActor* a) {
  if (!a->statusSprite) return;
  Billboard* b = Billboard2_FindById(a->statusSprite);
  if (!b) return;
  if (a->health >= 25) {
    b->blink = 0.001f;
    b->color = 0;
  } else if (a->health > 0) {
    b->color = 0xFFFF0000u;
    b->blink = std::fabs(std::cos(Game_GetClock() * 25.0f / a->health / 5.0f)) / 3.1415f;
  } else {
    // Nothing left to blink by: full red.
    b->color = 0xFFFF0000u;
    b->blink = 0;
  }
}

void AimPoint(CActor* a) {
  if (Actor_IsPadDriven(a)) {
    const PadState* pad = Input_GetPadState(a->netOwner);
    if (pad->rightX != 0 || pad->rightY != 0) Actor_GetCursorWorldPoint(a, &a->moveTarget);
  } else {
    Actor_GetCursorWorldPoint(a, &a->moveTarget);
  }
  a->moveTarget.y = 29.53f;
}

}  // namespace

void Actor_UpdatePlayer(CActor* a, u32 nowMs, f32 dt) {
  if (!a) return;
  const bool remote = IsRemote(a);
  if (remote) {
    a->netClockA += dt;
    a->netClockB += dt;
  }
  if (!g_GameSettings.minimalhud && !g_GamePaused && Game_GetClock() > 0) {
    if (a->itemOwned[2]) a->item2Time += dt;
    if (a->itemOwned[21]) a->item21Time += dt;
    if (a->health >= 100) a->fullHealthTime += dt;
    if (a->xp > a->lastXp) a->bestXpGain = std::max(a->bestXpGain, a->xp - a->lastXp);
    a->lastXp = a->xp;
    a->timePlayed += dt;
    if (a->health > 0) a->unhurtTime += dt;  // closed by the next hurt
  }
  if (Game_IsBarricade() && Level_GetMapId() == 7) {
    if (g_Game.wave <= 20 && a->position.x < -20) Level_SetMap7Flag(0);
    if (g_Game.wave <= 30 && a->position.x < -200) Level_SetMap7Flag(1);
  }
  a->timeInGame += dt;
  if (Game_IsKingOfTheHill() && a->deathTime != 0) {
    // The score panel counts the three seconds down.
    const u32 since = nowMs - a->deathTime;
    a->respawnCountdown = since < 3000u ? static_cast<f32>(3000u - since) / 1000.0f : 0.0f;
    if (RunsTheGame()) {
      if (since > 3000u) Actor_Respawn(a);
      return;
    }
  }
  AchievementClocks(a, dt);
  a->flameDelay -= dt;
  a->timeSinceShot += dt;
  a->bestLifeKills = std::max(a->bestLifeKills, a->killsThisLife);
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  ShellReload(a, w, dt);
  if (--a->pendingWeaponFrames <= 0) {
    a->pendingWeaponFrames = 0;
    a->pendingWeaponRow = 255;
  }
  a->spinSoundDelay -= dt;
  a->clipAmmo = std::min(a->clipAmmo, Weapon_GetMagazineSize(a));
  a->bounce += a->bounceSpeed * dt * 0.9f;
  if (a->bounce > 1) {
    a->bounce = 1;
    a->bounceSpeed = -a->bounceSpeed;
  } else if (a->bounce < 0 && a->bounceSpeed < 0) {
    a->bounce = 0;
    a->bounceSpeed = -a->bounceSpeed;
  }
  if (HasPerk(a, 7) && Alive(a)) {
    a->grenadeRegenTimer -= dt;
    if (a->grenadeRegenTimer < 0) {
      a->grenades = std::min(a->grenades + 1, 15);
      a->grenadeRegenTimer = 30.0f;
      a->freeGrenadeFlag = 1;
    }
  }
  CountDown(&a->boostTimer, dt);
  if (a->timeInGame >= 900.0f && a->perkPicks < 2 && a->weaponPickups < 2 && !Missions()) Award(a, ACH_ONETRICKKILLER);
  if (Alive(a) && a->health < 25 && !Missions()) {
    a->lowHealthTime += dt;
    if (a->lowHealthTime >= 300.0f) {
      a->lowHealthTime = 300.0f;
      Award(a, ACH_DEATHCHEAT);
    }
  } else {
    a->lowHealthTime = 0;
  }
  const i32 net = Game_GetNetMode();
  if ((net == kNetLocalCoop || net == kNetOnline) && Alive(a)) CoopSteps(a, dt);
  if (net == kNetLocalCoop || net == kNetOnline) DownedSprite(a, dt);
  const f32 drain = std::min(dt * a->damageOverTime * 10.0f, 2.0f);
  if (!FireHeld(a) && w && w->isLoop && a->loopVoice != static_cast<SoundHandle>(-1)) {
    if (Sound_IsPlaying(a->loopVoice)) Sound_Stop(a->loopVoice);
    a->loopVoice = static_cast<SoundHandle>(-1);
  }
  if (a->weapon >= 0 && a->weapon < kWeaponRows) a->weaponUse[a->weapon] += dt;
  Actor_ServiceTurrets(a, dt);
  if (HasPerk(a, 71) && HasPerk(a, 62) && HasPerk(a, 10) && HasPerk(a, 16) && HasPerk(a, 6)) {
    a->armoryTime += dt;
    if (a->armoryTime > 600.0f) Award(a, ACH_ARMORY);
  }
  if (!remote) BodyPush(a);
  if (RunsTheGame() && Alive(a)) ContactDamage(a, nowMs);
  if (Game_GetType() == kGameSurvival) {
    if (a->timeInGame > 120.0f) Award(a, ACH_SURVIVOR);
    if (a->timeInGame > 300.0f && !a->hiddenFlag) Award(a, ACH_HIDDEN);
    if (a->timeInGame > 600.0f) Award(a, ACH_IMMORTAL);
  }
  MeleeSpray(a, dt);
  if (a->meleeStrikeTimer > 0) {
    a->meleeStrikeTimer -= a->itemOwned[4] ? dt * 0.75f : dt;
    if (a->meleeStrikeTimer <= 0) {
      Actor_PlayerMelee(a);
      a->meleeStrikeTimer = 0.025f;
    }
  }
  StatusSprite(a);
  Actor_UseSpecialWeapon(a, dt);
  a->stamina = std::min(a->stamina + dt * 0.085f * (HasPerk(a, 40) ? 1.2f : 1.0f), 1.0f);
  if (!(g_PerkPanelOpen && g_GameSettings.minimalhud) && !Menu_IsOpen() && drain > 0) {
    a->damageOverTime -= drain;
    a->health -= drain;
    if (a->damageOverTime < 0 || a->health < 0) {
      a->damageOverTime = 0;
      a->health = 0;
      Actor_Kill(a, nullptr, nullptr, 0);
    }
  }
  Actor_MovePlayer(a, dt);
  if (a->health < 90 && Math_RandomFloat01() > 1.0f - dt && a->baseSpeed > 0.1f) {
    Fx_SpawnFootprint(&a->position, a->yaw + 1.5707964f);
  }
  Actor_UpdateLocomotion(a, nowMs, dt);
  Actor_PlayFootstep(a, dt);
  if (!remote) AimPoint(a);
  if (!Menu_IsOpen()) {
    if (a->deathClockTime > 0 && !g_PerkPanelOpen && !Game_IsLevelComplete()) {
      a->deathClockTime -= dt;
      if (a->deathClockTime <= 0) {
        a->deathClockTime = 0;
        a->health = 0;
        Actor_Kill(a, nullptr, nullptr, 0);
        return;
      }
    }
    w = WeaponTable_Get(a->weapon);
    bool skipRest = false;
    if (w && !w->isMelee && a->clipAmmo <= 0 && Alive(a) && a->reloadTimer <= 0) {
      Actor_CheckFireReady(a);
      skipRest = remote;
    }
    if (!skipRest && !remote) {
      if (a->health > 40) {
        a->heartbeatTimer = 0;
      } else {
        if (a->heartbeatTimer <= 0) a->heartbeatTimer = 2.0f;
        if (Alive(a)) {
          a->heartbeatTimer -= dt;
          if (a->heartbeatTimer <= 0) {
            a->heartbeatTimer = 2.0f;
            Sound_PlayAt("ambient\\hbeat.wav", nullptr, 0);
          }
        }
      }
      if (a->deathClockTime > 0 && a->deathClockTime < 6) {
        a->clockTickTimer -= dt;
        if (a->clockTickTimer < 0) {
          Sound_PlayAt("ambient\\clocktick.wav", nullptr, 0);
          a->clockTickTimer = 1.0f;
        }
      }
    }
  }
  if (!FireHeld(a)) a->triggerArmed = 1;
}

void Actor_AttachStatusSprite(CActor* a) {
  if (!a || a->statusSprite) return;
  const Vec3 above{0, kInchesPerMeter, 0};
  Billboard* b = Billboard2_Create(Texture_Load("textures\\fx\\glow.tga"), 19.685f, &above, 0);
  if (!b) return;
  Billboard_SetOwner(b, a);
  a->statusSprite = b->id;
}

void Actor_Respawn(CActor* a) {
  if (!a) return;
  const i32 slot = Players_SlotOfActor(a);
  if (slot < 0) return;
  Vec3 p = a->position;
  if (Level_GetPlayerStartPoint(Player_GetSpawnOrder(static_cast<u32>(slot)), &p)) {
    if (a->isEnemy) p.y = 0;
    Actor_SetPosition(a, p);
    if (a->controller) Physics_SetControllerPosition(a->controller, p);
  }
  a->health = 100;
  a->moveSpeed = 0;
  a->baseSpeed = 0;
  if (a->animationId != 3) Actor_PlayAnimation(a, 3, false, 0.3f, true, 1.0f);
  a->deathTime = 0;
  a->respawnCountdown = 0;
  a->lastHitTime = Sys_TimeGetTime();
  Fx_SpawnItemGlow(&a->position);
  Sound_PlayAt("ambient\\playerrespawn.wav", nullptr, 0);
}

namespace {
// The hill of King of the Hill: x and z bounds in inches.
constexpr f32 kArenaMinX = -100, kArenaMaxX = 220, kArenaMinZ = -160, kArenaMaxZ = 160;
}  // namespace

bool Actor_IsInsideArena(const CActor* a) {
  return a && a->position.x > kArenaMinX && a->position.x < kArenaMaxX && a->position.z > kArenaMinZ &&
         a->position.z < kArenaMaxZ;
}

Vec3 Arena_GetCentre() { return {(kArenaMinX + kArenaMaxX) / 2, 0, (kArenaMinZ + kArenaMaxZ) / 2}; }

void Actor_SubmitStats(CActor* a) {
  if (!a || !Steam_IsRunning()) return;
  const i32 net = Game_GetNetMode();
  const i32 type = Game_GetType();
  auto pick = [net](i32 coop, i32 online, i32 other) {
    return net == kNetLocalCoop ? coop : (net == kNetOnline ? online : other);
  };
  i32 board = -1;
  if (Game_IsKingOfTheHill()) board = a->isHillLeader ? 16 : -1;
  else if (type == kGameFreePlay && !Game_IsBarricade()) board = pick(4, 13, 2);
  else if (Game_IsBarricade()) board = pick(6, 14, 5);
  else if (type == kGameSurvival) board = pick(11, 12, 9);
  // Filling the record for a board uploads it.
  u8 record[kStatsRecordSize];
  if (board >= 0) Actor_FillStatsRecord(a, record, type != kGameFreePlay, board);
  Actor_FillStatsRecord(a, record, false, 15);
}

void Actor_ServiceTurrets(CActor* a, f32 dt) {
  if (!a || !Game_IsBarricade() || !Alive(a)) return;
  f32 d = 0;
  CTurret* t = Turret_FindNearestActive(a->position, &d);
  if (!t || d > 47.24f) return;
  const bool building = t->buildProgress < 1.0f;
  if (building && Turret_AddBuildProgress(t, dt * 0.01f) >= 1.0f && Game_GetNetMode() != kNetSingle)
    Award(a, ACH_MACHINIST);
  if (Turret_RefillShot(t) && t->shotsLeft >= t->maxShots) {
    t->shotsLeft = t->maxShots;
    t->stopped = 0;
    if (t->model && t->model->health > 0) Actor_PlayAnimation(t->model, 0, true, 0.3f, true, 1.0f);
  }
}
