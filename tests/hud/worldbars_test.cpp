// Bars over the world: what the cursor targets get, the revive bar (filled
// to at most the whole strip), nothing while minimalhud is set; the red
// guide arrow's age and distance limits, and where the guide and team-mate
// arrows point under the play camera.
#include <cmath>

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

// The screen direction a sprite's tip points in: the tip's direction in the
// texture (y down) turned as the sprite routine turns it.
Vec2 TipDirection(const DrawRecord& r, f32 textureTipY) {
  const f32 c = std::cos(r.rotation), s = std::sin(r.rotation);
  return Vec2{-textureTipY * s, textureTipY * c};
}

// The angle in degrees between two screen directions.
f32 DegreesBetween(Vec2 a, Vec2 b) {
  const f32 dot = a.x * b.x + a.y * b.y, cross = a.x * b.y - a.y * b.x;
  return std::fabs(std::atan2(cross, dot)) * kRadToDeg;
}

class HudArrowTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    self_ = AddPlayer(0);
    self_->position = Vec3{100, 0, 50};
    // The play camera over the player, as a game frame leaves it.
    g_GameSettings.cameranudge = 0;
    Camera_Init();
    Camera_ResetForLevel();
    g_LevelIntroTime = 1.0f;
    Camera_Update(1.0f / 60, self_->position);
  }
  // Where the point is on the screen.
  static Vec2 Screen(const Vec3& p) {
    Vec2 s;
    EXPECT_TRUE(Gfx_WorldToScreen(nullptr, p, &s));
    return s;
  }
  static Vec2 Towards(Vec2 from, Vec2 to) {
    const f32 dx = to.x - from.x, dy = to.y - from.y, d = std::sqrt(dx * dx + dy * dy);
    return Vec2{dx / d, dy / d};
  }
  CActor* self_ = nullptr;
  // Due +x (the top of the screen) and due +z, 8 m away.
  const Vec3 kTargets[2] = {{8 * 39.37f, 0, 0}, {0, 0, 8 * 39.37f}};
};

TEST_F(HudArrowTest, TheGuideArrowPointsAtTheZombieHitLast) {
  CActor* boss = new CActor;
  Actor_Construct(boss);
  actors_.push_back(boss);
  boss->isEnemy = 1;
  boss->enemyType = kBossTypeMask & (~kBossTypeMask + 1);
  boss->health = 100;
  for (const Vec3& offset : kTargets) {
    SCOPED_TRACE(testing::Message() << "target at +" << offset.x << ", +" << offset.z);
    boss->position = self_->position + offset;
    boss->lastHitTime = Sys_TimeGetTime() - 100;
    Logged([] { Hud_DrawStatusPanel(0, 1.0f / 60); });
    const auto arrows = Sprites("textures\\gui\\arrow.tga");
    ASSERT_EQ(arrows.size(), 1u);
    // arrow.tga has its tip at the bottom of the texture.
    const Vec2 tip = TipDirection(arrows[0], 1);
    EXPECT_LT(DegreesBetween(tip, Towards(Screen(self_->position), Screen(boss->position))), 5.0f);
  }
}

TEST_F(HudArrowTest, TheTeamMateArrowPointsAtThePlayer) {
  CActor* mate = AddPlayer(1, true);
  Game_SetNetMode(kNetOnline);
  ASSERT_TRUE(Net_IsOnlineGame());
  for (const Vec3& offset : kTargets) {
    SCOPED_TRACE(testing::Message() << "team-mate at +" << offset.x << ", +" << offset.z);
    mate->position = self_->position + offset;
    Logged([] { Hud_DrawStatusPanel(0, 1.0f / 60); });
    const auto arrows = Sprites("textures\\gui\\pl1arrow.tga");
    ASSERT_EQ(arrows.size(), 1u);
    // pl1arrow.tga has its tip at the top of the texture.
    const Vec2 tip = TipDirection(arrows[0], -1);
    EXPECT_LT(DegreesBetween(tip, Towards(Screen(self_->position), Screen(mate->position))), 5.0f);
  }
}

}  // namespace
}  // namespace hud_test
