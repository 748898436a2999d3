// The game client's life, its state changes and its per-frame step.
#include "online/gameclient.h"

#include <cstdio>
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/lobbybrowser.h"
#include "online/online.h"
#include "online/voicechat.h"
#include "platform/system/system.h"

CVexleyClient* g_pGameClient = nullptr;

namespace {

// The members a new lobby takes.
constexpr i32 kLobbyMaxMembers = 4;
// The HUD line of the countdown: its type and how long it stays.
constexpr i32 kConnectMessageType = 5;
constexpr f32 kConnectMessageSeconds = 4.0f;
// A lost client process asks the engine to quit once per run.
bool g_ipcFailureSeen = false;
bool g_shutdownSeen = false;

}  // namespace

CVexleyClient::CVexleyClient(IGameEngine* eng) {
  service_ = Net_Layer();
  state = k_EClientMainMenu;
  if (service_) localId = service_->GetUserId();
  g_pGameClient = this;
  engine = eng;
  transitionTime = Tick();
  stateChanged = 0;
  errorText[0] = '\0';
  serverIp = 0;
  serverPort = 0;
  // The run keeps the engine's random seed (--seed or the launch's own): a
  // second seed from the clock here would make seeded runs differ.
  Net_SetHost(true);
  if (service_) {
    using online::CallbackType;
    auto on = [this](CallbackType t, void (CVexleyClient::*fn)(const online::Callback&)) {
      return service_->Subscribe(t, [this, fn](const online::Callback& cb) { (this->*fn)(cb); });
    };
    callbacks_[0] = on(CallbackType::LobbyGameCreated, &CVexleyClient::OnLobbyGameCreated);
    callbacks_[1] = service_->Subscribe(CallbackType::AvatarImageLoaded, [](const online::Callback&) {});
    callbacks_[2] = on(CallbackType::GameOverlayActivated, &CVexleyClient::OnOverlayActivated);
    callbacks_[3] = on(CallbackType::ServersConnected, &CVexleyClient::OnServersConnected);
    callbacks_[4] = service_->Subscribe(CallbackType::ServerConnectFailure, [](const online::Callback&) {});
    callbacks_[5] = on(CallbackType::P2PSessionConnectFail, &CVexleyClient::OnP2PSessionConnectFail);
    callbacks_[6] = on(CallbackType::IPCFailure, &CVexleyClient::OnIPCFailure);
    callbacks_[7] = on(CallbackType::Shutdown, &CVexleyClient::OnShutdown);
    lobbyBrowser = new CLobbyBrowser(service_);
    lobby = new CLobby(service_);
  }
  stats = StatsAndAchievements_Create(engine);
  leaderboards = Leaderboards_Create(engine);
  voice = VoiceChat_Create(engine);
}

CVexleyClient::~CVexleyClient() {
  LeaveGameServer();
  delete voice;
  voice = nullptr;
  delete lobbyBrowser;
  lobbyBrowser = nullptr;
  delete lobby;
  lobby = nullptr;
  StatsAndAchievements_Delete(stats);
  stats = nullptr;
  Leaderboards_Delete(leaderboards);
  leaderboards = nullptr;
  lobbyCreated.Cancel();
  lobbyEntered.Cancel();
  if (service_)
    for (int t : callbacks_) service_->Unsubscribe(t);
  if (g_pGameClient == this) g_pGameClient = nullptr;
}

u64 CVexleyClient::Tick() const { return engine ? engine->GetGameTickCount() : 0; }

void CVexleyClient::SetError(const char* text) { std::snprintf(errorText, sizeof errorText, "%s", text); }

void CVexleyClient::SetGameState(u32 newState) {
  if (newState == state) return;
  stateChanged = 1;
  transitionTime = Tick();
  switch (newState) {
    case k_EClientMainMenu:
      if (!Menu_IsOpen()) Menu_SetScreen(kScreenMainMenu);
      break;
    case k_EClientConnecting:
      Menu_SetScreen(kScreenCreatingGame);
      break;
    case k_EClientGameActive:
      if (state != k_EClientGameResumed) Net_BeginOnlineGame();
      break;
    default:
      break;
  }
  state = newState;
}

void CVexleyClient::RunFrame() {
  CVexleyClient_ReceiveNetworkData();
  if (service_) service_->RunCallbacks();
  StatsAndAchievements_RequestCurrentStats(stats);
  if (stateChanged) {
    stateChanged = 0;
    EnterState();
  }
  StateFrame();
}

void CVexleyClient::EnterState() {
  switch (state) {
    case k_EClientGameActive:
      if (voice) voice->StartRecording();
      break;
    case k_EClientMainMenu:
      LeaveGameServer();
      break;
    case k_EClientCreatingLobby:
      g_NetTimers.send = 0;
      if (!lobbyCreated.IsActive()) {
        const i32 type = g_LobbySettings.permissions == 1 ? online::kLobbyFriendsOnly : online::kLobbyPublic;
        const u64 call = service_ ? service_->CreateLobby(type, kLobbyMaxMembers) : 0;
        lobbyCreated.Set(service_, call, [this](const online::Callback& cb) { OnLobbyCreated(cb); });
        // A call the service refused never answers: fail now rather than
        // wait in this state for ever.
        if (!call) {
          online::Callback refused;
          refused.result = online::kResultFail;
          OnLobbyCreated(refused);
        }
      }
      break;
    case k_EClientFindLobby:
      if (!g_MenuKeyLatch) {
        ServerList_Clear();
        LobbyBrowser_Refresh();
      }
      break;
    case k_EClientJoiningLobby:
      g_NetTimers.send = 0;
      break;
    default:
      break;
  }
}

void CVexleyClient::StateFrame() {
  switch (state) {
    case k_EClientGameActive:
    case k_EClientGameResumed:
      StatsAndAchievements_RequestCurrentStats(stats);
      if (voice) voice->RunFrame();
      break;
    case k_EClientWaitingForPlayers:
    case k_EClientRoundDraw:
    case k_EClientRoundWinner:
      if (voice) voice->RunFrame();
      break;
    case k_EClientExiting:
      LeaveGameServer();
      Steam_EndGame(false, false);
      return;
    case k_EClientConnecting:
      ConnectingDisplay(L"Connecting to server. Timeout in: %d");
      if (Tick() - transitionTime > kConnectTimeoutMs) {
        SetError("Timed out connecting to game server");
        SetGameState(k_EClientConnectionFailure);
      }
      break;
    case k_EClientConnectionFailure:
      if (Menu_GetScreen() != kScreenConnectFailed) Menu_SetScreen(kScreenConnectFailed);
      break;
    case k_EClientJoiningLobby:
      ConnectingDisplay(L"Connecting to lobby. Timeout in: %d");
      if (Tick() - transitionTime > kConnectTimeoutMs) {
        SetError("Timed out connecting to lobby.");
        SetGameState(k_EClientConnectionFailure);
      }
      break;
    case k_EClientMinidump:
      // No crash dumps here: straight back to the menu.
      SetGameState(k_EClientMainMenu);
      break;
    case k_EClientLinkSteamAccount:
      Sys_DebugOutput("Invalidate state k_EClientLinkSteamAccount hit on non-PS3 platform");
      break;
    case k_EClientAutoCreateAccount:
      Sys_DebugOutput("Invalidate state k_EClientAutoCreateAccount hit on non-PS3 platform");
      break;
    case k_EClientRetrySteamConnection:
      Sys_DebugOutput("Invalidate state k_EClientRetrySteamConnection hit on non-PS3 platform");
      break;
    case k_EClientStartServer:
    case k_EClientMainMenu:
    case k_EClientQuitMenu:
    case k_EClientInstructions:
    case k_EClientFindInternetServers:
    case k_EClientStatsAchievements:
    case k_EClientCreatingLobby:
    case k_EClientInLobby:
    case k_EClientFindLobby:
    case k_EClientFindLANServers:
    case k_EClientRemoteStorage:
    case k_EClientLeaderboards:
    case k_EClientIdle:
      break;
    default:
      Sys_DebugOutput("Unhandled game state in CVexley::RunFrame\n");
      break;
  }
}

void CVexleyClient::ConnectingDisplay(const wchar_t* format) {
  // Unsigned: past the time-out the value is huge and nothing shows.
  const u32 left = static_cast<u32>((transitionTime + kConnectTimeoutMs - Tick()) / 1000);
  if (left >= kConnectCountdownFrom) return;
  wchar_t text[64];
  std::swprintf(text, 64, format, static_cast<i32>(left));
  Hud_AddMessage(text, kConnectMessageType, kConnectMessageSeconds);
}

bool CVexleyClient::HasLobby() const { return online::IsLobbyId(lobbyId); }

void CVexleyClient::LeaveLobbyNow() {
  if (!HasLobby()) return;
  if (service_) service_->LeaveLobby(lobbyId);
  lobbyId = 0;
  // Out of a lobby this machine decides for its own game again.
  Net_SetHost(true);
}

void CVexleyClient::LeaveLobby(const LobbyMenuItem& item) {
  switch (item.command) {
    case kLobbyCommandStart:
      if (service_ && HasLobby()) service_->SetLobbyData(lobbyId, "game_starting", "1");
      Net_SetHost(true);
      break;
    case kLobbyCommandToggleReady:
      if (service_ && HasLobby()) {
        const bool ready = std::atoi(service_->GetLobbyMemberData(lobbyId, localId, "ready").c_str()) == 1;
        service_->SetLobbyMemberData(lobbyId, "ready", ready ? "0" : "1");
      }
      break;
    case kLobbyCommandLeave:
      Console_Printf(L"...leaving lobby: %llu", static_cast<unsigned long long>(lobbyId));
      if (service_ && HasLobby()) service_->LeaveLobby(lobbyId);
      lobbyId = 0;
      Net_SetHost(true);
      SetGameState(k_EClientMainMenu);
      break;
    case kLobbyCommandInvite:
      if (service_) service_->ActivateOverlay("LobbyInvite", item.id);
      break;
    default:
      break;
  }
}

void CVexleyClient::InitiateServerConnection(u32 address, u16 port) {
  Console_Printf(L"Client: InitiateServerConnection()");
  if (state == k_EClientInLobby && HasLobby()) {
    Console_Printf(L"...InitiateServerConnection(): leaveLobby %d", static_cast<i32>(static_cast<u32>(lobbyId)));
    if (service_) service_->LeaveLobby(lobbyId);
    lobbyId = 0;
  }
  SetGameState(k_EClientConnecting);
  serverIp = address;
  serverPort = port;
  // No game servers answer here: the connection runs to its time-out.
}

void CVexleyClient::ConnectToServer(u64 server) {
  if (state == k_EClientInLobby && HasLobby()) {
    if (service_) service_->LeaveLobby(lobbyId);
    lobbyId = 0;
  }
  SetGameState(k_EClientConnecting);
  serverId = server;
  g_NetTimers.send = 0;
}

void CVexleyClient::OnServerLost() {
  if (state != k_EClientGameActive && state != k_EClientGameResumed) return;
  SetError("Game server has exited.");
  SetGameState(k_EClientConnectionFailure);
}

// ---- Callbacks ------------------------------------------------------------------

void CVexleyClient::OnLobbyGameCreated(const online::Callback& cb) {
  if (state != k_EClientInLobby) return;
  if ((cb.user >> 56) == 1 && static_cast<u32>(cb.user) != 0) ConnectToServer(cb.user);
}

void CVexleyClient::OnOverlayActivated(const online::Callback& cb) {
  const u8 shown = cb.result != 0 ? 1 : 0;
  if (shown && !overlayShown) pausedBeforeOverlay = g_GamePaused;
  overlayShown = shown;
  // The overlay pauses a local game that was running and resumes it after.
  if (Game_IsInGame() && Game_GetNetMode() != kNetOnline && !pausedBeforeOverlay) g_GamePaused = overlayShown;
}

void CVexleyClient::OnServersConnected(const online::Callback&) {
  if (service_ && service_->IsRunning()) state = k_EClientMainMenu;
  else Sys_DebugOutput("Got SteamServersConnected_t, but not logged on?\n");
}

void CVexleyClient::OnP2PSessionConnectFail(const online::Callback& cb) {
  if (!serverId || cb.user != serverId) return;
  Sys_DebugOutput("Failed to make P2P connection, quiting server\n");
  OnServerLost();
}

void CVexleyClient::OnIPCFailure(const online::Callback&) {
  if (g_ipcFailureSeen) return;
  g_ipcFailureSeen = true;
  Sys_DebugOutput("Steam IPC Failure, shutting down\n");
  if (engine) engine->RequestQuit();
}

void CVexleyClient::OnShutdown(const online::Callback&) {
  if (g_shutdownSeen) return;
  g_shutdownSeen = true;
  Sys_DebugOutput("Steam shutdown request, shutting down\n");
  if (engine) engine->RequestQuit();
}

void CVexleyClient::OnLobbyCreated(const online::Callback& cb) {
  if (state != k_EClientCreatingLobby) return;
  if (cb.result != online::kResultOK) {
    SetError("Failed to create lobby (lost connection to Steam back-end servers.");
    Console_Printf(L"failed to create lobby");
    SetGameState(k_EClientConnectionFailure);
    return;
  }
  Net_SetHost(true);
  lobbyId = cb.lobby;
  if (lobby) lobby->SetLobby(lobbyId);
  Lobby_SetMapModeName();
  Lobby_SetLocalReady(true);
  Lobby_WriteSettings();
  Lobby_SetPlayerInfo();
  SetGameState(k_EClientInLobby);
  Menu_SetScreen(kScreenLobbyRoom);
  char name[256];
  Lobby_GetName(name, sizeof name);
  Console_Printf(L"Lobby created: %llu \"%hs\"", static_cast<unsigned long long>(lobbyId), name);
}

void CVexleyClient::OnLobbyEntered(const online::Callback& cb) {
  if (state != k_EClientJoiningLobby) return;
  if (cb.result != online::kEnterSuccess) {
    SetError("Failed to enter lobby");
    SetGameState(k_EClientConnectionFailure);
    return;
  }
  SetGameState(k_EClientInLobby);
  lobbyId = cb.lobby;
  if (lobby) lobby->SetLobby(lobbyId);
  Menu_SetScreen(kScreenLobbyRoom);
  Lobby_SetPlayerInfo();
  Lobby_SetLocalReady(Lobby_IsLocalLeader());
  Lobby_AnnounceJoinedLobby();
  // The lobby owner hosts; a joiner is a client until it leaves.
  Net_SetHost(false);
  g_NetSessionFlags.readyStarted = 1;
  Lobby_ReadSettings(lobbyId);
  Console_Printf(L"Lobby entered: %llu, %d members", static_cast<unsigned long long>(lobbyId), Lobby_GetMemberCount());
}

void CVexleyClient::LeaveGameServer() {
  // The lobby list keeps the connection while it is shown.
  if (Menu_GetScreen() == kScreenLobbyList) return;
  if (voice) voice->EndAll();
  if (serverId) {
    if (service_) service_->CloseP2PSessionWithUser(serverId);
    serverId = 0;
  }
  if (Net_IsOnlineGame() && !Net_IsHost()) Net_LeaveGameAsClient();
}

void CVexleyClient::JoinLobby(u64 lobbyToJoin) {
  if (service_)
    lobbyEntered.Set(service_, service_->JoinLobby(lobbyToJoin), [this](const online::Callback& cb) { OnLobbyEntered(cb); });
  SetGameState(k_EClientJoiningLobby);
}

void Lobby_JoinAndSetState(u64 lobbyId, u32 next) {
  CVexleyClient* c = g_pGameClient;
  if (!c) return;
  if (next == k_EClientJoiningLobby) c->JoinLobby(lobbyId);
  else c->SetGameState(next);
}

void GameClient_Create(IGameEngine* engine) {
  if (!g_pGameClient) new CVexleyClient(engine);
}

void GameClient_Delete() { delete g_pGameClient; }

void GameClient_InitiateServerConnection(u32 address, u16 port) {
  if (g_pGameClient) g_pGameClient->InitiateServerConnection(address, port);
}

CLobby* GameClient_Lobby() { return g_pGameClient ? g_pGameClient->lobby : nullptr; }

CLobbyBrowser* GameClient_LobbyBrowser() { return g_pGameClient ? g_pGameClient->lobbyBrowser : nullptr; }
