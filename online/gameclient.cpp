// The game client's life, its state changes and its per-frame step.
#include "online/gameclient.h"

#include <cstdio>

#include "engine/engine.h"
#include "menu/menu.h"
#include "online/online.h"
#include "online/voicechat.h"

CVexleyClient* g_pGameClient = nullptr;

CVexleyClient::CVexleyClient(IGameEngine* eng) {
  state = k_EClientMainMenu;
  if (online::Service* layer = OnlineService_Layer()) localId = layer->GetUserId();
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
  stats = StatsAndAchievements_Create(engine);
  leaderboards = Leaderboards_Create(engine);
  voice = VoiceChat_Create(engine);
}

CVexleyClient::~CVexleyClient() {
  LeaveGameServer();
  delete voice;
  voice = nullptr;
  StatsAndAchievements_Delete(stats);
  stats = nullptr;
  Leaderboards_Delete(leaderboards);
  leaderboards = nullptr;
  lobbyCreated.Cancel();
  lobbyEntered.Cancel();
  if (g_pGameClient == this) g_pGameClient = nullptr;
}

u64 CVexleyClient::Tick() const { return engine ? engine->GetGameTickCount() : 0; }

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
    default:
      break;
  }
  state = newState;
}

void CVexleyClient::RunFrame() {
  online::Service* layer = OnlineService_Layer();
  if (!layer) return;
  // Callbacks and call results of the service, then the statistics request.
  layer->RunCallbacks();
  StatsAndAchievements_RequestCurrentStats(stats);
}

bool CVexleyClient::HasLobby() const { return online::IsLobbyId(lobbyId); }

void CVexleyClient::LeaveLobbyNow() {
  if (!HasLobby()) return;
  if (online::Service* layer = OnlineService_Layer()) layer->LeaveLobby(lobbyId);
  lobbyId = 0;
  // Out of a lobby this machine decides for its own game again.
  Net_SetHost(true);
}

void CVexleyClient::JoinLobby(u64 lobby) {
  online::Service* layer = OnlineService_Layer();
  if (!layer) return;
  SetGameState(k_EClientJoiningLobby);
  lobbyEntered.Set(layer, layer->JoinLobby(lobby), [this](const online::Callback& cb) { OnLobbyEntered(cb); });
}

void CVexleyClient::OnLobbyEntered(const online::Callback& cb) {
  if (state != k_EClientJoiningLobby) return;
  if (cb.result != online::kEnterSuccess) {
    std::snprintf(errorText, sizeof errorText, "%s", "Failed to enter lobby");
    SetGameState(k_EClientConnectionFailure);
    return;
  }
  SetGameState(k_EClientInLobby);
  lobbyId = cb.lobby;
  Menu_SetScreen(kScreenLobbyRoom);
  // The lobby owner hosts; a joiner is a client until it leaves.
  Net_SetHost(false);
}

void CVexleyClient::LeaveGameServer() {
  // The lobby list keeps the connection while it is shown.
  if (Menu_GetScreen() == kScreenLobbyList) return;
  if (voice) voice->EndAll();
  if (serverId) {
    if (online::Service* layer = OnlineService_Layer()) layer->CloseP2PSessionWithUser(serverId);
    serverId = 0;
  }
}

void GameClient_Create(IGameEngine* engine) {
  if (!g_pGameClient) new CVexleyClient(engine);
}

void GameClient_Delete() { delete g_pGameClient; }
