// The lobby screens and the online screens through the draw log: the lobby
// list's rows and scrolling, the online game settings, the lobby room's
// settings and member menu, and the waiting screen's bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "menu/menu_fixture.h"
#include "menu/menu_internal.h"
#include "online/lobby.h"
#include "online/online.h"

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
  // A mouse click at (x, y), then a frame into a fresh draw log.
  void Click(f32 x, f32 y) {
    const std::string at = std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
    Script("0 mouse move " + at + "\n1 mouse tap left\n");
    frame_ = 0;
    RunFrames(2);
    DrawLog_Start();
    RunFrame();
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

// Waits for the lobby list of the lobby code (Lobby_ParseBrowserEntry).
TEST_F(LobbyScreensTest, DISABLED_BrowserRowTexts) {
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

// Waits for the lobby list of the lobby code (Lobby_ParseBrowserEntry).
// 25 lobbies: the scroll runs 0..15 with the Down and Up keys, ten rows
// show entries scroll..scroll+9, and a list that shrinks pulls it back.
TEST_F(LobbyScreensTest, DISABLED_BrowserScrollsTwentyFiveEntries) {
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
  ServerList_Clear();
  DrawLog_Start();
  RunFrame();
  EXPECT_EQ(g_LobbyBrowser.scroll, 0);
  EXPECT_NE(FindText(L"No games found"), nullptr);
}

}  // namespace
}  // namespace menu_test
