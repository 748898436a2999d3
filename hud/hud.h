// HUD: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

struct CActor;
class GfxTexture;

// ---- Score-panel digits --------------------------------------------------------------

void Hud_DrawDigits(const char* text, f32 x, f32 y, u32 colour);
void Hud_DrawDigitString(const char* text, f32 x, f32 y, u32 colour, bool icon, bool turned);
void Hud_DrawDigitStringLarge(const char* text, f32 x, f32 y, u32 colour);
// The two digit sprite sheets (texture-cache handles).
extern GfxTexture* g_DigitSheetSmall;
extern GfxTexture* g_DigitSheetLarge;

// ---- Not built yet: placeholders (hud/placeholders.cpp) ---------------------------

// Adds a HUD message line of a type that stays for the given seconds.
void* Hud_AddMessage(const wchar_t* text, i32 type, f32 seconds);
// The two barricade objective points (world inches) until the score panel
// sets them.
extern Vec3 g_ObjectivePoints[2];
// Places a message at a screen point.
void Hud_SetMessagePosition(void* message, f32 x, f32 y);
// Drops the HUD's references to an actor that is going away.
void Hud_ForgetActor(CActor* actor);
void Hud_DrawSmallBar(f32 x, f32 y, f32 value);
// The cursor is free: set at the end of every game frame and by the level
// load, cleared by the perk panels while the mouse is over them.
extern u8 g_HudFlag;
// The perk panel is open.
extern u8 g_PerkPanelOpen;

// ---- Entry points of the game and menu frames ---------------------------------

void Hud_DrawPlayerMarkers(f32 gameStep);
void Hud_DrawPerkSelect(f32 gameStep);
void Hud_DrawAchievementProgress();
void Hud_DrawCommsMenu(f32 gameStep);
void Hud_DrawCursor();
void Hud_DrawMissionProgressBar();
void Hud_DrawChatInput();
void Hud_DrawWorldBars();
void Hud_DrawVoiceIcons();
void Hud_UpdateStatusPanelsAll(f32 frameTime);
void Hud_DrawPlayerNames();
void Hud_Draw(f32 frameTime, f32 gameStep);
void Hud_UpdatePlayerOverlaysAll(f32 gameStep);
void Hud_UpdateLevelUpPromptsAll(f32 gameStep);
i32 Hud_UpdateMessages(f32 frameTime);
void Hud_SetPanelOpen(i32 player, u8 open);
// Screen positions of a player's HUD panel and prompt (pixels).
void Hud_GetPlayerPanelPos(i32 player, Vec2* out);
void Hud_GetPromptPos(i32 player, Vec2* out, f32* scale);
// Shows or hides a living player's level-up prompt.
void Hud_SetLevelUpPrompt(i32 slot, u8 on);
void Hud_DrawSkillPanel(f32 frameTime);
// The camera's opening move ended (a "PROGRESS" line in missions).
void Hud_ShowProgressMessage();
