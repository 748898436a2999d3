// The menu frame over whole main-loop frames: the confirm transition, the
// screens where Escape arms nothing, the focus-sound debounce, the movie
// choice and the halted game's CONTINUE.
#include <gtest/gtest.h>

#include "menu/menu_internal.h"
#include "movie/movie.h"
#include "support/screen_fixture.h"

namespace {

class MenuFrameTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    LoadMenus();
    time_.AdvanceMs(1000);
  }
};

TEST_F(MenuFrameTest, ConfirmRunsTheActivationOnTheFourthFrameAndTheScreenSettlesInFour) {
  ASSERT_EQ(Menu_GetScreen(), kScreenMainMenu);
  g_MenuHotItem = 0;
  Script("0 key tap enter\n");
  RunFrame();
  EXPECT_EQ(g_MenuTransition, -0.5f);
  RunFrames(3);
  EXPECT_EQ(Menu_GetScreen(), kScreenMainMenu);
  RunFrame();
  EXPECT_EQ(Menu_GetScreen(), kScreenSinglePlayer);
  EXPECT_EQ(g_MenuTransition, 20.0f);
  RunFrames(3);
  EXPECT_GT(g_MenuTransition, 0.0f);
  RunFrame();
  EXPECT_EQ(g_MenuTransition, 0.0f);
  // Nothing more happens: the activation ran once.
  RunFrames(10);
  EXPECT_EQ(Menu_GetScreen(), kScreenSinglePlayer);
}

// At the keyboard a screen opened by Enter starts at its first item, so
// that Enter again chooses it; a click leaves no focus for the mouse; Enter on
// a row that changes a value keeps the focus on that row.
TEST_F(MenuFrameTest, EnterOpensAScreenAtItsFirstItemAndAClickAtNone) {
  struct Case {
    const char* input;
    i32 from, item, to, focus;
  };
  const MenuLayout l = Menu_ComputeLayout(0);
  // The main menu's first item, under the mouse.
  const std::string click = "0 mouse move " + std::to_string(static_cast<int>(l.x0 + 32.0f * l.sx + 8)) + " " +
                            std::to_string(static_cast<int>(l.y0 + 20.0f * l.sy + 8)) + "\n1 mouse tap left\n";
  // Enter with the mouse over nothing.
  const char* enter = "0 mouse move 1 1\n1 key tap enter\n";
  const Case cases[] = {
      {enter, kScreenMainMenu, 0, kScreenSinglePlayer, 0},
      {nullptr, kScreenMainMenu, 0, kScreenSinglePlayer, -1},
      {enter, kScreenFreePlay, 1, kScreenFreePlay, 1},
  };
  for (const Case& c : cases) {
    Menu_SetScreen(c.from);
    g_MenuTransition = 0;
    g_MenuHotItem = c.item;
    frame_ = 0;
    Script(c.input ? c.input : click);
    RunFrames(10);
    EXPECT_EQ(Menu_GetScreen(), c.to) << (c.input ? c.input : "click");
    EXPECT_EQ(g_MenuHotItem, c.focus) << (c.input ? c.input : "click");
  }
}

TEST_F(MenuFrameTest, EscapeArmsNothingOnTheMainMenuResultsScoreNameAndConnectingScreens) {
  struct Case {
    i32 screen;
    bool arms;
  };
  for (Case c : {Case{kScreenMainMenu, false}, Case{kScreenResults, false}, Case{kScreenScoreName, false},
                 Case{kScreenCreatingGame, false}, Case{kScreenLoadProfile, true}}) {
    Menu_SetScreen(c.screen);
    g_MenuTransition = 0;
    frame_ = 0;
    Script("0 key tap escape\n");
    RunFrame();
    EXPECT_EQ(g_MenuTransition != 0.0f, c.arms) << c.screen;
    RunFrame();
  }
}

TEST_F(MenuFrameTest, PadBArmsNothingOnTheResultsAndCalibrationScreens) {
  Script("0 pad 0 connect\n");
  g_UseController = 1;
  // Past the hold-off after a binding capture.
  RunFrames(100);
  ASSERT_GT(g_MenuInputClock, 1.5f);
  struct Case {
    i32 screen;
    bool arms;
  };
  for (Case c : {Case{kScreenResults, false}, Case{kScreenCalibrate, false}, Case{kScreenOptions, true}}) {
    Menu_SetScreen(c.screen);
    g_CalibrationStep = 0;
    g_MenuTransition = 0;
    frame_ = 0;
    Script("0 pad 0 tap b\n");
    RunFrame();
    EXPECT_EQ(g_MenuTransition != 0.0f, c.arms) << c.screen;
    RunFrames(6);
    EXPECT_EQ(Menu_GetScreen() != c.screen, c.arms) << c.screen;
  }
  g_UseController = 0;
}

TEST_F(MenuFrameTest, TwoFocusChangesWithin80MsPlayOneSound) {
  g_MenuHotItem = 0;
  Script("0 key tap down\n2 key tap down\n20 key tap down\n");
  RunFrame();
  EXPECT_EQ(g_MenuHotItem, 1);
  const u32 first = g_MenuOverSoundTime;
  EXPECT_GT(first, 0u);
  RunFrames(2);
  EXPECT_EQ(g_MenuHotItem, 2);
  EXPECT_EQ(g_MenuOverSoundTime, first);  // 33 ms later: no second sound
  RunFrames(18);
  EXPECT_EQ(g_MenuHotItem, 3);
  EXPECT_GT(g_MenuOverSoundTime, first);
}

TEST_F(MenuFrameTest, MovieFollowsTheScreen) {
  MenuMovies_Load();
  ASSERT_NE(g_MenuMovies.menu, nullptr);
  ASSERT_NE(g_MenuMovies.guib, nullptr);
  struct Case {
    i32 screen;
    u8 videogui;
    bool menuMovie;
  };
  for (Case c : {Case{kScreenMainMenu, 1, true}, Case{kScreenLoadProfile, 1, false}, Case{kScreenQuit, 1, true},
                 Case{kScreenMainMenu, 0, false}}) {
    Menu_SetScreen(c.screen);
    g_GameSettings.videogui = c.videogui;
    RunFrames(2);
    EXPECT_EQ(Flm_GetMemoryData(), c.menuMovie ? g_MenuMovies.menu : g_MenuMovies.guib) << c.screen;
    EXPECT_TRUE(Flm_IsPlaying());
  }
  MenuMovies_Free();
}

TEST_F(MenuFrameTest, HaltedGameResumesOnAPressNotOnAHeldButton) {
  Menu_SetScreen(kScreenNone);
  // Over CONTINUE with the button already held: no resume.
  Script("0 mouse move 365 352\n0 mouse down left\n");
  RunFrame();
  g_RoundModeFlags[2] = 1;
  RunFrames(3);
  EXPECT_EQ(g_RoundModeFlags[2], 1);
  // Released and pressed again: resumed, not by the back path.
  frame_ = 0;
  Script("0 mouse up left\n1 mouse down left\n");
  RunFrames(2);
  EXPECT_EQ(g_RoundModeFlags[2], 0);
  EXPECT_EQ(g_HaltChoice, 0);
  // With a pad, BACK resumes by the back path.
  frame_ = 0;
  Script("0 mouse up left\n0 mouse move 5 5\n0 pad 0 connect\n3 pad 0 tap back\n");
  g_UseController = 1;
  RunFrames(2);
  g_RoundModeFlags[2] = 1;
  RunFrame();
  EXPECT_EQ(g_RoundModeFlags[2], 1);
  RunFrame();
  EXPECT_EQ(g_RoundModeFlags[2], 0);
  EXPECT_EQ(g_HaltChoice, 1);
  g_HaltChoice = 0;
  g_UseController = 0;
}

}  // namespace
