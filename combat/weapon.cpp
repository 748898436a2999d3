// Weapon selection, magazines and reloads, the fire interval, minigun spin,
// flame, grenades, kicks and the dodge roll; spent shells and the grenade
// fuse display.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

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

f32 g_MeleePower = 0;
i32 g_KickSoundNumber = 1;

namespace {

// Which rows have played their announcement in this run.
u8 g_Announced[32] = {};
bool g_ShellStampSet = false;
u32 g_ShellStamp = 0;

bool HasPerk(const CActor* a, i32 p) { return a->perks[p] != 0; }
bool HasItem(const CActor* a, i32 i) { return a->itemOwned[i] != 0; }
bool IsCompanion(const CActor* a) {
  return a->objectKind == kKindAllyCopy || a->objectKind == kKindMedicNpc || a->objectKind == kKindVictimNpc;
}
bool IsNpc(const CActor* a) { return a->objectKind == kKindMedicNpc || a->objectKind == kKindVictimNpc; }
bool IsPlayer(const CActor* a) { return (a->flags & kActorFlagPlayer) != 0; }
bool IsRemote(const CActor* a) { return (a->flags & kActorFlagRemote) != 0; }
bool IsLocal(const CActor* a) { return !IsRemote(a); }
bool UnlimitedAmmo(const CActor* a) { return HasItem(a, 22) || (HasPerk(a, 60) && HasItem(a, 21)); }
bool OnlineClient() { return Net_IsOnlineGame() && !Net_IsHost(); }
bool PadRumbles(const CActor* a) {
  return IsLocal(a) && Actor_IsPadDriven(a) && g_GameSettings.forcefeedback && g_GameSettings.usecontroller;
}
bool FireHeld(const CActor* a) { return (a->inputBits & 0x10000) != 0; }
bool FirePressed(const CActor* a) { return (a->inputBits & 0x30000) == 0x10000; }


void Award(CActor* a, i32 achievement) { Actor_AwardAchievement(a, achievement); }

void StopLoop(CActor* a) {
  if (a->loopVoice != static_cast<SoundHandle>(-1) && Sound_IsPlaying(a->loopVoice)) Sound_Stop(a->loopVoice);
  a->loopVoice = static_cast<SoundHandle>(-1);
}

// The weapon's own reload animation: 18 for long reloads and NPCs, else 20.
void PlayReloadAnimation(CActor* a, bool needCounts) {
  const bool slow = a->reloadDuration > 2.5f || IsNpc(a);
  const i32 anim = slow ? 18 : 20;
  if (needCounts && Actor_GetAnimationCount(a) < (slow ? 19 : 21)) return;
  Actor_PlayAnimation(a, anim, true, 0.3f, true, 1.0f);
}

// The loop weapon's sound and flame while fire is held (shots wait for the
// interval as usual).
void UpdateLoopWeapon(CActor* a, const WeaponDef* w, bool withPress) {
  if (!w->isLoop || a->clipAmmo <= 0 || a->reloadTimer > 0) return;
  if (!FireHeld(a)) return;
  if (withPress && FirePressed(a)) Sound_PlayAt("weapons\\flamethrower.wav", nullptr, 0);
  if (a->loopVoice == static_cast<SoundHandle>(-1) || !Sound_IsPlaying(a->loopVoice))
    a->loopVoice = Sound_PlayAt("weapons\\flamethrowerloop.wav", nullptr, 1);
  if (a->flameDelay <= 0) Actor_EmitFlame(a);
}

void CountStatistics(CActor* a, const WeaponDef* w, i32 bullets) {
  if (w->isLoop) ++g_GlobalShotCounts.flameShots;
  if (w->isLoop || a->weapon == 9 || a->weapon == 16) g_GlobalShotCounts.flameBullets += static_cast<u32>(bullets);
  if (a->weapon == 9) {
    ++g_GlobalShotCounts.nailShots;
    if (g_GlobalShotCounts.nailShots > 4999) Award(a, ACH_BUCKETOFNAILS);
  }
  if (a->weapon == 7 || a->weapon == 13 || a->weapon == 19 || a->weapon == 22)
    g_GlobalShotCounts.heavyBullets += static_cast<u32>(bullets);
  if (IsPlayer(a) && Game_GetType() != kGameMissions && w->countsBullets) {
    a->bulletsFired += bullets;
    if (a->bulletsFired > 9999) Award(a, ACH_TONOFBULLETS);
  }
}

void ThrowGrenade(CActor* a) {
  const bool teleport = HasPerk(a, 63);
  Vec3 target = a->position;
  u32 kind = 1;
  if (teleport) {
    Actor_GetCursorWorldPoint(a, &target);
    kind = HasPerk(a, 50) ? 0x400 : 0x100;
  }
  if (OnlineClient()) {
    // Only for the look: the host throws the real one and keeps the count.
    Explosion* e = Explosion_Create(a, kind, &target, nullptr);
    if (e) {
      e->authoritative = 0;
      e->age = 0;
    }
    a->inputBits &= ~0x400u;
    return;
  }
  a->breatherTime = -1;
  a->grenades -= 1;
  a->grenadesThrown += 1;
  a->inputBits &= ~0x400u;
  g_TutorialFlags.grenadeUsed = 1;
  Explosion_Create(a, kind, &target, nullptr);
  if (teleport && IsLocal(a) && ++a->grenadeTeleports > 19) Award(a, ACH_TELEFRAG);
  i32 fire = 0;
  for (i32 p : {63, 50, 22, 24}) fire += HasPerk(a, p);
  if (fire == 4 && Actor_CountOwnedPerks(a) == 4 && ++a->molotovCount > 11) Award(a, ACH_MOLOTOVGRILL);
  if (Game_GetNetMode() != kNetSingle && a->playerClass == 1 && ++a->explosivesCount > 49)
    Award(a, ACH_EXPLOSIVESEXPERT);
  if (HasPerk(a, 67) && HasPerk(a, 63) && ++a->demolitionsCount > 9) Award(a, ACH_DEMOLITIONSEXPERT);
}

void QueueKick(CActor* a) {
  a->inputBits &= ~0x40000u;
  a->queuedAnimation = (a->lastActionAnimation == 12 || Math_RandomFloat01() < 0.1f) ? 11 : 12;
  if (!IsLocal(a)) return;
  char file[40];
  std::snprintf(file, sizeof file, a->playerClass == 0 ? "ambient\\kick%u.wav" : "ambient\\kick%um.wav",
                a->kickCounter >= 1 && a->kickCounter <= 3 ? a->kickCounter : 1u);
  Sound_PlayAt(file, nullptr, 0);
  if (Math_RandomFloat01() < 0.8f) a->kickCounter = a->kickCounter >= 3 ? 1 : a->kickCounter + 1;
}

void StartRoll(CActor* a) {
  a->inputBits &= ~0x3000u;
  ++a->rollsStarted;
  f32 duration = 0;
  if (a->health > 0 && Actor_GetAnimationCount(a) > 17) {
    Actor_PlayAnimation(a, 17, true, 0.3f, true, 1.0f);
    duration = Actor_GetAnimationDuration(a, 17);
  }
  a->rollTimer = duration > 0 ? duration - 0.2f : 0.0f;
  a->queuedAnimation = -1;
  a->stamina = std::max(a->stamina - 0.4f, 0.0f);
  a->actionTimer = 0;
  Sound_PlayAt("ambient\\bodyfall2.wav", nullptr, 0);
  Sound_PlayAt(a->playerClass == 0 ? "ambient\\kick1.wav" : "ambient\\kick1m.wav", nullptr, 0);
  // The roll takes the upper body off the aim; the weapon step eases it back
  // over the roll (a model without the roll animation has no roll to wait for).
  g_AimBlend = a->rollTimer > 0 ? 0.4f : 0.0f;
  Vec3 d;
  const Vec3 v = a->moveDirection;
  if (g_GameSettings.jumpinmovementdir && (v.x != 0 || v.z != 0)) d = Vec3{v.x, 0, v.z};
  else d = Vec3{a->moveTarget.x - a->position.x, 0, a->moveTarget.z - a->position.z};
  a->rollDirection = Vec3_Normalize(d);
  if (PadRumbles(a)) XInput_StartRumble(a->netOwner, 0x2050, 0x1555, 1.25f, 4);
}

}  // namespace

i32 Weapon_GetMagazineSize(const CActor* a) { return Actor_GetClipSize(a, false); }

void Actor_SelectWeapon(CActor* a, i32 row, bool asCurrent, bool fillMagazine, bool announce) {
  if (!a) return;
  StopLoop(a);
  if (row < 0 || row >= WeaponTable_Count() || row == a->weapon || row == a->previousWeapon) return;
  if (!asCurrent && a->previousWeaponLocked) return;
  if (asCurrent) a->reloadTimer = 0;
  a->spin = 0;
  if (!asCurrent) {
    a->previousWeapon = row;
    a->previousWeaponAmmo = Actor_GetClipSize(a, true);
    return;
  }
  const WeaponDef* old = WeaponTable_Get(a->weapon);
  const WeaponDef* w = WeaponTable_Get(row);
  if (old && old->isMelee && !w->isMelee && (a->actionTimer > 0 || a->animationId == 7)) {
    a->queuedAnimation = -1;
    if (a->health > 0 && Actor_GetAnimationCount(a) > 3 && a->animationId != 3)
      Actor_PlayAnimation(a, 3, false, 0.3f, true, 1.0f);
    a->actionTimer = 0;
    a->swingChain = 0;
  }
  a->weapon = row;
  a->clipAmmo = fillMagazine ? Weapon_GetMagazineSize(a) : 0;
  Actor_UpdateWeaponSubmeshes(a);
  if (!IsCompanion(a)) {
    g_HudRoundValues[0] = 5.0f;  // the weapon panel shows the name meanwhile
    if (announce && row < 32 && !g_Announced[row]) {
      g_Announced[row] = 1;
      char file[32];
      std::snprintf(file, sizeof file, "weapons\\%d.wav", row);
      Sound_PlayAt(file, nullptr, 0);
    }
    if (w->isMelee) {
      if (GfxTexture* ring = g_HudTextures[kHudWeaponRange]) {
        // One ring at a time, for 3 s.
        Billboard_RemoveByOwner(a, ring);
        const Vec3 above{0, 0.2f * kInchesPerMeter, 0};
        if (Billboard* b = Billboard_Create(ring, w->range, 1.0f, &above, 0xFFFFFFFFu, 0)) {
          Billboard_SetOwner(b, a);
          Billboard_SetLife(b, 3.0f);
        }
      }
    }
  }
  if (Game_GetType() != kGameTutorial && row != 0 && fillMagazine) {
    ++a->weaponPickups;
    if (Game_GetType() == kGameMissions && Mission_GetIndex() == 0) {
      if (a->weaponPickups == 2) Hud_AddMessage(L"Heavier weapons slow down movement", 15, 15.0f);
      else if (a->weaponPickups == 3 && !w->isMelee)
        Hud_AddMessage(L"Projectile weapons have varying reload times", 15, 15.0f);
    }
  }
}

bool Actor_SelectPreviousWeapon(CActor* a) {
  if (!a) return true;
  const i32 oldRow = a->weapon;
  const i32 oldAmmo = a->clipAmmo;
  const bool reloading = a->reloadTimer > 0;
  const i32 kept = a->previousWeaponAmmo;
  const i32 newRow = a->previousWeapon;
  StopLoop(a);
  // Through the selection so that a swing is cancelled and the submeshes follow.
  a->previousWeapon = -1;
  Actor_SelectWeapon(a, newRow, true, false, false);
  a->weapon = newRow;
  a->previousWeapon = oldRow;
  a->clipAmmo = kept;
  a->previousWeaponAmmo = reloading ? 0 : oldAmmo;
  a->reloadTimer = 0;
  a->spin = 0;
  std::swap(a->weaponLocked, a->previousWeaponLocked);
  return true;
}

i32 Actor_GetAutoFireRate(const CActor* a) {
  if (!a) return 0;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (!w) return 0;
  if (w->autoRate != 0) return w->autoRate;
  const bool applies = (Actor_IsPadDriven(a) && g_GameSettings.autofire) || g_GameSettings.autofiremouse;
  if (!applies) return 0;
  return (Math_RandomFloat01() < 0.5f ? 3 : 4) + (w->isDual ? 1 : 0);
}

bool Actor_CheckFireReady(CActor* a) {
  if (!a) return false;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (!w) return false;
  if (IsPlayer(a) && w->reloadsByShell) return true;
  if (Net_IsOnlineGame() && IsRemote(a)) return Actor_CheckRemoteFireReady(a);
  if (IsPlayer(a) && UnlimitedAmmo(a)) {
    a->clipAmmo = Weapon_GetMagazineSize(a);
    return true;
  }
  if (a->reloadTimer != 0) return false;
  a->clipAmmo = Weapon_GetMagazineSize(a);
  if (w->reloadMs == 0) {
    a->reloadTimer = 0;
    return true;
  }
  if (w->isLoop) StopLoop(a);
  // Dexterity (19) builds on Quick Hands (59): test the stronger perk first.
  f32 factor = 1.0f;
  if (HasPerk(a, 19)) factor *= 0.75f;
  else if (HasPerk(a, 59)) factor *= 0.85f;
  if (a->weapon == Class_GetPrimaryWeapon(a->playerClass)) factor *= 0.9f;
  if (HasPerk(a, 3)) factor *= 1.25f;
  if (IsNpc(a)) factor *= 1.5f;
  f32 classFactor = Class_GetReloadFactor(a->playerClass);
  if (!(classFactor > 0)) classFactor = 1.0f;
  const f32 seconds = static_cast<f32>(w->reloadMs) * factor / 1000.0f / classFactor;
  a->reloadTimer = a->reloadDuration = seconds;
  a->reloadTimeTotal += seconds;
  ++a->reloadsStarted;
  if (PadRumbles(a)) XInput_StartRumble(a->netOwner, 0x1050, 0x5000, 0.75f, 8);
  if (a->health > 0) {
    Actor_PlayReloadSound(a);
    PlayReloadAnimation(a, false);
  }
  a->sustainedFire = 0;
  if (w->shellsPerReload != 0) Actor_EjectShells(a, w->shellsPerReload, w->shellModel != 0);
  return true;
}

bool Actor_CheckRemoteFireReady(CActor* a) {
  if (!a) return false;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (!w) return false;
  if (IsPlayer(a) && UnlimitedAmmo(a)) {
    a->clipAmmo = Weapon_GetMagazineSize(a);
    return true;
  }
  if (a->reloadTimer != 0) return false;
  a->clipAmmo = Weapon_GetMagazineSize(a);
  if (w->reloadMs == 0) return true;
  if (w->isLoop) StopLoop(a);
  if (a->health > 0) {
    Actor_PlayReloadSound(a);
    PlayReloadAnimation(a, true);
  }
  a->sustainedFire = 0;
  if (w->shellsPerReload != 0) Actor_EjectShells(a, w->shellsPerReload, w->shellModel != 0);
  return true;
}

void Actor_EjectShells(CActor* a, i32 count, bool useShellModel) {
  if (!a || count <= 0) return;
  const u32 now = Sys_TimeGetTime();
  if (g_ShellStampSet && now - g_ShellStamp <= 249) return;
  g_ShellStampSet = true;
  g_ShellStamp = now;
  for (i32 i = 0; i < count; ++i) {
    Vec3 p = Combat_BoneWorldPosition(a, a->boneRightHand);
    p.x += Math_RandomFloat(-0.3f, 0.3f) * kInchesPerMeter;
    p.z += Math_RandomFloat(-0.3f, 0.3f) * kInchesPerMeter;
    CActor* s = Actor_CreateByName(useShellModel ? "shell" : "shellcase");
    if (!s) continue;
    s->objectKind = 16;
    s->position = s->prevPosition = p;
    s->bounceSpeed = Math_RandomFloat(5.0f, 8.0f);
    s->yaw = Math_RandomFloat(0.0f, 360.0f) * 0.017453292f;
    // Spent shells go after a while, as the turrets' do.
    Actor_SetPendingValue(s, 7.0f);
    if (s->health > 0) Actor_PlayAnimation(s, 0, false, 0.3f, true, 1.0f);
  }
}

void Actor_EmitFlame(CActor* a) {
  if (!a) return;
  Vec3 start = Combat_BoneWorldPosition(a, a->boneWeapon);
  const Vec3 dir = Vec3_Normalize(a->moveTarget - a->position);
  start = start + dir * (0.4f * kInchesPerMeter);
  if (a->playerClass != 0) start.y -= 0.2f * kInchesPerMeter;
  Fx_SpawnFlame(&start, &dir);
  f32 delay = g_VideoSettings.particledetail == 1 ? 0.01f : 1.0f / 90.0f;
  if (g_VideoSettings.particledetail == 2) delay *= 0.9f;
  a->flameDelay = delay;
}

void Actor_FireWeapon(CActor* a, f32 dt, bool visualOnly) {
  if (!a) return;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (!w) return;
  a->sustainedFire += dt;
  f32 interval = 0;
  bool hasInterval = false;
  const i32 autoRate = Actor_GetAutoFireRate(a);
  if (autoRate > 0) {
    interval = 1.0f / static_cast<f32>(autoRate);
    hasInterval = true;
  } else if (w->semiAutoRate > 0) {
    interval = 1.0f / static_cast<f32>(w->semiAutoRate);
    hasInterval = true;
  }
  if (!visualOnly) {
    a->triggerArmed = 0;
    if (w->spinUp && a->triggerHeldTime < 1.0f && a->spin <= 0.5f) return;
    const i32 kind = a->objectKind;
    // Ally copies go straight to the magazine test; medics and victims are
    // paced by their own cooldown.
    if (kind != kKindAllyCopy) {
      if (kind != kKindMedicNpc && kind != kKindVictimNpc) {
        if (w->spinUp && a->spin > 0) interval /= a->spin;
        if (HasPerk(a, 35)) interval *= 0.8f;
        if (HasItem(a, 18) && !w->isLoop) interval *= 0.8f;
        if (HasItem(a, 4)) interval *= 1.5f;
        UpdateLoopWeapon(a, w, true);
        if (hasInterval && a->timeSinceShot < interval) return;
      }
      if (a->reloadTimer > 0) {
        a->sustainedFire = 0;
        return;
      }
    }
    if (Net_IsHost() && Net_IsOnlineGame() && IsRemote(a)) {
      if (a->clipAmmo <= 0 || a->reloadTimer > 0) return;
    } else if (a->clipAmmo <= 0 && kind != kKindAllyCopy && a->health > 0) {
      return;
    }
    if (PadRumbles(a)) XInput_StartRumble(a->netOwner, 0, 0xAAAA, 0.1f, w->autoRate == 0 ? 1 : 2);
    a->timeSinceShot = 0;
    if (kind != kKindAllyCopy) a->clipAmmo = w->isBurst ? std::max(a->clipAmmo - w->pellets, 0) : a->clipAmmo - 1;
    a->shotsFired += w->pellets;
    CountStatistics(a, w, w->pellets);
  } else {
    UpdateLoopWeapon(a, w, false);
    a->shotsFired += w->pellets;
  }
  if (!w->isLoop) {
    char file[40];
    const bool alt = !w->spinUp && Math_RandomFloat01() < 0.5f;
    std::snprintf(file, sizeof file, "weapons\\%d\\shot%s.wav", a->weapon, alt ? "alt" : "");
    SoundHandle h = Sound_PlayAt(file, nullptr, 0);
    if (IsNpc(a)) Sound_SetVolume(h, g_GameSettings.fx_volume * 255 / 150);
  }
  if (w->shellSound && Math_RandomFloat01() < 0.1f) Sound_PlayAt("weapons\\shell.wav", nullptr, 0);
  bool alternate = false;
  if (w->isDual) {
    alternate = a->fireAlternate != 0;
    a->fireAlternate = a->fireAlternate ? 0 : 1;
  }
  Actor_FireShot(a, a->weapon, alternate);
  if (Net_IsOnlineGame()) {
    if (Net_IsHost() || (IsPlayer(a) && IsLocal(a))) a->netFired = 1;
    if (Net_IsHost() && !IsPlayer(a) && (a->objectKind == kKindAllyCopy || a->objectKind == kKindMedicNpc))
      NetEvent_Post(7, a->id, 0, &a->position, nullptr);
    if (IsRemote(a)) return;
  }
  if (!w->isLoop) a->queuedAnimation = w->isHeavy ? 22 : (w->isDual ? 26 : 19);
  if (IsPlayer(a)) Chickens_HitTest(a, a->moveTarget);
}

void Actor_UpdateWeapon(CActor* a, f32 dt) {
  if (!a) return;
  if (Game_IsLevelComplete()) return;
  if (Game_IsKingOfTheHill() && Game_IsRoundEndFrozen()) return;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (!w) return;
  const bool local = IsLocal(a);
  const bool fire = FireHeld(a);
  const bool alive = a->health > 0;

  // 1. Weapon lock.
  if (local && (a->inputBits & 0x80000)) {
    a->inputBits &= ~0x80000u;
    a->weaponLocked = a->weaponLocked ? 0 : 1;
    Sound_PlayAt("weapons\\weaponlock.wav", nullptr, 0);
    wchar_t text[96];
    std::swprintf(text, 96, L"%ls%ls", w->displayName, a->weaponLocked ? L" locked" : L" unlocked");
    Hud_AddMessage(text, Actor_GetLocalPlayerIndex(a) == 1 ? 16 : 15, 5.0f);
  }
  // 2. The melee meter.
  if (!w->isMelee) {
    g_MeleePower -= 38.0f * dt;
  } else if (fire) {
    g_MeleePower += 7.5f * dt;
    if (FirePressed(a)) g_MeleePower += 15.0f;
    if (a->actionTimer > 0) g_MeleePower += 5.0f * dt;
  } else if (a->animationId == 7) {
    g_MeleePower += 7.5f * dt;
  } else {
    g_MeleePower -= 38.0f * dt;
  }
  g_MeleePower = std::clamp(g_MeleePower, 0.0f, 100.0f);

  // 3. Reload, swap and fire.
  if (a->animationId != 17) {
    if (local) {
      a->reloadTimer = std::max(a->reloadTimer - dt, 0.0f);
      if ((a->inputBits & 0x100) && a->clipAmmo < Weapon_GetMagazineSize(a)) Actor_CheckFireReady(a);
      if (a->inputBits & 0x200) Actor_SelectPreviousWeapon(a);
    }
    w = WeaponTable_Get(a->weapon);
    if (!w) return;
    if (!alive || !fire || a->queuedAnimation == 11 || a->queuedAnimation == 12) {
      a->sustainedFire = 0;
    } else if (!w->isMelee) {
      static const ScreenRect kPanel{0, 344, 190, 516};
      const bool blocked = Hud_GetHoldOffTimer() > 0 || (g_PerkPanelOpen && Input_IsCursorInRect(kPanel));
      const bool semi = w->autoRate == 0 && Actor_GetAutoFireRate(a) == 0 && !IsRemote(a);
      if (!blocked && (!semi || a->triggerArmed)) {
        if (FirePressed(a) && HasPerk(a, 48) && w->detonatable) Projectile_DetonateOwned(a);
        if (a->rollTimer <= 0) {
          a->breatherTime = -1;
          Actor_FireWeapon(a, dt, false);
        }
      }
    } else {
      ++a->shotsFired;
      if (a->queuedAnimation == -1) {
        a->queuedAnimation = a->lastActionAnimation == 8 ? 4 : 8;
        if (OnlineClient()) a->netQueuedAnimation = a->queuedAnimation;
      }
    }
  }
  // 4. A network-driven actor's shots, for the look.
  if (IsRemote(a)) {
    if (alive && a->netFired && !w->isMelee) {
      Actor_FireWeapon(a, dt, true);
      a->breatherTime = -1;
      a->netFired = 0;
    } else if (w->isMelee && a->netQueuedAnimation > 0) {
      Actor_PlayAnimation(a, a->netQueuedAnimation, true, 0.2f, true, 1.0f);
      ++a->shotsFired;
      a->netQueuedAnimation = 0;
    }
  }
  // 5, 6. Minigun sounds and spin.
  if (w->spinUp && a->spinSoundDelay <= 0) {
    char file[40];
    if (FirePressed(a)) {
      std::snprintf(file, sizeof file, "weapons\\%d\\spinup.wav", a->weapon);
      Sound_PlayAt(file, nullptr, 0);
      a->spinSoundDelay = 2.0f;
    } else if (!fire && (a->inputBits & 0x20000)) {
      std::snprintf(file, sizeof file, "weapons\\%d\\spindown.wav", a->weapon);
      Sound_PlayAt(file, nullptr, 0);
      a->spinSoundDelay = 2.0f;
    }
  }
  if (fire && a->clipAmmo >= 1) {
    a->triggerHeldTime += dt;
    a->spin = std::min(a->spin + dt, 1.0f);
  } else {
    a->triggerHeldTime = 0;
    a->spin = std::max(a->spin - dt * 0.5f, 0.0f);
  }
  // 7, 8. Grenade or kick.
  bool thrown = false;
  if (a->grenades > 0 && alive && (a->inputBits & 0x400)) {
    ThrowGrenade(a);
    thrown = true;
  }
  if (!thrown && a->queuedAnimation == -1 && (a->inputBits & 0x40000)) QueueKick(a);
  // 9. Roll.
  if ((a->inputBits & 0x1000) && a->rollTimer == 0 && a->stamina > 0.5f) StartRoll(a);
  // 10. Item 9 asked for by a network-driven player.
  if (Net_IsHost() && Net_IsOnlineGame() && IsRemote(a) && (a->inputBits & 0x800)) Actor_GiveItem9(a);
  // 11. The roll's aim blend goes back to rest as the roll runs out, so the
  // upper body aims again the frame the roll ends.
  const f32 rollLeft = a->rollTimer;
  a->rollTimer = std::max(rollLeft - dt, 0.0f);
  if (rollLeft > 0 && g_AimBlend > 0) g_AimBlend *= a->rollTimer / rollLeft;
}

void Grenades_DrawFuseTimers() {
  for (CActor* a = Actor_GetListHead(); a; a = a->next) {
    if (a->objectKind != kKindProjectile || !a->removalTimerSet || a->removalTimer > 4.0f) continue;
    if (a->removalTimer <= 2.0f && !a->grenadeGlowShown) {
      a->grenadeGlowShown = 1;
      Grenade_SpawnGlow(a);
    }
    Vec3 p = a->position;
    const bool stored = a->objectKind == kKindBarricade || a->objectKind == kKindBarricadeDamaged ||
                        a->objectKind == kKindFence || a->objectKind == kKindFenceDamaged || !a->physicsActor;
    if (!stored) {
      Mat4 m;
      Physics_GetActorWorldMatrix(&m, a->physicsActor);
      p = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    p.y = 1.0f;
    Vec2 screen;
    if (!Gfx_WorldToScreen(nullptr, p, &screen)) continue;
    const u32 colour = a->removalTimer <= 1.0f ? 0xCCFF0000u : 0xCCFFFFFFu;
    Text_DrawF(screen.x, screen.y, colour, 0.9f, 0.9f, 0, L"%.1f", static_cast<double>(std::max(a->removalTimer, 0.0f)));
  }
}
