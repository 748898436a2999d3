// Stand-ins for functions whose real versions are not built yet.
#include "render/render.h"

// Stands in for the render targets of the frame.
void Render_SetupFrameTargets() {}
// Stands in for the shadow map pass.
void Shadows_RenderMap() {}
// Stands in for drawing the soft shadows.
void Shadows_Draw() {}
// Stands in for the post-processing chain.
void PostProcess_Run(f32) {}
// Stand in for the soft shadows: none, so nothing to switch.
bool SoftShadows_IsEnabled() { return false; }
void SoftShadows_SetShadowMapEnabled(u8) {}
void SoftShadows_SetBlurEnabled(u8) {}
void SoftShadows_SetQualityFlag(u8) {}
