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

// ---- Message list ----------------------------------------------------------------

// One line of the HUD message list (newest first). The type alone decides
// placement, look, lifetime and replacement.
struct HudMessage {
  HudMessage* next = nullptr;
  u32 id = 0;
  wchar_t text[256] = {};
  f32 age = 0;
  f32 duration = 5.0f;
  i32 type = 0;
  f32 opacity = 0.25f;
  f32 x = 0, y = 0;
  i32 alignment = 0;  // Text_Draw flags: 0 left, 1 right, 2 centred
  f32 scaleX = 0.8f, scaleY = 0.8f;
};
extern HudMessage* g_HudMessages;
extern u32 g_HudMessageLastId;
// The last text accepted for the notice types 3, 5 and 12 (never cleared).
extern wchar_t g_HudLastNoticeText[256];

// Adds a line; returns it, an equal notice already listed, or null.
HudMessage* Hud_AddMessage(const wchar_t* text, i32 type, f32 seconds);
// Places a message at a screen point (the XP and damage numbers).
void Hud_SetMessagePosition(HudMessage* message, f32 x, f32 y);
// Ages, fades, moves and draws every message; returns how many are listed.
i32 Hud_UpdateMessages(f32 frameTime);
void Hud_DrawMessageIcons();
HudMessage* Hud_FindMessage(const wchar_t* text);
i32 Hud_CountMessagesOfType(i32 type);
HudMessage* Hud_FindOldestMessageOfType(i32 type);
bool Hud_RemoveMessage(u32 id);
void Hud_RemoveMessagesOfType(i32 type);
void Hud_ClearMessages();
i32 Hud_CountMessages();
// The camera's opening move ended (a "PROGRESS" line in missions).
void Hud_ShowProgressMessage();

// ---- Textures and drawing primitives -------------------------------------------

// The HUD texture set, in load order (90 textures).
enum HudTextureId : i32 {
  kHudInterface, kHudInterface2, kHudReload, kHudCross, kHudPointer, kHudPointerHand, kHudDualArrows,
  kHudArrow, kHudPl1Arrow, kHudArrowL, kHudArrowR, kHudProfileBack, kHudDamageIndicator,
  kHudDamageIndicatorB, kHudSelectorBack, kHudBreachPoint, kHudWeaponRange, kHudLevelUp, kHudLevelUp2,
  kHudButtonA, kHudButtonB, kHudButtonX, kHudButtonU, kHudButtonD, kHudButtonL, kHudButtonR,
  kHudTarget1, kHudTargetH1 = kHudTarget1 + 4, kHudTutArrow1 = kHudTargetH1 + 4, kHudTutArrow2,
  kHudWeaponIcons, kHudWeaponIconsL, kHudWeaponIcons2, kHudWeaponIcons2L, kHudWeaponIcons3,
  kHudWeaponIcons3L, kHudInnerGradient, kHudLobbyBack, kHudSpeakerIcon, kHudBronze, kHudSilver, kHudGold,
  kHudClassGunner, kHudClassMedic, kHudClassScout, kHudClassSniper, kHudClassSelection, kHudIconSpeed,
  kHudIconHealing, kHudIconTargeting, kHudIconArmor, kHudIconGrenade, kHudIconReloadSpeed, kHudGuiArrowR,
  kHudKingIcon, kHudClockIcon, kHudZombieIcon, kHudBossIcon, kHudRadioOn, kHudRadioOff, kHudStaminaIcon,
  kHudPerkArmor, kHudPerkHealth, kHudPerkOffense, kHudPerkUpgrade, kHudPerkDexterity, kHudPerkTargeting,
  kHudPerkPowerup, kHudPerkScoring, kHudGrenadeGui, kHudF1, kHudB1 = kHudF1 + 4, kHudK1 = kHudB1 + 8,
  kHudMapSel, kHudTextureCount
};
static_assert(kHudTextureCount == 90, "the HUD loads 90 textures");
// The file of each HUD texture.
extern const char* const kHudTextureFiles[kHudTextureCount];
extern GfxTexture* g_HudTextures[kHudTextureCount];
// Width and height of "textures\gui\weaponicons.tga".
extern f32 g_WeaponIconSheetSize[2];
// Set by the class-selection screen while the cursor is over its preview;
// the menu frame clears it every frame.
extern u8 g_HudDragHint;

bool Hud_LoadTextures();
void Hud_FreeTextures();
void Hud_SetFadeLevel(i32 level);
void Hud_DrawCursor();
void Hud_DrawCaptionBarEx(f32 x, f32 y, f32 alpha, f32 fill, const wchar_t* caption);
void Hud_DrawCaptionBar(f32 x, f32 y, u32 colour, f32 fill, const wchar_t* caption);
void Hud_DrawThinBar(f32 x, f32 y, u32 colour, f32 fill, const wchar_t* caption);
void Hud_DrawTinyBar(f32 x, f32 y, u32 colour, f32 fill, const wchar_t* caption);
void Hud_DrawSmallBar(f32 x, f32 y, f32 value);
void Hud_DrawMissionProgressBar();
// The loading screen is the renderer's Gfx_DrawLoadingProgress.
void Hud_DrawWeaponIcon(const Vec2* position, const Vec2* scale, i32 weapon, u8 locked, u8 dimmed);
const wchar_t* Hud_GetPowerupName(i32 index);

// The pad-button prompts at the bottom right while a pad drives the menus.
void Menu_DrawButtonBar();

// ---- Not built yet: placeholders (hud/placeholders.cpp) ---------------------------
// One gauge of the class screen: the label and value (0..100 and above) as
// "%d/100%%", with the help text while hovered.
void ClassSelect_DrawGauge(i32 id, f32 x, f32 y, f32 value, const wchar_t* label, const wchar_t* help);
// The objective points of the level (0 the barricade's, 1 the second), the
// objective highlight, the king's crown and the king-of-the-hill panel.
extern f32 g_HudObjectiveHighlight;
bool Hud_GetObjectivePoint(i32 index, Vec3* out);
void Hud_DrawKingIcon(CActor* king);
void Hud_DrawKothPlayerPanel(i32 slot);

// The two barricade objective points (world inches) until the score panel
// sets them.
extern Vec3 g_ObjectivePoints[2];
// Drops the HUD's references to an actor that is going away.
void Hud_ForgetActor(CActor* actor);
// The cursor is free: set at the end of every game frame and by the level
// load, cleared by the perk panels while the mouse is over them.
extern u8 g_HudFlag;
// The perk panel is open.
extern u8 g_PerkPanelOpen;
// The roster slot whose perk-choice control ("+selectmodifier") went down, -1 none.
i32 Hud_ReadPerkChoiceInput();
// Seconds during which the HUD holds fire off (after a panel click).
f32 Hud_GetHoldOffTimer();
// The HUD fade value (1.0 when a game is left).
extern f32 g_HudFadeValue;
// The HUD's round flags (the menu frame clears byte 0 each frame, the
// bottom bar byte 2) and its click state (word 0 set to -1 each frame).
extern u8 g_RoundFlags[4];
extern i32 g_HudClickState[2];

// ---- Entry points of the game and menu frames ---------------------------------

void Hud_DrawPlayerMarkers(f32 gameStep);
void Hud_DrawPerkSelect(f32 gameStep);
void Hud_DrawAchievementProgress();
void Hud_DrawCommsMenu(f32 gameStep);
void Hud_DrawChatInput();
void Hud_DrawWorldBars();
void Hud_DrawVoiceIcons();
void Hud_UpdateStatusPanelsAll(f32 frameTime);
void Hud_DrawPlayerNames();
void Hud_Draw(f32 frameTime, f32 gameStep);
void Hud_UpdatePlayerOverlaysAll(f32 gameStep);
void Hud_UpdateLevelUpPromptsAll(f32 gameStep);
void Hud_SetPanelOpen(i32 player, u8 open);
// Screen positions of a player's HUD panel and prompt (pixels).
void Hud_GetPlayerPanelPos(i32 player, Vec2* out);
void Hud_GetPromptPos(i32 player, Vec2* out, f32* scale);
// Shows or hides a living player's level-up prompt.
void Hud_SetLevelUpPrompt(i32 slot, u8 on);
void Hud_DrawSkillPanel(f32 frameTime);
