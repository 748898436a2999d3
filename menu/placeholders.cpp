// Stand-ins for menu screens and widgets that are not built yet.
#include "menu/menu.h"
#include "menu/menu_internal.h"

// Stands in for the game screens (statistics, results, missions, options,
// set-up, online, scores): each shows its title only.
void MenuScreens_DrawOther(const MenuLayout&, i32 screen) {
  struct Title {
    i32 screen;
    const wchar_t* text;
  };
  static constexpr Title kTitles[] = {
      {12, L"Statistics"},        {17, L"SELECT MISSION"},
      {120, L"Free Play"},        {125, L"Barricade"},         {127, L"Custom"},
      {131, L"Survival"},         {140, L"Local Leaderboards"}, {141, L"Leaderboards"},
      {160, L"Achievements"},     {170, L"Single Player"},     {171, L"Multiplayer"},
      {172, L"Online Game"},      {173, L"Player Level"},      {179, L"Local Coop"},
      {185, L"Multiplayer"},      {186, L"Game Settings"},     {188, L"Online Games"},
      {189, L"Quit Game?"},       {190, L"Controller not detected"}, {191, L"Not connected to Steam"},
      {192, L"Edit Auto Perk List"}, {193, L"Failed to connect to game"}, {199, L"Test"},
  };
  for (const Title& t : kTitles)
    if (t.screen == screen) Menu_DrawTitle(t.text, 0, 0);
}

// Stands in for the lobby room.
void LobbyScreen_DrawRoom(f32) {}
// Stands in for the lobby game panel (and the profile's class choice).
void LobbyScreen_DrawGamePanel(f32, u8, u8) {}
// Stands in for the friends ticker: no friend plays.
i32 Menu_DrawFriendsTicker(f32) { return -1; }
// Stands in for the leaderboard view: the service is not running.
bool Menu_DrawSteamLeaderboards(f32, i32, Vec2*, f32, f32) { return false; }
// Stands in for the game statistics panel.
void Menu_DrawGameStats(f32, f32) {}
// Stands in for the practice-weapon choice: the default row.
i32 Menu_GetPracticeWeapon() { return 6; }

// Stands in for the end-of-level delay: none.
f32 Menu_GetEndOfLevelDelay() { return 0; }
