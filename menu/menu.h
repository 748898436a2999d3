// Menus: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// ---- Not built yet: placeholders (menu/placeholders.cpp) --------------------------

bool Menu_IsOpen();
i32 Menu_GetScreen();
void Menu_SetScreen(i32 screen);
void Menu_SetGameStartFlag(u8 v);
void Gui_GetScale(f32* sx, f32* sy);
