// 2D sprites.
#include "render/draw2d.h"

void Sprite_DrawTexture(TextureHandle texture, f32 x, f32 y, const Vec2* scale, const TexRect* source, u32 argb,
                        f32 rotation, u32 flags) {
  if (!texture) return;
  if (DrawLog_IsRecording()) {
    DrawRecord rec;
    rec.kind = DrawKind::Sprite;
    rec.texture = Texture_GetName(texture);
    if (source) rec.source = *source;
    rec.hasSource = source != nullptr;
    rec.x = x;
    rec.y = y;
    rec.sx = scale ? scale->x : 1.0f;
    rec.sy = scale ? scale->y : 1.0f;
    rec.colour = argb;
    rec.flags = flags;
    rec.rotation = rotation;
    DrawLog_Add(rec);
  }
  const f32 tw = static_cast<f32>(texture->Width()), th = static_cast<f32>(texture->Height());
  TexRect r{0, 0, static_cast<i32>(texture->Width()), static_cast<i32>(texture->Height())};
  if (source) r = *source;
  const f32 sx = scale ? scale->x : 1.0f, sy = scale ? scale->y : 1.0f;
  const f32 w = static_cast<f32>(r.right - r.left) * sx, h = static_cast<f32>(r.bottom - r.top) * sy;
  Vec2 corners[4];
  Draw2D_RotatedCorners(x, y, w, h, rotation, corners);
  const f32 u0 = r.left / tw, u1 = r.right / tw, v0 = r.top / th, v1 = r.bottom / th;
  const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Draw2D_Quad(texture, corners, uv, argb, kBlendAlpha);
}
