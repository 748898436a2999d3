// The player roster: four slots for the local and remote players, their
// characters, the nearest/alive/dead/count queries, the comms phrases, the
// achievement sends, the rank, and the per-player passes of the frame.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

PlayerSlot g_PlayerSlots[kPlayerSlots];
u32 g_PackedClasses = 0;

namespace {

constexpr f32 kFarAway = 3.4028235e38f;
constexpr i32 kMaxSendsPerAchievement = 8;
constexpr i32 kGameTypeSettingSideBySide = 12;

u32 g_achievementSends[kPlayerSlots][kAchievementCount];
struct AimHold {
  CActor* actor = nullptr;
  f32 seconds = 0;
};
AimHold g_aimHold[kPlayerSlots];
wchar_t g_displayName[kDisplayNameLength];

PlayerSlot* Slot(u32 slot) { return slot < kPlayerSlots ? &g_PlayerSlots[slot] : nullptr; }
CActor* ActorAt(u32 slot) { return slot < kPlayerSlots ? g_PlayerSlots[slot].actor : nullptr; }
bool Alive(const CActor* a) { return a && a->health > 0; }
bool Remote(const CActor* a) { return (a->flags & kActorFlagRemote) != 0; }

// Walks the occupied slots.
template <typename F>
void ForEachActor(F f) {
  for (u32 s = 0; s < kPlayerSlots; ++s)
    if (CActor* a = g_PlayerSlots[s].actor) f(s, a);
}

template <typename P>
bool AnyActor(P p) {
  for (const PlayerSlot& s : g_PlayerSlots)
    if (s.actor && p(s.actor)) return true;
  return false;
}

// The nearest actor that passes the filter, strictly nearer wins, so ties go
// to the lower slot.
template <typename P>
CActor* Nearest(const Vec3* point, P pass) {
  if (!point) return nullptr;
  CActor* best = nullptr;
  f32 bestDistance = kFarAway;
  ForEachActor([&](u32, CActor* a) {
    if (!pass(a)) return;
    f32 d = Math_Distance3D(a->position, *point);
    if (d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  });
  return best;
}

bool OwnsPerk(const CActor* a, i32 perk) { return perk >= 0 && perk < kPerkCount && a->perks[perk]; }
bool OwnsItem(const CActor* a, i32 item) { return item >= 0 && item < kItemSlots && a->itemOwned[item]; }

u8 ProfileClass() { return static_cast<u8>(g_ProfileData.words[0] & 0xFF); }
u8 ProfileRank() { return static_cast<u8>((g_ProfileData.words[0] >> 8) & 0xFF); }


}  // namespace

// ---- Slots -----------------------------------------------------------------------

void Players_Clear() {
  for (PlayerSlot& s : g_PlayerSlots) s = PlayerSlot{};
  for (AimHold& h : g_aimHold) h = AimHold{};
}

void Player_SetSteamId(u32 slot, u32 low, u32 high) {
  PlayerSlot* s = Slot(slot);
  if (!s || !Steam_IsRunning()) return;
  s->steamIdLow = low;
  s->steamIdHigh = high;
  s->name[0] = 0;
  std::string utf8 = Steam_GetFriendPersonaName(low, high);
  if (utf8.empty()) return;
  std::wstring wide = Sys_Utf8ToWide(utf8);
  std::size_t n = std::min<std::size_t>(wide.size(), kPlayerNameLength - 1);
  std::wmemcpy(s->name, wide.data(), n);
  s->name[n] = 0;
}

void Player_SetJoinFlag(u32 slot, u8 v) {
  if (PlayerSlot* s = Slot(slot)) s->hostFlag = v;
}
u8 Player_GetJoinFlag(u32 slot) { return Slot(slot) ? Slot(slot)->hostFlag : 0; }
void Player_SetStateFlag(u32 slot, u8 v) {
  if (PlayerSlot* s = Slot(slot)) s->stateApplied = v;
}
const wchar_t* Player_GetName(u32 slot) { return Slot(slot) ? Slot(slot)->name : nullptr; }

const wchar_t* Player_GetDisplayName(u32 slot) {
  g_displayName[0] = 0;
  if (slot >= kPlayerSlots) return nullptr;
  const i32 mode = Game_GetNetMode();
  if (mode == kNetOnline) {
    // The slot's name is twice the buffer: cut, never overrun.
    if (Steam_IsRunning())
      std::swprintf(g_displayName, kDisplayNameLength, L"%.63ls", g_PlayerSlots[slot].name);
    else
      std::swprintf(g_displayName, kDisplayNameLength, L"%ls %d", L"Player", static_cast<int>(slot));
    return g_displayName;
  }
  if (slot == 0) {
    if (Steam_IsRunning()) {
      Steam_GetPersonaName(g_displayName, kDisplayNameLength);
    } else if (g_ProfileData.names[0][0]) {
      // Without the service the player is known by the active profile.
      size_t n = 0;
      for (; n < kProfileNameLength && g_ProfileData.names[0][n]; ++n) g_displayName[n] = g_ProfileData.names[0][n];
      g_displayName[n] = 0;
    } else {
      std::swprintf(g_displayName, kDisplayNameLength, L"%ls %d", L"Player", 0);
    }
    return g_displayName;
  }
  if (mode != kNetLocalCoop) return nullptr;
  std::swprintf(g_displayName, kDisplayNameLength, L"%ls %d", L"Player", static_cast<int>(slot));
  return g_displayName;
}

CActor* Player_GetActor(u32 slot) { return ActorAt(slot); }

u64 Player_GetSteamId(u32 slot) {
  const PlayerSlot* s = Slot(slot);
  return s ? (static_cast<u64>(s->steamIdHigh) << 32) | s->steamIdLow : 0;
}

Vec3 Player_GetPosition(u32 slot) {
  CActor* a = ActorAt(slot);
  Vec3 p{0, 0, 0};
  if (a) Actor_GetPosition(a, &p);
  return p;
}

bool Player_IsDead(u32 slot) {
  const CActor* a = ActorAt(slot);
  return !a || a->health <= 0;
}

i32 Player_GetLevel(u32 slot) {
  const CActor* a = ActorAt(slot);
  return a ? Actor_GetLevel(a) : 0;
}

bool Player_IsLocal(u32 slot) {
  const CActor* a = ActorAt(slot);
  return a && !Remote(a);
}

i32 Players_FirstLocalIndex() {
  for (u32 s = 0; s < kPlayerSlots; ++s)
    if (Player_IsLocal(s)) return static_cast<i32>(s);
  return -1;
}

CActor* Players_FirstLocalActor() {
  i32 s = Players_FirstLocalIndex();
  return s < 0 ? nullptr : g_PlayerSlots[s].actor;
}

Vec3 Players_FirstLocalPosition() {
  i32 s = Players_FirstLocalIndex();
  return s < 0 ? Vec3{0, 0, 0} : Player_GetPosition(static_cast<u32>(s));
}

f32 Players_FirstLocalYaw() {
  const CActor* a = Players_FirstLocalActor();
  return a ? a->yaw : 0.0f;
}

i32 Players_GetFirstLocalPadIndex() {
  const CActor* a = Players_FirstLocalActor();
  if (!a || a->netOwner < 0 || a->netOwner >= kMaxPads) return -1;
  return a->netOwner;
}

i32 Players_SlotOfActor(const CActor* actor) {
  if (!actor) return -1;
  for (u32 s = 0; s < kPlayerSlots; ++s)
    if (g_PlayerSlots[s].actor == actor) return static_cast<i32>(s);
  return -1;
}

i32 Players_SlotBySteamId(u32 low, u32 high) {
  for (u32 s = 0; s < kPlayerSlots; ++s)
    if (g_PlayerSlots[s].steamIdLow == low && g_PlayerSlots[s].steamIdHigh == high) return static_cast<i32>(s);
  return -1;
}

i32 Players_FirstFreeSlot() {
  for (u32 s = 0; s < kPlayerSlots; ++s)
    if (!g_PlayerSlots[s].actor) return static_cast<i32>(s);
  return -1;
}

i32 Players_Count() {
  i32 n = 0;
  ForEachActor([&](u32, CActor*) { ++n; });
  return n;
}

i32 Players_TotalScore() {
  i32 sum = 0;
  ForEachActor([&](u32, CActor* a) { sum += a->score; });
  return sum;
}

f32 Players_AverageHealth() {
  f32 sum = 0;
  i32 n = 0;
  ForEachActor([&](u32, CActor* a) {
    sum += a->health;
    ++n;
  });
  return n ? sum / static_cast<f32>(n) : 0.0f;
}

bool Players_AnyAlive() { return AnyActor([](const CActor* a) { return Alive(a); }); }
bool Players_AnyAliveWithPerk(i32 perk) {
  return AnyActor([&](const CActor* a) { return Alive(a) && OwnsPerk(a, perk); });
}
bool Players_AnyHasPerk(i32 perk) {
  return AnyActor([&](const CActor* a) { return OwnsPerk(a, perk); });
}
bool Players_AllHavePerk(i32 perk) {
  return !AnyActor([&](const CActor* a) { return !OwnsPerk(a, perk); });
}
bool Players_AnyAliveWith(i32 item) {
  return AnyActor([&](const CActor* a) { return Alive(a) && OwnsItem(a, item); });
}
bool Players_AnyAliveWithItemPower(i32 item) {
  return AnyActor([&](const CActor* a) { return Alive(a) && OwnsItem(a, item) && a->itemPower[item] > 0; });
}
bool Players_AnyAliveWithBoostTimer() {
  return AnyActor([](const CActor* a) { return Alive(a) && a->boostTimer > 0; });
}
bool Players_AnyWithFlagB() {
  return AnyActor([](const CActor* a) { return a->hiddenFlag != 0; });
}

CActor* Players_FindNearest(i32 perk, const Vec3* point) {
  return Nearest(point, [&](const CActor* a) { return Alive(a) && OwnsPerk(a, perk); });
}
CActor* Players_FindNearestAlive(const CActor* exclude, const Vec3* point) {
  return Nearest(point, [&](const CActor* a) { return a != exclude && Alive(a); });
}
CActor* Players_FindNearestDead(const CActor* exclude, const Vec3* point) {
  return Nearest(point, [&](const CActor* a) { return a != exclude && a->health <= 0; });
}
CActor* Players_FindNearestUnhidden(i32 item, const Vec3* point) {
  if (!Players_AnyAlive()) return nullptr;
  return Nearest(point, [&](const CActor* a) {
    return Alive(a) && !(OwnsItem(a, item) && a->itemPower[item] != 0);
  });
}

Vec3 Players_GetFocusPoint() {
  const i32 mode = Game_GetNetMode();
  if (mode == kNetSingle && g_PlayerSlots[0].actor) return Player_GetPosition(0);
  if (mode == kNetLocalCoop) {
    Vec3 sum{0, 0, 0};
    i32 n = 0;
    ForEachActor([&](u32 s, CActor*) {
      Vec3 p = Player_GetPosition(s);
      sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
      ++n;
    });
    if (n) return {sum.x / static_cast<f32>(n), sum.y / static_cast<f32>(n), sum.z / static_cast<f32>(n)};
  } else if (Players_FirstLocalIndex() >= 0) {
    return Players_FirstLocalPosition();
  }
  return {39.37008f, 0.1f, 0.3937008f};
}

Vec2 Players_GetFocusSpread() {
  Vec2 spread{0, 0};
  if (Game_GetNetMode() != kNetLocalCoop) return spread;
  const Vec3 focus = Players_GetFocusPoint();
  ForEachActor([&](u32 s, CActor*) {
    const Vec3 p = Player_GetPosition(s);
    spread.x = std::max(spread.x, std::fabs(p.x - focus.x));
    spread.y = std::max(spread.y, std::fabs(p.z - focus.z));
  });
  return spread;
}

// ---- Spawn order, start offsets and classes ------------------------------------------

i32 Player_GetSpawnOrder(u32 slot) {
  if (!ActorAt(slot)) return -1;
  struct Entry {
    u32 slot;
    u32 low, high;
  };
  Entry entries[kPlayerSlots];
  const i32 n = Players_Count();
  for (i32 i = 0; i < n; ++i) entries[i] = {static_cast<u32>(i), g_PlayerSlots[i].steamIdLow, g_PlayerSlots[i].steamIdHigh};
  // The larger identity first: the high word, then the low one.
  std::stable_sort(entries, entries + n, [](const Entry& a, const Entry& b) {
    if (a.high != b.high) return a.high > b.high;
    return a.low > b.low;
  });
  for (i32 i = 0; i < n; ++i)
    if (entries[i].slot == slot) return i;
  return -1;
}

Vec3 Player_GetStartOffset(u32 slot) {
  if (slot >= kPlayerSlots) return {0, 0, 0};
  Vec3 p{Game_IsBarricade() ? -98.4252f : 19.68504f, 0, 0};
  const i32 mode = Game_GetNetMode();
  if (mode == kNetLocalCoop || (mode == kNetOnline && Lobby_GetGameTypeSetting() != kGameTypeSettingSideBySide))
    p.z = static_cast<f32>(slot) * 39.37008f - 157.48031f;
  return p;
}

i32 Player_GetClass(u32 slot) {
  if (slot >= kPlayerSlots) return 0;
  if (slot == 0 && Input_CountXInputPads() < 2) return ProfileClass();
  return static_cast<i32>((g_PackedClasses >> (8 * slot)) & 0xFF);
}

void Player_SetClass(u32 slot, i32 playerClass) {
  if (slot >= kPlayerSlots) return;
  u32 values[kPlayerSlots];
  for (u32 s = 0; s < kPlayerSlots; ++s) values[s] = static_cast<u32>(Player_GetClass(s)) & 0xFF;
  values[slot] = static_cast<u32>(playerClass) & 0xFF;
  g_PackedClasses = values[0] | values[1] << 8 | values[2] << 16 | values[3] << 24;
}

u32 Profile_GetCharacterClass() { return g_ProfileData.words[0]; }

i32 Players_GetLocalSeatCount() {
  const i32 pads = Input_CountXInputPads();
  if (pads < 2) return 2;
  i32 seats = pads + (g_GameSettings.localcoopusekb ? 1 : 0);
  return seats > kPlayerSlots ? kPlayerSlots : seats;
}

// ---- Rank and bonuses -------------------------------------------------------------------

i32 Player_ShowLevelUp() {
  const CActor* local = Players_FirstLocalActor();
  if (!Steam_IsRunning() || !local) return ProfileRank();
  struct Step {
    i32 achievements;
    u32 kills;
    i32 level;
    bool campaign;
  };
  static constexpr Step kSteps[8] = {{5, 5000, 0, false},     {10, 10000, 0, false},   {15, 50000, 10, false},
                                     {20, 100000, 0, true},   {25, 250000, 15, false}, {30, 500000, 20, false},
                                     {40, 750000, 25, false}, {50, 1000000, 30, false}};
  const i32 stored = ProfileRank();
  const i32 unlocked = Achievements_CountUnlocked();
  const u32 kills = Stats_GetTotalKills();
  const i32 level = Actor_GetLevel(local);
  i32 rank = 0;
  for (i32 i = 0; i < 8; ++i) {
    const Step& s = kSteps[i];
    bool holds = unlocked >= s.achievements && kills >= s.kills && level >= s.level &&
                 (!s.campaign || Mission_CountWithStars(1) >= kMissionCount || g_UnlockedMission >= 17);
    if (stored < i + 1 && !holds) break;
    rank = i + 1;
  }
  if (stored < rank) Hud_AddMessage(L"Your Player Level Upgraded!", 15, 10.0f);
  const i32 kept = std::max(stored, rank);
  g_ProfileData.words[0] = ProfileClass() | static_cast<u32>(kept) << 8;
  return rank;
}

void Players_GetCompletionBonus(f32* health, f32* banked) {
  f32 h = 0, b = 0;
  if (!(Net_IsOnlineGame() && !Net_IsHost())) {
    const bool missions = Game_GetType() == kGameMissions;
    ForEachActor([&](u32, CActor* a) {
      if (!missions || Alive(a)) b += static_cast<f32>(a->bankedXp) * 50000.0f;
      if (missions) h += std::floor(a->health) * 10000.0f;
    });
  }
  if (health) *health = h;
  if (banked) *banked = b;
}

// ---- Passes over the players --------------------------------------------------------------

void Players_AddXpAll(u32 amount) {
  ForEachActor([&](u32, CActor* a) {
    a->xp += amount;
    a->score += static_cast<i32>(amount);
  });
}

void Players_ApplyPerk(i32 perk) {
  const bool online = Net_IsOnlineGame();
  ForEachActor([&](u32, CActor* a) {
    if (!(online && Remote(a))) Actor_ApplyPerk(a, perk);
  });
}

void Players_UseItemAll(i32 item) {
  ForEachActor([&](u32, CActor* a) {
    if (Alive(a)) Actor_UseItem(a, item, nullptr);
  });
}

void Players_KillAll() {
  ForEachActor([](u32, CActor* a) {
    a->health = 0;
    a->boostTimer = 0;
    Actor_Kill(a, nullptr, nullptr, 0);
  });
}

void Players_UpdateActors(f32 dt) {
  Players_AdvanceNetTimers(dt);
  if (!Net_IsOnlineGame() && g_PerkPanelOpen) return;
  if (g_GamePaused || g_HoldPause) return;
  const u32 now = Sys_TimeGetTime();
  ForEachActor([&](u32, CActor* a) { Actor_Update(a, now, dt); });
}

void Players_UpdateItemTimers(f32 dt) {
  if (Net_IsOnlineGame() && !Net_IsHost()) return;
  ForEachActor([&](u32, CActor* a) { Actor_UpdateItemTimers(a, dt); });
}

void Players_SyncFromPhysics() {
  ForEachActor([](u32, CActor* a) { Actor_SyncFromPhysics(a); });
}

void Players_Render() {
  ForEachActor([](u32, CActor* a) {
    const i32 base = a->weaponSubmeshBase;
    if (a->weapon >= 0 && a->weapon < kWeaponRows) Actor_ShowSubmesh(a, base + a->weapon, true);
    Actor_Render(a);
  });
}

void Players_UpdateLiving() {
  ForEachActor([](u32, CActor* a) {
    if (Alive(a)) Players_DrawLaserBeams(a);
  });
}

void Players_DrawLaserBeams(CActor* a) {
  if (!Alive(a) || !OwnsPerk(a, 36) || a->reloadTimer != 0) return;
  if (a->weapon < 0 || a->weapon >= kWeaponRows || g_WeaponTable[a->weapon].isMelee) return;
  if (a->animationId == 11 || a->animationId == 12 || a->animationId == 17) return;
  static TextureHandle laser = Texture_Load("textures\\fx\\laser.tga");
  if (!laser) return;
  Vec3 from = a->position;
  if (a->boneWeapon >= 0) Actor_GetBonePos(a, a->boneWeapon, &from);
  // Along the aim direction: 10 m long, fanning out to 1 m either side.
  const f32 dx = std::sin(a->yaw), dz = std::cos(a->yaw);
  const f32 len = 393.7008f, half = 39.37008f;
  Vec3 tip{from.x + dx * len, from.y, from.z + dz * len};
  Vec3 left{tip.x - dz * half, tip.y, tip.z + dx * half};
  Vec3 right{tip.x + dz * half, tip.y, tip.z - dx * half};
  Gfx_DrawAdditiveQuad(from, left, 0x80FF2020);
  Gfx_DrawAdditiveQuad(from, right, 0x80FF2020);
}

void Players_ClearCharacterFlag() {
  ForEachActor([](u32, CActor* a) { a->flags &= ~kActorFlagPlayer; });
}

// ---- Spawning and removing ---------------------------------------------------------------

namespace {

// The controller index rules of local co-op.
void AssignCoopController(u32 slot, CActor* a) {
  const bool pad0 = Input_IsPadConnected(0), pad1 = Input_IsPadConnected(1);
  const bool kb = g_GameSettings.localcoopusekb != 0;
  if (!kb && slot <= 1) {
    if (pad0 && pad1)
      a->netOwner = static_cast<i32>(slot);
    else if (!pad0)
      a->netOwner = -1;
    else
      a->netOwner = slot == 0 ? -1 : 0;
  }
  // With the keyboard in co-op one pad is enough for a second seat: slot 0
  // plays on the keyboard and slot n on pad n - 1 (left to its creation's -1,
  // slot 1 would share the keyboard with slot 0).
  const i32 pads = Input_CountXInputPads();
  if (pads > 1 || (kb && pads > 0))
    a->netOwner = !kb ? static_cast<i32>(slot) : slot == 0 ? -1 : static_cast<i32>(slot) - 1;
}

Vec3 SpawnPosition(u32 slot) {
  Vec3 p{19.68504f, 0, 0};
  if (Game_IsBarricade()) p.x = Level_GetMapId() == 7 ? 78.74016f : -98.4252f;
  switch (Game_GetNetMode()) {
    case kNetLocalCoop:
      p.z = 39.37008f - static_cast<f32>(slot) * 39.37008f * 0.6f;
      break;
    case kNetSingle: {
      Vec3 spawn;
      if (Level_GetPlayerSpawn(&spawn)) {
        p.x = spawn.x;
        p.z = spawn.z;
      }
      break;
    }
    default:
      p.z = static_cast<f32>(Player_GetSteamId(slot) % 157) - 78.74016f;
      break;
  }
  return p;
}

i32 StartWeaponRow() {
  if (Game_IsPractice()) return Menu_GetPracticeWeapon();
  if (Game_GetType() == kGameSurvival) return g_GameSettings.survivalstartweapon;
  return 6;
}

}  // namespace

bool Player_Spawn(u32 slot, i32 playerClass, i32 rank, bool local) {
  if (slot >= kPlayerSlots) return false;
  if (playerClass < 0 || playerClass > 3) playerClass = 0;
  // A new character for the same player: the identity and name stay, so an
  // online start position can spread the players by identity.
  PlayerSlot kept = g_PlayerSlots[slot];
  Player_Remove(slot);
  g_PlayerSlots[slot].steamIdLow = kept.steamIdLow;
  g_PlayerSlots[slot].steamIdHigh = kept.steamIdHigh;
  std::wmemcpy(g_PlayerSlots[slot].name, kept.name, kPlayerNameLength);
  const Vec3 start = SpawnPosition(slot);
  Cal3DActor* tmpl = Cal3DActor_FindByName(Class_GetModel(playerClass));
  CActor* a = Actor_Create(Gfx_GetDevice(), tmpl);
  if (!a) return false;
  a->playerRank = rank;
  a->id = slot + 1;
  a->playerClass = playerClass;
  a->flags = kActorFlagPlayerUpdate;
  Actor_BindBones(a);
  Actor_SetPosition(a, start);
  a->netPosition = start;
  a->prevPosition = start;
  a->netYaw = 0;
  a->prevYaw = a->yaw;
  g_PlayerSlots[slot].actor = a;

  if (Game_GetNetMode() == kNetLocalCoop)
    AssignCoopController(slot, a);
  else if (!local)
    a->flags |= kActorFlagRemote;
  a->flags |= kActorFlagPlayer | kActorFlagSpawnedPlayer;

  a->weaponSubmeshBase = Player_WeaponSubmeshBase(playerClass);
  for (i32 i = 0; i < 24; ++i) Actor_ShowSubmesh(a, a->weaponSubmeshBase + i, false);
  a->previousWeapon = g_GameSettings.secondweapon;
  Actor_SelectWeapon(a, StartWeaponRow(), true, true, false);

  // (No score is carried into a spawn: nothing in the game carries one.)
  a->animationId = -1;

  if (tmpl && tmpl->regObject) {
    BlobShadow* shadow = BlobShadow_Create(nullptr, 15.748f, 1.0f, &a->position, 0);
    BlobShadow_SetOwner(shadow, a);
    a->shadowId = BlobShadow_GetId(shadow);
  }
  Actor_AttachStatusSprite(a);
  if (local) {
    const Vec3 half{8.858f, 35.827f, 8.858f};
    a->controller = Physics_CreateCharacterController(&a->position, &half);
    if (!a->controller) Console_Printf(L"CreateCharacterController(): Failed");
  }
  Actor_PlayAnimation(a, 3, false, 0.3f, true, 1.0f);
  return true;
}

namespace {
void StoreLocalIdentity(u32 slot) {
  if (!Steam_IsRunning()) return;
  u64 id = Steam_GetLocalSteamId();
  Player_SetSteamId(slot, static_cast<u32>(id), static_cast<u32>(id >> 32));
  if (!g_PlayerSlots[slot].name[0]) Steam_GetPersonaName(g_PlayerSlots[slot].name, kPlayerNameLength);
}
}  // namespace

bool Players_SpawnLocal() {
  if (Game_GetNetMode() != kNetOnline) {
    if (!Player_Spawn(0, ProfileClass(), ProfileRank(), true)) return false;
    StoreLocalIdentity(0);
    if (Game_GetNetMode() == kNetLocalCoop) {
      // Every seat from slot 0 on, by the seats' classes (slot 0 keeps its rank).
      const i32 n = Players_GetLocalSeatCount();
      for (i32 s = 0; s < n; ++s)
        Player_Spawn(static_cast<u32>(s), Player_GetClass(static_cast<u32>(s)), s == 0 ? ProfileRank() : 0, true);
    }
  } else {
    const u64 own = Steam_GetLocalSteamId();
    for (i32 i = 0; i < kPlayerSlots; ++i) {
      const NetStartEntry* e = Net_GetStartEntry(i);
      if (!e || !e->inUse) continue;
      const u64 id = (static_cast<u64>(e->idHigh) << 32) | e->idLow;
      const u32 slot = static_cast<u32>(i);
      g_PlayerSlots[slot].steamIdLow = e->idLow;
      g_PlayerSlots[slot].steamIdHigh = e->idHigh;
      Player_Spawn(slot, e->playerClass, e->rank, id == own);
      Player_SetStateFlag(slot, 0);
      Player_SetSteamId(slot, e->idLow, e->idHigh);
      Player_SetJoinFlag(slot, e->host);
    }
  }
  if (Game_IsKingOfTheHill()) {
    ForEachActor([](u32 s, CActor* a) {
      Vec3 p;
      if (!Level_GetPlayerStartPoint(Player_GetSpawnOrder(s), &p)) return;
      Actor_SetPosition(a, p);
      if (a->controller) Physics_SetControllerPosition(a->controller, p);
    });
  }
  return true;
}

bool Player_Remove(u32 slot) {
  PlayerSlot* s = Slot(slot);
  if (!s) return false;
  if (CActor* a = s->actor) {
    Actor_Destroy(a);
    delete a;
  }
  *s = PlayerSlot{};
  g_aimHold[slot] = AimHold{};
  return true;
}

bool Player_AnnounceLeft(u32 slot) {
  const wchar_t* name = Player_GetDisplayName(slot);
  if (!name || !name[0]) return false;
  wchar_t text[256];
  std::swprintf(text, 256, L"%ls %ls", name, L"has left the game");
  Hud_AddMessage(text, 3, 8.0f);
  return true;
}

void Player_GiveItem9(u32 slot) {
  if (CActor* a = ActorAt(slot)) Actor_GiveItem9(a);
}

void Players_RegisterWithClient() {
  Voice_BeginPeerSync();
  for (const PlayerSlot& s : g_PlayerSlots)
    if (s.actor) Voice_AddPeer(s.steamIdLow, s.steamIdHigh);
}

bool Player_StoreLeaderboardScore(u32 low, u32 high, i32 value, i32 board) {
  i32 slot = Players_SlotBySteamId(low, high);
  if (slot < 0) return false;
  CActor* a = g_PlayerSlots[slot].actor;
  if (!a || !Leaderboards_IsIndexForCurrentGame(board)) return false;
  if (a->leaderboardScore != -1 && a->leaderboardScore < value) return false;
  a->leaderboardScore = value;
  return true;
}

bool Player_GetHealthColour(u32 slot, f32 rgba[4]) {
  const CActor* a = ActorAt(slot);
  if (!a || !rgba) return false;
  const f32 h = a->health / 100.0f;
  if (h <= 0.5f) {
    rgba[0] = 1.0f - 0.17255f * 2 * h;
    rgba[1] = 0.67843f * 2 * h;
    rgba[2] = 0;
  } else {
    const f32 t = 2 * (h - 0.5f);
    rgba[0] = 0.82745f * (1 - t);
    rgba[1] = 0.67843f + 0.14902f * t;
    rgba[2] = 0.22745f * t;
  }
  rgba[3] = 1;
  return true;
}

// ---- Silence timers and comms phrases ------------------------------------------------------

void Player_ResetSilenceTimer(u32 slot) {
  if (PlayerSlot* s = Slot(slot)) s->silenceTimer = 0;
}
void Player_AddSilenceTime(u32 slot, f32 seconds) {
  if (PlayerSlot* s = Slot(slot)) s->silenceTimer += seconds;
}
f32 Player_GetSilenceTime(u32 slot) { return Slot(slot) ? Slot(slot)->silenceTimer : 0.0f; }

void Player_SetCommsPhrase(i32 slot, i32 phrase) {
  if (slot < 0) return;  // an unknown sender
  if (PlayerSlot* s = Slot(static_cast<u32>(slot))) {
    s->commsPhrase = phrase;
    s->commsTimer = 6.0f;
  }
}

i32 Player_GetCommsPhrase(u32 slot) {
  const PlayerSlot* s = Slot(slot);
  return s && s->commsTimer > 0 ? s->commsPhrase : -1;
}

const wchar_t* Player_GetCommsPhraseText(u32 slot) {
  static const wchar_t* const kTexts[6] = {L"Boss Here!", L"Powerup Here!", L"Medkit Here!",
                                           L"Pause Plz",  L"Thanks!",       L"Need Help!"};
  const i32 phrase = Player_GetCommsPhrase(slot);
  return phrase >= 0 && phrase < 6 ? kTexts[phrase] : nullptr;
}

void Players_UpdateCommsTimers(f32 dt) {
  for (PlayerSlot& s : g_PlayerSlots) s.commsTimer = s.commsTimer > dt ? s.commsTimer - dt : 0.0f;
}

void Player_GetCommsPhraseFade(u32 slot, f32* sx, f32* sy) {
  f32 gx = 1, gy = 1;
  Gui_GetScale(&gx, &gy);
  const f32 t = Slot(slot) ? Slot(slot)->commsTimer : 0.0f;
  // Grows to 1.4x over the first 1.5 s, then shrinks back as it runs out.
  const f32 k = t > 4.5f ? 1.0f + 0.4f * (6.0f - t) / 1.5f : 1.0f + 0.4f * std::max(t, 0.0f) / 4.5f;
  if (sx) *sx = gx * k;
  if (sy) *sy = gy * k;
}

// ---- Achievements ------------------------------------------------------------------------------

void AchievementSends_Clear() { std::memset(g_achievementSends, 0, sizeof g_achievementSends); }

u32 AchievementSends_Get(u32 slot, i32 achievement) {
  if (slot >= kPlayerSlots || achievement < 0 || achievement >= kAchievementCount) return 0;
  return g_achievementSends[slot][achievement];
}

void AchievementSends_Add(u32 slot, i32 achievement) {
  if (slot >= kPlayerSlots || achievement < 0 || achievement >= kAchievementCount) return;
  ++g_achievementSends[slot][achievement];
}

void Player_AwardAchievement(i32 slot, i32 achievement) {
  if (slot < 0 || slot >= kPlayerSlots || achievement < 0 || achievement >= kAchievementCount) return;
  if (!Net_ClientExists() || !Stats_CanRecord()) return;
  if (Net_IsOnlineGame() && !Net_IsHost()) return;
  const CActor* a = g_PlayerSlots[slot].actor;
  if (!a) return;
  if (Remote(a)) {
    const u32 s = static_cast<u32>(slot);
    if (AchievementSends_Get(s, achievement) >= kMaxSendsPerAchievement) return;
    AchievementSends_Add(s, achievement);
    Vec3 v{static_cast<f32>(achievement), 0, 0};
    NetEvent_Post(17, g_PlayerSlots[slot].steamIdLow, g_PlayerSlots[slot].steamIdHigh, &v, nullptr);
    return;
  }
  Achievement_Unlock(achievement, 1);
}

void Players_AwardAchievement(i32 achievement) {
  ForEachActor([&](u32 s, CActor*) { Player_AwardAchievement(static_cast<i32>(s), achievement); });
}

void Players_CheckBossSetAchievement() {
  const i32 id = Achievement_FindByName("Maximum");
  ForEachActor([&](u32 s, CActor* a) {
    if ((a->bossKillMask & kBossTypeMask) == kBossTypeMask && a->deaths == 0)
      Player_AwardAchievement(static_cast<i32>(s), id);
  });
}

void Players_CheckKillIntervalAchievement() {
  const i32 id = Achievement_FindByName("Bullet Rain");
  const u32 now = Sys_TimeGetTime();
  ForEachActor([&](u32 s, CActor* a) {
    if (a->intervalBossKillMs != 0 && now - a->intervalBossKillMs < 120000)
      Player_AwardAchievement(static_cast<i32>(s), id);
  });
  ForEachActor([&](u32, CActor* a) { a->intervalBossKillMs = now; });
}

// ---- Aim hold ------------------------------------------------------------------------------------

namespace {

// The ray enters the box (slab test); only hits in front of the origin count.
bool RayHitsBox(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi) {
  f32 tmin = 0, tmax = kFarAway;
  const f32 os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
  const f32 los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ds[i]) < 1e-12f) {
      if (os[i] < los[i] || os[i] > his[i]) return false;
      continue;
    }
    f32 t1 = (los[i] - os[i]) / ds[i], t2 = (his[i] - os[i]) / ds[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

bool Pickable(const CActor* a) {
  if (a->isEnemy) return a->health > 0;
  if (a->objectKind == kKindBarricade || a->objectKind == kKindFence) return true;
  if ((a->flags & kActorFlagPlayer) && Remote(a)) return true;
  // Interactive characters: neither player nor enemy, with a name to show.
  return a->objectKind == kKindCharacter && !(a->flags & kActorFlagPlayer) && a->displayName[0] != 0;
}

}  // namespace

CActor* Player_GetActorUnderCursor(u32 slot) {
  CActor* self = ActorAt(slot);
  if (!Alive(self)) return nullptr;
  i32 x = 0, y = 0;
  const i32 pad = self->netOwner;
  if (pad >= 0 && pad < kMaxPads && g_GameSettings.globalusecontroller) {
    Input_GetPadCursor(pad, &x, &y);
    x += 8;
    y += 8;
  } else {
    Input_GetCursorPos(&x, &y);
  }
  Vec3 origin, dir;
  Camera_GetPickRay(static_cast<f32>(x), static_cast<f32>(y), &origin, &dir);
  const f32 base = Players_AnyAliveWithPerk(5) ? 17.716536f : 13.779528f;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (a == self || !Pickable(a)) continue;
    const f32 half = (a->enemyType & kBossTypeMask) ? 29.52756f : base;
    Vec3 lo{a->position.x - half, a->position.y, a->position.z - half};
    Vec3 hi{a->position.x + half, a->position.y + 49.2126f, a->position.z + half};
    if (RayHitsBox(origin, dir, lo, hi)) return a;
  }
  return nullptr;
}

void Players_UpdateAimHoldTimers(f32 dt) {
  for (u32 s = 0; s < kPlayerSlots; ++s) {
    if (!Player_IsLocal(s) || Player_IsDead(s)) continue;
    CActor* under = Player_GetActorUnderCursor(s);
    AimHold& h = g_aimHold[s];
    h.seconds = under && under == h.actor ? h.seconds + dt : 0.0f;
    h.actor = under;
  }
}

f32 Player_GetAimHoldTime(u32 slot) { return slot < kPlayerSlots ? g_aimHold[slot].seconds : 0.0f; }

void Player_ClearAimHold(u32 slot) {
  if (slot < kPlayerSlots) g_aimHold[slot] = AimHold{};
}
