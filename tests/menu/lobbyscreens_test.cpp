// The lobby screens and the online screens through the draw log: the lobby
// list's rows and scrolling, the online game settings, the lobby room's
// settings and member menu, and the waiting screen's bar.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "menu/menu_fixture.h"
#include "menu/menu_internal.h"
#include "online/gameclient.h"
#include "platform/gfx/gfx_device.h"
#include "online/lobby.h"
#include "online/online.h"
#include "platform/online/online_service.h"

namespace menu_test {
namespace {

class LobbyScreensTest : public MenuScreenTest {
 protected:
  void TearDown() override {
    g_SteamRunning = 0;
    ServerList_Clear();
    Game_SetNetMode(kNetSingle);
    MenuScreenTest::TearDown();
  }
  static bool HasText(const std::wstring& part) {
    for (const DrawRecord& r : DrawLog_Records())
      if (r.kind == DrawKind::Text && r.text.find(part) != std::wstring::npos) return true;
    return false;
  }
  // A lobby row as the lobby browser makes it from a lobby's data.
  static void AddLobby(const char* name, u64 id, std::vector<BrowserPair> pairs) {
    Lobby_ParseBrowserEntry(name, id, 0, static_cast<i32>(pairs.size()), pairs.data());
  }
  static BrowserPair Pair(const char* key, const char* value) {
    BrowserPair p{};
    std::snprintf(p.key, sizeof p.key, "%s", key);
    std::snprintf(p.value, sizeof p.value, "%s", value);
    return p;
  }
  static constexpr u64 kLobbyBase = 0x0186000000001000ull;
};

// Screen 194's bar follows the network step's send timer: empty at 0, half
// at 5 s, full from 10 s on.
TEST_F(LobbyScreensTest, WaitingBarFillsInTenSeconds) {
  OpenScreen(kScreenCreatingGame, 0);
  // The waiting starts (the game client zeroes the timer as it enters it).
  g_NetTimers.send = 0;
  struct Case {
    f32 seconds;
    int filled;
  } cases[] = {{0, 0}, {5, 128}, {10, 256}, {14, 256}};
  for (const Case& c : cases) {
    // The frame's own network step follows its drawing.
    if (c.seconds > g_NetTimers.send) Steam_RunFrame(c.seconds - g_NetTimers.send + 1e-4f);
    DrawLog_Start();
    RunFrame();
    int empty = 0, filled = -1;
    for (const DrawRecord& r : DrawLog_Records()) {
      if (r.kind != DrawKind::Sprite || r.texture != "textures\\gui\\interface.tga" || !r.hasSource) continue;
      if (r.source.top == 174) ++empty;
      if (r.source.top == 180) filled = r.source.right;
    }
    EXPECT_EQ(empty, 1) << c.seconds;
    EXPECT_EQ(c.filled == 0 ? -1 : c.filled, filled) << c.seconds;
    EXPECT_EQ(OnlineScreens_CreatingBarWidth(c.seconds), c.filled);
  }
  const DrawRecord* title = FindText(L"Creating Game");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->flags & kTextAlignCentre, kTextAlignCentre);
  EXPECT_FLOAT_EQ(title->x, kW * 0.5f);
  EXPECT_FLOAT_EQ(title->y, 660.0f * kH / 768.0f);
}

// Game choice 12 has no Shared Xp row and never friendly fire Off; leaving
// it gives both back.
TEST_F(LobbyScreensTest, GameSettingsChoiceTwelve) {
  Game_SetNetMode(kNetOnline);
  OpenScreen(kScreenGameSettings, 1);
  g_LobbySettings.gameChoice = 11;
  const MenuLayout l = Menu_ComputeLayout(0);
  const Vec2 row = MenuScreen_FirstRow(l);
  const f32 gameRowY = row.y + l.rowUnit + 4.0f;
  Click(row.x + 8.0f, gameRowY);
  ASSERT_EQ(g_LobbySettings.gameChoice, kLobbyChoiceNoMap);
  EXPECT_EQ(g_LobbySettings.friendlyFire, 1);
  EXPECT_EQ(g_LobbySettings.sharedXp, 0);
  EXPECT_FALSE(HasText(L"Shared Xp"));
  EXPECT_EQ(Menu_GetItemCount(kScreenGameSettings), 5);
  Click(row.x + 8.0f, gameRowY);
  ASSERT_EQ(g_LobbySettings.gameChoice, 0);
  EXPECT_EQ(g_LobbySettings.friendlyFire, 0);
  EXPECT_EQ(g_LobbySettings.sharedXp, 1);
  EXPECT_TRUE(HasText(L"Shared Xp"));
  EXPECT_EQ(Menu_GetItemCount(kScreenGameSettings), 6);
}

TEST_F(LobbyScreensTest, BrowserRowTexts) {
  struct Case {
    const char* name;
    const char* progress;
    const wchar_t* text;
  } cases[] = {
      {"LOBBY 1", "0", L" (1/4)"},
      {"Lobby of Ann", "0", L" (1/4)"},
      {"Ann's lobby", "0", L"Ann's lobby (1/4)"},
      {"FreePlay - Warehouse", "125", L"FreePlay - Warehouse (1/4) 3 mins played"},
      {"FreePlay - Warehouse", "59", L"FreePlay - Warehouse (1/4) 1 mins played"},
      {"Barricade - Prison", "7", L"Barricade - Prison (1/4) Wave 7"},
  };
  u64 id = kLobbyBase;
  for (const Case& c : cases) {
    ServerList_Clear();
    AddLobby(c.name, ++id, {Pair("gameprogress", c.progress)});
    ASSERT_EQ(ServerList_GetCount(), 1) << c.name;
    EXPECT_EQ(LobbyScreen_BrowserRowText(*ServerList_GetEntry(0), nullptr), c.text) << c.name;
  }
}

// 25 lobbies: the scroll runs 0..15 with the Down and Up keys, ten rows
// show entries scroll..scroll+9, and a list that shrinks pulls it back.
TEST_F(LobbyScreensTest, BrowserScrollsTwentyFiveEntries) {
  // Tall enough for all ten rows above the bottom buttons.
  ASSERT_EQ(Gfx_GetDevice()->Reset(1280, 1024), kGfxOk);
  g_SteamRunning = 1;  // the list draws only with the online service
  Game_SetNetMode(kNetOnline);
  Menu_SetScreen(kScreenLobbyList);
  LobbyList_Open(false);
  RunFrame();  // the first frame's refresh
  for (int i = 0; i < 25; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Game %02d", i);
    AddLobby(name, kLobbyBase + static_cast<u64>(i), {});
  }
  ASSERT_EQ(ServerList_GetCount(), 25);
  for (int step = 0; step < 20; ++step) {
    // The press's own frame already draws the new window.
    DrawLog_Start();
    Tap("down");
    const int scroll = g_LobbyBrowser.scroll;
    EXPECT_EQ(scroll, std::min(step + 1, 15));
    for (int row = 0; row < 25; ++row) {
      wchar_t text[32];
      std::swprintf(text, 32, L"Game %02d (1/4)", row);
      EXPECT_EQ(FindText(text) != nullptr, row >= scroll && row < scroll + 10) << scroll << " " << row;
    }
  }
  Tap("up");
  EXPECT_EQ(g_LobbyBrowser.scroll, 14);
  for (int step = 0; step < 14; ++step) Tap("up");
  ASSERT_EQ(g_LobbyBrowser.scroll, 0);
  // Held on the down arrow: one step at the press, then from a second on
  // one every tenth of a second.
  DrawLog_Start();
  RunFrame();
  const DrawRecord* arrow = nullptr;
  for (const DrawRecord& r : DrawLog_Records())
    if (r.kind == DrawKind::Sprite && r.texture == "textures\\slider.tga" && r.hasSource && r.source.top == 100)
      arrow = &r;
  ASSERT_NE(arrow, nullptr);
  const std::string at = std::to_string(static_cast<int>(arrow->x) + 10) + " " +
                         std::to_string(static_cast<int>(arrow->y) + 10);
  Script("0 mouse move " + at + "\n1 mouse down left\n200 mouse up left\n");
  frame_ = 0;
  RunFrames(55);  // 0.9 s held
  EXPECT_EQ(g_LobbyBrowser.scroll, 1);
  RunFrames(36);  // 1.5 s held
  EXPECT_GE(g_LobbyBrowser.scroll, 4);
  EXPECT_LE(g_LobbyBrowser.scroll, 7);
  RunFrames(120);
  EXPECT_EQ(g_LobbyBrowser.scroll, 15);
  ServerList_Clear();
  DrawLog_Start();
  RunFrame();
  EXPECT_EQ(g_LobbyBrowser.scroll, 0);
  EXPECT_NE(FindText(L"No games found"), nullptr);
  ASSERT_EQ(Gfx_GetDevice()->Reset(kW, kH), kGfxOk);
}

// On a short screen the list shows the rows that stand above the bottom
// buttons (eight at 800 x 600), and scrolls the rest in.
TEST_F(LobbyScreensTest, BrowserShowsTheRowsThatFit) {
  g_SteamRunning = 1;
  Game_SetNetMode(kNetOnline);
  Menu_SetScreen(kScreenLobbyList);
  LobbyList_Open(false);
  RunFrame();
  for (int i = 0; i < 25; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Game %02d", i);
    AddLobby(name, kLobbyBase + static_cast<u64>(i), {});
  }
  for (int step = 0; step < 20; ++step) Tap("down");
  EXPECT_EQ(g_LobbyBrowser.scroll, 17);
  DrawLog_Start();
  RunFrame();
  EXPECT_NE(FindText(L"Game 24 (1/4)"), nullptr);
  EXPECT_NE(FindText(L"Game 17 (1/4)"), nullptr);
  EXPECT_EQ(FindText(L"Game 16 (1/4)"), nullptr);
}


// The lobby room of a lobby this machine (Ann) creates from the game
// settings, and a second machine's user (Bob) who joins it.
class LobbyScreensRoomTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(testing_support::StartOnline("Ann", lobbies_.path()));
    Game_SetNetMode(kNetOnline);
    Menu_SetScreen(kScreenGameSettings);
    Menu_JoinLobby(0, 1, 0, 0, 1);  // "Start"
    ASSERT_TRUE(RunUntil([] { return Menu_GetScreen() == kScreenLobbyRoom && Lobby_IsLocalLeader(); }));
  }
  void TearDown() override {
    bob_.reset();
    testing_support::StopOnline();
    Game_SetNetMode(kNetSingle);
    MenuScreenTest::TearDown();
  }
  // Frames (and Bob's callbacks) until `done` holds, at most about 5 s.
  template <class F>
  bool RunUntil(F done) {
    for (int i = 0; i < 500; ++i) {
      RunFrame();
      if (bob_) bob_->RunCallbacks();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void BobJoins() {
    online::Options o;
    o.home = bobHome_.path();
    o.lobbyDir = lobbies_.path();
    o.persona = "Bob";
    bob_ = std::make_unique<online::Service>(o);
    bob_->JoinLobby(Net_CurrentLobby());
    ASSERT_TRUE(RunUntil([] { return g_Peers[1].valid; }));
  }
  void ClickText(const std::wstring& text) {
    const DrawRecord* r = FindText(text);
    ASSERT_NE(r, nullptr) << std::string(text.begin(), text.end());
    const f32 x = r->x + 4.0f, y = r->y + 4.0f;
    Click(x, y);
  }
  static const DrawRecord* TextStarting(const std::wstring& start) {
    for (const DrawRecord& r : DrawLog_Records())
      if (r.kind == DrawKind::Text && r.text.rfind(start, 0) == 0) return &r;
    return nullptr;
  }
  testing_support::TempDir lobbies_, bobHome_;
  std::unique_ptr<online::Service> bob_;
};

// The owner's room puts the lobby's game progress back to 0 and makes the
// owner ready.
TEST_F(LobbyScreensRoomTest, OwnerResetsProgressAndIsReady) {
  Lobby_SetLocalReady(false);
  Lobby_SetGameProgress(125);
  RunFrame();
  EXPECT_EQ(Lobby_GetGameProgress(), 0);
  EXPECT_TRUE(Lobby_IsLocalReady());
}

// The owner's title click steps the game (12 wraps to 0) and names the
// lobby after it; the settings rows step their values and are hinted.
TEST_F(LobbyScreensRoomTest, TitleAndSettingsClicks) {
  DrawLog_Start();
  RunFrame();
  ASSERT_NE(TextStarting(L"FreePlay - Warehouse ("), nullptr);
  const DrawRecord title = *TextStarting(L"FreePlay - Warehouse (");
  EXPECT_EQ(title.text, L"FreePlay - Warehouse (4 players)");
  Click(title.x + 4.0f, title.y + 4.0f);
  EXPECT_EQ(g_LobbySettings.gameChoice, 1);
  EXPECT_NE(TextStarting(L"FreePlay - Gas Station ("), nullptr);
  EXPECT_NE(FindText(L"Click to change game setting"), nullptr);
  // From 11 the click reaches the game without a map.
  g_LobbySettings.gameChoice = 11;
  g_LobbySettings.friendlyFire = 0;
  Click(title.x + 4.0f, title.y + 4.0f);
  ASSERT_EQ(g_LobbySettings.gameChoice, kLobbyChoiceNoMap);
  EXPECT_EQ(g_LobbySettings.friendlyFire, 1);
  EXPECT_EQ(FindText(L"Shared Xp"), nullptr);
  ASSERT_NE(FindText(L"Friendly Fire"), nullptr);
  const DrawRecord ff = *FindText(L"Friendly Fire");
  for (int want : {2, 1, 2}) {
    Click(ff.x + 4.0f, ff.y + 4.0f);
    EXPECT_EQ(g_LobbySettings.friendlyFire, want);
  }
  Click(title.x + 4.0f, title.y + 4.0f);
  EXPECT_EQ(g_LobbySettings.gameChoice, 0);
  EXPECT_EQ(g_LobbySettings.friendlyFire, 0);
  EXPECT_EQ(g_LobbySettings.sharedXp, 1);
  EXPECT_NE(FindText(L"Shared Xp"), nullptr);
}

// The member menu's kick asks first; the second click kicks and says so.
TEST_F(LobbyScreensRoomTest, KickTakesTwoClicks) {
  BobJoins();
  DrawLog_Start();
  RunFrame();
  ClickText(L"Bob");
  ASSERT_NE(FindText(L"Kick Player"), nullptr);
  EXPECT_NE(FindText(L"View Steam ID"), nullptr);
  ClickText(L"Kick Player");
  EXPECT_NE(FindText(L"Confirm Kick Player: Bob"), nullptr);
  EXPECT_EQ(FindText(L"Bob Kicked"), nullptr);
  ClickText(L"Confirm Kick Player: Bob");
  RunFrame();
  DrawLog_Start();
  RunFrame();
  EXPECT_NE(FindText(L"Bob Kicked"), nullptr);
  EXPECT_EQ(FindText(L"Confirm Kick Player: Bob"), nullptr);
  EXPECT_EQ(g_LobbyRoom.selectedMember, -1);
}

// A member's class from the lobby data outside 0..3 shows a class picture
// and that class's weapons, never an index past the tables.
TEST_F(LobbyScreensRoomTest, MemberClassOutsideTheFourIsClamped) {
  BobJoins();
  const u64 lobby = Net_CurrentLobby();
  ASSERT_TRUE(bob_->SetLobbyMemberData(lobby, "playerclass", "9"));
  ASSERT_TRUE(RunUntil([] { return true; }));
  DrawLog_Start();
  RunFrame();
  int pictures = 0;
  for (const DrawRecord& r : DrawLog_Records())
    pictures += r.kind == DrawKind::Sprite && r.texture.rfind("textures\\class", 0) == 0 &&
                r.texture != "textures\\classselection.tga";
  EXPECT_EQ(pictures, 2);  // Bob's and Ann's own
  EXPECT_GE(g_Peers[1].shownClass, 0);
  EXPECT_LT(g_Peers[1].shownClass, kClassCount);
}

// A game-server row of the list: the settings come from the row, the peers
// are only the local user with the profile's class and level, and the
// joining screen shows the game. Its primary button leaves the lobby and
// connects to that server: the connecting state, its waiting screen and the
// send timer from 0.
TEST_F(LobbyScreensRoomTest, JoiningAGameServerRow) {
  BobJoins();
  const u32 profileWord = g_ProfileData.words[0];
  g_ProfileData.words[0] = 0x0302;  // the profile as loaded: medic, level 3
  const u64 server = online::MakeUserId(900);
  // Type c (2), difficulty b, shared XP c, friendly fire b, the players' words d c b a.
  ServerList_AddGameServer("Server", "cbcbdcba", server, 20, 2, 4);
  const i32 row = ServerList_GetCount() - 1;
  ASSERT_GE(row, 0);
  Steam_RunFrame(2.0f);
  ASSERT_GT(g_NetTimers.send, 0.0f);
  ASSERT_TRUE(ServerList_JoinEntry(row));
  const LobbySettings& l = g_LobbySettings;
  EXPECT_EQ(l.gameChoice, 2);
  EXPECT_EQ(l.difficulty, 1);
  EXPECT_EQ(l.sharedXp, 1);
  EXPECT_EQ(l.friendlyFire, 1);
  EXPECT_EQ(l.serverId, server);
  EXPECT_EQ(l.fromServer, 1);
  EXPECT_EQ(l.extraCount, 2);
  EXPECT_EQ((std::vector<i32>(l.extraWords, l.extraWords + 4)), (std::vector<i32>{3, 2, 0, 0}));
  EXPECT_EQ(g_Peers[0].id, Steam_GetLocalSteamId());
  EXPECT_STREQ(g_Peers[0].name, L"Ann");
  EXPECT_EQ(g_Peers[0].playerClass, 2);
  EXPECT_EQ(g_Peers[0].level, 3);
  EXPECT_TRUE(g_Peers[0].present);
  for (i32 i = 1; i < kPeerCount; ++i) EXPECT_FALSE(g_Peers[i].valid) << i;
  EXPECT_EQ(Menu_GetScreen(), kScreenJoiningServer);
  DrawLog_Start();
  RunFrame();
  EXPECT_NE(FindText(Level_GetNameByIndex(2)), nullptr);
  EXPECT_EQ(FindText(L"Bob"), nullptr);

  Menu_JoinLobby(0, 1, 0, 0, 1);  // "Join game"
  EXPECT_EQ(g_pGameClient->state, k_EClientConnecting);
  EXPECT_EQ(g_pGameClient->serverId, server);
  EXPECT_FALSE(Net_IsInLobby());
  EXPECT_EQ(Menu_GetScreen(), kScreenCreatingGame);
  EXPECT_EQ(g_NetTimers.send, 0.0f);
  g_ProfileData.words[0] = profileWord;
}

}  // namespace
}  // namespace menu_test
