// The level light as the world and character draws set it on the device.
#pragma once

#include "render/render.h"

// Light 0 from the light vector with the level's directional colour, and the
// ambient render state from the level's ambient colour, both times scale;
// lighting on.
void LevelRender_ApplyLight(GfxDevice* dev, f32 scale);
