// 2D lines.
#include "render/draw2d.h"

void Line_Draw(const Vec2& a, const Vec2& b, u32 argb) {
  if (DrawLog_IsRecording()) {
    DrawRecord rec;
    rec.kind = DrawKind::Line;
    rec.x = a.x;
    rec.y = a.y;
    rec.sx = b.x;
    rec.sy = b.y;
    rec.colour = argb;
    DrawLog_Add(rec);
  }
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return;
  Draw2D_SetStates(dev, nullptr, kBlendAlpha);
  // The game's integer positions are pixel centres; OpenGL's lie half a pixel on.
  const Vertex2D v[2] = {{a.x + 0.5f, a.y + 0.5f, 0, 1, argb, 0, 0}, {b.x + 0.5f, b.y + 0.5f, 0, 1, argb, 0, 0}};
  dev->DrawPrimitiveUP(kGfxLineList, 1, v, sizeof(Vertex2D));
}
