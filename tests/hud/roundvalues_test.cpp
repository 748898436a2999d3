// Values the game writes for the HUD and the HUD draws: the weapon name after
// a switch, the king-of-the-hill respawn countdown, the range ring a shot
// opens and the target corners' pulse that the frame advances.
#include <algorithm>
#include <string>

#include "hud_fixture.h"
#include "render/effects.h"

namespace hud_test {
namespace {

constexpr f32 kDt = 1.0f / 60;

class HudRoundValuesTest : public HudTest {
 protected:
  void TearDown() override {
    Timer_SetFixedFrameTime(0);
    Game_SetKingOfTheHill(0);
    HudTest::TearDown();
  }
  // The large digits drawn on the row at y, left to right.
  static std::string DigitsAt(f32 y) {
    std::string out;
    for (const DrawRecord& r : DrawLog_Records())
      if (r.kind == DrawKind::Sprite && r.texture == "textures\\gui\\digitslarge.tga" && r.y == y && r.hasSource &&
          r.source.top == 0 && r.source.left < 320)
        out += static_cast<char>('0' + r.source.left / 32);
    return out;
  }
  static f32 UpperCornerY() {
    const auto corners = Sprites(kTarget1);
    return corners.empty() ? -1.0f : corners[0].y;
  }
};

TEST_F(HudRoundValuesTest, TheWeaponPanelNamesTheWeaponAfterASwitchUntilTheTimerRunsOut) {
  CActor* a = AddPlayer(0);
  const wchar_t* name = g_WeaponTable[14].displayName;
  auto frame = [&] {
    Logged([&] {
      Hud_DrawScorePanel(0.5f, 0);
      Hud_DrawWeaponPanel(0, 0);
    });
    return FindText(name) != nullptr;
  };
  Actor_SelectWeapon(a, 14, true, true, false);
  EXPECT_TRUE(frame());
  for (int i = 0; i < 7; ++i) frame();  // 4 s of the 5
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame()) << "gone after 5 s";
  // An ally copy's weapon is nobody's to name.
  CActor* copy = AddPlayer(1);
  copy->objectKind = kKindAllyCopy;
  g_PlayerSlots[1].actor = nullptr;
  Actor_SelectWeapon(copy, 14, true, true, false);
  EXPECT_FALSE(frame());
}

TEST_F(HudRoundValuesTest, AMeleeWeaponShowsOneRangeRingForThreeSeconds) {
  CActor* a = AddPlayer(0);
  GfxTexture* ring = g_HudTextures[kHudWeaponRange];
  ASSERT_NE(ring, nullptr);
  ASSERT_TRUE(g_WeaponTable[2].isMelee && g_WeaponTable[4].isMelee);
  auto rings = [&] {
    int n = 0;
    for (Billboard* b = Billboards_GetList(1); b; b = b->next) n += b->owner == a && b->texture == ring;
    return n;
  };
  Actor_SelectWeapon(a, 2, true, true, false);
  EXPECT_EQ(rings(), 1);
  for (int i = 0; i < 29; ++i) Billboards_Update(0.1f);
  EXPECT_EQ(rings(), 1) << "at 2.9 s";
  for (int i = 0; i < 2; ++i) Billboards_Update(0.1f);
  EXPECT_EQ(rings(), 0) << "gone after 3.1 s";
  // Five swaps to the melee weapon within 3 s.
  int most = 0;
  for (int swap = 0; swap < 5; ++swap) {
    Actor_SelectWeapon(a, swap % 2 ? 2 : 4, true, true, false);
    most = std::max(most, rings());
    Billboards_Update(0.5f);
  }
  EXPECT_EQ(most, 1);
  Billboards_Clear();
}

TEST_F(HudRoundValuesTest, AKingOfTheHillDeathCountsTheRespawnDown) {
  Game_SetKingOfTheHill(1);
  CActor* a = AddPlayer(0);
  time_.AdvanceMs(1000);
  a->health = 0;
  a->deathTime = Sys_TimeGetTime();
  std::vector<std::string> shown;
  for (int second = 0; second < 3; ++second) {
    time_.AdvanceMs(500);
    Actor_UpdatePlayer(a, Sys_TimeGetTime(), kDt);
    Logged([] { Hud_DrawScorePanel(kDt, 0); });
    shown.push_back(DigitsAt(60));
    time_.AdvanceMs(500);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"02", "01", "00"}));
  time_.AdvanceMs(100);
  Actor_UpdatePlayer(a, Sys_TimeGetTime(), kDt);
  EXPECT_EQ(a->deathTime, 0u) << "respawned";
  Logged([] { Hud_DrawScorePanel(kDt, 0); });
  EXPECT_EQ(DigitsAt(60), "");
}

TEST_F(HudRoundValuesTest, AShotOpensTheRangeRing) {
  CActor* a = AddPlayer(0);
  a->moveTarget = a->position + Vec3{0, 0, 200};
  Logged([] { Hud_UpdatePlayerOverlay(0, kDt); });
  const auto before = Sprites("textures\\gui\\weaponrange.tga");
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].sx, 0) << "no shot yet: no ring";
  Actor_FireShot(a, a->weapon, false);
  Logged([] { Hud_UpdatePlayerOverlay(0, kDt); });
  const auto after = Sprites("textures\\gui\\weaponrange.tga");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_GT(after[0].sx, 0);
  Projectile_ClearAll();
}

TEST_F(HudRoundValuesTest, TheCornersPulseOutAndATargetInReachTakesThemBack) {
  CActor* a = AddPlayer(0);
  CActor* target = AddPlayer(2);
  g_PlayerSlots[2].actor = nullptr;
  target->position = a->position + Vec3{g_WeaponTable[a->weapon].range, 0, 0};
  // As the game frame runs them: the world's pulse step, then the overlay
  // that sets the pulse's direction.
  auto frames = [&](int n, CActor* under) {
    for (int i = 0; i < n; ++i) {
      World_AdvancePulsePhase(kDt);
      g_CursorTargets[0] = under;
      Logged([] { Hud_UpdatePlayerOverlay(0, kDt); });
    }
    return UpperCornerY();
  };
  const f32 closed = frames(60, target);
  const f32 open = frames(60, nullptr);
  EXPECT_FLOAT_EQ(closed - open, 12.0f) << "the full pulse at 800 pixels";
  const f32 half = frames(20, target);
  EXPECT_GT(half, open) << "a target in reach draws them in again";
  EXPECT_LT(half, closed);
}

TEST_F(HudRoundValuesTest, TheGameFrameAdvancesThePulse) {
  AddPlayer(0);
  Timer_SetFixedFrameTime(kDt);
  g_PulseParams[0] = 0;  // the phase the program starts with
  std::vector<f32> ys;
  for (int i = 0; i < 60; ++i) {
    DrawLog_Start();
    RunFrame();
    ys.push_back(UpperCornerY());
    DrawLog_Stop();
  }
  // The cursor stands at (0, 0): the upper corner is at -40 minus the offset.
  ASSERT_NE(ys.front(), -1.0f) << "corners drawn";
  EXPECT_GT(ys.front(), -41.0f) << "closed at the start";
  EXPECT_FLOAT_EQ(ys.back(), -52.0f) << "open after 60 frames";
}

TEST_F(HudRoundValuesTest, ASpawnedPlayerBlinksRedAtLowHealthAndTakesItsSpriteAlong) {
  if (!RegObject_GetListHead()) {
    ASSERT_GT(RegObject_RegisterObjects("registry.txt"), 0);
    RegObject_LoadAll(false);
  }
  ASSERT_TRUE(Player_Spawn(0, 0, 0, true));
  CActor* a = g_PlayerSlots[0].actor;
  ASSERT_NE(a->statusSprite, 0u);
  Billboard* b = Billboard2_FindById(a->statusSprite);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->owner, a);
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_EQ(b->color, 0u) << "unseen at full health";
  a->health = 20;
  Game_SetClock(12);
  Actor_UpdatePlayer(a, 0, kDt);
  EXPECT_EQ(b->color, 0xFFFF0000u);
  EXPECT_GT(b->blink, 0);
  const u32 id = a->statusSprite;
  Player_Remove(0);
  EXPECT_EQ(Billboard2_FindById(id), nullptr) << "the actor's end takes it along";
}

}  // namespace
}  // namespace hud_test
