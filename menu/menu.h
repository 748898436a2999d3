// Menus: what the other subsystems may call of it.
//
// An immediate-mode interface: one screen id says which screen is drawn and
// handled each frame, one item id which item has the focus. The screen
// model and navigation, the GUI metrics and hit tests, the menu items and
// option rows, the large bottom buttons, the menu frame, the main menu and
// profile screens, the chat and the profile-name entry.
#pragma once

#include <string>

#include "engine/types.h"

class GfxTexture;

// ---- Screen ids ----------------------------------------------------------------

enum MenuScreenId : i32 {
  kScreenNone = 0,
  kScreenProfile = 1,
  kScreenNewProfile = 2,
  kScreenLoadProfile = 3,
  kScreenDeleteProfile = 4,
  kScreenQuit = 5,
  kScreenMainMenu = 10,
  kScreenStatistics = 12,
  kScreenResults = 13,
  kScreenGameStats = 14,
  kScreenScoreName = 15,
  kScreenMissionComplete = 16,
  kScreenMissionSelect = 17,
  kScreenMissionFailed = 18,
  kScreenOptions = 22,
  kScreenConfirmEndGame = 23,
  kScreenConfirmDelete = 25,
  kScreenProfileExists = 27,
  kScreenProfilesFull = 31,
  kScreenInGameMenu = 50,
  kScreenControl = 70,
  kScreenVideo = 71,
  kScreenAudio = 72,
  kScreenOther = 73,
  kScreenController = 75,
  kScreenCalibrate = 76,
  kScreenCalibrated = 77,
  kScreenFreePlay = 120,
  kScreenBarricade = 125,
  kScreenCustomMaps = 127,
  kScreenSurvival = 131,
  kScreenLocalScores = 140,
  kScreenLeaderboards = 141,
  kScreenAchievements = 160,
  kScreenSinglePlayer = 170,
  kScreenMultiplayer = 171,
  kScreenOnlineInGame = 172,
  kScreenPlayerLevel = 173,
  kScreenLocalCoop = 179,
  kScreenCoopClasses = 180,
  kScreenOnlineMultiplayer = 185,
  kScreenGameSettings = 186,
  kScreenLobbyRoom = 187,
  kScreenLobbyList = 188,
  kScreenQuitLobby = 189,
  kScreenNoController = 190,
  kScreenNoSteam = 191,
  kScreenAutoPerkEditor = 192,
  kScreenConnectFailed = 193,
  kScreenCreatingGame = 194,
  kScreenJoiningServer = 195,
  kScreenTest = 199,
};

// ---- Screen model and navigation -------------------------------------------------

extern i32 g_MenuScreen;
extern i32 g_MenuHotItem;   // -1 none, 99 the large action button
extern i32 g_MenuItemCount;
// The highlight pulse, then the hover and clicked flags of items under the
// mouse (cleared by the menu frame), then the name entry of screens 13/15.
struct MenuAnim {
  f32 pulse = 0;
  u8 hover = 0;
  u8 clicked = 0;
  u8 nameEntry = 0;
};
extern MenuAnim g_MenuAnim;
extern f32 g_MenuPulseSpeed;
extern f32 g_MenuTransition;      // < 0 leaving, > 0 entering
extern i32 g_MenuPendingAction;   // <= 0 back, > 0 activate
// The armed activation came from Enter: the screen it opens starts with its
// first item focused (a mouse click leaves no focus).
extern u8 g_MenuKeyConfirm;
extern f32 g_MenuFade;            // the glow speed
// A delayed screen switch (the game starts and the tutorial set it).
struct TimedStep {
  u32 delayMs = 0;
  u32 startMs = 0;
  u32 target = 0;
};
extern TimedStep g_TimedStepState;
// Joining, settings change pending, one-invitation limit, join timer,
// invitations sent.
struct JoinState {
  u8 joining = 0;
  u8 settingsChangePending = 0;
  u8 oneInvitation = 0;
  f32 timer = 0;
  i32 invitations = 0;
};
extern JoinState g_JoinState;
// Set when the lobby list was opened with its list already asked for (the
// game client's lobby search then asks for none of its own).
extern u8 g_MenuKeyLatch;
// The game settings of a local co-op or online game being created, and of
// the lobby an online game is played in (the owner writes them as lobby
// data; every member reads them back).
struct LobbySettings {
  i32 gameChoice = 0;
  i32 difficulty = 0;
  i32 friendlyFire = 0;
  i32 permissions = 0;
  u8 sharedXp = 0;
  u8 hostAutoPerk = 0;  // the host picks perks automatically
  u8 fromServer = 0;    // taken from a game-server row of the lobby list
  i32 extraCount = 0;   // the game server's players: extraWords in use
  u64 serverId = 0;     // the game server to connect to
  i32 extraWords[4] = {};
};
extern LobbySettings g_LobbySettings;
// The achievement chosen for tracking, -1 none (a client's update carries it).
extern i32 g_TrackedAchievement;
// The profile screens' flags; the first byte: the class was changed.
extern u8 g_ProfileUiFlags[4];
// The profile name being typed (screens 2, 13 and 15).
extern wchar_t g_ProfileNameEntry[16];
extern i32 g_ProfileNameLength;
// The slot chosen for deletion on screen 4.
extern i32 g_ProfileDeleteSlot;
// The menu textures: slider, overlay, black, logo and two of the screens.
enum MenuTextureId : i32 { kMenuSlider, kMenuOverlay, kMenuBlack, kMenuLogo, kMenuExtra1, kMenuExtra2, kMenuTextureCount };
extern GfxTexture* g_MenuTextures[kMenuTextureCount];

// The achievement chosen for tracking on the achievements screen, -1 none.
extern i32 g_TrackedAchievement;
// The achievements list (screen 160) from the position down; true.
bool Menu_DrawAchievements(f32 dt, Vec2* position);
// Rows the list shows at a screen height.
i32 Menu_AchievementRows(f32 height);
i32 Menu_AchievementFirstShown();
void Menu_SetAchievementFirstShown(i32 first);
// A description longer than the limit, split at the first blank at or
// after it; false (all of it in first) when it is not split.
bool Menu_SplitDescription(const wchar_t* text, size_t limit, std::wstring* first, std::wstring* rest);
// A leaderboard value as the board shows it: a time, an achievement count
// or a number with separators.
void Menu_FormatLeaderboardValue(wchar_t* out, size_t size, i32 board, i32 value);
// The board the next-board arrow steps to.
i32 Menu_NextLeaderboard(i32 board);

bool Menu_IsOpen();
// Seconds left of the end-of-level delay (0: none; still above 0 in the frame
// it runs out, until the menus switch).
f32 Menu_GetEndOfLevelDelay();
// A finished level: mission complete (screen 16) after three seconds.
void Menu_StartEndOfLevel();
// A new level drops a switch still pending from the last one.
void Menu_CancelEndOfLevel();
i32 Menu_GetScreen();
// The results screen's result line and its headline (null for none).
void Menu_FormatResultLine(wchar_t* line, size_t size, const wchar_t** headline);
void Menu_SetScreen(i32 screen);
// True for the id of a screen the menus have (not 0).
bool Menu_IsKnownScreen(i32 screen);
i32 Menu_GetItemCount(i32 screen);
i32 Menu_Back();
void Menu_Update(f32 frameTime);
void Menu_Activate(i32 item);
void Menu_JoinLobby(u8 hovered, u8 primary, u8 secondary, u8 invite, u8 force);
void Menu_SetGameStartFlag(u8 v);
u8 Menu_GetGameStartFlag();
bool gui_initialize();
void Menu_FreeTextures();
// The join state's settings-change-pending byte (the main loop applies the
// video request when it is set).
bool Menu_IsSettingsChangePending();
void Menu_ClearSettingsChangePending();
// Resets every menu global to its start value (tests).
void Menu_ResetState();

// ---- GUI metrics, hit tests and input widgets ------------------------------------

// 0.8 x width / 1360, at most 1.1, on both axes; returns the x value.
f32 Gui_GetScale(f32* sx = nullptr, f32* sy = nullptr);
f32 Gui_GetHeightScale();
bool Gui_IsMouseOver(const Vec2* position, f32 width, f32 height);
bool Gui_WasConfirmed(u8 force);
// The one-shot byte that keeps the next Enter from confirming (a binding
// row took it).
extern u8 g_ConfirmSuppress;
f32 Gui_DrawPerkCategoryIcon(f32 x, f32 y, i32 category, u32 colour, u8 small);
u8 Gui_EditToggle(const Vec2* position, f32 font, u8 state, u32 colour, u8 locked);
bool Menu_DrawBackBar();
// The calibration step of screen 76 (confirm waits for 17).
extern i32 g_CalibrationStep;

// ---- Menu items and option rows ---------------------------------------------------

extern f32 g_MenuDim;
extern f32 g_MenuDimSpeed;
extern f32 g_MenuGlow;
extern f32 g_MenuBlink;
extern f32 g_MenuBlinkDir;
extern f32 g_MenuWave;
extern f32 g_MenuWaveSpeed;
extern f32 g_MenuBackdrop;
extern f32 g_MenuInputClock;
extern u8 g_MenuQuietFocus;
extern i32 g_BindingCaptureRow;
extern i32 g_BigButtonHover;
extern i32 g_SliderDragRow;
extern i32 g_ControlPage;
struct ItemClipRect {
  i32 left = 0, top = 0, right = 0, bottom = 0;
};
extern ItemClipRect g_ItemClipRect;

struct ItemHighlight {
  ItemHighlight* next = nullptr;
  f32 x = 0, y = 0;
  f32 level = 0;
  u8 active = 1;
};
extern ItemHighlight* g_ItemHighlights;

f32 Gui_MenuItem(const Vec2* position, const wchar_t* text, const Vec2* scale, i32 item, i32 unused, u8 grey);
ItemHighlight* Gui_ItemAnimFind(const Vec2* position);
ItemHighlight* Gui_ItemAnimCreate(GfxTexture* texture, const Vec2* position, const Vec2* size, f32 rowHeight, i32 kind);
void Gui_ItemAnimPurge();
void Gui_ItemAnimUpdate(f32 dt);
i32 Gui_ItemAnimCount();
f32 Gui_GetRowHeight();
bool Gui_IsMouseOverRow(const Vec2* position, f32 width);
void Gui_DrawArrow(const Vec2* position, u32 colour);
f32 Menu_DrawTitle(const wchar_t* title, u32 flags, u8 raised);
void Menu_DrawPerkListTabs();
extern i32 g_AutoPerkListIndex;

// Cycling rows: (position, label, colour, value, item, disabled) -> value.
i32 Menu_ShadowsRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_FullscreenRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_DetailRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_ZombieLevelRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_ZombieSpeedRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_WeaponRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_DefaultMeleeRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_DifficultyRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_FriendlyFireRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_PermissionsRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_GameChoiceRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_AspectRatioRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled);
// Toggles: the value returned flipped.
u8 Menu_OptionToggle(const Vec2* p, const wchar_t* label, u32 colour, u8 value, i32 item, u8 disabled);
u8 Menu_VsyncRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled);
u8 Menu_PlayerIndicatorRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled);
u8 Menu_AntialiasingRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled);
u8 Menu_PlainToggleRow(const Vec2* p, const wchar_t* label, u32 colour, u8 value, i32 item, u8 disabled);
u8 Menu_PadToggleRow(const Vec2* p, const wchar_t* label, u32 colour, u8 value, i32 item, u8 disabled);
u8 Menu_PadButtonRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled);
i32 Menu_OptionSlider(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, i32 multiplier, u8 disabled);
i32 Menu_OptionSliderUnlimited(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, i32 multiplier,
                               u8 disabled);
i32 Menu_ColorPickerRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_VideoModeRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
i32 Menu_WeaponListRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled);
// Binding rows: the new code, or -1 (the caller keeps the old binding).
i32 Menu_KeyBindingRow(const Vec2* p, const wchar_t* label, u32 colour, u8* binding, i32 item, u8 disabled);
i32 Menu_PadBindingRow(const Vec2* p, const wchar_t* label, u32 colour, u8* binding, i32 item, u8 disabled);

// ---- Large bottom buttons and the CONTINUE bar -------------------------------------

u8 Gui_BigButtonLeft(const wchar_t* caption, const wchar_t* tooltip, u8 noHover, u8 narrow);
u8 Gui_BigButtonRight(const wchar_t* caption, const wchar_t* tooltip, u8 narrow);
void Gui_LobbyListButtons(const Vec2* origin, u8* leftHovered, u8* rightHovered);
void Gui_LobbyRoomButtons(const Vec2* origin, u8* leftHovered, u8* rightHovered);
void Gui_BackSaveButtons(const Vec2* origin, u8* secondHovered, u8* backHovered);
void Gui_ContinueButton(f32 x, f32 y, u8* hovered, u8* flag);

// ---- Medals, crosshair colour and small gates ---------------------------------------

f32 Gui_DrawMedalSprite(f32 x, f32 y, i32 stars, u8 fade);
void Gui_DrawMedal(f32 x, f32 y, i32 stars, u8 newStar);
u32 Crosshair_ColorFromSetting(i32 value);
void Gui_ResetFriendsTicker();
// The skill panel may open now.
bool Hud_CanOpenSkillPanel();

// ---- Menu frame ---------------------------------------------------------------------

// The pad buttons of this frame that the menus act on: BACK, A, B, X, left,
// right, up, down.
struct PadMenuPress {
  u8 back = 0, a = 0, b = 0, x = 0, left = 0, right = 0, up = 0, down = 0;
};
extern PadMenuPress g_PadMenuPress;
extern u32 g_MenuOverSoundTime;
extern i32 g_MenuSoundHotItem;
extern u8 g_AutoPerkEditorOpen[2];  // requested, previous frame
// The display values the frame copies each frame.
struct VideoValues {
  i32 modeIndex = 0;
  u8 windowed = 0;
  u8 borderless = 0;
  u8 antialiasing = 0;
  u8 vsync = 0;
};
extern VideoValues g_VideoRequest;
extern u8 g_VideoApplyPending;
// The working copy of the windowed value that the Fullscreen row edits.
extern u8 g_VideoWindowedEdit;
// The mode applied last (the Video screen drops an unsaved choice).
extern i32 g_VideoLastAppliedMode;

void Menu_Draw(f32 frameTime);

// ---- Chat and profile name entry ------------------------------------------------------

// Byte 0 the chat input is open; byte 1 a command ran this frame (cleared by
// the main loop every frame); byte 2 the chat input was opened this frame
// (cleared at the end of the game frame).
extern u8 g_ChatState[4];
extern f32 g_ChatDisplayTimer;
constexpr i32 kChatLineMax = 72;
constexpr i32 kChatHistoryLines = 16;
constexpr i32 kChatHistoryChars = 144;
extern wchar_t g_ChatInput[128];
extern i32 g_ChatCursor;
struct ChatLine {
  wchar_t text[kChatHistoryChars] = {};
  u32 senderLow = 0, senderHigh = 0;
};
extern ChatLine g_ChatHistory[kChatHistoryLines];
extern i32 g_ChatLineCount;
extern i32 g_ChatScroll;

void Chat_TypeKey(u32 virtualKey);
void Chat_AddLine(u32 senderLow, u32 senderHigh, const wchar_t* text);
void Chat_Draw(f32 frameTime);
void Chat_ClearHistory();
// The name entry of screens 13 and 15 is active.
bool Menu_IsNameEntryActive();
void Menu_TypeProfileName(u32 character);
// The practice-weapon choice of the menus (a weapon row).
i32 Menu_GetPracticeWeapon();
