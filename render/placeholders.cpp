// Stand-ins for renderer functions that are not built yet; each does the
// least that keeps its callers sound.
#include "render/render.h"

// Stands in for the device accessor: no device.
GfxDevice* Gfx_GetDevice() { return nullptr; }
// Stands in for the back-buffer size.
i32 Gfx_GetScreenWidth() { return 1280; }
i32 Gfx_GetScreenHeight() { return 720; }
// Stands in for the projection: nothing is on screen.
bool Gfx_WorldToScreen(const Mat4*, const Vec3&, Vec2* out) {
  if (out) *out = Vec2{};
  return false;
}
// Stands in for the text drawer.
f32 Text_Draw(f32, f32, u32, f32, f32, u32, const wchar_t*) { return 0; }
// Stands in for the sprite drawer.
void Sprite_DrawTexture(u32, f32, f32, f32, f32, const i32*, u32, f32, u32) {}
// Stands in for the texture cache: no texture.
u32 Texture_Load(const char*) { return 0; }
void Texture_Release(u32) {}
// Stands in for the skinned-model renderable: none.
Cal3DRenderableActor* Cal3DRenderableActor_Create(GfxDevice*, Cal3DActor*, u8) { return nullptr; }
void Cal3DRenderer_SetSubmeshVisible(Cal3DRenderableActor*, i32, bool) {}
// Stands in for the particle effects.
void* Effects_Spawn(i32, u8, const Vec3*, const Vec3*, const Vec3*, f32) { return nullptr; }
void Effects_RemoveByOwner(CActor*) {}
void Emitters_RemoveByOwner(CActor*) {}
// Stands in for the billboards and blob shadows.
i32 Billboard_RemoveByOwner(CActor*, u32) { return 0; }
bool Billboard2_RemoveById(u32) { return false; }
bool BlobShadow_RemoveById(u32) { return false; }
// Stands in for the decal budget.
void Decals_SetMax(i32) {}
void Decals_SetLifetime(f32) {}
// Stands in for the effect-template ids of the hit blood.
i32 Effects_HitBloodTemplate(i32) { return -1; }
// Stands in for the default render states.
void Gfx_SetDefaultRenderStates(GfxDevice*) {}
// Stand in for the world-space line drawing of the debug views.
void Gfx_DrawCross(const Vec3&, f32, u32, i32, i32) {}
void Gfx_DrawAdditiveQuad(const Vec3&, const Vec3&, u32, i32, i32) {}
// Stands in for the frustum test: everything is visible.
bool Frustum_IsSphereVisible(const Vec3&, f32) { return true; }
// Stands in for the renderable colour.
void Cal3DRenderable_SetColor(Cal3DRenderableActor*, f32, f32, f32) {}
// Stand in for the actor pass's effect templates: none.
i32 Effects_GasLandingTemplate() { return -1; }
i32 Effects_BloodSpurtTemplate() { return -1; }
