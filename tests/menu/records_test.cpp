// The record screens (140, 141, 160, 173) and the views they draw: the
// achievements list and the online leaderboard, through the draw log.
#include <memory>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "menu/menu_internal.h"
#include "menu_fixture.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "world/world.h"

namespace {

class RecordsTest : public menu_test::MenuScreenTest {
 protected:
  void TearDown() override {
    Leaderboards_Delete(boards_);
    StatsAndAchievements_Delete(stats_);
    OnlineStats_BindServiceForTests(nullptr);
    service_.reset();
    g_SteamRunning = 0;
    g_TrackedAchievement = -1;
    Menu_SetAchievementFirstShown(0);
    Achievements_ClearUnlocked();
    MenuScreenTest::TearDown();
  }
  // A service of the test's home with the statistics and boards over it.
  void StartService() {
    online::Options o;
    o.home = home_.path();
    o.lobbyDir = lobbies_.path();
    o.persona = "Tester";
    service_ = std::make_unique<online::Service>(o);
    OnlineStats_BindServiceForTests(service_.get());
    g_SteamRunning = 1;
    stats_ = StatsAndAchievements_Create(nullptr);
    boards_ = Leaderboards_Create(nullptr);
    for (int i = 0; i < 40; ++i) service_->RunCallbacks();
  }
  // Uploads a record of this score whose weapon word holds `weapon`.
  void Upload(i32 board, u32 score, u32 weapon) {
    u8 r[kStatsRecordSize] = {};
    for (int b = 0; b < 4; ++b) r[b] = static_cast<u8>(score >> (8 * b));
    r[36] = static_cast<u8>(weapon);
    r[37] = static_cast<u8>(weapon >> 8);
    ASSERT_TRUE(Leaderboards_UploadScore(board, r));
    for (int i = 0; i < 3; ++i) service_->RunCallbacks();
  }
  static bool DrewSource(const TexRect& r) {
    for (const DrawRecord& d : DrawLog_Records())
      if (d.kind == DrawKind::Sprite && d.hasSource && d.source.left == r.left && d.source.top == r.top &&
          d.source.right == r.right && d.source.bottom == r.bottom)
        return true;
    return false;
  }
  // The lit pixels of a screenshot of the current frame.
  int Screenshot(const std::string& name) {
    const std::string path = home_.path() + "/" + name;
    int width = 0;
    return Gfx_SaveScreenshot(path) ? testing_support::LitPixels(path, 0, 0, kW, kH, &width) : -1;
  }

  testing_support::TempDir lobbies_;
  std::unique_ptr<online::Service> service_;
  CStatsAndAchievements* stats_ = nullptr;
  CLeaderboards* boards_ = nullptr;
};
using AchievementsScreen = RecordsTest;
using LeaderboardsScreen = RecordsTest;

const TexRect kUpArrow{0, 72, 36, 98};
const TexRect kDownArrow{0, 100, 36, 127};

TEST(AchievementsView, RowsFollowTheScreenHeightAndLongDescriptionsSplitAtABlank) {
  struct Rows {
    f32 height;
    i32 rows;
  };
  for (Rows r : {Rows{600, 3}, Rows{768, 4}, Rows{1080, 6}}) EXPECT_EQ(Menu_AchievementRows(r.height), r.rows) << r.height;
  const std::wstring text = std::wstring(82, L'a') + L" " + std::wstring(2, L'b');  // 85 characters
  std::wstring first, rest;
  EXPECT_TRUE(Menu_SplitDescription(text.c_str(), 80, &first, &rest));
  EXPECT_EQ(first.size(), 82u);
  EXPECT_EQ(rest, L"bb");
  EXPECT_FALSE(Menu_SplitDescription(text.c_str(), 120, &first, &rest));
  EXPECT_EQ(first, text);
  EXPECT_FALSE(Menu_SplitDescription(std::wstring(90, L'a').c_str(), 80, &first, &rest)) << "no blank: whole";
}

TEST_F(AchievementsScreen, ListsScrollsAndTracks) {
  StartService();
  OpenScreen(kScreenAchievements, -1);
  EXPECT_EQ(CountText(L"0/135 achievements unlocked"), 1);
  for (const wchar_t* name : {L"Victor", L"Payback", L"Survivor"}) EXPECT_EQ(CountText(name), 1);
  EXPECT_EQ(CountText(L"Explosive Irony"), 0) << "three rows at 600 pixels";
  EXPECT_FALSE(DrewSource(kUpArrow));
  EXPECT_TRUE(DrewSource(kDownArrow));
  EXPECT_GT(Screenshot("achievements.png"), 200);
  // At the end of the list there is no down arrow.
  for (i32 first : {131, 132}) {
    Menu_SetAchievementFirstShown(first);
    OpenScreen(kScreenAchievements, -1);
    EXPECT_TRUE(DrewSource(kUpArrow));
    EXPECT_EQ(DrewSource(kDownArrow), first == 131) << first;
  }
  // A click on a row tracks it; a right click anywhere stops.
  Menu_SetAchievementFirstShown(0);
  OpenScreen(kScreenAchievements, -1);
  const DrawRecord* payback = FindText(L"Payback");
  ASSERT_NE(payback, nullptr);
  frame_ = 0;
  Script("0 mouse move " + std::to_string(static_cast<int>(payback->x)) + " " +
         std::to_string(static_cast<int>(payback->y + 10)) + "\n1 mouse tap left\n");
  DrawLog_Start();
  RunFrames(3);
  EXPECT_EQ(g_TrackedAchievement, ACH_PAYBACK);
  EXPECT_GE(CountText(L"Payback (tracking)"), 1);
  frame_ = 0;
  Script("0 mouse move 790 590\n1 mouse tap right\n");
  RunFrames(3);
  EXPECT_EQ(g_TrackedAchievement, -1);
  // The Down key scrolls.
  Tap("down");
  EXPECT_EQ(Menu_AchievementFirstShown(), 1);
}

TEST(LeaderboardsView, ValuesAndTheNextBoard) {
  struct Value {
    i32 board, value;
    const wchar_t* text;
  };
  for (const Value& v : {Value{0, 59999, L"59s999ms"}, Value{16, 61005, L"1m01s005ms"}, Value{17, 12000345, L"12"},
                         Value{2, 1234567, L"1,234,567"}}) {
    wchar_t out[64];
    Menu_FormatLeaderboardValue(out, 64, v.board, v.value);
    EXPECT_STREQ(out, v.text) << v.value;
  }
  struct Next {
    i32 board, next;
  };
  for (Next n : {Next{4, 0}, Next{8, 9}, Next{3, 3}, Next{0, 1}, Next{13, 4}, Next{12, 11}, Next{17, 17}})
    EXPECT_EQ(Menu_NextLeaderboard(n.board), n.next) << n.board;
}

TEST_F(LeaderboardsScreen, EntriesStatusAndTheHoveredEntrysDetails) {
  OpenScreen(kScreenLeaderboards, 0);
  EXPECT_EQ(CountText(L"Rank"), 0) << "without the service only the items";
  StartService();
  OpenScreen(kScreenLeaderboards, 0);
  EXPECT_EQ(CountText(L"No entries found.."), 1);
  Leaderboards_Refresh(2);
  service_->RunCallbacks();
  OpenScreen(kScreenLeaderboards, 0);
  EXPECT_EQ(CountText(L"No player score found.."), 1);
  // A score, and another player's weapon word outside the table.
  Upload(2, 1234567, 99);
  Leaderboards_Refresh(1);
  Leaderboards_Select(2);
  service_->RunCallbacks();
  OpenScreen(kScreenLeaderboards, 0);
  const DrawRecord* name = FindText(L"Tester");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(CountText(L"1,234,567"), 1);
  EXPECT_EQ(CountText(L"Score"), 1);
  frame_ = 0;
  Script("0 mouse move " + std::to_string(static_cast<int>(name->x + 5)) + " " +
         std::to_string(static_cast<int>(name->y + 5)) + "\n");
  DrawLog_Start();
  RunFrames(2);
  EXPECT_GE(CountText(L"Preferred Weapon:"), 1);
  EXPECT_GE(CountText(L"Kills:"), 1);
  EXPECT_EQ(CountText(L"tCloak:"), 0) << "the flag word is clear";
  EXPECT_GT(Screenshot("leaderboards.png"), 200);
}

TEST_F(LeaderboardsScreen, HintsOncePerFocusChange) {
  OpenScreen(kScreenLeaderboards, 0);
  EXPECT_NE(Hud_FindMessage(L"Show Free Play Leaderboards"), nullptr);
  Hud_ClearMessages();
  RunFrame();
  EXPECT_EQ(Hud_FindMessage(L"Show Free Play Leaderboards"), nullptr) << "not every frame";
  Tap("down");
  EXPECT_NE(Hud_FindMessage(L"Show Barricade Leaderboards"), nullptr);
}

TEST_F(RecordsTest, PlayerLevelRowsByRank) {
  struct Case {
    u32 rank;
    i32 white;  // the row in white, -1 none
  };
  for (Case c : {Case{8, 7}, Case{3, 2}, Case{0, -1}}) {
    g_ProfileData.words[0] = c.rank << 8;
    OpenScreen(kScreenPlayerLevel, -1);
    const wchar_t* names[8] = {L"Private:",        L"Private First Class:",  L"Specialist:",      L"Sergeant:",
                               L"Staff Sergeant:", L"Sergeant First Class:", L"First Sergeant:", L"Sergeant Major:"};
    for (i32 r = 0; r < 8; ++r) {
      const DrawRecord* t = FindText(names[r]);
      ASSERT_NE(t, nullptr) << r;
      const u32 want = c.white < 0 ? 0xFF666666 : (r == c.white ? 0xFFFFFFFF : (r < c.white ? 0xFF999999 : 0xFF666666));
      EXPECT_EQ(t->colour, want) << c.rank << " " << r;
    }
  }
  EXPECT_GT(Screenshot("ranks.png"), 200);
}

TEST_F(RecordsTest, LocalScoresFollowThePadAtOnceAndTheMouseOnAClick) {
  g_ScoreCategory = 0;
  OpenScreen(kScreenLocalScores, 0);
  EXPECT_EQ(CountText(L"Mission"), 2) << "the item and the table's column";
  Tap("down");
  EXPECT_EQ(g_ScoreCategory, 0) << "keys move the focus only";
  Tap("enter");
  RunFrames(4);
  EXPECT_EQ(g_ScoreCategory, 1);
  EXPECT_EQ(g_MenuHotItem, 1) << "Enter keeps the focus on the row it changed";
  frame_ = 0;
  Script("0 pad 0 connect\n");
  RunFrame();
  g_UseController = 1;
  frame_ = 0;
  Script("0 pad 0 tap down\n4 pad 0 tap up\n");
  RunFrames(2);
  EXPECT_EQ(g_MenuHotItem, 2);
  EXPECT_EQ(g_ScoreCategory, 2) << "the pad picks at once";
  RunFrames(4);
  EXPECT_EQ(g_MenuHotItem, 1);
  EXPECT_EQ(g_ScoreCategory, 1);
  g_UseController = 0;
  EXPECT_GT(Screenshot("local.png"), 200);
}

}  // namespace
