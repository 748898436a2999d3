// A vector of a folder whose records the seam tool does not list.
#pragma once

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
