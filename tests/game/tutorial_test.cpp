// The tutorial's step machine with the fixed frame time.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

constexpr f32 kDt = 1.0f / 60.0f;

class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    Game_ResetState();
    Game_SetType(kGameTutorial);
    Players_Clear();
    g_PlayerSlots[0].actor = &player_;
    g_HaltChoice = 1;
    Game_SetHalted(0);
    Tutorial_Reset();
  }
  void TearDown() override {
    Players_Clear();
    Game_ResetState();
    g_HaltChoice = 0;
    Game_SetHalted(0);
    Tutorial_Reset();
  }
  // Frames until the step changes (at most `limit`).
  int FramesToNextStep(int limit = 100000) {
    const i32 from = Tutorial_GetStep();
    for (int f = 1; f <= limit; ++f) {
      Tutorial_Update(kDt);
      if (Tutorial_GetStep() != from) return f;
    }
    return -1;
  }
  CActor player_;
  testing_support::FixedTime time_{0, kDt};
};

TEST_F(Tutorial, TimedStepsAndTheirTexts) {
  EXPECT_EQ(g_TutorialOpening, 1);
  EXPECT_EQ(Tutorial_GetStep(), 0);
  EXPECT_EQ(Tutorial_GetText(0), nullptr);
  EXPECT_EQ(Tutorial_GetText(20), nullptr);
  // Steps 1, 2, 3 at 6, 16 and 26 s (within a frame of rounding).
  int total = 0;
  for (int step = 1; step <= 3; ++step) {
    total += FramesToNextStep();
    EXPECT_EQ(Tutorial_GetStep(), step);
    EXPECT_NEAR(total * kDt, 6.0f + 10.0f * (step - 1), 1.5f * kDt) << step;
  }
  EXPECT_EQ(g_TutorialOpening, 0);  // the panel was dismissed
  EXPECT_FALSE(Game_IsHalted());
  EXPECT_STREQ(Tutorial_GetText(1), L"USE ARROW KEYS OR WASD TO MOVE");
  EXPECT_STREQ(Tutorial_GetText(19), L"YOU ARE NOW READY TO FIGHT!");
  EXPECT_STREQ(Tutorial_GetText(5), L"PICK UP ITEMS BY WALKING OVER THEM - THIS IS A CRATE OF GRENADES");
  g_TutorialFlags.grenadesTaken = 1;
  EXPECT_STREQ(Tutorial_GetText(5), L"PICK UP ITEMS BY WALKING OVER THEM");
}

TEST_F(Tutorial, WaitingStepsNeedTheirFlags) {
  struct {
    i32 step;
    u8* flag8;
    u32* flag32;
  } waits[] = {{4, &g_TutorialFlags.grenadesOffered, nullptr},
               {7, &g_TutorialFlags.grenadeUsed, nullptr},
               {15, &g_TutorialFlags.levelReached, nullptr},
               {16, nullptr, &g_TutorialFlags.perkPicked}};
  for (auto w : waits) {
    SCOPED_TRACE(w.step);
    while (Tutorial_GetStep() < w.step) ASSERT_GT(FramesToNextStep(), 0);
    ASSERT_EQ(Tutorial_GetStep(), w.step);
    EXPECT_EQ(FramesToNextStep(60 * 60), -1);  // a minute, still waiting
    if (w.flag8) *w.flag8 = 1;
    if (w.flag32) *w.flag32 = 1;
    EXPECT_EQ(FramesToNextStep(1), 1);  // the timer ran out long ago
  }
  while (Tutorial_GetStep() < 19) ASSERT_GT(FramesToNextStep(), 0);
  EXPECT_EQ(FramesToNextStep(60 * 60), -1);  // stays at 19
  EXPECT_EQ(Tutorial_GetStep(), 19);
}

TEST_F(Tutorial, PanelNeverDismissedHaltsAtEachStep) {
  g_HaltChoice = 0;
  g_TutorialFlags.grenadesOffered = g_TutorialFlags.grenadeUsed = 1;
  for (int step = 1; step <= 5; ++step) {
    Game_SetHalted(0);  // the menus resume
    ASSERT_GT(FramesToNextStep(), 0);
    EXPECT_TRUE(Game_IsHalted()) << step;
    EXPECT_EQ(g_TutorialOpening, step < 4 ? 1 : 0) << step;
  }
}

TEST_F(Tutorial, OnlyInTheTutorialWithALocalPlayer) {
  Game_SetType(kGameSurvival);
  EXPECT_EQ(FramesToNextStep(60 * 10), -1);
  Game_SetType(kGameTutorial);
  Players_Clear();
  EXPECT_EQ(FramesToNextStep(60 * 10), -1);
  player_.flags = kActorFlagRemote;
  g_PlayerSlots[1].actor = &player_;
  EXPECT_EQ(FramesToNextStep(60 * 10), -1);
}

}  // namespace
