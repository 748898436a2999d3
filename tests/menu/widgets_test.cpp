// GUI metrics, the hit test, the confirm edge, option rows, sliders,
// binding rows and item highlights.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_fixture.h"

namespace {

class MenuWidgetsTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    LoadMenus();
    Menu_SetScreen(kScreenOther);
  }
};

TEST_F(MenuWidgetsTest, ScaleFollowsTheWidthUpToACap) {
  struct Case {
    i32 width;
    f32 scale;
  };
  for (Case c : {Case{1360, 0.8f}, Case{1870, 1.1f}, Case{2560, 1.1f}, Case{800, 0.8f * 800 / 1360}}) {
    Gfx_OnWindowResized(c.width, 768);
    f32 sx = 0, sy = 0;
    EXPECT_NEAR(Gui_GetScale(&sx, &sy), c.scale, 1e-5f) << c.width;
    EXPECT_EQ(sx, sy);
  }
  EXPECT_FLOAT_EQ(Gui_GetHeightScale(), 24.0f);
}

TEST_F(MenuWidgetsTest, MouseOverEdgesAndThePadIdleRule) {
  Script("0 mouse move 109 59\n");
  PollInput();
  const Vec2 at{100, 50};
  EXPECT_TRUE(Gui_IsMouseOver(&at, 10, 10));
  EXPECT_FALSE(Gui_IsMouseOver(&at, 9, 10));  // right edge is outside
  EXPECT_FALSE(Gui_IsMouseOver(&at, 10, 9));  // bottom edge is outside
  EXPECT_FALSE(Gui_IsMouseOver(nullptr, 10, 10));
  Script("1 pad 0 connect\n");
  PollInput();
  g_UseController = 1;
  for (int i = 0; i < 130; ++i) Input_Update(1.0f / 60.0f);
  EXPECT_FALSE(Gui_IsMouseOver(&at, 10, 10));
  g_UseController = 0;
  EXPECT_TRUE(Gui_IsMouseOver(&at, 10, 10));
}

TEST_F(MenuWidgetsTest, ConfirmTable) {
  struct Case {
    const char* event;  // this frame's input
    i32 screen, hot;
    u8 chat, suppress, hover, force;
    bool confirmed;
  };
  const Case cases[] = {
      {"key tap enter", 10, 0, 0, 0, 0, 0, true},     {"key tap enter", 10, 0, 1, 0, 0, 0, false},
      {"key tap enter", 10, 0, 0, 1, 0, 0, false},    {"key tap enter", 71, 3, 0, 0, 0, 0, false},
      {"key tap enter", 71, 99, 0, 0, 0, 0, true},    {"key tap enter", 76, 0, 0, 0, 0, 0, false},
      {"mouse tap left", 10, 0, 0, 0, 1, 0, true},    {"mouse tap left", 10, 0, 0, 0, 0, 0, false},
      {"mouse tap left", 10, 0, 0, 0, 0, 1, true},    {"mouse move 5 5", 10, 0, 0, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    frame_ = 0;
    Script(std::string("0 ") + c.event + "\n");
    PollInput();
    g_MenuScreen = c.screen;
    g_MenuHotItem = c.hot;
    g_ChatState[0] = c.chat;
    g_ConfirmSuppress = c.suppress;
    g_MenuAnim.hover = c.hover;
    EXPECT_EQ(Gui_WasConfirmed(c.force), c.confirmed) << c.event << " on " << c.screen;
    PollInput();  // the tap's release
    g_ChatState[0] = 0;
  }
  // Holding Enter confirms once.
  frame_ = 0;
  Script("0 key down enter\n");
  g_MenuScreen = kScreenMainMenu;
  PollInput();
  EXPECT_TRUE(Gui_WasConfirmed(0));
  PollInput();
  EXPECT_FALSE(Gui_WasConfirmed(0));
}

TEST_F(MenuWidgetsTest, CyclingRowsStepByInput) {
  using Row = i32 (*)(const Vec2*, const wchar_t*, u32, i32, i32, u8);
  struct Case {
    Row row;
    const char* input;  // with the row focused and the mouse over it
    i32 value, expected;
  };
  // The shadows row offers its four values: this device draws soft shadows.
  const Case cases[] = {
      {Menu_FullscreenRow, "key tap enter", 0, 2},     {Menu_FullscreenRow, "mouse tap left", 2, 0},
      {Menu_DetailRow, "key tap enter", 0, 2},         {Menu_DetailRow, "mouse tap left", 1, 2},
      {Menu_DifficultyRow, "key tap enter", 1, 1},     {Menu_DifficultyRow, "mouse tap left", 2, 0},
      {Menu_ZombieSpeedRow, "mouse tap left", 0, 1},   {Menu_PermissionsRow, "mouse tap left", 1, 0},
      {Menu_DefaultMeleeRow, "mouse tap left", 2, 4},  {Menu_DefaultMeleeRow, "key tap enter", 4, 0},
      {Menu_DefaultMeleeRow, "mouse tap left", 3, 0},  {Menu_ShadowsRow, "key tap enter", 0, 1},
  };
  const Vec2 at{100, 200};
  for (const Case& c : cases) {
    frame_ = 0;
    Script(std::string("0 mouse move 110 205\n1 ") + c.input + "\n");
    PollInput();
    PollInput();
    g_MenuHotItem = 4;
    i32 v = 0;
    InScene([&] { v = c.row(&at, L"Row", 0xFFFFFFFF, c.value, 4, 0); });
    EXPECT_EQ(v, c.expected) << c.input << " from " << c.value;
    PollInput();
  }
  // A click and Enter in one frame move twice (forward, then backward here).
  frame_ = 0;
  Script("0 mouse move 110 205\n1 mouse tap left\n1 key tap enter\n");
  PollInput();
  PollInput();
  i32 v = 0;
  InScene([&] { v = Menu_FullscreenRow(&at, L"Fullscreen", 0xFFFFFFFF, 1, 4, 0); });
  EXPECT_EQ(v, 1);
  InScene([&] { v = Menu_DetailRow(&at, L"Detail", 0xFFFFFFFF, 1, 4, 0); });
  EXPECT_EQ(v, 1);
  // Disabled rows keep their value.
  InScene([&] { v = Menu_DetailRow(&at, L"Detail", 0xFFFFFFFF, 1, 4, 1); });
  EXPECT_EQ(v, 1);
}

TEST_F(MenuWidgetsTest, SliderEndsDragAndDisabled) {
  i32 tw = 0, th = 0;
  ASSERT_TRUE(Texture_GetSize(g_MenuTextures[kMenuSlider], &tw, &th));
  const Vec2 at{50, 300};
  const f32 o = 356;  // narrow screen
  const i32 knob0 = static_cast<i32>(at.x + o - 7);
  struct Case {
    i32 dragToX;
    u8 disabled;
    i32 expected;
  };
  for (Case c : {Case{10, 0, 0}, Case{790, 0, 100}, Case{static_cast<i32>(at.x + o) + tw / 2, 0, 51}, Case{790, 1, 0}}) {
    frame_ = 0;
    Script("0 mouse move " + std::to_string(knob0 + 3) + " 300\n1 mouse down left\n2 mouse move " +
           std::to_string(c.dragToX) + " 300\n");
    i32 v = 0;
    for (int f = 0; f < 3; ++f) {
      PollInput();
      InScene([&] { v = Menu_OptionSlider(&at, L"Volume", 0xFFFFFFFF, v, 2, 1, c.disabled); });
    }
    EXPECT_EQ(v, c.expected) << c.dragToX;
    Script("0 mouse up left\n");
    frame_ = 0;
    PollInput();
  }
  EXPECT_EQ(Menu_OptionSlider(nullptr, L"x", 0, 150, 1, 1, 0), 100);
  EXPECT_EQ(Menu_OptionSlider(nullptr, L"x", 0, -5, 1, 1, 0), 0);
}

// A click on the track, away from the knob, takes the knob there; a click
// on a toggle's "On" or "Off" flips it.
TEST_F(MenuWidgetsTest, ClicksOnTheTrackAndOnTheValue) {
  i32 tw = 0, th = 0;
  ASSERT_TRUE(Texture_GetSize(g_MenuTextures[kMenuSlider], &tw, &th));
  const Vec2 at{50, 300};
  const f32 o = 356;  // narrow screen
  const i32 quarter = static_cast<i32>(at.x + o) + static_cast<i32>(tw * 0.975f) * 3 / 4;
  Script("0 mouse move " + std::to_string(quarter) + " 303\n1 mouse down left\n");
  i32 v = 0;
  for (int f = 0; f < 2; ++f) {
    PollInput();
    InScene([&] { v = Menu_OptionSlider(&at, L"Volume", 0xFFFFFFFF, v, 2, 1, 0); });
  }
  EXPECT_EQ(v, 75);
  Script("0 mouse up left\n");
  frame_ = 0;
  PollInput();

  // The toggle's value stands right-aligned at x + w + 76 (w = 420 here).
  const i32 valueX = static_cast<i32>(at.x + 420 + 76) - 8;
  frame_ = 0;
  Script("0 mouse move " + std::to_string(valueX) + " 305\n1 mouse down left\n2 mouse up left\n");
  u8 on = 0;
  for (int f = 0; f < 3; ++f) {
    PollInput();
    InScene([&] { on = Menu_OptionToggle(&at, L"3D Sound", 0xFFFFFFFF, on, 6, 0); });
  }
  EXPECT_EQ(on, 1);
}

TEST_F(MenuWidgetsTest, SliderWithoutItsTextureCannotBeDragged) {
  Texture_Release(g_MenuTextures[kMenuSlider]);
  g_MenuTextures[kMenuSlider] = nullptr;
  const Vec2 at{50, 300};
  Script("0 mouse move 399 300\n1 mouse down left\n2 mouse move 500 300\n");
  i32 v = 0;
  for (int f = 0; f < 3; ++f) {
    PollInput();
    InScene([&] { v = Menu_OptionSlider(&at, L"Volume", 0xFFFFFFFF, v, 2, 1, 0); });
  }
  EXPECT_EQ(v, 0);
}

TEST_F(MenuWidgetsTest, BindingCaptureFreesThePreviousHolderByKind) {
  const Vec2 at{60, 200};
  // Keyboard: bind "+jump" to the key "+reload" holds.
  const u8 reloadKey = g_GameSettings.bind_reload;
  Script("0 mouse move 70 205\n1 mouse tap left\n4 key tap r\n");
  i32 result = -1;
  for (int f = 0; f < 6 && result == -1; ++f) {
    PollInput();
    InScene([&] { result = Menu_KeyBindingRow(&at, L"Jump", 0xFFFFFFFF, &g_GameSettings.bind_jump, 3, 0); });
  }
  EXPECT_EQ(result, reloadKey);
  EXPECT_EQ(g_GameSettings.bind_jump, reloadKey);
  EXPECT_EQ(g_GameSettings.bind_reload, kUnboundKey);
  EXPECT_EQ(g_BindingCaptureRow, -1);
  // Pad: the previous holder becomes 18, not 255.
  frame_ = 0;
  const u8 fireButton = g_GameSettings.bind_fire_controller;  // the right trigger
  ASSERT_EQ(fireButton, kBindRightTrigger);
  Script("0 pad 0 connect\n0 mouse move 70 205\n1 mouse tap left\n4 pad 0 trigger right 255\n");
  result = -1;
  for (int f = 0; f < 6 && result == -1; ++f) {
    PollInput();
    InScene([&] { result = Menu_PadBindingRow(&at, L"Jump", 0xFFFFFFFF, &g_GameSettings.bind_jump_controller, 3, 0); });
  }
  EXPECT_EQ(result, kBindRightTrigger);
  EXPECT_EQ(g_GameSettings.bind_jump_controller, kBindRightTrigger);
  EXPECT_EQ(g_GameSettings.bind_fire_controller, kUnboundPad);
}

TEST_F(MenuWidgetsTest, HighlightEasesInAndOut) {
  Menu_SetScreen(kScreenMainMenu);
  const Vec2 a{100, 100}, b{100, 140};
  const Vec2 scale{1, 1};
  g_MenuHotItem = 0;
  InScene([&] {
    Gui_MenuItem(&a, L"A", &scale, 0, 1, 0);
    Gui_MenuItem(&b, L"B", &scale, 1, 1, 0);
  });
  ASSERT_EQ(Gui_ItemAnimCount(), 1);
  for (int i = 0; i < 60; ++i) Gui_ItemAnimUpdate(1.0f / 60.0f);
  EXPECT_NEAR(Gui_ItemAnimFind(&a)->level, 1.0f, 1e-4f);
  DrawLog_Start();
  InScene([&] { Gui_MenuItem(&a, L"A", &scale, 0, 1, 0); });
  const DrawRecord* r = FindText(L"A");
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->x, a.x - 2.0f, 1e-3f);  // slid 2 left and 1 up
  g_MenuHotItem = 1;
  InScene([&] { Gui_MenuItem(&b, L"B", &scale, 1, 1, 0); });
  EXPECT_EQ(Gui_ItemAnimCount(), 2);
  for (int i = 0; i < 11; ++i) Gui_ItemAnimUpdate(1.0f / 60.0f);  // just past 1/6 s
  EXPECT_EQ(Gui_ItemAnimFind(&a), nullptr);
  EXPECT_NE(Gui_ItemAnimFind(&b), nullptr);
  // Only with the interface sheet.
  Gui_ItemAnimPurge();
  EXPECT_EQ(Gui_ItemAnimCreate(nullptr, &a, nullptr, 0, 0), nullptr);
}

TEST_F(MenuWidgetsTest, TitlesAreBoundedAndUpperCase) {
  std::wstring longTitle(500, L'a');
  DrawLog_Start();
  InScene([&] { Menu_DrawTitle(longTitle.c_str(), 0, 0); });
  ASSERT_EQ(DrawLog_Records().size(), 1u);
  EXPECT_EQ(DrawLog_Records()[0].text, std::wstring(127, L'A'));
  EXPECT_EQ(Menu_DrawTitle(nullptr, 0, 0), 0.0f);
}

}  // namespace
