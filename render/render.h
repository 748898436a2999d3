// Renderer: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

struct CActor;
struct Cal3DActor;
struct GfxDevice;
struct Cal3DRenderableActor;

// ---- Not built yet: placeholders (render/placeholders.cpp) ------------------------

// The device; null before start-up and in headless runs.
GfxDevice* Gfx_GetDevice();
i32 Gfx_GetScreenWidth();
i32 Gfx_GetScreenHeight();
// Maps a world point to the screen; false when it is not in front of the camera.
bool Gfx_WorldToScreen(const Mat4* world, const Vec3& point, Vec2* out);
f32 Text_Draw(f32 x, f32 y, u32 colour, f32 sx, f32 sy, u32 flags, const wchar_t* text);
void Sprite_DrawTexture(u32 texture, f32 x, f32 y, f32 sx, f32 sy, const i32* srcRect, u32 colour, f32 rotation,
                        u32 flags);
// Texture-cache handles; 0 means none.
u32 Texture_Load(const char* name);
void Texture_Release(u32 texture);
Cal3DRenderableActor* Cal3DRenderableActor_Create(GfxDevice* device, Cal3DActor* tmpl, u8 hardware);
void Cal3DRenderer_SetSubmeshVisible(Cal3DRenderableActor* renderable, i32 submesh, bool visible);
void* Effects_Spawn(i32 templateId, u8 force, const Vec3* position, const Vec3* a, const Vec3* b, f32 scale);
void Effects_RemoveByOwner(CActor* owner);
void Emitters_RemoveByOwner(CActor* owner);
i32 Billboard_RemoveByOwner(CActor* owner, u32 texture);
bool Billboard2_RemoveById(u32 id);
bool BlobShadow_RemoveById(u32 id);
void Decals_SetMax(i32 n);
void Decals_SetLifetime(f32 seconds);
// The two hit-blood effect templates.
i32 Effects_HitBloodTemplate(i32 which);
// Default sampler, texture-stage and render states (the debug views draw with them).
void Gfx_SetDefaultRenderStates(GfxDevice* device);
// Two crossing world-space lines of the half size around the point.
void Gfx_DrawCross(const Vec3& point, f32 halfSize, u32 argb, i32 unused1 = 0, i32 unused2 = 0);
// The world-space segment between the points, additively blended.
void Gfx_DrawAdditiveQuad(const Vec3& a, const Vec3& b, u32 argb, i32 unused1 = 0, i32 unused2 = 0);
// False only when the sphere lies wholly outside the view frustum.
bool Frustum_IsSphereVisible(const Vec3& centre, f32 radius);
// The three colour components of a model's renderable (pickups pulse them).
void Cal3DRenderable_SetColor(Cal3DRenderableActor* renderable, f32 r, f32 g, f32 b);
// Effect templates of the actor pass: the gas-bottle landing and the blood
// spurt of a headless body; -1 when there is none.
i32 Effects_GasLandingTemplate();
i32 Effects_BloodSpurtTemplate();
