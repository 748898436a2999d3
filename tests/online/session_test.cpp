// The online game's session between the machines of one lobby: the owner's
// start with its requests and force-ready countdown, the start handshake, the
// game each lobby game becomes, joining a running game, quitting, kicking and
// the end of a game. Each machine's game client runs in turn over its own
// service; the messages go between the services as packets and lobby chat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/netpacket_world.h"
#include "hud/hud.h"
#include "lobby_fixture.h"
#include "platform/system/system.h"
#include "support/test_support.h"

namespace {

class Session : public lobby_test::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
    if (!RegObject_GetListHead()) {
      ASSERT_GT(RegObject_RegisterObjects("registry.txt"), 0);
      RegObject_LoadAll(false);
    }
    g_NetStart = NetStartState{};
    g_JoinState = JoinState{};
    g_LastLobby = LastLobby{};
    g_Rules = RulesState{};
    Hud_ClearMessages();
    g_SteamRunning = 1;
  }
  void TearDown() override {
    // A client's game would end as the client goes: end it first.
    Game_SetInGame(0);
    LobbyTest::TearDown();
    g_NetStart = NetStartState{};
    g_JoinState = JoinState{};
    g_Rules = RulesState{};
    Hud_ClearMessages();
    g_SteamRunning = 0;
  }

  u64 Id(int i) { return svc[i]->GetUserId(); }

  // The game client of machine i (the owner hosts).
  void Machine(int i) {
    GameClient_Delete();
    ClientOn(i, i == 0);
  }
  // Machine i's member data as its own lobby code writes it, seen by A.
  void SetMember(int i, const char* key, const char* value) {
    ASSERT_TRUE(svc[i]->SetLobbyMemberData(lobbyId, key, value));
    ASSERT_TRUE(PumpUntil([&] { return a()->GetLobbyMemberData(lobbyId, Id(i), key) == value; }));
  }
  // The owner's machine with its members as its lobby screen sees them.
  void Owner() {
    Machine(0);
    Lobby_SetLocalReady(true);
    Lobby_RefreshPeers();
  }
  // A new lobby of A and `members` members, each member's data set as its
  // machine writes it, then the owner's machine.
  struct MemberData {
    int machine;
    const char* key;
    const char* value;
  };
  void OwnerOf(int members, std::initializer_list<MemberData> data = {}) {
    MakeLobby(members);
    for (const MemberData& d : data) SetMember(d.machine, d.key, d.value);
    Owner();
  }
  // A running online free-play round on this machine with the given
  // machines' players seated in slots 0, 1, ...
  void Round(std::initializer_list<int> machines) {
    Players_Clear();
    Actor_DestroyAll();
    netfuzz::OnlineRound();
    u32 slot = 0;
    for (int i : machines) {
      Player_SetSteamId(slot, static_cast<u32>(Id(i)), static_cast<u32>(Id(i) >> 32));
      ASSERT_TRUE(Player_Spawn(slot, 0, 1, i == 0 && Net_IsHost()));
      ++slot;
    }
  }
  // The texts of the lobby chat that machine i's service receives.
  struct ChatLog {
    online::Service* s;
    u64 lobby;
    int token;
    std::vector<std::wstring> texts;
    ChatLog(online::Service* service, u64 id) : s(service), lobby(id) {
      token = s->Subscribe(online::CallbackType::LobbyChatMsg, [this](const online::Callback& cb) {
        std::vector<u8> bytes(1024);
        const i32 n = s->GetLobbyChatEntry(lobby, cb.chatId, nullptr, bytes.data(), 1024, nullptr);
        std::wstring t;
        for (i32 k = 0; k + 1 < n; k += 2) {
          const wchar_t ch = static_cast<wchar_t>(bytes[k] | (bytes[k + 1] << 8));
          if (!ch) break;
          t.push_back(ch);
        }
        texts.push_back(t);
      });
    }
    ~ChatLog() { s->Unsubscribe(token); }
  };
  // The next game message machine i's service holds (pumping for it), or
  // none within the wait.
  struct Packet {
    u64 sender = 0;
    std::vector<u8> bytes;
  };
  Packet Next(int i, int ms = 3000) {
    Packet p;
    u32 size = 0;
    if (!PumpUntil([&] { return svc[i]->IsP2PPacketAvailable(&size, kGameChannel); }, ms)) return p;
    p.bytes.resize(size);
    u32 got = 0;
    svc[i]->ReadP2PPacket(p.bytes.data(), size, &got, &p.sender, kGameChannel);
    p.bytes.resize(got);
    return p;
  }
  // The packet through this machine's dispatch.
  static bool Take(const Packet& p) {
    return Net_HandlePacket(p.sender, p.bytes.data(), static_cast<u32>(p.bytes.size()));
  }
  // The owner's press starts nothing and sends the one text `log` receives.
  void PressTells(ChatLog& log, const std::wstring& text) {
    EXPECT_FALSE(Lobby_StartGame(false));
    ASSERT_TRUE(PumpUntil([&] { return log.texts.size() == 1; }));
    EXPECT_EQ(log.texts[0], text);
  }
  // Pumps until the lobby sees n members.
  bool Members(int n) {
    return PumpUntil([&] { return a()->GetNumLobbyMembers(lobbyId) == n; });
  }
};

TEST_F(Session, AHostAloneStartsAtOnce) {
  MakeLobby(0);
  // As the lobby's creation does: the room's members listed, then ready.
  Machine(0);
  Lobby_RefreshPeers();
  Lobby_SetLocalReady(true);
  i32 sends = 0;
  Lobby_LastSentChat(nullptr, &sends);
  const i32 before = sends;
  EXPECT_TRUE(Lobby_StartGame(false));
  EXPECT_TRUE(Net_IsOnlineGame());
  EXPECT_EQ(g_NetStart.awaitingAcks, 0);
  EXPECT_EQ(Menu_GetScreen(), 0);
  EXPECT_TRUE(Console_Contains(L"Online game started: FreePlay - Warehouse, gametype 0, 1 players"));
  EXPECT_EQ(a()->GetLobbyData(lobbyId, "gameprogress"), "1");
  EXPECT_EQ(Member(0, Id(0), "ingame"), "1");
  Lobby_LastSentChat(nullptr, &sends);
  EXPECT_EQ(sends, before) << "no message to anyone";
}

// The first press asks the members to get ready, the second starts the
// countdown; a member becomes ready at its 3; the forced start sends the
// start information, the member answers, and the first answer starts the
// host's game with both players.
TEST_F(Session, PressesAskThenForceAndTheHandshakeStartsTheHost) {
  OwnerOf(1);
  ChatLog seenByB(b(), lobbyId);
  PressTells(seenByB, L"Alice wants to start the game. Click Ready.");
  EXPECT_TRUE(g_NetSessionFlags.startRequested);
  EXPECT_FALSE(g_NetSessionFlags.forceReady);
  EXPECT_FALSE(Lobby_StartGame(false));
  EXPECT_TRUE(g_NetSessionFlags.forceReady);
  EXPECT_FLOAT_EQ(g_NetStart.forceReadyCountdown, 11.0f);
  EXPECT_FALSE(Lobby_StartGame(false)) << "the countdown runs";
  EXPECT_EQ(Menu_GetScreen(), 0);

  // The countdown's 3 reaches B, whose lobby code makes it ready.
  Lobby_SendForceReady(3);
  Machine(1);
  ASSERT_TRUE(PumpUntil([&] { return Member(1, Id(1), "ready") == "1"; }));
  Owner();
  ASSERT_TRUE(PumpUntil([&] {
    Lobby_RefreshPeers();
    return g_Peers[1].present == 1;
  }));

  testing_support::FixedTime time(20000);
  Timer_Tick();
  EXPECT_TRUE(Lobby_StartGame(true));
  EXPECT_EQ(Menu_GetScreen(), kScreenCreatingGame);
  EXPECT_EQ(g_NetStart.awaitingAcks, 1);
  EXPECT_EQ(g_NetStart.memberCount, 2);
  EXPECT_FALSE(g_NetSessionFlags.startRequested);
  EXPECT_FALSE(Net_IsOnlineGame()) << "the member is told first";
  EXPECT_EQ(Member(0, Id(0), "ingame"), "1");
  EXPECT_EQ(a()->GetLobbyData(lobbyId, "gameprogress"), "1");

  // The start information, at most once per 52.63 ms.
  Net_HostSendStartInfo();
  Net_HostSendStartInfo();
  const Packet info = Next(1);
  ASSERT_EQ(info.bytes.size(), sizeof(StartInfoPacket));
  EXPECT_EQ(info.sender, Id(0));
  EXPECT_TRUE(Next(1, 150).bytes.empty());
  time.AdvanceMs(53);
  Timer_Tick();
  Net_HostSendStartInfo();
  EXPECT_EQ(Next(1).bytes.size(), sizeof(StartInfoPacket));

  Machine(1);
  EXPECT_TRUE(Take(info));
  Owner();
  const Packet ack = Next(0);
  ASSERT_EQ(ack.bytes.size(), sizeof(StartAckPacket));
  EXPECT_TRUE(Take(ack));
  EXPECT_EQ(g_NetStart.awaitingAcks, 0);
  EXPECT_EQ(g_Peers[1].acknowledged, 1);
  EXPECT_TRUE(Net_IsOnlineGame());
  EXPECT_FALSE(g_NetSessionFlags.forceReady);
  EXPECT_EQ(Players_Count(), 2);
  EXPECT_TRUE(Console_Contains(L"Online game started: FreePlay - Warehouse, gametype 0, 2 players"));
}

TEST_F(Session, TheNetworkStepCountsForceReadyDownAndStarts) {
  OwnerOf(1);
  ChatLog seenByB(b(), lobbyId);
  Lobby_StartGame(false);
  Lobby_StartGame(false);
  ASSERT_TRUE(g_NetSessionFlags.forceReady);
  for (int frame = 0; frame < 60 * 12; ++frame) Steam_RunFrame(1.0f / 60.0f);
  PumpUntil([&] { return seenByB.texts.size() == 12; });
  std::vector<std::wstring> expected = {L"Alice wants to start the game. Click Ready."};
  for (int n = 10; n >= 0; --n) expected.push_back(L"Force Ready in " + std::to_wstring(n));
  EXPECT_EQ(seenByB.texts, expected);
  EXPECT_EQ(Menu_GetScreen(), kScreenCreatingGame);
  EXPECT_EQ(g_NetStart.awaitingAcks, 1);
}

TEST_F(Session, TwoPlayerGamesRefuseOneMemberUnlessForced) {
  OwnerOf(0);
  for (i32 game : {11, 12}) {
    SCOPED_TRACE(game);
    Hud_ClearMessages();
    g_LobbySettings.gameChoice = game;
    EXPECT_FALSE(Lobby_StartGame(false));
    const HudMessage* m = Hud_FindMessage(L"This game requires at least two players");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, 22);
    EXPECT_FLOAT_EQ(m->duration, 8.0f);
    EXPECT_FALSE(Net_IsOnlineGame());
    EXPECT_TRUE(Lobby_StartGame(true));
    EXPECT_TRUE(Net_IsOnlineGame());
    EXPECT_TRUE(Console_Contains(L"gametype " + std::to_wstring(game) + L", 1 players"));
    Game_SetInGame(0);
  }
}

TEST_F(Session, AMemberInTheGameIsAskedToJoin) {
  OwnerOf(1, {{1, "ready", "1"}, {1, "ingame", "1"}});
  ChatLog seenByB(b(), lobbyId);
  PressTells(seenByB, L"Alice wants to start the game. Join the lobby.");
  EXPECT_FALSE(g_NetSessionFlags.startRequested);
  EXPECT_FALSE(Lobby_StartGame(false)) << "asked again, no countdown";
  EXPECT_FALSE(g_NetSessionFlags.forceReady);
}

TEST_F(Session, BeginOnlineGameByLobbyGameType) {
  OwnerOf(0);
  struct Row {
    i32 game;
    i32 type;
    i32 map;
    bool barricade;
    bool koth;
  } rows[] = {
      {-1, kGameFreePlay, 0, false, false}, {0, kGameFreePlay, 0, false, false}, {1, kGameFreePlay, 1, false, false},
      {2, kGameFreePlay, 2, false, false},  {3, kGameFreePlay, 0, true, false},  {4, kGameFreePlay, 1, true, false},
      {5, kGameFreePlay, 2, true, false},   {6, kGameFreePlay, 3, true, false},  {7, kGameFreePlay, 4, true, false},
      {8, kGameFreePlay, 5, true, false},   {9, kGameFreePlay, 6, true, false},  {10, kGameFreePlay, 7, true, false},
      {11, kGameSurvival, 1, false, false}, {12, kGameFreePlay, 0, false, true}, {13, kGameFreePlay, 0, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.game);
    // What the last game left behind.
    Game_SetType(kGameMissions);
    Game_SetMapIndex(9);
    Game_SetBarricade(!r.barricade);
    Game_SetKingOfTheHill(!r.koth);
    g_ClientNetState.hostSilence = 30;
    g_LobbySettings.gameChoice = r.game;
    Console_Clear();
    Net_BeginOnlineGame();
    EXPECT_EQ(Game_GetType(), r.type);
    EXPECT_EQ(Game_GetMapIndex(), r.map);
    EXPECT_EQ(Game_IsBarricade(), r.barricade);
    EXPECT_EQ(Game_IsKingOfTheHill(), r.koth);
    EXPECT_TRUE(Net_IsOnlineGame());
    EXPECT_EQ(g_ClientNetState.hostSilence, 0);
    EXPECT_EQ(Menu_GetScreen(), 0);
    wchar_t line[128];
    std::swprintf(line, 128, L"Online game started: %ls, gametype %d, 1 players", Level_GetNameByIndex(r.game), r.game);
    EXPECT_TRUE(Console_Contains(line)) << Sys_WideToUtf8(line);
    Game_SetInGame(0);
  }
}

// A member asks for a slot in the running game: once per 58.82 ms, and the
// host seats it in the first free slot with its lobby class and level and
// item 9.
TEST_F(Session, AJoinRequestGetsTheFirstFreeSlot) {
  OwnerOf(2, {{2, "playerclass", "2"}, {2, "playerlevel", "5"}});
  Round({0, 1});
  testing_support::FixedTime time(30000);
  Timer_Tick();
  // C's machine sends (its client would end this machine's game as it goes).
  Net_BindLayerForTests(c());
  g_NetSessionFlags.readyStarted = 0;  // not ready since its last game
  Net_SendJoinRequest(Id(0));
  Net_SendJoinRequest(Id(0));
  EXPECT_TRUE(g_NetSessionFlags.readyStarted) << "the joiner takes the host's states";
  Net_BindLayerForTests(a());
  const Packet request = Next(0);
  ASSERT_EQ(request.bytes.size(), sizeof(JoinRequestPacket));
  EXPECT_TRUE(Next(0, 150).bytes.empty()) << "the second waits for its time";
  EXPECT_TRUE(Take(request));
  ASSERT_EQ(Players_Count(), 3);
  EXPECT_EQ(Player_GetSteamId(2), Id(2));
  const CActor* joined = Player_GetActor(2);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->playerClass, 2);
  EXPECT_EQ(joined->playerRank, 5);
  EXPECT_TRUE(joined->itemOwned[9]);
  EXPECT_FALSE(Player_IsLocal(2));
}

TEST_F(Session, JoinRequestRefusals) {
  OwnerOf(2);
  const u64 here = lobbyId, elsewhere = online::MakeLobbyId(0x777);
  struct Row {
    const char* what;
    int sender;  // machine, or -1 a stranger, -2 no one, -3 the lobby itself
    u64 lobby;
    std::function<void()> setup;
    bool taken;
  } rows[] = {
      {"the slot is held", 1, here, [] {}, true},
      {"four players play", 2, here,
       [&] {
         for (u32 s = 2; s < 4; ++s) {
           const u64 id = online::MakeUserId(900 + s);
           Player_SetSteamId(s, static_cast<u32>(id), static_cast<u32>(id >> 32));
           Player_Spawn(s, 0, 1, false);
         }
       },
       true},
      {"the level is completed", 2, here, [] { g_Rules.levelCompleted = 1; }, true},
      {"a member the room does not list", 2, here, [] { Peers_Clear(); }, true},
      {"no one", -2, here, [] {}, false},
      {"a lobby's id", -3, here, [] {}, false},
      {"another lobby", 2, elsewhere, [] {}, false},
      {"a stranger", -1, here, [] {}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Lobby_RefreshPeers();
    Round({0, 1});
    g_Rules = RulesState{};
    r.setup();
    const i32 count = Players_Count();
    const u64 sender = r.sender >= 0 ? Id(r.sender) : r.sender == -1 ? online::MakeUserId(4242) : r.sender == -2 ? 0 : here;
    const std::vector<u8> bytes = netfuzz::Bytes(NetMsg_JoinRequest(r.lobby));
    EXPECT_EQ(Net_HandlePacket(sender, bytes.data(), static_cast<u32>(bytes.size())), r.taken);
    EXPECT_EQ(Players_Count(), count);
    EXPECT_LT(Players_SlotBySteamId(static_cast<u32>(Id(2)), static_cast<u32>(Id(2) >> 32)), 2);
  }
}

// "QTGM" frees the sender's slot; this machine's own "QTGM" does not.
TEST_F(Session, AMemberThatQuitsLeavesTheGame) {
  OwnerOf(1);
  Round({0, 1});
  Chat(0, Utf16(L"QTGM"));
  Chat(1, Utf16(L"QTGM"));
  ASSERT_TRUE(PumpUntil([] { return Player_GetActor(1) == nullptr; }));
  PumpUntil([] { return false; }, 100);
  EXPECT_NE(Player_GetActor(0), nullptr);
  EXPECT_EQ(Player_GetSteamId(1), 0u);
}

TEST_F(Session, TheOwnerKicksAMemberOutOfTheLobby) {
  OwnerOf(1);
  Round({0, 1});
  EXPECT_FALSE(Lobby_KickMember(Id(0))) << "not this machine";
  EXPECT_FALSE(Lobby_KickMember(0));
  EXPECT_TRUE(Lobby_KickMember(Id(1)));
  EXPECT_EQ(Player_GetActor(1), nullptr);
  const Packet kick = Next(1);
  ASSERT_EQ(kick.bytes.size(), sizeof(KickPacket));

  // B, in the room with its class previews.
  Machine(1);
  for (int c = 0; c < kClassCount; ++c) netfuzz::Template(Class_GetModel(c));
  ASSERT_TRUE(ClassSelect_CreatePreviewActor(0, 2));
  ASSERT_EQ(ClassSelect_GetPreviewClass(0), 2);
  Hud_ClearMessages();
  Console_Clear();
  EXPECT_TRUE(Take(kick));
  EXPECT_TRUE(Console_Contains(L"Received a lobby kick/disconnect msg"));
  EXPECT_TRUE(Console_Contains(L"Handled lobby kick/disconnect msg"));
  EXPECT_TRUE(Console_Contains(L"...Quitting the game"));
  EXPECT_EQ(ClassSelect_GetPreviewClass(0), 0);
  EXPECT_FALSE(g_pGameClient->HasLobby());
  EXPECT_EQ(g_NetSessionFlags.kickedLobby, lobbyId);
  EXPECT_EQ(g_LastLobby.id, lobbyId);
  EXPECT_TRUE(g_LastLobby.remembered);
  EXPECT_EQ(Menu_GetScreen(), kScreenConnectFailed);
  const HudMessage* m = Hud_FindMessage(L"Failed to connect to game");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 5);
  EXPECT_TRUE(Members(1));
}

TEST_F(Session, AMemberCannotKick) {
  MakeLobby(2);
  Machine(1);
  EXPECT_FALSE(Lobby_KickMember(Id(2)));
  EXPECT_TRUE(Next(2, 200).bytes.empty()) << "nothing was sent";
  // A kick made by hand from B is refused by C.
  Machine(2);
  const std::vector<u8> bytes = netfuzz::Bytes(NetMsg_Kick(lobbyId));
  EXPECT_FALSE(Net_HandlePacket(Id(1), bytes.data(), static_cast<u32>(bytes.size())));
  EXPECT_TRUE(g_pGameClient->HasLobby());
  EXPECT_FALSE(Console_Contains(L"Received a lobby kick/disconnect msg"));
}

TEST_F(Session, EndGameBranches) {
  struct Row {
    const char* what;
    int machine;
    bool inLobby;
    bool failed;
    bool keepLobby;
    i32 screen;
    u32 clientState;
    bool leavesLobby;
    bool failureMessage;
  } rows[] = {
      {"client back to the room", 1, true, false, false, kScreenLobbyRoom, k_EClientInLobby, false, false},
      {"client failed in the room", 1, true, true, false, kScreenConnectFailed, 0, false, true},
      {"host back to the room", 0, true, false, false, kScreenLobbyRoom, k_EClientInLobby, false, false},
      {"client leaving the lobby", 1, true, false, true, kScreenMainMenu, k_EClientMainMenu, true, false},
      {"client failed leaving the lobby", 1, true, true, true, kScreenMainMenu, k_EClientMainMenu, true, false},
      {"no lobby", 1, false, false, false, kScreenMainMenu, k_EClientMainMenu, false, false},
      {"no lobby, failed", 1, false, true, false, kScreenConnectFailed, k_EClientMainMenu, false, true},
  };
  MakeLobby(1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (a()->GetNumLobbyMembers(lobbyId) < 2) {
      b()->JoinLobby(lobbyId);
      ASSERT_TRUE(Members(2));
    }
    Machine(r.machine);
    Lobby_SetLocalReady(true);
    Lobby_SetLocalInGame(true);
    Round({0, 1});
    g_GamePaused = 1;
    Lobby_SetMemberLimit(2);  // as a silent player's drop leaves it (the owner's only)
    if (!r.inLobby) g_pGameClient->lobbyId = 0;
    const u32 stateBefore = g_pGameClient->state;
    Hud_ClearMessages();
    g_HudLastNoticeText[0] = 0;
    Console_Clear();
    Steam_EndGame(r.failed, r.keepLobby);
    EXPECT_TRUE(Console_Contains(L"Steam_EndGame"));
    EXPECT_FALSE(Game_IsInGame());
    EXPECT_EQ(g_GamePaused, 0);
    EXPECT_FALSE(g_NetSessionFlags.readyStarted);
    EXPECT_EQ(Menu_GetScreen(), r.screen);
    EXPECT_EQ(g_pGameClient->state, r.clientState ? r.clientState : stateBefore);
    EXPECT_EQ(Hud_FindMessage(L"Failed to connect to game") != nullptr, r.failureMessage);
    EXPECT_EQ(Console_Contains(L"...Quitting the game"), r.leavesLobby || !r.inLobby);
    if (r.leavesLobby) {
      EXPECT_FALSE(g_pGameClient->HasLobby());
      EXPECT_EQ(g_LastLobby.id, lobbyId);
      EXPECT_TRUE(Members(1));
    } else if (r.inLobby) {
      const u64 self = Id(r.machine);
      EXPECT_EQ(Member(r.machine, self, "ingame"), "0");
      EXPECT_EQ(Member(r.machine, self, "ready"), r.machine == 0 ? "1" : "0");
      EXPECT_EQ(a()->GetLobbyMemberLimit(lobbyId), 4) << "the owner's room takes four again";
    }
  }

  // A client's game client going away (the program exits) ends its game as
  // failed.
  Machine(1);
  Lobby_SetLocalInGame(true);
  Round({0, 1});
  Console_Clear();
  g_HudLastNoticeText[0] = 0;
  GameClient_Delete();
  EXPECT_TRUE(Console_Contains(L"Steam_EndGame"));
  EXPECT_FALSE(Game_IsInGame());
  EXPECT_EQ(Menu_GetScreen(), kScreenConnectFailed);
  EXPECT_EQ(Member(1, Id(1), "ingame"), "0");

  // The host leaving the lobby after a silent player's drop: the member who
  // takes the room over finds it full size.
  Machine(0);
  Lobby_SetLocalInGame(true);
  Round({0, 1});
  Lobby_SetMemberLimit(2);
  ASSERT_TRUE(PumpUntil([&] { return b()->GetLobbyMemberLimit(lobbyId) == 2; }));
  Steam_EndGame(false, true);
  ASSERT_TRUE(PumpUntil([&] { return b()->GetLobbyOwner(lobbyId) == Id(1); }));
  EXPECT_EQ(b()->GetLobbyMemberLimit(lobbyId), 4);
}

}  // namespace
