// The lobby's keys and member data, its chat commands and the members as the
// lobby screens and the start handshake see them. Every call goes to the
// game client's current lobby.
#include "online/lobby.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "render/render.h"

namespace {

struct GameTypeNames {
  const char* lobby;
  const wchar_t* level;
};
// The lobby "name" and the shown level name of each game type. Two level
// names differ from the lobby's on purpose: they are the levels' own.
constexpr GameTypeNames kGameTypes[kLobbyGameTypeCount] = {
    {"FreePlay - Warehouse", L"FreePlay - Warehouse"},
    {"FreePlay - Gas Station", L"FreePlay - Gasstation"},
    {"FreePlay - Cemetery", L"FreePlay - Cemetery"},
    {"Barricade - Factory", L"Barricade - Warehouse"},
    {"Barricade - Oil Platform", L"Barricade - Oil Platform"},
    {"Barricade - The Farm", L"Barricade - The Farm"},
    {"Barricade - Bridge", L"Barricade - Bridge"},
    {"Barricade - Prison", L"Barricade - Prison"},
    {"Barricade - Asylum", L"Barricade - Asylum"},
    {"Barricade - Cemetery", L"Barricade - Cemetery"},
    {"Barricade - The Field", L"Barricade - The Field"},
    {"Survival - Gas Station", L"Survival - Gasstation"},
    {"King Of The Hill", L"King of the Hill"},
};

// The host's perk mode that picks perks by itself.
constexpr i32 kPerkModeAutomatic = 2;
// Received chat entries are read into this many bytes.
constexpr i32 kChatEntryBytes = 512;
constexpr i32 kCommsPhrases = 6;
// The countdown value at which members that are not ready become ready.
constexpr i32 kForceReadyAt = 3;
constexpr i32 kPeerShownNameChars = 64;
constexpr f32 kClassChangeSeconds = 1.5f;
constexpr i32 kRankCount = 8;

online::Service* Layer() { return Net_Layer(); }

u64 Lobby() { return Net_CurrentLobby(); }

bool InLobby() { return Layer() && online::IsLobbyId(Lobby()); }

std::string Decimal(i32 v) { return std::to_string(v); }

i32 ReadInt(online::Service* s, u64 lobby, const char* key) {
  return std::atoi(s->GetLobbyData(lobby, key).c_str());
}

i32 InRange(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi ? v : 0; }

i32 MemberInt(u64 member, const char* key) {
  online::Service* s = Layer();
  return s ? std::atoi(s->GetLobbyMemberData(Lobby(), member, key).c_str()) : 0;
}

// UTF-16LE with its terminator; surrogate pairs for characters past the
// first plane.
std::string EncodeUtf16(const wchar_t* text) {
  std::string out;
  auto unit = [&out](u32 u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  for (const wchar_t* p = text; *p; ++p) {
    u32 c = static_cast<u32>(*p);
    if (c > 0x10FFFF) c = '?';
    if (c >= 0x10000) {
      c -= 0x10000;
      unit(0xD800 | (c >> 10));
      unit(0xDC00 | (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  unit(0);
  return out;
}

// The text of a received entry: whole characters only, ending at the first
// zero or at the last whole unit of the buffer.
std::wstring DecodeUtf16(const u8* data, i32 bytes) {
  std::wstring out;
  if (!data || bytes <= 0) return out;
  if (bytes > kChatEntryBytes) bytes = kChatEntryBytes;
  const i32 units = bytes / 2;
  for (i32 i = 0; i < units; ++i) {
    u32 u = data[2 * i] | (static_cast<u32>(data[2 * i + 1]) << 8);
    if (u == 0) break;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const u32 low = data[2 * i + 2] | (static_cast<u32>(data[2 * i + 3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // a lone half
    out.push_back(static_cast<wchar_t>(u));
  }
  return out;
}

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

// The sent-chat record the tests read.
std::wstring g_lastChat;
i32 g_lastChatBytes = 0;
i32 g_chatSends = 0;

}  // namespace

// ---- Names --------------------------------------------------------------------------

const char* Lobby_NameOfGameType(i32 type) {
  return kGameTypes[type >= 0 && type < kLobbyGameTypeCount ? type : 0].lobby;
}

const wchar_t* Level_GetNameByIndex(i32 type) {
  return kGameTypes[type >= 0 && type < kLobbyGameTypeCount ? type : 0].level;
}

// ---- Settings -------------------------------------------------------------------------

bool Lobby_GetSharedXp() { return g_LobbySettings.sharedXp != 0; }
bool Lobby_GetHostAutoPerk() { return g_LobbySettings.hostAutoPerk != 0; }
i32 Lobby_GetFriendlyFire() { return g_LobbySettings.friendlyFire; }
void Lobby_SetFriendlyFire(i32 setting) { g_LobbySettings.friendlyFire = setting; }
i32 Lobby_GetGameTypeSetting() { return g_LobbySettings.gameChoice; }

void Lobby_WriteSettings() {
  if (!InLobby()) return;
  online::Service* s = Layer();
  const u64 lobby = Lobby();
  const LobbySettings& l = g_LobbySettings;
  s->SetLobbyData(lobby, "gametype", Decimal(l.gameChoice));
  s->SetLobbyData(lobby, "difficulty", Decimal(l.difficulty));
  s->SetLobbyData(lobby, "friendlyfire", Decimal(l.friendlyFire));
  s->SetLobbyData(lobby, "sharedxp", l.sharedXp ? "1" : "0");
  s->SetLobbyData(lobby, "hostautoperk", Game_GetPerkLimitOption() == kPerkModeAutomatic ? "1" : "0");
  s->SetLobbyData(lobby, "permissions", Decimal(l.permissions));
  const i32 members = s->GetNumLobbyMembers(lobby);
  s->SetLobbyData(lobby, "numplayers", Decimal(members >= 1 && members <= 4 ? members : 1));
}

bool Lobby_ReadSettings(u64 lobby) {
  online::Service* s = Layer();
  if (!s || !online::IsLobbyId(lobby)) return false;
  // The owner's values are taken only inside their ranges: they index the
  // game tables and the settings rows.
  LobbySettings& l = g_LobbySettings;
  l.difficulty = InRange(ReadInt(s, lobby, "difficulty"), 0, 2);
  l.friendlyFire = InRange(ReadInt(s, lobby, "friendlyfire"), 0, 2);
  l.gameChoice = InRange(ReadInt(s, lobby, "gametype"), 0, kLobbyGameTypeCount - 1);
  l.permissions = ReadInt(s, lobby, "permissions") == 1 ? 1 : 0;
  l.sharedXp = ReadInt(s, lobby, "sharedxp") != 0 ? 1 : 0;
  l.hostAutoPerk = ReadInt(s, lobby, "hostautoperk") != 0 ? 1 : 0;
  Game_SetLobbyDifficulty(l.difficulty);
  return true;
}

void Lobby_SetGameProgress(i32 value) {
  if (InLobby()) Layer()->SetLobbyData(Lobby(), "gameprogress", Decimal(value));
}

i32 Lobby_GetGameProgress() { return InLobby() ? ReadInt(Layer(), Lobby(), "gameprogress") : 0; }

void Lobby_SetMapModeName() {
  if (InLobby()) Layer()->SetLobbyData(Lobby(), "name", Lobby_NameOfGameType(g_LobbySettings.gameChoice));
}

bool Lobby_GetName(char* buffer, i32 size) {
  if (!buffer || size <= 0) return true;
  buffer[0] = '\0';
  if (!InLobby()) return true;
  const std::string name = Layer()->GetLobbyData(Lobby(), "name");
  std::snprintf(buffer, static_cast<size_t>(size), "%s", name.c_str());
  return true;
}

void Lobby_SetPlayerInfo() {
  if (!InLobby()) return;
  const u32 word = Profile_GetCharacterClass();
  Layer()->SetLobbyMemberData(Lobby(), "playerlevel", Decimal(static_cast<i32>((word >> 8) & 0xFF)));
  Layer()->SetLobbyMemberData(Lobby(), "playerclass", Decimal(static_cast<i32>(word & 0xFF)));
}

// ---- Member data ----------------------------------------------------------------------

void Lobby_SetLocalReady(bool ready) {
  if (!InLobby()) return;
  Layer()->SetLobbyMemberData(Lobby(), "ready", ready ? "1" : "0");
  if (ready) g_NetSessionFlags.readyStarted = 1;
}

bool Lobby_IsLocalReady() { return InLobby() && MemberInt(Net_LocalId(), "ready") == 1; }

void Lobby_SetLocalInGame(bool inGame) {
  if (InLobby()) Layer()->SetLobbyMemberData(Lobby(), "ingame", inGame ? "1" : "0");
}

bool Lobby_IsLocalInGame() { return InLobby() && MemberInt(Net_LocalId(), "ingame") == 1; }

bool Lobby_IsForceReadyShown() { return g_NetSessionFlags.startRequested || g_NetSessionFlags.forceReady; }

i32 Lobby_GetMemberCount() { return InLobby() ? Layer()->GetNumLobbyMembers(Lobby()) : 0; }

i32 Lobby_GetMemberLimit() { return InLobby() ? Layer()->GetLobbyMemberLimit(Lobby()) : 0; }

void Lobby_SetMemberLimit(i32 limit) {
  if (InLobby()) Layer()->SetLobbyMemberLimit(Lobby(), limit);
}

void Lobby_FitMemberLimit() {
  if (Lobby_IsLocalOwner()) Lobby_SetMemberLimit(Net_IsOnlineGame() ? Players_Count() : kPeerCount);
}

u64 Lobby_GetOwner() { return Net_LobbyOwner(); }

bool Lobby_IsLocalOwner() {
  const u64 owner = Lobby_GetOwner();
  return owner != 0 && owner == Net_LocalId();
}

bool Lobby_IsLocalLeader() { return Lobby_IsLocalOwner(); }

i32 Lobby_GetMemberClass(i32 slot) {
  if (slot < 0 || slot >= kPlayerSlots) return 0;
  const PlayerSlot& s = g_PlayerSlots[slot];
  const u64 id = (static_cast<u64>(s.steamIdHigh) << 32) | s.steamIdLow;
  for (const PeerEntry& p : g_Peers)
    if (p.valid && p.id == id) return p.playerClass;
  return 0;
}

// ---- Chat -----------------------------------------------------------------------------

void Lobby_SendChat(const wchar_t* text, i32 bytes) {
  g_lastChat = text ? text : L"";
  g_lastChatBytes = bytes;
  ++g_chatSends;
  if (!g_pGameClient || !text || bytes <= 0 || !InLobby()) return;
  std::string wire = EncodeUtf16(text);
  if (static_cast<size_t>(bytes) < wire.size()) wire.resize(static_cast<size_t>(bytes));
  Layer()->SendLobbyChatMsg(Lobby(), wire.data(), static_cast<i32>(wire.size()));
}

const std::wstring& Lobby_LastSentChat(i32* bytes, i32* sends) {
  if (bytes) *bytes = g_lastChatBytes;
  if (sends) *sends = g_chatSends;
  return g_lastChat;
}

void Lobby_OnChatMessage(u64 sender, const u8* data, i32 bytes) {
  const std::wstring text = DecodeUtf16(data, bytes);
  const u32 low = static_cast<u32>(sender), high = static_cast<u32>(sender >> 32);
  if (StartsWith(text, L"RDC")) {
    const wchar_t digit = text.size() > 3 ? text[3] : L'\0';
    const i32 slot = Players_SlotBySteamId(low, high);
    if (digit >= L'0' && digit < L'0' + kCommsPhrases && slot >= 0) Player_SetCommsPhrase(slot, digit - L'0');
    return;
  }
  if (StartsWith(text, L"QTGM")) {
    Lobby_OnMemberQuit(sender);
    return;
  }
  Console_Printf(L"Lobby chat: %ls", text.c_str());
  Chat_AddLine(low, high, text.c_str());
  // Only the owner counts down; anyone else's copy of the text is only chat.
  wchar_t forceReady[32];
  std::swprintf(forceReady, 32, L"%ls %d", L"Force Ready in", kForceReadyAt);
  if (text == forceReady && sender == Lobby_GetOwner() && !Lobby_IsLocalReady()) Lobby_SetLocalReady(true);
}

void Lobby_SendText(const wchar_t* text) {
  const std::string bytes = EncodeUtf16(text);
  Lobby_SendChat(text, static_cast<i32>(bytes.size()));
}

void Lobby_SendForceReady(i32 seconds) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%ls %d", L"Force Ready in", seconds);
  Lobby_SendText(text);
}

void Lobby_AnnounceJoinedLobby() {
  if (!Layer()) return;
  const std::wstring name = Sys_Utf8ToWide(Layer()->GetPersonaName());
  wchar_t text[128];
  std::swprintf(text, 128, L"%ls %ls", name.c_str(), L"has joined the lobby.");
  Lobby_SendText(text);
}

void Lobby_SendQuit() {
  Lobby_SendChat(L"QTGM", 10);
  Console_Printf(L"...Quitting the game");
}

// ---- Members --------------------------------------------------------------------------

void Lobby_RefreshPeers() {
  online::Service* s = Layer();
  const u64 lobby = Lobby();
  const u64 self = Net_LocalId();
  i32 n = s && online::IsLobbyId(lobby) ? s->GetNumLobbyMembers(lobby) : 0;
  if (n > kPeerCount) n = kPeerCount;
  // Entries follow their member: what one learnt (avatar, shown class, the
  // acknowledgement) stays with it when others come and go.
  PeerEntry next[kPeerCount];
  bool kept[kPeerCount] = {};
  for (i32 i = 0; i < n; ++i) {
    const u64 id = s->GetLobbyMemberByIndex(lobby, i);
    PeerEntry& e = next[i];
    for (i32 k = 0; k < kPeerCount; ++k)
      if (!kept[k] && g_Peers[k].id == id && id) {
        e = g_Peers[k];
        kept[k] = true;
        break;
      }
    e.id = id;
    e.valid = 1;
    e.leader = id == s->GetLobbyOwner(lobby) ? 1 : 0;
    const std::wstring name = Sys_Utf8ToWide(s->GetFriendPersonaName(id));
    std::wcsncpy(e.name, name.c_str(), kPeerShownNameChars);
    e.name[kPeerShownNameChars] = L'\0';
    if (!e.avatar)
      if (const i32 image = s->GetAvatar(id)) {
        i32 w = 0, h = 0;
        e.avatar = Steam_AvatarToTexture(image, &w, &h);
      }
    e.present = std::atoi(s->GetLobbyMemberData(lobby, id, "ready").c_str()) == 1 ? 1 : 0;
    e.inGame = std::atoi(s->GetLobbyMemberData(lobby, id, "ingame").c_str()) == 1 ? 1 : 0;
    i32 level = 0, cls = 0;
    if (id == self) {
      const u32 word = Profile_GetCharacterClass();
      cls = static_cast<i32>(word & 0xFF);
      level = static_cast<i32>((word >> 8) & 0xFF);
    } else {
      cls = std::atoi(s->GetLobbyMemberData(lobby, id, "playerclass").c_str());
      level = std::atoi(s->GetLobbyMemberData(lobby, id, "playerlevel").c_str());
    }
    // A member's values pick class pictures and weapon rows: kept in range.
    e.playerClass = InRange(cls, 0, kClassCount - 1);
    e.level = InRange(level, 0, kRankCount);
    if (e.playerClass != e.shownClass) {
      e.shownClass = e.playerClass;
      e.classChangeTimer = kClassChangeSeconds;
    }
  }
  for (i32 k = 0; k < kPeerCount; ++k)
    if (!kept[k] && g_Peers[k].avatar) Texture_Release(g_Peers[k].avatar);
  if (n > 1)
    for (i32 i = 1; i < n; ++i)
      if (next[i].id == self) std::swap(next[0], next[i]);
  for (i32 i = 0; i < kPeerCount; ++i) g_Peers[i] = next[i];
}
