// The host's state of an online game: the host builds it from its roster,
// its world objects and its event queue and queues a copy to every remote
// player; a client applies it to its copy of the world. The table of
// synchronised world objects lives here on both sides.
//
// Every byte a client applies comes from the host, but is checked as if it
// came from anyone: a table offset other than the three thirds refuses the
// packet; a value that would index a table (a class, a weapon row, a
// definition, an achievement) or a float that is not a number refuses that
// entry, record or event, which then changes nothing.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/netevent.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

ClientNetState g_ClientNetState;
NetGameCounts g_NetGameCounts;
u8 g_HostSharedPerkChoice = 0;

namespace {

// The synchronised world objects (on a client: the last values received)
// and, on a client, each entry as it was last applied.
NetObjectEntry g_objects[kNetObjectCount];
NetObjectEntry g_previous[kNetObjectCount];
// The third of the table the next state carries.
i32 g_chunkStart = 0;
// The ids last sent for each slot: a slot whose player left keeps its id, so
// that the clients can remove that player.
u64 g_slotIds[kPlayerSlots] = {};
// Each slot's player and its weapon pick-ups when its record was last packed.
const CActor* g_packedActor[kPlayerSlots] = {};
i32 g_pickupsPacked[kPlayerSlots] = {};

// A body or a dead enemy stays in the table for this many builds.
constexpr u8 kBuildsAfterDeath = 12;
constexpr f32 kSawHeight = 39.37008f;
constexpr u32 kNoId = 0xFFFFFFFFu;

template <class T>
T Trunc(f32 v) {
  return NetMsg_Truncate<T>(v);
}

// Health in percent; a sliver of life is still alive.
u8 HealthByte(f32 health) {
  if (health > 0 && health < 1) return 1;
  return Trunc<u8>(health);
}

// Degrees in [-180, 180).
f32 DegreesOf(f32 radians) {
  if (!std::isfinite(radians)) return 0;
  f32 d = std::fmod(radians * kRadToDeg, 360.0f);
  if (d >= 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// One line a second at most for refusals of what the host sent.
void LogRefusal(const char* what, const char* why) {
  static u32 lastMs = 0;
  static bool logged = false;
  const u32 now = Sys_TimeGetTime();
  if (logged && now - lastMs < 1000) return;
  logged = true;
  lastMs = now;
  Console_Printf(L"Net: %hs of the host state refused: %hs", what, why);
}

bool Remote(const CActor* a) { return Actor_TestFlag26(a); }

// ---- Building ------------------------------------------------------------------------

u8 PerkByte(const CActor* a) {
  // The weapon unlock owns no perk slot and is never announced.
  if (a->perkPicks <= 0 || a->lastPerk < 0 || a->lastPerk >= kPerkCount) return 255;
  return static_cast<u8>(a->lastPerk);
}

u32 TrackedProgress(u32 slot, const CActor* a) {
  const i32 tracked = Remote(a) ? a->trackedAchievement : g_TrackedAchievement;
  if (tracked < 0) return 0;
  i32 goal = 0, current = 0;
  if (!Stats_GetAchievementProgress(static_cast<i32>(slot), tracked, &goal, &current) || current < 0) return 0;
  return static_cast<u32>(current);
}

PlayerStateRecord PackPlayer(u32 slot) {
  PlayerStateRecord r{};
  CActor* a = Player_GetActor(slot);
  if (!a) {
    r.lifeAndBossKills = 2;
    return r;
  }
  r.posX = Trunc<i16>(a->position.x);
  r.posZ = Trunc<i16>(a->position.z);
  r.health = HealthByte(a->health);
  r.lifeAndBossKills = static_cast<u8>((a->deathTime != 0 ? 1 : 0) | ((static_cast<u32>(a->bossKills) & 63) << 2));
  r.yaw = std::isfinite(a->yaw) ? a->yaw : 0.0f;
  r.reviveAndLeader = static_cast<u8>(std::min<u8>(Trunc<u8>(a->reviveProgress * 8.0f), 127) | (a->isHillLeader ? 0x80 : 0));
  r.moveTargetX = Trunc<i16>(a->moveTarget.x);
  r.moveTargetZ = Trunc<i16>(a->moveTarget.z);
  r.pickupWeapon = WeaponTable_IsValidIndex(a->pendingWeaponRow) ? a->pendingWeaponRow : 255;
  // The take-up: a weapon this player picked up since its last record.
  // (A new character starts counting from what it has.)
  const bool tookUp = a == g_packedActor[slot] && a->weaponPickups > g_pickupsPacked[slot];
  g_packedActor[slot] = a;
  g_pickupsPacked[slot] = a->weaponPickups;
  r.weaponAndTakeUp = static_cast<u8>((a->weapon & 0x3F) | (tookUp ? 0x80 : 0));
  r.previousWeapon = static_cast<u8>(a->previousWeapon);
  r.animation = a->rollTimer > 0 ? 17 : static_cast<u8>(a->animationId);
  u8 action = a->queuedAnimation >= 0 && a->queuedAnimation < 64 ? static_cast<u8>(a->queuedAnimation) : 64;
  if (a->reloadTimer > 0) action = 20;
  if (a->netFired || a->netQueuedAnimation) action |= 0x80;
  r.actionAndFire = action;
  const i32 grenades = a->grenades < 0 ? 0 : a->grenades > 15 ? 15 : a->grenades;
  r.grenadesAndHud = static_cast<u8>(grenades | ((a->kingPoints & 15) << 4));
  r.perk = PerkByte(a);
  r.classAndLevel = static_cast<u8>((a->playerClass & 15) | ((a->playerRank & 15) << 4));
  r.xp = a->xp;
  r.kills = a->kills > 0 ? static_cast<u32>(a->kills) : 0;
  r.achievementProgress = TrackedProgress(slot, a);
  for (i32 i = 0; i < 5; ++i) r.items[i] = 0x80;
  i32 n = 0;
  for (i32 item = 0; item < kItemSlots && n < 5; ++item) {
    if (!a->itemOwned[item]) continue;
    r.items[n] = static_cast<u8>(item);
    r.itemTimers[n] = Trunc<u8>(a->itemTimer[item] * 20.0f);
    r.itemPowers[n] = Trunc<u8>(a->itemPower[item] * 20.0f);
    ++n;
  }
  // The one-shots went out with this record.
  a->netFired = 0;
  a->netQueuedAnimation = 0;
  return r;
}

bool Synchronised(const CActor* a) {
  // A seated player's character goes in its slot's record, never as an
  // object: also after the results screen has taken its player-character
  // flag away (the client would find its own copy of that player by the id).
  if (Actor_IsPlayerCharacter(a) || Remote(a) || Players_SlotOfActor(a) >= 0) return false;
  if (a->netDeathBuilds >= kBuildsAfterDeath) return false;
  if (a->physicsActor && a->objectKind != kKindProjectile) return false;
  switch (a->objectKind) {
    case kKindTracer:
    case 17:
    case kKindSky:
    case kKindBarricade:
    case kKindBarricadeDamaged:
    case kKindFence:
    case kKindFenceDamaged: return false;
    default: break;
  }
  // A client makes the object by its definition's running index, one byte.
  const RegObject* def = Actor_GetDefinition(a);
  return def && def->index <= 255 && a->id != 0 && a->id != kNoId;
}

void PackObject(const CActor* a, NetObjectEntry* e) {
  e->actorId = a->id;
  e->posX = Trunc<i16>(a->position.x);
  e->posZ = Trunc<i16>(a->position.z);
  e->yaw = Trunc<i16>(DegreesOf(a->yaw));
  e->definition = static_cast<u8>(Actor_GetDefinition(a)->index);
  e->health = HealthByte(a->health);
  e->animation = static_cast<u8>(a->animationId);
  e->timer = Trunc<u8>(a->deathTimer * 32.0f);
  if (const CTurret* t = Turret_FindByActor(a)) {
    e->mode = 0;
    e->yaw = Trunc<i16>(t->headAngle);
    if (!t->stopped) {
      e->mode = t->overheated ? 2 : 1;
      e->value1 = static_cast<u8>(t->shotsLeft < 0 ? 0 : t->shotsLeft > 255 ? 255 : t->shotsLeft);
      e->value2 = t->isWeaponStation;
      e->spin = Trunc<u8>(t->buildProgress * 100.0f);
    }
    return;
  }
  e->value1 = Trunc<u8>(a->burnTimer * 10.0f);
  e->value2 = Trunc<u8>(a->bleedTime * 10.0f);
  if (Actor_IsAllyCopy(a)) e->mode = static_cast<u8>((a->weapon & 31) + 64);
  else if (Actor_IsMedicNpc(a)) e->mode = static_cast<u8>(a->weapon & 63);
}

void PackObjects() {
  for (CActor* a = Actor_GetListHead(); a; a = a->next) {
    if (!Synchronised(a)) continue;
    i32 e = NetObjects_FindById(a->id);
    if (e >= 0 && ((Actor_IsEnemy(a) && a->health <= 0) || Actor_IsBodyPartObject(a))) {
      if (++a->netDeathBuilds >= kBuildsAfterDeath) {
        NetObjects_ClearSlot(e);
        continue;
      }
    }
    if (e < 0) {
      e = NetObjects_FindFree();
      if (e < 0) continue;  // a full table: it waits for a free entry
      g_objects[e] = NetObjectEntry{};
    }
    PackObject(a, &g_objects[e]);
  }
}

u16 StateCode() {
  u16 code = 1;
  if (g_GamePaused) code = g_GameSettings.minimalhud ? 7 : 5;
  if (g_Rules.levelCompleted) code = 6;
  return code;
}

// ---- Applying ------------------------------------------------------------------------

void AnnounceJoined() {
  wchar_t name[64];
  Steam_GetPersonaName(name, 64);
  wchar_t text[256];
  std::swprintf(text, 256, L"%ls %ls", name, L"has joined the game.");
  Lobby_SendChat(text, static_cast<i32>((std::wcslen(text) + 1) * 2));
  g_JoinState.timer = 0;
  g_JoinState.joining = 0;
}

void ApplyPlayers(const HostStatePacket& s) {
  for (i32 k = 0; k < kPlayerSlots; ++k) {
    const u64 id = s.slotIds[k];
    if (!online::IsValidUserId(id)) continue;
    const u32 low = static_cast<u32>(id), high = static_cast<u32>(id >> 32);
    const PlayerStateRecord& r = s.players[k];
    const i32 held = Players_SlotBySteamId(low, high);
    if (held >= 0 && Player_GetActor(static_cast<u32>(held))) {
      Player_ApplyStateRecord(held, &r);
      continue;
    }
    // A player who left keeps their id in the host's state: nothing to make.
    if ((r.lifeAndBossKills & 3) == 2) continue;
    const i32 playerClass = r.classAndLevel & 15;
    if (playerClass >= kClassCount) {
      LogRefusal("a new player", "class out of range");
      continue;
    }
    if (const char* why = Player_CheckStateRecord(&r, false)) {
      LogRefusal("a new player", why);
      continue;
    }
    const i32 slot = Players_FirstFreeSlot();
    if (slot < 0) continue;
    const u32 s32 = static_cast<u32>(slot);
    // A player who joined the running game finds their own character here
    // (the start seated only those who took part): it is this machine's to drive.
    if (!Player_Spawn(s32, playerClass, r.classAndLevel >> 4, id == Net_LocalId())) continue;
    Player_SetStateFlag(s32, 0);
    Player_SetSteamId(s32, low, high);
    Player_SetJoinFlag(s32, 0);
    Player_ApplyStateRecord(slot, &r);
  }
}

bool Driven(const CActor* a) {
  return Actor_IsEnemy(a) || Actor_IsAllyCopy(a) || Actor_IsMedicNpc(a) || Actor_IsBodyPartObject(a) ||
         a->objectKind == kKindVictimNpc;
}

void ApplyEntry(const NetObjectEntry& e) {
  CActor* a = Actor_FindById(e.actorId);
  // Players come with their own records, never as objects.
  if (a && (Actor_IsPlayerCharacter(a) || Remote(a))) {
    LogRefusal("an object", "the id of a player");
    return;
  }
  if (!a) a = NetState_CreateWorldObject(e);
  if (!a) return;
  const f32 yaw = static_cast<f32>(e.yaw) * kDegToRad;
  if (Driven(a)) {
    Actor_PlayAnimation(a, e.animation, false, 0.3f, true, 1.0f);
    const f32 health = static_cast<f32>(e.health);
    if (health < a->health) {
      const bool hurt = Actor_IsEnemy(a) && health > 0;
      a->health = health;
      if (hurt) Actor_PlayPainSound(a);
    }
    a->burnTimer = static_cast<f32>(e.value1) / 10.0f;
    a->bleedTime = static_cast<f32>(e.value2) / 10.0f;
  }
  if (CTurret* t = Turret_FindByActor(a)) {
    t->headAngle = static_cast<f32>(e.yaw);
    Turret_RotateHead(t, t->headAngle);
    t->stopped = e.mode == 0 ? 1 : 0;
    if (e.mode != 0) {
      t->overheated = e.mode == 2 ? 1 : 0;
      t->shotsLeft = e.value1;
      t->isWeaponStation = e.value2 != 0 ? 1 : 0;
      t->buildProgress = std::min(static_cast<f32>(e.spin) / 100.0f, 1.0f);
    }
  } else {
    a->netYaw = yaw;
    a->prevYaw = a->yaw;
    if (Actor_IsBodyPartObject(a)) a->yaw = yaw;
  }
  // The actor pass moves it there over the time since its last entry.
  a->netPosition = Vec3{static_cast<f32>(e.posX), a->objectKind == kKindSaw ? kSawHeight : 0.0f, static_cast<f32>(e.posZ)};
  a->prevPosition = a->position;
  a->netInterval = a->netClockA;
  a->netClockA = 0;
  a->netClockB = 0;
}

void ApplyCounts(const HostStatePacket& s) {
  g_Game.wave = s.wave;
  g_RulesKills.barricadeKills = s.killed;
  g_RulesKills.spawnedZombies = s.spawned;
  if (std::isfinite(s.pauseTimer)) g_Rules.wavePause = s.pauseTimer;
}

bool Named(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

CThumper* ThumperOfActor(u32 id) {
  for (CThumper* t = g_Thumpers; t; t = t->next)
    if (t->actor && t->actor->id == id) return t;
  return nullptr;
}

}  // namespace

// ---- The table ----------------------------------------------------------------------------

i32 NetObjects_FindById(u32 id) {
  if (id == 0) return -1;
  for (i32 i = 0; i < kNetObjectCount; ++i)
    if (g_objects[i].actorId == id) return i;
  return -1;
}

i32 NetObjects_FindFree() {
  for (i32 i = 0; i < kNetObjectCount; ++i)
    if (g_objects[i].actorId == 0 || g_objects[i].actorId == kNoId) return i;
  return -1;
}

void NetObjects_ClearSlot(i32 index) {
  if (index >= 0 && index < kNetObjectCount) g_objects[index] = NetObjectEntry{};
}

void NetState_Reset() {
  std::memset(g_objects, 0, sizeof g_objects);
  std::memset(g_previous, 0, sizeof g_previous);
  g_chunkStart = 0;
  g_HostStateSeqReceived = 0;
  for (u64& id : g_slotIds) id = 0;
  for (i32& n : g_pickupsPacked) n = 0;
  for (const CActor*& a : g_packedActor) a = nullptr;
}

void Net_ResetLevelFlags() {
  g_HostSharedPerkChoice = 0;
  g_ClientNetState.lastStateCode = 0;
}

bool Net_IsHostStateCode7() { return g_ClientNetState.lastStateCode == 7; }

// ---- The host ------------------------------------------------------------------------------

void Net_HostBuildState(HostStatePacket* out) {
  if (!out) return;
  HostStatePacket& p = *out;
  p = HostStatePacket{};
  for (u32 slot = 0; slot < kPlayerSlots; ++slot) p.players[slot] = PackPlayer(slot);
  PackObjects();
  p.stateCode = StateCode();
  for (u32 slot = 0; slot < kPlayerSlots; ++slot)
    if (Player_GetActor(slot)) g_slotIds[slot] = Player_GetSteamId(slot);
  std::memcpy(p.slotIds, g_slotIds, sizeof p.slotIds);
  p.clock = Game_GetClock();
  p.killed = static_cast<u16>(g_RulesKills.barricadeKills);
  p.spawned = static_cast<u16>(g_RulesKills.spawnedZombies);
  p.wave = static_cast<u8>(g_Game.wave);
  p.pauseTimer = g_Rules.wavePause;
  p.objectStart = static_cast<u8>(g_chunkStart);
  std::memcpy(p.objects, &g_objects[g_chunkStart], sizeof p.objects);
  g_chunkStart += kNetObjectsPerState;
  if (g_chunkStart >= kNetObjectCount) g_chunkStart = 0;
  NetEvent_PackOldest(&p.events[0]);
  NetEvent_PackOldest(&p.events[1]);
}

// The round-trip timers are the roster's (its pass advances them, an update
// in order restarts them), so nothing of them is counted here.
void Net_HostSendState(f32) {
  if (!Net_IsOnlineGame() || !Net_IsHost()) return;
  NetPacket_Flush();
  if (!Net_HostStateDue()) return;
  HostStatePacket p;
  Net_HostBuildState(&p);
  for (u32 slot = 0; slot < kPlayerSlots; ++slot) {
    const CActor* a = Player_GetActor(slot);
    if (!a || !Remote(a)) continue;
    p.sequence = Player_GetClientUpdateSeq(static_cast<i32>(slot));
    NetPacket_Queue(Player_GetSteamId(slot), &p, sizeof p);
  }
}

// ---- The client --------------------------------------------------------------------------

bool Net_HandleState(u64, const HostStatePacket& s) {
  if (!Net_ClientExists() || Net_IsHost() || !g_NetSessionFlags.readyStarted) return true;
  if (s.objectStart != 0 && s.objectStart != kNetObjectsPerState && s.objectStart != 2 * kNetObjectsPerState) {
    LogRefusal("a state", "object table offset out of range");
    return false;
  }
  // A new game (or the next level) starts with the host's first running
  // state; it takes that state whatever its sequence.
  if (s.stateCode == 1 && (!Net_IsOnlineGame() || g_Rules.levelCompleted)) Net_BeginOnlineGame();
  // Older than the newest taken: dropped whole, and it does not count as
  // hearing from the host.
  if (s.sequence < g_HostStateSeqReceived) {
    ++g_NetGameCounts.statesStale;
    return true;
  }
  g_HostStateSeqReceived = s.sequence;
  ++g_NetGameCounts.statesApplied;
  g_ClientNetState.hostSilence = 0;
  if (g_JoinState.joining) AnnounceJoined();
  if (s.stateCode == 7 && g_ClientNetState.lastStateCode != 7) g_HostSharedPerkChoice = 1;
  g_ClientNetState.lastStateCode = s.stateCode;
  const bool paused = s.stateCode == 5 || s.stateCode == 7;
  if (paused != (g_GamePaused != 0)) Game_SetPaused(paused);
  if (s.stateCode == 1) {
    g_HostSharedPerkChoice = 0;
    if (Lobby_GetSharedXp()) Settings_SetMinimalHudPause(0);
  }
  ApplyPlayers(s);
  std::memcpy(&g_objects[s.objectStart], s.objects, sizeof s.objects);
  NetState_ApplyObjects(s.objectStart);
  NetState_ApplyEvent(&s.events[0]);
  NetState_ApplyEvent(&s.events[1]);
  ApplyCounts(s);
  return true;
}

void NetState_ApplyObjects(i32 start) {
  if (start < 0 || start > kNetObjectCount - kNetObjectsPerState) return;
  for (i32 i = start; i < start + kNetObjectsPerState; ++i) {
    const NetObjectEntry e = g_objects[i];
    // Another object in this entry: the old one goes first.
    if (g_previous[i].actorId != 0 && g_previous[i].actorId != e.actorId) NetState_DeleteObject(g_previous[i].actorId);
    if (e.actorId != 0) ApplyEntry(e);
    g_previous[i] = e;
  }
}

CActor* NetState_CreateWorldObject(const NetObjectEntry& e) {
  if (e.posX == 0 && e.posZ == 0) return nullptr;
  RegObject* def = RegObject_FindById(e.definition);
  if (!def) {
    LogRefusal("an object", "no such definition");
    return nullptr;
  }
  // A dead enemy is not made; a body part is.
  const bool bodyPart = (def->flags & kRegBodyPart) != 0;
  if (!bodyPart && def->teamId == kTeamFoe && e.health == 0) return nullptr;
  const char* name = def->objectName.c_str();
  const Vec3 at{static_cast<f32>(e.posX), 0, static_cast<f32>(e.posZ)};
  CActor* a = nullptr;
  // A weapon lying about is collectible too: it is made as the weapon it is.
  if (def->flags & kRegWeapon) {
    a = World_SpawnWeaponPickup(&at, WeaponTable_FindByModel(name));
  } else if (def->flags & kRegCollectible) {
    a = World_SpawnPickup(&at, name);
  } else if (Named(name, "sentrygun") || Named(name, "weaponstation")) {
    CTurret* t = Turret_Deploy(&at, nullptr, Named(name, "weaponstation") ? 1 : 0, 7.5f);
    a = t ? t->model : nullptr;
  } else if (e.mode >= 1 && e.mode < 64) {
    a = World_SpawnMedicNpc(&at, static_cast<f32>(e.yaw));
  } else if (e.mode >= 64) {
    const i32 weapon = e.mode - 64;
    if (weapon >= kWeaponRows) {
      LogRefusal("an object", "weapon row out of range");
      return nullptr;
    }
    a = World_SpawnPlayerActor(&at, name, 9.5f, 0, weapon, nullptr);
  } else if (Named(name, "thumper")) {
    CThumper* t = Thumper_Create(&at, nullptr, 6.5f);
    a = t ? t->actor : nullptr;
  } else if (Named(name, "turbine")) {
    CTurbine* t = Turbine_Create(&at, nullptr, 6.5f);
    a = t ? t->actor : nullptr;
  } else if (Named(name, "scarecrow")) {
    a = Level_SpawnScarecrow(at);
  } else {
    Cal3DActor* tmpl = Cal3DActor_FindByName(name);
    if (!tmpl) {
      LogRefusal("an object", "a definition without a model");
      return nullptr;
    }
    a = Actor_Create(Gfx_GetDevice(), tmpl);
  }
  if (!a) return nullptr;
  a->id = e.actorId;
  Actor_SetPosition(a, at);
  if (bodyPart) {
    Actor_SetPendingValue(a, Corpse_GetSwapLifetime());
    a->deathTimer = Actor_GetAnimationDuration(a, e.animation) * (0.8f + Math_RandomFloat(0, 0.1f));
  }
  if (a->isEnemy) {
    Actor_BindBones(a);
    if (Actor_IsBoss(a)) {
      a->showHealthBar = 1;
      if (a->modelTemplate) Cal3DRenderable_SetAltTechnique(a->modelTemplate->renderable, 1);
    }
  }
  Actor_SetKindFromName(a);
  if (a->objectKind == kKindProjectile) Actor_SetPendingValue(a, 3.5f);
  if (a->objectKind == kKindVictimNpc && a->modelTemplate) Cal3DRenderable_SetAltTechnique(a->modelTemplate->renderable, 1);
  return a;
}

void NetState_DeleteObject(u32 id) {
  if (id == 0) return;
  if (CTurbine* t = Turbine_FindByActorId(id)) {
    Turbine_Delete(t, true);
    return;
  }
  // A turret ends by itself.
  if (Turret_FindById(id)) return;
  if (CThumper* t = ThumperOfActor(id)) {
    Thumper_Delete(t, true);
    return;
  }
  CActor* a = Actor_FindById(id);
  if (!a || Actor_IsPlayerCharacter(a) || Remote(a)) return;
  // Falling enemies and body parts play out where they are.
  if (Actor_IsEnemy(a) && Anim_IsReactionOrDeath(a->animationId)) return;
  if (Actor_IsBodyPartObject(a)) return;
  Actor_Destroy(a);
  delete a;
}

void Net_LogGameTotals() {
  Console_Printf(L"Net game: states applied %u, stale %u, client updates applied %u", g_NetGameCounts.statesApplied,
                 g_NetGameCounts.statesStale, g_NetGameCounts.clientUpdatesApplied);
  if (const u32 dropped = NetEvents_DroppedCount())
    Console_Printf(L"Net game: %u game events dropped from a full queue", dropped);
}
