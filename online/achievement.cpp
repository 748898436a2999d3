// The 135 achievements: the game's own table of names, the unlock rules, the
// order the achievements screen lists them in, icons and progress values.
#include <cctype>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/online.h"
#include "online/stats_internal.h"
#include "platform/online/online_service.h"
#include "render/render.h"
#include "world/mine.h"
#include "world/world.h"

namespace {

struct AchievementName {
  const char* api;
  const wchar_t* name;
};
// In id order. The names are what the game shows and what its award code
// looks achievements up by.
constexpr AchievementName kNames[kAchievementCount] = {
    {"ACH_VICTOR", L"Victor"},
    {"ACH_PAYBACK", L"Payback"},
    {"ACH_SURVIVOR", L"Survivor"},
    {"ACH_EXPLOSIVEIRONY", L"Explosive Irony"},
    {"ACH_NOGUNS", L"No Guns"},
    {"ACH_COVER", L"Cover"},
    {"ACH_FREEMAN", L"Free Man"},
    {"ACH_BUTCHER", L"Butcher"},
    {"ACH_HORDE", L"Horde"},
    {"ACH_STOPPINGPOWER", L"Stopping Power"},
    {"ACH_EXECUTION", L"Execution"},
    {"ACH_AMERICANHERO", L"American Hero"},
    {"ACH_MAGNET", L"Magnet"},
    {"ACH_FIRECHIEF", L"Fire Chief"},
    {"ACH_STRONGHOLD", L"Stronghold"},
    {"ACH_RUNNER", L"Runner"},
    {"ACH_TELEFRAG", L"Telefrag"},
    {"ACH_EFFICIENCY", L"Efficiency"},
    {"ACH_TOUGHGUY", L"Tough Guy"},
    {"ACH_WINNER", L"Winner"},
    {"ACH_MOTHSTOTHEFLAME", L"Moths To The Flame"},
    {"ACH_GUARDIAN", L"Guardian"},
    {"ACH_UNTOUCHABLE", L"Untouchable"},
    {"ACH_COLLECTOR", L"Collector"},
    {"ACH_ABSOLUTE", L"Absolute"},
    {"ACH_ALL4DEADLY", L"All 4 Deadly"},
    {"ACH_ARMORY", L"Armory"},
    {"ACH_DEMOLITIONSEXPERT", L"Demolitions Expert"},
    {"ACH_GRENADIER", L"Grenadier"},
    {"ACH_BOSSHUNTER", L"Boss Hunter"},
    {"ACH_WEAPONSEXPERT", L"Weapons Expert"},
    {"ACH_ARMSDEALER", L"Arms Dealer"},
    {"ACH_FORTRESS", L"Fortress"},
    {"ACH_BLOCKADE", L"Blockade"},
    {"ACH_COLDBLOODED", L"Cold Blooded"},
    {"ACH_LADIESFIRST", L"Ladies First"},
    {"ACH_RIGHTHANDMAN", L"Right Hand Man"},
    {"ACH_BREATHER", L"Breather"},
    {"ACH_GUTBUSTER", L"Gut Buster"},
    {"ACH_BOUNCER", L"Bouncer"},
    {"ACH_TOOCLOSEFORCOMFORT", L"Too Close For Comfort"},
    {"ACH_CHAINREACTION", L"Chain Reaction"},
    {"ACH_DIVEBOMBER", L"Dive Bomber"},
    {"ACH_FLAKJACKET", L"Flak Jacket"},
    {"ACH_ITEMIZER", L"Itemizer"},
    {"ACH_ONETRICKKILLER", L"One Trick Killer"},
    {"ACH_THINNINGTHEHORDE", L"Thinning The Horde"},
    {"ACH_FLATLINER", L"Flatliner"},
    {"ACH_WELLSUPPLIED", L"Well Supplied"},
    {"ACH_O50", L"Orvik's 50"},
    {"ACH_DEATHCHEAT", L"Death Cheat"},
    {"ACH_NOTADDICTED", L"Not Addicted"},
    {"ACH_UNSEEN", L"Unseen"},
    {"ACH_SPEEDKILLER", L"Speed Killer"},
    {"ACH_LOCKDOWN", L"Lockdown"},
    {"ACH_RESURRECTOR", L"Resurrector"},
    {"ACH_BACK2BACK", L"Back 2 Back"},
    {"ACH_TONOFBULLETS", L"Ton Of Bullets"},
    {"ACH_PERFORATOR", L"Perforator"},
    {"ACH_HELDTHELINE", L"Held The Line"},
    {"ACH_PUSHOVER", L"Pushover"},
    {"ACH_GUNBARREL", L"Gunbarrel"},
    {"ACH_WARLORD", L"Warlord"},
    {"ACH_GUNSLINGER", L"Gunslinger"},
    {"ACH_2X9MM", L"2X9MM"},
    {"ACH_WALKER", L"Walker"},
    {"ACH_DOA", L"DOA"},
    {"ACH_FLASHER", L"Flasher"},
    {"ACH_PYRO", L"Pyro"},
    {"ACH_ONESHOT", L"One Shot One Kill"},
    {"ACH_MERC", L"Merc"},
    {"ACH_TOPDOG", L"Top Dog"},
    {"ACH_SUSTAINED", L"Sustained"},
    {"ACH_BACKTOLIFE", L"Back To Life"},
    {"ACH_FENCED", L"Fenced"},
    {"ACH_HEADHUNTERS", L"Headhunters"},
    {"ACH_CLOSEENCOUNTER", L"Close Encounter"},
    {"ACH_ORGANIZER", L"Organizer"},
    {"ACH_MACHINIST", L"Machinist"},
    {"ACH_MOLOTOVGRILL", L"Molotov Grill"},
    {"ACH_BIGGAME", L"Big Game"},
    {"ACH_TIMETRAVELER", L"Time Traveler"},
    {"ACH_SHOCKEXPERT", L"Shock Expert"},
    {"ACH_ACCURACYEXPERT", L"Accuracy Expert"},
    {"ACH_RESURGENCYEXPERT", L"Resurgency Expert"},
    {"ACH_EXPLOSIVESEXPERT", L"Explosives Expert"},
    {"ACH_MAXIMUM", L"Maximum"},
    {"ACH_BULLETRAIN", L"Bullet Rain"},
    {"ACH_RUNNINGONEMPTY", L"Running On Empty"},
    {"ACH_BOOGEYMAN", L"Boogeyman"},
    {"ACH_BOOGEYMONSTER", L"Boogeymonster"},
    {"ACH_PINPOINT", L"Pinpoint"},
    {"ACH_KILLSTREAK", L"Killstreak One"},
    {"ACH_KILLSTREAKTWO", L"Killstreak Two"},
    {"ACH_KILLSTREAKTHREE", L"Killstreak Three"},
    {"ACH_SUPERIOR", L"Superior"},
    {"ACH_EXTERMINATION", L"Extermination"},
    {"ACH_HIDDEN", L"Hidden"},
    {"ACH_ENDURE", L"Endure"},
    {"ACH_IMMORTAL", L"Immortal"},
    {"ACH_KV101", L"KV 101"},
    {"ACH_COLLATERAL", L"Collateral"},
    {"ACH_WIPEOUT", L"Wipeout"},
    {"ACH_FIFTEENM", L"Fifteen Minutes In Jail"},
    {"ACH_THIRTYM", L"Thirty Minutes In Jail"},
    {"ACH_BUCKETOFNAILS", L"Bucket Of Nails"},
    {"ACH_ATOMIC", L"Atomic"},
    {"ACH_WARMINGUP", L"Warming Up"},
    {"ACH_SLAUGHTER", L"Slaughter"},
    {"ACH_BUTCHERED", L"Butchered"},
    {"ACH_DEFUSED", L"Defused"},
    {"ACH_ASSAULTED", L"Assaulted"},
    {"ACH_TARGETED", L"Targeted"},
    {"ACH_KEEPER", L"Keeper"},
    {"ACH_FRONTMAN", L"Frontman"},
    {"ACH_SWEEPER", L"Sweeper"},
    {"ACH_DEFENDER", L"Defender"},
    {"ACH_DONTDISTURB", L"Dont Disturb"},
    {"ACH_RESTINPEACE", L"Rest In Peace"},
    {"ACH_TEAMTRAINER", L"Team Trainer"},
    {"ACH_TEAMRECRUIT", L"Team Recruit"},
    {"ACH_TEAMSOLDIER", L"Team Soldier"},
    {"ACH_TEAMELITE", L"Team Elite"},
    {"ACH_TEAMKV", L"Team KV"},
    {"ACH_EXTINGUISHER", L"Extinguisher"},
    {"ACH_FIREFIGHTER", L"Firefighter"},
    {"ACH_PLANTINGSEEDS", L"Planting Seeds"},
    {"ACH_BIGHARVEST", L"Big Harvest"},
    {"ACH_IMMOLATION", L"Immolation"},
    {"ACH_VAPORIZED", L"Vaporized"},
    {"ACH_MESSY", L"Messy"},
    {"ACH_BOSSERASER", L"Boss Eraser"},
    {"ACH_BOSSELIMINATOR", L"Boss Eliminator"},
    {"ACH_BOSSERADICATOR", L"Boss Eradicator"},
    {"ACH_BOSSOBLITERATOR", L"Boss Obliterator"},
};

// The goal of each achievement's progress; 0: it shows none.
constexpr i32 kGoals[kAchievementCount] = {
    6, 2500, 0, 0, 500, 25, 0, 0, 0, 150,  // 0
    250, 5000, 10, 800, 100, 100, 20, 0, 1000, 18,  // 10
    50, 0, 100, 20, 250000, 0, 10, 10, 500, 5,  // 20
    1000, 10, 10, 15, 0, 5, 25, 25, 100, 5,  // 30
    25, 0, 10, 10, 250, 15, 1000000, 0, 3, 50,  // 40
    300, 10, 250, 0, 1, 3, 30, 10000, 50, 8,  // 50
    20, 0, 18, 0, 2, 0, 50, 100, 250, 250,  // 60
    0, 0, 15, 0, 20, 20, 0, 0, 0, 12,  // 70
    2, 90, 5, 10, 15, 50, 7, 0, 15, 15,  // 80
    30, 5, 1000, 2000, 3000, 500000, 750000, 5, 1000, 10,  // 90
    100, 50, 100, 15, 30, 5000, 5000, 10000, 100000, 5,  // 100
    3, 7, 10, 15, 20, 30, 40, 3, 6, 10,  // 110
    20, 30, 40, 50, 1000, 250, 20, 500, 1000, 7,  // 120
    1000, 10, 50, 100, 250,  // 130
};

struct Record {
  u8 achieved = 0;
  u32 unlockTime = 0;
  i32 icon = 0;  // 0: to be fetched
};
Record g_records[kAchievementCount];
// Locked ids first, then unlocked ones, each in id order.
i32 g_order[kAchievementCount];
bool g_orderBuilt = false;
TextureHandle g_defaultIcon = nullptr;
TextureHandle g_iconCache[kAchievementCount] = {};

bool Valid(i32 id) { return id >= 0 && id < kAchievementCount; }

bool OnlineOnly(i32 id) {
  return id == ACH_RESURRECTOR || id == ACH_BACK2BACK || (id >= ACH_SUSTAINED && id <= ACH_MACHINIST) ||
         (id >= ACH_SHOCKEXPERT && id <= ACH_EXPLOSIVESEXPERT) || id >= ACH_BOSSERASER;
}

// Letters and digits only, folded to lower case: "SpeedKiller", "Speed
// Killer" and "speed-killer" are one name.
bool SameName(const char* a, const wchar_t* b) {
  for (;;) {
    while (*a && !std::isalnum(static_cast<unsigned char>(*a))) ++a;
    while (*b && !std::iswalnum(static_cast<wint_t>(*b))) ++b;
    if (!*a || !*b) return !*a && !*b;
    if (std::towlower(static_cast<wint_t>(static_cast<unsigned char>(*a))) != std::towlower(static_cast<wint_t>(*b)))
      return false;
    ++a;
    ++b;
  }
}

void CopyText(wchar_t* out, i32 size, const wchar_t* text) {
  if (!out || size <= 0) return;
  std::wcsncpy(out, text, static_cast<size_t>(size - 1));
  out[size - 1] = 0;
}

void DropIcon(i32 id) { g_iconCache[id] = nullptr; }

void RefreshIcons() {
  for (i32 id = 0; id < kAchievementCount; ++id)
    if (g_records[id].icon == 0) Achievement_GetIcon(id);
}

i32 Clamp0(f32 v) { return v > 0 ? static_cast<i32>(v) : 0; }

// The per-game count of the player's actor behind an achievement; false
// when the game keeps none for it.
bool ActorSource(i32 id, const CActor* a, i32* current) {
  struct KillCount {
    i32 id, counter;
  };
  static constexpr KillCount kKillCounts[] = {
      {ACH_COVER, kAchCover},           {ACH_STOPPINGPOWER, kAchStoppingPower},
      {ACH_MOTHSTOTHEFLAME, kAchMothsToTheFlame}, {ACH_GRENADIER, kAchGrenadier},
      {ACH_BOSSHUNTER, kAchBossHunter}, {ACH_WEAPONSEXPERT, kAchWeaponsExpert},
      {ACH_LADIESFIRST, kAchLadiesFirst}, {ACH_RIGHTHANDMAN, kAchRightHandMan},
      {ACH_GUTBUSTER, kAchGutBuster},   {ACH_TOOCLOSEFORCOMFORT, kAchTooClose},
      {ACH_FLAKJACKET, kAchFlakJacket}, {ACH_UNSEEN, kAchUnseen},
      {ACH_2X9MM, kAch2X9MM},           {ACH_DOA, kAchDoa},
      {ACH_FLASHER, kAchFlasher},       {ACH_ONESHOT, kAchOneShot},
      {ACH_BIGGAME, kAchBigGame},       {ACH_ACCURACYEXPERT, kAchAccuracyExpert},
      {ACH_COLLATERAL, kAchCollateral}, {ACH_ATOMIC, kAchAtomic},
      {ACH_EXTINGUISHER, kAchExtinguisher}, {ACH_FIREFIGHTER, kAchFirefighter},
      {ACH_BIGHARVEST, kAchBigHarvest}, {ACH_IMMOLATION, kAchImmolation},
      {ACH_VAPORIZED, kAchVaporized},   {ACH_MESSY, kAchMessy},
  };
  for (const KillCount& k : kKillCounts)
    if (k.id == id) {
      *current = a->killCounters[k.counter];
      return true;
    }
  switch (id) {
    case ACH_AMERICANHERO:
    case ACH_STRONGHOLD:
    case ACH_TOUGHGUY:
    case ACH_ENDURE:
    case ACH_WIPEOUT: *current = a->kills; return true;
    case ACH_MAGNET: *current = a->thumpersPlaced; return true;
    case ACH_COLLECTOR: *current = a->perkPicks; return true;
    case ACH_ARMORY: *current = Clamp0(a->armoryTime / 60.0f); return true;
    case ACH_DEMOLITIONSEXPERT: *current = a->demolitionsCount; return true;
    case ACH_BREATHER: *current = Clamp0(a->breatherTime); return true;
    case ACH_DIVEBOMBER: *current = a->bombersRolledInto; return true;
    case ACH_ITEMIZER: *current = a->itemsCollected; return true;
    case ACH_RESURRECTOR: *current = a->revives; return true;
    case ACH_TONOFBULLETS: *current = a->bulletsFired; return true;
    case ACH_PERFORATOR: *current = a->recentKills23; return true;
    case ACH_PUSHOVER: *current = a->pushoverCount; return true;
    case ACH_PYRO: *current = static_cast<i32>(a->shotBurns); return true;
    case ACH_MOLOTOVGRILL: *current = a->molotovCount; return true;
    case ACH_TIMETRAVELER: *current = Clamp0(a->timeTravelTime); return true;
    case ACH_SHOCKEXPERT: *current = a->flashoutCount; return true;
    case ACH_RESURGENCYEXPERT: *current = static_cast<i32>(a->medicRevives); return true;
    case ACH_KILLSTREAK:
    case ACH_KILLSTREAKTWO:
    case ACH_KILLSTREAKTHREE: *current = a->bestLifeKills; return true;
    case ACH_FIFTEENM:
    case ACH_THIRTYM: *current = Clamp0(a->timeInGame / 60.0f); return true;
    default: return false;
  }
}

// The lifetime statistics and the running level behind an achievement: 1
// found, 0 not one of these, -1 no progress now.
i32 SharedSource(i32 id, i32* current) {
  const i32 wave = g_Game.wave;
  const bool barricade = Game_IsBarricade();
  switch (id) {
    case ACH_VICTOR: *current = Stats_CountBossTypes(); return 1;
    case ACH_PAYBACK: *current = Stats_GetVengeanceKills(); return 1;
    case ACH_NOGUNS: *current = Stats_GetMeleeKills(); return 1;
    case ACH_EXECUTION: *current = Stats_GetSentryKills(); return 1;
    case ACH_FIRECHIEF: *current = Stats_GetFlameKills(); return 1;
    case ACH_RUNNER: *current = static_cast<i32>(Stats_GetMetersTraveled() / 42000.0f * 100.0f); return 1;
    case ACH_TELEFRAG: *current = Stats_GetGrenadeTeleports(); return 1;
    case ACH_WINNER: *current = Stats_CountScoredMissions(); return 1;
    case ACH_UNTOUCHABLE:
      if (Game_GetType() != kGameMissions) return -1;
      *current = static_cast<i32>(Mission_GetProgress() * 100.0f);
      return 1;
    case ACH_ABSOLUTE:
    case ACH_THINNINGTHEHORDE:
    case ACH_SUPERIOR:
    case ACH_EXTERMINATION:
    case ACH_WARMINGUP:
    case ACH_SLAUGHTER: *current = static_cast<i32>(Stats_GetTotalKills()); return 1;
    case ACH_O50:
    case ACH_KV101: *current = Achievements_CountAchieved(); return 1;
    case ACH_WARLORD: *current = Mission_CountWithStars(5); return 1;
    case ACH_BOSSERASER:
    case ACH_BOSSELIMINATOR:
    case ACH_BOSSERADICATOR:
    case ACH_BOSSOBLITERATOR: *current = Stats_GetOnlineBossKills(); return 1;
    case ACH_FORTRESS:
    case ACH_BLOCKADE:
      if (!barricade) return -1;
      *current = wave - 1;
      return 1;
    case ACH_FENCED: *current = wave; return 1;
    case ACH_BOOGEYMAN:
    case ACH_BOOGEYMONSTER:
      if (!barricade || Level_GetMapId() != 5) return -1;
      *current = wave - 1;
      return 1;
    case ACH_KEEPER:
      if (!barricade || Level_GetMapId() != 5 || Level_GetObjectiveHealth() != 100.0f) return -1;
      *current = wave;
      return 1;
    case ACH_TEAMTRAINER:
    case ACH_TEAMRECRUIT:
    case ACH_TEAMSOLDIER:
    case ACH_TEAMELITE:
    case ACH_TEAMKV:
      if (!barricade || !Net_IsOnlineGame()) return -1;
      *current = wave;
      return 1;
    case ACH_PLANTINGSEEDS:
      if (Level_GetMapId() != 13) return -1;
      *current = static_cast<i32>(Mine_Count());
      return 1;
    case ACH_BUCKETOFNAILS: *current = static_cast<i32>(g_GlobalShotCounts.nailShots); return 1;
    default: return 0;
  }
}

}  // namespace

i32 Achievements_GetCount() { return kAchievementCount; }

i32 Achievements_CountAchieved() {
  i32 n = 0;
  for (const Record& r : g_records) n += r.achieved ? 1 : 0;
  return n;
}

i32 Achievements_CountUnlocked() { return Steam_IsRunning() ? Achievements_CountAchieved() : 0; }

const char* Achievement_GetApiName(i32 id) { return Valid(id) ? kNames[id].api : nullptr; }

const wchar_t* Achievement_GetDefaultName(i32 id) { return Valid(id) ? kNames[id].name : nullptr; }

i32 Achievement_FindByName(const char* name) {
  if (!name) return -1;
  for (i32 id = 0; id < kAchievementCount; ++id)
    if (SameName(name, kNames[id].name)) return id;
  return -1;
}

bool Achievement_GetInfo(i32 id, wchar_t* name, i32 nameSize, wchar_t* description, i32 descriptionSize,
                         bool* achieved) {
  if (!Steam_IsRunning() || !Valid(id)) return false;
  CopyText(name, nameSize, kNames[id].name);
  // The service keeps no display texts: the description stays empty.
  CopyText(description, descriptionSize, L"");
  if (achieved) *achieved = g_records[id].achieved != 0;
  return true;
}

bool Achievement_IsUnlocked(i32 id) { return Valid(id) && g_records[id].achieved; }

void Achievements_ClearUnlocked() {
  for (Record& r : g_records) r = Record{};
  g_orderBuilt = false;
}

void Achievement_Unlock(i32 id, u8 force) {
  for (;;) {
    if (!Valid(id) || !Stats_CanRecord()) return;
    if (!force && Net_IsOnlineGame() && !Net_IsHost()) return;
    if (!Net_IsOnlineGame() && OnlineOnly(id)) return;
    Record& r = g_records[id];
    if (r.achieved) return;
    r.achieved = 1;
    r.icon = 0;
    if (online::Service* s = OnlineStats_Service()) s->SetAchievement(kNames[id].api);
    Achievements_BuildLists();
    Stats_StoreNow();
    DropIcon(id);
    if (Achievements_CountAchieved() >= 50) Achievement_Unlock(ACH_O50, 0);
    if (Achievements_CountAchieved() < 100) return;
    id = ACH_KV101;
    force = 0;
  }
}

void Achievement_ClearById(i32 id) {
  if (!Valid(id) || !g_records[id].achieved) return;
  g_records[id].achieved = 0;
  g_records[id].icon = 0;
  if (online::Service* s = OnlineStats_Service()) s->ClearAchievement(kNames[id].api);
  Stats_StoreNow();
  RefreshIcons();
  DropIcon(id);
  Achievement_GetIcon(id);
}

i32 Achievements_ClearAll() {
  i32 n = 0;
  for (i32 id = 0; id < kAchievementCount; ++id)
    if (g_records[id].achieved) {
      Achievement_ClearById(id);
      ++n;
    }
  return n;
}

void Achievements_ReadFromService(online::Service* service) {
  for (i32 id = 0; id < kAchievementCount; ++id) {
    bool achieved = false;
    u32 when = 0;
    if (service && service->GetAchievement(kNames[id].api, &achieved, &when)) {
      g_records[id].achieved = achieved ? 1 : 0;
      g_records[id].unlockTime = when;
    }
  }
  g_orderBuilt = false;
}

void Achievements_RefreshIcons() { RefreshIcons(); }

// The service has no icon images: every achievement shows the default icon.
TextureHandle Achievement_GetIcon(i32 id) {
  if (!Valid(id)) return nullptr;
  if (!g_iconCache[id]) g_iconCache[id] = g_defaultIcon;
  g_records[id].icon = g_iconCache[id] ? 1 : 0;
  return g_iconCache[id];
}

TextureHandle Achievement_GetDefaultIcon() { return g_defaultIcon; }

void SteamGame_InitializeAchievements() {
  for (TextureHandle& t : g_iconCache) t = nullptr;
  for (Record& r : g_records) r.icon = 0;
  g_defaultIcon = Texture_Load("textures\\notachieved.tga");
}

void Achievements_BuildLists() {
  if (!Steam_IsRunning()) return;
  i32 n = 0;
  for (i32 pass = 0; pass < 2; ++pass)
    for (i32 id = 0; id < kAchievementCount; ++id)
      if ((g_records[id].achieved != 0) == (pass == 1)) g_order[n++] = id;
  g_orderBuilt = true;
}

i32 Achievements_GetListEntry(i32 position, i32 list) {
  if (position < 0 || position >= kAchievementCount) return 0;
  if (!Steam_IsRunning() || (list != 1 && list != 2)) return position;
  if (!g_orderBuilt) Achievements_BuildLists();
  return g_order[position];
}

bool Stats_GetAchievementProgress(i32 slot, i32 id, i32* goal, i32* current) {
  if (!Steam_IsRunning() || Game_IsPractice() || Game_GetType() == kGameTutorial || Game_IsCustomLevel()) return false;
  if (!goal || !current || !Valid(id) || kGoals[id] == 0) return false;
  const CActor* a = nullptr;
  if (slot == -1) a = Players_FirstLocalActor();
  else if (slot >= 0 && slot < kPlayerSlots) a = g_PlayerSlots[slot].actor;
  if (!a) return false;
  *goal = kGoals[id];
  if (g_records[id].achieved) {
    *current = *goal;
    return true;
  }
  const i32 shared = SharedSource(id, current);
  if (shared != 0) return shared > 0;
  // A client's own counts stay on the host; it sends the tracked one.
  if (Net_IsOnlineGame() && !Net_IsHost() && id == g_TrackedAchievement) {
    *current = static_cast<i32>(a->netStateWord);
    return true;
  }
  return ActorSource(id, a, current);
}
