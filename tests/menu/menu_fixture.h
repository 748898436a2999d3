// The menus loaded a second into the fake clock, with the mouse parked in
// the corner away from every row so that only the keys and the pad move the
// focus: for tests of whole menu frames.
#pragma once

#include <string>

#include "support/screen_fixture.h"

namespace menu_test {

class MenuScreenTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    LoadMenus();
    time_.AdvanceMs(1000);
    Script("0 mouse move 799 1\n");
    RunFrame();
  }
  // One key tap on this frame, then its release.
  void Tap(const char* key) {
    Script("0 key tap " + std::string(key) + "\n");
    frame_ = 0;
    RunFrames(2);
  }
  // A mouse click at (x, y), then a frame into a fresh draw log.
  void Click(f32 x, f32 y) {
    const std::string at = std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
    Script("0 mouse move " + at + "\n1 mouse tap left\n");
    frame_ = 0;
    RunFrames(2);
    DrawLog_Start();
    RunFrame();
  }
};

}  // namespace menu_test
