// Stand-ins for menu functions that are not built yet.
#include "menu/menu.h"

namespace {
i32 g_screen = 0;
}

// Stands in for the menu state: the screen id alone.
bool Menu_IsOpen() { return g_screen != 0; }
i32 Menu_GetScreen() { return g_screen; }
void Menu_SetScreen(i32 screen) { g_screen = screen; }
// Stands in for the menu's game-start option byte.
void Menu_SetGameStartFlag(u8) {}
// Stands in for the GUI scale: 1 on both axes.
void Gui_GetScale(f32* sx, f32* sy) {
  if (sx) *sx = 1.0f;
  if (sy) *sy = 1.0f;
}
