// The skill panel (TAB in the first minute): a slider for the difficulty
// factor with the effects of each side and a rating.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "render/render.h"

u8 g_SkillDragging = 0;

using namespace hud;

namespace {

f32& Factor() { return g_Game.skillFactor; }

void Change(f32 value) {
  Factor() = Clamp(value, 0.5f, 1.5f);
  Game_ChangeSkill(Factor());
}

}  // namespace

void Hud_FormatSkillValue(f32 factor, wchar_t* out, i32 size) {
  const f32 p = (factor - 0.5f) * 100;
  const wchar_t* rating = p < 15 ? L"VERY EASY" : p < 30 ? L"EASY" : p < 60 ? L"NORMAL" : p < 85 ? L"HARD" : L"SEVERE";
  std::swprintf(out, static_cast<size_t>(size), L"%d (%ls)", static_cast<i32>(p), rating);
}

void Hud_DrawSkillPanel(f32 dt) {
  const u32 w = static_cast<u32>(Gfx_GetScreenWidth());
  const f32 x0 = static_cast<f32>(w / 2) - 256, y0 = ScreenH() - 200;
  const f32 W = static_cast<f32>(w);
  const bool narrow = w < 1025;
  const TexRect slider{0, 232, 256, 243};
  const Vec2 sliderScale{2.048f, 1.0f};
  Sprite_DrawTexture(Tex(kHudSelectorBack), x0, y0, &sliderScale, &slider, 0xFFFFFFFF, 0, 0);

  f32 kx = x0 + (Factor() - 0.5f) * 512;
  const f32 ky = y0 - 8;
  u8 left = 0, before = 0;
  Input_GetLeftButton(&left, &before);
  i32 cx = 0, cy = 0;
  Input_GetCursorPos(&cx, &cy);
  if (!left) g_SkillDragging = 0;
  const i32 hx = static_cast<i32>(kx), hy = static_cast<i32>(ky);
  if (left && cx >= hx && cx < hx + 16 && cy >= hy && cy < hy + 16) g_SkillDragging = 1;
  if (g_SkillDragging) Change((static_cast<f32>(cx) - static_cast<f32>(static_cast<i32>(x0))) / 512 + 0.5f);
  if (Input_IsKeyDown(kKeyLeft)) Change(Factor() - 0.3f * dt);
  if (Input_IsKeyDown(kKeyRight)) Change(Factor() + 0.3f * dt);
  kx = x0 + (Factor() - 0.5f) * 512;

  const TexRect knob{8, 11, 22, 30};
  Sprite_DrawTexture(g_MenuTextures[kMenuSlider], kx, ky, nullptr, &knob, 0xFFFFFFFF, 0, 0);

  const f32 sx = narrow ? 0.36f : 0.6f, sy = 0.5f;
  Text_Draw(W / 2, y0 - 46, 0xFFFFFFFF, 0.6f, 0.5f, kTextAlignCentre,
            L"Set your skill level below; hit TAB to confirm and continue play");
  static const wchar_t* const kLeft[4] = {L"fewer zombies", L"zombies do less damage", L"slower zombie attacks",
                                          L"less xp per kill"};
  static const wchar_t* const kRight[4] = {L"more zombies", L"zombies do more damage", L"faster zombie attacks",
                                           L"more xp per kill"};
  const f32 f = Factor();
  const u32 lv = static_cast<u32>(255 * (1.5f - f > 0.35f ? 1.5f - f : 0.35f)) & 0xFF;
  const u32 rv = static_cast<u32>(255 * (f - 0.5f > 0.35f ? f - 0.5f : 0.35f)) & 0xFF;
  const f32 lx = narrow ? x0 - 70 : x0 - 132, rx = narrow ? x0 + 512 + 75 : x0 + 512 + 132;
  for (i32 i = 0; i < 4; ++i) {
    const f32 y = y0 - 16 + 14 * static_cast<f32>(i);
    Text_Draw(lx, y, Grey4(lv), sx, sy, kTextAlignCentre, kLeft[i]);
    Text_Draw(rx, y, Grey4(rv), sx, sy, kTextAlignCentre, kRight[i]);
  }
  wchar_t value[64];
  Hud_FormatSkillValue(f, value, 64);
  Text_Draw(W / 2, y0 + 26, 0xFFFFFFFF, sx, sy, kTextAlignCentre, value);
}
