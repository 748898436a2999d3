// Scripted key, mouse and pad input through the event pump into the key
// state, bindings, key names, pad priority and rumble.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "input_test_support.h"
#include "menu/menu.h"

namespace {

using input_test::InputFixture;

class InputTest : public InputFixture {};

TEST_F(InputTest, KeyStateKeepsThePreviousFrameAndShowsEdges) {
  Script(
      "0 key down w\n"
      "2 key up w\n"
      "1 key tap space\n");
  RunFrame(0);
  EXPECT_TRUE(g_KeyState[0x11]);
  EXPECT_FALSE(g_KeyStatePrev[0x11]);
  EXPECT_TRUE(Input_WasKeyPressed(0x11));
  EXPECT_EQ(Input_GetFirstPressedKey(), 0x11);
  RunFrame(1);
  EXPECT_TRUE(g_KeyState[0x11]);
  EXPECT_TRUE(g_KeyStatePrev[0x11]);
  EXPECT_FALSE(Input_WasKeyPressed(0x11));  // held, not newly pressed
  EXPECT_TRUE(Input_WasKeyPressed(0x39));
  EXPECT_EQ(Input_GetFirstPressedKey(), 0x39);
  RunFrame(2);
  EXPECT_FALSE(g_KeyState[0x11]);
  EXPECT_TRUE(g_KeyStatePrev[0x11]);
  EXPECT_FALSE(g_KeyState[0x39]);  // a tap lasts one frame
  EXPECT_EQ(Input_GetFirstPressedKey(), 0);
}

TEST_F(InputTest, MouseButtonsSitAtKeyCodes240To244) {
  Script(
      "0 mouse down left\n"
      "0 mouse down right\n"
      "0 key down mouse3\n"
      "1 mouse up left\n");
  RunFrame(0);
  EXPECT_TRUE(g_KeyState[240]);
  EXPECT_TRUE(g_KeyState[241]);
  EXPECT_TRUE(g_KeyState[242]);
  u8 now = 0, before = 1;
  Input_GetLeftButton(&now, &before);
  EXPECT_EQ(now, 1);
  EXPECT_EQ(before, 0);
  RunFrame(1);
  Input_GetLeftButton(&now, &before);
  EXPECT_EQ(now, 0);
  EXPECT_EQ(before, 1);
  Input_GetRightButton(&now, &before);
  EXPECT_EQ(now, 1);
  EXPECT_EQ(before, 1);
}

TEST_F(InputTest, CursorWheelDeltasAndIdleTime) {
  Script(
      "0 mouse move 100 50\n"
      "1 mouse move 130 40\n"
      "1 mouse wheel 2\n"
      "3 mouse wheel -1\n");
  RunFrame(0, 0.5f);
  i32 x = 0, y = 0;
  Input_GetCursorPos(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_FLOAT_EQ(Input_GetCursorIdleTime(), 0);
  RunFrame(1, 0.5f);
  EXPECT_EQ(Mouse_GetDeltaX(), 30);
  EXPECT_EQ(Mouse_GetDeltaY(), -10);
  EXPECT_EQ(Input_GetWheelDelta(), 240);
  RunFrame(2, 0.5f);
  EXPECT_EQ(Mouse_GetDeltaX(), 0);
  EXPECT_EQ(Input_GetWheelDelta(), 0);  // the wheel counts per frame
  EXPECT_FLOAT_EQ(Input_GetCursorIdleTime(), 0.5f);
  RunFrame(3, 0.5f);
  EXPECT_EQ(Mouse_GetWheelDelta(), -120);
  EXPECT_FLOAT_EQ(Input_GetCursorIdleTime(), 1.0f);

  // Left and top inclusive, right and bottom exclusive.
  Input_SetCursorPos(100, 50);
  struct { ScreenRect r; bool inside; } cases[] = {
      {{100, 50, 101, 51}, true}, {{90, 40, 100, 60}, false}, {{90, 40, 110, 50}, false},
      {{101, 40, 110, 60}, false}, {{0, 0, 800, 600}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Input_IsCursorInRect(c.r), c.inside) << c.r.left << "," << c.r.top;
  // Setting the cursor is not a move of the user's.
  RunFrame(4, 0.5f);
  EXPECT_EQ(Mouse_GetDeltaX(), 0);
  EXPECT_FLOAT_EQ(Input_GetCursorIdleTime(), 1.5f);
}

TEST_F(InputTest, OpenConsoleTakesTypedCommands) {
  // Each frame as the game frame has it: messages, the poll, the toggle.
  u32 frame = 0;
  auto run = [&](const std::string& lines) {
    Script(lines);
    for (int i = 0; i < 3; ++i, ++frame) {
      RunFrame(frame);
      Console_UpdateToggle();
    }
  };
  auto at = [&](int offset, const char* event) { return std::to_string(frame + offset) + " " + event + "\n"; };
  Console_SetOpen(false);
  g_ConsoleDoaMode = 0;
  Console_Clear();
  run(at(0, "key tap grave"));
  ASSERT_TRUE(Console_IsOpen());
  run(at(0, "text dox") + at(1, "key tap backspace") + at(2, "text a"));
  EXPECT_EQ(Console_GetInputLine(), L"doa");
  run(at(0, "key tap enter"));
  EXPECT_EQ(g_ConsoleDoaMode, 1);
  EXPECT_TRUE(Console_Contains(L"$DOA mode active"));
  EXPECT_EQ(Console_GetInputLine(), L"");
  run(at(0, "text doa") + at(1, "key tap enter"));
  EXPECT_EQ(g_ConsoleDoaMode, 0);
  // Closed, nothing typed reaches it.
  run(at(0, "key tap grave"));
  ASSERT_FALSE(Console_IsOpen());
  Console_Clear();
  run(at(0, "text doa") + at(1, "key tap enter"));
  EXPECT_EQ(g_ConsoleDoaMode, 0);
  EXPECT_EQ(Console_GetInputLine(), L"");
  EXPECT_FALSE(Console_Contains(L"$DOA"));
  // The toggle key's own character never lands in the line (a window
  // reports it as a character after the key).
  AppEvent key;
  key.type = AppMessage::KeyDown;
  key.scanCode = kKeyGrave;
  AppEvent ch;
  ch.type = AppMessage::Char;
  ch.character = '`';
  Console_SetOpen(true);
  App_WindowProc(key);
  App_WindowProc(ch);
  EXPECT_EQ(Console_GetInputLine(), L"");
  Console_SetOpen(false);
}

TEST_F(InputTest, SettingTheCursorMovesItOnlyInAWindow) {
  const i32 savedMode = g_DisplayMode;
  struct { i32 mode; i32 wantX, wantY; } cases[] = {{0, 10, 20}, {1, 300, 200}, {2, 300, 200}};
  for (const auto& c : cases) {
    g_DisplayMode = 1;
    Input_SetCursorPos(10, 20);
    g_DisplayMode = c.mode;
    Input_SetCursorPos(300, 200);
    i32 x = 0, y = 0;
    Input_GetCursorPos(&x, &y);
    EXPECT_EQ(x, c.wantX) << c.mode;
    EXPECT_EQ(y, c.wantY) << c.mode;
  }
  g_DisplayMode = savedMode;
}

TEST_F(InputTest, BindingLookupsAndRebindingLeaveTheOtherUnassigned) {
  GameSettings& s = g_GameSettings;
  EXPECT_EQ(Input_FindButtonBinding(0x11), &s.bind_up);
  EXPECT_EQ(Input_FindButtonBinding(240), &s.bind_fire);
  EXPECT_EQ(Input_FindButtonBinding(0x50), nullptr);
  EXPECT_EQ(Input_FindButtonBinding(kUnboundKey), nullptr);
  EXPECT_EQ(Input_FindControllerBinding(3), &s.bind_jump_controller);
  EXPECT_EQ(Input_FindControllerBinding(kUnboundPad), nullptr);

  ASSERT_TRUE(Input_Bind("+fire", 0x11));  // W was "+up"
  EXPECT_EQ(s.bind_fire, 0x11);
  EXPECT_EQ(s.bind_up, kUnboundKey);
  EXPECT_EQ(Input_FindButtonBinding(0x11), &s.bind_fire);
  ASSERT_TRUE(Input_Bind("+jump_controller", 5));  // X was "+reload_controller"
  EXPECT_EQ(s.bind_jump_controller, 5);
  EXPECT_EQ(s.bind_reload_controller, kUnboundPad);
  // A key and a pad button of the same value do not disturb each other.
  EXPECT_EQ(s.bind_down, 0x1F);
  ASSERT_TRUE(Input_Bind("+grenade", 5));
  EXPECT_EQ(s.bind_jump_controller, 5);
  EXPECT_FALSE(Input_Bind("+nothing", 1));
}

TEST_F(InputTest, KeyNames) {
  wchar_t name[64];
  struct { i32 code; const char* config; const wchar_t* display; } cases[] = {
      {0x1E, "a", L"A"},         {0x39, "space", L"Space"},         {0x01, "escape", L"Esc"},
      {0xC9, "pageup", L"Page Up"}, {240, "mouse1", L"Left Mouse"}, {242, "mouse3", L"Middle Mouse"},
      {0x2A, "lshift", L"Shift"}, {0x4B, "kp4", L"Num 4"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Input_GetKeyDisplayName(c.code, name, 64, 1)) << c.code;
    EXPECT_STREQ(name, c.display);
    EXPECT_STREQ(Keys_CodeToConfigName(c.code), c.config);
    EXPECT_EQ(Keys_ConfigNameToCode(c.config), c.code);
  }
  // Every named code comes back from its configuration name.
  for (int code = 0; code < 256; ++code)
    if (const char* n = Keys_CodeToConfigName(code)) {
      EXPECT_EQ(Keys_ConfigNameToCode(n), code) << n;
    }
  EXPECT_FALSE(Input_GetKeyDisplayName(0x00, name, 64, 1));
  EXPECT_STREQ(name, L"");
  EXPECT_FALSE(Input_GetKeyDisplayName(245, name, 64, 1));
  ASSERT_TRUE(Input_GetKeyDisplayName(0xC9, name, 4, 1));  // cut to the buffer
  EXPECT_STREQ(name, L"Pag");
  EXPECT_EQ(Keys_ConfigNameToCode("SPACE"), 0x39);
  EXPECT_EQ(Keys_ConfigNameToCode("0x1e"), 0x1E);
  EXPECT_EQ(Keys_ConfigNameToCode("300"), -1);
  EXPECT_EQ(Keys_ConfigNameToCode("nokey"), -1);
  EXPECT_TRUE(Input_IsLetterKey(0x10));
  EXPECT_TRUE(Input_IsLetterKey(0x32));
  EXPECT_FALSE(Input_IsLetterKey(0x02));
  EXPECT_FALSE(Input_IsLetterKey(0x39));
  EXPECT_EQ(Keys_VirtualKeyToChar('A', false), L'a');
  EXPECT_EQ(Keys_VirtualKeyToChar('2', true), L'@');
  EXPECT_EQ(Keys_VirtualKeyToChar(0xBF, true), L'?');
  EXPECT_EQ(Keys_VirtualKeyToChar(0x25, false), 0);  // the left arrow types nothing
}

TEST_F(InputTest, NewButtonFollowsThePriorityOrder) {
  Script("0 pad 0 connect\n");
  RunFrame(0);
  ASSERT_TRUE(Input_IsPadConnected(0));
  EXPECT_TRUE(Input_IsXInputPad(0));
  EXPECT_EQ(Input_CountXInputPads(), 1);
  EXPECT_EQ(XInput_GetNewButton(0), 0);
  EXPECT_EQ(XInput_GetHeldButton(0), 0);

  // One control at a time: its bind value.
  struct { const char* button; i32 bind; } single[] = {
      {"start", 7}, {"back", 8}, {"a", 3}, {"b", 4}, {"x", 5}, {"y", 6}, {"up", 11}, {"down", 12},
      {"lb", 9}, {"rb", 10}, {"ls", 15}, {"rs", 16},
  };
  u32 f = 1;
  for (const auto& c : single) {
    Script(std::to_string(f) + " pad 0 tap " + c.button + "\n");
    RunFrame(f++);
    EXPECT_EQ(XInput_GetNewButton(0), c.bind) << c.button;
    EXPECT_EQ(XInput_GetHeldButton(0), c.bind) << c.button;
    RunFrame(f++);
    EXPECT_EQ(XInput_GetNewButton(0), 0) << c.button;
  }
  // The d-pad's left and right are no bind values of these queries.
  Script(std::to_string(f) + " pad 0 down left\n");
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 0);
  EXPECT_TRUE(Input_PadDpadLeft(0));

  // Several at once: the earlier in the order wins; held ones are not new.
  Script(std::to_string(f) + " pad 0 down a\n" + std::to_string(f) + " pad 0 down back\n");
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 8);
  Script(std::to_string(f) + " pad 0 down start\n");
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 7);
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 0);
  EXPECT_EQ(XInput_GetHeldButton(0), 7);
  Script(std::to_string(f) + " pad 0 up start\n" + std::to_string(f) + " pad 0 up back\n");
  RunFrame(f++);
  EXPECT_EQ(XInput_GetHeldButton(0), 3);

  // A trigger counts while above 30, on every frame it is held, after A..Y.
  Script(std::to_string(f) + " pad 0 up a\n" + std::to_string(f) + " pad 0 trigger right 30\n");
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 0);
  Script(std::to_string(f) + " pad 0 trigger right 31\n");
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 2);
  EXPECT_TRUE(Input_GetPadState(0)->rightTriggerPressed);
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 2);
  EXPECT_FALSE(Input_GetPadState(0)->rightTriggerPressed);
  EXPECT_TRUE(Input_GetPadState(0)->rightTriggerHeld);
  Script(std::to_string(f) + " pad 0 trigger left 255\n" + std::to_string(f) + " pad 0 tap lb\n");
  RunFrame(f++);
  EXPECT_EQ(XInput_GetNewButton(0), 1);

  for (i32 bad : {-1, 4, 100}) {
    EXPECT_EQ(XInput_GetNewButton(bad), 0);
    EXPECT_EQ(XInput_GetHeldButton(bad), 0);
  }
  EXPECT_EQ(XInput_GetNewButton(1), 0);  // nothing there
}

TEST_F(InputTest, PadRecordSticksAndDisconnect) {
  Script(
      "0 pad 1 connect\n"
      "1 pad 1 stick left 0.1 -1\n"
      "1 pad 1 stick right 1 0.5\n"
      "2 pad 1 disconnect\n");
  RunFrame(0);
  RunFrame(1);
  const PadState* p = Input_GetPadState(1);
  EXPECT_FLOAT_EQ(p->leftX, 0);  // inside the dead zone
  EXPECT_FLOAT_EQ(p->leftY, -1);
  EXPECT_FLOAT_EQ(p->rightX, 1);
  EXPECT_GT(p->rightY, 0.3f);  // rescaled past the dead zone
  EXPECT_LT(p->rightY, 0.5f);
  EXPECT_EQ(p->thumbLY, -32767);
  EXPECT_TRUE(Input_PadStickYBeyondNeg(1));
  EXPECT_FALSE(Input_PadStickYBeyondPos(1));
  // The pad cursor leans out from the screen centre with the right stick.
  i32 cx = 0, cy = 0;
  Input_GetPadCursor(1, &cx, &cy);
  EXPECT_GT(cx, g_VideoSettings.vid_width * 0.5f);
  EXPECT_LT(cy, g_VideoSettings.vid_height * 0.5f);
  RunFrame(2);
  EXPECT_FALSE(Input_IsPadConnected(1));
  EXPECT_EQ(Input_CountXInputPads(), 0);
  EXPECT_FLOAT_EQ(Input_GetPadState(1)->leftY, 0);
  // Out of range gives an empty record, never null.
  ASSERT_NE(Input_GetPadState(9), nullptr);
  EXPECT_EQ(Input_GetPadState(-3)->connected, 0);
}

TEST_F(InputTest, RumbleDeDuplicatesCapsAndTimesOut) {
  Script("0 pad 0 connect\n");
  RunFrame(0);
  XInput_StopAllRumble();
  RumbleEntry* a = XInput_StartRumble(0, 0x1050, 0x5000, 0.75f, 8);
  ASSERT_NE(a, nullptr);
  u16 lo = 0, hi = 0;
  XInput_GetMotors(0, &lo, &hi);
  EXPECT_EQ(lo, 0x1050);
  EXPECT_EQ(hi, 0x5000);
  // The same two strengths while it runs: nothing.
  EXPECT_EQ(XInput_StartRumble(0, 0x1050, 0x5000, 2.0f, 8), nullptr);
  // Other strengths, capped at 65535.
  RumbleEntry* b = XInput_StartRumble(0, 70000, 0x100, 0.25f, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->low, 65535);
  XInput_GetMotors(0, &lo, &hi);
  EXPECT_EQ(lo, 65535);
  int n = 0;
  for (const RumbleEntry* e = XInput_GetRumbleList(); e; e = e->next) ++n;
  EXPECT_EQ(n, 2);
  // No pad there, or a slot out of range: no entry.
  EXPECT_EQ(XInput_StartRumble(2, 1, 1, 1.0f, 1), nullptr);
  EXPECT_EQ(XInput_StartRumble(4, 1, 1, 1.0f, 0), nullptr);

  // The short one ends: the motors follow the one still running.
  XInput_UpdateRumble(0.3f);
  XInput_GetMotors(0, &lo, &hi);
  EXPECT_EQ(lo, 0x1050);
  EXPECT_EQ(hi, 0x5000);
  // The same strengths may start again once their entry has ended.
  XInput_UpdateRumble(0.5f);
  EXPECT_EQ(XInput_GetRumbleList(), nullptr);
  XInput_GetMotors(0, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  EXPECT_NE(XInput_StartRumble(0, 0x1050, 0x5000, 0.75f, 8), nullptr);
  XInput_StopAllRumble();
  EXPECT_EQ(XInput_GetRumbleList(), nullptr);
  XInput_GetMotors(0, &lo, &hi);
  EXPECT_EQ(lo, 0);
  // The world reset's stop.
  XInput_SetState(0, 5, 6);
  XInput_GetMotors(0, &lo, &hi);
  EXPECT_EQ(hi, 6);
  XInput_StopMotors();
  XInput_GetMotors(0, &lo, &hi);
  EXPECT_EQ(hi, 0);
}

TEST_F(InputTest, ButtonNamesAndCalibrationMap) {
  wchar_t name[32];
  EXPECT_TRUE(XInput_GetButtonName(3, name, 32, 1));
  EXPECT_STREQ(name, L"A");
  EXPECT_TRUE(XInput_GetButtonName(18, name, 32, 1));
  EXPECT_STREQ(name, L"Not Assigned");
  EXPECT_FALSE(XInput_GetButtonName(40, name, 32, 1));
  EXPECT_STREQ(name, L"Not Assigned");
  EXPECT_NE(Input_GetCalibration(kBindA), -1);
  Input_ResetCalibrationMap();
  for (int b = 1; b <= 17; ++b) EXPECT_EQ(Input_GetCalibration(b), -1);
  // Without a generic joystick the screen waits on its step.
  EXPECT_EQ(Input_CalibrationScreen(10, 10, 4), 4);
  EXPECT_EQ(Input_CalibrationScreen(10, 10, 17), 17);
}

TEST_F(InputTest, ScriptSkipsBadLinesAndKeepsFrameOrder) {
  Console_Clear();
  ASSERT_TRUE(InputScript_Parse(
      "5 key down a\n"
      "# a comment line\n"
      "1 key down b   # trailing comment\n"
      "x key down c\n"
      "2 key down nokey\n"
      "2 pad 7 connect\n"
      "2 pad 0 stick left 2 0\n"
      "3 mouse jump\n"
      "4 quit now\n"));
  EXPECT_TRUE(Console_Contains(L"Input script line 4"));
  EXPECT_TRUE(Console_Contains(L"Input script line 5: unknown key"));
  EXPECT_TRUE(Console_Contains(L"Input script line 6"));
  EXPECT_TRUE(Console_Contains(L"Input script line 7"));
  EXPECT_TRUE(Console_Contains(L"Input script line 8"));
  EXPECT_TRUE(Console_Contains(L"Input script line 9"));
  EXPECT_EQ(InputScript_PendingCount(), 2);
  RunFrame(0);
  EXPECT_EQ(InputScript_PendingCount(), 2);
  RunFrame(1);
  EXPECT_TRUE(g_KeyState[0x30]);
  EXPECT_FALSE(g_KeyState[0x1E]);
  RunFrame(5);
  EXPECT_TRUE(g_KeyState[0x1E]);
  EXPECT_EQ(InputScript_PendingCount(), 0);
}

TEST_F(InputTest, FocusAndQuitMessages) {
  Script("0 key down w\n0 text ab\n");
  RunFrame(0);
  EXPECT_TRUE(g_KeyState[0x11]);
  AppEvent lost;
  lost.type = AppMessage::FocusLost;
  App_WindowProc(lost);
  EXPECT_FALSE(App_IsActive());
  AppEvent gained;
  gained.type = AppMessage::FocusGained;
  App_WindowProc(gained);
  EXPECT_TRUE(App_IsActive());
  AppEvent quit;
  quit.type = AppMessage::Quit;
  App_WindowProc(quit);
  EXPECT_TRUE(Engine_QuitRequested());
}

}  // namespace

// A wait stops the script's clock until the game shows what it waits for;
// the lines after it keep their distance to it. Bad waits are skipped.
TEST_F(InputTest, ScriptWaitsHoldTheClock) {
  Console_Clear();
  Menu_SetScreen(kScreenMainMenu);
  Script(
      "0 key down a\n"
      "2 wait screen 13 16\n"
      "4 key down b\n"
      "5 wait log round is over\n"
      "6 key down c\n"
      "7 wait clock 12\n"
      "8 key down d\n"
      "9 wait screen x\n"
      "9 wait sometime\n");
  EXPECT_TRUE(Console_Contains(L"Input script line 8: screen number expected"));
  EXPECT_TRUE(Console_Contains(L"Input script line 9: wait screen N"));
  for (u32 f = 0; f < 40; ++f) RunFrame(f);
  EXPECT_TRUE(g_KeyState[0x1E]);
  EXPECT_FALSE(g_KeyState[0x30]) << "held by the screen wait";
  Menu_SetScreen(kScreenMissionComplete);
  RunFrame(40);
  RunFrame(41);
  EXPECT_FALSE(g_KeyState[0x30]) << "two frames after the wait";
  RunFrame(42);
  EXPECT_TRUE(g_KeyState[0x30]);
  // A log line from before the wait began does not count.
  Console_Printf(L"the round is over, early");
  RunFrame(43);
  for (u32 f = 44; f < 60; ++f) RunFrame(f);
  EXPECT_TRUE(g_KeyState[0x30]);
  EXPECT_FALSE(g_KeyState[0x2E]);
  Console_Printf(L"now the round is over");
  RunFrame(60);
  RunFrame(61);
  EXPECT_TRUE(g_KeyState[0x2E]);
  // Out of a game the clock never reaches the mark.
  for (u32 f = 62; f < 80; ++f) RunFrame(f);
  EXPECT_FALSE(g_KeyState[0x20]);
  EXPECT_EQ(InputScript_PendingCount(), 2);
  Menu_SetScreen(kScreenNone);
}

// "bot off" and "bot on" take the test player's hands off the controls and
// back; a "scene" line runs its verb when the script reaches it, after a wait
// too, and one that cannot run says why. Bad lines of both are skipped.
TEST_F(InputTest, ScriptBotAndSceneLines) {
  Console_Clear();
  Menu_SetScreen(kScreenMainMenu);
  Bot_Start(3);
  Script(
      "1 bot off\n"
      "2 wait screen 13\n"
      "3 scene report\n"
      "3 scene owner 2\n"
      "4 bot on\n"
      "5 bot maybe\n"
      "5 scene\n");
  EXPECT_TRUE(Console_Contains(L"Input script line 6: bot off or bot on expected"));
  EXPECT_TRUE(Console_Contains(L"Input script line 7: scene VERB ARGS expected"));
  for (u32 f = 0; f < 5; ++f) RunFrame(f);
  EXPECT_TRUE(Console_Contains(L"Bot: hands off"));
  EXPECT_FALSE(Console_Contains(L"Scene report")) << "held by the wait";
  Menu_SetScreen(kScreenResults);
  for (u32 f = 5; f < 10; ++f) RunFrame(f);
  EXPECT_TRUE(Console_Contains(L"Scene report"));
  EXPECT_TRUE(Console_Contains(L"Scene: line \"owner 2\": no player in slot 2"));
  EXPECT_TRUE(Console_Contains(L"Bot: hands on"));
  EXPECT_EQ(InputScript_PendingCount(), 0);
  Bot_Stop();
  Menu_SetScreen(kScreenNone);
}
