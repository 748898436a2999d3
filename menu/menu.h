// Menus: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// ---- Not built yet: placeholders (menu/placeholders.cpp) --------------------------

bool Menu_IsOpen();
i32 Menu_GetScreen();
void Menu_SetScreen(i32 screen);
void Menu_SetGameStartFlag(u8 v);
void Gui_GetScale(f32* sx, f32* sy);
// Byte 0 the chat input is open; byte 1 a command ran this frame (cleared by
// the main loop every frame); byte 2 the chat input was opened this frame
// (cleared at the end of the game frame).
extern u8 g_ChatState[4];

void Menu_Update(f32 frameTime);
void Menu_Draw(f32 frameTime);
// The name entry of screens 13 and 15 is active.
bool Menu_IsNameEntryActive();
// A typed character for the profile-name entry.
void Menu_TypeProfileName(u32 character);
// A key press (virtual-key code) for the open chat input.
void Chat_TypeKey(u32 virtualKey);
// The skill panel may open now.
bool Hud_CanOpenSkillPanel();
// The join state's settings-change-pending byte.
// The tutorial panel has been dismissed (the menus set it).
extern u8 g_TutorialPanelDismissed;
// The practice-weapon choice of the menus (a weapon row).
i32 Menu_GetPracticeWeapon();
bool Menu_IsSettingsChangePending();
void Menu_ClearSettingsChangePending();
