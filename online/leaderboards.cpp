// The 18 leaderboards: found one after another once the service runs,
// scores uploaded at the end of a game, one board at a time downloaded for
// the leaderboard screens.
#include <cstring>
#include <cwchar>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "online/stats_internal.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"

LeaderboardRow g_LeaderboardEntries[kLeaderboardRows];

namespace {

struct BoardDef {
  const char* name;
  i32 sort;     // 1 ascending, 2 descending
  i32 display;  // 1 numeric, 3 milliseconds
};
constexpr BoardDef kBoards[kLeaderboardCount] = {
    {"Free Play Fastest 100 Kills", 1, 3},      {"Free Play Fastest 1000 Kills", 1, 3},
    {"Free Play High Scores", 2, 1},            {"Free Play Killing Spree", 2, 1},
    {"Free Play High Scores Local Coop", 2, 1}, {"Barricade High Scores", 2, 1},
    {"Barricade High Scores Local Coop", 2, 1}, {"Survival Fastest 100 Kills", 1, 3},
    {"Survival Fastest 1000 Kills", 1, 3},      {"Survival High Scores", 2, 3},
    {"Survival Killing Spree", 2, 1},           {"Survival High Scores Local Coop", 2, 3},
    {"Survival High Scores Coop", 2, 1},        {"Free Play High Scores Coop", 2, 1},
    {"Barricade High Scores Coop", 2, 1},       {"Total Kills", 2, 1},
    {"King Of The Hill", 1, 3},                 {"Achievement Ranking", 1, 1},
};
constexpr i32 kTotalKillsBoard = 15;
constexpr i32 kAchievementBoard = 17;
constexpr i32 kMaxEntries = kLeaderboardRows;

struct Boards {
  bool created = false;
  online::Service* service = nullptr;
  i32 current = 0;
  u64 handles[kLeaderboardCount] = {};
  bool findPending = false;
  bool findFailed = false;
  // The shown board's download.
  u64 shownHandle = 0;
  i32 kind = 0;  // 0 global top, 1 around the user, 2 friends
  bool loading = false;
  i32 count = 0;
  i32 status = 1;
  std::wstring title;
  // The last upload, kept for one retry.
  u64 lastHandle = 0;
  i32 lastScore = 0;
  i32 lastDetails[kLeaderboardDetails] = {};
  i32 retries = 0;
  i32 uploads = 0;
};
Boards g_boards;
online::CallResult g_findResult, g_uploadResult, g_downloadResult;

void ResetRows() {
  for (i32 i = 0; i < kMaxEntries; ++i) {
    g_LeaderboardEntries[i] = LeaderboardRow{};
    g_LeaderboardEntries[i].rank = i + 1;
  }
}

i32 ReadWord(const u8* p) {
  return static_cast<i32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
                          static_cast<u32>(p[3]) << 24);
}

void Upload(online::Service* s, i32 method) {
  g_uploadResult.Set(s, s->UploadLeaderboardScore(g_boards.lastHandle, method, g_boards.lastScore,
                                                  g_boards.lastDetails, kLeaderboardDetails),
                     [s](const online::Callback& cb) {
                       if (cb.result != online::kResultOK) {
                         if (g_boards.retries++ == 0) Upload(s, online::kUploadKeepBest);
                         return;
                       }
                       if (cb.changed) Leaderboards_RequestEntries();
                     });
  ++g_boards.uploads;
}

bool UploadWords(i32 board, i32 score, const i32* details) {
  online::Service* s = g_boards.service;
  if (!s || !Steam_IsRunning() || board < 0 || board >= kLeaderboardCount || !g_boards.handles[board]) return false;
  g_boards.lastHandle = g_boards.handles[board];
  g_boards.lastScore = score;
  std::memcpy(g_boards.lastDetails, details, sizeof(g_boards.lastDetails));
  g_boards.retries = 0;
  Upload(s, board == kTotalKillsBoard ? online::kUploadForceUpdate : online::kUploadKeepBest);
  return true;
}

void Downloaded(online::Service* s, const online::Callback& cb) {
  g_boards.loading = false;
  static const wchar_t* const kViews[] = {L", Top 10", L", Around User", L", Friends of User"};
  g_boards.title = L"Leaderboard: " + Sys_Utf8ToWide(kBoards[g_boards.current].name) + kViews[g_boards.kind];
  ResetRows();
  g_boards.count = 0;
  if (!cb.entries) {
    g_boards.status = 2;
    return;
  }
  const i32 n = cb.count < kMaxEntries ? (cb.count > 0 ? cb.count : 0) : kMaxEntries;
  for (i32 i = 0; i < n; ++i) {
    online::LeaderboardEntry e;
    LeaderboardRow& row = g_LeaderboardEntries[g_boards.count];
    if (!s->GetDownloadedLeaderboardEntry(cb.entries, i, &e, row.details, kLeaderboardDownloadDetails)) continue;
    const std::wstring name = Sys_Utf8ToWide(s->GetFriendPersonaName(e.user));
    std::wcsncpy(row.name, name.c_str(), kLeaderboardNameLength - 1);
    row.user = e.user;
    row.rank = e.rank;
    row.score = e.score;
    row.detailCount = e.detailCount < kLeaderboardDownloadDetails ? e.detailCount : kLeaderboardDownloadDetails;
    ++g_boards.count;
    Player_StoreLeaderboardScore(static_cast<u32>(e.user), static_cast<u32>(e.user >> 32), e.rank, g_boards.current);
  }
  g_boards.status = g_boards.count > 0 ? 0 : (g_boards.kind == 1 ? 8 : 4);
}

void OnFound(online::Service* s, const online::Callback& cb) {
  g_boards.findPending = false;
  if (!cb.found || !cb.board) {
    Console_Printf(L"Steam: Failed to find Leaderboard..");
    g_boards.findFailed = true;
    return;
  }
  const std::string name = s->GetLeaderboardName(cb.board);
  for (i32 i = 0; i < kLeaderboardCount; ++i)
    if (name == kBoards[i].name) g_boards.handles[i] = cb.board;
  Leaderboards_FindAll();
  Leaderboards_RequestEntries();
}

}  // namespace

// The object the game client holds; the boards are this file's.
class CLeaderboards {};

namespace {
CLeaderboards g_boardsObject;

void Destroy() {
  g_findResult.Cancel();
  g_uploadResult.Cancel();
  g_downloadResult.Cancel();
  g_boards.created = false;
  g_boards.service = nullptr;
}
}  // namespace

CLeaderboards* Leaderboards_Create(IGameEngine*) {
  Destroy();
  g_boards = Boards{};
  g_boards.created = true;
  g_boards.service = OnlineStats_Service();
  ResetRows();
  Leaderboards_FindAll();
  return &g_boardsObject;
}

void Leaderboards_Delete(CLeaderboards* boards) {
  if (boards) Destroy();
}

bool Leaderboards_IsCreated() { return g_boards.created; }

void Leaderboards_FindAll() {
  online::Service* s = g_boards.service;
  if (!s || g_boards.findPending || g_boards.findFailed) return;
  for (i32 i = 0; i < kLeaderboardCount; ++i) {
    if (g_boards.handles[i]) continue;
    const u64 call = s->FindOrCreateLeaderboard(kBoards[i].name, kBoards[i].sort, kBoards[i].display);
    if (call) {
      g_findResult.Set(s, call, [s](const online::Callback& cb) { OnFound(s, cb); });
      g_boards.findPending = true;
    }
    return;
  }
}

bool Leaderboards_FindFailed() { return g_boards.findFailed; }

bool Leaderboards_UploadScore(i32 board, const u8* record) {
  if (!record) return false;
  // The record holds the score and 16 detail words (68 bytes).
  i32 details[kLeaderboardDetails];
  for (i32 i = 0; i < kLeaderboardDetails; ++i) details[i] = ReadWord(record + 4 + 4 * i);
  return UploadWords(board, ReadWord(record), details);
}

bool Leaderboards_UploadAchievementRanking() {
  if (!Steam_IsRunning()) return false;
  const i32 unlocked = Achievements_CountUnlocked();
  const u32 kills = Stats_GetTotalKills();
  if (unlocked == kAchievementCount && kills < 1000000) return false;
  const i32 details[kLeaderboardDetails] = {};
  return UploadWords(kAchievementBoard, unlocked * 1000000 + static_cast<i32>(kills / 1000), details);
}

i32 Leaderboards_UploadCountForTests() { return g_boards.uploads; }

void Leaderboards_RequestEntries() {
  online::Service* s = g_boards.service;
  const u64 handle = g_boards.handles[g_boards.current];
  g_boards.shownHandle = handle;
  g_boards.loading = true;
  ResetRows();
  g_boards.count = 0;
  if (!s || !handle) {
    g_downloadResult.Cancel();
    g_boards.status = 1;
    return;
  }
  const bool around = g_boards.kind == 1;
  const u64 call = s->DownloadLeaderboardEntries(handle, g_boards.kind, around ? -5 : 1, around ? 4 : kMaxEntries);
  g_downloadResult.Set(s, call, [s](const online::Callback& cb) { Downloaded(s, cb); });
}

void Leaderboards_Select(i32 board) {
  if (board < 0 || board >= kLeaderboardCount) return;
  g_boards.current = board;
  Leaderboards_RequestEntries();
}

void Leaderboards_Refresh(i32 kind) {
  if (kind < 1 || kind > 3) return;
  g_boards.kind = kind - 1;
  Leaderboards_RequestEntries();
}

void Leaderboards_ClearEntries() {
  ResetRows();
  g_boards.count = 0;
}

i32 Leaderboards_GetSelected() { return g_boards.current; }
i32 Leaderboards_GetEntryCount() { return Steam_IsRunning() ? g_boards.count : 0; }
i32 Leaderboards_GetMenuStatus() { return Steam_IsRunning() ? g_boards.status : 0; }
i32 Leaderboards_GetDownloadKind() { return Steam_IsRunning() ? g_boards.kind + 1 : 0; }
bool Leaderboards_IsLoading() { return Steam_IsRunning() && g_boards.loading; }
const std::wstring& Leaderboards_GetTitle() { return g_boards.title; }

std::wstring Leaderboards_GetCurrentName() {
  online::Service* s = g_boards.service;
  if (!Steam_IsRunning() || !s || !g_boards.shownHandle) return {};
  return Sys_Utf8ToWide(s->GetLeaderboardName(g_boards.shownHandle));
}

std::wstring Leaderboards_GetUserName() {
  online::Service* s = g_boards.service;
  return Steam_IsRunning() && s ? Sys_Utf8ToWide(s->GetPersonaName()) : std::wstring();
}

const LeaderboardRow* Leaderboards_GetEntry(i32 index) {
  if (!Steam_IsRunning() || index < 0 || index >= kMaxEntries) return nullptr;
  return &g_LeaderboardEntries[index];
}

i32 Leaderboards_BoardOfCurrentGame() {
  const i32 mode = Game_GetNetMode();
  const bool type2 = Game_GetType() == kGameFreePlay;
  const bool barricade = Game_IsBarricade();
  auto pick = [&](i32 barricadeBoard, i32 freePlay, i32 other) {
    return type2 ? (barricade ? barricadeBoard : freePlay) : other;
  };
  if (mode == kNetOnline) return pick(14, 13, Game_IsKingOfTheHill() ? 16 : 12);
  if (mode == kNetLocalCoop) return pick(6, 4, 11);
  return pick(5, 2, 9);
}

bool Leaderboards_IsIndexForCurrentGame(i32 board) { return board == Leaderboards_BoardOfCurrentGame(); }

void Leaderboards_ShowForCurrentGame() {
  if (!Steam_IsRunning()) return;
  const i32 mode = Game_GetNetMode();
  const bool survival = Game_GetType() == kGameSurvival;
  const bool barricade = Game_IsBarricade();
  auto pick = [&](i32 survivalBoard, i32 barricadeBoard, i32 other) {
    return survival ? survivalBoard : (barricade ? barricadeBoard : other);
  };
  i32 board = pick(9, 5, 2);
  if (Game_IsKingOfTheHill()) board = 16;
  else if (mode == kNetOnline) board = pick(12, 14, 13);
  else if (mode == kNetLocalCoop) board = pick(11, 6, 4);
  Leaderboards_Select(board);
  if (mode == kNetOnline && Players_Count() >= 2 && g_LobbySettings.permissions == 1) Leaderboards_Refresh(3);
  Leaderboards_Refresh(2);
  Leaderboards_RequestEntries();
}
