// Strikes from above and the blinking screen markers.
#include "engine/engine.h"
#include "objects_fixture.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using world_test::ObjectsTest;

constexpr f32 kDt = 1.0f / 60.0f;

class StrikeTest : public ObjectsTest {};

TEST_F(StrikeTest, EachStrikeTakesTheNearestEnemyNotYetChosen) {
  CActor* owner = Player(0, 0);
  CActor* far = Enemy("zombiewhite", 300, 0);
  CActor* near = Enemy("zombiewhite", 100, 0);
  CSeeker* first = Seeker_Create(owner);
  CSeeker* second = Seeker_Create(owner);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->target, near);
  EXPECT_EQ(second->target, far);
  EXPECT_FLOAT_EQ(second->position.x, 300);
  EXPECT_FLOAT_EQ(second->position.y, 314.96063f);
  EXPECT_EQ(g_SeekerCount, 2);
  EXPECT_EQ(Seeker_Create(owner), nullptr);  // everyone is targeted
  EXPECT_EQ(g_SeekerCount, 2);
  Destroy(far);
  EXPECT_EQ(second->target, nullptr);
}

TEST_F(StrikeTest, FallsEightMetresInAQuarterSecondAndExplodes) {
  Explosions_Clear();
  CActor* owner = Player(0, 0);
  Enemy("zombiewhite", 100, 0);
  ASSERT_NE(Seeker_Create(owner), nullptr);
  int updates = 0;
  while (g_Seekers && updates < 100) {
    EXPECT_EQ(Explosions_GetList(), nullptr);
    Seeker_UpdateAll(kDt);
    ++updates;
  }
  EXPECT_GE(updates, 15);
  EXPECT_LE(updates, 16);
  ASSERT_NE(Explosions_GetList(), nullptr);
  EXPECT_EQ(Explosions_GetList()->type, 32u);
  EXPECT_EQ(Explosions_GetList()->owner, owner);
  EXPECT_EQ(g_SeekerCount, 0);
  Explosions_Clear();

  // Nobody alive: every strike ends at once.
  ASSERT_NE(Seeker_Create(owner), nullptr);
  owner->health = 0;
  EXPECT_EQ(Seeker_UpdateAll(kDt), 0);
  EXPECT_EQ(g_Seekers, nullptr);
}

TEST_F(StrikeTest, MarkerBlinksFiveTimesHoldsThenFades) {
  int dummy = 0;
  auto* texture = reinterpret_cast<GfxTexture*>(&dummy);
  EXPECT_EQ(Marker_Create(100, 10, nullptr, 5), nullptr);
  CMarker* m = Marker_Create(100, 10, texture, 20);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->position.y, 39.37008f);
  int blinks = 0;
  bool wasUp = false;
  f32 t = 0;
  for (; t < 10.0f; t += kDt) {
    Marker_UpdateAll(kDt);
    if (m->opacity > 0.9f) wasUp = true;
    if (wasUp && m->opacity == 0) {
      ++blinks;
      wasUp = false;
    }
  }
  EXPECT_EQ(blinks, 5);
  EXPECT_FLOAT_EQ(m->opacity, 1.0f);  // held
  while (g_Markers && t < 25.0f) {
    Marker_UpdateAll(kDt);
    t += kDt;
  }
  EXPECT_EQ(g_Markers, nullptr);
  EXPECT_NEAR(t, 20.5f, 0.05f);

  // A life that ends mid-blink leaves the marker at 0 until the reset.
  CMarker* brief = Marker_Create(100, 10, texture, 1.2f);
  for (int frame = 0; frame < 600; ++frame) Marker_UpdateAll(kDt);
  EXPECT_EQ(g_Markers, brief);
  EXPECT_FLOAT_EQ(brief->opacity, 0);
  EXPECT_EQ(Marker_Count(), 1);
  Marker_DeleteAll();
  EXPECT_EQ(Marker_Count(), 0);
}

}  // namespace
