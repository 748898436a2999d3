// The glyph cache behind the text routines.
#pragma once

#include "render/render.h"

struct Glyph {
  f32 u0, v0, u1, v1;  // atlas texels as 0..1
  i32 width, height;   // bitmap size in pixels
  i32 left, top;       // bitmap offset from the pen on the baseline (top up)
  f32 advance;         // pen advance in pixels
};

// The glyph of a character (rasterised on first use); null without a font.
// Glyphs rasterised since the last Font_Flush are uploaded by it.
const Glyph* Font_GetGlyph(wchar_t c);
void Font_Flush();
TextureHandle Font_GetAtlas();
f32 Font_GetAscender();
