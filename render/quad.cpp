// Screen quads: textured and rotated, or of one colour.
#include "render/draw2d.h"

void Quad_DrawRotated(TextureHandle texture, const Vec2* pos, const Vec2* size, f32 u0, f32 u1, f32 v0, f32 v1, u32,
                      u32 argb, u32, u32, f32 angle) {
  if (!pos || !size) return;
  if (DrawLog_IsRecording()) {
    DrawRecord rec;
    rec.kind = DrawKind::Quad;
    if (texture) rec.texture = Texture_GetName(texture);
    rec.x = pos->x;
    rec.y = pos->y;
    rec.sx = size->x;
    rec.sy = size->y;
    rec.colour = argb;
    DrawLog_Add(rec);
  }
  Vec2 corners[4];
  Draw2D_RotatedCorners(pos->x, pos->y, size->x, size->y, angle, corners);
  const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Draw2D_Quad(texture, corners, uv, argb, kBlendAlpha);
}

void Quad_DrawColored(f32 x, f32 y, f32 width, f32 height, u32 argb) {
  const Vec2 corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  const Vec2 uv[4] = {};
  Draw2D_Quad(nullptr, corners, uv, argb, kBlendAlpha);
}
