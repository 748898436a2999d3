// Stand-ins for renderer functions whose real versions are not built yet.
#include "render/levelmesh.h"
#include "render/render.h"

// Stands in for the level mesh's device buffers, made by the level drawing.
void LevelMeshGpu_Release(LevelMesh* mesh) { mesh->gpu = nullptr; }

// Stand-ins for the device and the frame passes, until the renderer has them.
#include "engine/engine.h"

// Stands in for the back-buffer width: the requested video width.
i32 Gfx_GetScreenWidth() { return g_VideoSettings.vid_width; }
// Stands in for the back-buffer height: the requested video height.
i32 Gfx_GetScreenHeight() { return g_VideoSettings.vid_height; }
// Stands in for opening the device's scene.
bool Gfx_BeginScene() { return true; }
// Stands in for closing the device's scene.
bool Gfx_EndScene() { return true; }
// Stands in for presenting the back buffer.
i32 Gfx_Present(u8 advanceTimer) {
  if (advanceTimer) Timer_Tick();
  return 0;
}
// Stands in for handing the camera's matrices to the device.
void Render_SetViewProjection(const Mat4&, const Mat4&) {}
// Stands in for the device check: never lost.
i32 Gfx_TestDevice() { return 0; }
// Stands in for the device reset.
bool Gfx_ResetDevice() { return true; }
// Stands in for releasing every device object.
void Gfx_ReleaseDeviceObjects() {}
// Stands in for making the device objects again.
void Gfx_RestoreDeviceObjects() {}
// Stands in for applying display settings to the device.
void Gfx_ApplyDisplaySettings() {}
// Stands in for following the window's new size.
void Gfx_OnWindowResized(i32, i32) {}
// Stands in for the text drawing.
f32 Text_Draw(const wchar_t*, f32, f32, u32, f32, f32, u32) { return 0; }
// Stands in for the render targets of the frame.
void Render_SetupFrameTargets() {}
// Stands in for the shadow map pass.
void Shadows_RenderMap() {}
// Stands in for drawing the level mesh.
void LevelRender_Draw() {}
// Stands in for drawing the actors (players or the rest).
void Actors_Render(u8) {}
// Stands in for drawing the shadows.
void Shadows_Draw() {}
// Stands in for drawing the decals.
void Decals_Draw() {}
// Stands in for the billboard update and draw (list 1).
void Billboards_Update(f32) {}
// Stands in for the billboard update and draw (list 2).
void Billboards2_Update(f32) {}
// Stands in for the particle effect update.
void Effects_Update(f32) {}
// Stands in for drawing the particle effects.
void Effects_Draw() {}
// Stands in for the explosion update.
void Explosions_Update(f32) {}
// Stands in for the post-processing chain.
void PostProcess_Run(f32) {}
