// Stand-ins for HUD functions that are not built yet.
#include "hud/hud.h"

// Stands in for the HUD's per-player actor references.
void Hud_ForgetActor(CActor*) {}

// Defined here until the score panel owns them.
Vec3 g_ObjectivePoints[2] = {{-560, 0, 50}, {-560, 0, -170}};

// Defined here until the HUD frame owns it.
u8 g_HudFlag = 1;
// Defined here until the HUD frame owns them.
f32 g_HudFadeValue = 1.0f;
u8 g_RoundFlags[4] = {};
i32 g_HudClickState[2] = {};
// Defined here until the perk panel owns it.
u8 g_PerkPanelOpen = 0;

// Stands in for the ground markers under the players.
void Hud_DrawPlayerMarkers(f32) {}
// Stands in for the perk choice panel.
void Hud_DrawPerkSelect(f32) {}
// Stands in for the communication menu.
void Hud_DrawCommsMenu(f32) {}
// Stands in for the chat input line.
void Hud_DrawChatInput() {}
// Stands in for the world bars.
void Hud_DrawWorldBars() {}
// Stands in for the voice icons.
void Hud_DrawVoiceIcons() {}
// Stands in for the per-player status panels.
void Hud_UpdateStatusPanelsAll(f32) {}
// Stands in for the remote players' names.
void Hud_DrawPlayerNames() {}
// Stands in for the per-player HUD layer.
void Hud_Draw(f32, f32) {}
// Stands in for the aiming overlays.
void Hud_UpdatePlayerOverlaysAll(f32) {}
// Stands in for the level-up prompts.
void Hud_UpdateLevelUpPromptsAll(f32) {}
// Stands in for opening and closing the perk panel.
void Hud_SetPanelOpen(i32, u8) {}
// Stands in for the skill panel.
void Hud_DrawSkillPanel(f32) {}
// Stand in for the panel and prompt positions: the top-left corner.
void Hud_GetPlayerPanelPos(i32, Vec2* out) {
  if (out) *out = {0, 0};
}
void Hud_GetPromptPos(i32, Vec2* out, f32* scale) {
  if (out) *out = {0, 0};
  if (scale) *scale = 1.0f;
}
// Stands in for the level-up prompt.
void Hud_SetLevelUpPrompt(i32, u8) {}
// Stand in for the objective points, their highlight and the king icons.
f32 g_HudObjectiveHighlight = 0;
bool Hud_GetObjectivePoint(i32, Vec3* out) {
  if (out) *out = {0, 0, 0};
  return false;
}
void Hud_DrawKingIcon(CActor*) {}
void Hud_DrawKothPlayerPanel(i32) {}

// Stand in for the perk-choice control and the fire hold-off of the HUD.
i32 Hud_ReadPerkChoiceInput() { return -1; }
f32 Hud_GetHoldOffTimer() { return 0; }
