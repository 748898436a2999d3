// Stand-ins for functions whose real versions are not built yet.
#include "render/image.h"
#include "render/effects.h"
#include "render/render.h"


// Stands in for a public name of the two hit-blood effect templates.
i32 Effects_HitBloodTemplate(i32 which) { return which ? kFxHitBlood2 : kFxHitBlood1; }
// Stand-ins for the device checks and the game frame's passes.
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
// Stands in for the render targets of the frame.
void Render_SetupFrameTargets() {}
// Stands in for the shadow map pass.
void Shadows_RenderMap() {}
// Stands in for drawing the soft shadows.
void Shadows_Draw() {}
// Stands in for the post-processing chain.
void PostProcess_Run(f32) {}
// Stands in for a public name of the gas-landing effect template.
i32 Effects_GasLandingTemplate() { return kFxGasLanding; }
