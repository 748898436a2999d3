// The game's font: FreeType glyphs packed into one texture.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unordered_map>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "render/font.h"

namespace {

// No font comes with the game data; one from Debian's font packages is used.
// The layouts were made for a narrow sans with Arial's widths: Liberation Sans
// has them (fonts-liberation); the wider DejaVu Sans is only a fallback.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};
constexpr int kPixelSize = 27;  // gives a line of about 32 pixels
constexpr u32 kAtlasSize = 512;

struct FontState {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  TextureHandle atlas = nullptr;
  GfxLockedRect locked;  // valid while dirty
  bool dirty = false;
  u32 penX = 1, penY = 1, rowHeight = 0;
  std::unordered_map<wchar_t, Glyph> glyphs;
  f32 lineHeight = 0, ascender = 0;
};
FontState g_font;

u8* AtlasBits() {
  if (!g_font.dirty) {
    if (!g_font.atlas->LockRect(&g_font.locked)) return nullptr;
    g_font.dirty = true;
  }
  return static_cast<u8*>(g_font.locked.bits);
}

// Empties the atlas when it is full; the glyphs are rasterised again.
void ResetAtlas() {
  g_font.glyphs.clear();
  g_font.penX = g_font.penY = 1;
  g_font.rowHeight = 0;
  if (u8* bits = AtlasBits()) std::memset(bits, 0, static_cast<size_t>(g_font.locked.pitch) * kAtlasSize);
}

const Glyph* Rasterise(wchar_t c) {
  FT_Face face = g_font.face;
  if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
    if (c == L'?') return nullptr;
    return Font_GetGlyph(L'?');
  }
  const FT_Bitmap& bm = face->glyph->bitmap;
  const u32 w = bm.width, h = bm.rows;
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return nullptr;
  if (g_font.penX + w + 1 > kAtlasSize) {
    g_font.penX = 1;
    g_font.penY += g_font.rowHeight + 1;
    g_font.rowHeight = 0;
  }
  if (g_font.penY + h + 1 > kAtlasSize) {
    ResetAtlas();
  }
  u8* bits = AtlasBits();
  if (!bits) return nullptr;
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      u8 a = bm.buffer[static_cast<ptrdiff_t>(y) * bm.pitch + x];
      u8* p = bits + static_cast<size_t>(g_font.penY + y) * g_font.locked.pitch + (g_font.penX + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = a;
    }
  Glyph g;
  g.u0 = static_cast<f32>(g_font.penX) / kAtlasSize;
  g.v0 = static_cast<f32>(g_font.penY) / kAtlasSize;
  g.u1 = static_cast<f32>(g_font.penX + w) / kAtlasSize;
  g.v1 = static_cast<f32>(g_font.penY + h) / kAtlasSize;
  g.width = static_cast<i32>(w);
  g.height = static_cast<i32>(h);
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.advance = static_cast<f32>(face->glyph->advance.x) / 64.0f;
  g_font.penX += w + 1;
  if (h > g_font.rowHeight) g_font.rowHeight = h;
  return &(g_font.glyphs[c] = g);
}

}  // namespace

bool Font_Init() {
  Font_Shutdown();
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return false;
  if (FT_Init_FreeType(&g_font.lib) != 0) {
    Console_Printf(L"Font_Init(): Failed (FreeType)");
    return false;
  }
  for (const char* f : kFontFiles) {
    if (FT_New_Face(g_font.lib, f, 0, &g_font.face) == 0) {
      Console_Printf(L"...font %hs", f);
      break;
    }
    g_font.face = nullptr;
  }
  if (!g_font.face || FT_Set_Pixel_Sizes(g_font.face, 0, kPixelSize) != 0) {
    Console_Printf(L"Font_Init(): Failed (no font file)");
    Font_Shutdown();
    return false;
  }
  g_font.atlas = dev->CreateTexture(kAtlasSize, kAtlasSize, kGfxFmtA8R8G8B8);
  if (!g_font.atlas) {
    Console_Printf(L"Font_Init(): Failed (atlas texture)");
    Font_Shutdown();
    return false;
  }
  g_font.lineHeight = static_cast<f32>(g_font.face->size->metrics.height) / 64.0f;
  g_font.ascender = static_cast<f32>(g_font.face->size->metrics.ascender) / 64.0f;
  // The printable Latin-1 characters are ready from the start, in one upload.
  ResetAtlas();
  for (wchar_t c = 32; c < 256; ++c)
    if (c < 127 || c > 160) Font_GetGlyph(c);
  Font_Flush();
  Console_Printf(L"Font_Init(): OK");
  return true;
}

void Font_Shutdown() {
  if (g_font.atlas) {
    if (g_font.dirty) g_font.atlas->UnlockRect();
    g_font.atlas->Release();
  }
  g_font.atlas = nullptr;
  g_font.dirty = false;
  g_font.glyphs.clear();
  if (g_font.face) FT_Done_Face(g_font.face);
  g_font.face = nullptr;
  if (g_font.lib) FT_Done_FreeType(g_font.lib);
  g_font.lib = nullptr;
  g_font.lineHeight = g_font.ascender = 0;
}

bool Font_IsLoaded() { return g_font.atlas != nullptr; }

f32 Font_GetLineHeight() { return g_font.lineHeight; }

f32 Font_GetAscender() { return g_font.ascender; }

TextureHandle Font_GetAtlas() { return g_font.atlas; }

const Glyph* Font_GetGlyph(wchar_t c) {
  if (!g_font.atlas) return nullptr;
  auto it = g_font.glyphs.find(c);
  if (it != g_font.glyphs.end()) return &it->second;
  return Rasterise(c);
}

void Font_Flush() {
  if (g_font.dirty) {
    g_font.atlas->UnlockRect();
    g_font.dirty = false;
  }
}
