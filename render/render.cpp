// The current camera matrices.
#include "render/render.h"

namespace {
Mat4 g_view;
Mat4 g_proj = Mat4_PerspectiveFovLH(0.785398f, 16.0f / 9.0f, 10.0f, 10000.0f);
}  // namespace

void Render_SetViewProjection(const Mat4& view, const Mat4& proj) {
  g_view = view;
  g_proj = proj;
  if (GfxDevice* dev = Gfx_GetDevice()) {
    Gfx_SetTransform(dev, kGfxView, view);
    Gfx_SetTransform(dev, kGfxProjection, proj);
  }
}

const Mat4& Render_GetView() { return g_view; }

const Mat4& Render_GetProjection() { return g_proj; }

Mat4 Render_MakeProjection(f32 fovY, f32 aspect, f32 zNear, f32 zFar) {
  return Mat4_PerspectiveFovLH(fovY, aspect, zNear, zFar);
}

namespace {
// Down and slightly across the level, so that walls and characters show
// their shape.
Vec4 g_lightVector{-0.3f, -0.866f, 0.4f, 0.0f};
Mat4 g_lightViewProj = Mat4_Identity();
}  // namespace

void Render_SetLightVector(f32 x, f32 y, f32 z, f32 w) { g_lightVector = Vec4{x, y, z, w}; }

const Vec4& Render_GetLightVector() { return g_lightVector; }

void Render_SetLightViewProjection(const Mat4& viewProj) { g_lightViewProj = viewProj; }

const Mat4& Render_GetLightViewProjection() { return g_lightViewProj; }
