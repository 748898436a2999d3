// The developer option --start MODE[:LEVEL]: a game started from the command
// line as the menus start it. With --scene it is a bare game stage instead:
// the game type, one player's game on the default playfield, the physics
// ground plane, the level mesh in its world pose with its path map, and the
// in-game flag, so that a scene's counts hold only what it makes.
#include <cctype>
#include <cstdlib>
#include <strings.h>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/lobby.h"
#include "online/netpacket.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

namespace {

LevelMesh* g_mesh = nullptr;

enum StartKind { kStartScore, kStartTime, kStartTutorial };
struct ModeRow {
  const char* name;
  i32 type;
  u8 barricade, practice, stage, koth, custom;
  i32 netMode;
  i32 lastIndex;  // the highest map index the mode reaches
  StartKind start;
};
constexpr ModeRow kModes[] = {
    {"survival", kGameSurvival, 0, 0, 0, 0, 0, kNetSingle, 3, kStartTime},
    {"freeplay", kGameFreePlay, 0, 0, 0, 0, 0, kNetSingle, 3, kStartScore},
    {"barricade", kGameFreePlay, 1, 0, 0, 0, 0, kNetSingle, 7, kStartScore},
    {"missions", kGameMissions, 0, 0, 0, 0, 0, kNetSingle, kMissionCount - 1, kStartScore},
    {"practice", kGameFreePlay, 0, 1, 0, 0, 0, kNetSingle, 3, kStartScore},
    {"stage", kGameFreePlay, 0, 0, 1, 0, 0, kNetSingle, 3, kStartScore},
    {"koth", kGameFreePlay, 0, 0, 0, 1, 0, kNetLocalCoop, 0, kStartScore},
    {"tutorial", kGameTutorial, 0, 0, 0, 0, 0, kNetSingle, 0, kStartTutorial},
    {"custom", kGameFreePlay, 0, 0, 0, 0, 1, kNetSingle, -1, kStartScore},
};

// "barricade-coop" is the barricade row in local co-op.
const ModeRow* FindMode(std::string name, bool* coop) {
  *coop = false;
  if (name.size() > 5 && strcasecmp(name.c_str() + name.size() - 5, "-coop") == 0) {
    *coop = true;
    name.resize(name.size() - 5);
  }
  for (const ModeRow& m : kModes)
    if (strcasecmp(m.name, name.c_str()) == 0) return &m;
  return nullptr;
}

bool IsNumber(const std::string& s) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

void ReleaseMesh() {
  if (!g_mesh) return;
  if (LevelRender_GetMesh() == g_mesh) LevelRender_SetMesh(nullptr);
  LevelMesh_Release(g_mesh);
  delete g_mesh;
  g_mesh = nullptr;
}

void SetGame(const ModeRow& m, bool coop) {
  Game_SetType(m.type);
  Game_SetNetMode(coop ? kNetLocalCoop : m.netMode);
  Game_SetBarricade(m.barricade);
  Game_SetPractice(m.practice);
  Game_SetStageMode(m.stage);
  Game_SetKingOfTheHill(m.koth);
  Game_SetMapIndex(0);
  Game_SetCustomLevelIndex(-1);
  g_LevelNameOverride.clear();
}

// A map name or game path: the mode's index whose entry it is, else a path
// that replaces the map choice.
void ChooseLevel(const ModeRow& m, const std::string& level) {
  std::string name = level;
  if (name.rfind("levels\\", 0) == 0 && name.find('\\', 7) == std::string::npos) name = name.substr(7);
  for (i32 i = 0; i <= m.lastIndex && m.type != kGameMissions; ++i) {
    Game_SetMapIndex(i);
    if (strcasecmp(Level_ChooseMapName(), name.c_str()) == 0) return;
  }
  Game_SetMapIndex(0);
  g_LevelNameOverride = level.find('\\') == std::string::npos ? "levels\\" + level : level;
}

// The bare stage of a scene run.
bool BeginBareStage(const ModeRow& m, const std::string& level) {
  std::string path = level;
  if (path.empty() || IsNumber(path)) {
    Game_SetMapIndex(path.empty() ? 0 : std::atoi(path.c_str()));
    path = std::string("levels\\") + Level_ChooseMapName();
  } else if (path.find('\\') == std::string::npos) {
    path = "levels\\" + path;
  }
  ReleaseMesh();
  g_mesh = LevelMesh_Load((path + ".map").c_str(), 1);
  if (!g_mesh) {
    Console_Printf(L"Start: cannot read %hs.map", path.c_str());
    return false;
  }
  Level_SetDefaultPlayfield();
  Physics_CreateGroundPlane();
  g_mesh->world = Level_NodeWorldMatrix();
  LevelRender_SetMesh(g_mesh);
  PathMap_Clear();
  g_LevelEntities.pathMapReady = 0;
  if (PathMap_Create((path + ".des").c_str()) || PathMap_Create((path + ".tga").c_str())) {
    const i32 s = PathMap_GetSize();
    const f32 c = 128.0f / static_cast<f32>(s) * 9.173228f;
    const Vec3 origin{-(s / 2) * c, 0, -(s / 2) * c};
    PathMap_SetOrigin(&origin, c);
    g_LevelEntities.pathMapReady = 1;  // spawned zombies search paths on it
  }
  // Ids 1 to 4 belong to the player slots, as after a level load.
  g_ActorNextId = 5;
  g_LevelIntroTime = 1.0f;
  // The game-wide values of the kill handler and the enemies, as the level
  // loader resets them.
  Combat_ResetLevelValues();
  Enemies_ResetLevelState();
  Game_SetInGame(1);
  Menu_SetScreen(0);  // a game start closes the menus
  Console_Printf(L"Start: %hs on %hs", m.name, path.c_str());
  return true;
}

// --start join: the lobby it waits for (0: the first listed) and the time
// since the list was last asked for.
struct PendingJoin {
  bool active = false;
  u64 lobby = 0;
  f32 sinceRefresh = 0;
  // After the join: the room not yet seen (0), its game not started as it
  // was entered (1), or running (2: the joiner asks to join the game).
  bool joined = false;
  u8 room = 0;
  f32 sincePress = 0;
};
PendingJoin g_join;
constexpr f32 kJoinRefreshSeconds = 2.0f;

// --start lobby:N:M: the members the owner waits for in its room, and the
// time since it last pressed the room's action button.
struct PendingStart {
  i32 members = 0;  // 0: no start wanted
  f32 sincePress = 0;
};
PendingStart g_start;
constexpr f32 kPressSeconds = 1.0f;

// An online start as the menus make it: 185's "Create Game" and 186's
// "Start", or 185's "Find Public Games".
bool BeginOnline(bool create, const std::string& arg) {
  if (!Net_ClientExists()) {
    Console_Printf(L"Start: the online service is not running");
    return false;
  }
  Game_SetNetMode(kNetOnline);
  Menu_SetScreen(kScreenOnlineMultiplayer);
  if (create) {
    Menu_Activate(0);  // "Create Game": the settings cleared, 186 open
    g_LobbySettings.gameChoice = std::atoi(arg.c_str());
    Menu_Activate(0);  // "Start"
    const size_t second = arg.find(':');
    g_start = PendingStart{};
    if (second != std::string::npos) {
      g_start.members = std::atoi(arg.c_str() + second + 1);
      g_start.sincePress = kPressSeconds;
      Console_Printf(L"Start: lobby of game type %hs, started with %d members", arg.substr(0, second).c_str(),
                     g_start.members);
    } else {
      Console_Printf(L"Start: lobby of game type %hs", arg.c_str());
    }
    return true;
  }
  Menu_Activate(2);  // "Find Public Games"
  g_join = PendingJoin{};
  g_join.active = true;
  g_join.lobby = arg.empty() ? 0 : std::strtoull(arg.c_str(), nullptr, 10);
  g_join.sinceRefresh = kJoinRefreshSeconds;
  Console_Printf(L"Start: joining %hs", arg.empty() ? "the first listed lobby" : arg.c_str());
  return true;
}

// The owner in its room with enough members presses the action button once a
// second: the first press asks the members to get ready, the next starts the
// forced countdown. The room closes as the start goes out.
void PressStartInRoom(f32 dt) {
  if (Game_IsInGame()) {
    g_start = PendingStart{};
    return;
  }
  if (Menu_GetScreen() != kScreenLobbyRoom || !Lobby_IsLocalLeader() || Lobby_GetMemberCount() < g_start.members)
    return;
  g_start.sincePress += dt;
  if (g_start.sincePress < kPressSeconds) return;
  g_start.sincePress = 0;
  Console_Printf(L"Start: the owner presses start with %d members", Lobby_GetMemberCount());
  Menu_JoinLobby(0, 1, 0, 0, 1);
}

// A member that found the lobby's game running as it entered the room
// presses the room's action button, which asks the host for a place in the
// game, again each second after the last request lapsed, until its game
// starts.
void PressJoinInRoom(f32 dt) {
  if (Game_IsInGame()) {
    g_join = PendingJoin{};
    return;
  }
  if (Menu_GetScreen() != kScreenLobbyRoom || Lobby_IsLocalLeader()) return;
  if (g_join.room == 0) {
    g_join.room = Lobby_GetGameProgress() != 0 ? 2 : 1;
    g_join.sincePress = kPressSeconds;
    if (g_join.room == 2) Console_Printf(L"Start: the lobby's game runs; asking to join it");
  }
  if (g_join.room != 2 || g_JoinState.joining || Lobby_GetGameProgress() == 0) return;
  g_join.sincePress += dt;
  if (g_join.sincePress < kPressSeconds) return;
  g_join.sincePress = 0;
  Menu_JoinLobby(0, 1, 0, 0, 1);
}

}  // namespace

void DevStart_RunFrame(f32 dt) {
  if (g_start.members > 0) PressStartInRoom(dt);
  if (g_join.joined) PressJoinInRoom(dt);
  if (!g_join.active || Menu_GetScreen() != kScreenLobbyList) return;
  const i32 row = g_join.lobby ? ServerList_FindBySteamId(g_join.lobby) : (ServerList_GetSteamId(0) ? 0 : -1);
  if (row >= 0) {
    // A click on the row, then on the action button.
    g_join.active = false;
    g_join.joined = true;
    g_LobbyBrowser.selected = ServerList_GetSteamId(row);
    Menu_JoinLobby(0, 1, 0, 0, 1);
    return;
  }
  g_join.sinceRefresh += dt;
  if (g_join.sinceRefresh < kJoinRefreshSeconds) return;
  g_join.sinceRefresh = 0;
  LobbyBrowser_Refresh();
}

bool DevStart_Split(const std::string& arg, std::string* mode, std::string* level, std::wstring* error) {
  const size_t colon = arg.find(':');
  std::string m = arg.substr(0, colon);
  std::string l = colon == std::string::npos ? std::string() : arg.substr(colon + 1);
  if (m == "screen") {
    // A menu screen opened as the menus would open it.
    if (!IsNumber(l) || !Menu_IsKnownScreen(std::atoi(l.c_str()))) {
      *error = L"--start: screen:N needs a menu screen id (" + Sys_Utf8ToWide(l) + L" is none)";
      return false;
    }
    *mode = m;
    *level = l;
    return true;
  }
  if (m == "lobby") {
    // A lobby game type, as the lobby data carries it, and the members the
    // owner waits for before it starts the game.
    const size_t second = l.find(':');
    const std::string type = l.substr(0, second);
    if (!IsNumber(type) || std::atoi(type.c_str()) > 12) {
      *error = L"--start: lobby:N needs a lobby game type 0..12 (" + Sys_Utf8ToWide(type) + L" is none)";
      return false;
    }
    if (second != std::string::npos) {
      const std::string members = l.substr(second + 1);
      if (!IsNumber(members) || std::atoi(members.c_str()) < 1 || std::atoi(members.c_str()) > kPeerCount) {
        *error = L"--start: lobby:N:M needs a member count 1..4 (" + Sys_Utf8ToWide(members) + L" is none)";
        return false;
      }
    }
    *mode = m;
    *level = l;
    return true;
  }
  if (m == "join") {
    // The first listed lobby, or the one of that id.
    if (colon != std::string::npos && (l.empty() || l.size() > 20 || l.find_first_not_of("0123456789") != std::string::npos)) {
      *error = L"--start: join:LOBBYID needs a lobby id (" + Sys_Utf8ToWide(l) + L" is none)";
      return false;
    }
    *mode = m;
    *level = l;
    return true;
  }
  bool coop = false;
  const ModeRow* row = FindMode(m, &coop);
  if (!row) {
    *error = L"--start: unknown mode " + Sys_Utf8ToWide(m) +
             L" (survival, freeplay, barricade, missions, practice, stage, koth, tutorial or custom, -coop after it;"
             L" lobby:N, join[:LOBBYID] or screen:N)";
    return false;
  }
  if (colon != std::string::npos && l.empty()) {
    *error = L"--start: refused level path (empty)";
    return false;
  }
  if (row->custom) {
    // Without a level: the first listed custom level.
    if (!l.empty() && !Sys_IsSafeName(l)) {
      *error = L"--start: refused level path " + Sys_Utf8ToWide(l) + L" (custom needs a folder name under custom)";
      return false;
    }
  } else if (IsNumber(l)) {
    if (std::atoi(l.c_str()) > row->lastIndex) {
      *error = L"--start: index " + Sys_Utf8ToWide(l) + L" out of range for " + Sys_Utf8ToWide(row->name) +
               L" (0.." + std::to_wstring(row->lastIndex) + L")";
      return false;
    }
  } else if (!l.empty()) {
    Path_ToBackslashes(l.data());
    if (l.size() > 4 && strcasecmp(l.c_str() + l.size() - 4, ".map") == 0) l.resize(l.size() - 4);
    if (l.empty() || !Sys_IsSafeRelativePath(l)) {
      *error = L"--start: refused level path " + Sys_Utf8ToWide(l);
      return false;
    }
  }
  *mode = m;
  *level = l;
  return true;
}

i32 g_DevStartFailureStatus = 2;

bool DevStart_Begin(const std::string& arg) {
  g_DevStartFailureStatus = 2;
  std::string modeName, level;
  std::wstring error;
  if (!DevStart_Split(arg, &modeName, &level, &error)) {
    Console_Printf(L"%ls", error.c_str());
    return false;
  }
  if (modeName == "screen") {
    Menu_SetScreen(std::atoi(level.c_str()));
    Console_Printf(L"Start: menu screen %hs", level.c_str());
    return true;
  }
  if (modeName == "lobby" || modeName == "join") return BeginOnline(modeName == "lobby", level);
  bool coop = false;
  const ModeRow& m = *FindMode(modeName, &coop);
  // With a fixed frame time the millisecond clock follows the frames, so a
  // headless game plays the same every time.
  if (g_RunOptions.fixedFrameTime > 0) Timer_FollowFrames();
  SetGame(m, coop);
  if (!g_RunOptions.scene.empty()) return BeginBareStage(m, level);

  std::string shown = level.empty() ? std::string("index 0") : level;
  if (m.custom) {
    const i32 index = level.empty() ? (g_CustomLevelCount > 0 ? 0 : -1) : Level_FindCustomLevel(level.c_str());
    if (index < 0) {
      Console_Printf(L"Start: no custom level %hs", level.empty() ? "listed" : level.c_str());
      g_DevStartFailureStatus = 1;
      return false;
    }
    Game_SetCustomLevelIndex(index);
  } else if (m.type == kGameMissions) {
    const u32 mission = level.empty() ? 0u : static_cast<u32>(std::atoi(level.c_str()));
    if (!IsNumber(level) && !level.empty()) {
      ChooseLevel(m, level);
    } else if (mission > g_UnlockedMission) {
      Console_Printf(L"Start: mission %u is past the unlocked %u", mission, g_UnlockedMission);
      g_UnlockedMission = mission;
    }
    Mission_SetIndex(mission);
  } else if (IsNumber(level)) {
    Game_SetMapIndex(std::atoi(level.c_str()));
  } else if (!level.empty()) {
    ChooseLevel(m, level);
    if (!g_LevelNameOverride.empty() && !Sys_FileExists(g_LevelNameOverride + ".map")) {
      Console_Printf(L"Start: cannot read %hs.map", g_LevelNameOverride.c_str());
      g_LevelNameOverride.clear();
      return false;
    }
  }
  Console_Printf(L"Start: %hs on %hs", modeName.c_str(), shown.c_str());
  switch (m.start) {
    case kStartTime: Game_StartWithTimeToBeat(); break;
    case kStartTutorial: Game_StartTutorial(); break;
    case kStartScore: Game_StartWithScoreToBeat(); break;
  }
  return true;
}

void DevStart_Stop() {
  g_join = PendingJoin{};
  g_start = PendingStart{};
  ReleaseMesh();
  Level_ReleaseLoaded();
  g_LevelNameOverride.clear();
}
