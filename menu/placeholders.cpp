// Stand-ins for menu screens and widgets that are not built yet.
#include "menu/menu.h"
#include "menu/menu_internal.h"

// Stands in for the game screens (options, online, scores): each shows its
// title only.
void MenuScreens_DrawOther(const MenuLayout&, i32 screen) {
  struct Title {
    i32 screen;
    const wchar_t* text;
  };
  static constexpr Title kTitles[] = {
      {172, L"Online Game"},
      {185, L"Multiplayer"},
      {186, L"Game Settings"},
      {188, L"Online Games"},
      {189, L"Quit Game?"},
      {193, L"Failed to connect to game"},
  };
  for (const Title& t : kTitles)
    if (t.screen == screen) Menu_DrawTitle(t.text, 0, 0);
}

// Stands in for the lobby room.
void LobbyScreen_DrawRoom(f32) {}
// Stands in for the lobby game panel (and the profile's class choice).
void LobbyScreen_DrawGamePanel(f32, u8, u8) {}

