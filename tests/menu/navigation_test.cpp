// The screen model: back steps, item counts, activation rows, focus
// movement and the delayed switch.
#include <gtest/gtest.h>

#include "support/screen_fixture.h"
#include "world/world.h"

namespace {

class MenuNavigationTest : public testing_support::ScreenFixture {};

TEST_F(MenuNavigationTest, BackSteps) {
  struct Case {
    i32 from;
    bool inGame;
    i32 to;
  };
  const Case cases[] = {
      {2, false, 1},   {3, false, 1},    {4, false, 1},    {26, false, 1},   {14, false, 0},  {16, false, 16},
      {18, false, 18}, {17, false, 170}, {120, false, 170}, {131, false, 170}, {23, true, 50}, {24, false, 23},
      {25, false, 4},  {27, false, 2},   {50, true, 0},    {172, true, 0},   {70, false, 22}, {76, false, 22},
      {80, false, 70}, {83, false, 70},  {127, false, 170}, {140, false, 12}, {141, true, 50}, {173, false, 12},
      {179, false, 171}, {185, false, 171}, {180, false, 179}, {186, false, 185}, {188, false, 185},
      {187, false, 189}, {189, false, 187}, {190, false, 10}, {191, false, 10}, {193, false, 185},
      {195, false, 185}, {5, false, 10},   {12, false, 10},  {12, true, 50},   {250, false, 10}, {-3, true, 50},
      {0, false, 1},
  };
  for (const Case& c : cases) {
    Game_SetInGame(c.inGame ? 1 : 0);
    g_MenuScreen = c.from;
    g_MenuHotItem = 3;
    g_MenuPendingAction = 1;
    const i32 count = Menu_Back();
    EXPECT_EQ(Menu_GetScreen(), c.to) << "from " << c.from;
    EXPECT_EQ(g_MenuHotItem, 0);
    EXPECT_EQ(g_MenuPendingAction, 0);
    EXPECT_EQ(count, Menu_GetItemCount(c.to));
    EXPECT_EQ(g_MenuFade, 1.0f);
  }
  Game_SetInGame(0);
}

TEST_F(MenuNavigationTest, BackIntoAndOutOfTheInGameMenuPauses) {
  Game_SetInGame(1);
  g_MenuScreen = 0;
  g_GamePaused = 0;
  Menu_Back();
  EXPECT_EQ(Menu_GetScreen(), kScreenInGameMenu);
  EXPECT_EQ(g_GamePaused, 1);
  Hud_AddMessage(L"tip", 5, 4.0f);
  g_GameSettings.minimalhud = 0;
  Menu_Back();
  EXPECT_EQ(Menu_GetScreen(), kScreenNone);
  EXPECT_EQ(g_GamePaused, 0);
  EXPECT_EQ(Hud_CountMessagesOfType(5), 0);
  Game_SetInGame(0);
}

TEST_F(MenuNavigationTest, ItemCounts) {
  struct Case {
    i32 screen, count;
  };
  const Case cases[] = {{1, 3},   {3, 5},  {4, 5},  {5, 2},   {10, 8},  {13, 2},  {16, 3},  {22, 4},  {25, 2},
                        {50, 3},  {72, 7}, {73, 13}, {75, 16}, {77, 1}, {120, 4}, {141, 6}, {180, 4}, {186, 6},
                        {189, 2}, {190, 0}, {199, 0}, {2, 0},  {27, 0}, {31, 0}};
  for (const Case& c : cases) EXPECT_EQ(Menu_GetItemCount(c.screen), c.count) << c.screen;
  Game_SetPractice(1);
  EXPECT_EQ(Menu_GetItemCount(120), 12);
  Game_SetPractice(0);
  g_LobbySettings.gameChoice = 12;
  EXPECT_EQ(Menu_GetItemCount(186), 5);
}

TEST_F(MenuNavigationTest, ActivationRows) {
  // The perk mode cycles and the focus stays on it.
  g_MenuScreen = kScreenMainMenu;
  g_GameSettings.perk_mode = 0;
  const i32 expected[4] = {1, 2, 0, 1};
  for (i32 want : expected) {
    g_MenuHotItem = 2;
    Menu_Activate(2);
    EXPECT_EQ(Menu_GetScreen(), kScreenMainMenu);
    EXPECT_EQ(g_GameSettings.perk_mode, want);
    EXPECT_EQ(g_MenuHotItem, 2);
    EXPECT_EQ(Game_GetPerkLimitOption(), want);
  }
  // The Free Play skill steps by 0.25 and wraps from 1.5 to 0.5.
  Game_SetSkillFactor(0.5f);
  const f32 skills[5] = {0.75f, 1.0f, 1.25f, 1.5f, 0.5f};
  for (f32 want : skills) {
    g_MenuScreen = kScreenFreePlay;
    Menu_Activate(2);
    EXPECT_FLOAT_EQ(Game_GetSkillFactor(), want);
  }
  // Map choices wrap after 3 (Free Play) and 7 (Barricade).
  Game_SetMapIndex(3);
  g_MenuScreen = kScreenFreePlay;
  Menu_Activate(1);
  EXPECT_EQ(Game_GetMapIndex(), 0);
  Game_SetMapIndex(7);
  g_MenuScreen = kScreenBarricade;
  Menu_Activate(1);
  EXPECT_EQ(Game_GetMapIndex(), 0);
  // Without a pad the focus is -1 after a change: Enter on screen 4 then
  // acts on no slot.
  g_ProfileData.names[0][0] = u'A';
  g_MenuScreen = kScreenDeleteProfile;
  Menu_Activate(-1);
  EXPECT_EQ(Menu_GetScreen(), kScreenDeleteProfile);
  Menu_Activate(0);
  EXPECT_EQ(Menu_GetScreen(), kScreenConfirmDelete);
  EXPECT_EQ(g_MenuHotItem, -1);
  g_ProfileData = ProfileData{};
  // Main menu rows.
  struct Row {
    i32 item, to;
  };
  for (Row r : {Row{0, 170}, Row{1, 171}, Row{4, 1}, Row{5, 12}, Row{6, 22}, Row{7, 5}}) {
    g_MenuScreen = kScreenMainMenu;
    Menu_Activate(r.item);
    EXPECT_EQ(Menu_GetScreen(), r.to) << r.item;
  }
  // Quit: "Yes" asks the engine to stop.
  g_MenuScreen = kScreenQuit;
  Menu_Activate(0);
  EXPECT_EQ(Menu_GetScreen(), kScreenNone);
  EXPECT_TRUE(Engine_QuitRequested());
}

TEST_F(MenuNavigationTest, FocusWrapsAndAHeldKeyMovesOnce) {
  g_MenuScreen = kScreenProfile;
  g_MenuItemCount = 3;
  g_MenuHotItem = 0;
  Script("0 key down up\n1 key up up\n2 key down down\n5 key up down\n6 key tap down\n8 key tap left\n");
  const i32 expected[9] = {2, 2, 0, 0, 0, 0, 1, 1, 0};
  for (i32 want : expected) {
    PollInput();
    Menu_Update(1.0f / 60.0f);
    EXPECT_EQ(g_MenuHotItem, want);
  }
  // No items: the focus becomes -1 and stays harmless.
  g_MenuItemCount = 0;
  g_MenuHotItem = 0;
  Script("0 key tap up\n");
  frame_ = 0;
  PollInput();
  Menu_Update(1.0f / 60.0f);
  EXPECT_EQ(g_MenuHotItem, -1);
  // Left and Right belong to the option rows on 71..74.
  g_MenuScreen = kScreenVideo;
  g_MenuItemCount = 8;
  g_MenuHotItem = 3;
  Script("0 key tap right\n");
  frame_ = 0;
  PollInput();
  Menu_Update(1.0f / 60.0f);
  EXPECT_EQ(g_MenuHotItem, 3);
}

TEST_F(MenuNavigationTest, DelayedSwitchFiresAfterItsDelay) {
  Game_SetInGame(1);
  Hud_AddMessage(L"notice", 3, 4.0f);
  g_TimedStepState = {500, Sys_TimeGetTime(), kScreenMainMenu};
  time_.AdvanceMs(500);
  Menu_Update(0.01f);
  EXPECT_EQ(Menu_GetScreen(), kScreenNone);
  time_.AdvanceMs(1);
  Menu_Update(0.01f);
  EXPECT_EQ(Menu_GetScreen(), kScreenMainMenu);
  EXPECT_FALSE(Game_IsInGame());
  EXPECT_EQ(g_TimedStepState.delayMs, 0u);
  EXPECT_EQ(Hud_CountMessagesOfType(3), 0);
}

// A finished level holds the players for three seconds, then shows the
// mission-complete screen; a new level drops a switch still pending.
TEST_F(MenuNavigationTest, EndOfLevelShowsMissionCompleteAfterThreeSeconds) {
  Game_SetInGame(1);
  Menu_StartEndOfLevel();
  time_.AdvanceMs(1000);
  EXPECT_FLOAT_EQ(Menu_GetEndOfLevelDelay(), 2.0f);
  time_.AdvanceMs(2000);
  Menu_Update(0.01f);
  EXPECT_EQ(Menu_GetScreen(), kScreenNone);
  EXPECT_GT(Menu_GetEndOfLevelDelay(), 0.0f);
  time_.AdvanceMs(1);
  Menu_Update(0.01f);
  EXPECT_EQ(Menu_GetScreen(), kScreenMissionComplete);
  EXPECT_TRUE(Game_IsInGame());
  EXPECT_EQ(Menu_GetEndOfLevelDelay(), 0.0f);

  Menu_SetScreen(kScreenNone);
  Menu_StartEndOfLevel();
  Menu_CancelEndOfLevel();
  time_.AdvanceMs(5000);
  Menu_Update(0.01f);
  EXPECT_EQ(Menu_GetScreen(), kScreenNone);
  Game_SetInGame(0);
}

TEST_F(MenuNavigationTest, SetScreenSideEffects) {
  g_ChatState[0] = 1;
  Menu_SetScreen(kScreenInGameMenu);
  EXPECT_EQ(g_ChatState[0], 1);
  Menu_SetScreen(kScreenMainMenu);
  EXPECT_EQ(g_ChatState[0], 0);
  Hud_AddMessage(L"x", 9, 1.0f);
  g_ProfileNameLength = 3;
  g_MenuTransition = 5;
  Menu_SetScreen(kScreenResults);
  EXPECT_EQ(g_ProfileNameLength, 0);
  EXPECT_EQ(Hud_CountMessages(), 0);
  EXPECT_EQ(g_MenuTransition, 0.0f);
  Hud_AddMessage(L"y", 9, 1.0f);
  Menu_SetScreen(kScreenCreatingGame);
  EXPECT_EQ(Hud_CountMessages(), 0);
}

}  // namespace
