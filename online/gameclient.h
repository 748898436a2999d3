// The game client: the one object over the online service. The menus and the
// lobby code move it between the menu, lobby and connecting states; it owns
// the objects that talk to the service and runs once per network step.
#pragma once

#include "engine/types.h"
#include "platform/online/online_service.h"

class IGameEngine;
class CStatsAndAchievements;
class CLeaderboards;

// The client's states (0..26).
enum EClientGameState : u32 {
  k_EClientStartServer = 0,
  k_EClientGameActive = 1,
  k_EClientWaitingForPlayers = 2,
  k_EClientMainMenu = 3,
  k_EClientQuitMenu = 4,
  k_EClientExiting = 5,
  k_EClientInstructions = 6,
  k_EClientRoundDraw = 7,
  k_EClientRoundWinner = 8,
  k_EClientConnecting = 9,
  k_EClientConnectionFailure = 10,
  k_EClientFindInternetServers = 11,
  k_EClientStatsAchievements = 12,
  k_EClientCreatingLobby = 13,
  k_EClientInLobby = 14,
  k_EClientFindLobby = 15,
  k_EClientJoiningLobby = 16,
  k_EClientFindLANServers = 17,
  k_EClientRemoteStorage = 18,
  k_EClientLeaderboards = 19,
  k_EClientMinidump = 20,
  k_EClientIdle = 21,
  k_EClientLinkSteamAccount = 22,
  k_EClientAutoCreateAccount = 23,
  k_EClientRetrySteamConnection = 24,
  k_EClientUnsupported = 25,
  k_EClientGameResumed = 26,
};

// Voice chat as the client reaches it; the voice code derives from it and the
// client owns the object (null until voice chat is made).
class CVoiceChat {
 public:
  virtual ~CVoiceChat() = default;
  virtual void StartRecording() = 0;
  virtual void StopRecording() = 0;
  // Capture, send and receive.
  virtual void RunFrame() = 0;
  // Clears every peer's flag / adds a peer.
  virtual void BeginPeerSync() = 0;
  virtual void AddPeer(u64 id) = 0;
  virtual bool IsTalking(u64 id) const = 0;
  // The local user's push-to-talk is sending.
  virtual bool IsTransmitting() const = 0;
  // Ends every voice session.
  virtual void EndAll() = 0;
};

class CLobby;
class CLobbyBrowser;
struct LobbyMenuItem;

// How long a lobby or a game server may take to answer.
constexpr u64 kConnectTimeoutMs = 30000;
// The countdown shows from this many seconds left.
constexpr u32 kConnectCountdownFrom = 25;

class CVexleyClient {
 public:
  explicit CVexleyClient(IGameEngine* engine);
  ~CVexleyClient();
  CVexleyClient(const CVexleyClient&) = delete;
  CVexleyClient& operator=(const CVexleyClient&) = delete;

  // Does nothing for the current state; else marks the change, stamps it and
  // runs the new state's side effects.
  void SetGameState(u32 newState);
  // Once per network step: packets, callbacks, statistics, then the state's
  // entry work (once) and its per-frame work.
  void RunFrame();
  bool HasLobby() const;
  // Leaves the lobby (when in one); this machine decides for itself again.
  void LeaveLobbyNow();
  // Joins a lobby: state 16 until the service answers.
  void JoinLobby(u64 lobby);
  // A lobby-menu command (start, toggle ready, leave, invite).
  void LeaveLobby(const LobbyMenuItem& item);
  // Connects to a game server by address (state 9) or by id.
  void InitiateServerConnection(u32 address, u16 port);
  void ConnectToServer(u64 server);
  // The game server went away.
  void OnServerLost();

  // The callbacks, public for the tests of those the service never posts.
  void OnLobbyGameCreated(const online::Callback& cb);
  void OnOverlayActivated(const online::Callback& cb);
  void OnServersConnected(const online::Callback& cb);
  void OnP2PSessionConnectFail(const online::Callback& cb);
  void OnIPCFailure(const online::Callback& cb);
  void OnShutdown(const online::Callback& cb);

  u64 transitionTime = 0;  // game tick of the last state change
  u32 state = k_EClientMainMenu;
  u64 localId = 0;
  u8 stateChanged = 0;
  char errorText[256] = {};
  u64 serverId = 0;
  u32 serverIp = 0;
  u16 serverPort = 0;
  IGameEngine* engine = nullptr;
  CStatsAndAchievements* stats = nullptr;
  CLeaderboards* leaderboards = nullptr;
  u64 lobbyId = 0;
  online::CallResult lobbyCreated;
  online::CallResult lobbyEntered;
  CLobbyBrowser* lobbyBrowser = nullptr;
  CLobby* lobby = nullptr;
  CVoiceChat* voice = nullptr;
  u8 overlayShown = 0;
  u8 pausedBeforeOverlay = 0;  // the game's pause flag as the overlay opened

 private:
  u64 Tick() const;
  void EnterState();
  void StateFrame();
  // The HUD's countdown while a lobby or a server is awaited.
  void ConnectingDisplay(const wchar_t* what);
  void OnLobbyCreated(const online::Callback& cb);
  void OnLobbyEntered(const online::Callback& cb);
  void SetError(const char* text);
  // Leaves the game server and the online game (state 3's entry work).
  void LeaveGameServer();
  online::Service* service_ = nullptr;
  int callbacks_[8] = {};
};

extern CVexleyClient* g_pGameClient;

// The statistics and leaderboard objects the client makes over the engine
// and deletes with itself (online/stats.cpp, online/leaderboards.cpp); null
// when they could not be made. Step 3 of the client's frame asks the
// statistics for the current values.
CStatsAndAchievements* StatsAndAchievements_Create(IGameEngine* engine);
void StatsAndAchievements_Delete(CStatsAndAchievements* stats);
void StatsAndAchievements_RequestCurrentStats(CStatsAndAchievements* stats);
CLeaderboards* Leaderboards_Create(IGameEngine* engine);
void Leaderboards_Delete(CLeaderboards* boards);

