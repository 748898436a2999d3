// The per-frame online step at 1/60 s: what it asks of the senders, the lobby
// and voice code (recording stand-ins in its call table) on each frame and in
// which order, and what it does itself: the silence drops of the host, the
// time-outs of a joiner and of a client, the pause on a lost device.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "hud/hud.h"
#include "menu/menu.h"
#include "net_fixture.h"
#include "online/lobby.h"
#include "online/netstep.h"
#include "platform/system/system.h"

namespace {

constexpr f32 kFrame = 1.0f / 60.0f;

struct Call {
  std::string what;
  int frame;
};
std::vector<Call> g_calls;
int g_frame = 0;

void Record(std::string what) { g_calls.push_back({std::move(what), g_frame}); }

NetStepCalls Recording() {
  NetStepCalls c;
  c.sendStartInfo = [] { Record("startInfo"); };
  c.sendState = [](f32) { Record("state"); };
  c.sendUpdate = [] {
    Record("update");
    return true;
  };
  c.sendForceReady = [](i32 seconds) { Record("forceReady(" + std::to_string(seconds) + ")"); };
  c.startGame = [](bool forced) {
    Record(forced ? "startGame(forced)" : "startGame");
    return true;
  };
  c.sendJoinRequest = [](u64 owner) { Record(owner && owner == Net_LobbyOwner() ? "join(owner)" : "join(other)"); };
  c.endGame = [](bool failed, bool keepLobby) {
    Record(std::string("endGame(") + (failed ? "failed" : "") + (keepLobby ? ",keep" : "") + ")");
  };
  c.voiceFrame = [] { Record("voice"); };
  c.voiceSpeaking = [](bool speaking) { Record(speaking ? "speaking" : "silent"); };
  c.clientFrame = [] { Record("clientFrame"); };
  return c;
}

class NetStep : public net_test::NetTest {
 public:
  // (Public for the rows' set-ups.)
  using NetTest::AsClient;
  using NetTest::AsHost;
  using NetTest::Seat;

 protected:
  void SetUp() override {
    NetTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    g_NetStepCalls = NetStep_DefaultCalls();
    NetTest::TearDown();
  }
  void Reset() {
    g_NetStepCalls = Recording();
    g_calls.clear();
    g_ClientNetState = ClientNetState{};
    g_NetStart = NetStartState{};
    g_JoinState = JoinState{};
    g_NetSessionFlags = NetSessionFlags{};
    g_NetTimers = NetTimers{};
    g_GameSettings = GameSettings{};
    g_GameSettings.voiceenable = 0;
    g_KeyState[g_GameSettings.bind_pushtotalk] = 0;
    g_GamePaused = 0;
    Players_Clear();
    Peers_Clear();
    Hud_ClearMessages();
    Console_Clear();
    netfuzz::OnlineRound();
    lobby().a()->SetLobbyMemberLimit(lobby().id, 4);
  }

 public:
  u64 A() { return lobby().a()->GetUserId(); }
  u64 B() { return lobby().b()->GetUserId(); }
  // The owner hosting a running game at that clock, with B's remote player
  // in slot 1 and the lobby's members in the peer table.
  void HostAtClock(f32 clock) {
    AsHost();
    Seat(0, A(), true);
    Seat(1, B(), false);
    // (The slot's name comes from the running service, which a test has not.)
    std::wcscpy(g_PlayerSlots[1].name, L"Bob");
    Lobby_RefreshPeers();
    // (The game's clock runs 3 s behind the rules' raw clock.)
    Game_SetClock(clock + 3.0f);
    ASSERT_FLOAT_EQ(Game_GetClock(), clock);
  }
  static bool PeerListed(u64 id) {
    for (const PeerEntry& p : g_Peers)
      if (p.id == id) return true;
    return false;
  }
  static int Frames(f32 seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }
  static void RunFor(f32 seconds) {
    const int frames = Frames(seconds);
    for (g_frame = 1; g_frame <= frames; ++g_frame) Steam_RunFrame(kFrame);
  }
};

}  // namespace

TEST_F(NetStep, WhatEachFrameAsksForAndInWhichOrder) {
  // A call made on every frame from the first, up to `until` seconds when
  // given and never after.
  struct Each {
    const char* call;
    f32 until = -1;
  };
  // The other calls, in this order, each at its time (a frame either way).
  struct Once {
    const char* call;
    f32 at;
  };
  struct Row {
    const char* name;
    void (*arrange)(NetStep&);
    f32 seconds;
    std::vector<Each> each;
    std::vector<Once> once;
    void (*check)(NetStep&);
  };
  const Row rows[] = {
      {"a client in a running game hears nothing from its host",
       [](NetStep& t) { t.AsClient(); }, 21, {{"update"}}, {{"endGame(failed)", 20}}, nullptr},
      {"a member 60 s in a lobby", [](NetStep& t) {
         t.AsClient(false);
         Game_SetInGame(0);
       }, 60, {}, {}, nullptr},
      {"a client 60 s in the menus", [](NetStep& t) {
         t.AsClient(false);
         g_pGameClient->lobbyId = 0;
         Game_SetInGame(0);
       }, 60, {}, {}, nullptr},
      {"the host drops a player silent 16 s at clock 16 s", [](NetStep& t) { t.HostAtClock(16.0f); }, 16.05f,
       {{"state"}}, {},
       [](NetStep& t) {
         EXPECT_EQ(Player_GetActor(1), nullptr);
         EXPECT_NE(Player_GetActor(0), nullptr) << "a local player is never silent";
         EXPECT_TRUE(Console_Contains(L"Online: player Bob left (slot 1)"));
         EXPECT_NE(Hud_FindMessage(L"Bob has left the game"), nullptr);
         EXPECT_FALSE(PeerListed(t.B()));
         EXPECT_TRUE(PeerListed(t.A()));
         EXPECT_EQ(Lobby_GetMemberLimit(), 1);
         EXPECT_EQ(Players_Count(), 1);
         // The game ends: the room takes four again.
         Steam_EndGame(false, false);
         EXPECT_EQ(Lobby_GetMemberLimit(), 4);
       }},
      {"the host keeps a player silent 15.9 s at clock 16 s", [](NetStep& t) { t.HostAtClock(16.0f); }, 15.9f,
       {{"state"}}, {},
       [](NetStep& t) {
         EXPECT_NE(Player_GetActor(1), nullptr);
         EXPECT_TRUE(PeerListed(t.B()));
       }},
      {"at clock 15.9 s the host drops nobody", [](NetStep& t) { t.HostAtClock(15.9f); }, 30, {{"state"}}, {},
       [](NetStep& t) {
         EXPECT_NE(Player_GetActor(1), nullptr);
         EXPECT_FALSE(Console_Contains(L"Online: player"));
         EXPECT_TRUE(PeerListed(t.B()));
         EXPECT_EQ(Lobby_GetMemberLimit(), 4);
       }},
      {"force-ready counts down and starts once", [](NetStep& t) {
         t.AsHost();
         Game_SetInGame(0);
         g_NetSessionFlags.forceReady = 1;
       }, 12, {},
       {{"forceReady(10)", 0}, {"forceReady(9)", 1}, {"forceReady(8)", 2}, {"forceReady(7)", 3},
        {"forceReady(6)", 4}, {"forceReady(5)", 5}, {"forceReady(4)", 6}, {"forceReady(3)", 7},
        {"forceReady(2)", 8}, {"forceReady(1)", 9}, {"forceReady(0)", 10}, {"startGame(forced)", 11}},
       nullptr},
      {"no count while acknowledgements are awaited", [](NetStep& t) {
         t.AsHost();
         Game_SetInGame(0);
         g_NetSessionFlags.forceReady = 1;
         g_NetStart.awaitingAcks = 1;
       }, 3, {{"startInfo"}}, {},
       [](NetStep&) { EXPECT_FLOAT_EQ(g_NetStart.forceReadyCountdown, 11.0f); }},
      {"the start information goes out in place of the host's state", [](NetStep& t) {
         t.AsHost();
         g_NetStart.awaitingAcks = 1;
       }, 1, {{"startInfo"}}, {}, nullptr},
      {"a joiner asks the owner for 10 s", [](NetStep& t) {
         t.AsClient(false);
         Game_SetInGame(0);
         g_JoinState.joining = 1;
       }, 12, {{"join(owner)", 10}}, {},
       [](NetStep&) {
         EXPECT_EQ(g_JoinState.joining, 0);
         EXPECT_FLOAT_EQ(g_JoinState.timer, 0.0f);
       }},
      {"no join request from a running game", [](NetStep& t) {
         t.AsClient();
         g_JoinState.joining = 1;
       }, 1, {{"update"}}, {}, nullptr},
      {"voiceenable 0: no voice calls", [](NetStep& t) { t.AsHost(); }, 1, {{"state"}}, {}, nullptr},
      {"voice on, push-to-talk up", [](NetStep& t) {
         t.AsHost();
         g_GameSettings.voiceenable = 1;
       }, 1, {{"state"}, {"voice"}, {"silent"}}, {}, nullptr},
      {"voice on, push-to-talk held", [](NetStep& t) {
         t.AsClient();
         g_GameSettings.voiceenable = 1;
         g_KeyState[g_GameSettings.bind_pushtotalk] = 1;
       }, 1, {{"update"}, {"voice"}, {"speaking"}}, {}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    row.arrange(*this);
    g_calls.clear();
    RunFor(row.seconds);
    const int frames = Frames(row.seconds);

    // The frame order: the listed calls as listed, the game client's last.
    std::vector<std::string> order;
    for (const Each& e : row.each) order.push_back(e.call);
    order.push_back("clientFrame");
    std::vector<std::vector<std::string>> byFrame(frames + 1);
    std::vector<Call> others;
    for (const Call& c : g_calls) {
      if (std::find(order.begin(), order.end(), c.what) != order.end()) byFrame[c.frame].push_back(c.what);
      else others.push_back(c);
    }
    for (int f = 1; f <= frames; ++f) {
      const std::vector<std::string>& got = byFrame[f];
      ASSERT_FALSE(got.empty()) << "frame " << f;
      ASSERT_EQ(got.back(), "clientFrame") << "frame " << f;
      size_t at = 0;
      for (const std::string& c : got) {
        while (at < order.size() && order[at] != c) ++at;
        ASSERT_LT(at, order.size()) << c << " out of order in frame " << f;
        ++at;
      }
    }
    for (const Each& e : row.each) {
      std::vector<int> on;
      for (int f = 1; f <= frames; ++f)
        if (std::count(byFrame[f].begin(), byFrame[f].end(), e.call)) on.push_back(f);
      for (size_t i = 0; i < on.size(); ++i) ASSERT_EQ(on[i], static_cast<int>(i) + 1) << e.call << " on every frame";
      if (e.until < 0) EXPECT_EQ(static_cast<int>(on.size()), frames) << e.call;
      else EXPECT_NEAR(static_cast<double>(on.size()), e.until * 60.0, 1.0) << e.call << " until " << e.until;
    }
    ASSERT_EQ(others.size(), row.once.size());
    for (size_t i = 0; i < others.size(); ++i) {
      EXPECT_EQ(others[i].what, row.once[i].call);
      EXPECT_NEAR(static_cast<double>(others[i].frame), row.once[i].at * 60.0, 1.0) << others[i].what;
    }
    if (row.check) row.check(*this);
  }
}

// Only a host state the client takes resets the silence: stale ones do not
// put the time-out off.
TEST_F(NetStep, OnlyATakenStateKeepsTheClientsGame) {
  AsClient();
  HostStatePacket p{};
  p.stateCode = 1;
  p.sequence = 9;
  for (g_frame = 1; g_frame <= Frames(40); ++g_frame) {
    if (g_frame < Frames(15)) ++p.sequence;
    else p.sequence = 3;  // stale from 15 s on
    Net_HandleState(A(), p);
    Steam_RunFrame(kFrame);
  }
  std::vector<int> ends;
  for (const Call& c : g_calls)
    if (c.what.rfind("endGame", 0) == 0) ends.push_back(c.frame);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(static_cast<double>(ends[0]), 35.0 * 60.0 - 1, 2.0) << "20 s after the last state taken";
}

TEST_F(NetStep, ALostDeviceOnTheHostPausesItsOnlineGame) {
  struct Row {
    const char* name;
    void (*arrange)(NetStep&);
    bool paused;
  } rows[] = {
      {"the host of a running game", [](NetStep& t) { t.AsHost(); }, true},
      {"a client", [](NetStep& t) { t.AsClient(); }, false},
      {"the host in its lobby", [](NetStep& t) {
         t.AsHost();
         Game_SetInGame(0);
       }, false},
      {"a local game", [](NetStep&) { Game_SetNetMode(kNetLocalCoop); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    row.arrange(*this);
    Net_OnDeviceLost();
    EXPECT_EQ(g_GamePaused != 0, row.paused);
  }
  // What the clients are sent meanwhile.
  Reset();
  AsHost();
  Seat(0, A(), true);
  Net_OnDeviceLost();
  HostStatePacket p;
  Net_HostBuildState(&p);
  EXPECT_EQ(u16{p.stateCode}, 5);
}

// The step asks on every frame; the sender keeps to the client update's
// 58.82 ms.
TEST_F(NetStep, JoinRequestsReachTheOwnerEvery58Ms) {
  g_NetStepCalls = NetStep_DefaultCalls();
  testing_support::FixedTime time(10000);
  AsClient(false);
  Game_SetInGame(0);
  g_JoinState.joining = 1;
  // 16 2/3 ms frames on a millisecond clock: every fourth frame is due.
  for (int f = 1; f <= Frames(12); ++f) {
    time.AdvanceMs(f % 3 == 0 ? 16 : 17);
    Timer_Tick();
    Steam_RunFrame(kFrame);
  }
  int requests = 0;
  u32 size = 0;
  while (lobby().a()->IsP2PPacketAvailable(&size, kGameChannel)) {
    std::vector<u8> data(size);
    u64 from = 0;
    ASSERT_TRUE(lobby().a()->ReadP2PPacket(data.data(), size, &size, &from, kGameChannel));
    if (size == sizeof(JoinRequestPacket) && from == B()) ++requests;
  }
  EXPECT_NEAR(requests, 150, 1);
  EXPECT_EQ(g_JoinState.joining, 0);
}

// The registry load runs the step once a record, each time with the time
// since the step before.
TEST_F(NetStep, TheRegistryLoadStepsByTheTimeSinceTheLastStep) {
  Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
  const int records = RegObject_RegisterObjects("registry.txt");
  ASSERT_GT(records, 0);
  const u32 start = Sys_TimeGetTime();
  RegObject_LoadAll(true);
  const f32 took = static_cast<f32>(Sys_TimeGetTime() - start) / 1000.0f;
  EXPECT_EQ(std::count_if(g_calls.begin(), g_calls.end(), [](const Call& c) { return c.what == "clientFrame"; }),
            records);
  EXPECT_LE(g_NetTimers.send, took + 0.001f);
}
