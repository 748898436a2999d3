// The button-prompt bar: which pad buttons do what on the current menu
// screen, drawn while a pad drives the menus.
#include "engine/engine.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"

namespace {

constexpr u32 kIconColour = 0xCCFFFFFF, kTextColour = 0xB2FFFFFF;

struct BarLayout {
  f32 s, x0, y, textY, tx, ty;
};

void Icon(const BarLayout& l, i32 texture, f32 x) {
  const Vec2 scale{l.s, l.s};
  Sprite_DrawTexture(g_HudTextures[texture], x, l.y, &scale, nullptr, kIconColour, 0, 0);
}

void Caption(const BarLayout& l, f32 x, const wchar_t* text) {
  Text_Draw(x, l.textY, kTextColour, l.tx, l.ty, 0, text);
}

const wchar_t* ConfirmWord(i32 screen) {
  switch (screen) {
    case 71: return g_VideoApplyPending ? L"SAVE" : L"OK";
    case 1: return g_ProfileUiFlags[0] ? L"SAVE" : L"OK";
    case 180: return L"START";
    case 187: return Lobby_IsLocalLeader() ? L"START" : L"SET READY";
    case 192: return L"ON/OFF";
    default: return L"OK";
  }
}

}  // namespace

void Menu_DrawButtonBar() {
  if (!g_GameSettings.usecontroller) return;
  for (i32 t = kHudButtonA; t <= kHudButtonR; ++t)
    if (!g_HudTextures[t]) return;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  BarLayout l;
  l.s = W / 1850.0f;
  l.x0 = 0.703125f * W;
  l.y = 0.8916667f * H;
  const f32 gs = Gui_GetScale();
  l.tx = gs * 0.575f;
  l.ty = gs * 0.75f;
  l.textY = l.y + (32 * l.s - 0.8f * Gui_GetRowHeight()) / 2;
  const f32 s = l.s, x0 = l.x0;
  const i32 screen = Menu_GetScreen();
  f32 a = x0 + 172 * s;
  if (screen == 187) {
    Icon(l, kHudButtonL, x0 - 40 * s);
    Icon(l, kHudButtonR, x0 - 6 * s);
    Caption(l, x0 + 32 * s, L"SELECT A CLASS");
    Icon(l, kHudButtonX, x0 - 266 * s);
    Caption(l, x0 - 228 * s, L"INVITE FRIENDS");
  } else if (screen == 192) {
    Icon(l, kHudButtonX, x0 - 100 * s);
    Caption(l, x0 - 62 * s, L"LIST");
    Icon(l, kHudButtonU, x0 + 38 * s);
    Icon(l, kHudButtonD, x0 + 72 * s);
    Caption(l, x0 + 110 * s, L"SELECT");
    a = x0 + 210 * s;
  } else if (screen == 1 || screen == 186) {
    Icon(l, kHudButtonL, x0);
    Icon(l, kHudButtonR, x0 + 34 * s);
    Caption(l, x0 + 72 * s, L"CHANGE");
  } else {
    if (screen >= 71 && screen <= 73) {
      Icon(l, kHudButtonL, x0 - 172 * s);
      Icon(l, kHudButtonR, x0 - 138 * s);
      Caption(l, x0 - 100 * s, L"CHANGE");
    }
    Icon(l, kHudButtonU, x0);
    Icon(l, kHudButtonD, x0 + 34 * s);
    Caption(l, x0 + 72 * s, L"SELECT");
  }
  Icon(l, kHudButtonA, a);
  Caption(l, a + 38 * s, ConfirmWord(screen));
  Icon(l, kHudButtonB, a + 120 * s);
  Caption(l, a + 158 * s, L"BACK");
}
