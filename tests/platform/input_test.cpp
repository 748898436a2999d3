// The input layer: scan-code mapping and the synthetic side of the pump.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"

namespace {

TEST(InputLayer, ScanCodesAndVirtualKeys) {
  struct { int sdl; uint8_t scan; uint32_t vk; } cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01, 0x1B}, {SDL_SCANCODE_A, 0x1E, 'A'},     {SDL_SCANCODE_W, 0x11, 'W'},
      {SDL_SCANCODE_SPACE, 0x39, 0x20},  {SDL_SCANCODE_UP, 0xC8, 0x26},   {SDL_SCANCODE_DOWN, 0xD0, 0x28},
      {SDL_SCANCODE_LEFT, 0xCB, 0x25},   {SDL_SCANCODE_RIGHT, 0xCD, 0x27}, {SDL_SCANCODE_PAGEUP, 0xC9, 0x21},
      {SDL_SCANCODE_LSHIFT, 0x2A, 0x10}, {SDL_SCANCODE_KP_ENTER, 0x9C, 0x0D}, {SDL_SCANCODE_F12, 0x58, 0x7B},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(In_ScanCodeFromSdl(c.sdl), c.scan) << c.sdl;
    EXPECT_EQ(In_VirtualKeyFromScanCode(c.scan), c.vk) << c.sdl;
  }
  EXPECT_EQ(In_ScanCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(In_VirtualKeyFromScanCode(0), 0u);
}

TEST(InputLayer, SyntheticEventsTakeThePumpsPath) {
  ASSERT_TRUE(In_Init(false));
  InSynthEvent key;
  key.kind = InSynthKind::Key;
  key.code = 0x0E;  // Backspace
  key.down = true;
  In_PushEvent(key);
  InSynthEvent text;
  text.kind = InSynthKind::Text;
  text.character = 0x416;
  In_PushEvent(text);
  InSynthEvent pad;
  pad.kind = InSynthKind::PadConnect;
  pad.pad = 2;
  In_PushEvent(pad);
  InSynthEvent wheel;
  wheel.kind = InSynthKind::Wheel;
  wheel.x = -2;
  In_PushEvent(wheel);

  InEvent e;
  ASSERT_TRUE(In_PollEvent(&e));
  EXPECT_EQ(e.type, InMessage::KeyDown);
  EXPECT_EQ(e.virtualKey, 0x08u);
  ASSERT_TRUE(In_PollEvent(&e));  // a window reports Backspace as a character too
  EXPECT_EQ(e.type, InMessage::Char);
  EXPECT_EQ(e.character, 8u);
  ASSERT_TRUE(In_PollEvent(&e));
  EXPECT_EQ(e.type, InMessage::Char);
  EXPECT_EQ(e.character, 0x416u);
  ASSERT_TRUE(In_PollEvent(&e));
  EXPECT_EQ(e.type, InMessage::DevicesChanged);
  ASSERT_TRUE(In_PollEvent(&e));
  EXPECT_EQ(e.type, InMessage::None);
  while (In_PollEvent(&e)) {
  }

  uint8_t keys[256];
  In_GetKeys(keys);
  EXPECT_TRUE(keys[0x0E]);
  InMouse m;
  In_TakeMouse(&m);
  EXPECT_EQ(m.wheel, -240);
  In_TakeMouse(&m);
  EXPECT_EQ(m.wheel, 0);
  InPad p;
  ASSERT_TRUE(In_GetPad(2, &p));
  EXPECT_TRUE(p.connected);
  EXPECT_TRUE(p.isController);
  EXPECT_FALSE(In_GetPad(4, &p));
  EXPECT_FALSE(In_GetPad(-1, &p));
  ASSERT_TRUE(In_GetPad(0, &p));
  EXPECT_FALSE(p.connected);
  In_Shutdown();
  EXPECT_FALSE(In_IsStarted());
}

}  // namespace
