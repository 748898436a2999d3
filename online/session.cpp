// The lobby phase's session flags, the lobby members as the start handshake
// sees them, joining and leaving a lobby, and the online game's session:
// the owner's start with its force-ready countdown, the start handshake,
// joining a running game, quitting, kicking and the end of a game.
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "movie/movie.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/lobbybrowser.h"
#include "online/netpacket.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

NetSessionFlags g_NetSessionFlags;
PeerEntry g_Peers[kPeerCount];
NetStartState g_NetStart;
LastLobby g_LastLobby;

void Peers_Clear() {
  for (PeerEntry& p : g_Peers) {
    if (p.avatar) Texture_Release(p.avatar);
    p = PeerEntry{};
  }
}

void Peers_CloseSessions() {
  online::Service* s = Net_Layer();
  if (!s) return;
  const u64 self = Net_LocalId();
  for (const PeerEntry& p : g_Peers)
    if (p.id && p.id != self) s->CloseP2PSessionWithUser(p.id);
}

void Net_ClearForceReady() {
  g_NetSessionFlags.startRequested = 0;
  g_NetSessionFlags.forceReady = 0;
}

bool Lobby_JoinById(u64 lobby) {
  if (!online::IsLobbyId(lobby)) return false;
  Lobby_JoinAndSetState(lobby, k_EClientJoiningLobby);
  return true;
}

void Net_ConnectToStoredServer() {
  if (g_pGameClient) g_pGameClient->ConnectToServer(g_LobbySettings.serverId);
}

void Lobby_QuitGame(i32 leaveNow) {
  if (const u64 lobby = Net_CurrentLobby()) {
    g_LastLobby.id = lobby;
    g_LastLobby.remembered = 1;
  }
  Lobby_SendQuit();
  Peers_CloseSessions();
  if (!g_pGameClient) return;
  if (leaveNow) {
    g_pGameClient->LeaveLobbyNow();
  } else {
    LobbyMenuItem leave;
    leave.command = kLobbyCommandLeave;
    g_pGameClient->LeaveLobby(leave);
  }
}

namespace {
NetStartEntry g_startEntries[kPeerCount];
}  // namespace

const NetStartEntry* Net_GetStartEntry(i32 index) {
  if (index < 0 || index >= kPeerCount) return nullptr;
  // The members taking part, the owner first and the others by id, so that
  // every machine seats each player in the same slot.
  const u64 owner = Net_LobbyOwner();
  std::vector<const PeerEntry*> order;
  for (const PeerEntry& p : g_Peers)
    if (p.id && p.present) order.push_back(&p);
  std::sort(order.begin(), order.end(), [owner](const PeerEntry* a, const PeerEntry* b) {
    if ((a->id == owner) != (b->id == owner)) return a->id == owner;
    return a->id < b->id;
  });
  if (static_cast<size_t>(index) >= order.size()) return nullptr;
  const PeerEntry& p = *order[index];
  NetStartEntry& e = g_startEntries[index];
  e.inUse = 1;
  e.idLow = static_cast<u32>(p.id);
  e.idHigh = static_cast<u32>(p.id >> 32);
  e.playerClass = p.playerClass;
  e.rank = p.level;
  e.host = p.id == owner ? 1 : 0;
  return &e;
}

// ---- The online game's session ----------------------------------------------------

namespace {

constexpr f32 kForceReadySeconds = 11.0f;
constexpr i32 kHudTypeDescription = 5;
constexpr i32 kHudTypeNotice = 22;
// The lobby games that need a second player.
constexpr i32 kLobbyGameSurvival = 11;
constexpr i32 kLobbyGameKingOfTheHill = 12;
// The lobby games 3..10 are the barricade maps 0..7.
constexpr i32 kLobbyGameFirstBarricade = 3;
constexpr i32 kLobbyGameLastBarricade = 10;
constexpr i32 kFreePlayMaps = 3;

void FailedToConnect() {
  Menu_SetScreen(kScreenConnectFailed);
  Hud_AddMessage(L"Failed to connect to game", kHudTypeDescription, 4.0f);
}

// The pause-like flags and this machine's part in a game.
void ClearGameFlags() {
  Game_SetPaused(false);
  Settings_SetMinimalHudPause(0);
  g_NetSessionFlags.readyStarted = 0;
}

void StopVoice() {
  if (g_GameSettings.voiceenable) Voice_Stop();
}

// Announces and frees the slot of a player who is gone.
void DropPlayer(u64 id) {
  if (!online::IsValidUserId(id) || id == Net_LocalId()) return;
  const i32 slot = Players_SlotBySteamId(static_cast<u32>(id), static_cast<u32>(id >> 32));
  if (slot < 0) return;
  Player_AnnounceLeft(static_cast<u32>(slot));
  Player_Remove(static_cast<u32>(slot));
  World_StopActorSounds();
}

const PeerEntry* PeerOf(u64 id) {
  for (const PeerEntry& p : g_Peers)
    if (id && p.id == id) return &p;
  return nullptr;
}

std::wstring LocalName() {
  online::Service* s = Net_Layer();
  return s ? Sys_Utf8ToWide(s->GetPersonaName()) : std::wstring();
}

}  // namespace

bool Lobby_StartGame(bool forced) {
  if (!g_pGameClient) return false;
  NetSessionFlags& f = g_NetSessionFlags;
  if (!forced) {
    if (f.forceReady) return false;
    // The second press while members are not ready starts the countdown,
    // which the network step runs down to a forced start.
    if (f.startRequested && g_NetStart.forceReadyCountdown > 0) {
      g_NetStart.forceReadyCountdown = kForceReadySeconds;
      f.forceReady = 1;
      return false;
    }
  }
  g_NetStart.memberCount = Lobby_GetMemberCount();
  Net_SetHost(true);
  // The members as they stand now: the room's list may predate the last
  // change of anyone's member data (the owner's own ready at creation).
  Lobby_RefreshPeers();
  if (!forced) {
    const i32 game = Lobby_GetGameTypeSetting();
    if (g_NetStart.memberCount < 2 && (game == kLobbyGameSurvival || game == kLobbyGameKingOfTheHill)) {
      Hud_AddMessage(L"This game requires at least two players", kHudTypeNotice, 8.0f);
      return false;
    }
    bool allReady = true, someInGame = false;
    for (i32 i = 0; i < std::min(g_NetStart.memberCount, kPeerCount); ++i) {
      if (!g_Peers[i].present) allReady = false;
      if (g_Peers[i].inGame) someInGame = true;
    }
    if (!allReady || someInGame) {
      // Someone already playing cannot get ready: they are asked to join.
      wchar_t text[256];
      std::swprintf(text, 256, L"%ls %ls", LocalName().c_str(),
                    someInGame ? L"wants to start the game. Join the lobby." : L"wants to start the game. Click Ready.");
      Lobby_SendText(text);
      if (!someInGame) f.startRequested = 1;
      return false;
    }
  }
  Menu_SetScreen(kScreenCreatingGame);
  g_NetTimers.send = 0;
  // The round-trip timers and times; the sequences start again with the
  // level load, before any state goes out.
  NetRecords_Reset();
  g_NetStart.awaitingAcks = 1;
  Lobby_SetLocalInGame(true);
  if (Lobby_IsLocalOwner()) Lobby_SetGameProgress(1);
  f.startRequested = 0;
  if (g_NetStart.memberCount <= 1) {
    g_NetStart.awaitingAcks = 0;
    Net_BeginOnlineGame();
    g_NetTimers.send = 0;
  }
  return true;
}

void Net_HostSendStartInfo() {
  if (!Net_StartInfoDue()) return;
  u64 ids[kPlayerSlots] = {};
  Vec3 starts[kPlayerSlots] = {};
  for (u32 slot = 0; slot < static_cast<u32>(kPlayerSlots); ++slot) {
    if (!Player_GetActor(slot)) continue;
    ids[slot] = Player_GetSteamId(slot);
    starts[slot] = Player_GetStartOffset(slot);
  }
  const StartInfoPacket info = NetMsg_StartInfo(ids, starts);
  const u64 self = Net_LocalId();
  // While force-ready runs, the members that were not ready are told too.
  for (const PeerEntry& p : g_Peers) {
    if (p.id == self || !online::IsValidUserId(p.id)) continue;
    if (p.present || g_NetSessionFlags.forceReady) Transport_SendReliable(p.id, &info, sizeof info);
  }
}

bool Net_HandleStartInfo(u64 sender, const StartInfoPacket&) {
  if (!Net_ClientExists() || Net_IsHost()) return true;
  // The start offset of this machine's slot is its own to compute; the
  // answer is what the host waits for.
  if (online::IsValidUserId(sender)) {
    const StartAckPacket ack = NetMsg_StartAck();
    Transport_SendReliable(sender, &ack, sizeof ack);
  }
  return true;
}

bool Net_HandleStartAck(u64 sender, const StartAckPacket&) {
  // Only while the host waits: a late answer must not start a game that
  // ended, or one that was never asked for.
  if (!Net_IsHost() || Net_IsOnlineGame() || !g_NetStart.awaitingAcks) return true;
  for (PeerEntry& p : g_Peers)
    if (p.id == sender) p.acknowledged = 1;
  g_NetStart.awaitingAcks = 0;
  if (g_pGameClient) {
    Net_BeginOnlineGame();
    g_NetTimers.send = 0;
  }
  return true;
}

void Net_BeginOnlineGame() {
  g_HostStateSeqReceived = 0;
  i32 type = kGameFreePlay, map = 0;
  u8 barricade = 0, koth = 0;
  if (Lobby_IsLocalOwner()) Lobby_SetGameProgress(1);
  const i32 game = Lobby_GetGameTypeSetting();
  if (game >= 0 && game < kFreePlayMaps) {
    map = game;
  } else if (game >= kLobbyGameFirstBarricade && game <= kLobbyGameLastBarricade) {
    map = game - kLobbyGameFirstBarricade;
    barricade = 1;
  } else if (game == kLobbyGameSurvival) {
    type = kGameSurvival;
    map = 1;
  } else if (game == kLobbyGameKingOfTheHill) {
    koth = 1;
  }
  Game_SetType(type);
  Game_SetMapIndex(map);
  Game_SetBarricade(barricade);
  Game_SetKingOfTheHill(koth);
  for (u32 slot = 0; slot < static_cast<u32>(kPlayerSlots); ++slot) Player_ResetSilenceTimer(slot);
  Game_SetNetMode(kNetOnline);
  Flm_Stop();
  Level_Load(0);
  Game_SetInGame(1);
  Menu_SetScreen(0);
  Game_SetPaused(false);
  Hud_RemoveMessagesOfType(kHudTypeDescription);
  NetState_Reset();
  Lobby_SetLocalInGame(true);
  if (g_GameSettings.voiceenable) Voice_Start();
  g_ClientNetState.hostSilence = 0;
  g_NetSessionFlags.forceReady = 0;
  Console_Printf(L"Online game started: %ls, gametype %d, %d players", Level_GetNameByIndex(game), game,
                 Players_Count());
}

void Net_SendJoinRequest(u64 owner) {
  if (!Net_ClientSendDue()) return;
  // Asking to join is taking part: the host's states are for this machine
  // now, even when it was not ready since its last game.
  g_NetSessionFlags.readyStarted = 1;
  const JoinRequestPacket request = NetMsg_JoinRequest(Net_CurrentLobby());
  Transport_SendReliable(owner, &request, sizeof request);
}

bool Net_HandleJoinRequest(u64 sender, const JoinRequestPacket&) {
  if (!Net_IsHost() || !Net_IsOnlineGame() || g_Rules.levelCompleted) return true;
  if (Players_Count() >= kPlayerSlots || !online::IsValidUserId(sender)) return true;
  const u32 low = static_cast<u32>(sender), high = static_cast<u32>(sender >> 32);
  if (Players_SlotBySteamId(low, high) >= 0) return true;
  // The class and level come from the member's own lobby data: a sender
  // that is no member has none.
  const PeerEntry* peer = PeerOf(sender);
  if (!peer || !Net_IsLobbyMember(sender)) return true;
  const i32 slot = Players_FirstFreeSlot();
  if (slot < 0) return true;
  const u32 s = static_cast<u32>(slot);
  if (!Player_Spawn(s, peer->playerClass, peer->level, false)) return true;
  Player_SetSteamId(s, low, high);
  Player_SetJoinFlag(s, 0);
  Player_GiveItem9(s);
  return true;
}

void Lobby_OnMemberQuit(u64 sender) {
  const i32 slot = Players_SlotBySteamId(static_cast<u32>(sender), static_cast<u32>(sender >> 32));
  if (slot < 0 || !online::IsValidUserId(sender) || sender == Net_LocalId()) return;
  DropPlayer(sender);
  if (online::Service* s = Net_Layer()) s->CloseP2PSessionWithUser(sender);
}

void Steam_EndGame(bool failed, bool keepLobby) {
  Console_Printf(L"Steam_EndGame");
  if (failed || keepLobby) World_ResetAll();
  Game_SetInGame(0);
  // Before the owner may leave: whoever keeps the room finds it full size.
  Lobby_FitMemberLimit();
  ClearGameFlags();
  StopVoice();
  const bool inLobby = g_pGameClient && g_pGameClient->HasLobby();
  if (inLobby && !keepLobby) {
    Lobby_SetLocalInGame(false);
    if (!Net_IsHost()) Lobby_SetLocalReady(false);
    if (!failed) {
      Menu_SetScreen(kScreenLobbyRoom);
      Steam_SetClientState(k_EClientInLobby);
    } else {
      FailedToConnect();
    }
    return;
  }
  Lobby_QuitGame(1);
  g_NetSessionFlags.readyStarted = 0;
  Menu_SetScreen(kScreenMainMenu);
  Steam_SetClientState(k_EClientMainMenu);
  if (failed && !keepLobby) FailedToConnect();
}

void Net_LeaveGameAsClient() {
  if (Net_IsHost()) return;
  Actor_SubmitStats(Players_FirstLocalActor());
  Steam_EndGame(true, false);
  Game_SetInGame(0);
  Menu_SetScreen(kScreenConnectFailed);
}

bool Lobby_KickMember(u64 member) {
  if (!Net_Layer() || !online::IsValidUserId(member) || member == Net_LocalId()) return false;
  // Only the owner may send members away; the receivers refuse anyone else.
  if (!Lobby_IsLocalOwner()) return false;
  const KickPacket kick = NetMsg_Kick(Net_CurrentLobby());
  Transport_SendReliable(member, &kick, sizeof kick);
  if (Net_IsHost() && Net_IsOnlineGame()) DropPlayer(member);
  return true;
}

bool Net_HandleKick(u64, const KickPacket& kick) {
  Console_Printf(L"Received a lobby kick/disconnect msg");
  if (!g_pGameClient || !g_pGameClient->HasLobby() || Lobby_IsLocalOwner() || kick.lobby != Net_CurrentLobby())
    return true;
  Console_Printf(L"Handled lobby kick/disconnect msg");
  for (i32 s = 0; s < kPlayerSlots; ++s) ClassSelect_DestroyPreviewActor(s);
  Game_SetInGame(0);
  ClearGameFlags();
  Net_ClearForceReady();
  StopVoice();
  Lobby_QuitGame(1);
  g_NetSessionFlags.kickedLobby = kick.lobby;
  FailedToConnect();
  return true;
}
