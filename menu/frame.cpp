// The menu frame: the prelude common to all screens (movie, backdrop, logo,
// animation values, the screen-leave transition, pad buttons, the halted
// game's CONTINUE), the dispatch to the current screen, and the common exit
// (button bar, pad cycling, video changes, bottom bar, confirm and back,
// friends ticker, focus sound).
#include <cstring>
#include <cwchar>
#include <string>

#include "combat/combat.h"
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

PadMenuPress g_PadMenuPress;
u32 g_MenuOverSoundTime = 0;
i32 g_MenuSoundHotItem = 0;
u8 g_AutoPerkEditorOpen[2] = {0, 0};
VideoValues g_VideoRequest;
u8 g_VideoApplyPending = 0;
u8 g_VideoWindowedEdit = 0;
i32 g_VideoLastAppliedMode = 0;

namespace {

i32 g_haltHoverKind[2] = {0, 0};
VideoValues g_snapshot;
i32 g_snapshotShadows = 0;

constexpr u32 kFocusSoundGapMs = 80;

bool PadPresent() { return g_PadIsXInput[kMaxPads] != 0; }

void PlayOverSound() {
  const u32 now = Sys_TimeGetTime();
  if (now - g_MenuOverSoundTime > kFocusSoundGapMs) {
    Sound_PlayRaw("gui\\over.wav", nullptr, 0);
    g_MenuOverSoundTime = now;
  }
}

void FullScreenQuad(GfxTexture* texture, u32 colour) {
  const Vec2 pos{0, 0}, size{static_cast<f32>(Gfx_GetScreenWidth()), static_cast<f32>(Gfx_GetScreenHeight())};
  Quad_DrawRotated(texture, &pos, &size, 0, 1, 0, 1, 0, colour, 0, 0, 0);
}

void FogOff() {
  if (GfxDevice* dev = Gfx_GetDevice()) dev->SetRenderState(kGfxRsFogEnable, 0);
}

void JoinCommandLineLobby() {
  if (!g_PendingConnect.pending) return;
  g_PendingConnect.pending = 0;
  const std::string text = Sys_WideToUtf8(g_PendingConnect.lobbyId);
  char* end = nullptr;
  const unsigned long long id = std::strtoull(text.c_str(), &end, 10);
  Console_Printf(L"...joining Steam command line lobby %llu", id);
  // A Steam id has a non-zero account part and a universe in the top byte.
  const bool valid = end && *end == 0 && !text.empty() && (id >> 56) != 0 && (id & 0xFFFFFFFFull) != 0;
  if (valid) Lobby_JoinById(id);
}

void ChooseMovie() {
  if (!Menu_IsOpen()) return;
  const i32 screen = Menu_GetScreen();
  const bool menuMovie = (screen == kScreenMainMenu || screen == kScreenQuit) && g_GameSettings.videogui;
  const u8* wanted = menuMovie ? g_MenuMovies.menu : g_MenuMovies.guib;
  const u32 size = menuMovie ? g_MenuMovies.menuSize : g_MenuMovies.guibSize;
  if (!wanted || Flm_GetMemoryData() == wanted) return;
  Flm_Stop();
  if (Flm_Open(wanted, kFlmFromMemory | kFlmLoop, size)) Flm_SetFrameRate(24);
}

bool Halted() { return g_RoundModeFlags[2] != 0; }
bool SkipFlag() { return g_FrameFlags[1] != 0; }

void DrawLogo() {
  static constexpr i32 kNoLogo[] = {125, 186, 120, 131, 180, 179, 1, 2, 4, 25, 187, 188, 195};
  const i32 screen = Menu_GetScreen();
  if (Halted()) return;
  for (i32 s : kNoLogo)
    if (s == screen) return;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  const Vec2 size{W * 0.35f, H * 0.35f};
  Vec2 pos{W * 0.93f - size.x, H * 0.16f};
  if (W < 800) pos.x = W * 0.96f - size.x;
  if (screen == kScreenCreatingGame) pos = {(W - size.x) * 0.5f, H * 0.6f};
  Quad_DrawRotated(g_MenuTextures[kMenuLogo], &pos, &size, 0, 1, 0, 1, 0, 0xFFFFFFFF, 0, 0, 0);
}

void AdvanceAnimation(f32 dt) {
  constexpr f32 kDimTop = 0.784314f;
  g_MenuDim += dt * g_MenuDimSpeed;
  if (g_MenuDimSpeed > 0 && g_MenuDim > kDimTop) g_MenuDim = kDimTop;
  if (g_MenuDimSpeed < 0 && g_MenuDim < 0) g_MenuDim = 0;
  g_MenuGlow += g_MenuFade * dt;
  if (g_MenuGlow > 1.0f) {
    g_MenuGlow = 1.0f;
    g_MenuFade = -g_MenuFade;
  } else if (g_MenuGlow < g_MenuDim) {
    g_MenuGlow = g_MenuDim;
    g_MenuFade = -g_MenuFade;
  }
  g_MenuBlink += g_MenuBlinkDir * dt * 3.0f;
  if (g_MenuBlink > 1.0f) {
    g_MenuBlink = 1.0f;
    g_MenuBlinkDir = -1.0f;
  } else if (g_MenuBlink < 0.0f) {
    g_MenuBlink = 0.0f;
    g_MenuBlinkDir = 1.0f;
  }
  g_MenuWave += g_MenuWaveSpeed * dt;
  if (g_MenuWave > 1.0f) {
    g_MenuWave = 1.0f;
    g_MenuWaveSpeed = -g_MenuWaveSpeed;
  } else if (g_MenuWave < 0.0f) {
    g_MenuWave = 0.0f;
    g_MenuWaveSpeed = -g_MenuWaveSpeed;
  }
}

void AdvanceTransition(f32 dt) {
  if (g_MenuTransition > 0) {
    g_MenuTransition -= 300.0f * dt;
    if (g_MenuTransition < 0) g_MenuTransition = 0;
  } else if (g_MenuTransition < 0) {
    g_MenuTransition -= 300.0f * dt;
    if (g_MenuTransition < -20.0f) {
      g_MenuTransition = 20.0f;
      g_MenuDimSpeed = 10.0f;
      if (g_MenuPendingAction < 1 || g_MenuHotItem == 99) {
        Menu_Back();
        Hud_RemoveMessagesOfType(5);
      } else {
        Menu_Activate(g_MenuHotItem);
      }
    }
  }
}

void ReadPadButtons() {
  g_PadMenuPress = PadMenuPress{};
  if (g_UseController && PadPresent()) {
    const u16 p = Input_GetPadState(Input_GetActivePadIndex())->pressed;
    g_PadMenuPress.back = (p & 0x0020) != 0;
    g_PadMenuPress.a = (p & 0x1000) != 0;
    g_PadMenuPress.b = (p & 0x2000) != 0;
    g_PadMenuPress.x = (p & 0x4000) != 0;
    g_PadMenuPress.left = (p & 0x0004) != 0;
    g_PadMenuPress.right = (p & 0x0008) != 0;
    g_PadMenuPress.up = (p & 0x0001) != 0;
    g_PadMenuPress.down = (p & 0x0002) != 0;
  }
  g_MenuAnim.hover = 0;
}

void TakeVideoSnapshot() {
  g_snapshot.vsync = g_VideoSettings.vid_vsync;
  g_snapshot.antialiasing = g_VideoSettings.vid_antialiasing;
  g_snapshot.borderless = g_VideoSettings.vid_borderless;
  g_snapshot.modeIndex = g_VideoSettings.modeIndex;
  g_snapshotShadows = g_VideoSettings.shadowquality;
  g_snapshot.windowed = g_VideoSettings.vid_windowed;
  g_VideoWindowedEdit = g_VideoSettings.vid_windowed;
}

void PadFocus() {
  if (!g_UseController) return;
  const i32 count = Menu_GetItemCount(Menu_GetScreen());
  bool moved = false;
  if (g_PadMenuPress.up) {
    g_MenuHotItem = g_MenuHotItem - 1 < 0 ? (count > 0 ? count - 1 : 0) : g_MenuHotItem - 1;
    moved = true;
  } else if (g_PadMenuPress.down) {
    g_MenuHotItem = g_MenuHotItem + 1 >= count ? 0 : g_MenuHotItem + 1;
    moved = true;
  }
  if (moved) {
    g_MenuAnim.hover = 1;
    if (Menu_GetScreen() == kScreenLeaderboards) Menu_Activate(g_MenuHotItem);
  }
}

// The CONTINUE prompt of a halted game; true when the frame ends here.
bool HaltedGame() {
  if (!(Halted() && Menu_GetScreen() == kScreenNone)) return false;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  u8 hovered = 0, flag = 0, back = 0;
  Gui_ContinueButton(W * 0.45f, H * 0.58f, &hovered, &flag);
  const bool pad = g_UseController && PadPresent();
  if (pad && g_BindingCaptureRow == -1) {
    if (g_PadMenuPress.back || g_PadMenuPress.b) back = 1;
    if (g_PadMenuPress.a) hovered = 1;
  }
  if (Input_WasKeyPressed(kKeyEscape)) hovered = 1;
  if (!hovered && !back) return true;
  g_haltHoverKind[1] = hovered ? 1 : 2;
  if (g_haltHoverKind[1] != g_haltHoverKind[0]) {
    g_haltHoverKind[0] = g_haltHoverKind[1];
    PlayOverSound();
  }
  // The left button's press edge: a button still held from play does not
  // dismiss a new halt.
  u8 now = 0, before = 0;
  Input_GetLeftButton(&now, &before);
  bool press = now && !before;
  if (pad) {
    if (g_PadMenuPress.x) press = true;
    if (hovered || back) {
      press = true;
      Player_ClearInputLatches(Players_FirstLocalActor());
    }
  }
  if (!press) return true;
  Sound_PlayRaw("gui\\set.wav", nullptr, 0);
  g_MenuAnim.pulse = 0.3f;
  Hud_AddMessage(L" ", 5, 4.0f);
  Hud_RemoveMessagesOfType(8);
  g_RoundModeFlags[2] = 0;
  if (!hovered) g_HaltChoice = 1;
  return true;
}

void DrawScreen(const MenuLayout& l, i32 screen) {
  switch (screen) {
    case kScreenProfile: MainMenu_DrawProfile(l); break;
    case kScreenNewProfile: MainMenu_DrawNewProfile(l); break;
    case kScreenLoadProfile: MainMenu_DrawProfileList(l, false); break;
    case kScreenDeleteProfile: MainMenu_DrawProfileList(l, true); break;
    case kScreenQuit: MainMenu_DrawQuit(l); break;
    case kScreenMainMenu: MainMenu_Draw(l); break;
    case kScreenConfirmDelete: MainMenu_DrawConfirmDelete(l); break;
    case kScreenProfileExists: MainMenu_DrawProfileError(l, false); break;
    case kScreenProfilesFull: MainMenu_DrawProfileError(l, true); break;
    // The game set-up, results and mission screens.
    case kScreenStatistics: ResultsScreen_DrawStatistics(l); break;
    case kScreenResults: ResultsScreen_DrawResults(l); break;
    case kScreenGameStats: ResultsScreen_DrawGameStats(l); break;
    case kScreenScoreName: MissionScreen_DrawScoreSummary(l); break;
    case kScreenMissionComplete: MissionScreen_DrawComplete(l); break;
    case kScreenMissionSelect: MissionScreen_DrawSelect(l); break;
    case kScreenMissionFailed: MissionScreen_DrawFailed(l); break;
    case kScreenSinglePlayer: SetupScreen_DrawSinglePlayer(l); break;
    case kScreenFreePlay: SetupScreen_DrawFreePlay(l); break;
    case kScreenBarricade: SetupScreen_DrawBarricade(l); break;
    case kScreenSurvival: SetupScreen_DrawSurvival(l); break;
    case kScreenCustomMaps: SetupScreen_DrawCustom(l); break;
    case kScreenMultiplayer: SetupScreen_DrawMultiplayer(l); break;
    case kScreenLocalCoop: SetupScreen_DrawLocalCoop(l); break;
    case kScreenCoopClasses: SetupScreen_DrawCoopClasses(l); break;
    case kScreenNoController: SetupScreen_DrawNoController(l); break;
    case kScreenNoSteam: SetupScreen_DrawNoSteam(l); break;
    case kScreenOptions: OptionsScreens_DrawHub(l); break;
    case kScreenConfirmEndGame: OptionsScreens_DrawConfirmEnd(l); break;
    case kScreenInGameMenu: OptionsScreens_DrawInGameMenu(l); break;
    case kScreenControl: ControlScreens_DrawControl(l); break;
    case kScreenVideo: SettingsScreens_DrawVideo(l); break;
    case kScreenAudio: SettingsScreens_DrawAudio(l); break;
    case kScreenOther: SettingsScreens_DrawOther(l); break;
    case kScreenController: ControlScreens_DrawController(l); break;
    case kScreenCalibrate: ControlScreens_DrawCalibrate(l); break;
    case kScreenCalibrated: ControlScreens_DrawCalibrated(l); break;
    default:
      if (!RecordsScreen_Draw(l, screen)) OnlineScreens_Draw(l, screen);
      break;
  }
}

void PadCycling() {
  if (!(g_UseController && PadPresent())) return;
  const i32 screen = Menu_GetScreen();
  if (screen == kScreenMainMenu && g_MenuHotItem == 2 && g_PadMenuPress.right)
    g_GameSettings.perk_mode = g_GameSettings.perk_mode >= 2 || g_GameSettings.perk_mode < 0 ? 0 : g_GameSettings.perk_mode + 1;
  if ((screen == kScreenFreePlay || screen == kScreenBarricade) && g_MenuHotItem == 1) {
    const i32 last = screen == kScreenFreePlay ? 3 : 7;
    i32 m = Game_GetMapIndex();
    if (g_PadMenuPress.right) m = m >= last ? 0 : m + 1;
    else if (g_PadMenuPress.left) m = m <= 0 ? last : m - 1;
    Game_SetMapIndex(m);
  }
  if ((screen == kScreenFreePlay || screen == kScreenBarricade) && g_MenuHotItem == 2) {
    if (g_PadMenuPress.right) Game_SetSkillFactor(Game_GetSkillFactor() + 0.25f);
    else if (g_PadMenuPress.left) Game_SetSkillFactor(Game_GetSkillFactor() - 0.25f);
  }
}

void DetectVideoChanges() {
  auto take = [](auto& request, auto value) {
    request = value;
    g_VideoApplyPending = 1;
  };
  if (g_snapshot.modeIndex != g_VideoSettings.modeIndex) take(g_VideoRequest.modeIndex, g_VideoSettings.modeIndex);
  if (g_snapshot.windowed != g_VideoWindowedEdit) take(g_VideoRequest.windowed, g_VideoWindowedEdit);
  if (g_snapshot.borderless != g_VideoSettings.vid_borderless) take(g_VideoRequest.borderless, g_VideoSettings.vid_borderless);
  if (g_snapshot.vsync != g_VideoSettings.vid_vsync) take(g_VideoRequest.vsync, g_VideoSettings.vid_vsync);
  if (g_snapshot.antialiasing != g_VideoSettings.vid_antialiasing)
    take(g_VideoRequest.antialiasing, g_VideoSettings.vid_antialiasing);
}

void BottomBar(const MenuLayout& l) {
  static constexpr i32 kNoBar[] = {13, 10, 50, 5, 23, 15, 16, 18};
  const i32 screen = Menu_GetScreen();
  for (i32 s : kNoBar)
    if (s == screen) return;
  const Vec2 origin{2.0f * (static_cast<f32>(static_cast<i32>(l.sx * 36.0f)) - 18.0f) + 32.0f * l.sx, l.H * 0.86f};
  g_ItemClipRect.bottom = static_cast<i32>(origin.y) + 10;
  u8 hovered = 0, primary = 0, secondary = 0, invite = 0, force = 0;
  g_BigButtonHover = 0;
  if (screen == kScreenJoiningServer || screen == kScreenCoopClasses) {
    Gui_LobbyListButtons(&origin, &primary, &hovered);
  } else if (screen == kScreenLobbyList) {
    if (ServerList_HasSelection() || g_UseController) Gui_LobbyListButtons(&origin, &primary, &hovered);
    else Gui_BackSaveButtons(&origin, &secondary, &hovered);
  } else if (screen == kScreenLobbyRoom) {
    Gui_LobbyRoomButtons(&origin, &invite, &hovered);
  } else if (screen != kScreenCreatingGame) {
    Gui_BackSaveButtons(&origin, &secondary, &hovered);
  }
  if (g_UseController && g_BindingCaptureRow == -1 && g_MenuInputClock > 1.5f) {
    if (screen != kScreenResults && (g_PadMenuPress.back || g_PadMenuPress.b)) hovered = 1;
    // Pad A presses SAVE, which shows only while a video change waits.
    if (screen == kScreenVideo && g_PadMenuPress.a && g_VideoApplyPending) secondary = 1;
    const bool lobbyLike = screen == kScreenLobbyRoom || screen == kScreenCoopClasses || screen == kScreenLobbyList;
    if (lobbyLike && g_PadMenuPress.a) {
      primary = force = 1;
      hovered = secondary = invite = 0;
    } else if (screen == kScreenLobbyRoom && g_PadMenuPress.x) {
      invite = force = 1;
      hovered = primary = secondary = 0;
    }
  }
  if (screen != kScreenResults && screen != kScreenCreatingGame && Input_WasKeyPressed(kKeyEscape)) hovered = 1;
  if (screen == kScreenLobbyRoom && hovered) primary = 1;
  Menu_JoinLobby(hovered, primary, secondary, invite, force);
}

void ConfirmOrBack() {
  const i32 screen = Menu_GetScreen();
  if (screen == kScreenNone) return;
  bool armed = false;
  const bool skipConfirm = screen == kScreenFreePlay && g_MenuHotItem >= 4 && g_MenuHotItem != 99;
  if (Gui_WasConfirmed(0) && !skipConfirm) {
    g_MenuPendingAction = 1;
    g_MenuKeyConfirm = Input_WasKeyPressed(kKeyEnter) ? 1 : 0;
    armed = true;
  }
  // The results and score-name screens are left by their items only.
  if (Input_WasKeyPressed(kKeyEscape) && screen != kScreenMainMenu && screen != kScreenResults &&
      screen != kScreenScoreName && screen != kScreenCreatingGame) {
    g_MenuPendingAction = -1;
    armed = true;
  }
  if (g_UseController) {
    // Pad B backs out like BACK, with the same exceptions.
    const bool padBackAllowed = screen != kScreenResults && screen != kScreenCalibrate;
    if (g_PadMenuPress.back && padBackAllowed) {
      g_MenuPendingAction = -1;
      armed = true;
    }
    if (g_PadMenuPress.b && g_MenuInputClock > 1.5f && padBackAllowed) {
      g_MenuPendingAction = -1;
      armed = true;
    }
  }
  if (!armed) return;
  g_MenuTransition = -0.5f;
  g_VideoApplyPending = 0;
  g_MenuDimSpeed = -10.0f;
  if (screen == kScreenVideo) g_VideoSettings.modeIndex = g_VideoLastAppliedMode;
}

void FriendsTicker(f32 dt) {
  if (Menu_GetScreen() != kScreenMainMenu) return;
  if (Menu_DrawFriendsTicker(dt) == -1) return;
  Gui_ItemAnimPurge();
  g_MenuKeyLatch = 1;
  Menu_SetScreen(kScreenLobbyList);
  LobbyList_Open(true);
  ServerList_Clear();
  Lobby_RequestFriendLobbies();
  Steam_SetClientState(15);
}

void FocusSound() {
  if (g_MenuHotItem != g_MenuSoundHotItem && !g_MenuQuietFocus) PlayOverSound();
  g_MenuSoundHotItem = g_MenuHotItem;
}

}  // namespace

MenuLayout Menu_ComputeLayout(f32 dt) {
  MenuLayout l;
  l.W = static_cast<f32>(static_cast<u32>(Gfx_GetScreenWidth()));
  l.H = static_cast<f32>(static_cast<u32>(Gfx_GetScreenHeight()));
  l.sx = l.W / 800.0f;
  l.sy = l.H / 600.0f;
  l.x0 = l.W * 0.13203125f - 32.0f * l.sx;
  l.y0 = l.H * 0.3f;
  l.rowUnit = l.H / 1024.0f * 32.0f;
  l.rowHeight = Gui_GetRowHeight();
  l.gs = Gui_GetScale();
  l.c1 = Menu_Grey(g_MenuDim * 255.0f);
  l.c2 = Menu_Grey((g_MenuDim + 0.215686f) * 255.0f);
  l.dt = dt;
  return l;
}

f32 MenuScreen_Item(const MenuLayout& l, Vec2* position, const wchar_t* label, i32 item) {
  return MenuScreen_ItemGreyed(l, position, label, item, 0, 0);
}

void MenuScreen_Items(const MenuLayout& l, Vec2* position, const wchar_t* const* labels, i32 count) {
  for (i32 i = 0; i < count; ++i) {
    MenuScreen_Item(l, position, labels[i], i);
    position->y += l.rowUnit;
  }
}

f32 MenuScreen_ItemGreyed(const MenuLayout& l, Vec2* position, const wchar_t* label, i32 item, u8 grey,
                          f32 minWidth) {
  const Vec2 scale{l.gs, l.gs};
  f32 width = Gui_MenuItem(position, label, &scale, item, 1, grey);
  if (width < minWidth) width = minWidth;
  if (Gui_IsMouseOver(position, width, l.rowHeight) && g_MenuTransition == 0.0f) {
    g_MenuHotItem = item;
    g_MenuAnim.hover = 1;
    g_MenuAnim.clicked = 1;
  }
  return width;
}

void MenuScreen_Describe(const wchar_t* const* descriptions, i32 count) {
  if (g_MenuHotItem < 0 || g_MenuHotItem >= count || !descriptions[g_MenuHotItem]) return;
  Hud_AddMessage(descriptions[g_MenuHotItem], 5, 4.0f);
}

void Menu_Draw(f32 dt) {
  // ---- Prelude ----
  g_VideoRequest.windowed = g_VideoSettings.vid_windowed;
  g_VideoRequest.modeIndex = g_VideoSettings.modeIndex;
  g_VideoRequest.borderless = g_VideoSettings.vid_borderless;
  g_VideoRequest.antialiasing = g_VideoSettings.vid_antialiasing;
  g_VideoRequest.vsync = g_VideoSettings.vid_vsync;
  JoinCommandLineLobby();
  g_MenuInputClock += dt;
  g_HudDragHint = 0;

  const i32 screen0 = Menu_GetScreen();
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  if (screen0 == kScreenNone && Net_IsOnlineGame() && !Net_IsHost() && g_GamePaused && !g_GameSettings.minimalhud &&
      !Net_IsHostStateCode7()) {
    FullScreenQuad(g_MenuTextures[kMenuOverlay], 0x7F7F7F7F);
    Menu_DrawTitle(L"Server has paused the game", 0, 0);
    const MenuLayout l = Menu_ComputeLayout(dt);
    Vec2 at{l.x0 + 32.0f * l.sx, l.y0 + 40.0f * l.sy};
    const Vec2 scale{l.sx, l.sy};
    Menu_DrawGameStats(&at, &scale, dt);
  }
  ChooseMovie();
  if (screen0 == kScreenNone && !Halted() && !SkipFlag()) {
    g_MenuBackdrop = 0;
    return;
  }
  if (Game_IsInGame()) {
    g_MenuBackdrop += dt;
    if (g_MenuBackdrop > 0.5f) g_MenuBackdrop = 0.5f;
  }
  Gui_ItemAnimUpdate(dt);
  if (Menu_IsOpen() && screen0 != kScreenCreatingGame) Menu_DrawBackBar();
  ReadPadButtons();
  FogOff();
  if (g_MenuBackdrop > 0) {
    f32 alpha = g_MenuBackdrop;
    if (Halted()) alpha *= 0.5f;
    if (screen0 != kScreenLobbyRoom && screen0 != kScreenJoiningServer)
      FullScreenQuad(g_MenuTextures[kMenuOverlay], Menu_Grey(alpha * 255.0f));
    if (!Game_IsInGame() && !SkipFlag()) {
      g_MenuBackdrop -= dt * 0.5f;
      if (g_MenuBackdrop < 0) g_MenuBackdrop = 0;
    }
  }
  if (World_PlayerModelsExist() && g_MenuBackdrop < 0.3f &&
      (screen0 == kScreenCoopClasses || screen0 == kScreenProfile || screen0 == kScreenNewProfile ||
       screen0 == kScreenDeleteProfile || screen0 == kScreenConfirmDelete))
    g_MenuBackdrop = 0.3f;
  if (screen0 == kScreenLobbyRoom) LobbyScreen_DrawRoom(dt);
  else if (screen0 == kScreenJoiningServer) LobbyScreen_DrawGamePanel(dt, 0, 0);
  if (SkipFlag()) return;
  DrawLogo();
  AdvanceAnimation(dt);
  AdvanceTransition(dt);
  ClassSelect_DrawButtons(dt, 0);
  FogOff();
  const MenuLayout l = Menu_ComputeLayout(dt);
  TakeVideoSnapshot();
  if (Menu_GetScreen() != kScreenControl) g_ItemClipRect = ItemClipRect{};
  g_MenuAnim.clicked = 0;
  PadFocus();
  if (HaltedGame()) return;
  (void)W;
  (void)H;

  // ---- The screen ----
  DrawScreen(l, Menu_GetScreen());

  // ---- Common exit ----
  const i32 screen = Menu_GetScreen();
  if (Menu_IsOpen() && screen != kScreenCreatingGame) Menu_DrawButtonBar();
  if (g_AutoPerkEditorOpen[0] != g_AutoPerkEditorOpen[1]) {
    g_AutoPerkEditorOpen[1] = g_AutoPerkEditorOpen[0];
    if (g_AutoPerkEditorOpen[0]) {
      Menu_SetScreen(kScreenAutoPerkEditor);
      g_ChatState[0] = 0;
      Gui_ItemAnimPurge();
    } else {
      std::memcpy(g_AutoPerkListsActive, g_AutoPerkLists, sizeof g_AutoPerkListsActive);
      AutoPerk_SaveLocal(L"modlist.cfg");
      AutoPerk_SaveCloud("modlist.cfg");
      Menu_SetScreen(kScreenMainMenu);
      g_ChatState[0] = 0;
    }
  }
  PadCycling();
  DetectVideoChanges();
  BottomBar(l);
  ConfirmOrBack();
  FriendsTicker(dt);
  FogOff();
  FocusSound();
}
