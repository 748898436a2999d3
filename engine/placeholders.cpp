// Stand-ins for engine-frame calls whose real code is not written yet.
#include "engine/engine.h"

// Stands in for the camera's eye position: the world origin.
Vec3* Camera_GetEyePosition(Vec3* out) {
  *out = Vec3{};
  return out;
}
