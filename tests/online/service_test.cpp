// Online play's small session calls.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "world/world.h"

namespace {

class ServiceKoth : public ::testing::Test {
 protected:
  void SetUp() override {
    Players_Clear();
    Game_ResetState();
    for (CActor& a : seats_) a = CActor{};
  }
  void TearDown() override {
    Players_Clear();
    Game_ResetState();
  }
  CActor* Seat(u32 slot) {
    CActor& a = seats_[slot];
    a.health = 100;
    a.flags = kActorFlagPlayer | kActorFlagSpawnedPlayer;
    g_PlayerSlots[slot].actor = &a;
    return &a;
  }
  CActor seats_[kPlayerSlots];
};

}  // namespace

TEST_F(ServiceKoth, WinnerNeedsTheFlagTheCrownAndTenPoints) {
  CActor* a = Seat(0);
  CActor* b = Seat(1);
  b->isHillLeader = 1;
  b->kingPoints = 9;
  a->kingPoints = 12;  // points without the crown win nothing
  Game_SetKingOfTheHill(1);
  EXPECT_EQ(Koth_FindWinner(), nullptr);
  b->kingPoints = 10;
  EXPECT_EQ(Koth_FindWinner(), b);
  Game_SetKingOfTheHill(0);
  EXPECT_EQ(Koth_FindWinner(), nullptr);
}

TEST(ServiceIdentity, WithoutTheServiceThePersonaIsPlayerOne) {
  g_SteamRunning = 0;
  wchar_t name[64] = L"x";
  Steam_GetPersonaName(name, 64);
  EXPECT_STREQ(name, L"Player 1");
  Steam_GetPersonaName(nullptr, 64);  // nothing to write into
  wchar_t tiny[4] = L"abc";
  Steam_GetPersonaName(tiny, 4);
  EXPECT_STREQ(tiny, L"Pla");
}
