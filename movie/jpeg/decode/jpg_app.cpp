// JFIF (with thumbnails), Adobe and comment segments.
#include <cstring>

#include "movie/jpeg/decode/jpg_decode.h"

namespace {

std::uint32_t Be16(const std::uint8_t* p) { return (static_cast<std::uint32_t>(p[0]) << 8) | p[1]; }

// Writes an RGB thumbnail (or palette-indexed one) into the caller's DIB.
// The DIB must hold it whole: refused before anything is written.
std::int32_t WriteThumbnail(JPG_STATE* st, const std::uint8_t* pixels, std::uint32_t xt, std::uint32_t yt,
                            const std::uint8_t* palette) {
  const std::int64_t rowBytes = st->DibLineBytes < 0 ? -static_cast<std::int64_t>(st->DibLineBytes) : st->DibLineBytes;
  const std::int64_t height = st->DibHeight < 0 ? -static_cast<std::int64_t>(st->DibHeight) : st->DibHeight;
  if (!st->DibPixels || xt > static_cast<std::uint32_t>(st->DibWidth) || yt > height ||
      3 * static_cast<std::int64_t>(xt) > rowBytes)
    return JPG_ERR_THUMB_TOO_SMALL;
  const bool rgb = st->DibColor == JPG_COLOR_RGB;
  // Rows start at the image's top row, wherever the DIB keeps it.
  std::uint8_t* row = st->stream.output_row ? st->stream.output_row : st->DibPixels;
  for (std::uint32_t y = 0; y < yt; ++y, row += st->DibLineBytes) {
    for (std::uint32_t x = 0; x < xt; ++x) {
      const std::uint8_t* src = palette ? palette + 3 * pixels[y * xt + x] : pixels + 3 * (y * xt + x);
      std::uint8_t* dst = row + 3 * x;
      if (rgb) {
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
      } else {
        dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
      }
    }
  }
  return JPG_SUCCESS;
}

}  // namespace

std::int32_t Jpg_ReadAPP0(JPG_STATE* st) {
  JpgStreamBuffer* s = &st->stream;
  JpgPayload seg;
  if (Jpg_ReadSegmentLength(s, &seg) != JPG_SUCCESS) return JPG_SUCCESS;
  const std::uint32_t size = seg.size;
  if (size < 14) return JPG_SUCCESS;
  if (Jpg_TakePayload(s, &seg) != JPG_SUCCESS) return JPG_ERR_DATA;
  const std::uint8_t* p = seg.data;
  if (st->frame_pending == 0) return JPG_SUCCESS;
  const bool thumbType = st->IoType == 20 || st->IoType == 21;
  if (std::memcmp(p, "JFIF", 5) == 0) {
    st->jfif_found = 1;
    st->jfif_version = static_cast<std::uint16_t>(Be16(p + 5));
    st->density_units = p[7];
    st->density_x = static_cast<std::uint16_t>(Be16(p + 8));
    st->density_y = static_cast<std::uint16_t>(Be16(p + 10));
    const std::uint32_t xt = p[12], yt = p[13];
    if (xt == 0 || yt == 0) return JPG_SUCCESS;
    st->ThumbWidth = static_cast<std::int32_t>(xt);
    st->ThumbHeight = static_cast<std::int32_t>(yt);
    if (!thumbType || 14 + 3 * xt * yt > size) return JPG_SUCCESS;
    return WriteThumbnail(st, p + 14, xt, yt, nullptr);
  }
  if (std::memcmp(p, "JFXX", 5) == 0) {
    const std::uint8_t code = p[5];
    const std::uint32_t xt = p[6], yt = p[7];
    if (code == 0x11) {
      if (!thumbType || 776 + xt * yt > size) return JPG_SUCCESS;
      st->ThumbWidth = static_cast<std::int32_t>(xt);
      st->ThumbHeight = static_cast<std::int32_t>(yt);
      return WriteThumbnail(st, p + 8 + 768, xt, yt, p + 8);
    }
    if (code == 0x13) {
      // As the JFIF thumbnail: the size is reported by every read type.
      if (xt == 0 || yt == 0) return JPG_SUCCESS;
      st->ThumbWidth = static_cast<std::int32_t>(xt);
      st->ThumbHeight = static_cast<std::int32_t>(yt);
      if (!thumbType || 8 + 3 * xt * yt > size) return JPG_SUCCESS;
      return WriteThumbnail(st, p + 8, xt, yt, nullptr);
    }
  }
  return JPG_SUCCESS;
}

std::int32_t Jpg_ReadAPP14(JPG_STATE* st) {
  JpgStreamBuffer* s = &st->stream;
  JpgPayload seg;
  std::int32_t rc = Jpg_ReadSegmentLength(s, &seg);
  if (rc) return rc;
  if (seg.size < 12) return JPG_SUCCESS;
  rc = Jpg_TakePayload(s, &seg);
  if (rc) return rc;
  const std::uint8_t* p = seg.data;
  if (std::memcmp(p, "Adobe", 5) == 0) {
    st->adobe_version = static_cast<std::uint16_t>(Be16(p + 5));
    st->adobe_flags0 = static_cast<std::uint16_t>(Be16(p + 7));
    st->adobe_flags1 = static_cast<std::uint16_t>(Be16(p + 9));
    st->adobe_transform = p[11];
    st->adobe_found = 1;
  }
  return JPG_SUCCESS;
}

std::int32_t Jpg_ReadCOM(JPG_STATE* st) {
  JpgStreamBuffer* s = &st->stream;
  JpgPayload seg;
  std::int32_t rc = Jpg_ReadSegmentLength(s, &seg);
  if (rc) return rc;
  if (Jpg_TakePayload(s, &seg) != JPG_SUCCESS) return JPG_ERR_DATA;
  const std::uint32_t n = seg.size;
  const std::uint8_t* p = seg.data;
  rc = JPG_SUCCESS;
  if (st->frame_pending != 0 && st->jpeg_comment) {
    const std::uint32_t capacity = st->jpeg_comment_size;
    if (n > capacity) {
      std::memcpy(st->jpeg_comment, p, capacity);
      rc = JPG_ERR_COMMENT_BUFFER;
    } else {
      std::memcpy(st->jpeg_comment, p, n);
    }
    st->jpeg_comment_size = static_cast<std::uint16_t>(n);
  }
  return rc;
}
