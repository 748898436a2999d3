// The lobby's keys, its chat commands, the members, the lobby list and the
// friends playing, over real service instances in one lobby.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lobby_fixture.h"

using lobby_test::LobbyTest;

namespace {

std::vector<std::string> DataKeys(online::Service* s, u64 lobby) {
  std::vector<std::string> keys;
  for (i32 i = 0; i < s->GetLobbyDataCount(lobby); ++i) {
    std::string k, v;
    if (s->GetLobbyDataByIndex(lobby, i, &k, &v)) keys.push_back(k);
  }
  return keys;
}

BrowserPair Pair(const char* key, const char* value) {
  BrowserPair p{};
  std::snprintf(p.key, sizeof p.key, "%s", key);
  std::snprintf(p.value, sizeof p.value, "%s", value);
  return p;
}

}  // namespace

// The owner's keys in their order with their "%d" values; a member reads them
// back into the settings, and the difficulty reaches the skill factor.
TEST_F(LobbyTest, OwnerWritesTheKeysAndAMemberReadsThem) {
  MakeLobby(1);
  ClientOn(0, true);
  g_LobbySettings.gameChoice = 4;
  g_LobbySettings.difficulty = 2;
  g_LobbySettings.friendlyFire = 1;
  g_LobbySettings.permissions = 1;
  g_LobbySettings.sharedXp = 1;
  Lobby_SetMapModeName();
  Lobby_SetLocalReady(true);
  Lobby_WriteSettings();
  Lobby_SetPlayerInfo();
  EXPECT_EQ(DataKeys(a(), lobbyId), (std::vector<std::string>{"name", "gametype", "difficulty", "friendlyfire",
                                                              "sharedxp", "hostautoperk", "permissions", "numplayers"}));
  EXPECT_EQ(a()->GetLobbyData(lobbyId, "name"), "Barricade - Oil Platform");
  EXPECT_EQ(a()->GetLobbyData(lobbyId, "gametype"), "4");
  EXPECT_EQ(a()->GetLobbyData(lobbyId, "numplayers"), "2");
  EXPECT_EQ(a()->GetLobbyData(lobbyId, "hostautoperk"), "0");
  EXPECT_EQ(Member(0, a()->GetUserId(), "ready"), "1");
  EXPECT_EQ(Member(0, a()->GetUserId(), "playerclass"), std::to_string(Profile_GetCharacterClass() & 0xFF));
  EXPECT_TRUE(g_NetSessionFlags.readyStarted);
  EXPECT_TRUE(Lobby_IsLocalOwner());
  EXPECT_TRUE(Lobby_IsLocalLeader());
  EXPECT_TRUE(Lobby_IsLocalReady());
  GameClient_Delete();

  ASSERT_TRUE(PumpUntil([&] { return b()->GetLobbyData(lobbyId, "numplayers") == "2"; }));
  ClientOn(1, false);
  g_LobbySettings = LobbySettings{};
  EXPECT_FALSE(Lobby_IsLocalOwner());
  EXPECT_EQ(Lobby_GetGameProgress(), 0);  // a key never written reads 0
  ASSERT_TRUE(Lobby_ReadSettings(lobbyId));
  EXPECT_EQ(g_LobbySettings.gameChoice, 4);
  EXPECT_EQ(g_LobbySettings.difficulty, 2);
  EXPECT_EQ(Lobby_GetFriendlyFire(), 1);
  EXPECT_EQ(g_LobbySettings.permissions, 1);
  EXPECT_TRUE(Lobby_GetSharedXp());
  EXPECT_FALSE(Lobby_GetHostAutoPerk());
  EXPECT_EQ(Lobby_GetGameTypeSetting(), 4);
  char name[64];
  Lobby_GetName(name, sizeof name);
  EXPECT_STREQ(name, "Barricade - Oil Platform");
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  EXPECT_FLOAT_EQ(Game_GetSkillFactor(), 1.5f);
  EXPECT_FALSE(Lobby_ReadSettings(online::MakeUserId(5)));
  EXPECT_FALSE(Lobby_ReadSettings(0));
}

// Values outside their ranges are never taken: they index the game tables.
TEST_F(LobbyTest, SettingsOutsideTheirRangesReadAsZero) {
  MakeLobby(1);
  struct Case {
    const char* difficulty;
    const char* friendlyFire;
    const char* gameType;
    const char* permissions;
    i32 d, f, g, p;
  };
  const Case cases[] = {
      {"2", "2", "12", "1", 2, 2, 12, 1},  {"3", "7", "13", "5", 0, 0, 0, 0},
      {"-1", "-2", "-1", "-1", 0, 0, 0, 0}, {"x", "", "99999999999", "2", 0, 0, 0, 0},
  };
  ClientOn(1, false);
  for (const Case& c : cases) {
    a()->SetLobbyData(lobbyId, "difficulty", c.difficulty);
    a()->SetLobbyData(lobbyId, "friendlyfire", c.friendlyFire);
    a()->SetLobbyData(lobbyId, "gametype", c.gameType);
    a()->SetLobbyData(lobbyId, "permissions", c.permissions);
    ASSERT_TRUE(PumpUntil([&] { return b()->GetLobbyData(lobbyId, "permissions") == c.permissions; }));
    ASSERT_TRUE(Lobby_ReadSettings(lobbyId));
    EXPECT_EQ(g_LobbySettings.difficulty, c.d) << c.difficulty;
    EXPECT_EQ(g_LobbySettings.friendlyFire, c.f) << c.friendlyFire;
    EXPECT_EQ(g_LobbySettings.gameChoice, c.g) << c.gameType;
    EXPECT_EQ(g_LobbySettings.permissions, c.p) << c.permissions;
  }
}

TEST(LobbyNames, EveryGameTypeAndBeyond) {
  const char* lobby[] = {"FreePlay - Warehouse",    "FreePlay - Gas Station",  "FreePlay - Cemetery",
                         "Barricade - Factory",     "Barricade - Oil Platform", "Barricade - The Farm",
                         "Barricade - Bridge",      "Barricade - Prison",      "Barricade - Asylum",
                         "Barricade - Cemetery",    "Barricade - The Field",   "Survival - Gas Station",
                         "King Of The Hill",        "FreePlay - Warehouse"};
  const wchar_t* level[] = {L"FreePlay - Warehouse",    L"FreePlay - Gasstation",   L"FreePlay - Cemetery",
                            L"Barricade - Warehouse",   L"Barricade - Oil Platform", L"Barricade - The Farm",
                            L"Barricade - Bridge",      L"Barricade - Prison",      L"Barricade - Asylum",
                            L"Barricade - Cemetery",    L"Barricade - The Field",   L"Survival - Gasstation",
                            L"King of the Hill",        L"FreePlay - Warehouse"};
  for (i32 t = 0; t <= 13; ++t) {
    EXPECT_STREQ(Lobby_NameOfGameType(t), lobby[t]) << t;
    EXPECT_STREQ(Level_GetNameByIndex(t), level[t]) << t;
  }
  EXPECT_STREQ(Lobby_NameOfGameType(-1), lobby[0]);
}

// The chat commands as a member receives them through its lobby.
TEST_F(LobbyTest, ChatCommandsAndTexts) {
  MakeLobby(2);
  ClientOn(1, false);
  g_SteamRunning = 1;
  const u64 alice = a()->GetUserId(), carol = c()->GetUserId();
  Player_SetSteamId(2, static_cast<u32>(alice), static_cast<u32>(alice >> 32));
  auto deliver = [&](int from, const std::vector<u8>& bytes) {
    const i32 lines = g_ChatLineCount;
    const u64 logged = Console_GetLinesAdded();
    ASSERT_TRUE(svc[from]->SendLobbyChatMsg(lobbyId, bytes.data(), static_cast<i32>(bytes.size())));
    // Every text but the commands leaves a log line; wait for the service
    // to hand it over either way.
    PumpUntil([&] { return g_ChatLineCount != lines || Console_GetLinesAdded() != logged; }, 400);
  };

  deliver(0, Utf16(L"RDC7"));
  EXPECT_EQ(Player_GetCommsPhrase(2), -1);
  deliver(0, Utf16(L"RDC2"));
  EXPECT_EQ(Player_GetCommsPhrase(2), 2);
  EXPECT_EQ(g_ChatLineCount, 0);
  deliver(2, Utf16(L"RDC3"));  // Carol holds no slot
  EXPECT_EQ(Player_GetCommsPhrase(2), 2);
  deliver(0, Utf16(L"QTGM"));
  EXPECT_EQ(g_ChatLineCount, 0);

  // Only the owner's countdown makes this member ready.
  deliver(2, Utf16(L"Force Ready in 3"));
  EXPECT_EQ(g_ChatLineCount, 1);
  EXPECT_NE(Member(1, b()->GetUserId(), "ready"), "1");
  deliver(0, Utf16(L"Force Ready in 4"));
  EXPECT_NE(Member(1, b()->GetUserId(), "ready"), "1");
  deliver(0, Utf16(L"Force Ready in 3"));
  EXPECT_EQ(Member(1, b()->GetUserId(), "ready"), "1");
  EXPECT_TRUE(g_NetSessionFlags.readyStarted);
  EXPECT_STREQ(g_ChatHistory[0].text, L"Force Ready in 3");
  EXPECT_EQ(g_ChatHistory[0].senderLow, static_cast<u32>(alice));
  EXPECT_TRUE(Console_Contains(L"Lobby chat: Force Ready in 3"));

  // Four bytes are no text; an odd count loses its last byte; an entry
  // without a terminator ends inside the 512 bytes read.
  const i32 before = g_ChatLineCount;
  deliver(2, {'H', 0, 'i', 0});
  EXPECT_EQ(g_ChatLineCount, before);
  deliver(2, {'O', 0, 'd', 0, 'd', 0, '!'});
  EXPECT_STREQ(g_ChatHistory[0].text, L"Odd");
  std::vector<u8> longText;
  for (int i = 0; i < 400; ++i) longText.insert(longText.end(), {'x', 0});
  longText.push_back('y');
  deliver(2, longText);
  EXPECT_EQ(g_ChatHistory[0].senderLow, static_cast<u32>(carol));
  EXPECT_TRUE(Console_Contains(L"Lobby chat: " + std::wstring(256, L'x')));
  EXPECT_FALSE(Console_Contains(std::wstring(257, L'x')));
}

// Sent texts are UTF-16 with their terminator; the announcement and the
// countdown have their shapes.
TEST_F(LobbyTest, SentTextsAndAnnouncements) {
  MakeLobby(1);
  ClientOn(1, false);
  Lobby_AnnounceJoinedLobby();
  Lobby_SendForceReady(7);
  Lobby_SendQuit();
  std::vector<std::vector<u8>> got;
  const int token = a()->Subscribe(online::CallbackType::LobbyChatMsg, [&](const online::Callback& cb) {
    std::vector<u8> bytes(4096);
    bytes.resize(static_cast<size_t>(a()->GetLobbyChatEntry(lobbyId, cb.chatId, nullptr, bytes.data(), 4096, nullptr)));
    got.push_back(bytes);
  });
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
  a()->Unsubscribe(token);
  EXPECT_EQ(got[0], Utf16(L"Bob has joined the lobby."));
  EXPECT_EQ(got[1], Utf16(L"Force Ready in 7"));
  EXPECT_EQ(got[2], Utf16(L"QTGM"));
  EXPECT_EQ(got[2].size(), 10u);
  EXPECT_TRUE(Console_Contains(L"...Quitting the game"));
}

// Three members: the local one first, names and the owner's mark, the
// ready and in-game signs, values out of range clamped, the class-change
// timer once per change.
TEST_F(LobbyTest, RefreshPeersWithThreeMembers) {
  MakeLobby(2);
  c()->SetLobbyMemberData(lobbyId, "ready", "1");
  c()->SetLobbyMemberData(lobbyId, "ingame", "1");
  c()->SetLobbyMemberData(lobbyId, "playerclass", "2");
  c()->SetLobbyMemberData(lobbyId, "playerlevel", "5");
  a()->SetLobbyMemberData(lobbyId, "playerclass", "9");
  a()->SetLobbyMemberData(lobbyId, "playerlevel", "-4");
  ASSERT_TRUE(PumpUntil([&] {
    return Member(1, c()->GetUserId(), "playerlevel") == "5" && Member(1, a()->GetUserId(), "playerlevel") == "-4";
  }));
  ClientOn(1, false);
  Lobby_RefreshPeers();
  EXPECT_EQ(g_Peers[0].id, b()->GetUserId());
  EXPECT_STREQ(g_Peers[0].name, L"Bob");
  auto find = [](u64 id) -> const PeerEntry* {
    for (const PeerEntry& p : g_Peers)
      if (p.valid && p.id == id) return &p;
    return nullptr;
  };
  const PeerEntry* alice = find(a()->GetUserId());
  const PeerEntry* carol = find(c()->GetUserId());
  ASSERT_TRUE(alice && carol);
  EXPECT_STREQ(alice->name, L"Alice");
  EXPECT_TRUE(alice->leader);
  EXPECT_FALSE(carol->leader);
  EXPECT_FALSE(alice->present);
  EXPECT_TRUE(carol->present);
  EXPECT_TRUE(carol->inGame);
  EXPECT_EQ(carol->playerClass, 2);
  EXPECT_EQ(carol->level, 5);
  EXPECT_FLOAT_EQ(carol->classChangeTimer, 1.5f);
  EXPECT_EQ(alice->playerClass, 0);
  EXPECT_EQ(alice->level, 0);
  EXPECT_FALSE(g_Peers[3].valid);

  // Seated by id, a player's class is its member's.
  g_SteamRunning = 1;
  Player_SetSteamId(1, static_cast<u32>(c()->GetUserId()), static_cast<u32>(c()->GetUserId() >> 32));
  EXPECT_EQ(Lobby_GetMemberClass(1), 2);
  g_SteamRunning = 0;

  g_Peers[1].classChangeTimer = g_Peers[2].classChangeTimer = 0;
  Lobby_RefreshPeers();
  EXPECT_FLOAT_EQ(find(c()->GetUserId())->classChangeTimer, 0.0f);

  // The start entries: the members taking part, the owner first as host.
  a()->SetLobbyMemberData(lobbyId, "ready", "1");
  ASSERT_TRUE(PumpUntil([&] { return Member(1, a()->GetUserId(), "ready") == "1"; }));
  Lobby_RefreshPeers();
  const NetStartEntry* first = Net_GetStartEntry(0);
  const NetStartEntry* second = Net_GetStartEntry(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->idLow, static_cast<u32>(a()->GetUserId()));
  EXPECT_TRUE(first->host);
  EXPECT_EQ(second->idLow, static_cast<u32>(c()->GetUserId()));
  EXPECT_EQ(second->playerClass, 2);
  EXPECT_EQ(second->rank, 5);
  EXPECT_FALSE(second->host);
  EXPECT_EQ(Net_GetStartEntry(2), nullptr);  // Bob is not ready
}

// The rows a browser answer makes: the difficulty words, whole key names,
// sixteen pairs, a name cut on a character, the row limits.
TEST_F(LobbyTest, BrowserEntries) {
  struct Case {
    std::vector<BrowserPair> pairs;
    i32 difficulty, friendlyFire, players, progress;
    u8 sharedXp;
  };
  std::vector<BrowserPair> sixteen;
  for (int i = 0; i < 9; ++i) sixteen.push_back(Pair(("k" + std::to_string(i)).c_str(), "v"));
  sixteen.push_back(Pair("gameprogress", "125"));
  sixteen.push_back(Pair("numplayers", "3"));
  const Case cases[] = {
      {{Pair("difficulty", "hard"), Pair("friendlyfire", "normal")}, 2, 1, 1, 0, 0},
      {{Pair("difficulty", "2"), Pair("friendlyfire", "1"), Pair("sharedxp", "1")}, 2, 1, 1, 0, 1},
      {{Pair("difficulty", "01"), Pair("numplayers", "5"), Pair("sharedxp", "yes")}, 0, 0, 1, 0, 0},
      {{Pair("maxdifficulty", "2"), Pair("difficultyx", "hard"), Pair("xnumplayers", "4")}, 0, 0, 1, 0, 0},
      {sixteen, 0, 0, 3, 125, 0},
  };
  for (const Case& c : cases) {
    ServerList_Clear();
    Lobby_ParseBrowserEntry("FreePlay - Cemetery", online::MakeLobbyId(7), 0, static_cast<i32>(c.pairs.size()),
                            c.pairs.data());
    const LobbyBrowserEntry* e = ServerList_GetEntry(0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isLobby);
    EXPECT_EQ(e->difficulty, c.difficulty);
    EXPECT_EQ(e->friendlyFire, c.friendlyFire);
    EXPECT_EQ(e->numPlayers, c.players);
    EXPECT_EQ(e->gameProgress, c.progress);
    EXPECT_EQ(e->sharedXp, c.sharedXp);
    EXPECT_EQ(e->pairCount, static_cast<i32>(c.pairs.size()));
  }

  // 255 characters of two bytes each: cut before the character that would
  // not fit, terminated.
  ServerList_Clear();
  std::string wide;
  for (int i = 0; i < 255; ++i) wide += "\xC3\xA9";
  Lobby_ParseBrowserEntry(wide.c_str(), online::MakeLobbyId(8), 1, 0, nullptr);
  const LobbyBrowserEntry* e = ServerList_GetEntry(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::strlen(e->name), 62u);
  EXPECT_EQ(std::string(e->name), wide.substr(0, 62));
  EXPECT_TRUE(e->friendPresent);

  // 126 lobbies and 127 game servers at most, lobbies first.
  ServerList_Clear();
  for (u32 i = 0; i < 127; ++i) Lobby_ParseBrowserEntry("L", online::MakeLobbyId(100 + i), 0, 0, nullptr);
  for (u32 i = 0; i < 128; ++i)
    ServerList_AddGameServer("S", "cbbbaaaa", online::MakeUserId(500 + i), 20, 1, 4);
  EXPECT_EQ(ServerList_GetCount(), 126 + 127);
  EXPECT_TRUE(ServerList_GetEntry(125)->isLobby);
  EXPECT_FALSE(ServerList_GetEntry(126)->isLobby);
  EXPECT_EQ(ServerList_GetEntry(126)->gameType, 2);
  EXPECT_EQ(ServerList_GetEntry(126)->difficulty, 1);
  EXPECT_EQ(ServerList_GetEntry(126)->sharedXp, 1);
  EXPECT_EQ(ServerList_GetSteamId(126), 0u);
  EXPECT_EQ(ServerList_GetSteamId(3), online::MakeLobbyId(103));
  EXPECT_EQ(ServerList_FindBySteamId(online::MakeLobbyId(103)), 3);
  EXPECT_EQ(ServerList_FindBySteamId(0), -1);
  EXPECT_EQ(ServerList_GetEntry(ServerList_GetCount()), nullptr);
  EXPECT_EQ(ServerList_GetEntry(-1), nullptr);
  // A full server and an invalid id are no rows.
  ServerList_Clear();
  ServerList_AddGameServer("S", "aaaa", online::MakeUserId(9), 20, 4, 4);
  ServerList_AddGameServer("S", "aaaa", 0, 20, 1, 4);
  EXPECT_EQ(ServerList_GetCount(), 0);
}

// The sorts keep every row and leave the rows in order by their keys; a
// list of one is left alone. The shown window stays inside a list that
// shrinks.
TEST_F(LobbyTest, SortsAndScroll) {
  ServerList_SortByGame();
  ServerList_SortByDifficulty();
  EXPECT_EQ(ServerList_GetCount(), 0);
  auto add = [](u32 n, const char* difficulty, const char* shared) {
    const BrowserPair p[2] = {Pair("difficulty", difficulty), Pair("sharedxp", shared)};
    Lobby_ParseBrowserEntry("L", online::MakeLobbyId(n), 0, 2, p);
  };
  add(1, "2", "0");
  ServerList_SortByGame();
  EXPECT_EQ(ServerList_GetSteamId(0), online::MakeLobbyId(1));
  const char* levels[] = {"2", "0", "1", "2", "0", "1", "1", "2", "0", "2", "1", "0", "2", "0", "1",
                          "2", "0", "1", "2", "0", "1", "1", "2", "0", "2"};
  for (u32 i = 0; i < 25; ++i) add(10 + i, levels[i], i % 3 ? "1" : "0");
  std::vector<u64> ids;
  for (i32 i = 0; i < ServerList_GetCount(); ++i) ids.push_back(ServerList_GetSteamId(i));
  auto sameRows = [&] {
    std::vector<u64> now;
    for (i32 i = 0; i < ServerList_GetCount(); ++i) now.push_back(ServerList_GetSteamId(i));
    std::vector<u64> a = ids, b = now;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  };
  ServerList_SortByGame();
  EXPECT_TRUE(sameRows());
  for (i32 i = 1; i < ServerList_GetCount(); ++i)
    EXPECT_LE(ServerList_GetEntry(i - 1)->difficulty, ServerList_GetEntry(i)->difficulty);
  ServerList_SortByDifficulty();
  EXPECT_TRUE(sameRows());
  for (i32 i = 1; i < ServerList_GetCount(); ++i) {
    const LobbyBrowserEntry* p = ServerList_GetEntry(i - 1);
    const LobbyBrowserEntry* q = ServerList_GetEntry(i);
    EXPECT_TRUE(p->sharedXp < q->sharedXp || (p->sharedXp == q->sharedXp && p->difficulty <= q->difficulty)) << i;
  }

  g_LobbyBrowser.scroll = 16;
  add(99, "0", "0");
  EXPECT_EQ(g_LobbyBrowser.scroll, 16);  // 27 rows: 17 is the last first row
  ServerList_Clear();
  add(1, "0", "0");
  add(2, "0", "0");
  EXPECT_EQ(g_LobbyBrowser.scroll, 0);
}

// The browser asks for each listed lobby's data as the list comes: the name
// and keys the owner changes after the list reach the row through the data
// update, without another search. A lobby that is gone answers "not found"
// and leaves its row as it was.
TEST_F(LobbyTest, TheDataUpdateRefreshesAListedRow) {
  MakeLobby(0);
  ASSERT_TRUE(a()->SetLobbyData(lobbyId, "name", "Alice's room"));
  ASSERT_TRUE(a()->SetLobbyData(lobbyId, "gameprogress", "0"));
  a()->RunCallbacks();
  Make(1);
  Net_BindLayerForTests(b());
  GameClient_Create(&engine);
  auto pumpB = [this](const std::function<bool()>& done) {
    return testing_support::PollUntil([this] { b()->RunCallbacks(); }, done, 3000);
  };
  LobbyBrowser_Refresh();
  ASSERT_TRUE(pumpB([] { return ServerList_GetCount() == 1; }));
  EXPECT_STREQ(ServerList_GetEntry(0)->name, "Alice's room");

  // The owner moves on before B's data request is answered.
  ASSERT_TRUE(a()->SetLobbyData(lobbyId, "gameprogress", "3"));
  ASSERT_TRUE(a()->SetLobbyData(lobbyId, "numplayers", "2"));
  ASSERT_TRUE(a()->SetLobbyData(lobbyId, "name", "Wave three"));
  a()->RunCallbacks();
  EXPECT_EQ(ServerList_GetEntry(0)->gameProgress, 0) << "the list's answer";
  ASSERT_TRUE(pumpB([] { return ServerList_GetEntry(0)->gameProgress == 3; }));
  const LobbyBrowserEntry* row = ServerList_GetEntry(0);
  EXPECT_EQ(row->numPlayers, 2);
  EXPECT_STREQ(row->name, "Wave three");
  EXPECT_EQ(ServerList_GetCount(), 1);
  ASSERT_EQ(GameClient_LobbyBrowser()->items.size(), 2u);
  EXPECT_EQ(GameClient_LobbyBrowser()->items[0].label, "Wave three");

  i32 answers = 0, result = -1;
  const int token = b()->Subscribe(online::CallbackType::LobbyDataUpdate, [&](const online::Callback& cb) {
    ++answers;
    result = cb.result;
  });
  a()->LeaveLobby(lobbyId);
  EXPECT_FALSE(b()->RequestLobbyData(online::MakeUserId(5))) << "no lobby's id";
  ASSERT_TRUE(b()->RequestLobbyData(lobbyId));
  ASSERT_TRUE(b()->RequestLobbyData(lobbyId));
  EXPECT_TRUE(pumpB([&] { return answers > 0; }));
  b()->RunCallbacks();
  b()->Unsubscribe(token);
  EXPECT_EQ(answers, 1) << "one answer for a request asked twice";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ServerList_GetEntry(0)->gameProgress, 3);
  EXPECT_STREQ(ServerList_GetEntry(0)->name, "Wave three");
}

class LobbyFriends : public LobbyTest {
 protected:
  void TearDown() override {
    Friends_Free();
    g_SteamRunning = 0;
    LobbyTest::TearDown();
  }
};

// Only valid immediate friends playing this game are listed, in the service's
// order; a friend who starts this game is listed at the next rebuild, and the
// friend in a lobby is found by it. Their lobbies make the friends' lobby
// list: one row a lobby, the friend flag set, named by the data the request
// brings.
TEST_F(LobbyFriends, FriendsPlayingThisGameAndTheirLobbies) {
  MakeLobby(0);
  ASSERT_TRUE(a()->SetLobbyData(lobbyId, "name", "Alice's room"));
  a()->RunCallbacks();
  Make(1);
  const u32 app = b()->GetAppId();
  const u64 ann = online::MakeUserId(501), bob = online::MakeUserId(502), cy = online::MakeUserId(503);
  b()->SetFriendForTests(ann, "Ann", true, app, lobbyId);
  b()->SetFriendForTests(bob, "Bob", true, app + 1, online::MakeLobbyId(77));  // another game
  b()->SetFriendForTests(online::MakeUserId(504), "Dee", false, 0, 0);          // playing nothing
  b()->SetFriendForTests(online::MakeLobbyId(505), "Eve", true, app, lobbyId);  // no user's id
  b()->SetFriendForTests(cy, "Cy", true, app | 0x1000000, lobbyId);            // the game id's upper bits
  Net_BindLayerForTests(b());
  g_SteamRunning = 1;

  EXPECT_EQ(Friends_Refresh(), 5);
  auto names = [] {
    std::vector<std::wstring> out;
    for (i32 i = 0; i < Friends_GetCount(); ++i) out.push_back(Friends_GetName(i));
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"Ann", L"Cy"}));
  EXPECT_EQ(Friends_GetSteamID(1), cy);
  EXPECT_EQ(Friends_FindInLobby(lobbyId), 0);
  EXPECT_EQ(Friends_FindInLobby(online::MakeLobbyId(77)), -1);
  b()->SetFriendForTests(bob, "Bob", true, app, 0);
  Friends_UpdateTimed(10.5f);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Cy"}));

  GameClient_Create(&engine);
  Lobby_RequestFriendLobbies();
  ASSERT_EQ(ServerList_GetCount(), 1);
  EXPECT_EQ(ServerList_GetSteamId(0), lobbyId);
  EXPECT_EQ(ServerList_GetEntry(0)->friendPresent, 1);
  ASSERT_TRUE(testing_support::PollUntil([this] { b()->RunCallbacks(); },
                                         [] { return std::strcmp(ServerList_GetEntry(0)->name, "Alice's room") == 0; },
                                         3000));
  EXPECT_EQ(ServerList_GetEntry(0)->friendPresent, 1);

  // The public list's row of that lobby carries the flag its friends give.
  LobbyBrowser_Refresh();
  EXPECT_EQ(ServerList_GetCount(), 0);
  ASSERT_TRUE(testing_support::PollUntil([this] { b()->RunCallbacks(); }, [] { return ServerList_GetCount() == 1; },
                                         3000));
  EXPECT_EQ(ServerList_GetEntry(0)->friendPresent, 1);
}
