// Each player's own places on the HUD: the panel, score and prompt
// positions, the health and stamina bars and the pulsing new-level prompt.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

u8 g_LevelUpPromptShown[4] = {};
f32 g_LevelUpPromptPulse[4] = {};
i32 g_LevelUpPromptPulseCount[4] = {};
f32 g_LevelUpPromptPulseDir[4] = {1, 1, 1, 1};

using namespace hud;

namespace {

constexpr f32 kStripWidth = 169;

bool CoopOrOnline() {
  const i32 mode = Game_GetNetMode();
  return mode == kNetLocalCoop || mode == kNetOnline;
}

// The left edge of a player's bar of scale s; false when none is drawn.
bool BarOrigin(i32 slot, f32 s, f32* x, f32* yOffset) {
  const f32 W = ScreenW();
  f32 cx = W / 2;
  if (LocalCoop()) {
    if (Players_Count() > 2) return false;
    cx = slot == 0 ? 0.33f * W : 0.66f * W;
  }
  *x = cx - kStripWidth * s / 2;
  *yOffset = Net_IsOnlineGame() ? Clamp(W / 1280.0f, 0, 1.25f) * 86.0f : 0.0f;
  return true;
}

const TexRect kBarFrame{83, 106, 253, 120};

}  // namespace

void Hud_GetPromptPos(i32 slot, Vec2* out, f32* scale) {
  const f32 s = SmallScreen() ? 0.75f : 1.0f;
  const f32 W = ScreenW(), H = ScreenH();
  f32 cx = W / 2;
  if (CoopOrOnline()) cx = slot == 0 ? 0.33f * W : 0.66f * W;
  if (out) *out = {cx - kStripWidth * s / 2, H / 1200.0f * 1060.0f + 40};
  if (scale) *scale = s;
}

void Hud_GetPlayerPanelPos(i32 slot, Vec2* out) {
  if (!out) return;
  const f32 W = ScreenW();
  f32 x = 40;
  if (slot == 1 && TwoPlayerCoop()) x = SmallScreen() ? W - 330 : W - 480;
  *out = {x, 0.075f * ScreenH() - 8};
}

void Hud_GetScorePos(i32 slot, Vec2* out) {
  if (!out) return;
  Vec2 panel;
  Hud_GetPlayerPanelPos(slot, &panel);
  f32 x = panel.x + 270 - (SmallScreen() ? 90 : 0);
  if (Game_GetType() == kGameSurvival && !(LocalCoop() && Players_Count() >= 3)) x += slot == 0 ? -140 : 140;
  *out = {x, 0.075f * ScreenH() - 11};
}

void Hud_DrawHealthBar(i32 slot) {
  const f32 s = SmallScreen() ? 1.0f : 1.5f;
  f32 x = 0, o = 0;
  if (!BarOrigin(slot, s, &x, &o)) return;
  const f32 y = ScreenH() - o - 90;
  GfxTexture* sheet = Tex(kHudInterface);
  const Vec2 scale{s, 1.25f};
  constexpr u32 kColour = 0xE1FFFFFF;
  Sprite_DrawTexture(sheet, x, y, &scale, &kBarFrame, kColour, 0, 0);
  CActor* a = SlotActor(slot);
  if (a && a->health > 0) {
    const TexRect fill{84, 81, 84 + static_cast<i32>(1.69f * Clamp(a->health, 0, 100)), 93};
    Sprite_DrawTexture(sheet, x + 1, y + 1, &scale, &fill, kColour, 0, 0);
  }
  const TexRect icon{225, 52, 246, 74};
  Sprite_DrawTexture(sheet, x - 36, y - 5, &scale, &icon, kColour, 0, 0);
}

void Hud_DrawStaminaBar(i32 slot) {
  const f32 s = SmallScreen() ? 0.75f : 1.0f;
  f32 x = 0, o = 0;
  if (!BarOrigin(slot, s, &x, &o)) return;
  const f32 y = ScreenH() - o - 64;
  CActor* a = SlotActor(slot);
  const u32 c = !a ? 0u : (a->health > 0 ? 0xE1FFE1D7u : 0x32FFE1D7u);
  GfxTexture* sheet = Tex(kHudInterface);
  const Vec2 scale{s, 1.25f};
  Sprite_DrawTexture(sheet, x, y, &scale, &kBarFrame, c, 0, 0);
  const f32 stamina = a ? Clamp(a->stamina, 0, 1) : 0.0f;
  const TexRect fill{84, 81, 84 + static_cast<i32>(kStripWidth * stamina), 93};
  u32 fc = c;
  if (stamina < 0.5f) {
    const u32 v = static_cast<u32>(255 * stamina) & 0xFF;
    fc = Argb(0x95, v, v, v);
  }
  Sprite_DrawTexture(sheet, x + 1, y + 1, &scale, &fill, fc, 0, 0);
  Sprite_DrawTexture(Tex(kHudStaminaIcon), x - 30, y - 4, &scale, nullptr, 0xE1FFFFFF, 0, 0);
}

void Hud_SetLevelUpPrompt(i32 slot, u8 on) {
  if (slot < 0 || slot > 3 || Player_IsDead(static_cast<u32>(slot))) return;
  g_LevelUpPromptPulse[slot] = 0;
  g_LevelUpPromptShown[slot] = on;
  if (on) {
    g_LevelUpPromptPulseCount[slot] = 0;
    g_LevelUpPromptPulseDir[slot] = 1;
  }
}

void Hud_UpdateLevelUpPrompt(i32 slot, f32 dt) {
  if (slot < 0 || slot > 3 || !g_LevelUpPromptShown[slot]) return;
  CActor* a = SlotActor(slot);
  if (!a) return;
  if (g_GameSettings.perk_mode == 1 && Actor_GetPerkPicksLeft(a) < 1) return;
  if (Net_IsOnlineGame() && !Net_IsHost() && Lobby_GetSharedXp() && !Lobby_GetHostAutoPerk()) return;

  const f32 W = ScreenW(), k = W / 1280.0f;
  f32 x = W - 304 * k;
  const f32 y = 6;
  if (LocalCoop() && (slot == 0 || Players_Count() > 2)) x = 36;

  f32& pulse = g_LevelUpPromptPulse[slot];
  f32& dir = g_LevelUpPromptPulseDir[slot];
  pulse += 2 * dir * dt;
  if (dir <= 0) {
    if (pulse < 0) {
      pulse = 0;
      dir = 1;
    }
  } else if (pulse > 1) {
    ++g_LevelUpPromptPulseCount[slot];
    pulse = 1;
    if (g_LevelUpPromptPulseCount[slot] < 6) dir = -1;
  }
  const u32 colour = Grey4(Channel(pulse));
  const TexRect cap{0, 130, 84, 188};
  const Vec2 scale{k, k};
  Sprite_DrawTexture(Tex(kHudSelectorBack), x, y, &scale, &cap, colour, 0, 0);

  const f32 ts = Gui_GetScale() * 0.65f;
  const f32 tx = x + 92 * k, ty = y + 23 * k;
  wchar_t name[64] = {};
  bool named = Input_GetKeyDisplayName(g_GameSettings.bind_selectmodifier, name, 64) && name[0];
  if (named && PadDriven(a)) {
    wchar_t pad[64] = {};
    if (XInput_GetButtonName(g_GameSettings.bind_selectmodifier_controller, pad, 64)) std::wcsncpy(name, pad, 63);
  }
  if (named) {
    wchar_t text[192];
    std::swprintf(text, 192, L"%ls: %ls %ls", L"New Level", L"Press", name);
    Text_Draw(tx, ty, colour, ts, ts, 0, text);
    Text_Draw(x + 46 * k, ty, colour, ts, ts, kTextAlignCentre, name);
  } else {
    Text_Draw(tx, ty, colour, ts, ts, 0, L"NEW LEVEL: PRESS SPACE");
  }
}
