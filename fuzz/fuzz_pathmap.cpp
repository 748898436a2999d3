// Path-map images, then path searches over the grid they give between
// points taken from the input.
#include <cstring>

#include "fuzz_support.h"
#include "world/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzz::WriteScratch("levels/fuzz.tga", data, size);
  PathMap_Create("levels\\fuzz.tga");
  const Vec3 origin{0, 0, 0};
  PathMap_SetOrigin(&origin, 10.0f);
  // Four searches between points read from the first bytes of the input.
  for (size_t i = 0; i + 4 <= size && i < 16; i += 4) {
    const Vec3 a{(data[i] - 128) * 10.0f, 0, (data[i + 1] - 128) * 10.0f};
    const Vec3 b{(data[i + 2] - 128) * 10.0f, 0, (data[i + 3] - 128) * 10.0f};
    const i32 rc = PathMap_FindPath(a, b);
    const i32 len = PathMap_GetPathLength();
    PathCell cells[kMaxPathCells];
    const i32 copied = PathMap_CopyPath(cells, kMaxPathCells);
    if (copied < 0 || copied > kMaxPathCells) __builtin_trap();
    for (i32 k = 0; k < copied; ++k)
      if (cells[k].column < 0 || cells[k].column >= kPathGridSize || cells[k].row < 0 || cells[k].row >= kPathGridSize)
        __builtin_trap();
    (void)rc, (void)len;
    Vec3 probe;
    PathMap_ProbeBlockedWest(a, &probe);
  }
  PathMap_ResetSearch();
  return 0;
}
