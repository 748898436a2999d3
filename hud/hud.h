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

// The objective points of the level (0 the barricade's, 1 the second; false
// and the origin for any other index).
bool Hud_GetObjectivePoint(i32 index, Vec3* out);
void Hud_DrawAchievementProgress();


// ---- HUD frame -------------------------------------------------------------------

// The cursor is free: set at the end of every game frame and by the level
// load, cleared by the perk panels while the mouse is over them.
extern u8 g_HudFlag;
// The perk panel is open (the in-game panel's open flag that the player
// holds read), and its fade value (1.0 open, 0.0 closed).
extern u8 g_PerkPanelOpen;
extern f32 g_HudPanelValue;
// The per-player HUD layer (after the opening camera move, no menu open).
void Hud_Draw(f32 frameTime, f32 gameStep);
// Closes (or opens, building the offer) the perk panel; nothing when equal.
void Hud_SetPanelOpen(i32 player, u8 open);
void Hud_UpdatePlayerOverlaysAll(f32 gameStep);
void Hud_UpdateLevelUpPromptsAll(f32 gameStep);
void Hud_UpdateStatusPanelsAll(f32 frameTime);
// One power-up list from (x, *y) down; *y ends below the last bar.
void Hud_DrawPowerupList(const CActor* actor, f32 x, f32* y);

// ---- Player bars, positions and the level-up prompt --------------------------------

extern u8 g_LevelUpPromptShown[4];
extern f32 g_LevelUpPromptPulse[4];
extern i32 g_LevelUpPromptPulseCount[4];
extern f32 g_LevelUpPromptPulseDir[4];
// Screen positions of a player's prompt (pixels), panel and score.
void Hud_GetPromptPos(i32 player, Vec2* out, f32* scale);
void Hud_GetPlayerPanelPos(i32 player, Vec2* out);
void Hud_GetScorePos(i32 player, Vec2* out);
void Hud_DrawHealthBar(i32 slot);
void Hud_DrawStaminaBar(i32 slot);
// Shows or hides a living player's level-up prompt.
void Hud_SetLevelUpPrompt(i32 slot, u8 on);
void Hud_UpdateLevelUpPrompt(i32 slot, f32 dt);

// ---- Score panel and level-ups ---------------------------------------------------

// First value: the weapon-name timer (set when a weapon is selected).
extern f32 g_HudRoundValues[4];
extern f32 g_HudPanelTimer;
void Hud_DrawScorePanel(f32 frameTime, i32 slot);
// The level-up notice: the prompt, the sound (unless the level-up already
// played it) and, with hint, the first-notice message.
void Hud_ShowLevelUp(i32 slot, i32 level, bool sound, bool hint);
// Auto Perk Mode: the next perk of the auto-perk list, taken at once.
void Hud_TakeAutomaticPick(i32 slot);

// ---- Weapon panel -----------------------------------------------------------------

void Hud_DrawWeaponPanel(i32 slot, i32 position);
// The panel's place and size; compact for a remote player online.
void Hud_GetWeaponPanelRect(i32 slot, i32 position, f32* x, f32* y, f32* w, f32* h, bool* compact);
void Hud_DrawKingPointsMeter(f32 x, f32 y, f32 scale, i32 points, u32 colour);

// ---- Aiming overlay, rings and status panel ---------------------------------------------

extern Vec2 g_AimCursor;
// The actor under each player's cursor (refreshed by the HUD each frame).
extern CActor* g_CursorTargets[4];
void Hud_RefreshCursorTargets();
// The reload clock's frame 0..9 and percentage 0..99.
i32 Hud_ReloadClockFrame(f32 timer, f32 time, i32* percent);
void Hud_UpdatePlayerOverlay(i32 slot, f32 dt);
extern f32 g_RingSpin;
extern f32 g_RingPulse;
extern f32 g_RingPulseDir;
void Hud_DrawPlayerMarkers(f32 gameStep);
extern f32 g_GuideArrowPulse;
extern f32 g_GuideArrowPulseDir;
void Hud_DrawStatusPanel(i32 slot, f32 dt);

// ---- Perk panel -------------------------------------------------------------------

extern i32 g_PerkPlayer;
extern i32 g_PerkOffer[7];
extern i32 g_PerkOfferCount;
extern i32 g_PerkHover;
extern i32 g_PerkPadRow;
extern u8 g_ShowCurrentPerks;
extern i32 g_PerkScroll;
extern u8 g_PerkLetter;
// The pad confirm latches (set on every frame without a new A press).
extern u8 g_PerkPadLatch[4];
i32 Hud_DrawPerkSelect(f32 gameStep);
i32 Hud_DrawPerkPicks(f32 gameStep);
void Hud_BuildPerkOffer(i32 slot);
// The slot of a player who asks for the perk panel this frame, or -1.
i32 Hud_ReadPerkChoiceInput();
// The pending picks of a slot as the panel counts them.
i32 Hud_GetPendingPicks(i32 slot);
void Hud_DrawCurrentPerks(f32 frameTime, CActor* actor, f32 x, f32 y);
// Seconds during which the HUD holds fire off (after a panel click).
f32 Hud_GetHoldOffTimer();

// ---- Skill panel ------------------------------------------------------------------

extern u8 g_SkillDragging;
void Hud_DrawSkillPanel(f32 frameTime);
// The value line of the panel ("50 (NORMAL)").
void Hud_FormatSkillValue(f32 factor, wchar_t* out, i32 size);

// ---- Names, king-of-the-hill meter and chat input ---------------------------------------

void Hud_DrawPlayerNames();
void Hud_DrawKothPlayerPanel(i32 slot);
void Hud_DrawKingIcon(CActor* king);
void Hud_DrawChatInput();
void Hud_DrawChatBackdrop();
// Drops the HUD's references to an actor that is going away.
void Hud_ForgetActor(CActor* actor);

// ---- World bars, voice icons and the class gauge ------------------------------------

void Hud_DrawWorldBars();
void Hud_DrawVoiceIcons();
void ClassSelect_DrawGauge(i32 id, f32 x, f32 y, f32 value, const wchar_t* label, const wchar_t* help);

// ---- Communication menu -----------------------------------------------------------

void Hud_DrawCommsMenu(f32 gameStep);
// The menu is drawn this frame (the key or pad button is held).
bool Hud_IsCommsMenuOpen();
// The phrase of a pointing angle (degrees, 0 up, growing anticlockwise on
// screen), -1 for none.
i32 Hud_CommsSector(f32 angle);
