// The texture file readers. Each decodes a whole file in memory into 32-bit
// B, G, R, A pixels, top row first, and checks every size against the
// bytes it has: a damaged file gives false and a reason, never a read past
// the end.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

struct DecodedImage {
  i32 width = 0;
  i32 height = 0;
  std::vector<u8> bgra;
};

// Images larger than this on a side are refused.
constexpr i32 kMaxImageSide = 8192;

// TGA: colour-mapped, true colour (15, 16, 24, 32 bits) and grey (8, 16
// bits), plain or run-length, bottom-up or top-down, either direction.
bool Tga_Decode(const u8* data, size_t size, DecodedImage* out, std::string* error);
// DDS: the top level of uncompressed (bit masks; RGB, luminance, alpha)
// and DXT1, DXT3, DXT5 images.
bool Dds_Decode(const u8* data, size_t size, DecodedImage* out, std::string* error);
// Decodes the DXT blocks of a w x h image (DXT1 when fourcc is 1, else 3 or
// 5) into out->bgra; size is the bytes available.
bool Dds_DecodeDxt(int dxt, const u8* data, size_t size, i32 w, i32 h, DecodedImage* out);
// JPEG through the game's own codec.
bool Texture_DecodeJpeg(const u8* data, size_t size, DecodedImage* out, std::string* error);
