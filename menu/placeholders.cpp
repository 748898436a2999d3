// Stand-ins for menu functions that are not built yet.
#include "menu/menu.h"
#include "game/game.h"
#include "render/render.h"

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

// Defined here until the chat input owns it.
u8 g_ChatState[4] = {0, 0, 0, 0};

// Stands in for the menu update.
void Menu_Update(f32) {}
// Stands in for drawing the menus: the start-up screen while no game runs.
void Menu_Draw(f32) {
  if (!Game_IsInGame()) Gfx_DrawLoadingScreen(100);
}
// Stands in for the name entry flag.
bool Menu_IsNameEntryActive() { return false; }
// Stands in for the profile-name entry.
void Menu_TypeProfileName(u32) {}
// Stands in for the chat input's key handling.
void Chat_TypeKey(u32) {}
// Stands in for the skill panel gate.
bool Hud_CanOpenSkillPanel() { return false; }
// Stands in for the settings-change-pending byte.
bool Menu_IsSettingsChangePending() { return false; }
// Stands in for clearing the settings-change-pending byte.
void Menu_ClearSettingsChangePending() {}
// Defined here until the tutorial panel owns it.
u8 g_TutorialPanelDismissed = 0;
// Stands in for the practice-weapon choice: the default row.
i32 Menu_GetPracticeWeapon() { return 6; }
