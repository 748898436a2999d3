// Online play's small session calls.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "support/test_support.h"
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
  EXPECT_EQ(Koth_GetWinnerName(), nullptr);
  b->kingPoints = 10;
  EXPECT_EQ(Koth_FindWinner(), b);
  Game_SetNetMode(kNetLocalCoop);  // the second seat has a name there
  const std::wstring shown = Player_GetDisplayName(1);
  ASSERT_NE(Koth_GetWinnerName(), nullptr);
  EXPECT_EQ(std::wstring(Koth_GetWinnerName()), shown);
  Game_SetKingOfTheHill(0);
  EXPECT_EQ(Koth_FindWinner(), nullptr);
  EXPECT_EQ(Koth_GetWinnerName(), nullptr);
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

// Without the service every session call answers as the game plays offline.
TEST(ServiceIdentity, WithoutTheServiceEveryCallAnswersOffline) {
  g_SteamRunning = 0;
  g_RunOptions = RunOptions{};
  SteamApp_Startup();  // code that never parsed the program's options runs offline
  EXPECT_FALSE(Steam_IsRunning());
  EXPECT_EQ(OnlineService_Layer(), nullptr);
  SteamGame_InitializeGameEngine();
  ASSERT_NE(g_pGameClient, nullptr);
  Menu_SetScreen(0);
  Steam_SetClientState(15);
  EXPECT_EQ(Steam_GetClientState(), 3);
  EXPECT_EQ(g_pGameClient->state, static_cast<u32>(k_EClientMainMenu));
  EXPECT_EQ(Menu_GetScreen(), 0);
  EXPECT_EQ(Steam_GetLocalSteamId(), 0u);
  EXPECT_EQ(Steam_GetFriendPersonaName(1, 0x01100001), "");
  EXPECT_FALSE(Net_IsInLobby());
  EXPECT_TRUE(Net_IsHost());
  EXPECT_FALSE(SteamEngine_HostNotify(1));
  Voice_Start();  // no voice object: nothing happens
  Voice_RunFrame();
  EXPECT_FALSE(Voice_IsPlayerTalking(0));
  Steam_RunFrame(0.016f);
  SteamApp_Shutdown();
  EXPECT_EQ(g_pGameClient, nullptr);
}

namespace {

// The program's start of the service and the game client over a scratch
// home, and a second service instance on the same machine to own lobbies.
class ServiceOn : public ::testing::Test {
 protected:
  void SetUp() override {
    Sys_SetAppDataOverride(home_.path());
    ASSERT_NO_FATAL_FAILURE(testing_support::StartOnline("Ann", lobbies_.path()));
    Game_ResetState();
    Menu_SetScreen(0);
  }
  void TearDown() override {
    other_.reset();
    testing_support::StopOnline();
    Sys_SetAppDataOverride("");
    Game_ResetState();
    Menu_SetScreen(0);
  }
  online::Service& Other() {
    if (!other_) {
      online::Options o;
      o.home = otherHome_.path();
      o.lobbyDir = lobbies_.path();
      other_ = std::make_unique<online::Service>(o);
    }
    return *other_;
  }
  // Runs both instances' steps until `done` holds (at most 5 s).
  template <class F>
  bool PumpUntil(F done) {
    for (int i = 0; i < 500; ++i) {
      Steam_RunFrame(0.01f);
      if (other_) other_->RunCallbacks();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  testing_support::TempDir home_, otherHome_, lobbies_;
  std::unique_ptr<online::Service> other_;
};

}  // namespace

TEST_F(ServiceOn, IdentityAndClientStateComeFromTheService) {
  online::Service* layer = OnlineService_Layer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(online::IsValidUserId(Steam_GetLocalSteamId()));
  EXPECT_EQ(Steam_GetLocalSteamId(), layer->GetUserId());
  EXPECT_EQ(g_pGameClient->localId, layer->GetUserId());
  wchar_t name[64] = L"";
  Steam_GetPersonaName(name, 64);
  EXPECT_STREQ(name, L"Ann");
  // The state machine: state 3 opens the main menu unless a screen is open,
  // 9 the connecting screen; the current state again changes nothing.
  EXPECT_EQ(Steam_GetClientState(), 3);
  Steam_SetClientState(15);
  EXPECT_EQ(Steam_GetClientState(), 15);
  Steam_SetClientState(3);
  EXPECT_EQ(Menu_GetScreen(), kScreenMainMenu);
  Menu_SetScreen(kScreenAchievements);
  Steam_SetClientState(15);
  Steam_SetClientState(3);
  EXPECT_EQ(Menu_GetScreen(), kScreenAchievements);
  Steam_SetClientState(9);
  EXPECT_EQ(Menu_GetScreen(), kScreenCreatingGame);
  Menu_SetScreen(kScreenAchievements);
  g_pGameClient->stateChanged = 0;
  Steam_SetClientState(9);
  EXPECT_EQ(Menu_GetScreen(), kScreenAchievements);
  EXPECT_EQ(g_pGameClient->stateChanged, 0);
  Steam_SetCreatingLobbyState();
  EXPECT_EQ(Steam_GetClientState(), 13);
}

// A single-player game with the service on is this machine's own; joining a
// lobby makes it a client until it leaves.
TEST_F(ServiceOn, HostInEveryGameThatIsNotOnline) {
  Game_SetNetMode(kNetSingle);
  Game_SetInGame(1);
  EXPECT_TRUE(Net_IsHost());
  EXPECT_TRUE(SteamEngine_HostNotify(1));
  Game_SetInGame(0);

  online::Service& owner = Other();
  ASSERT_TRUE(owner.IsRunning());
  u64 lobby = 0;
  online::CallResult created;
  created.Set(&owner, owner.CreateLobby(online::kLobbyPublic, 4), [&](const online::Callback& cb) { lobby = cb.lobby; });
  ASSERT_TRUE(PumpUntil([&] { return lobby != 0; }));
  g_pGameClient->JoinLobby(lobby);
  EXPECT_EQ(Steam_GetClientState(), 16);
  ASSERT_TRUE(PumpUntil([&] { return Steam_GetClientState() == 14; }));
  EXPECT_TRUE(Net_IsInLobby());
  EXPECT_FALSE(Net_IsHost());
  EXPECT_FALSE(SteamEngine_HostNotify(1));
  EXPECT_EQ(Menu_GetScreen(), kScreenLobbyRoom);
  g_pGameClient->LeaveLobbyNow();
  EXPECT_FALSE(Net_IsInLobby());
  EXPECT_TRUE(Net_IsHost());
  Game_SetNetMode(kNetSingle);
  Game_SetInGame(1);
  EXPECT_TRUE(Net_IsHost());
}

// The client keeps the engine's seed: a seeded run draws the same numbers
// with the service on as the seed alone gives.
TEST_F(ServiceOn, TheClientKeepsTheRunsSeed) {
  SteamApp_Shutdown();
  Math_SeedRandom(7);
  std::vector<i32> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(Math_Rand());
  Math_SeedRandom(7);
  SteamApp_Startup();
  SteamGame_InitializeGameEngine();
  ASSERT_NE(g_pGameClient, nullptr);
  std::vector<i32> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(Math_Rand());
  EXPECT_EQ(drawn, expected);
}
