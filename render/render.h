// Renderer: what the other subsystems may call of it.
#pragma once

#include "engine/types.h"

// ---- Level meshes (chunk files; see docs/level-format.md) --------------------

struct LevelMesh;
struct LevelHelper;

// Reads a chunk file (retried with the extension ".gls"); null when neither
// reads. loadMaterials: the materials' textures are loaded for drawing (only
// while LevelMesh_SetLoadTextures is on). Delete the result after
// LevelMesh_Release.
LevelMesh* LevelMesh_Load(const char* path, u8 loadMaterials);
// Frees a mesh's buffers; the object stays valid (empty) until deleted.
void LevelMesh_Release(LevelMesh* mesh);
// Frees the buffers of every level mesh still alive.
void LevelMesh_FreeAll();
// Whether later loads read their materials' textures.
void LevelMesh_SetLoadTextures(u8 on);
// Copies the names of the named points that start with prefix (case as
// written) into the collected-name list; returns their number.
int LevelMesh_CollectHelpersByPrefix(const LevelMesh* scene, const char* prefix);
// The i-th collected name, or null.
const char* LevelMesh_GetCollectedName(int index);
// The first named point equal to name ignoring case (only the first n
// characters when n is not -1): writes its position plus the mesh origin and
// returns its index, or -1.
int LevelMesh_GetHelperPosition(const LevelMesh* scene, const char* name, Vec3* out, int n);
// The named point of that index, or null.
const LevelHelper* LevelMesh_GetHelper(const LevelMesh* scene, int index);
// The point's rotation in radians with x negated; index or -1.
int LevelMesh_GetHelperRotation(const LevelMesh* scene, const char* name, Vec3* out, int n);

// The triangles of a mesh as the physics cooking reads them: positions first
// in each vertex (stride bytes apart), three 16-bit indices per face.
struct LevelCollisionView {
  u32 faceCount = 0;
  u32 vertexCount = 0;
  u32 attributeCount = 0;
  u32 vertexStride = 0;
  const f32* positions = nullptr;
  const u16* indices = nullptr;
};
LevelCollisionView LevelMesh_GetCollisionView(const LevelMesh* mesh);

// Releases the device buffers made for drawing a mesh (nothing when none).
void LevelMeshGpu_Release(LevelMesh* mesh);

// ---- Device, scene and frame passes (called by the engine frame) -------------

// Back-buffer size in pixels.
i32 Gfx_GetScreenWidth();
i32 Gfx_GetScreenHeight();
// Stamps the frame start and opens the scene; false when it cannot begin.
bool Gfx_BeginScene();
// Closes an open scene; false when none was open.
bool Gfx_EndScene();
// Presents the back buffer and counts the frame (advanceTimer: Timer_Tick first).
i32 Gfx_Present(u8 advanceTimer);
// The camera's matrices for this frame (row vectors, left-handed, z 0..1).
void Render_SetViewProjection(const Mat4& view, const Mat4& proj);
// 0 the device is ready, 1 lost, 2 lost and ready to be reset.
i32 Gfx_TestDevice();
bool Gfx_ResetDevice();
// Device objects released on loss and made again after a reset.
void Gfx_ReleaseDeviceObjects();
void Gfx_RestoreDeviceObjects();
// Applies the requested display mode, window style, antialiasing and vsync.
void Gfx_ApplyDisplaySettings();
void Gfx_OnWindowResized(i32 width, i32 height);
// Draws wide text; returns its width in pixels.
f32 Text_Draw(const wchar_t* text, f32 x, f32 y, u32 argb, f32 scaleX, f32 scaleY, u32 align);
// The game frame's render passes.
void Render_SetupFrameTargets();
void Shadows_RenderMap();
void LevelRender_Draw();
void Actors_Render(u8 players);
void Shadows_Draw();
void Decals_Draw();
void Billboards_Update(f32 dt);
void Billboards2_Update(f32 dt);
void Effects_Update(f32 dt);
void Effects_Draw();
void Explosions_Update(f32 dt);
void PostProcess_Run(f32 dt);
