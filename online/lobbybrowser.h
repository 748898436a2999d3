// The game client's two lobby objects: CLobby follows the current lobby
// (members, data, chat) and keeps the members and the settings current;
// CLobbyBrowser asks the service for the lobby list and turns each lobby
// into a row of the lobby list. Each keeps the items of a small text menu
// (the game's own screens draw the lobby; the items are never drawn).
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"
#include "online/lobby.h"
#include "platform/online/online_service.h"

// A text-menu item: its label, the command it carries and a lobby or user.
struct LobbyMenuItem {
  std::string label;
  i32 command = 0;
  u64 id = 0;
};
// The lobby menu's commands (CVexleyClient_LeaveLobby).
enum LobbyCommand : i32 {
  kLobbyCommandStart = 1,
  kLobbyCommandToggleReady = 2,
  kLobbyCommandLeave = 3,
  kLobbyCommandInvite = 4,
  kLobbyCommandJoin = 5,  // a browser row: join that lobby
};

class CLobby {
 public:
  explicit CLobby(online::Service* service);
  ~CLobby();
  CLobby(const CLobby&) = delete;
  CLobby& operator=(const CLobby&) = delete;
  // The lobby entered or changed: kept, and the members rebuilt.
  void SetLobby(u64 lobby);
  void Rebuild();

  u64 lobbyId = 0;
  std::string title;  // the lobby's "name"
  std::vector<LobbyMenuItem> items;

 private:
  void OnDataUpdate(const online::Callback& cb);
  void OnChatUpdate(const online::Callback& cb);
  void OnChatMsg(const online::Callback& cb);
  online::Service* service_ = nullptr;
  int tokens_[3] = {};
};

// One lobby of the service's answer.
struct BrowserLobby {
  u64 lobby = 0;
  std::string name;  // "Lobby %d" without a "name"
  u8 friendPresent = 0;
  std::vector<BrowserPair> pairs;  // at most kBrowserPairs
};

class CLobbyBrowser {
 public:
  explicit CLobbyBrowser(online::Service* service);
  ~CLobbyBrowser();
  CLobbyBrowser(const CLobbyBrowser&) = delete;
  CLobbyBrowser& operator=(const CLobbyBrowser&) = delete;
  // Asks for the list unless an answer is awaited.
  void Refresh();
  // Adds a friend's lobby as a row (once) and asks for its data.
  void AddLobby(u64 lobby);
  void ClearLobbies();

  bool searching = false;
  std::vector<BrowserLobby> lobbies;
  std::vector<LobbyMenuItem> items;

 private:
  void OnMatchList(const online::Callback& cb);
  void OnDataUpdate(const online::Callback& cb);
  void Read(BrowserLobby* record, i32 number);
  void RebuildRows();
  online::Service* service_ = nullptr;
  online::CallResult matchList_;
  int token_ = 0;
};

// The game client's objects (null without a game client).
CLobby* GameClient_Lobby();
CLobbyBrowser* GameClient_LobbyBrowser();
