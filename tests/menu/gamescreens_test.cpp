// The game set-up, mission, result and panel code: the mission grid and its
// start, the carousel, the set-up tables, the result lines, the score entry
// and the counting panels, the ticker, the local tables and the auto-perk
// editor.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "menu/menu_internal.h"
#include "movie/movie.h"
#include "online/online.h"
#include "support/screen_fixture.h"
#include "world/world.h"

namespace {

class MenuGameScreensTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    LoadMenus();
  }
  void TearDown() override {
    g_SteamRunning = 0;
    Friends_SetPlayingForTests({});
    g_UseController = 0;
    ScreenFixture::TearDown();
  }
  // Draws the current screen's frame with this frame's input.
  void DrawFrame(const std::string& input = "") {
    frame_ = 0;
    Script(input.empty() ? "" : "0 " + input + "\n");
    PollInput();
    InScene([&] { Menu_Draw(1.0f / 60.0f); });
  }
  static std::wstring MissionRowText(int row) {
    int n = 0;
    for (const DrawRecord& r : DrawLog_Records())
      if (r.kind == DrawKind::Text && r.flags == 16 && n++ == row) return r.text;
    return L"?";
  }
};

TEST_F(MenuGameScreensTest, MissionGridRowsByUnlockAndPage) {
  g_UnlockedMission = 0;
  g_MissionSelectPage = 0;
  Menu_SetScreen(kScreenMissionSelect);
  DrawLog_Start();
  DrawFrame();
  std::wstring first = L"1     ";
  first += g_Missions[0].title;
  EXPECT_EQ(MissionRowText(0), first);
  for (int row = 1; row < 9; ++row)
    EXPECT_EQ(MissionRowText(row), std::to_wstring(row + 1) + L"     Not Unlocked") << row;
  DrawLog_Stop();
  g_MissionSelectPage = 1;
  DrawLog_Start();
  DrawFrame();
  for (int row = 0; row < 9; ++row)
    EXPECT_EQ(MissionRowText(row), std::to_wstring(row + 10) + L"   Not Unlocked") << row;
  DrawLog_Stop();
}

TEST_F(MenuGameScreensTest, MissionGridStartsTheRowUnderTheMouseOnlyOutsideTheTransition) {
  g_UnlockedMission = 3;
  Menu_SetScreen(kScreenMissionSelect);
  const MenuLayout l = Menu_ComputeLayout(0);
  // The grid's first row: below "Next", 24 x sy and 12 more on a small screen.
  const f32 y = l.y0 + 40.0f * l.sy + 24.0f * l.sy + 12.0f + 4.0f;
  const std::string move = "mouse move " + std::to_string(static_cast<int>(l.x0 + 32.0f * l.sx + 4)) + " " +
                           std::to_string(static_cast<int>(y));
  frame_ = 0;
  Script("0 " + move + "\n");
  PollInput();
  // Nothing while the screen-leave transition runs.
  g_MenuTransition = -5.0f;
  DrawFrame("key tap enter");
  EXPECT_EQ(Menu_GetScreen(), kScreenMissionSelect);
  EXPECT_FALSE(Game_IsInGame());
  PollInput();
  g_MenuTransition = 0.0f;
  Hud_AddMessage(L"hint", 5, 4.0f);
  g_GamePaused = 1;
  DrawFrame("key tap enter");
  EXPECT_EQ(Menu_GetScreen(), kScreenNone);
  EXPECT_TRUE(Game_IsInGame());
  EXPECT_EQ(Game_GetType(), kGameMissions);
  EXPECT_EQ(Mission_GetIndex(), 0u);
  EXPECT_EQ(g_GamePaused, 0);
  EXPECT_EQ(Hud_CountMessagesOfType(5), 0);
  ASSERT_NE(Level_GetLoadedBase(), nullptr);
  Game_SetInGame(0);
  Level_ReleaseLoaded();
}

TEST_F(MenuGameScreensTest, MissionGridPadRowStaysInsideThePage) {
  g_UseController = 1;
  Menu_SetScreen(kScreenMissionSelect);
  Script("0 pad 0 connect\n");
  PollInput();
  i32 highest = -1;
  for (int i = 0; i < 12; ++i) {
    DrawFrame("pad 0 tap down");
    highest = std::max(highest, g_MissionSelectIndex);
    PollInput();
  }
  EXPECT_EQ(highest, 8);
  EXPECT_EQ(g_MissionSelectIndex, 12 % 9 - 1);
  g_MissionSelectIndex = 0;
  DrawFrame("pad 0 tap up");
  EXPECT_EQ(g_MissionSelectIndex, 8);
}

TEST_F(MenuGameScreensTest, CarouselSidesWrapPerScreen) {
  const f32 W = kW, H = kH;
  const f32 step = W * 0.13671875f + W * 0.00703125f;
  const f32 y = H * 0.30555555f + 0.96f * Gui_GetRowHeight() + 10.0f;
  const int left = static_cast<int>(W * 0.5078125f + 10), right = static_cast<int>(W * 0.5078125f + 2 * step + 10);
  struct Case {
    i32 screen, netMode, start;
    int x;
    i32 expected;
  };
  const Case cases[] = {
      {kScreenBarricade, kNetSingle, 0, left, 7},    {kScreenFreePlay, kNetSingle, 3, right, 0},
      {kScreenFreePlay, kNetSingle, 0, left, 3},     {kScreenBarricade, kNetSingle, 7, right, 0},
      {kScreenGameSettings, kNetOnline, 12, right, 0}, {kScreenGameSettings, kNetOnline, 0, left, 12},
      {kScreenGameSettings, kNetLocalCoop, 11, right, 0}, {kScreenGameSettings, kNetLocalCoop, 0, left, 11},
      {kScreenLocalCoop, kNetLocalCoop, 5, right, 5},
  };
  for (const Case& c : cases) {
    g_MenuScreen = c.screen;
    Game_SetNetMode(c.netMode);
    Game_SetMapIndex(c.start);
    g_LobbySettings.gameChoice = c.start;
    frame_ = 0;
    Script("0 mouse move " + std::to_string(c.x) + " " + std::to_string(static_cast<int>(y)) + "\n1 mouse tap left\n");
    PollInput();
    PollInput();
    InScene([&] { Menu_DrawMapCarousel(1.0f / 60.0f); });
    const bool lobby = c.screen == kScreenGameSettings || c.screen == kScreenLocalCoop;
    EXPECT_EQ(lobby ? g_LobbySettings.gameChoice : Game_GetMapIndex(), c.expected) << c.screen << " from " << c.start;
    PollInput();
  }
}

TEST_F(MenuGameScreensTest, SetupTables) {
  struct Coop {
    i32 choice, type;
    bool barricade;
    i32 map, category;
  };
  for (Coop c : {Coop{6, 2, true, 3, 2}, Coop{7, 2, true, 2, 2}, Coop{3, 1, false, 1, 1}, Coop{13, 2, false, 0, 2},
                 Coop{-1, 2, false, 0, 2}, Coop{0, 2, false, 0, 2}}) {
    Menu_ApplyCoopGameChoice(c.choice);
    EXPECT_EQ(Game_GetType(), c.type) << c.choice;
    EXPECT_EQ(Game_IsBarricade(), c.barricade) << c.choice;
    EXPECT_EQ(Game_GetMapIndex(), c.map) << c.choice;
    EXPECT_EQ(g_ScoreCategory, c.category) << c.choice;
  }
  EXPECT_STREQ(Menu_SkillLabel(0.5f), L"Very Easy");
  EXPECT_STREQ(Menu_SkillLabel(0.625f), L"Easy");
  EXPECT_STREQ(Menu_SkillLabel(1.0f), L"Normal");
  EXPECT_STREQ(Menu_SkillLabel(1.375f), L"Severe");
  EXPECT_STREQ(Menu_SkillLabel(1.5f), L"Severe");
  EXPECT_STREQ(Menu_FreePlayMapLabel(4), L"Cemetery");
  EXPECT_STREQ(Menu_FreePlayMapLabel(2), L"Roadworks");
  EXPECT_STREQ(Menu_BarricadeMapLabel(8), L"The Field");
  EXPECT_STREQ(Menu_BarricadeMapLabel(1), L"Bridgehead");
}

TEST_F(MenuGameScreensTest, FreePlayTitleAndPracticeRows) {
  Menu_SetScreen(kScreenFreePlay);
  Game_SetNetMode(kNetLocalCoop);
  Game_SetPractice(1);
  g_Game.optNumberOfZombies = 2;
  DrawLog_Start();
  DrawFrame();
  EXPECT_EQ(CountText(L"FREE PLAY LOCAL COOP - PRACTICE"), 1);
  EXPECT_EQ(CountText(L"Bullet Time"), 1);
  DrawLog_Stop();
  // The slider may show fewer, the option never holds below 5.
  EXPECT_EQ(g_Game.optNumberOfZombies, 5);
  EXPECT_EQ(Menu_GetPracticeWeapon(), g_StartWeapon);
}

TEST_F(MenuGameScreensTest, CustomLevelsAreItemsAfterStart) {
  g_CustomLevelCount = 2;
  std::wcscpy(g_CustomLevels[0], L"backyard");
  std::wcscpy(g_CustomLevels[1], L"garage");
  EXPECT_EQ(Menu_GetItemCount(kScreenCustomMaps), 3);
  g_MenuScreen = kScreenCustomMaps;
  Menu_Activate(2);
  EXPECT_EQ(Game_GetCustomLevelIndex(), 1);
  Menu_Activate(3);  // past the list: nothing
  EXPECT_EQ(Game_GetCustomLevelIndex(), 1);
  // The pad's focus on item 2 lights the second level in the glow grey.
  Game_SetCustomLevelIndex(-1);
  g_MenuHotItem = 2;
  g_MenuGlow = 0.5f;
  DrawLog_Start();
  DrawFrame();
  const DrawRecord* garage = FindText(L"garage");
  const DrawRecord* backyard = FindText(L"backyard");
  ASSERT_NE(garage, nullptr);
  ASSERT_NE(backyard, nullptr);
  EXPECT_EQ(backyard->colour, 0xFF7D7D7Du);
  EXPECT_EQ(garage->colour, (garage->colour & 0xFF) * 0x01010101u);  // the glow grey
  EXPECT_NE(garage->colour, 0xFF7D7D7Du);
  DrawLog_Stop();
  g_CustomLevelCount = 0;
  EXPECT_EQ(Menu_GetItemCount(kScreenCustomMaps), 1);
  Game_SetCustomLevelIndex(-1);
  DrawLog_Start();
  DrawFrame();
  EXPECT_EQ(CountText(L"No custom maps found"), 1);
  DrawLog_Stop();
}

TEST_F(MenuGameScreensTest, ResultLines) {
  struct Case {
    i32 type;
    u8 barricade;
    f32 clock;  // the game clock shown (3 s less than stored)
    i32 wave;
    const wchar_t* line;
    const wchar_t* headline;
  };
  const Case cases[] = {
      {kGameSurvival, 0, 59.5f, 1, L"Your Time: 59s50", L"DEFEAT"},
      {kGameSurvival, 0, 65.25f, 1, L"Your Time: 1m05s25", L"DEFEAT"},
      {kGameFreePlay, 1, 0, 7, L"You made it to wave 7", L"Barricade Failed"},
      {kGameTutorial, 0, 0, 1, L"You died! Give up or learn to fight again?", nullptr},
  };
  for (const Case& c : cases) {
    Game_SetType(c.type);
    Game_SetBarricade(c.barricade);
    Game_SetClock(c.clock + 3.0f);
    g_Game.wave = c.wave;
    wchar_t line[128];
    const wchar_t* headline = L"?";
    Menu_FormatResultLine(line, 128, &headline);
    EXPECT_STREQ(line, c.line);
    if (c.headline) EXPECT_STREQ(headline, c.headline);
    else EXPECT_EQ(headline, nullptr);
  }
}

TEST_F(MenuGameScreensTest, ResultsSelectTheBoardOnlyWhenItDiffers) {
  g_SteamRunning = 1;
  struct Case {
    i32 type, netMode;
    u8 barricade;
    i32 current, wanted;
  };
  const Case cases[] = {
      {kGameSurvival, kNetSingle, 0, 0, 9},  {kGameSurvival, kNetLocalCoop, 0, 3, 11}, {kGameSurvival, kNetSingle, 0, 8, 8},
      {kGameFreePlay, kNetSingle, 0, 7, 2},  {kGameFreePlay, kNetLocalCoop, 0, 9, 4},  {kGameFreePlay, kNetSingle, 0, 3, 3},
      {kGameFreePlay, kNetSingle, 1, 0, 5},  {kGameFreePlay, kNetLocalCoop, 1, 7, 6},  {kGameFreePlay, kNetSingle, 1, 6, 6},
  };
  for (const Case& c : cases) {
    Game_SetType(c.type);
    Game_SetNetMode(c.netMode);
    Game_SetBarricade(c.barricade);
    Leaderboards_Select(c.current);
    Menu_SetScreen(kScreenResults);
    DrawFrame();
    EXPECT_EQ(Leaderboards_GetSelected(), c.wanted) << c.type << "/" << c.netMode << "/" << int(c.barricade) << " from "
                                                    << c.current;
  }
}

TEST_F(MenuGameScreensTest, StatisticsHubGreysWithoutSteamAndUnlocksTheMetaAchievements) {
  Menu_SetScreen(kScreenStatistics);
  g_MenuHotItem = 0;
  DrawFrame();
  EXPECT_NE(Hud_FindMessage(L"Not connected to Steam"), nullptr);
  g_SteamRunning = 1;
  for (i32 i = 0; i < 60; ++i) Achievement_Unlock(i == 49 ? 60 : i, 0);
  DrawFrame();
  EXPECT_TRUE(Achievement_IsUnlocked(49));
  EXPECT_FALSE(Achievement_IsUnlocked(100));
  Achievements_ClearUnlocked();
  g_SteamRunning = 0;
}

TEST_F(MenuGameScreensTest, ScoreEntryBoundsTheNameAndPacksTheSkill) {
  EXPECT_FALSE(Scores_BuildEntry(nullptr));
  CActor a;
  for (int i = 0; i < kActorNameLength; ++i) a.name[i] = L'a' + i % 26;  // no terminator at all
  a.kills = 12;
  a.xp = 3400;
  g_Game.skillSamples = 1;
  g_Game.skillSum = 1.25f;  // 75 %
  ASSERT_TRUE(Scores_BuildEntry(&a));
  int n = 0;
  while (n < 32 && g_CurrentScore.name[n]) ++n;
  EXPECT_EQ(n, 31);
  EXPECT_EQ(g_CurrentScore.skill, 0x4B000000u);
  EXPECT_EQ(g_CurrentScore.kills, 12u);
  EXPECT_EQ(g_CurrentScore.xp, 3400u);
  // A character outside the basic plane takes two units and is never split.
  std::memset(a.name, 0, sizeof a.name);
  for (int i = 0; i < 30; ++i) a.name[i] = L'x';
  a.name[30] = static_cast<wchar_t>(0x1F600);
  ASSERT_TRUE(Scores_BuildEntry(&a));
  EXPECT_EQ(g_CurrentScore.name[30], 0);
  a.name[29] = static_cast<wchar_t>(0x1F600);
  a.name[30] = 0;
  ASSERT_TRUE(Scores_BuildEntry(&a));
  EXPECT_EQ(g_CurrentScore.name[29], 0xD83D);
  EXPECT_EQ(g_CurrentScore.name[30], 0xDE00);
  EXPECT_EQ(g_CurrentScore.name[31], 0);
}

TEST_F(MenuGameScreensTest, ScoreSummaryCountsUpIntoTheScore) {
  Players_Clear();
  CActor a;
  g_PlayerSlots[0].actor = &a;
  g_ProgressCounters.pools[0] = 120;
  const Vec2 at{10, 10}, scale{1, 1};
  const i32 before = a.score;
  for (i32 expected : {50, 100, 120, 120}) {
    InScene([&] { Menu_DrawScoreSummary(&at, &scale); });
    EXPECT_EQ(g_ProgressCounters.shown[0], expected);
    EXPECT_EQ(a.score - before, expected);
  }
  Players_Clear();
}

TEST_F(MenuGameScreensTest, PanelTextsAndRangeChecks) {
  wchar_t text[32];
  Menu_FormatKillCount(text, 32, 1);
  EXPECT_STREQ(text, L"1 KILL");
  Menu_FormatKillCount(text, 32, 2);
  EXPECT_STREQ(text, L"2 KILLS");
  CActor a;
  a.shotsFired = 10;
  a.shotsHit = 25;
  EXPECT_LE(Menu_DisplayedAccuracy(&a), 100);
  TexRect cell;
  EXPECT_FALSE(Menu_RankBadgeCell(0, &cell));
  EXPECT_FALSE(Menu_RankBadgeCell(9, &cell));
  ASSERT_TRUE(Menu_RankBadgeCell(8, &cell));
  EXPECT_EQ(cell.left, 224);
  EXPECT_EQ(cell.right, 256);
  EXPECT_EQ(Menu_ClassPictureTexture(2), kHudClassMedic);
  EXPECT_EQ(Menu_ClassPictureTexture(7), Menu_ClassPictureTexture(3));
  EXPECT_EQ(Menu_ClassPictureTexture(-1), Menu_ClassPictureTexture(3));
}

TEST_F(MenuGameScreensTest, FriendsTicker) {
  // Nothing without the service.
  Friends_SetPlayingForTests({L"Ann"});
  i32 r = 0;
  InScene([&] { r = Menu_DrawFriendsTicker(0.1f); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(Friends_RefreshCallsForTests(), 0);
  g_SteamRunning = 1;
  // With three friends, the third shown, the list shrinks to one.
  Friends_SetPlayingForTests({L"Ann", L"Bob", L"Cy"});
  for (int i = 0; i < 2 * 41; ++i) InScene([&] { Menu_DrawFriendsTicker(0.1f); });  // 1 s in, 2 s held, 1 s out
  EXPECT_EQ(Menu_GetFriendsTickerIndex(), 2);
  Friends_SetPlayingForTests({L"Ann"});
  DrawLog_Start();
  InScene([&] { r = Menu_DrawFriendsTicker(0.1f); });
  EXPECT_EQ(CountText(L"Ann"), 1);
  DrawLog_Stop();
  EXPECT_EQ(Menu_GetFriendsTickerIndex(), 0);
  // Clicking the name returns its index.
  const f32 W = kW, H = kH;
  const f32 s = 0.8f * Gui_GetScale();
  const f32 head = Text_GetWidthF(s, s, L"%ls: %d", L"Friends Playing", 1);
  const int x = static_cast<int>(W * 0.5952381f + head + 46 + 5), y = static_cast<int>(H * 0.8506944f) + 12;
  frame_ = 0;
  Script("0 mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n1 mouse tap left\n");
  PollInput();
  PollInput();
  InScene([&] { r = Menu_DrawFriendsTicker(0.1f); });
  EXPECT_EQ(r, 0);
}

TEST_F(MenuGameScreensTest, AchievementBarOnlyForATrackedOpenOne) {
  g_SteamRunning = 1;
  g_TrackedAchievement = 5;
  DrawLog_Start();
  InScene([] { Hud_DrawAchievementProgress(); });
  EXPECT_EQ(CountText(L"N/A"), 1);
  DrawLog_Stop();
  Achievement_Unlock(5, 0);
  DrawLog_Start();
  InScene([] { Hud_DrawAchievementProgress(); });
  EXPECT_EQ(CountText(L"N/A"), 0);
  DrawLog_Stop();
  Achievements_ClearUnlocked();
}

TEST_F(MenuGameScreensTest, LocalTables) {
  Vec2 at{10, 10};
  const Vec2 scale{1, 1};
  EXPECT_FALSE(Menu_DrawLocalScores(3, &at, &scale));
  g_HighScores[kGameFreePlay][0].xp = 900;
  g_HighScores[kGameFreePlay][0].skill = 0;
  g_HighScores[kGameFreePlay][1].xp = 800;
  g_HighScores[kGameFreePlay][1].skill = 60u << 24;
  DrawLog_Start();
  InScene([&] { Menu_DrawLocalScores(2, &at, &scale); });
  EXPECT_EQ(CountText(L"60/100"), 1);
  EXPECT_EQ(CountText(L"0/100"), 0);
  EXPECT_EQ(CountText(L"900"), 1);
  DrawLog_Stop();
  // The mission list scrolls one row per key press, 0..9.
  for (int i = 0; i < 12; ++i) {
    at = {10, 10};
    frame_ = 0;
    Script("0 key tap down\n");
    PollInput();
    InScene([&] { Menu_DrawLocalScores(0, &at, &scale); });
    PollInput();
    EXPECT_EQ(g_MissionScoreScroll, std::min(i + 1, 9));
  }
  for (int i = 0; i < 10; ++i) {
    frame_ = 0;
    Script("0 key tap up\n");
    PollInput();
    InScene([&] { Menu_DrawLocalScores(0, &at, &scale); });
    PollInput();
  }
  EXPECT_EQ(g_MissionScoreScroll, 0);
}

TEST_F(MenuGameScreensTest, AutoPerkEditorStepsAndToggles) {
  struct Case {
    i32 from, direction, expected;
  };
  for (Case c : {Case{0, 0, 79}, Case{79, 1, 0}, Case{3, 1, 5}, Case{18, 0, 16}, Case{5, 0, 3}, Case{16, 1, 18},
                 Case{0, 2, 0}, Case{0, 3, 11}, Case{75, 3, 75}}) {
    EXPECT_EQ(AutoPerkEditor_Step(c.from, c.direction, 10), c.expected) << c.from << " dir " << c.direction;
  }
  // A click toggles the perk under the mouse; 4 and 17 are never drawn.
  std::memset(g_AutoPerkLists, 0, sizeof g_AutoPerkLists);
  g_AutoPerkListIndex = 1;
  const Vec2 at{20, 100};
  frame_ = 0;
  Script("0 mouse move 30 105\n1 mouse tap left\n");
  PollInput();
  PollInput();
  DrawLog_Start();
  InScene([&] { AutoPerk_EditorScreen(0.1f, &at, 1); });
  EXPECT_EQ(g_AutoPerkLists[1][0], 1);
  EXPECT_EQ(CountText(Perk_GetName(4)), 0);
  EXPECT_EQ(CountText(Perk_GetName(17)), 0);
  DrawLog_Stop();
  EXPECT_NE(Hud_FindMessage((std::wstring(Perk_GetName(0)) + L": " + Perk_GetDescription(0)).c_str()), nullptr);
}

// The name typed on the score screen, and on the results screen of a
// survival game (which takes typing too), is the one the score table keeps;
// nothing typed keeps the player's own name.
TEST_F(MenuGameScreensTest, TheTypedNameReachesTheScoreEntry) {
  struct Case {
    i32 screen, item;
    const wchar_t* typed;
    const char16_t* kept;
  };
  const Case cases[] = {
      {kScreenScoreName, 0, L"Zed", u"Zed"},
      {kScreenResults, 1, L"Robo", u"Robo"},
      {kScreenResults, 1, L"", u"Player 0"},
  };
  for (const Case& c : cases) {
    Players_Clear();
    Scores_Clear();
    Game_SetType(kGameSurvival);
    Game_SetInGame(1);
    CActor a;
    g_PlayerSlots[0].actor = &a;
    std::wcscpy(a.name, L"Player 0");
    Scores_BuildEntry(&a);
    g_CurrentScore.time = 42.0f;
    Menu_SetScreen(c.screen);
    std::wcscpy(g_ProfileNameEntry, c.typed);
    Menu_Activate(c.item);
    const char16_t* got = c.screen == kScreenScoreName ? g_CurrentScore.name : g_HighScores[kGameSurvival][0].name;
    EXPECT_EQ(std::u16string(got), c.kept) << c.screen;
    Players_Clear();
  }
  Game_SetInGame(0);
  Scores_Clear();
}

TEST_F(MenuGameScreensTest, StatisticsPanelAndScoreTableTexts) {
  Players_Clear();
  CActor a, b;
  g_PlayerSlots[0].actor = &a;
  Game_SetType(kGameSurvival);
  a.kills = 99;
  a.kill100Time = -1;
  Vec2 at{10, 10};
  const Vec2 scale{1, 1};
  DrawLog_Start();
  InScene([&] { Menu_DrawGameStats(&at, &scale, 0); });
  EXPECT_EQ(CountText(L"100 Kills: N/A"), 1);
  DrawLog_Stop();
  // Two players: the score table, names cut to 12.
  Game_SetType(kGameFreePlay);
  g_PlayerSlots[1].actor = &b;
  std::wcscpy(g_PlayerSlots[1].name, L"Abcdefghijklmnop");
  Game_SetNetMode(kNetOnline);  // the slot's own name
  g_SteamRunning = 1;
  DrawLog_Start();
  InScene([&] { Menu_DrawGameStats(&at, &scale, 0); });
  EXPECT_EQ(CountText(L"RANK"), 1);
  EXPECT_EQ(CountText(L"Abcdefghijkl"), 1);
  DrawLog_Stop();
  Players_Clear();
}

TEST_F(MenuGameScreensTest, ScoreTableExperienceCountsBankedExperienceOnce) {
  Players_Clear();
  CActor a, b;
  g_PlayerSlots[0].actor = &a;
  g_PlayerSlots[1].actor = &b;
  Game_SetType(kGameFreePlay);
  struct Case {
    u32 banked;
    u32 xp;
    const wchar_t* shown;
  };
  for (const Case& c : {Case{0, 1234, L"1,234"}, Case{1, 1234, L"101,234"}}) {
    // Nothing in the game banks experience yet: set by hand.
    a.bankedXp = c.banked;
    a.xp = c.xp;
    Vec2 at, scale;
    DrawLog_Start();
    InScene([&] { Menu_DrawScoreTable(&at, &scale); });
    EXPECT_EQ(CountText(c.shown), 1) << c.banked;
    DrawLog_Stop();
  }
  Players_Clear();
}

TEST_F(MenuGameScreensTest, ThePendingPicksAreTheUnpickedPerksOfThePanels) {
  Players_Clear();
  Game_SetType(kGameFreePlay);
  Game_SetInGame(1);
  Game_SetClock(13);  // 10 s after the start delay
  struct Case {
    i32 perkMode;
    u32 xp;
    const wchar_t* line;  // the score table's; the statistics panel drops the plural
  };
  const Case cases[] = {{0, 0, L"0 UNPICKED PERKS"},
                        {0, 30000, L"1 UNPICKED PERK"},
                        {0, 75000, L"2 UNPICKED PERKS"},
                        {1, 30000, L"1 UNPICKED PERK"}};  // Strategic: not the 25 picks it may still make
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "perk mode " << c.perkMode << ", " << c.xp << " xp");
    g_GameSettings.perk_mode = c.perkMode;
    // Players as the world keeps them (constructed actors are linked into its list).
    std::unique_ptr<CActor> owner[2] = {std::make_unique<CActor>(), std::make_unique<CActor>()};
    CActor &a = *owner[0], &b = *owner[1];
    for (CActor* p : {&a, &b}) {
      Actor_Construct(p);
      p->flags |= kActorFlagPlayer;
      p->health = 100;
    }
    a.xp = c.xp;
    g_PlayerSlots[0].actor = &a;
    // The level-ups reach the pending picks through the score panel.
    InScene([] { Hud_DrawScorePanel(1.0f / 60, 0); });
    const i32 picks = static_cast<i32>(c.xp / 30000);
    ASSERT_EQ(a.pendingPerkPicks, picks);
    const std::wstring single = std::to_wstring(picks) + L" UNPICKED PERK";
    Vec2 at{10, 10};
    const Vec2 scale{1, 1};
    DrawLog_Start();
    InScene([&] { Menu_DrawGameStats(&at, &scale, 0); });
    EXPECT_EQ(CountText(single), 1);
    DrawLog_Stop();
    // With a second player the table replaces the panel.
    g_PlayerSlots[1].actor = &b;
    DrawLog_Start();
    InScene([&] { Menu_DrawGameStats(&at, &scale, 0); });
    EXPECT_EQ(CountText(c.line), 1);
    DrawLog_Stop();
    Actor_Destroy(&a);
    Actor_Destroy(&b);
    g_LevelUpPromptShown[0] = 0;
  }
  g_GameSettings.perk_mode = 0;
  Game_SetInGame(0);
}

TEST_F(MenuGameScreensTest, AClickOnAPracticeRowStepsItAndStartsNothing) {
  Menu_SetScreen(kScreenFreePlay);
  if (!Game_IsPractice()) Menu_Activate(3);  // "Enable Practice Mode"
  ASSERT_TRUE(Game_IsPractice());
  ASSERT_EQ(Menu_GetScreen(), kScreenFreePlay);
  struct Row {
    const wchar_t* label;
    i32 GameState::*value;
  };
  const Row rows[] = {{L"Zombie Strength", &GameState::optZombieStrength},
                      {L"Damage To Player", &GameState::optDamageToPlayer},
                      {L"Zombie AI", &GameState::optZombieAi}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << &row - rows);
    g_MenuHotItem = 0;  // "Start" holds the focus
    g_MenuTransition = 0;
    DrawLog_Start();
    DrawFrame();
    const DrawRecord* label = FindText(row.label);
    ASSERT_NE(label, nullptr);
    const std::string at =
        std::to_string(static_cast<int>(label->x) + 4) + " " + std::to_string(static_cast<int>(label->y) + 4);
    DrawLog_Stop();
    const i32 before = g_Game.*row.value;
    frame_ = 0;
    Script("0 mouse move " + at + "\n1 mouse down left\n2 mouse up left\n3 mouse move 799 1\n");
    RunFrames(10);
    EXPECT_FALSE(Game_IsInGame());
    EXPECT_EQ(Menu_GetScreen(), kScreenFreePlay);
    EXPECT_NE(g_Game.*row.value, before);
  }
}

TEST_F(MenuGameScreensTest, MissionCompleteLayouts) {
  Game_SetType(kGameMissions);
  g_UnlockedMission = 17;
  for (u32 m : {5u, 17u}) {
    ASSERT_TRUE(Mission_SetIndex(m));
    Menu_SetScreen(kScreenMissionComplete);
    DrawLog_Start();
    DrawFrame();
    EXPECT_EQ(CountText(L"Play Next"), m == 17 ? 0 : 1) << m;
    EXPECT_EQ(CountText(L"Play Again"), 1) << m;
    DrawLog_Stop();
  }
  Mission_SetIndex(0);
}

}  // namespace
