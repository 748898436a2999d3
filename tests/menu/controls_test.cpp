// The Control screen's binding pages and the Controller screen's pad page
// over whole frames: which rows show, and which rows a pad A starts a
// capture on.
#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

class MenuControlsTest : public menu_test::MenuScreenTest {
 protected:
  // A pad 0 button tapped on this frame, then its release.
  void PadTap(const char* button) {
    frame_ = 0;
    Script(std::string("0 pad 0 tap ") + button + "\n");
    RunFrames(2);
  }
  // The pad connected and driving the menus.
  void UsePad() {
    frame_ = 0;
    Script("0 pad 0 connect\n");
    RunFrame();
    g_GameSettings.usecontroller = 1;
    g_UseController = 1;
  }
};

TEST_F(MenuControlsTest, CommsMenuKeyRowOnlyWhileTheMenuIsEnabled) {
  g_ControlPage = 82;
  for (u8 enabled : {1, 0}) {
    g_GameSettings.enablecommsmenu = enabled;
    OpenScreen(kScreenControl, 0);
    EXPECT_EQ(CountText(L"Enable Comms. Menu"), 1);
    EXPECT_EQ(CountText(L"Comms. Menu"), enabled) << int(enabled);
  }
}

TEST_F(MenuControlsTest, PageButtonsTakeNoFocusWhileABindingWaits) {
  // The mouse over "Weapons/Mouse" (item 1) at 800 x 600.
  for (i32 capture : {0, -1}) {
    g_BindingCaptureRow = capture;
    OpenScreen(kScreenControl, 2);
    frame_ = 0;
    Script("0 mouse move 120 242\n");
    RunFrame();
    EXPECT_EQ(g_MenuHotItem, capture == -1 ? 1 : 2) << capture;
    Script("0 mouse move 799 1\n");
    frame_ = 0;
    RunFrame();
  }
}

TEST_F(MenuControlsTest, PadACapturesOnlyOnBindingRows) {
  UsePad();
  OpenScreen(kScreenController, 0);
  ASSERT_EQ(g_ControlPage, 85);
  // A on "Use Controller" (a toggle) starts nothing: a binding row can
  // still capture afterwards.
  PadTap("a");
  EXPECT_EQ(g_BindingCaptureRow, -1);
  for (i32 item : {8, 15}) {
    g_MenuHotItem = item;
    PadTap("a");
    EXPECT_EQ(g_BindingCaptureRow, -1) << item;
  }
  // A on "Jump", then X: Jump takes X (5) and Reload, which held it, is
  // left unassigned.
  ASSERT_EQ(g_GameSettings.bind_reload_controller, kBindX);
  g_MenuHotItem = 1;
  PadTap("a");
  EXPECT_EQ(g_BindingCaptureRow, 1);
  PadTap("x");
  EXPECT_EQ(g_BindingCaptureRow, -1);
  EXPECT_EQ(g_GameSettings.bind_jump_controller, kBindX);
  EXPECT_EQ(g_GameSettings.bind_reload_controller, kUnboundPad);
  EXPECT_EQ(Menu_GetScreen(), kScreenController);
}

TEST_F(MenuControlsTest, CalibrationRowsOnlyForAPadThatIsNotMapped) {
  UsePad();
  OpenScreen(kScreenController, 0);
  EXPECT_EQ(CountText(L"Use Controller"), 1);
  EXPECT_EQ(CountText(L"Calibrate Controller"), 0);
  EXPECT_EQ(CountText(L"Reset to defaults"), 0);
  // The same slot as a generic joystick.
  g_PadIsXInput[0] = 0;
  DrawLog_Start();
  RunFrame();
  EXPECT_EQ(CountText(L"Calibrate Controller"), 1);
  EXPECT_EQ(CountText(L"Reset to defaults"), 1);
}

TEST_F(MenuControlsTest, ControllerScreenAlwaysShowsThePadPage) {
  g_ControlPage = 81;
  OpenScreen(kScreenController, 0);
  EXPECT_EQ(g_ControlPage, 85);
  // Without an active pad the page draws nothing.
  EXPECT_EQ(CountText(L"Use Controller"), 0);
}

}  // namespace
