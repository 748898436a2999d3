// The HUD's places in the game frame: which entry points draw under the
// camera blend, menus, the skill panel, the free-cursor flag and the
// tutorial hold; the online panel order; the perk panel switch.
#include "hud_fixture.h"

namespace hud_test {
namespace {

class HudFrameTest : public HudTest {};

TEST_F(HudFrameTest, GuardsDecideWhatTheFrameDraws) {
  struct Case {
    const char* what;
    f32 blend;
    bool menu, skill, cursorTaken, tutorialHold;
    bool bars, cursor, overlay;
  };
  const Case cases[] = {
      {"opening camera move", 0.5f, false, false, false, false, false, false, false},
      {"playing", 1.0f, false, false, false, false, true, false, true},
      {"menu open", 1.0f, true, false, false, false, false, true, false},
      {"skill panel", 1.0f, false, true, false, false, false, true, false},
      {"cursor over a panel", 1.0f, false, false, true, false, true, true, false},
      {"tutorial holds", 1.0f, false, false, false, true, true, true, false},
  };
  AddPlayer(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_LevelIntroTime = c.blend;
    Menu_SetScreen(c.menu ? kScreenInGameMenu : kScreenNone);
    g_FrameFlags[1] = c.skill ? 1 : 0;
    Game_SetHalted(c.tutorialHold ? 1 : 0);
    g_HudFlag = c.cursorTaken ? 0 : 1;
    DrawLog_Start();
    SteamGame_RunFrame();
    // The health bar's frame strip, the pointer, the upper target corner.
    EXPECT_EQ(!Sprites(kInterface, 83, 106).empty(), c.bars);
    EXPECT_EQ(!Sprites(kPointer).empty(), c.cursor);
    EXPECT_EQ(!Sprites(kTarget1).empty(), c.overlay);
    DrawLog_Stop();
  }
  Menu_SetScreen(kScreenNone);
}

TEST_F(HudFrameTest, OnlinePanelsPutTheLocalPlayerFirst) {
  AddPlayer(0, true);
  AddPlayer(1);
  AddPlayer(3, true);
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, true);
  ASSERT_TRUE(Net_IsOnlineGame());
  Logged([] { Hud_Draw(1.0f / 60, 1.0f / 60); });
  const auto panels = Sprites(kLobbyBack, 0, 0);
  ASSERT_EQ(panels.size(), 3u);
  const f32 k = 800.0f / 1280;
  EXPECT_FLOAT_EQ(panels[0].x, 40);                              // slot 1, full
  EXPECT_FLOAT_EQ(panels[1].x, 256 * k + 40 + 20 * k);           // slot 0, compact
  EXPECT_FLOAT_EQ(panels[2].x, 256 * k + 40 + 20 * k + 218 * k);  // slot 3
  EXPECT_FLOAT_EQ(panels[1].sx, 198 * k / 256);
  Net_SetSession(false, false);
}

TEST_F(HudFrameTest, ClosingAClosedPanelChangesNothing) {
  g_HudPanelValue = 0.5f;
  Hud_SetPanelOpen(0, 0);
  EXPECT_FLOAT_EQ(g_HudPanelValue, 0.5f);
  AddPlayer(0);
  Hud_SetPanelOpen(0, 1);
  EXPECT_EQ(g_PerkPanelOpen, 1);
  EXPECT_FLOAT_EQ(g_HudPanelValue, 1.0f);
  EXPECT_EQ(g_GameSettings.minimalhud, 0);
  Hud_SetPanelOpen(0, 0);
  EXPECT_EQ(g_PerkPanelOpen, 0);
  EXPECT_FLOAT_EQ(g_HudPanelValue, 0);
}

}  // namespace
}  // namespace hud_test
