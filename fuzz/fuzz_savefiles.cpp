// The four save files through their real readers (the first byte picks the
// file and the state it is read over), then the writer and the reader
// again: the second pass must give the same state and the same bytes, read
// values stay in their ranges, and a file refused for its size is kept
// whole as "<name>.damaged".
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

struct SaveFile {
  const wchar_t* wide;
  const char* name;
  bool (*load)(const wchar_t*);
  bool (*save)(const wchar_t*);
};
// Profiles load first at start-up; without a score table the campaign
// progress then comes from profile 0.
bool LoadProfiles(const wchar_t* name) {
  const bool read = Profiles_LoadLocal(name);
  Scores_LoadLocal(L"scores.cfg");
  return read;
}
const SaveFile kFiles[] = {
    {L"profiles.cfg", "profiles.cfg", LoadProfiles, Profiles_SaveLocal},
    {L"scores.cfg", "scores.cfg", Scores_LoadLocal, Scores_SaveLocal},
    {L"scoresmission.cfg", "scoresmission.cfg", MissionScores_LoadLocal, MissionScores_SaveLocal},
    {L"modlist.cfg", "modlist.cfg", AutoPerk_LoadLocal, AutoPerk_SaveLocal},
};

// Every global the files fill, as one byte string. The stars-present flag
// is left out: an older profile without the star table gains it on its
// first save.
std::string State() {
  std::string s;
  auto add = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
  add(g_AutoPerkLists, sizeof g_AutoPerkLists);
  add(g_AutoPerkListsActive, sizeof g_AutoPerkListsActive);
  add(&g_UnlockedMission, sizeof g_UnlockedMission);
  add(&g_ProgressWord, sizeof g_ProgressWord);
  add(&g_MissionFlags.allUnlocked, 1);
  add(g_HighScores, sizeof g_HighScores);
  add(g_PerkSnapshot, sizeof g_PerkSnapshot);
  add(&g_ProfileData, sizeof g_ProfileData);
  add(g_MissionStars, sizeof g_MissionStars);
  add(g_MissionScores, sizeof g_MissionScores);
  return s;
}

bool InStarRange(i32 n) { return n >= 0 && n <= 15; }

// The ranges every reader promises, whatever the file held.
void CheckRanges() {
  if (g_UnlockedMission > 18) __builtin_trap();
  if (g_MissionFlags.autoPerkList > 2) __builtin_trap();
  for (int p = 0; p < kProfileCount; ++p) {
    if (g_ProfileData.unlocked[p] < 0 || g_ProfileData.unlocked[p] > 18) __builtin_trap();
    const u32 w = g_ProfileData.words[p];
    if ((w & 0xFF) > 3 || ((w >> 8) & 0xFF) > 8) __builtin_trap();
    if (g_ProfileData.names[p][kProfileNameLength - 1] != 0) __builtin_trap();
  }
  // Only the missions the game has are read for their stars; the other
  // slots are kept as stored.
  for (int m = 0; m < kMissionCount; ++m)
    if (!InStarRange(g_MissionStars[m]) || !InStarRange(g_MissionScores[m].stars)) __builtin_trap();
  for (const MissionScoreRecord& r : g_MissionScores)
    if (r.name[31] != 0) __builtin_trap();
  // Times as the score screens and the time to beat show them.
  auto checkTime = [](f32 t) {
    i32 h = -1, m = -1, s = -1, hs = -1;
    Time_SplitSeconds(t, &h, &m, &s, &hs);
    if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59 || hs < 0 || hs > 99) __builtin_trap();
  };
  for (auto& mode : g_HighScores)
    for (const ScoreEntry& e : mode) {
      if (e.name[31] != 0) __builtin_trap();
      checkTime(e.time);
    }
  for (const MissionScoreRecord& r : g_MissionScores) checkTime(r.time);
  // The stars the menus show go through the accessors.
  for (int m = 0; m < kMissionCount; ++m)
    if (!InStarRange(Mission_GetStars(m))) __builtin_trap();
}

// The file's bytes; false when it does not exist.
bool ReadBack(const std::string& path, std::string* out) {
  out->clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  std::fclose(f);
  return true;
}

// The state a file is read over: the campaign progress and the star flag
// change what the readers repair.
void Prepare(u8 selector) {
  SaveFiles_Reset();
  if (selector & 0x04) AutoPerk_InstallDefaults();
  if ((selector & 0x08) && selector % 4 == 2) g_UnlockedMission = 17;
  if (selector & 0x10) g_MissionFlags.starsPresent = 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Sys_SetAppDataOverride(fuzz::ScratchDataDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (64u << 10)) return 0;
  const u8 selector = data[0];
  const SaveFile& file = kFiles[selector % 4];
  const std::string home = Sys_GetGameHomeDir();
  const std::string path = home + "/" + file.name;
  const std::string damaged = path + ".damaged";
  std::remove(damaged.c_str());
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::WriteScratch(std::string("Korvane/") + file.name, data + 1, size - 1);

  Prepare(selector);
  const bool read = file.load(file.wide);
  CheckRanges();
  std::string kept;
  if (!read) {
    // Refused: the defaults stay and the bytes are kept aside, not lost.
    if (!ReadBack(damaged, &kept) || kept != input) __builtin_trap();
    std::remove(damaged.c_str());
    Console_Clear();
    return 0;
  }
  if (ReadBack(damaged, &kept)) __builtin_trap();  // accepted, yet moved aside

  // Written and read again: a fixed point after one pass (the writer
  // itself takes the campaign progress into the profile).
  if (!file.save(file.wide)) __builtin_trap();
  const std::string first = State();
  std::string written, again;
  if (!ReadBack(path, &written)) __builtin_trap();
  Prepare(selector);
  if (!file.load(file.wide)) __builtin_trap();
  CheckRanges();
  if (!file.save(file.wide)) __builtin_trap();
  if (State() != first) __builtin_trap();
  if (!ReadBack(path, &again) || again != written) __builtin_trap();
  std::remove(path.c_str());
  Console_Clear();  // nothing logged outlives the input
  return 0;
}
