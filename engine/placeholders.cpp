// Stand-ins for engine-frame functions that are not built yet.
#include "engine/engine.h"

// Stands in for the camera's transition value: no opening move.
f32 g_LevelIntroTime = 1.0f;
// Stands in for the pad state: no pads.
bool Input_IsPadConnected(i32) { return false; }
// Stands in for the cursor: the top left corner.
void Input_GetCursorPos(i32* x, i32* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}
void Input_GetPadCursor(i32, i32* x, i32* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}
// Stands in for the camera ray: straight down from 10 m.
void Camera_GetPickRay(f32, f32, Vec3* origin, Vec3* direction) {
  if (origin) *origin = Vec3{0, 393.7008f, 0};
  if (direction) *direction = Vec3{0, -1, 0};
}
// Stands in for the camera distance.
f32 Camera_GetDistance() { return 393.7008f; }
// Stands in for the camera's eye position: the world origin.
Vec3* Camera_GetEyePosition(Vec3* out) {
  *out = Vec3{};
  return out;
}
