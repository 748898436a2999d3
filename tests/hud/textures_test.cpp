// The HUD texture set and its primitives: loading stops at the first missing
// texture but for the pad glyphs; weapon-icon cells; bars; power-up names;
// the pointer's idle rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/screen_fixture.h"

namespace {

namespace fs = std::filesystem;

class HudTexturesTest : public testing_support::ScreenFixture {};

// A copy of the sample data without one file.
class DataWithout {
 public:
  explicit DataWithout(const std::string& missing) {
    const fs::path from = std::string(KORVANE_BINARY_DIR) + "/data";
    fs::copy(from / "textures", fs::path(dir_.path()) / "textures", fs::copy_options::recursive);
    fs::remove(fs::path(dir_.path()) / missing);
    Sys_SetDataDir(dir_.path());
  }
  ~DataWithout() { Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data"); }

 private:
  testing_support::TempDir dir_;
};

TEST_F(HudTexturesTest, LoadingStopsAtTheFirstMissingTextureButNotAtPadGlyphs) {
  {
    DataWithout data("textures/gui/cross.tga");
    EXPECT_FALSE(Hud_LoadTextures());
    EXPECT_NE(g_HudTextures[kHudReload], nullptr);
    EXPECT_EQ(g_HudTextures[kHudCross], nullptr);
    EXPECT_EQ(g_HudTextures[kHudPointer], nullptr);
    EXPECT_EQ(Texture_GetOption(), 0);  // left off, as the loader found it
    Hud_FreeTextures();
    Texture_ReleaseAll();
  }
  {
    DataWithout data("textures/gui/buttona.tga");
    EXPECT_TRUE(Hud_LoadTextures());
    EXPECT_EQ(g_HudTextures[kHudButtonA], nullptr);
    EXPECT_NE(g_HudTextures[kHudMapSel], nullptr);
    EXPECT_EQ(Texture_GetOption(), 1);
    // Without every glyph the button bar draws nothing.
    g_GameSettings.usecontroller = 1;
    Menu_SetScreen(kScreenMainMenu);
    DrawLog_Start();
    InScene([] { Menu_DrawButtonBar(); });
    EXPECT_TRUE(DrawLog_Records().empty());
    Hud_FreeTextures();
    Texture_ReleaseAll();
  }
}

TEST_F(HudTexturesTest, WeaponIconCells) {
  ASSERT_TRUE(Hud_LoadTextures());
  ASSERT_GT(g_WeaponIconSheetSize[0], 0);
  const i32 cw = static_cast<i32>(g_WeaponIconSheetSize[0] * 0.5f), ch = static_cast<i32>(g_WeaponIconSheetSize[1] * 0.25f);
  struct Case {
    i32 weapon;
    u8 locked;
    const char* sheet;  // null: nothing drawn
    i32 column, row;
  };
  const Case cases[] = {
      {9, 0, "textures\\gui\\weaponicons2.tga", 1, 0},  {21, 0, "textures\\gui\\weaponicons3.tga", 1, 2},
      {3, 1, "textures\\gui\\weaponiconsl.tga", 1, 1},  {-1, 0, nullptr, 0, 0},
      {24, 0, nullptr, 0, 0},
  };
  const Vec2 pos{100, 100}, scale{1, 1};
  for (const Case& c : cases) {
    DrawLog_Start();
    InScene([&] { Hud_DrawWeaponIcon(&pos, &scale, c.weapon, c.locked, 0); });
    const auto& recs = DrawLog_Records();
    if (!c.sheet) {
      EXPECT_TRUE(recs.empty()) << c.weapon;
      continue;
    }
    ASSERT_GE(recs.size(), 1u) << c.weapon;
    EXPECT_EQ(recs[0].texture, c.sheet);
    EXPECT_EQ(recs[0].source.left, c.column * cw);
    EXPECT_EQ(recs[0].source.top, c.row * ch);
    EXPECT_EQ(recs[0].source.right, c.column * cw + cw);
    EXPECT_EQ(recs.size(), c.locked ? 2u : 1u);  // the padlock
  }
  DrawLog_Start();
  InScene([&] { Hud_DrawWeaponIcon(nullptr, &scale, 1, 0, 0); });
  EXPECT_TRUE(DrawLog_Records().empty());
}

TEST_F(HudTexturesTest, BarsAtFullFill) {
  ASSERT_TRUE(Hud_LoadTextures());
  struct Case {
    void (*draw)();
    i32 fillLeft, fillRight;
  };
  const Case cases[] = {
      {[] { Hud_DrawCaptionBarEx(10, 10, 1.0f, 100, nullptr); }, 155, 255},
      {[] { Hud_DrawCaptionBar(10, 10, 0xFFFFFFFF, 100, L"x"); }, 155, 255},
      {[] { Hud_DrawThinBar(10, 10, 0xFFFFFFFF, 100, nullptr); }, 1, 90},
      {[] { Hud_DrawTinyBar(10, 10, 0xFFFFFFFF, 100, nullptr); }, 63, 89},
      {[] { Hud_DrawSmallBar(10, 10, 100); }, 0, 50},
  };
  for (const Case& c : cases) {
    DrawLog_Start();
    InScene([&] { c.draw(); });
    const auto& recs = DrawLog_Records();
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs[1].source.left, c.fillLeft);
    EXPECT_EQ(recs[1].source.right, c.fillRight);
  }
}

TEST_F(HudTexturesTest, PowerupNames) {
  EXPECT_STREQ(Hud_GetPowerupName(0), L"Grenades");
  EXPECT_STREQ(Hud_GetPowerupName(18), L"Uranium-Tipped Bullets");
  EXPECT_STREQ(Hud_GetPowerupName(24), L"Incendiary");
  for (i32 i : {5, 20, 25, -1}) EXPECT_STREQ(Hud_GetPowerupName(i), L"") << i;
}

TEST_F(HudTexturesTest, PointerHidesWhenAPadIsIdle) {
  ASSERT_TRUE(Hud_LoadTextures());
  auto drawn = [&] {
    DrawLog_Start();
    InScene([] { Hud_DrawCursor(); });
    return DrawLog_Records().size();
  };
  EXPECT_EQ(drawn(), 1u);
  g_UseController = 1;
  g_PadIsXInput[kMaxPads] = 1;
  for (int i = 0; i < 160; ++i) Input_Update(1.0f / 60.0f);  // 2.67 s idle
  EXPECT_EQ(drawn(), 0u);
  g_HudDragHint = 1;
  g_PadIsXInput[kMaxPads] = 0;
  EXPECT_EQ(drawn(), 1u);
  EXPECT_EQ(DrawLog_Records()[0].texture, "textures\\gui\\dualarrows.tga");
  g_HudDragHint = 0;
  g_UseController = 0;
}

}  // namespace
