// The game client's states on a fake tick: entry work once, the
// connecting countdown and its time-outs, call results only in their
// states, creating, entering and leaving a lobby, the overlay and the
// service's events.
#include <string>

#include "hud/hud.h"
#include "lobby_fixture.h"

namespace {

class GameClient : public lobby_test::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Hud_ClearMessages();
  }
  void TearDown() override {
    Hud_ClearMessages();
    LobbyTest::TearDown();
  }
  void Frame() { g_pGameClient->RunFrame(); }
  // Runs frames (the services pumped) until done or the time is up.
  bool FramesUntil(const std::function<bool()>& done, int ms = 6000) {
    return PumpUntil([&] {
      Frame();
      return done();
    }, ms);
  }
  u32 State() const { return g_pGameClient->state; }
};

}  // namespace

// The current state again changes nothing; of two states set before a
// frame only the last one's entry work runs.
TEST_F(GameClient, StateChangesAndEntryWork) {
  Make(0);
  ClientOn(0, true);
  Menu_SetScreen(kScreenAchievements);
  g_pGameClient->SetGameState(k_EClientMainMenu);
  EXPECT_EQ(g_pGameClient->stateChanged, 0);
  const u64 stamp = g_pGameClient->transitionTime;
  engine.tick += 50;
  g_pGameClient->SetGameState(k_EClientMainMenu);
  EXPECT_EQ(g_pGameClient->transitionTime, stamp);

  g_pGameClient->SetGameState(k_EClientCreatingLobby);
  g_pGameClient->SetGameState(k_EClientFindLobby);
  EXPECT_EQ(g_pGameClient->transitionTime, engine.tick);
  Frame();
  EXPECT_EQ(g_pGameClient->stateChanged, 0);
  EXPECT_FALSE(g_pGameClient->lobbyCreated.IsActive());  // 13's entry work never ran
  EXPECT_TRUE(g_pGameClient->lobbyBrowser->searching);     // 15's did
  EXPECT_EQ(Menu_GetScreen(), kScreenAchievements);

  // The menu key latch keeps the list the menus asked for.
  ASSERT_TRUE(FramesUntil([] { return !g_pGameClient->lobbyBrowser->searching; }));
  g_pGameClient->SetGameState(k_EClientMainMenu);
  Frame();
  g_MenuKeyLatch = 1;
  g_pGameClient->SetGameState(k_EClientFindLobby);
  Frame();
  EXPECT_FALSE(g_pGameClient->lobbyBrowser->searching);
  g_MenuKeyLatch = 0;

  // Out of the service's events, a connection by the service's own word
  // takes state 3 at once, without its entry work.
  g_pGameClient->SetGameState(k_EClientInLobby);
  Frame();
  g_pGameClient->OnServersConnected({});
  EXPECT_EQ(State(), k_EClientMainMenu);
  EXPECT_EQ(g_pGameClient->stateChanged, 0);
}

// A lobby that does not answer: the countdown from 24 s left, then the
// time-out after 30 s and the failure screen; a game server the same way.
TEST_F(GameClient, TimeOutsAndTheCountdown) {
  Make(0);
  ClientOn(0, true);
  g_pGameClient->SetGameState(k_EClientJoiningLobby);
  struct Step {
    u64 at;
    const wchar_t* shown;
    u32 state;
  };
  const Step steps[] = {
      {0, nullptr, k_EClientJoiningLobby},
      {5000, nullptr, k_EClientJoiningLobby},
      {5001, L"Connecting to lobby. Timeout in: 24", k_EClientJoiningLobby},
      {6000, L"Connecting to lobby. Timeout in: 24", k_EClientJoiningLobby},
      {6001, L"Connecting to lobby. Timeout in: 23", k_EClientJoiningLobby},
      {29999, L"Connecting to lobby. Timeout in: 0", k_EClientJoiningLobby},
      {30000, L"Connecting to lobby. Timeout in: 0", k_EClientJoiningLobby},
      {30001, L"Connecting to lobby. Timeout in: 0", k_EClientConnectionFailure},
  };
  const u64 start = g_pGameClient->transitionTime;
  for (const Step& s : steps) {
    engine.tick = start + s.at;
    Frame();
    EXPECT_EQ(State(), s.state) << s.at;
    // One line at a time: each new count replaces the last.
    EXPECT_EQ(Hud_CountMessagesOfType(5), s.shown ? 1 : 0) << s.at;
    if (s.shown) {
      EXPECT_NE(Hud_FindMessage(s.shown), nullptr) << s.at;
    }
  }
  EXPECT_STREQ(g_pGameClient->errorText, "Timed out connecting to lobby.");
  Frame();
  EXPECT_EQ(Menu_GetScreen(), kScreenConnectFailed);

  GameClient_InitiateServerConnection(0x7F000001, 27015);
  EXPECT_EQ(State(), k_EClientConnecting);
  EXPECT_EQ(Menu_GetScreen(), kScreenCreatingGame);
  EXPECT_TRUE(Console_Contains(L"Client: InitiateServerConnection()"));
  EXPECT_EQ(g_pGameClient->serverPort, 27015);
  engine.tick += 10000;
  Frame();
  EXPECT_NE(Hud_FindMessage(L"Connecting to server. Timeout in: 20"), nullptr);
  engine.tick += 20001;
  Frame();
  EXPECT_EQ(State(), k_EClientConnectionFailure);
  EXPECT_STREQ(g_pGameClient->errorText, "Timed out connecting to game server");
}

// Creating a lobby: the owner's keys, ready, state 14 and the room; the log
// line with the lobby's name.
TEST_F(GameClient, CreatesALobby) {
  Make(0);
  ClientOn(0, false);
  g_pGameClient->lobbyId = 0;
  g_LobbySettings.gameChoice = 12;
  Steam_RunFrame(7.0f);
  EXPECT_EQ(g_NetTimers.send, 7.0f);
  Steam_SetCreatingLobbyState();
  ASSERT_TRUE(FramesUntil([&] { return State() == k_EClientInLobby; }));
  EXPECT_EQ(g_NetTimers.send, 0.0f);
  EXPECT_TRUE(Net_IsHost());
  EXPECT_TRUE(Net_IsInLobby());
  EXPECT_EQ(Menu_GetScreen(), kScreenLobbyRoom);
  const u64 lobby = g_pGameClient->lobbyId;
  EXPECT_EQ(a()->GetLobbyData(lobby, "name"), "King Of The Hill");
  EXPECT_EQ(a()->GetLobbyData(lobby, "gametype"), "12");
  EXPECT_EQ(a()->GetLobbyMemberData(lobby, a()->GetUserId(), "ready"), "1");
  EXPECT_TRUE(Console_Contains(L"Lobby created: " + std::to_wstring(lobby) + L" \"King Of The Hill\""));
  EXPECT_EQ(g_Peers[0].id, a()->GetUserId());
  EXPECT_TRUE(g_Peers[0].leader);
}

// Entering a lobby as a member: the room, the announcement, a client; leave
// command 3 and leaving at once both make this machine its own host again.
TEST_F(GameClient, EntersAndLeavesALobby) {
  MakeLobby(0);
  a()->SetLobbyData(lobbyId, "difficulty", "1");
  Make(1);
  Net_BindLayerForTests(b());
  GameClient_Create(&engine);
  ASSERT_TRUE(Lobby_JoinById(lobbyId));
  EXPECT_EQ(State(), k_EClientJoiningLobby);
  ASSERT_TRUE(FramesUntil([&] { return State() == k_EClientInLobby; }));
  EXPECT_FALSE(Net_IsHost());
  EXPECT_TRUE(g_NetSessionFlags.readyStarted);
  EXPECT_EQ(g_LobbySettings.difficulty, 1);
  EXPECT_EQ(Menu_GetScreen(), kScreenLobbyRoom);
  EXPECT_EQ(b()->GetLobbyMemberData(lobbyId, b()->GetUserId(), "ready"), "0");
  EXPECT_TRUE(Console_Contains(L"Lobby entered: " + std::to_wstring(lobbyId) + L", 2 members"));
  ASSERT_TRUE(FramesUntil([&] { return Console_Contains(L"Lobby chat: Bob has joined the lobby."); }));

  LobbyMenuItem leave;
  leave.command = kLobbyCommandLeave;
  g_pGameClient->LeaveLobby(leave);
  EXPECT_TRUE(Net_IsHost());
  EXPECT_FALSE(Net_IsInLobby());
  EXPECT_EQ(State(), k_EClientMainMenu);

  ASSERT_TRUE(Lobby_JoinById(lobbyId));
  ASSERT_TRUE(FramesUntil([&] { return State() == k_EClientInLobby; }));
  EXPECT_FALSE(Net_IsHost());
  g_pGameClient->LeaveLobbyNow();
  EXPECT_TRUE(Net_IsHost());
  EXPECT_FALSE(Net_IsInLobby());
  EXPECT_FALSE(Lobby_JoinById(online::MakeUserId(3)));
}

// The lobby menu's commands as the lobby object lists them for the owner:
// ready toggles the own member data, start tells the members the game is
// starting and makes this machine the host, invite opens the service's
// invite dialog for the lobby. The owner's member limit turns a third
// member away.
TEST_F(GameClient, LobbyMenuCommandsAndTheMemberLimit) {
  Make(0);
  ClientOn(0, false);
  g_pGameClient->lobbyId = 0;
  Steam_SetCreatingLobbyState();
  ASSERT_TRUE(FramesUntil([&] { return State() == k_EClientInLobby; }));
  const u64 lobby = g_pGameClient->lobbyId;
  auto join = [&](int i) {
    Make(i);
    i32 result = 0;
    online::CallResult joined;
    joined.Set(svc[i].get(), svc[i]->JoinLobby(lobby), [&result](const online::Callback& cb) { result = cb.result; });
    EXPECT_TRUE(PumpUntil([&result] { return result != 0; }));
    return result;
  };
  ASSERT_EQ(join(1), online::kEnterSuccess);
  ASSERT_TRUE(FramesUntil([&] { return g_Peers[1].valid; }));
  auto item = [&](i32 command) {
    for (const LobbyMenuItem& i : g_pGameClient->lobby->items)
      if (i.command == command) return i;
    ADD_FAILURE() << "no item for command " << command;
    return LobbyMenuItem{};
  };
  const u64 alice = a()->GetUserId();
  auto bobSees = [&](const char* value) {
    return PumpUntil([&] { return b()->GetLobbyMemberData(lobby, alice, "ready") == value; });
  };
  ASSERT_EQ(a()->GetLobbyMemberData(lobby, alice, "ready"), "1");
  g_pGameClient->LeaveLobby(item(kLobbyCommandToggleReady));
  EXPECT_TRUE(bobSees("0"));
  g_pGameClient->LeaveLobby(item(kLobbyCommandToggleReady));
  EXPECT_TRUE(bobSees("1"));

  Net_SetHost(false);  // whatever this machine was, a start makes it the host
  g_pGameClient->LeaveLobby(item(kLobbyCommandStart));
  EXPECT_TRUE(Net_IsHost());
  EXPECT_TRUE(PumpUntil([&] { return b()->GetLobbyData(lobby, "game_starting") == "1"; }));

  const LobbyMenuItem invite = item(kLobbyCommandInvite);
  EXPECT_EQ(invite.id, lobby);
  g_pGameClient->LeaveLobby(invite);
  EXPECT_TRUE(Console_Contains(L"Online: no overlay here (\"LobbyInvite\" for " + std::to_wstring(lobby) + L")"));
  EXPECT_EQ(State(), k_EClientInLobby);
  EXPECT_TRUE(Net_IsInLobby());

  Lobby_SetMemberLimit(2);
  EXPECT_EQ(Lobby_GetMemberLimit(), 2);
  EXPECT_EQ(join(2), online::kEnterFull);
  EXPECT_EQ(a()->GetNumLobbyMembers(lobby), 2);
}

// Each call result counts only in its own state; both failures have their
// texts.
TEST_F(GameClient, CallResultsAndFailures) {
  MakeLobby(0);
  Make(1);
  Net_BindLayerForTests(b());
  GameClient_Create(&engine);
  g_pGameClient->JoinLobby(lobbyId);
  g_pGameClient->SetGameState(k_EClientFindLobby);
  Frame();
  PumpUntil([] { return false; }, 600);
  EXPECT_EQ(State(), k_EClientFindLobby);
  EXPECT_FALSE(Net_IsInLobby());

  g_pGameClient->SetGameState(k_EClientCreatingLobby);
  Frame();
  g_pGameClient->SetGameState(k_EClientMainMenu);
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(State(), k_EClientMainMenu);
  EXPECT_FALSE(Net_IsInLobby());

  g_pGameClient->JoinLobby(online::MakeLobbyId(0x5EED));  // no such lobby
  ASSERT_TRUE(FramesUntil([&] { return State() == k_EClientConnectionFailure; }, 15000));
  EXPECT_STREQ(g_pGameClient->errorText, "Failed to enter lobby");

  // A service that no longer runs refuses the lobby at once.
  b()->Shutdown();
  g_pGameClient->SetGameState(k_EClientCreatingLobby);
  Frame();
  EXPECT_EQ(State(), k_EClientConnectionFailure);
  EXPECT_STREQ(g_pGameClient->errorText, "Failed to create lobby (lost connection to Steam back-end servers.");
  EXPECT_TRUE(Console_Contains(L"failed to create lobby"));
}

// The overlay pauses a local game that runs and resumes it; a game paused
// before stays paused, and an online game goes on.
TEST_F(GameClient, OverlayPausesALocalGame) {
  Make(0);
  ClientOn(0, true);
  online::Callback shown, hidden;
  shown.type = hidden.type = online::CallbackType::GameOverlayActivated;
  shown.result = 1;
  Game_SetNetMode(kNetSingle);
  Game_SetInGame(1);
  g_GamePaused = 0;
  g_pGameClient->OnOverlayActivated(shown);
  EXPECT_EQ(g_GamePaused, 1);
  g_pGameClient->OnOverlayActivated(shown);  // the flag is read, not toggled
  EXPECT_EQ(g_GamePaused, 1);
  g_pGameClient->OnOverlayActivated(hidden);
  EXPECT_EQ(g_GamePaused, 0);
  g_pGameClient->OnOverlayActivated(hidden);
  EXPECT_EQ(g_GamePaused, 0);

  g_GamePaused = 1;
  g_pGameClient->OnOverlayActivated(shown);
  g_pGameClient->OnOverlayActivated(hidden);
  EXPECT_EQ(g_GamePaused, 1);

  g_GamePaused = 0;
  Game_SetNetMode(kNetOnline);
  g_pGameClient->OnOverlayActivated(shown);
  EXPECT_EQ(g_GamePaused, 0);
  g_GamePaused = 0;
  Game_SetInGame(0);

  // A lost client process asks the engine to quit once.
  g_pGameClient->OnIPCFailure({});
  g_pGameClient->OnIPCFailure({});
  EXPECT_EQ(engine.quits, 1);
}
