// A service instance of its own home folder bound to the statistics,
// achievement and leaderboard code, with the game as a single-player game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "support/test_support.h"
#include "world/world.h"

namespace online_test {

class StatsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Game_ResetState();
    Players_Clear();
    Console_Clear();
    Achievements_ClearUnlocked();
    Stats_ResetLocal();
    g_SteamRunning = 1;
    Start();
  }
  void TearDown() override {
    Stop();
    g_SteamRunning = 0;
    Achievements_ClearUnlocked();
    Stats_ResetLocal();
    Net_SetSession(false, true);
    Players_Clear();
    Game_ResetState();
  }
  // A service on the fixture's home, bound, with the statistics and
  // leaderboard objects made over it.
  void Start(online::StoreHook hook = online::StoreHook::None) {
    online::Options o;
    o.home = home_.path();
    o.lobbyDir = lobbies_.path();
    o.persona = "Tester";
    service_ = std::make_unique<online::Service>(o);
    service_->SetStoreHookForTests(hook);
    OnlineStats_BindServiceForTests(service_.get());
    stats_ = StatsAndAchievements_Create(nullptr);
    boards_ = Leaderboards_Create(nullptr);
  }
  void Stop() {
    Leaderboards_Delete(boards_);
    StatsAndAchievements_Delete(stats_);
    OnlineStats_BindServiceForTests(nullptr);
    service_.reset();
  }
  // One client frame: the request and store, then the callbacks.
  void Frame() {
    StatsAndAchievements_RequestCurrentStats(stats_);
    service_->RunCallbacks();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The stored values arrived.
  void Arrive() {
    Frames(2);
    ASSERT_TRUE(Stats_IsValid());
  }
  // A local player in slot 0.
  CActor* Seat() {
    player_ = CActor{};
    player_.flags = kActorFlagPlayer | kActorFlagSpawnedPlayer;
    player_.health = 100;
    g_PlayerSlots[0].actor = &player_;
    return &player_;
  }
  // A joined online game: the game client made (with its statistics
  // object, which asks for the stored values again).
  void OnlineClient() {
    Game_SetNetMode(kNetOnline);
    Game_SetInGame(1);
    Net_SetSession(true, false);
    Arrive();
  }

  testing_support::TempDir home_, lobbies_;
  std::unique_ptr<online::Service> service_;
  CActor player_;
  CStatsAndAchievements* stats_ = nullptr;
  CLeaderboards* boards_ = nullptr;
};

}  // namespace online_test
