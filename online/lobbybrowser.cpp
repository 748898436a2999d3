// The lobby objects of the game client and the lobby list: the lobbies the
// browser found (and the game servers the server browser would add), the
// rows the lobby list screen shows, their sorts and joining a row.
#include "online/lobbybrowser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "platform/system/system.h"

LobbyBrowserState g_LobbyBrowser;

namespace {

// Received chat entries are read into this many bytes; shorter than this
// many is no text.
constexpr i32 kChatEntryBytes = 512;
constexpr i32 kChatMinBytes = 5;

LobbyBrowserEntry g_stagedLobbies[kBrowserLobbyRows];
i32 g_stagedLobbyCount = 0;
LobbyBrowserEntry g_stagedServers[kBrowserServerRows];
i32 g_stagedServerCount = 0;
LobbyBrowserEntry g_rows[kBrowserLobbyRows + kBrowserServerRows];
i32 g_rowCount = 0;

// The list again: every staged lobby, then every game server; the shown
// window kept inside it.
void RebuildList() {
  g_rowCount = 0;
  for (i32 i = 0; i < g_stagedLobbyCount; ++i) g_rows[g_rowCount++] = g_stagedLobbies[i];
  for (i32 i = 0; i < g_stagedServerCount; ++i) g_rows[g_rowCount++] = g_stagedServers[i];
  const i32 last = std::max(0, g_rowCount - kBrowserRowsShown);
  g_LobbyBrowser.scroll = std::clamp(g_LobbyBrowser.scroll, 0, last);
}

// A byte string of at most n bytes, which may lack its terminator.
std::string Bounded(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// Copies UTF-8 text into a row field: cut before a character that would not
// fit whole, always terminated.
void CopyUtf8(char* out, size_t size, const char* in) {
  size_t n = in ? std::strlen(in) : 0;
  if (n > size - 1) {
    n = size - 1;
    // Back over continuation bytes to the start of the cut character.
    size_t k = n;
    while (k > 0 && (static_cast<u8>(in[k]) & 0xC0) == 0x80) --k;
    n = k;
  }
  if (n) std::memcpy(out, in, n);
  out[n] = '\0';
}

i32 LevelOf(const std::string& v) {
  if (v == "normal" || v == "1") return 1;
  if (v == "hard" || v == "2") return 2;
  return 0;
}

// A map-text letter as a value ('a' is 0); a missing one is 0.
i32 Letter(const char* map, i32 i) {
  const size_t n = strnlen(map, kBrowserMapBytes);
  return static_cast<size_t>(i) < n ? map[i] - 'a' : 0;
}

bool IsServerId(u64 id) { return (id >> 56) == 1 && static_cast<u32>(id) != 0; }

const char* kReturnToMainMenu = "Return to main menu";

// Calls fn(lobby) for each immediate friend playing this game, with the
// lobby it is in (0 none).
template <typename Fn>
void ForEachFriendPlaying(online::Service* s, Fn fn) {
  const i32 n = s->GetFriendCount(online::kFriendFlagImmediate);
  for (i32 i = 0; i < n; ++i) {
    u64 lobby = 0;
    if (Friends_PlaysThisGame(s, s->GetFriendByIndex(i, online::kFriendFlagImmediate), nullptr, &lobby)) fn(lobby);
  }
}

}  // namespace

// ---- Rows ------------------------------------------------------------------------------

void Lobby_ParseBrowserEntry(const char* name, u64 lobby, u8 friendPresent, i32 pairCount, const BrowserPair* pairs) {
  if (g_stagedLobbyCount >= kBrowserLobbyRows) return;
  LobbyBrowserEntry& e = g_stagedLobbies[g_stagedLobbyCount];
  e = LobbyBrowserEntry{};
  e.isLobby = 1;
  e.number = g_stagedLobbyCount;
  CopyUtf8(e.name, sizeof e.name, name);
  e.id = lobby;
  e.friendPresent = friendPresent;
  e.pairCount = pairs ? std::clamp(pairCount, 0, kBrowserPairs) : 0;
  for (i32 i = 0; i < e.pairCount; ++i) {
    const std::string key = Bounded(pairs[i].key, sizeof pairs[i].key);
    const std::string value = Bounded(pairs[i].value, sizeof pairs[i].value);
    CopyUtf8(e.pairs[i].key, sizeof e.pairs[i].key, key.c_str());
    CopyUtf8(e.pairs[i].value, sizeof e.pairs[i].value, value.c_str());
    // Whole key names: "difficulty" is not "maxdifficulty".
    if (key == "difficulty") e.difficulty = LevelOf(value);
    else if (key == "friendlyfire") e.friendlyFire = LevelOf(value);
    else if (key == "numplayers") e.numPlayers = value == "2" ? 2 : value == "3" ? 3 : value == "4" ? 4 : 1;
    else if (key == "gameprogress") e.gameProgress = std::atoi(value.c_str());
    else if (key == "sharedxp") e.sharedXp = value == "1";
    else if (key == "hostautoperk") e.hostAutoPerk = value == "1";
  }
  ++g_stagedLobbyCount;
  RebuildList();
}

void ServerList_AddGameServer(const char* description, const char* map, u64 server, i32 ping, i32 players,
                              i32 maxPlayers) {
  if (g_stagedServerCount >= kBrowserServerRows || !IsServerId(server) || players >= maxPlayers) return;
  LobbyBrowserEntry& e = g_stagedServers[g_stagedServerCount];
  e = LobbyBrowserEntry{};
  CopyUtf8(e.name, sizeof e.name, description);
  CopyUtf8(e.map, sizeof e.map, map);
  e.id = server;
  e.ping = ping;
  e.numPlayers = players;
  e.gameType = Letter(e.map, 0);
  e.difficulty = std::clamp(Letter(e.map, 1), 0, 2);
  e.sharedXp = Letter(e.map, 2) != 0;
  e.friendlyFire = std::clamp(Letter(e.map, 3), 0, 2);
  for (i32 i = 0; i < 4; ++i) e.extra[i] = Letter(e.map, 4 + i);
  ++g_stagedServerCount;
  RebuildList();
}

i32 ServerList_GetCount() { return g_rowCount; }

const LobbyBrowserEntry* ServerList_GetEntry(i32 index) {
  return index >= 0 && index < g_rowCount ? &g_rows[index] : nullptr;
}

u64 ServerList_GetSteamId(i32 index) {
  const LobbyBrowserEntry* e = ServerList_GetEntry(index);
  return e && e->isLobby ? e->id : 0;
}

i32 ServerList_FindBySteamId(u64 lobby) {
  if (!online::IsLobbyId(lobby)) return -1;
  for (i32 i = 0; i < g_rowCount; ++i)
    if (g_rows[i].isLobby && g_rows[i].id == lobby) return i;
  return -1;
}

void ServerList_Clear() {
  g_stagedLobbyCount = 0;
  g_stagedServerCount = 0;
  RebuildList();
}

void ServerList_SortByGame() {
  if (g_rowCount < 2) return;
  std::stable_sort(g_rows, g_rows + g_rowCount,
                   [](const LobbyBrowserEntry& a, const LobbyBrowserEntry& b) { return a.difficulty < b.difficulty; });
}

void ServerList_SortByDifficulty() {
  if (g_rowCount < 2) return;
  std::stable_sort(g_rows, g_rows + g_rowCount, [](const LobbyBrowserEntry& a, const LobbyBrowserEntry& b) {
    if (a.sharedXp != b.sharedXp) return a.sharedXp < b.sharedXp;
    return a.difficulty < b.difficulty;
  });
}

bool ServerList_JoinEntry(i32 index) {
  const LobbyBrowserEntry* e = ServerList_GetEntry(index);
  if (!e) return false;
  if (e->isLobby) {
    Lobby_JoinAndSetState(e->id, k_EClientJoiningLobby);
    return true;
  }
  if (!IsServerId(e->id)) return false;
  LobbySettings& l = g_LobbySettings;
  l = LobbySettings{};
  l.gameChoice = std::clamp(e->gameType, 0, kLobbyGameTypeCount - 1);
  l.difficulty = e->difficulty;
  l.sharedXp = e->sharedXp;
  l.friendlyFire = e->friendlyFire;
  l.serverId = e->id;
  l.fromServer = 1;
  l.extraCount = std::clamp(e->numPlayers, 0, 4);
  for (i32 i = 0; i < l.extraCount; ++i) l.extraWords[i] = e->extra[i];
  Peers_Clear();
  PeerEntry& self = g_Peers[0];
  self.id = Steam_GetLocalSteamId();
  Steam_GetPersonaName(self.name, kPeerNameLength);
  const u32 word = Profile_GetCharacterClass();
  self.playerClass = std::clamp(static_cast<i32>(word & 0xFF), 0, 3);
  self.shownClass = self.playerClass;
  self.level = static_cast<i32>((word >> 8) & 0xFF);
  self.present = 1;
  self.valid = 1;
  Menu_SetScreen(kScreenJoiningServer);
  return true;
}

bool ServerList_JoinBySteamId(u64 lobby) {
  if (!lobby) return false;
  return ServerList_JoinEntry(ServerList_FindBySteamId(lobby));
}

bool ServerList_HasSelection() { return g_LobbyBrowser.selected != 0; }

bool ServerList_JoinSelected() { return ServerList_JoinBySteamId(g_LobbyBrowser.selected); }

// ---- The lobby -------------------------------------------------------------------------

CLobby::CLobby(online::Service* service) : service_(service) {
  if (!service_) return;
  using online::CallbackType;
  tokens_[0] = service_->Subscribe(CallbackType::LobbyDataUpdate, [this](const online::Callback& cb) { OnDataUpdate(cb); });
  tokens_[1] = service_->Subscribe(CallbackType::LobbyChatUpdate, [this](const online::Callback& cb) { OnChatUpdate(cb); });
  tokens_[2] = service_->Subscribe(CallbackType::LobbyChatMsg, [this](const online::Callback& cb) { OnChatMsg(cb); });
}

CLobby::~CLobby() {
  if (service_)
    for (int t : tokens_) service_->Unsubscribe(t);
}

void CLobby::SetLobby(u64) { Rebuild(); }

void CLobby::Rebuild() {
  Lobby_RefreshPeers();
  items.clear();
  items.push_back({Lobby_IsLocalReady() ? "Set myself as Not Ready" : "Set myself as Ready", kLobbyCommandToggleReady,
                   Net_CurrentLobby()});
  if (Lobby_IsLocalOwner()) items.push_back({"Start game", kLobbyCommandStart, Net_CurrentLobby()});
  items.push_back({"Invite Friend", kLobbyCommandInvite, Net_CurrentLobby()});
  items.push_back({kReturnToMainMenu, kLobbyCommandLeave, Net_CurrentLobby()});
}

void CLobby::OnDataUpdate(const online::Callback& cb) {
  const u64 lobby = Net_CurrentLobby();
  if (!lobby || cb.lobby != lobby) return;
  title = service_->GetLobbyData(lobby, "name");
  Rebuild();
  Lobby_ReadSettings(lobby);
}

void CLobby::OnChatUpdate(const online::Callback& cb) {
  const u64 lobby = Net_CurrentLobby();
  if (lobby && cb.lobby == lobby) Rebuild();
}

void CLobby::OnChatMsg(const online::Callback& cb) {
  const u64 lobby = Net_CurrentLobby();
  if (!lobby || cb.lobby != lobby) return;
  u8 data[kChatEntryBytes];
  u64 sender = 0;
  u8 type = 0;
  const i32 n = service_->GetLobbyChatEntry(lobby, cb.chatId, &sender, data, kChatEntryBytes, &type);
  if (online::IsValidUserId(sender) && n >= kChatMinBytes) Lobby_OnChatMessage(sender, data, n);
}

// ---- The lobby browser -----------------------------------------------------------------

CLobbyBrowser::CLobbyBrowser(online::Service* service) : service_(service) {
  if (service_)
    token_ = service_->Subscribe(online::CallbackType::LobbyDataUpdate,
                                 [this](const online::Callback& cb) { OnDataUpdate(cb); });
}

CLobbyBrowser::~CLobbyBrowser() {
  matchList_.Cancel();
  if (service_) service_->Unsubscribe(token_);
}

void CLobbyBrowser::Refresh() {
  if (searching || !service_) return;
  searching = true;
  matchList_.Set(service_, service_->RequestLobbyList(), [this](const online::Callback& cb) { OnMatchList(cb); });
  if (!matchList_.IsActive()) searching = false;
  items = {{"Searching...", 0, 0}, {kReturnToMainMenu, kLobbyCommandLeave, 0}};
}

void CLobbyBrowser::Read(BrowserLobby* r, i32 number) {
  r->pairs.clear();
  const i32 n = std::min(service_->GetLobbyDataCount(r->lobby), kBrowserPairs);
  for (i32 i = 0; i < n; ++i) {
    std::string key, value;
    if (!service_->GetLobbyDataByIndex(r->lobby, i, &key, &value)) continue;
    BrowserPair p{};
    CopyUtf8(p.key, sizeof p.key, key.c_str());
    CopyUtf8(p.value, sizeof p.value, value.c_str());
    r->pairs.push_back(p);
  }
  r->friendPresent = 0;
  ForEachFriendPlaying(service_, [r](u64 lobby) {
    if (lobby == r->lobby) r->friendPresent = 1;
  });
  r->name = service_->GetLobbyData(r->lobby, "name");
  if (r->name.empty()) r->name = "Lobby " + std::to_string(number);
}

void CLobbyBrowser::OnMatchList(const online::Callback& cb) {
  searching = false;
  lobbies.clear();
  for (i32 i = 0; i < cb.count; ++i) {
    BrowserLobby r;
    r.lobby = service_->GetLobbyByIndex(i);
    if (!r.lobby) continue;
    Read(&r, i);
    // The list's answer may be older than the lobby's data: ask for it.
    service_->RequestLobbyData(r.lobby);
    lobbies.push_back(std::move(r));
  }
  RebuildRows();
}

void CLobbyBrowser::OnDataUpdate(const online::Callback& cb) {
  // A member's change, or a lobby that is gone, leaves the row as it is.
  if (cb.user != cb.lobby || cb.result != online::kResultOK || cb.lobby == Net_CurrentLobby()) return;
  for (size_t i = 0; i < lobbies.size(); ++i)
    if (lobbies[i].lobby == cb.lobby) {
      Read(&lobbies[i], static_cast<i32>(i));
      RebuildRows();
      return;
    }
}

void CLobbyBrowser::AddLobby(u64 lobby) {
  if (!service_) return;
  for (const BrowserLobby& r : lobbies)
    if (r.lobby == lobby) return;  // two friends in one lobby: one row
  BrowserLobby r;
  r.lobby = lobby;
  Read(&r, static_cast<i32>(lobbies.size()));
  service_->RequestLobbyData(lobby);
  lobbies.push_back(std::move(r));
  RebuildRows();
}

void CLobbyBrowser::ClearLobbies() {
  lobbies.clear();
  RebuildRows();
}

void CLobbyBrowser::RebuildRows() {
  g_stagedLobbyCount = 0;
  items.clear();
  for (const BrowserLobby& r : lobbies) {
    items.push_back({r.name, kLobbyCommandJoin, r.lobby});
    Lobby_ParseBrowserEntry(r.name.c_str(), r.lobby, r.friendPresent, static_cast<i32>(r.pairs.size()),
                            r.pairs.data());
  }
  items.push_back({kReturnToMainMenu, kLobbyCommandLeave, 0});
  RebuildList();
}

void LobbyBrowser_Refresh() {
  g_stagedLobbyCount = 0;
  RebuildList();
  if (CLobbyBrowser* b = GameClient_LobbyBrowser()) b->Refresh();
}

void Lobby_RequestFriendLobbies() {
  CLobbyBrowser* b = GameClient_LobbyBrowser();
  online::Service* s = Net_Layer();
  if (!b || !s) return;
  b->ClearLobbies();
  ForEachFriendPlaying(s, [b](u64 lobby) {
    if (lobby) b->AddLobby(lobby);
  });
}
