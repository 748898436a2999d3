// The kill log's counting and pruning, and the end of a game.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/game.h"
#include "support/test_support.h"

namespace {

class KillLog : public ::testing::Test {
 protected:
  void SetUp() override {
    KillLog_Clear();
    Game_ResetState();
  }
  void TearDown() override {
    KillLog_Clear();
    Game_ResetState();
  }
  // The game clock as the kill log reads it (the state's clock less 3 s).
  static void At(f32 seconds) { Game_SetClock(seconds + 3.0f); }
  static int Nodes() {
    int n = 0;
    for (KillLogNode* k = g_KillLog; k; k = k->next) ++n;
    return n;
  }
  testing_support::FixedTime time_{1000};
  CActor* a_ = reinterpret_cast<CActor*>(0x10);
  CActor* b_ = reinterpret_cast<CActor*>(0x20);
};

TEST_F(KillLog, CountsWithinTheWindowAndPrunesOldNodes) {
  EXPECT_EQ(KillLog_CountRecent(a_, 3, -1), 0);
  const Vec3 p{1, 2, 3};
  for (f32 t : {10.0f, 11.5f, 14.0f}) {
    At(t);
    ASSERT_NE(KillLog_Add(&p, a_, 0), nullptr);
  }
  At(14);
  EXPECT_EQ(KillLog_CountRecent(a_, 3, -1), 2);
  EXPECT_EQ(KillLog_CountRecent(b_, 3, -1), 0);
  EXPECT_EQ(Nodes(), 3) << "the node of 10 s is 4 s old and stays";
  EXPECT_EQ(g_KillLog->position.y, 2);

  // Types: 23 only, or every type with -1.
  KillLog_Add(nullptr, a_, 23);
  EXPECT_EQ(KillLog_CountRecent(a_, 9, 23), 1);
  EXPECT_EQ(KillLog_CountRecent(a_, 9, -1), 4);
  EXPECT_EQ(KillLog_CountRecent(a_, 9, 0), 3);

  // A node 12.5 s old goes at the next count, whoever asks.
  At(22.5f);
  EXPECT_EQ(KillLog_CountRecent(b_, 100, -1), 0);
  EXPECT_EQ(Nodes(), 3);
  KillLog_Clear();
  EXPECT_EQ(g_KillLog, nullptr);
}

TEST_F(KillLog, EndingAGameResetsTheWorldOnce) {
  Game_SetInGame(0);
  const u32 resets = g_WorldResetCalls;
  Game_SetInGame(0);
  EXPECT_EQ(g_WorldResetCalls, resets) << "no game, nothing happens";
  EXPECT_FALSE(Game_IsInGame());
  Game_SetInGame(1);
  Game_SetInGame(2);
  EXPECT_TRUE(Game_IsInGame());
  EXPECT_EQ(g_WorldResetCalls, resets);
  const u8 toggle = g_MenuMusicToggle;
  Game_SetInGame(0);
  EXPECT_FALSE(Game_IsInGame());
  EXPECT_EQ(g_WorldResetCalls, resets + 1);
  EXPECT_NE(g_MenuMusicToggle, toggle) << "the next menu track alternates";
}

}  // namespace
