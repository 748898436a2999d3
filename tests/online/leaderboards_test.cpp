// The leaderboards over a service instance of their own.
#include <string>

#include "combat/combat.h"
#include "menu/menu.h"
#include "platform/online/online_files.h"
#include "stats_fixture.h"

namespace {

using online_test::StatsFixture;

class LeaderboardsTest : public StatsFixture {
 protected:
  // Runs the callbacks until every board is found.
  void FindAll() {
    for (int i = 0; i < 40; ++i) service_->RunCallbacks();
  }
  // A 68-byte record: the score and 16 words 1..16, and a 17th beyond it.
  static void Record(u8* out, u32 score) {
    auto put = [&](int at, u32 v) {
      for (int b = 0; b < 4; ++b) out[at + b] = static_cast<u8>(v >> (8 * b));
    };
    put(0, score);
    for (int i = 1; i <= 16; ++i) put(4 * i, static_cast<u32>(i));
  }
  void Upload(i32 board, u32 score) {
    u8 r[kStatsRecordSize];
    Record(r, score);
    ASSERT_TRUE(Leaderboards_UploadScore(board, r));
    service_->RunCallbacks();
    service_->RunCallbacks();
  }
  // Shows the board's global top and returns the first row.
  const LeaderboardRow* Show(i32 board) {
    Leaderboards_Refresh(1);
    Leaderboards_Select(board);
    service_->RunCallbacks();
    return Leaderboards_GetEntry(0);
  }
  // Writes a board file of n rows by ids 1..n (score = 2000 - 2 id).
  void WriteBoard(const std::string& name, int n) {
    online::BoardData b;
    b.name = name;
    for (int i = 1; i <= n; ++i) b.rows.push_back({online::MakeUserId(static_cast<u32>(i)), 2000 - 2 * i, {}});
    const std::string file = home_.Write("Korvane/online/leaderboards/" + online::BoardFileName(name), "");
    ASSERT_TRUE(online::WriteFileAtomic(file, online::EncodeBoard(b)));
  }
};

TEST_F(LeaderboardsTest, FoundOneAfterAnother) {
  EXPECT_EQ(Leaderboards_GetMenuStatus(), 1);
  service_->RunCallbacks();
  EXPECT_FALSE(Leaderboards_FindFailed());
  FindAll();
  u8 r[kStatsRecordSize];
  Record(r, 1);
  for (i32 board = 0; board < kLeaderboardCount; ++board) EXPECT_TRUE(Leaderboards_UploadScore(board, r)) << board;
  for (i32 board : {-1, kLeaderboardCount, -100}) EXPECT_FALSE(Leaderboards_UploadScore(board, r)) << board;
  EXPECT_FALSE(Leaderboards_UploadScore(2, nullptr));
  g_SteamRunning = 0;
  EXPECT_FALSE(Leaderboards_UploadScore(2, r));
}

TEST_F(LeaderboardsTest, AFailedFindStopsTheChain) {
  Stop();
  Console_Clear();
  Start();
  service_->SetFindFailsForTests(true);
  FindAll();
  EXPECT_TRUE(Console_Contains(L"Steam: Failed to find Leaderboard.."));
  EXPECT_TRUE(Leaderboards_FindFailed());
  service_->SetFindFailsForTests(false);
  Leaderboards_FindAll();
  FindAll();
  u8 r[kStatsRecordSize];
  Record(r, 1);
  EXPECT_FALSE(Leaderboards_UploadScore(3, r)) << "no board was found";
}

TEST_F(LeaderboardsTest, KeepBestBySortButTotalKillsIsReplaced) {
  FindAll();
  struct Case {
    i32 board;
    u32 first, second, kept;
  };
  // Boards 2 and 4 keep the highest, 0 and 1 the lowest.
  for (const Case& c : {Case{2, 500, 300, 500}, Case{4, 500, 800, 800}, Case{0, 500, 300, 300},
                        Case{1, 500, 800, 500}, Case{15, 500, 300, 300}}) {
    SCOPED_TRACE(c.board);
    Upload(c.board, c.first);
    Upload(c.board, c.second);
    const LeaderboardRow* row = Show(c.board);
    ASSERT_EQ(Leaderboards_GetEntryCount(), 1);
    EXPECT_EQ(row->score, static_cast<i32>(c.kept));
    EXPECT_EQ(row->rank, 1);
    EXPECT_STREQ(row->name, L"Tester");
  }
}

TEST_F(LeaderboardsTest, SixteenDetailWordsGoUpAndAtMostSeventeenComeBack) {
  FindAll();
  Upload(5, 42);
  const LeaderboardRow* row = Show(5);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->detailCount, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(row->details[i], i + 1);
  EXPECT_EQ(row->details[16], 0);
}

TEST_F(LeaderboardsTest, OneUploadPerRecord) {
  FindAll();
  CActor& player = *Seat();
  Game_SetType(kGameFreePlay);
  const i32 before = Leaderboards_UploadCountForTests();
  Actor_SubmitStats(&player);  // board 2 and board 15
  EXPECT_EQ(Leaderboards_UploadCountForTests(), before + 2);
  u8 r[kStatsRecordSize];
  Actor_FillStatsRecord(&player, r, false, 2);
  EXPECT_EQ(Leaderboards_UploadCountForTests(), before + 3);
  Actor_FillStatsRecord(&player, r, false, -1);
  EXPECT_EQ(Leaderboards_UploadCountForTests(), before + 3);
  g_PlayerSlots[0].actor = nullptr;
}

TEST_F(LeaderboardsTest, DownloadsKeepAHundredAndAskAroundTheUser) {
  WriteBoard("Survival High Scores", 250);
  FindAll();
  Show(9);
  EXPECT_EQ(Leaderboards_GetEntryCount(), 100);
  EXPECT_EQ(Leaderboards_GetMenuStatus(), 0);
  EXPECT_EQ(Leaderboards_GetEntry(99)->rank, 100);
  for (i32 i : {-1, 100}) EXPECT_EQ(Leaderboards_GetEntry(i), nullptr) << i;
  EXPECT_EQ(Leaderboards_GetTitle(), L"Leaderboard: Survival High Scores, Top 10");
  // No own score: around the user there is nothing.
  Leaderboards_Refresh(2);
  service_->RunCallbacks();
  EXPECT_EQ(Leaderboards_GetMenuStatus(), 8);
  EXPECT_EQ(Leaderboards_GetDownloadKind(), 2);
  // Ranked 20th: ranks 15 to 24.
  u8 r[kStatsRecordSize];
  Record(r, 2000 - 2 * 20 + 1);
  Leaderboards_UploadScore(9, r);
  service_->RunCallbacks();
  service_->RunCallbacks();
  service_->RunCallbacks();
  ASSERT_EQ(Leaderboards_GetEntryCount(), 10);
  EXPECT_EQ(Leaderboards_GetEntry(0)->rank, 15);
  EXPECT_EQ(Leaderboards_GetEntry(9)->rank, 24);
  // An empty board.
  Leaderboards_Refresh(1);
  Leaderboards_Select(10);
  service_->RunCallbacks();
  EXPECT_EQ(Leaderboards_GetMenuStatus(), 4);
  EXPECT_EQ(Leaderboards_GetEntryCount(), 0);
}

TEST_F(LeaderboardsTest, RanksAreStoredOnlyForTheRunningGamesBoard) {
  FindAll();
  CActor& player = *Seat();
  const u64 id = service_->GetUserId();
  g_PlayerSlots[0].steamIdLow = static_cast<u32>(id);
  g_PlayerSlots[0].steamIdHigh = static_cast<u32>(id >> 32);
  Game_SetType(kGameSurvival);  // single player: board 9
  Upload(5, 10);
  Upload(9, 10);
  Show(5);
  EXPECT_EQ(player.leaderboardScore, -1);
  Show(9);
  EXPECT_EQ(player.leaderboardScore, 1);
  g_PlayerSlots[0].actor = nullptr;
}

TEST_F(LeaderboardsTest, TheAchievementRanking) {
  FindAll();
  Achievement_Unlock(ACH_SURVIVOR, 1);
  EXPECT_TRUE(Leaderboards_UploadAchievementRanking());
  service_->RunCallbacks();
  service_->RunCallbacks();
  EXPECT_EQ(Show(17)->score, 1000000);
  g_SteamRunning = 0;
  EXPECT_FALSE(Leaderboards_UploadAchievementRanking());
}

TEST_F(LeaderboardsTest, TheBoardOfTheRunningGame) {
  struct Case {
    i32 net, type;
    u8 barricade, koth;
    i32 shown, ofGame;
  };
  const Case cases[] = {
      {kNetSingle, kGameSurvival, 0, 0, 9, 9},   {kNetSingle, kGameFreePlay, 1, 0, 5, 5},
      {kNetSingle, kGameFreePlay, 0, 0, 2, 2},   {kNetLocalCoop, kGameSurvival, 0, 0, 11, 11},
      {kNetLocalCoop, kGameFreePlay, 1, 0, 6, 6}, {kNetLocalCoop, kGameFreePlay, 0, 0, 4, 4},
      {kNetOnline, kGameSurvival, 0, 0, 12, 12}, {kNetOnline, kGameFreePlay, 1, 0, 14, 14},
      {kNetOnline, kGameFreePlay, 0, 0, 13, 13}, {kNetOnline, kGameSurvival, 0, 1, 16, 16},
  };
  for (const Case& c : cases) {
    Game_SetNetMode(c.net);
    Game_SetType(c.type);
    Game_SetBarricade(c.barricade);
    Game_SetKingOfTheHill(c.koth);
    Leaderboards_ShowForCurrentGame();
    EXPECT_EQ(Leaderboards_GetSelected(), c.shown) << c.net << " " << c.type;
    EXPECT_EQ(Leaderboards_GetDownloadKind(), 2);
    EXPECT_EQ(Leaderboards_BoardOfCurrentGame(), c.ofGame);
    EXPECT_TRUE(Leaderboards_IsIndexForCurrentGame(c.ofGame));
    EXPECT_FALSE(Leaderboards_IsIndexForCurrentGame(17));
  }
}

}  // namespace
