// The four save files (auto-perk lists, score table with the campaign
// progress, profiles with the mission stars, mission scores), their cloud
// copies, the local high-score table and the mission stars.
//
// Every file is assembled in memory and written in one atomic replace, so a
// crash mid-write leaves the old file. A local file of the wrong size is kept
// as "<name>.damaged" before anything can write over it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "world/world.h"

u8 g_AutoPerkLists[kAutoPerkListCount][80];
u8 g_AutoPerkListsActive[kAutoPerkListCount][80];
u32 g_UnlockedMission = 0;
u32 g_ProgressWord = 0;
MissionFlags g_MissionFlags;
ScoreEntry g_HighScores[kScoreModes][kScoreRows];
u8 g_PerkSnapshot[80];
ProfileData g_ProfileData;
i32 g_MissionStars[kStarSlots];
MissionScoreRecord g_MissionScores[kMissionScoreSlots];
ScoreEntry g_CurrentScore;

static_assert(sizeof(g_AutoPerkLists) == kModlistFileSize, "modlist.cfg is the three lists");
static_assert(sizeof(g_MissionScores) == kMissionScoresFileSize, "scoresmission.cfg is 50 records");
static_assert(4 + 4 + 1 + sizeof(g_HighScores) + 4 + 4 + sizeof(g_PerkSnapshot) == kScoresFileSize,
              "scores.cfg layout");
static_assert(sizeof(ProfileData) + sizeof(g_MissionStars) == kProfilesFileSize, "profiles.cfg layout");

namespace {

constexpr i32 kHighestUnlockIndex = 18;

// ---- Byte images -----------------------------------------------------------

void PutU32(std::vector<u8>& b, std::size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<u8>(v >> (8 * i));
}
u32 GetU32(const u8* b, std::size_t off) {
  u32 v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<u32>(b[off + i]) << (8 * i);
  return v;
}
void PutF32(std::vector<u8>& b, std::size_t off, f32 f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  PutU32(b, off, v);
}
f32 GetF32(const u8* b, std::size_t off) {
  u32 v = GetU32(b, off);
  f32 f;
  std::memcpy(&f, &v, 4);
  return f;
}
void PutName(std::vector<u8>& b, std::size_t off, const char16_t* name, int units) {
  for (int i = 0; i < units; ++i) {
    b[off + 2 * i] = static_cast<u8>(name[i]);
    b[off + 2 * i + 1] = static_cast<u8>(name[i] >> 8);
  }
}
// Names from files may lack their terminator: the last unit is forced to 0.
void GetName(const u8* b, std::size_t off, char16_t* name, int units) {
  for (int i = 0; i < units; ++i)
    name[i] = static_cast<char16_t>(b[off + 2 * i] | (b[off + 2 * i + 1] << 8));
  name[units - 1] = 0;
}

// 84 bytes of a score line: name, XP, time, kills, skill, shots (a mission
// score record begins the same way).
template <typename Line>
void PutScore(std::vector<u8>& b, std::size_t off, const Line& e) {
  PutName(b, off, e.name, 32);
  PutU32(b, off + 64, e.xp);
  PutF32(b, off + 68, e.time);
  PutU32(b, off + 72, e.kills);
  PutU32(b, off + 76, e.skill);
  PutU32(b, off + 80, e.shots);
}
template <typename Line>
void GetScore(const u8* b, std::size_t off, Line& e) {
  GetName(b, off, e.name, 32);
  e.xp = GetU32(b, off + 64);
  e.time = GetF32(b, off + 68);
  e.kills = GetU32(b, off + 72);
  e.skill = GetU32(b, off + 76);
  e.shots = GetU32(b, off + 80);
}

// Signed 32-bit arithmetic, wrapping, with division truncating toward zero.
i32 CheckWord(u32 value, u32 mul, u32 add, i32 div) {
  return static_cast<i32>(value * mul + add) / div;
}

std::vector<u8> BuildModlist() {
  std::vector<u8> b(kModlistFileSize);
  std::memcpy(b.data(), g_AutoPerkLists, kModlistFileSize);
  return b;
}

std::vector<u8> BuildScores() {
  std::vector<u8> b(kScoresFileSize);
  PutU32(b, 0, g_UnlockedMission);
  PutU32(b, 4, g_ProgressWord);
  b[8] = g_MissionFlags.allUnlocked;
  std::size_t off = 9;
  for (auto& mode : g_HighScores)
    for (auto& e : mode) {
      PutScore(b, off, e);
      off += 84;
    }
  PutU32(b, 4209, static_cast<u32>(CheckWord(g_UnlockedMission, 3, 51, 2)));
  PutU32(b, 4213, static_cast<u32>(CheckWord(g_ProgressWord, 5, 71, 3)));
  std::memcpy(b.data() + 4217, g_PerkSnapshot, 80);
  return b;
}

std::vector<u8> BuildProfiles() {
  std::vector<u8> b(kProfilesFileSize);
  for (int p = 0; p < kProfileCount; ++p) PutName(b, 32 * p, g_ProfileData.names[p], kProfileNameLength);
  PutU32(b, 160, 0);
  for (int p = 0; p < kProfileCount; ++p) {
    PutU32(b, 164 + 4 * p, static_cast<u32>(g_ProfileData.unlocked[p]));
    PutU32(b, 184 + 4 * p, g_ProfileData.words[p]);
  }
  for (int i = 0; i < kStarSlots; ++i) PutU32(b, 204 + 4 * i, static_cast<u32>(g_MissionStars[i]));
  return b;
}

std::vector<u8> BuildMissionScores() {
  std::vector<u8> b(kMissionScoresFileSize);
  for (int i = 0; i < kMissionScoreSlots; ++i) {
    const MissionScoreRecord& r = g_MissionScores[i];
    std::size_t off = 108 * static_cast<std::size_t>(i);
    PutScore(b, off, r);
    PutU32(b, off + 84, static_cast<u32>(r.stars));
    std::memcpy(b.data() + off + 88, r.spare, 20);
  }
  return b;
}

// A star count from a file, clamped to 0..15 (the star code adds to it);
// counts the values that needed it.
i32 ClampStars(i32 v, i32* clamped) {
  if (v >= 0 && v <= 15) return v;
  ++*clamped;
  return v < 0 ? 0 : 15;
}

void LogClampedStars(i32 clamped, const wchar_t* file) {
  if (clamped) Console_Printf(L"...%ls: %d star counts outside 0..15 clamped", file, clamped);
}

void ApplyMissionScores(const u8* b) {
  for (int i = 0; i < kMissionScoreSlots; ++i) {
    MissionScoreRecord& r = g_MissionScores[i];
    std::size_t off = 108 * static_cast<std::size_t>(i);
    GetScore(b, off, r);
    r.stars = static_cast<i32>(GetU32(b, off + 84));
    std::memcpy(r.spare, b + off + 88, 20);
  }
}

// After the reader's own repairs, which see the stored values.
void ClampMissionScoreStars() {
  i32 clamped = 0;
  for (MissionScoreRecord& r : g_MissionScores) r.stars = ClampStars(r.stars, &clamped);
  LogClampedStars(clamped, L"scoresmission.cfg");
}

// Unlocked indices outside 0..18 become 0.
i32 RepairUnlocked(i32 v) { return v < 0 || v > kHighestUnlockIndex ? 0 : v; }

// A class of 4 or more or a rank above 8 resets the whole word.
void RepairProfileWords() {
  for (u32& w : g_ProfileData.words)
    if ((w & 0xFF) >= 4 || ((w >> 8) & 0xFF) > 8) w = 0;
}

// The profile fields common to the local and the cloud image; the names come
// from `names`, the rest from `rest` (reserved word first).
void ApplyProfileFields(const u8* names, const u8* rest) {
  for (int p = 0; p < kProfileCount; ++p)
    GetName(names, 32 * static_cast<std::size_t>(p), g_ProfileData.names[p], kProfileNameLength);
  g_ProfileData.reserved = 0;
  for (int p = 0; p < kProfileCount; ++p) {
    g_ProfileData.unlocked[p] = RepairUnlocked(static_cast<i32>(GetU32(rest, 4 + 4 * p)));
    g_ProfileData.words[p] = GetU32(rest, 24 + 4 * p);
  }
}

void ApplyStars(const u8* b) {
  i32 clamped = 0;
  for (int i = 0; i < kStarSlots; ++i)
    g_MissionStars[i] = ClampStars(static_cast<i32>(GetU32(b, 4 * static_cast<std::size_t>(i))), &clamped);
  LogClampedStars(clamped, L"profiles.cfg");
}

// ---- Paths and files ---------------------------------------------------------

// <app-data>/Korvane/<name>; empty (one log line) without the folder or for
// a name that is not a plain file name.
std::string SavePath(const std::string& name) {
  if (!Sys_IsSafeName(name)) {
    Console_Printf(L"...Not a save file name: %ls", Sys_Utf8ToWide(name).c_str());
    return {};
  }
  std::string home = Sys_GetGameHomeDir();
  if (home.empty()) {
    Console_Printf(L"...No application data folder: %ls is neither read nor written",
                   Sys_Utf8ToWide(name).c_str());
    return {};
  }
  return home + "/" + name;
}

std::string Narrow(const wchar_t* name) { return name ? Sys_WideToUtf8(name) : std::string(); }

bool WriteLocal(const wchar_t* name, const std::vector<u8>& image) {
  std::string path = SavePath(Narrow(name));
  if (path.empty()) return false;
  if (!Sys_WriteFileAtomic(path, image.data(), image.size())) {
    Console_Printf(L"...Could not write: %ls", Sys_Utf8ToWide(path).c_str());
    return false;
  }
  return true;
}

// Keeps a damaged file as "<path>.damaged", so no save writes over it.
void MoveAside(const std::string& path, std::size_t size, std::size_t expected) {
  std::string damaged = path + ".damaged";
  bool moved = std::rename(path.c_str(), damaged.c_str()) == 0;
  Console_Printf(L"...Damaged save file: %ls (%d bytes, expected %d); %ls", Sys_Utf8ToWide(path).c_str(),
                 static_cast<int>(size), static_cast<int>(expected),
                 moved ? (L"kept as " + Sys_Utf8ToWide(damaged)).c_str() : L"could not be moved aside");
}

enum class ReadResult { kMissing, kRead, kWrongSize };

// Reads the whole file; a size that none of `sizes` allows moves the file
// to "<path>.damaged" and logs one line (kWrongSize, `out` keeps the bytes).
ReadResult ReadLocal(const wchar_t* name, std::initializer_list<std::size_t> sizes, std::vector<u8>* out,
                     std::string* pathOut, bool keepWrongSize = false) {
  out->clear();
  std::string path = SavePath(Narrow(name));
  if (pathOut) *pathOut = path;
  if (path.empty()) return ReadResult::kMissing;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Console_Printf(L"...Could not read: %ls", Sys_Utf8ToWide(path).c_str());
    return ReadResult::kMissing;
  }
  // Save files are small; anything far larger is damaged anyway.
  constexpr std::size_t kLimit = 1 << 20;
  u8 chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && out->size() <= kLimit)
    out->insert(out->end(), chunk, chunk + n);
  std::fclose(f);
  for (std::size_t s : sizes)
    if (out->size() == s) return ReadResult::kRead;
  if (!keepWrongSize) MoveAside(path, out->size(), *sizes.begin());
  return ReadResult::kWrongSize;
}

// ---- Cloud ---------------------------------------------------------------------

bool CloudWrite(const char* name, const std::vector<u8>& image, const wchar_t* what) {
  if (!Steam_IsRunning()) return false;
  std::wstring wname = Sys_Utf8ToWide(name ? name : "");
  int size = static_cast<int>(image.size());
  if (Cloud_FileWrite(name, image.data(), size)) {
    Console_Printf(L"...Wrote %ls to Steam Cloud: %ls (%d bytes)", what, wname.c_str(), size);
    return true;
  }
  Console_Printf(L"...Failed to write %ls to Steam Cloud: %ls (%d bytes)", what, wname.c_str(), size);
  return false;
}

// Reads a cloud copy only at its exact size; false (and nothing changed)
// otherwise.
bool CloudReadExact(const char* name, std::size_t size, std::vector<u8>* out) {
  if (!Steam_IsRunning()) return false;
  std::wstring wname = Sys_Utf8ToWide(name ? name : "");
  i32 stored = Cloud_GetFileSize(name);
  if (stored == 0) {
    Console_Printf(L"...Error: %ls has zero-byte length", wname.c_str());
    return false;
  }
  if (stored != static_cast<i32>(size)) {
    Console_Printf(L"...Error: %ls has wrong length (%d vs. %d bytes)", wname.c_str(), stored, static_cast<int>(size));
    return false;
  }
  out->assign(size, 0);
  i32 got = Cloud_FileRead(name, out->data(), static_cast<i32>(size));
  if (got != static_cast<i32>(size)) {
    Console_Printf(L"...Error: %ls failed to read entire file (%d vs. %d bytes)", wname.c_str(), got,
                   static_cast<int>(size));
    return false;
  }
  return true;
}

void TakePerkSnapshot() {
  if (const CActor* a = Players_FirstLocalActor()) std::memcpy(g_PerkSnapshot, a->perks, sizeof g_PerkSnapshot);
}

void SyncProfileUnlocked() { g_ProfileData.unlocked[0] = static_cast<i32>(g_UnlockedMission); }

void AfterProfileLoad(i32 shownIndex, bool cloud) {
  Console_Printf(cloud ? L"Steam Cloud Profiles loaded. Unlocked Mission: %d" : L"Profiles loaded. Unlocked Mission: %d",
                 shownIndex);
  if (g_ProfileData.unlocked[0] >= 17) g_MissionFlags.allUnlocked = 1;
  RepairProfileWords();
}

bool ValidMission(i32 m, i32 count) { return m >= 0 && m < count; }

}  // namespace

// ---- Auto-perk lists -----------------------------------------------------------

bool AutoPerk_SaveLocal(const wchar_t* name) { return WriteLocal(name, BuildModlist()); }

bool AutoPerk_LoadLocal(const wchar_t* name) {
  std::vector<u8> b;
  std::string path;
  ReadResult r = ReadLocal(name, {kModlistFileSize}, &b, &path, true);
  if (r == ReadResult::kMissing) return false;
  if (b.size() < kModlistFileSize) {
    // An older, shorter list: what was read stays over the defaults.
    if (!b.empty()) std::memcpy(g_AutoPerkLists, b.data(), b.size());
    Console_Printf(L"Perk list has changed. Please renew Auto Perk list.");
  } else if (b.size() > kModlistFileSize) {
    // Longer than any list ever was: damaged, the defaults stay.
    MoveAside(path, b.size(), kModlistFileSize);
    return false;
  } else {
    std::memcpy(g_AutoPerkLists, b.data(), kModlistFileSize);
  }
  std::memcpy(g_AutoPerkListsActive, g_AutoPerkLists, kModlistFileSize);
  return true;
}

bool AutoPerk_SaveCloud(const char* name) { return CloudWrite(name, BuildModlist(), L"autoperk list"); }

bool AutoPerk_LoadCloud(const char* name) {
  if (!Steam_IsRunning()) return false;
  std::vector<u8> b;
  if (!CloudReadExact(name, kModlistFileSize, &b)) {
    Console_Printf(L"...Failed to read autoperk list from Steam Cloud: %ls (%d bytes)", Sys_Utf8ToWide(name).c_str(),
                   static_cast<int>(kModlistFileSize));
    return false;
  }
  std::memcpy(g_AutoPerkLists, b.data(), kModlistFileSize);
  std::memcpy(g_AutoPerkListsActive, g_AutoPerkLists, kModlistFileSize);
  Console_Printf(L"...Read autoperk list from Steam Cloud: %ls (%d of %d bytes read)", Sys_Utf8ToWide(name).c_str(),
                 static_cast<int>(kModlistFileSize), static_cast<int>(kModlistFileSize));
  return true;
}

// ---- Score table -----------------------------------------------------------------

bool Scores_SaveLocal(const wchar_t* name) {
  TakePerkSnapshot();
  return WriteLocal(name, BuildScores());
}

bool Scores_SaveCloud(const char* name) {
  TakePerkSnapshot();
  return CloudWrite(name, BuildScores(), L"score table");
}

namespace {
void ApplyScores(const u8* b) {
  g_UnlockedMission = static_cast<u32>(RepairUnlocked(static_cast<i32>(GetU32(b, 0))));
  g_ProgressWord = GetU32(b, 4);
  std::size_t off = 9;
  for (auto& mode : g_HighScores)
    for (auto& e : mode) {
      GetScore(b, off, e);
      off += 84;
    }
  std::memcpy(g_PerkSnapshot, b + 4217, 80);
}
}  // namespace

bool Scores_LoadLocal(const wchar_t* name) {
  std::vector<u8> b;
  ReadResult r = ReadLocal(name, {kScoresFileSize}, &b, nullptr);
  if (r != ReadResult::kRead) {
    // Without the table the campaign progress comes from profile 0, so the
    // next save does not write 0 over it.
    g_UnlockedMission = static_cast<u32>(RepairUnlocked(g_ProfileData.unlocked[0]));
    return false;
  }
  ApplyScores(b.data());
  return true;
}

bool Scores_LoadCloud(const char* name) {
  std::vector<u8> b;
  if (!CloudReadExact(name, kScoresFileSize, &b)) return false;
  ApplyScores(b.data());
  return true;
}

// ---- Profiles ----------------------------------------------------------------------

bool Profiles_SaveLocal(const wchar_t* name) {
  SyncProfileUnlocked();
  return WriteLocal(name, BuildProfiles());
}

bool Profiles_SaveCloud(const char* name) {
  SyncProfileUnlocked();
  return CloudWrite(name, BuildProfiles(), L"profiles");
}

bool Profiles_LoadLocal(const wchar_t* name) {
  std::vector<u8> b;
  ReadResult r = ReadLocal(name, {kProfilesFileSize, kProfilesOldFileSize}, &b, nullptr);
  if (r != ReadResult::kRead) return false;
  if (b.size() == kProfilesOldFileSize) {
    ApplyProfileFields(b.data(), b.data() + 180);
    Console_Printf(L"Profile filesize does not match. Mission stars not found. Old profile version?");
    g_MissionFlags.starsPresent = 0;
  } else {
    ApplyProfileFields(b.data(), b.data() + 160);
    ApplyStars(b.data() + 204);
    g_MissionFlags.starsPresent = 1;
  }
  AfterProfileLoad(g_ProfileData.unlocked[0] + 1, false);
  return true;
}

bool Profiles_LoadCloud(const char* name) {
  std::vector<u8> b;
  if (!CloudReadExact(name, kProfilesFileSize, &b)) return false;
  ApplyProfileFields(b.data(), b.data() + 160);
  ApplyStars(b.data() + 204);
  AfterProfileLoad(g_ProfileData.unlocked[0], true);
  return true;
}

// ---- Mission scores ------------------------------------------------------------------

bool MissionScores_SaveLocal(const wchar_t* name) { return WriteLocal(name, BuildMissionScores()); }

bool MissionScores_SaveCloud(const char* name) {
  return CloudWrite(name, BuildMissionScores(), L"mission score table");
}

bool MissionScores_LoadLocal(const wchar_t* name) {
  std::memset(g_MissionScores, 0, sizeof g_MissionScores);
  std::vector<u8> b;
  bool ok = ReadLocal(name, {kMissionScoresFileSize}, &b, nullptr) == ReadResult::kRead;
  if (ok) {
    ApplyMissionScores(b.data());
    // Once every mission is unlocked each of them shows at least one star.
    if (g_UnlockedMission >= 17)
      for (int i = 0; i < kMissionCount; ++i)
        if (g_MissionScores[i].stars < 1 || g_MissionScores[i].stars > 15) g_MissionScores[i].stars = 1;
    ClampMissionScoreStars();
  }
  // Without a star table in the profile the records hold the stars; the
  // table is seeded from them so the next profile save keeps them.
  if (!g_MissionFlags.starsPresent)
    for (int i = 0; i < kMissionCount; ++i) g_MissionStars[i] = g_MissionScores[i].stars;
  return ok;
}

bool MissionScores_LoadCloud(const char* name) {
  if (!Steam_IsRunning()) return false;
  std::vector<u8> b;
  if (!CloudReadExact(name, kMissionScoresFileSize, &b)) {
    Console_Printf(L"...Failed to read mission score table from Steam Cloud: %ls (%d bytes)",
                   Sys_Utf8ToWide(name).c_str(), static_cast<int>(kMissionScoresFileSize));
    return false;
  }
  ApplyMissionScores(b.data());
  ClampMissionScoreStars();
  Console_Printf(L"...Read mission score table from Steam Cloud: %ls (%d of %d bytes read)",
                 Sys_Utf8ToWide(name).c_str(), static_cast<int>(kMissionScoresFileSize),
                 static_cast<int>(kMissionScoresFileSize));
  return true;
}

// ---- Start-up and shut-down ------------------------------------------------------------

namespace {
bool CloudReadsOn() { return Steam_IsRunning() && g_GameSettings.steamcloud; }

// The start-up reads that ran this run. A file whose read never ran (a
// start-up that failed before it) is not written: its globals hold zeros,
// not the player's data.
struct LoadsRan {
  bool profiles = false, scores = false, autoPerks = false;
};
LoadsRan g_loadsRan;

bool MayWrite(bool ran, const wchar_t* name) {
  if (!ran) Console_Printf(L"...%ls was not read this run: not written", name);
  return ran;
}
}  // namespace

void SaveFiles_LoadProfiles() {
  g_loadsRan.profiles = true;
  Profiles_LoadLocal(L"profiles.cfg");
  if (CloudReadsOn()) Profiles_LoadCloud("profiles.cfg");
}

void SaveFiles_LoadScores() {
  g_loadsRan.scores = true;
  Scores_Clear();
  Scores_LoadLocal(L"scores.cfg");
  if (CloudReadsOn()) Scores_LoadCloud("scores.cfg");
  MissionScores_LoadLocal(L"scoresmission.cfg");
  if (CloudReadsOn()) MissionScores_LoadCloud("scoresmission.cfg");
}

void AutoPerk_InstallDefaults() {
  u8 lists[kAutoPerkListCount * 80] = {};
  for (int perk : {10, 11, 23, 26, 47, 49, 56, 59, 62, 66}) lists[perk] = 1;
  std::memcpy(g_AutoPerkLists, lists, sizeof g_AutoPerkLists);
  std::memcpy(g_AutoPerkListsActive, lists, sizeof g_AutoPerkListsActive);
}

void SaveFiles_LoadAutoPerks() {
  g_loadsRan.autoPerks = true;
  AutoPerk_InstallDefaults();
  AutoPerk_LoadLocal(L"modlist.cfg");
  if (CloudReadsOn()) AutoPerk_LoadCloud("modlist.cfg");
}

void SaveFiles_SaveAll() {
  if (MayWrite(g_loadsRan.scores, L"scores.cfg")) {
    Scores_SaveLocal(L"scores.cfg");
    Scores_SaveCloud("scores.cfg");
  }
  if (MayWrite(g_loadsRan.profiles, L"profiles.cfg")) {
    Profiles_SaveLocal(L"profiles.cfg");
    Profiles_SaveCloud("profiles.cfg");
  }
  if (MayWrite(g_loadsRan.autoPerks, L"modlist.cfg")) {
    AutoPerk_SaveLocal(L"modlist.cfg");
    AutoPerk_SaveCloud("modlist.cfg");
  }
  if (MayWrite(g_loadsRan.scores, L"scoresmission.cfg")) {
    MissionScores_SaveLocal(L"scoresmission.cfg");
    if (Steam_IsRunning()) MissionScores_SaveCloud("scoresmission.cfg");
  }
}

void SaveFiles_Reset() {
  g_loadsRan = LoadsRan{};
  std::memset(g_AutoPerkLists, 0, sizeof g_AutoPerkLists);
  std::memset(g_AutoPerkListsActive, 0, sizeof g_AutoPerkListsActive);
  g_UnlockedMission = 0;
  g_ProgressWord = 0;
  g_MissionFlags = {};
  std::memset(g_HighScores, 0, sizeof g_HighScores);
  std::memset(g_PerkSnapshot, 0, sizeof g_PerkSnapshot);
  std::memset(&g_ProfileData, 0, sizeof g_ProfileData);
  std::memset(g_MissionStars, 0, sizeof g_MissionStars);
  std::memset(g_MissionScores, 0, sizeof g_MissionScores);
  std::memset(&g_CurrentScore, 0, sizeof g_CurrentScore);
}

// ---- High-score table ---------------------------------------------------------------------

void Scores_Clear() { std::memset(g_HighScores, 0, sizeof g_HighScores); }

i32 Scores_FindRank(i32 mode, const ScoreEntry* entry, u32 score) {
  if (!entry || mode < 0 || mode >= kScoreModes) return -1;
  const ScoreEntry* table = g_HighScores[mode];
  if (mode == kGameSurvival) {
    for (i32 r = 0; r < kScoreRows; ++r)
      if (table[r].time < entry->time || table[r].time == 0.0f) return r;
    return -1;
  }
  u32 value = score ? score : entry->xp;
  for (i32 r = 0; r < kScoreRows; ++r)
    if (table[r].xp < value) return r;
  return -1;
}

namespace {
u32 SkillByte() { return static_cast<u32>(static_cast<i32>(Game_GetSkillPercent())) << 24; }
}  // namespace

i32 Scores_Insert(i32 mode, const ScoreEntry* entry) {
  i32 r = Scores_FindRank(mode, entry, 0);
  if (r < 0) return -1;
  ScoreEntry copy = *entry;
  ScoreEntry* table = g_HighScores[mode];
  for (i32 i = kScoreRows - 1; i > r; --i) table[i] = table[i - 1];
  table[r] = copy;
  Scores_SaveLocal(L"scores.cfg");
  Scores_SaveCloud("scores.cfg");
  if (Game_GetType() == kGameMissions) {
    MissionScoreRecord& rec = g_MissionScores[Mission_GetIndex() % kMissionCount];
    if (copy.xp > rec.xp) {
      std::memcpy(rec.name, copy.name, sizeof rec.name);
      rec.xp = copy.xp;
      rec.kills = copy.kills;
      rec.time = copy.time;
      rec.shots = copy.shots;
      rec.skill = SkillByte();
    }
    MissionScores_SaveLocal(L"scoresmission.cfg");
    if (Steam_IsRunning()) MissionScores_SaveCloud("scoresmission.cfg");
  }
  return r;
}

bool Scores_BuildEntry(const CActor* actor) {
  std::memset(&g_CurrentScore, 0, sizeof g_CurrentScore);
  if (!actor) return false;
  // The file's UTF-16, at most 31 units and the terminator; a character
  // that needs a pair of units is never cut in half.
  int n = 0;
  for (int i = 0; i < kActorNameLength && actor->name[i]; ++i) {
    const u32 c = static_cast<u32>(actor->name[i]);
    const bool valid = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid || c <= 0xFFFF) {
      if (n + 1 > 31) break;
      g_CurrentScore.name[n++] = valid ? static_cast<char16_t>(c) : u'?';
    } else {
      if (n + 2 > 31) break;
      g_CurrentScore.name[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      g_CurrentScore.name[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  g_CurrentScore.kills = static_cast<u32>(actor->kills);
  g_CurrentScore.skill = SkillByte();
  g_CurrentScore.shots = static_cast<u32>(actor->shotsFired);
  g_CurrentScore.time = Game_GetClock();
  g_CurrentScore.xp = actor->xp;
  return true;
}

f32 Level_GetBestTime() {
  if (Game_GetType() == kGameMissions) return g_MissionScores[Mission_GetIndex() % kMissionCount].time;
  i32 t = Game_GetType();
  return t >= 0 && t < kScoreModes ? g_HighScores[t][0].time : 0.0f;
}

i32 Level_GetBestScore() {
  if (Game_GetType() == kGameMissions) return static_cast<i32>(g_MissionScores[Mission_GetIndex() % kMissionCount].xp);
  i32 t = Game_GetType();
  return t >= 0 && t < kScoreModes ? static_cast<i32>(g_HighScores[t][0].xp) : 0;
}

// ---- Mission stars ----------------------------------------------------------------------------

i32 Mission_GetStars(i32 m) {
  if (g_MissionFlags.starsPresent) return ValidMission(m, kStarSlots) ? g_MissionStars[m] : 0;
  return ValidMission(m, kMissionScoreSlots) ? g_MissionScores[m].stars : 0;
}

bool Mission_AddStar(i32 m) {
  if (!ValidMission(m, kMissionScoreSlots)) return false;
  MissionScoreRecord& rec = g_MissionScores[m];
  rec.stars = rec.stars + 1 > 15 ? 15 : rec.stars + 1;
  if (g_MissionFlags.starsPresent)
    g_MissionStars[m] = g_MissionStars[m] + 1 > 15 ? 15 : g_MissionStars[m] + 1;
  else
    g_MissionStars[m] = rec.stars;  // kept in step for the next profile save
  const std::pair<i32, const char*> awards[] = {{5, "Warlord"}, {10, "Merc"}, {15, "Top Dog"}};
  for (auto [n, name] : awards)
    if (Mission_CountWithStars(n) >= kMissionCount) {
      i32 id = Achievement_FindByName(name);
      if (id >= 0) Achievement_Unlock(id, 1);
    }
  return true;
}

void Mission_SetStars(i32 m, i32 n) {
  if (!ValidMission(m, kMissionScoreSlots)) return;
  n = n < 0 ? 0 : n > 15 ? 15 : n;
  g_MissionStars[m] = n;
  if (!g_MissionFlags.starsPresent) g_MissionScores[m].stars = n;
}
