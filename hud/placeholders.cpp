// Stand-ins for HUD functions that are not built yet.
#include "hud/hud.h"

// Defined here until the score panel owns them.
Vec3 g_ObjectivePoints[2] = {{-560, 0, 50}, {-560, 0, -170}};

// Stand in for the objective points and their highlight.
f32 g_HudObjectiveHighlight = 0;
bool Hud_GetObjectivePoint(i32, Vec3* out) {
  if (out) *out = {0, 0, 0};
  return false;
}
