// The screen model: the screen id and its setter, item counts, the back
// step, the per-frame update, the activation of the focused item, the large
// action button, and the start-up of the menu system.
#include <cstring>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "movie/movie.h"
#include "online/lobby.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

i32 g_MenuScreen = 0;
i32 g_MenuHotItem = 0;
i32 g_MenuItemCount = 0;
MenuAnim g_MenuAnim;
f32 g_MenuPulseSpeed = 1.0f;
f32 g_MenuTransition = 0;
i32 g_MenuPendingAction = 0;
u8 g_MenuKeyConfirm = 0;
f32 g_MenuFade = 0;
TimedStep g_TimedStepState;
JoinState g_JoinState;
LobbySettings g_LobbySettings;
u8 g_ProfileUiFlags[4] = {};
wchar_t g_ProfileNameEntry[16] = {};
i32 g_ProfileNameLength = 0;
i32 g_ProfileDeleteSlot = 0;
GfxTexture* g_MenuTextures[kMenuTextureCount] = {};
i32 g_MissionSelectPage = 0;
i32 g_ScoreCategory = 0;
f32 g_MenuStateValue = 0;
u8 g_MenuKeyLatch = 0;
// Transient bytes cleared by the back and activate steps.
u8 g_MenuTransient[3] = {};

namespace {

u8 g_gameStartFlag = 0;
// The name screens' two display values.
f32 g_nameDisplay[2] = {0, 1};

constexpr const char* kSetSound = "gui\\set.wav";

void PlaySet() { Sound_PlayRaw(kSetSound, nullptr, 0); }

void ResetNameEntry() {
  g_nameDisplay[0] = 0.0f;
  g_ProfileNameEntry[0] = 0;
  g_ProfileNameLength = 0;
  g_nameDisplay[1] = 1.0f;
  g_MenuAnim.nameEntry = 0;
}

void ClearProfileFlags() { std::memset(g_ProfileUiFlags, 0, sizeof g_ProfileUiFlags); }

// What 187 and 195 reset when they open.
void OpenLobbyRoomState(i32 id) {
  Gui_ItemAnimPurge();
  g_LobbyRoom.kickConfirm = 0;
  g_LobbyRoom.selectedMember = -1;
  ClearProfileFlags();
  ClassSelect_CreatePreviewActor(0, static_cast<i32>(g_ProfileData.words[0] & 0xFF));
  if (id == kScreenLobbyRoom) {
    g_JoinState.joining = 0;
    g_JoinState.timer = 0.0f;
    g_JoinState.invitations = 0;
  }
}

bool GameRunning() { return Game_IsInGame(); }

// Practice Free Play games insert no score.
bool ScoresCount() { return !(Game_GetType() == kGameFreePlay && Game_IsPractice()); }

// The name typed on the score screens becomes the player's name in the
// score table.
void TakeTypedName() {
  CActor* a = Players_FirstLocalActor();
  if (!a) return;
  std::memcpy(a->displayName, g_ProfileNameEntry, sizeof g_ProfileNameEntry);
  a->displayName[kProfileNameLength] = 0;
  // The score entry copies the actor's name.
  std::memcpy(a->name, a->displayName, sizeof a->name);
  Scores_BuildEntry(a);
}

void InsertScore() {
  if (ScoresCount()) Scores_Insert(Game_GetType(), &g_CurrentScore);
}

void Restart() {
  const f32 progress = Player_GetRoundProgress();
  Level_Load(0);
  Game_SetInGame(1);
  Menu_SetScreen(kScreenNone);
  g_GamePaused = 0;
  Hud_RemoveMessagesOfType(5);
  Player_SetRoundProgress(progress);
}

void NextMissionWhenUnlocked() {
  if (g_UnlockedMission <= Mission_GetIndex()) return;
  const f32 progress = Player_GetRoundProgress();
  Mission_AdvanceIndex();
  Level_Load(0);
  InsertScore();
  Game_SetInGame(1);
  Menu_SetScreen(kScreenNone);
  Player_SetRoundProgress(progress);
}

void LeaveToMainMenu() {
  Menu_SetScreen(kScreenMainMenu);
  Game_SetInGame(0);
  InsertScore();
}

void OpenMissionSelect() {
  Menu_SetScreen(kScreenMissionSelect);
  g_MissionSelectPage = 0;
  g_MissionSelectIndex = -1;
  g_MissionSelectPadMoved = 0;
  Stats_DownloadMissionStats();
}

bool ActivateProfiles(i32 screen, i32 item) {
  switch (screen) {
    case kScreenProfile:
      if (item == 0) {
        Menu_SetScreen(kScreenNewProfile);
        ResetNameEntry();
      } else if (item == 1) {
        Menu_SetScreen(kScreenLoadProfile);
      } else if (item == 2) {
        Menu_SetScreen(kScreenDeleteProfile);
      }
      return true;
    case kScreenNewProfile:
      ProfileMenu_CreateFromEntry();
      return true;
    case kScreenLoadProfile:
      if (item >= 0 && item < kProfileCount && ProfileMenu_SlotHasName(item)) {
        ProfileMenu_MakeCurrent(item);
        ProfileMenu_Save();
        Menu_SetScreen(kScreenProfile);
        ClearProfileFlags();
      }
      return true;
    case kScreenDeleteProfile:
      // Only the five slots: without a pad the focus is -1 after a change.
      if (item >= 0 && item < kProfileCount && ProfileMenu_SlotHasName(item)) {
        g_ProfileDeleteSlot = item;
        Menu_SetScreen(kScreenConfirmDelete);
      }
      return true;
    case kScreenConfirmDelete:
      if (item == 0) ProfileMenu_Delete(g_ProfileDeleteSlot);
      if (item == 0 || item == 1) Menu_SetScreen(kScreenDeleteProfile);
      return true;
    case kScreenProfileExists:
      Menu_SetScreen(kScreenNewProfile);
      return true;
    case kScreenProfilesFull:
      Menu_SetScreen(kScreenProfile);
      ClearProfileFlags();
      return true;
    case kScreenQuit:
      if (item == 0) {
        Menu_SetScreen(kScreenNone);
        Game_SetInGame(0);
        Hud_ClearMessages();
        Engine_RequestQuit();
      } else if (item == 1) {
        Menu_SetScreen(GameRunning() ? kScreenInGameMenu : kScreenMainMenu);
      }
      return true;
    default:
      return false;
  }
}

bool ActivateMainMenu(i32 screen, i32 item) {
  if (screen == kScreenMainMenu) {
    switch (item) {
      case 0:
        Menu_SetScreen(kScreenSinglePlayer);
        if (Game_GetMapIndex() < 0 || Game_GetMapIndex() > 2) Game_SetMapIndex(0);
        Game_SetKingOfTheHill(0);
        break;
      case 1:
        Menu_SetScreen(kScreenMultiplayer);
        Game_SetMapIndex(0);
        Game_SetPractice(0);
        Game_SetKingOfTheHill(0);
        break;
      case 2:
        g_GameSettings.perk_mode = g_GameSettings.perk_mode >= 2 || g_GameSettings.perk_mode < 0 ? 0 : g_GameSettings.perk_mode + 1;
        break;
      case 3:
        Game_SetType(kGameTutorial);
        Game_StartTutorial();
        Hud_RemoveMessagesOfType(5);
        break;
      case 4:
        Menu_SetScreen(kScreenProfile);
        ClearProfileFlags();
        ClassSelect_CreatePreviewActor(0, static_cast<i32>(g_ProfileData.words[0] & 0xFF));
        break;
      case 5: Menu_SetScreen(kScreenStatistics); break;
      case 6: Menu_SetScreen(kScreenOptions); break;
      case 7: Menu_SetScreen(kScreenQuit); break;
      default: break;
    }
    return true;
  }
  if (screen == kScreenStatistics) {
    if (item == 0 && Steam_IsRunning()) {
      Menu_SetScreen(kScreenLeaderboards);
      Leaderboards_UploadAchievementRanking();
      Leaderboards_Select(2);
      Hud_ClearMessages();
    } else if (item == 1) {
      if (Steam_IsRunning()) {
        Menu_SetScreen(kScreenAchievements);
        Achievements_BuildLists();
      }
      Hud_ClearMessages();
    } else if (item == 2) {
      Menu_SetScreen(kScreenPlayerLevel);
    }
    return true;
  }
  return false;
}

bool ActivateEndOfGame(i32 screen, i32 item) {
  const bool online = Net_IsOnlineGame();
  const i32 type = Game_GetType();
  switch (screen) {
    case kScreenResults:
      // The results screen takes typing too: a name typed there goes with
      // the score, which would otherwise keep no name at all offline.
      if (g_ProfileNameEntry[0] && (item == 0 || item == 1)) TakeTypedName();
      if (item == 1) {
        if (online) Steam_EndGame(!Net_IsHost(), true);
        else Menu_SetScreen(kScreenMainMenu);
        Game_SetInGame(0);
        InsertScore();
      } else if (item == 0 && online) {
        Steam_EndGame(!Net_IsHost(), true);
        Game_SetInGame(0);
        Net_ClearForceReady();
        InsertScore();
      } else if (item == 0) {
        if (type == kGameMissions) {
          Restart();
        } else if (type == kGameSurvival) {
          InsertScore();
          Game_StartWithTimeToBeat();
        } else if (type == kGameFreePlay) {
          InsertScore();
          Game_StartWithScoreToBeat();
        } else if (type == kGameTutorial) {
          Game_StartTutorial();
        }
      }
      return true;
    case kScreenScoreName: {
      TakeTypedName();
      if (!Players_FirstLocalActor()) Scores_BuildEntry(nullptr);
      Menu_SetScreen(Mission_GetIndex() < 17 ? kScreenMissionComplete : kScreenMainMenu);
      return true;
    }
    case kScreenMissionComplete:
      if (type == kGameFreePlay) {
        if (item == 0) Game_StartWithScoreToBeat();
        else if (item == 1) {
          Menu_SetScreen(kScreenMainMenu);
          Game_SetInGame(0);
        }
      } else if (type == kGameMissions && Mission_GetIndex() >= 17) {
        if (item == 0) Restart();
        else if (item == 1) LeaveToMainMenu();
      } else {
        if (item == 0) NextMissionWhenUnlocked();
        else if (item == 1) Restart();
        else if (item == 2) LeaveToMainMenu();
      }
      return true;
    case kScreenMissionFailed:
      if (item == 0 && !online) {
        Flm_Stop();
        Restart();
      } else if (item == 1) {
        Menu_SetScreen(kScreenMainMenu);
      }
      return true;
    case kScreenConfirmEndGame:
      if (item == 0) {
        if (online) {
          const bool client = !Net_IsHost();
          Steam_EndGame(client, false);
          Game_SetInGame(0);
          g_RoundModeFlags[1] = g_RoundModeFlags[2] = 0;
          if (client) Menu_SetScreen(kScreenMultiplayer);
        } else {
          Game_SetInGame(0);
          g_RoundModeFlags[1] = g_RoundModeFlags[2] = 0;
          Menu_SetScreen(kScreenMainMenu);
        }
      } else if (item == 1) {
        Menu_SetScreen(online ? kScreenOnlineInGame : kScreenInGameMenu);
      }
      return true;
    default:
      return false;
  }
}

bool ActivateLists(i32 screen, i32 item) {
  switch (screen) {
    case kScreenMissionSelect:
      if (item == 0 && g_MissionSelectPage > 0) --g_MissionSelectPage;
      else if (item == 1 && g_MissionSelectPage < 1) ++g_MissionSelectPage;
      return true;
    case kScreenOptions:
      if (item >= 0 && item <= 3) {
        static constexpr i32 kTo[4] = {kScreenControl, kScreenVideo, kScreenAudio, kScreenOther};
        Menu_SetScreen(kTo[item]);
        g_ControlPage = 80;
        if (item == 1) {
          g_VideoLastAppliedMode = g_VideoSettings.modeIndex;
          g_VideoApplyPending = 0;
        }
      } else if (item == 4) {
        Menu_SetScreen(kScreenController);
        g_MenuHotItem = 0;
      }
      return true;
    case kScreenInGameMenu:
      if (item == 0) {
        if (Players_AnyAlive()) Menu_Back();
      } else if (item == 1) {
        Menu_SetScreen(kScreenOptions);
      } else if (item == 2) {
        Menu_SetScreen(kScreenConfirmEndGame);
      } else if (item == 3) {
        Menu_SetScreen(kScreenAchievements);
        Achievements_BuildLists();
      }
      return true;
    case kScreenControl:
      if (item >= 0 && item <= 2) {
        g_ControlPage = 80 + item;
        g_BindingCaptureRow = -1;
      }
      return true;
    case kScreenCalibrated:
      Menu_SetScreen(kScreenOptions);
      return true;
    case kScreenLocalScores:
      g_BindingCaptureRow = -1;
      g_ScoreCategory = item;
      return true;
    case kScreenLeaderboards:
      if (item >= 0 && item <= 5) {
        static constexpr i32 kBoards[6] = {2, 5, 9, 15, 17, 16};
        g_BindingCaptureRow = -1;
        g_ScoreCategory = item;
        if (Leaderboards_GetSelected() != kBoards[item]) Leaderboards_Select(kBoards[item]);
      }
      return true;
    case kScreenOnlineInGame:
      if (item == 0) {
        if (Players_AnyAlive()) Menu_Back();
      } else if (item == 1) {
        Menu_SetScreen(kScreenConfirmEndGame);
      }
      return true;
    default:
      return false;
  }
}

void StepSkill() {
  f32 s = Game_GetSkillFactor() + 0.25f;
  if (s > 1.5f) s = 0.5f;
  Game_SetSkillFactor(s);
}

bool ActivateGameCreation(i32 screen, i32 item) {
  switch (screen) {
    case kScreenFreePlay:
      if (item == 0) {
        Game_SetCustomLevelIndex(-1);
        Game_StartWithScoreToBeat();
      } else if (item == 1) {
        Game_SetMapIndex(Game_GetMapIndex() >= 3 ? 0 : Game_GetMapIndex() + 1);
      } else if (item == 2) {
        StepSkill();
      } else if (item == 3) {
        Game_SetPractice(Game_IsPractice() ? 0 : 1);
      }
      return true;
    case kScreenBarricade:
      if (item == 0) {
        Game_SetCustomLevelIndex(-1);
        Game_SetStageMode(0);
        Game_StartWithScoreToBeat();
      } else if (item == 1) {
        Game_SetMapIndex(Game_GetMapIndex() >= 7 ? 0 : Game_GetMapIndex() + 1);
      } else if (item == 2) {
        StepSkill();
      }
      return true;
    case kScreenCustomMaps:
      // Items 1..n are the levels, as the mouse chooses them.
      if (item == 0 && Game_GetCustomLevelIndex() >= 0) Game_StartWithScoreToBeat();
      else if (item >= 1 && item <= g_CustomLevelCount) Game_SetCustomLevelIndex(item - 1);
      return true;
    case kScreenSurvival:
      if (item == 0) Game_StartWithTimeToBeat();
      return true;
    case kScreenSinglePlayer:
      if (item >= 0 && item <= 3) {
        Game_SetNetMode(kNetSingle);
        if (item == 0 || item == 1) {
          Game_SetType(kGameFreePlay);
          Game_SetBarricade(item == 1 ? 1 : 0);
          if (item == 0) Game_SetStageMode(0);
        } else if (item == 2) {
          Game_SetType(kGameSurvival);
        } else {
          Mission_UpdateUnlocked();
          Game_SetType(kGameMissions);
        }
        Hud_RemoveMessagesOfType(5);
        if (item == 3) OpenMissionSelect();
        else if (item == 2) Menu_SetScreen(kScreenSurvival);
        else Menu_SetScreen(item == 1 ? kScreenBarricade : kScreenFreePlay);
      } else if (item == 4) {
        Game_SetType(kGameFreePlay);
        Menu_SetScreen(kScreenCustomMaps);
        g_ChatState[0] = 0;
      }
      return true;
    case kScreenMultiplayer:
      if (item == 0) {
        Game_SetNetMode(kNetLocalCoop);
        if (Input_IsPadConnected(0)) {
          Menu_SetScreen(kScreenLocalCoop);
          g_GameSettings.usecontroller = 1;
          g_UseController = 1;
          g_ScoreCategory = 2;
          Game_SetType(kGameFreePlay);
          Game_SetBarricade(0);
        } else {
          Menu_SetScreen(kScreenNoController);
        }
      } else if (item == 1) {
        if (Steam_IsRunning()) {
          Menu_SetScreen(kScreenOnlineMultiplayer);
          Game_SetNetMode(kNetOnline);
        } else {
          Menu_SetScreen(kScreenNoSteam);
        }
      }
      return true;
    case kScreenLocalCoop:
    case kScreenGameSettings:
      if (item == 0) Menu_JoinLobby(0, 1, 0, 0, 1);
      return true;
    case kScreenOnlineMultiplayer:
      if (item == 0) {
        g_LobbySettings = LobbySettings{};
        Menu_SetScreen(kScreenGameSettings);
      } else if (item == 1 || item == 2) {
        Menu_SetScreen(kScreenLobbyList);
        LobbyList_Open(item == 1);
        ServerList_Clear();
        if (item == 1) {
          Lobby_RequestFriendLobbies();
          Steam_SetClientState(15);
        }
      }
      return true;
    case kScreenQuitLobby:
      if (item == 0) {
        Lobby_QuitGame(0);
        Menu_SetScreen(kScreenOnlineMultiplayer);
      } else if (item == 1) {
        Menu_SetScreen(kScreenLobbyRoom);
        g_JoinState.timer = 0.0f;
        g_JoinState.joining = 0;
      }
      return true;
    case kScreenNoController:
    case kScreenNoSteam:
      Hud_RemoveMessagesOfType(5);
      Menu_SetScreen(kScreenMainMenu);
      return true;
    case kScreenConnectFailed:
      Game_SetInGame(0);
      g_RoundModeFlags[1] = g_RoundModeFlags[2] = 0;
      if (Net_IsInLobby()) {
        Menu_SetScreen(kScreenLobbyRoom);
        Steam_SetClientState(14);
        Lobby_SetLocalInGame(0);
        Lobby_SetLocalReady(0);
      } else {
        g_LobbyBrowser.selected = 0;
        Menu_SetScreen(kScreenMainMenu);
        Steam_SetClientState(3);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Menu_IsOpen() { return g_MenuScreen != 0; }

i32 Menu_GetScreen() { return g_MenuScreen; }

bool Menu_IsKnownScreen(i32 screen) {
  static constexpr i32 kIds[] = {
      kScreenProfile,       kScreenNewProfile,      kScreenLoadProfile,    kScreenDeleteProfile,
      kScreenQuit,          kScreenMainMenu,        kScreenStatistics,     kScreenResults,
      kScreenGameStats,     kScreenScoreName,       kScreenMissionComplete, kScreenMissionSelect,
      kScreenMissionFailed, kScreenOptions,         kScreenConfirmEndGame, kScreenConfirmDelete,
      kScreenProfileExists, kScreenProfilesFull,    kScreenInGameMenu,     kScreenControl,
      kScreenVideo,         kScreenAudio,           kScreenOther,          kScreenController,
      kScreenCalibrate,     kScreenCalibrated,      kScreenFreePlay,       kScreenBarricade,
      kScreenCustomMaps,    kScreenSurvival,        kScreenLocalScores,    kScreenLeaderboards,
      kScreenAchievements,  kScreenSinglePlayer,    kScreenMultiplayer,    kScreenOnlineInGame,
      kScreenPlayerLevel,   kScreenLocalCoop,       kScreenCoopClasses,    kScreenOnlineMultiplayer,
      kScreenGameSettings,  kScreenLobbyRoom,       kScreenLobbyList,      kScreenQuitLobby,
      kScreenNoController,  kScreenNoSteam,         kScreenAutoPerkEditor, kScreenConnectFailed,
      kScreenCreatingGame,  kScreenJoiningServer,   kScreenTest,
  };
  for (i32 id : kIds)
    if (id == screen) return true;
  return false;
}

void Menu_SetGameStartFlag(u8 v) { g_gameStartFlag = v; }

u8 Menu_GetGameStartFlag() { return g_gameStartFlag; }

bool Menu_IsSettingsChangePending() { return g_JoinState.settingsChangePending != 0; }

void Menu_ClearSettingsChangePending() { g_JoinState.settingsChangePending = 0; }

bool Menu_IsNameEntryActive() { return g_MenuAnim.nameEntry != 0; }

void Menu_SetScreen(i32 id) {
  if (id == kScreenConnectFailed && id != g_MenuScreen) {
    World_ResetAll();
    Gui_ItemAnimPurge();
    if (g_GameSettings.voiceenable) Voice_Stop();
  }
  g_MenuScreen = id;
  // The frame's own switches (results, end of level) read a fresh count too.
  g_MenuItemCount = Menu_GetItemCount(id);
  // A drop-down list open on the screen left closes with it.
  g_MenuQuietFocus = 0;
  if (id != kScreenNone && id != kScreenInGameMenu && id != kScreenOnlineInGame) g_ChatState[0] = 0;
  switch (id) {
    case kScreenCreatingGame:
      Hud_ClearMessages();
      break;
    case kScreenOnlineMultiplayer:
      Net_ClearForceReady();
      break;
    case kScreenLobbyRoom:
    case kScreenJoiningServer:
      OpenLobbyRoomState(id);
      break;
    case kScreenResults:
      ResetNameEntry();
      Hud_ClearMessages();
      g_MenuTransition = 0.0f;
      break;
    case kScreenScoreName:
      ResetNameEntry();
      break;
    default:
      break;
  }
}

i32 Menu_GetItemCount(i32 screen) {
  if (screen > 189) return 0;
  switch (screen) {
    case 1: case 11: case 12: case 70: case 125: case 140: case 185: return 3;
    case 3: case 4: case 170: case 179: return 5;
    case 10: case 71: return 8;
    case 13: return Net_IsOnlineGame() ? 1 : 2;
    case 16: return Game_GetType() == kGameMissions && Mission_GetIndex() == 17 ? 2 : 3;
    case 22: return OptionsHub_HasController() ? 5 : 4;
    case 50: return Net_IsOnlineGame() ? 2 : (Steam_IsRunning() ? 4 : 3);
    case 72: return 7;
    case 73: return 13;
    case 75: return 16;
    case 77: return 1;
    case 120: return Game_IsPractice() ? 12 : 4;
    case 127: return g_CustomLevelCount + 1;  // "Start" and the levels
    case 141: return 6;
    case 180: return 4;
    case 186: return g_LobbySettings.gameChoice == 12 ? 5 : 6;
    case 5: case 18: case 23: case 24: case 25: case 26: case 131: case 171: case 172: case 189: return 2;
    default: return 0;
  }
}

i32 Menu_Back() {
  PlaySet();
  std::memset(g_MenuTransient, 0, sizeof g_MenuTransient);
  g_AutoPerkEditorOpen[0] = 0;
  if (!Net_IsOnlineGame()) {
    Hud_RemoveMessagesOfType(21);
    g_ChatState[0] = 0;
  }
  const i32 from = g_MenuScreen;
  const bool running = GameRunning();
  switch (from) {
    case 0:
      if (running) {
        const bool online = Steam_IsRunning() && Net_IsOnlineGame();
        Menu_SetScreen(online ? kScreenOnlineInGame : kScreenInGameMenu);
        Leaderboards_ShowForCurrentGame();
      } else {
        Menu_SetScreen(kScreenProfile);
        ClearProfileFlags();
      }
      g_MenuStateValue = 0.0f;
      if (!(Net_IsOnlineGame() && !Net_IsHost())) Game_SetPaused(true);
      break;
    case 2: case 3: case 4: case 26:
      Menu_SetScreen(kScreenProfile);
      ClearProfileFlags();
      break;
    case 14: Menu_SetScreen(kScreenNone); break;
    case 16: case 18: break;
    case 17: case 120: case 125: case 131: Menu_SetScreen(kScreenSinglePlayer); break;
    case 23:
      Menu_SetScreen(kScreenInGameMenu);
      Leaderboards_ShowForCurrentGame();
      break;
    case 24: Menu_SetScreen(kScreenConfirmEndGame); break;
    case 25: Menu_SetScreen(kScreenDeleteProfile); break;
    case 27: Menu_SetScreen(kScreenNewProfile); break;
    case 50: case 172:
      Menu_SetScreen(kScreenNone);
      Game_SetPaused(g_GameSettings.minimalhud != 0);
      if (Net_IsHost()) SteamEngine_HostNotify(1);
      World_ApplyCorpseLimit();
      Hud_RemoveMessagesOfType(5);
      break;
    case 70: case 71: case 72: case 73: case 74: case 75: case 76: Menu_SetScreen(kScreenOptions); break;
    case 80: case 81: case 82: case 83: Menu_SetScreen(kScreenControl); break;
    case 127:
      if (!Net_IsOnlineGame()) Menu_SetScreen(kScreenSinglePlayer);
      break;
    case 140: case 141: case 160: case 173: Menu_SetScreen(running ? kScreenInGameMenu : kScreenStatistics); break;
    case 179: case 185: Menu_SetScreen(kScreenMultiplayer); break;
    case 180: Menu_SetScreen(kScreenLocalCoop); break;
    case 186: case 188:
      Menu_SetScreen(kScreenOnlineMultiplayer);
      Steam_SetClientState(3);
      break;
    case 187: Menu_SetScreen(kScreenQuitLobby); break;
    case 189:
      Menu_SetScreen(kScreenLobbyRoom);
      g_JoinState.timer = 0.0f;
      g_JoinState.joining = 0;
      break;
    case 190: case 191: Menu_SetScreen(kScreenMainMenu); break;
    case 193:
      if (Net_IsInLobby()) {
        Menu_SetScreen(kScreenLobbyRoom);
        g_ChatState[0] = 0;
        Steam_SetClientState(14);
      } else {
        Menu_SetScreen(kScreenOnlineMultiplayer);
        Steam_SetClientState(3);
      }
      break;
    case 195: Menu_SetScreen(kScreenOnlineMultiplayer); break;
    default:
      // Every other id, also 196 and above and negative ones.
      if (running) {
        Menu_SetScreen(kScreenInGameMenu);
        if (Steam_IsRunning()) Leaderboards_RequestEntries();
      } else {
        Menu_SetScreen(kScreenMainMenu);
      }
      break;
  }
  g_MenuFade = 1.0f;
  g_MenuPendingAction = 0;
  g_MenuHotItem = 0;
  g_MenuItemCount = Menu_GetItemCount(g_MenuScreen);
  return g_MenuItemCount;
}

f32 Menu_GetEndOfLevelDelay() {
  const TimedStep& t = g_TimedStepState;
  if (t.delayMs == 0 || t.target != kScreenMissionComplete) return 0;
  const u32 elapsed = Sys_TimeGetTime() - t.startMs;
  return elapsed >= t.delayMs ? 0.001f : static_cast<f32>(t.delayMs - elapsed) / 1000.0f;
}

void Menu_StartEndOfLevel() { g_TimedStepState = {3000, Sys_TimeGetTime(), kScreenMissionComplete}; }

void Menu_CancelEndOfLevel() {
  if (g_TimedStepState.target == kScreenMissionComplete) g_TimedStepState = TimedStep{};
}

void Menu_Update(f32 dt) {
  g_MenuAnim.pulse += 2.0f * g_MenuPulseSpeed * dt;
  if (g_MenuAnim.pulse > 1.0f && g_MenuPulseSpeed > 0) {
    g_MenuAnim.pulse = 1.0f;
    g_MenuPulseSpeed = -g_MenuPulseSpeed;
  } else if (g_MenuAnim.pulse < 0.0f && g_MenuPulseSpeed < 0) {
    g_MenuAnim.pulse = 0.0f;
    g_MenuPulseSpeed = -g_MenuPulseSpeed;
  }

  if (g_TimedStepState.delayMs != 0 && Sys_TimeGetTime() - g_TimedStepState.startMs > g_TimedStepState.delayMs) {
    if (g_TimedStepState.target == kScreenMainMenu) {
      Game_SetInGame(0);
    }
    Menu_SetScreen(static_cast<i32>(g_TimedStepState.target));
    g_TimedStepState.delayMs = 0;
    g_TimedStepState.startMs = 0;
    Hud_RemoveMessagesOfType(3);
  }

  const bool chatClosed = g_ChatState[0] == 0;
  const bool escape = Input_WasKeyPressed(kKeyEscape) && chatClosed;
  const bool start = g_UseController && (Input_GetPadState(Input_GetActivePadIndex())->pressed & 0x0010) && chatClosed;
  if ((escape || start) && Players_AnyAlive()) {
    if (g_MenuScreen == kScreenNone) {
      Menu_Back();
    } else if (g_MenuScreen != kScreenResults && g_MenuScreen != kScreenScoreName) {
      g_MenuTransition = -0.5f;
      g_MenuPendingAction = -1;
    }
    return;
  }

  if (g_MenuAnim.clicked) return;
  const i32 count = g_MenuItemCount;
  auto next = [&] { g_MenuHotItem = g_MenuHotItem + 1 >= count ? 0 : g_MenuHotItem + 1; };
  auto prev = [&] { g_MenuHotItem = g_MenuHotItem - 1 < 0 ? count - 1 : g_MenuHotItem - 1; };
  const bool optionRows = g_MenuScreen >= 71 && g_MenuScreen <= 74;
  if (!optionRows && Input_WasKeyPressed(kKeyRight)) next();
  else if (!optionRows && Input_WasKeyPressed(kKeyLeft)) prev();
  else if (Input_WasKeyPressed(kKeyUp)) prev();
  else if (Input_WasKeyPressed(kKeyDown)) next();
}

void Menu_Activate(i32 item) {
  const i32 screen = g_MenuScreen;
  if (screen == kScreenLobbyRoom && g_ChatState[0]) return;
  std::memset(g_MenuTransient, 0, sizeof g_MenuTransient);
  if (!Net_IsOnlineGame()) {
    Hud_RemoveMessagesOfType(21);
    g_ChatState[0] = 0;
  }
  PlaySet();
  Gui_ItemAnimPurge();
  g_MenuWave = 0.0f;
  g_MenuWaveSpeed = 1.0f;

  ActivateProfiles(screen, item) || ActivateMainMenu(screen, item) || ActivateEndOfGame(screen, item) ||
      ActivateLists(screen, item) || ActivateGameCreation(screen, item);

  g_MenuItemCount = Menu_GetItemCount(g_MenuScreen);
  if (!(screen == kScreenMainMenu && item == 2)) {
    if (g_UseController) {
      const bool keep = (screen == kScreenFreePlay || screen == kScreenBarricade) && g_MenuHotItem >= 1 &&
                        g_MenuHotItem <= 3;
      if (!keep) g_MenuHotItem = 0;
    } else if (g_MenuKeyConfirm) {
      // At the keyboard a new screen starts at its first item, and a row
      // that changed a value keeps the focus for the next press.
      if (g_MenuScreen != screen) g_MenuHotItem = 0;
    } else {
      g_MenuHotItem = -1;
    }
  }
  g_MenuKeyConfirm = 0;
  g_MenuPendingAction = 0;
  g_MenuFade = 1.0f;
}

void Menu_JoinLobby(u8 hovered, u8 primary, u8 secondary, u8 invite, u8 force) {
  u8 now = 0, before = 0;
  Input_GetLeftButton(&now, &before);
  const bool click = (now && !before) || force || (g_UseController && !before && (primary || secondary || invite) && g_PadMenuPress.a);
  const i32 screen = g_MenuScreen;
  if (screen != kScreenLobbyRoom && hovered) {
    g_MenuHotItem = 99;
    g_MenuAnim.hover = g_MenuAnim.clicked = 1;
  }
  if (primary && click) {
    PlaySet();
    if (screen == kScreenLobbyRoom) {
      if (Lobby_IsLocalLeader()) Lobby_StartGame(false);
      else if (Lobby_GetGameProgress() != 0 && g_LobbySettings.gameChoice != 12) g_JoinState.joining = 1;
      else Lobby_SetLocalReady(!Lobby_IsLocalReady());
      return;
    }
    Hud_RemoveMessagesOfType(5);
    if (Game_GetNetMode() == kNetLocalCoop && screen == kScreenLocalCoop) {
      Menu_SetScreen(kScreenCoopClasses);
      g_ChatState[0] = 0;
      for (i32 s = 0; s < 4; ++s) ClassSelect_CreatePreviewActor(s, Player_GetClass(s));
    } else if (Game_GetNetMode() == kNetOnline) {
      if (screen == kScreenLobbyList) {
        if (!ServerList_JoinSelected()) Console_Printf(L"...Trying to join invalid server/lobby");
      } else if (screen == kScreenGameSettings) {
        Steam_SetCreatingLobbyState();
      } else if (screen == kScreenJoiningServer) {
        Net_ConnectToStoredServer();
      }
    } else if (Game_GetType() == kGameMissions) {
      OpenMissionSelect();
    } else if (Game_GetType() == kGameSurvival) {
      Game_StartWithTimeToBeat();
    } else {
      Game_SetCustomLevelIndex(-1);
      Game_StartWithScoreToBeat();
    }
    return;
  }
  if (invite && click) {
    PlaySet();
    if (g_JoinState.oneInvitation && g_JoinState.invitations > 0) return;
    Overlay_InviteFriends();
    ++g_JoinState.invitations;
    return;
  }
  // The second button acts while the left button is down, not only on its
  // press, and on the pad press like the others.
  if (secondary && (now || click)) {
    if (screen == kScreenLobbyList && !ServerList_HasSelection()) {
      Menu_SetScreen(kScreenGameSettings);
      g_ChatState[0] = 0;
      Steam_SetClientState(3);
    } else {
      g_JoinState.settingsChangePending = 1;
    }
  }
}

bool gui_initialize() {
  g_MenuScreen = 0;
  g_MenuItemCount = Menu_GetItemCount(0);
  g_MenuFade = 1.0f;
  bool ok = true;
  Texture_SetOption(0);
  static constexpr const char* kFiles[4] = {"textures\\slider.tga", "textures\\gui\\overlay.jpg",
                                            "textures\\gui\\black.tga", "textures\\gui\\logo.tga"};
  for (i32 i = 0; i < 4 && ok; ++i) {
    g_MenuTextures[i] = Texture_Load(kFiles[i]);
    if (!g_MenuTextures[i] && i != kMenuBlack) {
      Console_Printf(L"gui_initialize(): Failed (%hs)", kFiles[i]);
      ok = false;
    }
  }
  Texture_SetOption(1);
  if (!ok) return false;
  Menu_SetScreen(kScreenMainMenu);
  // The main menu's count, so that the arrow keys move from the first frame.
  g_MenuItemCount = Menu_GetItemCount(kScreenMainMenu);
  g_ChatState[0] = 0;
  Leaderboards_ClearEntries();
  Leaderboards_Select(0);
  // The default auto-perk list, then the saved lists over it.
  SaveFiles_LoadAutoPerks();
  Chat_ClearHistory();
  Console_Printf(L"gui_initialize(): OK");
  return true;
}

void Menu_FreeTextures() {
  for (GfxTexture*& t : g_MenuTextures) {
    if (t) Texture_Release(t);
    t = nullptr;
  }
}

void Menu_ResetState() {
  RecordsScreen_ResetState();
  g_MenuScreen = 0;
  g_MenuHotItem = 0;
  g_MenuItemCount = 0;
  g_MenuAnim = MenuAnim{};
  g_MenuPulseSpeed = 1.0f;
  g_MenuTransition = 0;
  g_MenuPendingAction = 0;
  g_MenuFade = 0;
  g_TimedStepState = TimedStep{};
  g_JoinState = JoinState{};
  g_LobbySettings = LobbySettings{};
  ClearProfileFlags();
  ResetNameEntry();
  g_ProfileDeleteSlot = 0;
  g_MenuDim = 0;
  g_MenuDimSpeed = 10.0f;
  g_MenuGlow = 0;
  g_MenuBlink = 1.0f;
  g_MenuBlinkDir = -1.0f;
  g_MenuWave = 0;
  g_MenuWaveSpeed = 1.0f;
  g_MenuBackdrop = 0;
  g_MenuInputClock = 0;
  g_MenuQuietFocus = 0;
  g_BindingCaptureRow = -1;
  g_BigButtonHover = 0;
  g_SliderDragRow = 99;
  g_ConfirmSuppress = 0;
  g_MenuSoundHotItem = 0;
  g_MenuOverSoundTime = 0;
  g_AutoPerkEditorOpen[0] = g_AutoPerkEditorOpen[1] = 0;
  g_VideoApplyPending = 0;
  SettingsScreens_ResetState();
  g_ChatState[0] = g_ChatState[1] = g_ChatState[2] = 0;
  Chat_ClearHistory();
  Gui_ItemAnimPurge();
  MenuGameScreens_ResetState();
}
