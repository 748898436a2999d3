// Text drawing and measuring with the game's font.
#include <cstdarg>
#include <cwchar>
#include <vector>

#include "render/draw2d.h"
#include "render/font.h"

namespace {

constexpr size_t kFormatBuffer = 2048;

std::wstring Format(const wchar_t* fmt, va_list ap) {
  wchar_t buf[kFormatBuffer];
  int n = std::vswprintf(buf, kFormatBuffer, fmt, ap);
  if (n < 0) buf[kFormatBuffer - 1] = 0;  // too long: keep what fitted
  return buf;
}

f32 LineWidth(const wchar_t* s, size_t n) {
  f32 w = 0;
  for (size_t i = 0; i < n; ++i)
    if (const Glyph* g = Font_GetGlyph(s[i])) w += g->advance;
  return w;
}

// Calls line(start, length) for each "\n"-separated line of the text.
template <typename F>
void ForEachLine(const wchar_t* text, F line) {
  for (const wchar_t* start = text;;) {
    const wchar_t* end = start;
    while (*end && *end != L'\n') ++end;
    line(start, static_cast<size_t>(end - start));
    if (!*end) return;
    start = end + 1;
  }
}

void AddQuads(std::vector<Vertex2D>* out, const wchar_t* s, size_t n, f32 x, f32 baseline, f32 sx, f32 sy,
              u32 argb) {
  f32 pen = x;
  for (size_t i = 0; i < n; ++i) {
    const Glyph* g = Font_GetGlyph(s[i]);
    if (!g) continue;
    if (g->width > 0 && g->height > 0) {
      const f32 x0 = pen + g->left * sx, y0 = baseline - g->top * sy;
      const f32 x1 = x0 + g->width * sx, y1 = y0 + g->height * sy;
      const Vertex2D q[6] = {{x0, y0, 0, 1, argb, g->u0, g->v0}, {x1, y0, 0, 1, argb, g->u1, g->v0},
                             {x1, y1, 0, 1, argb, g->u1, g->v1}, {x0, y0, 0, 1, argb, g->u0, g->v0},
                             {x1, y1, 0, 1, argb, g->u1, g->v1}, {x0, y1, 0, 1, argb, g->u0, g->v1}};
      out->insert(out->end(), q, q + 6);
    }
    pen += g->advance * sx;
  }
}

}  // namespace

f32 Text_Draw(f32 x, f32 y, u32 argb, f32 sx, f32 sy, u32 flags, const wchar_t* text) {
  if (!text) return 0;
  if (DrawLog_IsRecording()) {
    DrawRecord rec;
    rec.kind = DrawKind::Text;
    rec.x = x;
    rec.y = y;
    rec.sx = sx;
    rec.sy = sy;
    rec.colour = argb;
    rec.flags = flags;
    rec.text = text;
    DrawLog_Add(rec);
  }
  if (!Font_IsLoaded()) return 0;
  // Rasterise what is missing first, so that the atlas is uploaded once.
  for (const wchar_t* p = text; *p; ++p) Font_GetGlyph(*p);
  Font_Flush();

  const f32 lineStep = Font_GetLineHeight() * sy;
  const bool shadow = (flags & kTextNoShadow) == 0;
  const u32 shadowColour = (((argb >> 24) * 3 / 4) << 24);
  std::vector<Vertex2D> shadowQuads, quads;
  f32 widest = 0;
  f32 lineTop = y;
  ForEachLine(text, [&](const wchar_t* line, size_t n) {
    const f32 w = LineWidth(line, n) * sx;
    if (w > widest) widest = w;
    f32 left = x;
    if (flags & kTextAlignRight) left = x - w;
    else if (flags & kTextAlignCentre) left = x - w * 0.5f;
    const f32 baseline = lineTop + Font_GetAscender() * sy;
    if (shadow) AddQuads(&shadowQuads, line, n, left + 2 * sx, baseline + 2 * sy, sx, sy, shadowColour);
    AddQuads(&quads, line, n, left, baseline, sx, sy, argb);
    lineTop += lineStep;
  });
  GfxDevice* dev = Gfx_GetDevice();
  if (dev && dev->InScene()) {
    quads.insert(quads.begin(), shadowQuads.begin(), shadowQuads.end());
    if (!quads.empty()) {
      Draw2D_SetStates(dev, Font_GetAtlas(), kBlendAlpha);
      dev->DrawPrimitiveUP(kGfxTriangleList, static_cast<u32>(quads.size() / 3), quads.data(), sizeof(Vertex2D));
    }
  }
  return widest;
}

f32 Text_DrawF(f32 x, f32 y, u32 argb, f32 sx, f32 sy, u32 flags, const wchar_t* fmt, ...) {
  if (!fmt) return 0;
  va_list ap;
  va_start(ap, fmt);
  std::wstring s = Format(fmt, ap);
  va_end(ap);
  return Text_Draw(x, y, argb, sx, sy, flags, s.c_str());
}

f32 Text_FitScale(f32 s, f32 room, const wchar_t* text) {
  const f32 w = Text_GetWidth(s, text);
  return w > room && w > 0 ? s * (room > 0 ? room : 0) / w : s;
}

f32 Text_GetWidth(f32 sx, const wchar_t* text) {
  if (!text || !Font_IsLoaded()) return 0;
  f32 widest = 0;
  ForEachLine(text, [&](const wchar_t* line, size_t n) {
    const f32 w = LineWidth(line, n) * sx;
    if (w > widest) widest = w;
  });
  Font_Flush();
  return widest;
}

f32 Text_GetWidthF(f32 sx, f32, const wchar_t* fmt, ...) {
  if (!fmt) return 0;
  va_list ap;
  va_start(ap, fmt);
  std::wstring s = Format(fmt, ap);
  va_end(ap);
  return Text_GetWidth(sx, s.c_str());
}
