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
// Stands in for the soft-shadow capability: none.
bool Shadows_SoftAvailable() { return false; }
