// The Video screen's display values over whole frames.
#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

class MenuVideoTest : public menu_test::MenuScreenTest {};

TEST_F(MenuVideoTest, FullscreenChoiceIsStillRequestedWhenSaveIsPressedLater) {
  // Enter steps the row backwards: windowed (1), fullscreen (0), borderless
  // (2), windowed again.
  g_DisplayMode = 1;
  g_VideoSettings.vid_windowed = 1;
  g_VideoSettings.vid_borderless = 0;
  OpenScreen(kScreenVideo, 1);
  struct Step {
    i32 mode;
    u8 windowed, borderless;
  };
  for (Step s : {Step{0, 0, 0}, Step{2, 1, 1}, Step{1, 1, 0}}) {
    g_VideoApplyPending = 0;
    Tap("enter");
    EXPECT_EQ(g_DisplayMode, s.mode);
    EXPECT_EQ(g_VideoApplyPending, 1) << s.mode;
    // Frames later the request still holds the choice.
    RunFrames(3);
    EXPECT_EQ(g_VideoRequest.windowed, s.windowed) << s.mode;
    EXPECT_EQ(g_VideoRequest.borderless, s.borderless) << s.mode;
  }
}

// BACK without SAVE: nothing is applied and the display mode is the last
// applied one, while the other display values stay stored as chosen, to be
// written with the settings and used at the next start, as the option rows
// store them straight into the settings.
TEST_F(MenuVideoTest, BackWithoutSaveDropsTheModeAndKeepsTheStoredValues) {
  g_VideoSettings.vid_vsync = 1;
  g_VideoLastAppliedMode = g_VideoSettings.modeIndex;
  const i32 applied = g_VideoSettings.modeIndex;
  OpenScreen(kScreenVideo, 5);
  Tap("right");  // Sync Every Frame: off
  EXPECT_EQ(g_VideoSettings.vid_vsync, 0);
  EXPECT_EQ(g_VideoApplyPending, 1);
  Tap("escape");
  RunFrames(20);
  EXPECT_NE(Menu_GetScreen(), kScreenVideo);
  EXPECT_EQ(g_VideoApplyPending, 0);
  EXPECT_EQ(g_VideoSettings.modeIndex, applied);
  EXPECT_EQ(g_VideoSettings.vid_vsync, 0);
}

}  // namespace
