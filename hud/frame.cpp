// The HUD frame: the per-player panels gathered by Hud_Draw, the three
// per-player loops the game frame calls and the perk panel's open switch.
#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

u8 g_HudFlag = 1;
f32 g_HudPanelValue = 0;

namespace hud {

CActor* SlotActor(i32 slot) { return slot >= 0 && slot < kPlayerSlots ? Player_GetActor(static_cast<u32>(slot)) : nullptr; }

bool IsRemote(const CActor* a) { return a && Net_IsOnlineGame() && Actor_TestFlag26(a); }

bool PadDriven(const CActor* a) { return a && Actor_GetNetOwner(a) != -1 && g_GameSettings.usecontroller; }

bool LocalCoop() { return Game_GetNetMode() == kNetLocalCoop; }

bool TwoPlayerCoop() { return LocalCoop() && Players_Count() == 2; }

bool SharedCoop() { return LocalCoop() && g_GameSettings.sharedxp; }

CActor* PickOwner(i32 slot) { return SlotActor(SharedCoop() ? 0 : slot); }

GfxTexture* Tex(i32 id) { return id >= 0 && id < kHudTextureCount ? g_HudTextures[id] : nullptr; }

void PlaySound(const char* name) { Sound_PlayRaw(name, nullptr, 0); }

void SetPauseByte(u8 v) { Settings_SetMinimalHudPause(v); }

}  // namespace hud

using namespace hud;

namespace {

bool SelectKeyPressed() {
  if (Console_IsOpen()) return false;
  const u8 key = g_GameSettings.bind_selectmodifier;
  if (key != kUnboundKey && Input_WasKeyPressed(key)) return true;
  CActor* a = Players_FirstLocalActor();
  if (!a || Actor_GetNetOwner(a) == -1 || !g_GameSettings.usecontroller || !(a->health > 0)) return false;
  return XInput_GetNewButton(Actor_GetNetOwner(a)) == g_GameSettings.bind_selectmodifier_controller;
}

// The select key pauses and unpauses an Auto Perk Mode game.
void UpdateSelectKeyPause() {
  if (g_GameSettings.perk_mode != 2 || Game_GetNetMode() != kNetSingle || !SelectKeyPressed()) return;
  SetPauseByte(g_GameSettings.minimalhud ? 0 : 1);
  if (g_GameSettings.minimalhud) {
    g_GamePaused = 1;
    World_StopActorSounds();
  } else {
    g_GamePaused = 0;
    g_PerkPanelOpen = 0;
    g_HudPanelValue = 0;
    g_MenuAnim.pulse = 0.3f;
  }
}

// One power-up bar: background, fill by the time left, the item's name.
void DrawPowerupBar(f32 x, f32 y, const CActor* a, i32 item) {
  GfxTexture* sheet = Tex(kHudInterface);
  const TexRect back{0, 12, 152, 26};
  Sprite_DrawTexture(sheet, x, y, nullptr, &back, 0xFFFFFFFF, 0, 0);
  // itemTimer holds the duration the item started with, itemPower the time left.
  const f32 duration = a->itemTimer[item];
  const f32 part = duration > 0 ? Clamp(a->itemPower[item] / duration, 0, 1) : 0.0f;
  const TexRect fill{5, 26, 5 + static_cast<i32>(142 * part), 40};
  if (fill.right > fill.left) Sprite_DrawTexture(sheet, x + 4, y, nullptr, &fill, 0xFFFFFFFF, 0, 0);
  Text_Draw(x - 1, y + 14, 0xFFFFFFFF, 0.7f, 0.55f, 0, Hud_GetPowerupName(item));
}

}  // namespace

void Hud_DrawPowerupList(const CActor* a, f32 x, f32* y) {
  if (!a || !y) return;
  for (i32 i = 0; i < kItemSlots; ++i) {
    if (!a->itemOwned[i]) continue;
    DrawPowerupBar(x, *y, a, i);
    *y += 26;
  }
}

void Hud_Draw(f32 frameTime, f32 gameStep) {
  Players_UpdateItemTimers(g_GamePaused || g_FrameFlags[1] ? 0.0f : gameStep);
  UpdateSelectKeyPause();

  if (Net_IsOnlineGame()) {
    const i32 local = Players_FirstLocalIndex();
    if (local >= 0) {
      Hud_DrawScorePanel(frameTime, local);
      Hud_DrawWeaponPanel(local, 0);
      i32 position = 1;
      for (i32 s = 0; s < kPlayerSlots; ++s) {
        CActor* a = SlotActor(s);
        if (!a || !Actor_TestFlag26(a)) continue;
        Hud_DrawScorePanel(frameTime, s);
        Hud_DrawWeaponPanel(s, position++);
      }
    }
  } else {
    for (i32 s = 0; s < kPlayerSlots; ++s) {
      if (!SlotActor(s)) continue;
      Hud_DrawScorePanel(frameTime, s);
      Hud_DrawWeaponPanel(s, s);
    }
  }

  if (LocalCoop() && Players_Count() > 2) {
    f32 y = 0.075f * ScreenH() + 60 + 24;
    for (i32 s = 0; s < kPlayerSlots; ++s) {
      // The combined list stands at the left edge (the bars 16, the names 15).
      Hud_DrawPowerupList(SlotActor(s), 16, &y);
    }
  }

  if (g_GameSettings.perk_mode == 2 && Game_GetNetMode() == kNetSingle && !Menu_IsOpen() && g_GamePaused) {
    const f32 y = ScreenH() <= 600 ? 0.4f * ScreenH() : 0.45f * ScreenH();
    Hud_DrawCurrentPerks(frameTime, Players_FirstLocalActor(), 40, y);
  }
  Hud_DrawChatInput();
}

void Hud_SetPanelOpen(i32 player, u8 open) {
  if (g_PerkPanelOpen == (open ? 1 : 0)) return;
  if (!open) {
    g_PerkPanelOpen = 0;
    g_HudPanelValue = 0;
    return;
  }
  Perk_OpenPanel(player, true);
}

void Hud_UpdatePlayerOverlaysAll(f32 gameStep) {
  Hud_RefreshCursorTargets();
  for (i32 s = 0; s < kPlayerSlots; ++s) Hud_UpdatePlayerOverlay(s, gameStep);
}

void Hud_UpdateLevelUpPromptsAll(f32 gameStep) {
  for (i32 s = 0; s < kPlayerSlots; ++s) Hud_UpdateLevelUpPrompt(s, gameStep);
}

void Hud_UpdateStatusPanelsAll(f32 frameTime) {
  for (i32 s = 0; s < kPlayerSlots; ++s)
    if (SlotActor(s)) Hud_DrawStatusPanel(s, frameTime);
}
