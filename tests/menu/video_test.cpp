// The Video screen's display values over whole frames: the Fullscreen
// choice, SAVE by mouse and pad, and the drop-down list of an earlier screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "sound/sound.h"

namespace {

class MenuVideoTest : public menu_test::MenuScreenTest {
 protected:
  // Runs frames; true when a frame left a display change for the next one.
  bool RunFramesSeeingSave(int n) {
    bool seen = false;
    for (int i = 0; i < n; ++i) {
      RunFrame();
      seen = seen || Menu_IsSettingsChangePending();
    }
    return seen;
  }
  static std::string At(const DrawRecord* r) {
    return std::to_string(static_cast<int>(r->x) + 10) + " " + std::to_string(static_cast<int>(r->y) + 4);
  }
};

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

TEST_F(MenuVideoTest, SaveIsPressedByPadAAClickOrAHeldButton) {
  Script("0 pad 0 connect\n");
  RunFrames(100);  // past the pad's hold-off after a binding capture
  struct Case {
    const char* what;
    bool pad, changeWaiting;
    std::string input;  // SAVE is at $ once a change waits
    bool saves;
  };
  const Case cases[] = {
      {"pad A", true, true, "0 pad 0 tap a\n", true},
      {"click on SAVE", false, true, "0 mouse move $\n1 mouse down left\n2 mouse up left\n", true},
      {"button held onto SAVE", false, true, "0 mouse down left\n1 mouse move $\n2 mouse up left\n", true},
      {"pad A, no change waiting", true, false, "0 pad 0 tap a\n", false},
      {"nothing pressed", false, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_UseController = c.pad ? 1 : 0;
    g_VideoApplyPending = 0;
    g_DisplayMode = 1;
    g_VideoSettings.vid_windowed = 1;
    g_VideoSettings.vid_borderless = 0;
    OpenScreen(kScreenVideo, 1);
    if (c.changeWaiting) {
      DrawLog_Start();
      Tap("enter");  // the Fullscreen row: a change waits, SAVE shows
      ASSERT_EQ(g_VideoApplyPending, 1);
    }
    std::string input = c.input;
    if (const size_t at = input.find('$'); at != std::string::npos) {
      const DrawRecord* save = FindText(L"SAVE");
      ASSERT_NE(save, nullptr);
      input.replace(at, 1, At(save));
    }
    frame_ = 0;
    Script(input + "3 mouse move 799 1\n");
    EXPECT_EQ(RunFramesSeeingSave(4), c.saves);
    DrawLog_Stop();
  }
  g_UseController = 0;
}

TEST_F(MenuVideoTest, AListOpenOnAnEarlierScreenIsClosedOnTheVideoScreen) {
  // The Survival weapon row opens a list when the screen is taller than 600.
  ASSERT_EQ(Gfx_GetDevice()->Reset(1024, 768), kGfxOk);
  OpenScreen(kScreenSurvival, 0);
  std::vector<DrawRecord> arrows;
  for (const DrawRecord& r : DrawLog_Records())
    if (r.kind == DrawKind::Sprite && r.texture == "textures\\gui\\arrowr.tga") arrows.push_back(r);
  ASSERT_EQ(arrows.size(), 1u);
  frame_ = 0;
  Script("0 mouse move " + std::to_string(static_cast<int>(arrows[0].x) + 20) + " " +
         std::to_string(static_cast<int>(arrows[0].y) + 20) + "\n1 mouse down left\n2 mouse up left\n3 mouse move 1023 1\n");
  RunFrames(4);
  ASSERT_EQ(g_MenuQuietFocus, 1);  // the weapon list is open
  // Back, then Options and Video from the main menu.
  Menu_Back();
  Menu_Back();
  ASSERT_EQ(Menu_GetScreen(), kScreenMainMenu);
  Menu_Activate(6);
  Menu_Activate(1);
  ASSERT_EQ(Menu_GetScreen(), kScreenVideo);
  g_MenuHotItem = 1;
  g_MenuTransition = 0;
  std::vector<SoundPlayRecord> sounds;
  Sound_SetPlayRecord(&sounds);
  DrawLog_Start();
  RunFrame();
  EXPECT_EQ(g_MenuQuietFocus, 0);
  int open = 0;
  for (const DrawRecord& r : DrawLog_Records()) open += r.kind == DrawKind::Sprite && r.texture == "textures\\gui\\arrowl.tga";
  EXPECT_EQ(open, 0);
  DrawLog_Stop();
  // The rows react: Enter steps Fullscreen; a focus move sounds.
  const i32 mode = g_DisplayMode;
  Tap("enter");
  EXPECT_NE(g_DisplayMode, mode);
  time_.AdvanceMs(200);
  sounds.clear();
  Tap("down");
  EXPECT_EQ(g_MenuHotItem, 2);
  int over = 0;
  for (const SoundPlayRecord& r : sounds) over += r.name == "gui\\over.wav";
  EXPECT_EQ(over, 1);
  Sound_SetPlayRecord(nullptr);
  ASSERT_EQ(Gfx_GetDevice()->Reset(800, 600), kGfxOk);
}

}  // namespace
