// Bars over the world: what the cursor targets get, the revive bar (filled
// to at most the whole strip), nothing while minimalhud is set; and the red
// guide arrow's age and distance limits.
#include "hud_fixture.h"
#include "platform/system/system.h"

namespace hud_test {
namespace {

class HudWorldBarsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Render_SetViewProjection(Mat4_Identity(), Mat4_Identity());
  }
  // The fill strips of the caption bars drawn (source 155,38).
  static std::vector<DrawRecord> CaptionFills() { return Sprites(kInterface, 155, 38); }
};

TEST_F(HudWorldBarsTest, ReviveBarByModeAndProgress) {
  struct Case {
    int mode;
    f32 progress;
    u8 minimal;
    int fill;  // -1: no bar
  };
  const Case cases[] = {{kNetLocalCoop, 1.25f, 0, 50},
                        {kNetLocalCoop, 5.0f, 0, 100},  // longer than the revive: a full strip
                        {kNetSingle, 1.25f, 0, -1},
                        {kNetLocalCoop, 1.25f, 1, -1}};
  CActor* a = AddPlayer(0);
  AddPlayer(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.progress << " s");
    Game_SetNetMode(c.mode);
    g_GameSettings.minimalhud = c.minimal;
    a->reviveProgress = c.progress;
    Logged([] { Hud_DrawWorldBars(); });
    const auto fills = CaptionFills();
    if (c.fill < 0) {
      EXPECT_TRUE(fills.empty());
      EXPECT_EQ(FindText(L"Reviving.."), nullptr);
    } else {
      ASSERT_EQ(fills.size(), 1u);
      EXPECT_EQ(fills[0].source.right - fills[0].source.left, c.fill);
      EXPECT_NE(FindText(L"Reviving.."), nullptr);
    }
  }
  g_GameSettings.minimalhud = 0;
}

TEST_F(HudWorldBarsTest, GuideArrowWantsARecentHitFarEnoughAway) {
  CActor* self = AddPlayer(0);
  CActor* boss = new CActor;
  Actor_Construct(boss);
  actors_.push_back(boss);
  boss->isEnemy = 1;
  boss->enemyType = kBossTypeMask & (~kBossTypeMask + 1);  // the lowest boss bit
  boss->health = 100;
  struct Case {
    u32 agoMs;
    f32 metres;
    bool arrow;
  };
  const Case cases[] = {{9000, 5, false}, {1000, 1.5f, false}, {1000, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.agoMs << " ms ago, " << c.metres << " m");
    boss->position = Vec3{c.metres * 39.37f, 0, 0};
    boss->lastHitTime = Sys_TimeGetTime() - c.agoMs;
    Logged([] { Hud_DrawStatusPanel(0, 1.0f / 60); });
    EXPECT_EQ(Sprites("textures\\gui\\arrow.tga").size(), c.arrow ? 1u : 0u);
  }
  (void)self;
}

}  // namespace
}  // namespace hud_test
