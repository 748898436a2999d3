// The game frame's own screen switches (the results screen at the end of a
// game, the end-of-level screen) leave the keyboard a fresh item count.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"

namespace {

void PressDown() {
  std::memset(g_KeyStatePrev, 0, sizeof g_KeyStatePrev);
  std::memset(g_KeyState, 0, sizeof g_KeyState);
  g_KeyState[kKeyDown] = 1;
  Menu_Update(1.0f / 60);
  std::memset(g_KeyState, 0, sizeof g_KeyState);
}

TEST(MenuScreenSwitch, KeysWalkTheItemsOfASwitchedScreen) {
  Menu_ResetState();
  Game_ResetState();
  struct Case {
    i32 screen;
    i32 items;  // Replay / Main Menu; three rows on the end-of-level screen
  };
  for (Case c : {Case{kScreenResults, 2}, Case{kScreenMissionComplete, 3}}) {
    SCOPED_TRACE(c.screen);
    Menu_SetScreen(kScreenNone);
    g_MenuHotItem = 0;
    Menu_SetScreen(c.screen);  // as the frame does, without a Menu_Back
    EXPECT_EQ(g_MenuItemCount, c.items);
    for (i32 i = 1; i <= c.items; ++i) {
      PressDown();
      EXPECT_EQ(g_MenuHotItem, i % c.items) << i;
    }
  }
  Menu_ResetState();
}

}  // namespace
