// Small shared helpers: the skill-panel gate, the medal rows, the crosshair
// colour ramp and the button-prompt bar's confirm word.
#include <gtest/gtest.h>

#include "support/screen_fixture.h"
#include "world/world.h"

namespace {

class MenuGatesTest : public testing_support::ScreenFixture {
 protected:
  void TearDown() override {
    Players_Clear();
    ScreenFixture::TearDown();
  }
};

TEST_F(MenuGatesTest, SkillPanelOpensOnlyInTheFirstMinute) {
  CActor player;
  player.health = 100;
  g_PlayerSlots[0].actor = &player;
  Game_SetClock(63.0f);  // 60 s after the 3 s start delay
  EXPECT_TRUE(Hud_CanOpenSkillPanel());
  Game_SetClock(63.01f);
  EXPECT_FALSE(Hud_CanOpenSkillPanel());
  Game_SetClock(10.0f);
  g_GameSettings.minimalhud = 1;
  EXPECT_FALSE(Hud_CanOpenSkillPanel());
  g_GameSettings.minimalhud = 0;
  g_PerkPanelOpen = 1;
  EXPECT_FALSE(Hud_CanOpenSkillPanel());
  g_PerkPanelOpen = 0;
  player.health = 0;
  EXPECT_FALSE(Hud_CanOpenSkillPanel());
}

TEST_F(MenuGatesTest, MedalRows) {
  ASSERT_TRUE(Hud_LoadTextures());
  struct Case {
    i32 stars;
    u8 newStar;
    const char* texture;
    size_t count;
  };
  const Case cases[] = {
      {15, 0, "textures\\gold.tga", 5},  {6, 0, "textures\\silver.tga", 1}, {5, 0, "textures\\bronze.tga", 5},
      {5, 1, "textures\\silver.tga", 1}, {0, 0, nullptr, 0},                {20, 0, "textures\\gold.tga", 5},
  };
  for (const Case& c : cases) {
    DrawLog_Start();
    InScene([&] { Gui_DrawMedal(10, 10, c.stars, c.newStar); });
    const auto& recs = DrawLog_Records();
    ASSERT_EQ(recs.size(), c.count) << c.stars;
    for (const DrawRecord& r : recs) EXPECT_EQ(r.texture, c.texture) << c.stars;
  }
}

TEST_F(MenuGatesTest, CrosshairColours) {
  struct Case {
    i32 v;
    u32 colour;
  };
  for (Case c : {Case{100, 0xFFFFFFFF}, Case{91, 0xFFFFFFFF}, Case{90, 0xFF202020}, Case{75, 0xFFFF0000},
                 Case{11, 0xFF005AFF}, Case{10, 0xFF7E8D4B}, Case{9, 0xFFDE00FF}, Case{0, 0xFFDE00FF}})
    EXPECT_EQ(Crosshair_ColorFromSetting(c.v), c.colour) << c.v;
}

TEST_F(MenuGatesTest, ButtonBarConfirmWord) {
  ASSERT_TRUE(Hud_LoadTextures());
  g_GameSettings.usecontroller = 1;
  struct Case {
    i32 screen;
    u8 videoPending;
    const wchar_t* word;
  };
  for (Case c : {Case{kScreenMainMenu, 0, L"OK"}, Case{kScreenVideo, 0, L"OK"}, Case{kScreenVideo, 1, L"SAVE"},
                 Case{kScreenCoopClasses, 0, L"START"}, Case{kScreenLobbyRoom, 0, L"SET READY"},
                 Case{kScreenAutoPerkEditor, 0, L"ON/OFF"}}) {
    g_MenuScreen = c.screen;
    g_VideoApplyPending = c.videoPending;
    DrawLog_Start();
    InScene([] { Menu_DrawButtonBar(); });
    EXPECT_EQ(CountText(c.word), 1) << c.screen;
    EXPECT_EQ(CountText(L"BACK"), 1);
  }
  g_VideoApplyPending = 0;
  g_GameSettings.usecontroller = 0;
  DrawLog_Start();
  InScene([] { Menu_DrawButtonBar(); });
  EXPECT_TRUE(DrawLog_Records().empty());
}

}  // namespace
