// What the score panel shows of the round state the level load sets: the
// breach points of barricade maps 1 and 13.
#include "hud_fixture.h"

namespace hud_test {
namespace {

class HudRoundStateTest : public HudTest {
 protected:
  void Panel() {
    Logged([] { Hud_DrawScorePanel(1.0f / 60, 0); });
  }
  static constexpr const char* kBreach = "textures\\gui\\breachpoint.tga";
};

// The level's rules set the breach-point timer and put the points back at
// their defaults; map 1 marks both, map 13 the first (moved), each sprite
// centred on its own width 32 pixels right of its point.
TEST_F(HudRoundStateTest, BreachPointsOfMapsOneAndThirteen) {
  struct Case {
    i32 mapIndex;
    u32 mapId;
    size_t sprites;
  };
  Game_SetBarricade(1);
  AddPlayer(0);
  Render_SetViewProjection(Mat4_Identity(), Mat4_Identity());  // every point in front
  i32 tw = 0, th = 0;
  for (Case c : {Case{0, 1, 2}, Case{7, 13, 1}, Case{2, 3, 0}}) {
    SCOPED_TRACE(c.mapIndex);
    Game_SetMapIndex(c.mapIndex);
    ASSERT_EQ(Level_GetMapId(), c.mapId);
    Game_ResetLevelRules();  // the level load's reset of the rules
    EXPECT_FLOAT_EQ(g_BreachPointTimer, 1.0f);
    Panel();
    const std::vector<DrawRecord> drawn = Sprites(kBreach);
    EXPECT_EQ(drawn.size(), c.sprites);
    if (drawn.empty()) continue;
    ASSERT_TRUE(Texture_GetSize(Texture_Load(kBreach), &tw, &th));
    Vec2 s;
    const Vec3 p{g_ObjectivePoints[0].x + 59.055f, 39.37f, g_ObjectivePoints[0].z};
    ASSERT_TRUE(Gfx_WorldToScreen(nullptr, p, &s));
    EXPECT_NEAR(drawn[0].x, s.x + 32 - 0.5f * tw * drawn[0].sx, 0.01f);
    EXPECT_LT(g_BreachPointTimer, 1.0f);  // rising and fading
    if (c.mapId == 13) {
      EXPECT_FLOAT_EQ(g_ObjectivePoints[0].x, -480.0f) << "map 13 moves the first point";
    }
  }
  Game_ResetLevelRules();
  EXPECT_FLOAT_EQ(g_ObjectivePoints[0].x, -560.0f);
  EXPECT_FLOAT_EQ(g_ObjectivePoints[0].z, 50.0f);
}

}  // namespace
}  // namespace hud_test
