// Inside the menus: the shared layout of a frame, the screen drawers and the
// values only the menu files share.
#pragma once

#include "game/game.h"
#include "menu/menu.h"

constexpr int kProfileNameBuffer = kProfileNameLength + 1;

// The layout every screen places itself by, computed at the start of each
// menu frame.
struct MenuLayout {
  f32 W = 0, H = 0;
  f32 sx = 1, sy = 1;  // width / 800, height / 600
  f32 x0 = 0, y0 = 0;  // the text origin
  f32 rowUnit = 0;     // height / 1024 x 32
  f32 rowHeight = 0;   // Gui_GetRowHeight
  f32 gs = 1;          // the GUI scale
  u32 c1 = 0, c2 = 0;  // the two screen text greys
  f32 dt = 0;
};
MenuLayout Menu_ComputeLayout(f32 dt);
// A grey of level 0..255 (the low byte of the whole part) in all four
// bytes, alpha too.
inline u32 Menu_Grey(f32 level) {
  const u32 c = static_cast<u32>(level) & 0xFF;
  return (c << 24) | (c << 16) | (c << 8) | c;
}

// The screen item pattern: draws one item, gives it the focus under the
// mouse while no transition runs; returns its width.
f32 MenuScreen_Item(const MenuLayout& l, Vec2* position, const wchar_t* label, i32 item);
// Items 0..count-1 one row unit apart; the position is left below the last.
void MenuScreen_Items(const MenuLayout& l, Vec2* position, const wchar_t* const* labels, i32 count);
// The screen item pattern with a greyed flag and a least hover width.
f32 MenuScreen_ItemGreyed(const MenuLayout& l, Vec2* p, const wchar_t* label, i32 item, u8 grey, f32 minWidth);
// The left button went down this frame.
bool Gui_WasLeftClicked();
// Passes the focused item's description (type 5, 4 s).
void MenuScreen_Describe(const wchar_t* const* descriptions, i32 count);
// The first item row of a screen, shifted by the screen-leave transition.
inline Vec2 MenuScreen_FirstRow(const MenuLayout& l) {
  return {l.x0 + 32.0f * l.sx + g_MenuTransition, l.y0 + 40.0f * l.sy};
}
// The "Mission N: name" title of the mission screens and the in-game menu,
// with the mission's star row after it when asked.
void MenuScreens_DrawMissionLine(const MenuLayout& l, bool stars);

// The options hub, the end-game confirmation and the in-game menu.
// The hub offers "Controller" (and counts five items) only with a pad.
bool OptionsHub_HasController();
void OptionsScreens_DrawHub(const MenuLayout& l);
void OptionsScreens_DrawConfirmEnd(const MenuLayout& l);
void OptionsScreens_DrawInGameMenu(const MenuLayout& l);

// The Video, Audio and Other screens and the side effects they share with
// the cloud reload of the settings.
void SettingsScreens_DrawVideo(const MenuLayout& l);
void SettingsScreens_DrawAudio(const MenuLayout& l);
void SettingsScreens_DrawOther(const MenuLayout& l);
// Sends the brightness setting (+ 20) to the display when it differs from
// the value sent last.
void SettingsScreens_SendBrightness();
// The music after a change of its volume from `before`: the volumes
// reapplied, stopped at 0, a new track when it rose from 0.
void SettingsScreens_MusicVolumeChanged(i32 before);
// Voice chat started or stopped when the switch differs from `before`.
void SettingsScreens_VoiceChanged(u8 before);
// Steam Cloud turned on: the five files read again and put into effect.
void SettingsScreens_ReloadFromCloud();
void SettingsScreens_ResetState();

// The Control, Controller, calibration and calibration-complete screens,
// and the binding pages they draw.
void ControlScreens_DrawControl(const MenuLayout& l);
void ControlScreens_DrawController(const MenuLayout& l);
void ControlScreens_DrawCalibrate(const MenuLayout& l);
void ControlScreens_DrawCalibrated(const MenuLayout& l);
// The rows of page 80, 81 or 82 from (x + 32 sx, y + 40 sy) down.
void Menu_DrawBindingPage(i32 page, const Vec2* position, const Vec2* scale);
// The pad page (85); nothing without an active pad.
void Menu_DrawControllerPage(i32 page, const Vec2* position, const Vec2* scale);

// The main menu, profile and quit screens.
void MainMenu_DrawProfile(const MenuLayout& l);
void MainMenu_DrawNewProfile(const MenuLayout& l);
void MainMenu_DrawProfileList(const MenuLayout& l, bool deleting);
void MainMenu_DrawQuit(const MenuLayout& l);
void MainMenu_Draw(const MenuLayout& l);
void MainMenu_DrawConfirmDelete(const MenuLayout& l);
void MainMenu_DrawProfileError(const MenuLayout& l, bool full);

// The profile actions of the profile screens. A profile name is 16 wide
// characters without a terminator when full.
bool ProfileMenu_SlotHasName(i32 slot);
// The slot's name, always terminated.
void ProfileMenu_GetName(i32 slot, wchar_t out[kProfileNameBuffer]);
void ProfileMenu_CreateFromEntry();
void ProfileMenu_MakeCurrent(i32 slot);
void ProfileMenu_Delete(i32 slot);
// Writes "profiles.cfg" (and its cloud copy with steamcloud).
void ProfileMenu_Save();

// Values of screens drawn in other files, kept here for the activation
// table.
extern i32 g_MissionSelectPage;
extern i32 g_ScoreCategory;
extern f32 g_MenuStateValue;
extern u8 g_MenuTransient[3];

// ---- The online screens and the lobby screens ----

// The online game choice without a map (no Shared Xp, friendly fire never
// Off, not joinable while in progress).
constexpr i32 kLobbyChoiceNoMap = 12;
// Screens 172, 185..189, 193 and 194; false for any other.
bool OnlineScreens_Draw(const MenuLayout& l, i32 screen);
// The filled width (texels) of screen 194's bar after that many seconds.
i32 OnlineScreens_CreatingBarWidth(f32 seconds);

// The lobby list's timers and pad row (screen 188); the list's kind,
// selection and scroll are g_LobbyBrowser's (online/lobby.h).
struct LobbyListTimers {
  i32 padRow = 0;           // the pad's row among those shown
  f32 refresh = 18.0f;      // above 18 s the list is renewed
  f32 refreshing = 0;       // "Refreshing.." is shown while above 0
  f32 hold = 0;             // the left button held
  f32 repeat = 0;           // the stick's and the held button's repeat
};
extern LobbyListTimers g_LobbyListTimers;
// The list opens: its kind, no lobby chosen, a refresh in the first frame.
void LobbyList_Open(bool friendGames);
// The list from the position down (its y is left below it); 0 and nothing
// drawn without the online service.
u8 LobbyScreen_DrawBrowser(f32 dt, Vec2* position, const Vec2* scale);
struct LobbyBrowserEntry;
// A row's game text: the name (or level), "(n/4)" and the game's progress.
std::wstring LobbyScreen_BrowserRowText(const LobbyBrowserEntry& entry, const wchar_t* friendName);

// The lobby room of screen 187: the member whose menu is open (-1 none),
// where the menu stands, the kick confirmation and the chat box's pulse.
struct LobbyRoomState {
  i32 selectedMember = -1;
  f32 menuX = 0, menuY = 0;
  i32 kickConfirm = 0;
  f32 chatPulse = 1.0f, chatPulseSpeed = -1.0f;
};
extern LobbyRoomState g_LobbyRoom;
void LobbyScreen_DrawRoom(f32 dt);
// Screen 195 (0, 0), local co-op's 180 (1, 0) and the profile's class
// choice on screen 1 (0, 1).
void LobbyScreen_DrawGamePanel(f32 dt, u8 localCoop, u8 profileMode);

// ---- The mission grid, the map carousel and the user-level list ----

// The pad's row 0..8 of the grid (-1 none) and whether the pad moved it.
extern i32 g_MissionSelectIndex;
extern u8 g_MissionSelectPadMoved;
// The mission row under the mouse (or the pad's), -1 none.
extern i32 g_MissionHover;
// The brightness of the carousel's left and right panels.
extern f32 g_CarouselSideAlpha[2];
// Draws nine rows from the position down and may start a mission.
bool Menu_DrawMissionSelect(i32 page, Vec2* position, f32 dt, const Vec2* scale);
f32 Menu_DrawMissionEntry(const Vec2* position, const wchar_t* text, const Vec2* scale, i32 row);
void Menu_DrawMapCarousel(f32 dt);
// The user level under the mouse, or -1.
i32 Menu_DrawCustomMapList(const Vec2* position, const Vec2* scale);

// ---- Set-up screens ----

// The medal icons of a mission's stars (1..5 of the tier reached).
void Menu_DrawStarIcons(f32 x, f32 y, i32 stars);
const wchar_t* Menu_SkillLabel(f32 skill);
// The game row's text of a lobby game choice ("Free Play - Warehouse", ...).
void Menu_FormatGameChoice(i32 value, bool coop, wchar_t* out, size_t size);
const wchar_t* Menu_FreePlayMapLabel(i32 map);
const wchar_t* Menu_BarricadeMapLabel(i32 map);
// The local co-op game choice as game type, barricade, map and score table.
void Menu_ApplyCoopGameChoice(i32 choice);
void SetupScreen_DrawSinglePlayer(const MenuLayout& l);
void SetupScreen_DrawFreePlay(const MenuLayout& l);
void SetupScreen_DrawBarricade(const MenuLayout& l);
void SetupScreen_DrawSurvival(const MenuLayout& l);
void SetupScreen_DrawCustom(const MenuLayout& l);
void SetupScreen_DrawMultiplayer(const MenuLayout& l);
void SetupScreen_DrawNoController(const MenuLayout& l);
void SetupScreen_DrawNoSteam(const MenuLayout& l);
void SetupScreen_DrawLocalCoop(const MenuLayout& l);
void SetupScreen_DrawCoopClasses(const MenuLayout& l);
// The practice rows (items 4..11 of Free Play).
void Menu_DrawPracticeRows(const Vec2* position, const Vec2* scale);
// The weapon a Survival or practice game starts with (the survival start
// weapon setting).
extern i32& g_StartWeapon;
void Menu_SetPracticeWeapon(i32 row);

// ---- Results, statistics and mission screens ----

void ResultsScreen_DrawStatistics(const MenuLayout& l);
void ResultsScreen_DrawResults(const MenuLayout& l);
void ResultsScreen_DrawGameStats(const MenuLayout& l);
void MissionScreen_DrawScoreSummary(const MenuLayout& l);
void MissionScreen_DrawComplete(const MenuLayout& l);
void MissionScreen_DrawSelect(const MenuLayout& l);
void MissionScreen_DrawFailed(const MenuLayout& l);

// ---- Panels ----

// The bonus counters of a finished round: the pools the round's end fills
// (life bonus, unpicked-perk bonus) and the sums shown so far.
struct ProgressCounters {
  i32 pools[2] = {};
  i32 shown[2] = {};
};
extern ProgressCounters g_ProgressCounters;
void Menu_DrawScoreSummary(const Vec2* position, const Vec2* scale);
void Menu_DrawScoreTable(Vec2* position, Vec2* scale);
// The friend whose name was clicked, else -1.
i32 Menu_DrawFriendsTicker(f32 dt);
i32 Menu_GetFriendsTickerIndex();
// The class picture (a HUD texture id) of a class; the fallback outside 0..3.
i32 Menu_ClassPictureTexture(i32 playerClass);
// The rank sheet's cell of a rank 1..8; false (no badge) outside.
struct TexRect;
bool Menu_RankBadgeCell(i32 rank, TexRect* cell);
void Menu_DrawGameStats(Vec2* position, const Vec2* scale, f32 dt);
void Menu_FormatKillCount(wchar_t* out, size_t size, i32 kills);
// A time as "12m05s33": minutes (hours folded in), seconds, hundredths.
void Menu_FormatTime(wchar_t* out, size_t size, f32 seconds);
// Accuracy in whole percent, at most 100.
i32 Menu_DisplayedAccuracy(const CActor* a);

// ---- Local score tables and the auto-perk editor ----

// The first mission row of the local mission table, 0..9.
extern i32 g_MissionScoreScroll;
// Table 0 missions, 1 survival, 2 free play; false for any other.
bool Menu_DrawLocalScores(i32 table, Vec2* position, const Vec2* scale);
// A pad step of the editor's focus (0 up, 1 down, 2 left, 3 right).
i32 AutoPerkEditor_Step(i32 id, i32 direction, i32 columnHeight);
i32 AutoPerkEditor_GetFocus();
void AutoPerkEditor_SetFocus(i32 id);
void AutoPerk_EditorScreen(f32 dt, const Vec2* position, i32 enabled);
// Resets the values of the set-up, mission, result and panel code.
void MenuGameScreens_ResetState();
// The leaderboard view; false (nothing drawn) without the online service.
bool Menu_DrawSteamLeaderboards(f32 dt, i32 unused, Vec2* position, f32 sx, f32 sy);
// The first shown entry back to the top.
void Menu_ResetLeaderboardScroll();
// Screens 140, 141, 160, 173, 192 and 199; false for any other.
bool RecordsScreen_Draw(const MenuLayout& l, i32 screen);
void RecordsScreen_ResetState();
