// The score panel's digit sprites: the small 16-pixel sheet and the large
// 32 x 64 one.
#include "hud/hud.h"
#include "render/render.h"

GfxTexture* g_DigitSheetSmall = nullptr;
GfxTexture* g_DigitSheetLarge = nullptr;

namespace {
f32 NarrowScreenFactor() {
  i32 w = Gfx_GetScreenWidth();
  return w < 801 ? static_cast<f32>(w) / 1920.0f : 1.0f;
}
}  // namespace

void Hud_DrawDigits(const char* text, f32 x, f32 y, u32 colour) {
  if (!text) return;
  for (const char* c = text; *c; ++c) {
    i32 cell = *c - '0';
    if (cell >= 0 && cell < 16) {
      TexRect rect{(cell % 4) * 16, (cell / 4) * 16, (cell % 4) * 16 + 16, (cell / 4) * 16 + 16};
      Vec2 scale{0.8f, 0.8f};
      Sprite_DrawTexture(g_DigitSheetSmall, x, y, &scale, &rect, colour, 0, 0);
    }
    x += (*c == '1' || *c == ':') ? 6.0f : 8.0f;
  }
}

namespace {
i32 DigitCell(char c, bool slash) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c == ':') return 11;
  if (c == '|') return 12;
  if (c == '/' && slash) return 13;
  return -1;
}

void DrawCells(const char* text, f32 x, f32 y, u32 colour, f32 scale, f32 advance, bool slash, bool turned) {
  for (const char* c = text; *c; ++c) {
    i32 cell = DigitCell(*c, slash);
    if (cell >= 0) {
      TexRect rect{(cell % 8) * 32, (cell / 8) * 64, (cell % 8) * 32 + 32, (cell / 8) * 64 + 64};
      f32 px = turned ? y : x, py = turned ? x : y;
      Vec2 s{scale, scale};
      Sprite_DrawTexture(g_DigitSheetLarge, px, py, &s, &rect, colour, 0, 0);
    }
    x += (slash && *c == '/') ? 22.4f * scale : advance * scale;
  }
}
}  // namespace

void Hud_DrawDigitString(const char* text, f32 x, f32 y, u32 colour, bool icon, bool turned) {
  if (!text) return;
  const f32 scale = NarrowScreenFactor();
  f32 width = 0;
  for (const char* c = text; *c; ++c) width += (*c == '/') ? 22.4f * scale : 28.8f * scale;
  DrawCells(text, x, y, colour, scale, 28.8f, true, turned);
  if (icon) {
    // The icon is one more cell: turned, its x and y are exchanged too.
    TexRect rect{64, 64, 96, 128};
    Vec2 s{scale, scale};
    const f32 ix = x + width + 5.0f;
    Sprite_DrawTexture(g_DigitSheetLarge, turned ? y : ix, turned ? ix : y, &s, &rect, colour, 0, 0);
  }
}

void Hud_DrawDigitStringLarge(const char* text, f32 x, f32 y, u32 colour) {
  if (!text) return;
  DrawCells(text, x, y, colour, 1.2f * NarrowScreenFactor(), 32.0f, false, false);
}
