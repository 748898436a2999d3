// The record of one game, from its level load to its end: what a player
// would tell of it (kills, deaths, level-ups, perks, wave, how it ended) and
// how long its frames took, in one "Play:" line and one line of frame times.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/online.h"
#include "world/world.h"

namespace {

using Clock = std::chrono::steady_clock;

struct SlotRecord {
  bool seen = false;
  i32 kills = 0, deaths = 0, perks = 0;
  i32 firstLevel = 0, level = 0;
};

struct GameRecord {
  bool active = false;
  bool logged = false;
  u32 resets = 0;
  std::string type, map;
  u32 frames = 0;
  f32 clock = 0;
  i32 wave = 0;
  i32 tutorialStep = 0;
  SlotRecord slots[kPlayerSlots];
  std::vector<f32> simMs, frameMs;
  i32 resultsScreen = 0;
};

GameRecord g_rec;
Clock::time_point g_frameStart, g_simStart;
f64 g_simMs = 0;
bool g_inFrame = false;

f64 Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<f64, std::milli>(b - a).count(); }

std::string TypeName() {
  std::string name;
  const i32 type = Game_GetType();
  if (Game_IsKingOfTheHill()) name = "King of the Hill";
  else if (type == kGameTutorial) name = "Tutorial";
  else if (type == kGameMissions) name = "Mission " + std::to_string(Mission_GetIndex() + 1);  // as the menus count
  else if (type == kGameSurvival) name = "Survival";
  else if (Game_IsCustomLevel()) name = "Custom";
  else if (Game_IsBarricade()) name = "Barricade";
  else if (Game_IsPractice()) name = "Practice";
  else name = "Free Play";
  if (Game_GetNetMode() == kNetLocalCoop) name += " (local co-op)";
  else if (Game_GetNetMode() == kNetOnline) name += " (online)";
  return name;
}

void Begin() {
  g_rec = GameRecord{};
  g_rec.active = true;
  g_rec.resets = g_WorldResetCalls;
  g_rec.type = TypeName();
  const char* base = Level_GetLoadedBase();
  g_rec.map = base && *base ? base : "?";
  g_rec.simMs.reserve(20000);
  g_rec.frameMs.reserve(20000);
}

void Sample() {
  g_rec.clock = Game_GetClock();
  g_rec.wave = g_Game.wave;
  if (Game_GetType() == kGameTutorial) g_rec.tutorialStep = std::max(g_rec.tutorialStep, Tutorial_GetStep());
  for (i32 s = 0; s < kPlayerSlots; ++s) {
    const CActor* a = Player_GetActor(static_cast<u32>(s));
    if (!a) continue;
    SlotRecord& r = g_rec.slots[s];
    const i32 level = Actor_GetLevel(a);
    if (!r.seen) r.firstLevel = level;
    r.seen = true;
    r.kills = a->kills;
    r.deaths = a->deaths;
    r.perks = a->perkPicks;
    r.level = std::max(r.level, level);
  }
}

// 50 for the median, 99 for the 99th percentile (nearest rank).
f32 Percentile(std::vector<f32> v, i32 pct) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t rank = (v.size() * static_cast<size_t>(pct) + 99) / 100;
  if (rank < 1) rank = 1;
  return v[std::min(rank, v.size()) - 1];
}

f32 Max(const std::vector<f32>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void Log(const char* result) {
  i32 kills = 0, deaths = 0, levelUps = 0, perks = 0;
  for (const SlotRecord& r : g_rec.slots) {
    if (!r.seen) continue;
    kills += r.kills;
    deaths += r.deaths;
    perks += r.perks;
    levelUps += r.level - r.firstLevel;
  }
  Console_Printf(L"Play: %hs on %hs: frames %u, clock %.1f s, kills %d, deaths %d, level ups %d, perks %d, wave %d, "
                 L"result %hs",
                 g_rec.type.c_str(), g_rec.map.c_str(), g_rec.frames, static_cast<f64>(g_rec.clock), kills, deaths,
                 levelUps, perks, g_rec.wave, result);
  Console_Printf(L"Play frame times: simulation median %.2f ms, 99%% %.2f ms, max %.2f ms; frame median %.2f ms, "
                 L"99%% %.2f ms, max %.2f ms",
                 static_cast<f64>(Percentile(g_rec.simMs, 50)), static_cast<f64>(Percentile(g_rec.simMs, 99)),
                 static_cast<f64>(Max(g_rec.simMs)), static_cast<f64>(Percentile(g_rec.frameMs, 50)),
                 static_cast<f64>(Percentile(g_rec.frameMs, 99)), static_cast<f64>(Max(g_rec.frameMs)));
  g_rec.logged = true;
}

bool IsResultsScreen(i32 screen) {
  return screen == kScreenResults || screen == kScreenScoreName || screen == kScreenMissionComplete ||
         screen == kScreenMissionFailed;
}

// How the game ended, or null while it goes on.
const char* EndOfGame() {
  const i32 screen = Menu_GetScreen();
  const bool tutorialDone = Game_GetType() == kGameTutorial && g_rec.tutorialStep >= 19;
  if (Game_IsKingOfTheHill() && Game_IsGameOver()) return "king";
  if (Game_GetType() == kGameMissions && (screen == kScreenMissionComplete ||
                                          (Game_IsLevelComplete() && Menu_GetEndOfLevelDelay() != 0)))
    return "mission success";
  if (Game_IsGameOver() || screen == kScreenMissionFailed) return "game over";
  if (IsResultsScreen(screen) || !Game_IsInGame()) return tutorialDone ? "tutorial done" : "quit";
  return nullptr;
}

}  // namespace

void PlayLog_FrameBegin() {
  g_frameStart = Clock::now();
  g_simMs = 0;
  g_inFrame = true;
}

void PlayLog_SimulationBegin() { g_simStart = Clock::now(); }

void PlayLog_SimulationEnd() { g_simMs += Ms(g_simStart, Clock::now()); }

void PlayLog_FrameEnd() {
  if (!g_inFrame) return;
  g_inFrame = false;
  if (!g_rec.active || g_rec.logged) return;
  ++g_rec.frames;
  g_rec.simMs.push_back(static_cast<f32>(g_simMs));
  g_rec.frameMs.push_back(static_cast<f32>(Ms(g_frameStart, Clock::now())));
}

void PlayLog_Observe() {
  if (!g_rec.active) {
    if (Game_IsInGame()) Begin();
    return;
  }
  // Play Again loads the level anew without leaving the game.
  if (Game_IsInGame() && g_WorldResetCalls != g_rec.resets) {
    if (!g_rec.logged) Log("quit");
    Begin();
    return;
  }
  if (!g_rec.logged) {
    if (Game_IsInGame()) Sample();
    if (const char* result = EndOfGame()) Log(result);
  }
  const i32 screen = Menu_GetScreen();
  if (g_rec.logged && IsResultsScreen(screen) && screen != g_rec.resultsScreen) {
    g_rec.resultsScreen = screen;
    Console_Printf(L"Play: results screen %d", screen);
    // What it says of the game, as the player reads it.
    wchar_t line[192];
    const wchar_t* headline = nullptr;
    Menu_FormatResultLine(line, 192, &headline);
    if (headline) Console_Printf(L"Play: results say \"%ls\": \"%ls\"", headline, line);
  }
  if (!Game_IsInGame()) g_rec.active = false;
}

void PlayLog_Finish() {
  if (g_rec.active && !g_rec.logged) Log("running");
  g_rec.active = false;
}
