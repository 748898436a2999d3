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

// The screen item pattern: draws one item, gives it the focus under the
// mouse while no transition runs; returns its width.
f32 MenuScreen_Item(const MenuLayout& l, Vec2* position, const wchar_t* label, i32 item);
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

// Values of the screens other Parts draw, kept here for the activation
// table.
extern i32 g_MissionSelectPage;
extern i32 g_MissionSelectChoice;
extern i32 g_ScoreCategory;
extern f32 g_MenuStateValue;
extern u8 g_MenuKeyLatch;
extern u8 g_MenuTransient[3];

// Screens drawn by other parts of the menus (menu/placeholders.cpp until
// they are built).
void MenuScreens_DrawOther(const MenuLayout& l, i32 screen);
void LobbyScreen_DrawRoom(f32 dt);
void LobbyScreen_DrawGamePanel(f32 dt, u8 localCoop, u8 profileMode);
i32 Menu_DrawFriendsTicker(f32 dt);
void Menu_DrawGameStats(f32 x, f32 y);
// The leaderboard view; false (nothing drawn) without the online service.
bool Menu_DrawSteamLeaderboards(f32 dt, i32 unused, Vec2* position, f32 sx, f32 sy);
