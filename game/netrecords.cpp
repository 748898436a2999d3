// Player records from the network: the host applies each client's update to
// that client's player; a client applies the host's record of every slot.
// Both write interpolation targets; the actor pass moves a remote actor from
// where it was to the target over the measured interval.
//
// Every byte comes from a peer. A record is checked whole before anything is
// applied: a field that would index a table (perks, weapon rows), a value no
// honest peer sends (a non-finite float, life state 3), or a removal of this
// machine's own player refuses the record, which then changes nothing and
// logs one line (at most one a second per slot). The picks no actor keeps
// (the weapon unlock, 99, and the weapon switch, 4) own no perk slot: a
// client's update applies them once per new sequence, a host's record
// leaves them out.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/netmsg.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

struct NetSlot {
  u32 seqLast = 0;        // the last sequence applied
  u32 inOrder = 0;        // the next sequence expected in order
  f32 timer = 0;          // since the last in-order update
  f32 previousInterval = 0;
  u8 bossKills = 0;       // the boss-kill count of the last record (modulo 64)
  u32 refusalMs = 0;      // when a refusal was last logged
  u8 refusalLogged = 0;
  u8 onceApplied = 0;     // a pick that acts once was applied, at onceSeq
  u32 onceSeq = 0;
};
NetSlot g_netSlots[kPlayerSlots];

constexpr i32 kNoPerk = 255;
constexpr i32 kNoWeapon = 255;

bool Finite(f32 v) { return std::isfinite(v); }

bool ValidPerk(i32 perk) { return perk == kNoPerk || perk == kPerkUnlockWeapon || (perk >= 0 && perk < kPerkCount); }
// A pick the actor keeps in a perk slot (not one that acts once).
bool KeptPerk(i32 perk) { return perk >= 0 && perk < kPerkCount && !Perk_ActsOnce(perk); }

void LogRefusal(i32 slot, const char* what, const char* why) {
  NetSlot& s = g_netSlots[slot];
  const u32 now = Sys_TimeGetTime();
  if (s.refusalLogged && now - s.refusalMs < 1000) return;
  s.refusalLogged = 1;
  s.refusalMs = now;
  Console_Printf(L"Net: %hs of slot %d refused: %hs", what, slot, why);
}

void AnnouncePerk(i32 slot, i32 perk, bool toConsole) {
  const wchar_t* name = Player_GetDisplayName(static_cast<u32>(slot));
  wchar_t text[256];
  std::swprintf(text, 256, L"%ls %ls %ls", name ? name : L"", L"got:", Perk_GetName(perk));
  Hud_AddMessage(text, 16, 10.0f);
  if (toConsole) Console_Printf(L"%ls", text);
}

bool SharedXpOff() { return Net_IsOnlineGame() && !Lobby_GetSharedXp(); }

void StopFlameLoop(CActor* a) {
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (w && w->isLoop) Actor_StopLoopSound(a);
}

void PlayPlayerDead() {
  const SoundHandle h = Sound_PlayRaw("ambient\\playerdead.wav", nullptr, 0);
  if (h != kNoSound) Sound_SetVolume(h, g_GameSettings.fx_volume * 255 / 100);
}

// Where the actor pass moves a remote actor next, from where it stands now,
// over the interval since the last record; the position stays inside the
// playfield.
void SetNetTarget(CActor* a, f32 x, f32 z, f32 yaw) {
  Level_ClampToBounds(&a->netPosition, Vec3{x, 0, z});
  a->prevPosition = a->position;
  a->netYaw = yaw;
  a->prevYaw = a->yaw;
  a->netInterval = a->netClockA;
  a->netClockA = 0;
  a->netClockB = 0;
}

// Takes up a weapon row by the lock rules; true when the actor took it.
bool TakeUp(CActor* a, i32 row, bool local) {
  const i32 counted = a->weaponPickups;
  if (a->weaponLocked && a->previousWeaponLocked) return false;
  if (a->weaponLocked) {
    if (row == a->previousWeapon) return false;
    Actor_SelectWeapon(a, row, false, true, local);
    if (a->previousWeapon != row) return false;
  } else {
    if (row == a->weapon) return false;
    Actor_SelectWeapon(a, row, true, true, local);
    if (a->weapon != row) return false;
  }
  // The selection counts most pick-ups itself.
  if (a->weaponPickups == counted) ++a->weaponPickups;
  Sound_PlayAt("ambient\\itempickup.wav", nullptr, 0);
  return true;
}

const char* CheckClientUpdate(const ClientUpdatePacket& u) {
  for (f32 v : {u.yaw, u.posX, u.posZ, u.meleeStrikeTimer, u.aimX, u.aimZ, u.rollTimer, u.speedRamp, u.moveSpeed})
    if (!Finite(v)) return "a value is not a number";
  if (!ValidPerk(u.perk)) return "perk out of range";
  if (!WeaponTable_IsValidIndex(u.weapon) || !WeaponTable_IsValidIndex(u.previousWeapon))
    return "weapon row out of range";
  return nullptr;
}

const char* CheckStateRecord(const PlayerStateRecord& r, bool local) {
  const i32 life = r.lifeAndBossKills & 3;
  if (life == 3) return "life state 3";
  if (life == 2 && local) return "removal of a local player";
  if (!Finite(r.yaw)) return "yaw is not a number";
  if (r.pickupWeapon != kNoWeapon && !WeaponTable_IsValidIndex(r.pickupWeapon)) return "weapon row out of range";
  if (!WeaponTable_IsValidIndex(r.weaponAndTakeUp & 0x3F) || !WeaponTable_IsValidIndex(r.previousWeapon))
    return "weapon row out of range";
  if (!ValidPerk(r.perk)) return "perk out of range";
  if (r.kills > static_cast<u32>(std::numeric_limits<i32>::max())) return "kill count out of range";
  return nullptr;
}

}  // namespace

const char* Player_CheckStateRecord(const PlayerStateRecord* record, bool local) {
  return record ? CheckStateRecord(*record, local) : "no record";
}

void NetRecords_Reset() {
  for (NetSlot& s : g_netSlots) s = NetSlot{};
}

f32 Player_GetNetDelay(i32 slot) {
  return slot >= 0 && slot < kPlayerSlots ? g_netSlots[slot].previousInterval : 0.0f;
}

u32 Player_GetClientUpdateSeq(i32 slot) { return slot >= 0 && slot < kPlayerSlots ? g_netSlots[slot].inOrder : 0; }

void Players_AdvanceNetTimers(f32 dt) {
  for (NetSlot& s : g_netSlots) s.timer += dt;
}

bool Player_ApplyClientUpdate(i32 slot, const ClientUpdatePacket* update) {
  if (!update || slot < 0 || slot >= kPlayerSlots) return false;
  CActor* a = Player_GetActor(static_cast<u32>(slot));
  if (!a || !(a->flags & kActorFlagRemote)) return false;
  const ClientUpdatePacket& u = *update;
  NetSlot& s = g_netSlots[slot];
  // 1. Order.
  if (u.sequence < s.seqLast) return false;
  if (const char* why = CheckClientUpdate(u)) {
    LogRefusal(slot, "client update", why);
    return false;
  }
  s.seqLast = u.sequence;
  if (u.sequence == s.inOrder) {
    ++s.inOrder;
    s.previousInterval = s.timer;
    s.timer = 0;
  }
  // 2. Input.
  a->inputBits = u.inputBits;
  a->netFired = u.fired != 0;
  a->netQueuedAnimation = u.netQueuedAnimation;
  a->queuedAnimation = a->health > 0 ? u.queuedAnimation : -1;
  // 3. Interpolation targets.
  SetNetTarget(a, u.posX, u.posZ, u.yaw);
  // 4. The two network words, the animation, the move target.
  a->trackedAchievement = u.trackedAchievement > 134 ? -1 : u.trackedAchievement;
  a->netStateWord = u.deviceLost;
  Actor_PlayAnimation(a, u.animation, false, 0.3f, true, 1.0f);
  a->moveTarget = Vec3{static_cast<f32>(u.moveTargetX), 0, static_cast<f32>(u.moveTargetZ)};
  // 5. A perk just picked; a pick the actor cannot keep (the weapon unlock,
  // the weapon switch) once per new sequence (a repeated update does not
  // take it again).
  const bool newOnce = Perk_ActsOnce(u.perk) && (!s.onceApplied || u.sequence > s.onceSeq);
  if (Game_GetClock() >= 2.0f && ((KeptPerk(u.perk) && !a->perks[u.perk]) || newOnce)) {
    if (newOnce) {
      s.onceApplied = 1;
      s.onceSeq = u.sequence;
    }
    Actor_ApplyPerk(a, u.perk);
    AnnouncePerk(slot, u.perk, false);
    if (SharedXpOff()) Actor_EndCloak(a);
  }
  // 6. Weapon and motion values.
  a->clipAmmo = u.clipAmmo;
  if (a->weapon != u.weapon) Actor_StopLoopSound(a);
  a->weapon = u.weapon;
  a->previousWeapon = u.previousWeapon;
  a->weaponLocked = u.weaponLocked != 0;
  a->previousWeaponLocked = u.previousWeaponLocked != 0;
  a->meleeStrikeTimer = u.meleeStrikeTimer;
  a->netAimVector = Vec3{u.aimX, 0, u.aimZ};
  a->rollTimer = u.rollTimer;
  a->speedRamp = u.speedRamp;
  a->moveSpeed = u.moveSpeed;
  // 7. Reload.
  const f32 r = static_cast<f32>(u.reload) / 32.0f;
  if (a->reloadTimer == 0 && r > 0) Actor_PlayAnimation(a, r <= 2.5f ? 20 : 18, true, 0.3f, true, 1.0f);
  a->reloadTimer = r;
  return true;
}

bool Player_ApplyStateRecord(i32 slot, const PlayerStateRecord* record) {
  if (!record || slot < 0 || slot >= kPlayerSlots || Net_IsHost()) return false;
  CActor* a = Player_GetActor(static_cast<u32>(slot));
  if (!a) return false;
  const PlayerStateRecord& r = *record;
  const bool remote = (a->flags & kActorFlagRemote) != 0;
  if (const char* why = CheckStateRecord(r, !remote)) {
    LogRefusal(slot, "state record", why);
    return false;
  }
  NetSlot& s = g_netSlots[slot];
  // 1.
  Player_SetStateFlag(static_cast<u32>(slot), 1);
  // 2. The player left.
  const i32 life = r.lifeAndBossKills & 3;
  if (life == 2) {
    Player_AnnounceLeft(static_cast<u32>(slot));
    Player_Remove(static_cast<u32>(slot));
    for (CActor* b = Actor_GetListHead(); b; b = b->next) Actor_StopLoopSound(b);
    return true;
  }
  const f32 health = static_cast<f32>(r.health);
  // 3. A remote player's targets, hurts and fall.
  if (remote) {
    SetNetTarget(a, static_cast<f32>(r.posX), static_cast<f32>(r.posZ), r.yaw);
    a->moveTarget = Vec3{static_cast<f32>(r.moveTargetX), 0, static_cast<f32>(r.moveTargetZ)};
    if (health < a->health) {
      a->backToBackTime = 0;
      a->killsThisLife = 0;
      a->unhurtTime = 0;
      a->wasHurt = 1;
    }
    if (a->health > 0 && r.health == 0 && Game_GetClock() >= 3.0f) {
      PlayPlayerDead();
      StopFlameLoop(a);
    }
    if (r.actionAndFire & 0x80) Actor_FireWeapon(a, 0.0f, true);
  }
  // 4. Hill leader, the HUD value, the respawn and the life state.
  a->isHillLeader = (r.reviveAndLeader & 0x80) != 0;
  a->kingPoints = r.grenadesAndHud >> 4;
  if (Game_IsKingOfTheHill() && a->health <= 0 && r.health > 0) Actor_Respawn(a);
  a->deathTime = static_cast<u32>(life);
  if (life == 0) {
    a->deathTimer = 0;
    a->downedSpriteTimer = 0;
  }
  // 5. Boss kills.
  const u8 bossKills = static_cast<u8>(r.lifeAndBossKills >> 2);
  if (bossKills != s.bossKills) {
    ++a->bossKills;
    if (!remote) Stats_AddBossKill();
    s.bossKills = bossKills;
  }
  // 6. Health; the local player's own fall. Up again: the fall, revive or
  // death animation gives way to standing (with the new health, which the
  // animation needs).
  a->health = health;
  if (life == 0 && (a->animationId == 1 || a->animationId == 2 || a->animationId == 9)) {
    Actor_PlayAnimation(a, 3, false, 0.3f, true, 1.0f);
    a->queuedAnimation = -1;
  }
  if (!remote) {
    a->netStateWord = r.achievementProgress;
    if (life == 1 && a->deathTimer <= 0) {
      StopFlameLoop(a);
      a->flinchTimer = 0;
      a->actionTimer = 0;
      PlayPlayerDead();
      Actor_PlayAnimation(a, 1, false, 0.3f, true, 1.0f);
      a->deathTimer = 0.85f * Actor_GetAnimationDuration(a, 1);
      const i32 pad = Actor_GetLocalPlayerIndex(a);
      if (g_GameSettings.usecontroller && g_GameSettings.forcefeedback && pad >= 0 && Input_IsPadConnected(pad))
        XInput_StartRumble(pad, 0x8888, 0x5555, 1.0f, 6);
    }
  }
  // 7. Weapons.
  if (r.pickupWeapon != kNoWeapon) TakeUp(a, r.pickupWeapon, !remote);
  if (remote) {
    const i32 row = r.weaponAndTakeUp & 0x3F;
    if (r.weaponAndTakeUp & 0x80) TakeUp(a, row, false);
    a->weapon = row;
    a->previousWeapon = r.previousWeapon;
  }
  // 8. Grenades, XP and kills.
  a->grenades = r.grenadesAndHud & 0x0F;
  if (a->grenades != 0) a->freeGrenadeFlag = 1;
  a->xp = r.xp;
  const i32 kills = static_cast<i32>(r.kills);
  if (kills > a->kills && !remote) {
    Stats_AddCounter(kills - a->kills);
    if (const WeaponDef* w = WeaponTable_Get(a->weapon)) {
      if (w->isLoop) Stats_AddFlameKill();
      else if (w->isMelee) Stats_AddMeleeKill();
    }
  }
  a->kills = kills;
  // 9.
  a->reviveProgress = static_cast<f32>(r.reviveAndLeader & 0x7F) * 0.125f;
  // 10. A remote player's animation.
  if (remote) {
    if (a->health > 0) {
      const i32 action = r.actionAndFire & 0x3F;
      const bool none = (r.actionAndFire & 0x40) != 0;
      if (!none && action != 18 && action != 20 && action != a->lastActionAnimation) {
        Actor_PlayAnimation(a, action, true, 0.3f, true, 1.0f);
        a->lastActionAnimation = action;
      } else {
        if (none) a->lastActionAnimation = -1;
        Actor_PlayAnimation(a, r.animation, false, 0.3f, true, 1.0f);
      }
    } else if (life == 1 && Game_GetClock() >= 8.0f && a->deathTimer <= 0) {
      Actor_PlayAnimation(a, 1, false, 0.3f, true, 1.0f);
      a->deathTimer = 0.8f * Actor_GetAnimationDuration(a, 1);
    }
  }
  // 11. Items.
  std::memset(a->itemOwned, 0, sizeof a->itemOwned);
  std::memset(a->itemTimer, 0, sizeof a->itemTimer);
  std::memset(a->itemPower, 0, sizeof a->itemPower);
  for (i32 i = 0; i < 5; ++i) {
    const i32 item = r.items[i];
    if (item >= kItemSlots) continue;
    a->itemOwned[item] = 1;
    a->itemTimer[item] = static_cast<f32>(r.itemTimers[i]) / 20.0f;
    a->itemPower[item] = static_cast<f32>(r.itemPowers[i]) / 20.0f;
  }
  // 12. A remote player's perk, shown and owned (its effect runs on its machine).
  if (remote && Game_GetClock() >= 1.0f && KeptPerk(r.perk) && !a->perks[r.perk]) {
    AnnouncePerk(slot, r.perk, true);
    a->perks[r.perk] = 1;
    if (SharedXpOff()) Actor_EndCloak(a);
  }
  return true;
}
