// The communication menu of online games: hold the key, point at one of
// six phrases, let go, and the phrase goes to the lobby as "RDC<n>".
#include <cmath>
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"

using namespace hud;

namespace {

constexpr f32 kCentreRadius = 64;
// A stick pushed less than this far is at rest: the pad menu's centre.
constexpr f32 kStickCentre = 0.5f;

const wchar_t* const kPhrases[6] = {L"Boss Here!", L"Powerup Here!", L"Medkit Here!",
                                    L"Pause Plz",  L"Thanks!",       L"Need Help!"};
const f32 kRadius[6] = {200, 200, 180, 200, 200, 180};

u8 g_held = 0, g_prevHeld = 0;
f32 g_labelScale[6] = {1, 1, 1, 1, 1, 1};

}  // namespace

i32 Hud_CommsSector(f32 a) {
  if (a <= 30 || a > 330) return 5;
  if (a <= 90) return 4;
  if (a <= 150) return 3;
  if (a <= 210) return 2;
  if (a <= 270) return 1;
  return 0;
}

bool Hud_IsCommsMenuOpen() { return g_held != 0; }

void Hud_DrawCommsMenu(f32 gameStep) {
  const f32 cx = ScreenW() / 2, cy = ScreenH() / 2;
  if (!Net_IsOnlineGame() || !Players_AnyAlive()) return;
  i32 mx = 0, my = 0;
  Input_GetCursorPos(&mx, &my);
  g_prevHeld = g_held;
  g_held = 0;
  f32 dx = static_cast<f32>(mx) - cx, dy = static_cast<f32>(my) - cy;
  f32 a = std::atan2(dx, dy) * 180 / kPi + 180;
  bool padMenu = false;
  f32 deflection = 0;
  if (g_GameSettings.enablecommsmenu && g_UseController && g_PadIsXInput[kMaxPads]) {
    const PadState* pad = Input_GetPadState(g_ActivePad);
    padMenu = XInput_GetHeldButton(g_ActivePad) == g_GameSettings.bind_radialmenu_controller;
    a = std::atan2(pad->leftY, pad->leftX) * 180 / kPi + 270;
    if (a > 360) a -= 360;
    deflection = std::sqrt(pad->leftX * pad->leftX + pad->leftY * pad->leftY);
  }
  if (Input_IsCommsMenuHeld()) {
    g_held = 1;
    if (!g_prevHeld && !padMenu) {
      Input_SetCursorPos(static_cast<i32>(cx), static_cast<i32>(cy));
      dx = dy = 0;
    }
  }
  i32 choice = -1;
  if (padMenu) choice = deflection < kStickCentre ? -1 : Hud_CommsSector(a);
  else if (std::sqrt(dx * dx + dy * dy) >= kCentreRadius) choice = Hud_CommsSector(a);

  if (!g_held) {
    if (g_prevHeld && choice >= 0) {
      wchar_t text[8];
      std::swprintf(text, 8, L"RDC%d", choice);
      // "RDC", one digit and the terminator as UTF-16: 10 bytes on the wire.
      Lobby_SendChat(text, 10);
    }
    return;
  }
  f32 gx = 1, gy = 1;
  Gui_GetScale(&gx, &gy);
  const f32 row = Gui_GetRowHeight();
  for (i32 n = 0; n < 6; ++n) {
    const f32 t = (60.0f * static_cast<f32>(n) - 30) * kPi / 180;
    const f32 c = std::cos(t), s = std::sin(t);
    Line_Draw(Vec2{cx + 64 * c, cy + 64 * s}, Vec2{cx + 110 * c, cy + 110 * s}, 0xFFBFBFBF);
    f32& k = g_labelScale[n];
    if (n == choice) k = k + 10 * gameStep < 1.4f ? k + 10 * gameStep : 1.4f;
    else k = k - 15 * gameStep > 1.0f ? k - 15 * gameStep : 1.0f;
    Text_Draw(cx + kRadius[n] * c, cy + kRadius[n] * s - row, 0xFFFFB100, gx * k, gy * k, kTextAlignCentre, kPhrases[n]);
  }
}
