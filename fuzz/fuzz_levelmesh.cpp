// Level chunk files, read through the game path as a level is, then the
// named-point and collision queries over what was read.
#include <string>

#include "fuzz_support.h"
#include "render/levelmesh.h"
#include "render/render.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  LevelMesh_SetLoadTextures(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (4u << 20)) return 0;
  fuzz::WriteScratch("levels/fuzz.map", data, size);
  LevelMesh* m = LevelMesh_Load("levels\\fuzz.map", 1);
  if (m) {
    const int n = LevelMesh_CollectHelpersByPrefix(m, "spawn");
    for (int i = 0; i < n; ++i) LevelMesh_GetCollectedName(i);
    Vec3 v;
    for (size_t i = 0; i < m->helpers.size() && i < 8; ++i) {
      const LevelHelper* h = LevelMesh_GetHelper(m, static_cast<int>(i));
      if (!h) __builtin_trap();
      LevelMesh_GetHelperPosition(m, h->name, &v, -1);
      LevelMesh_GetHelperRotation(m, h->name, &v, 3);
    }
    LevelMesh_GetHelper(m, -1);
    LevelMesh_GetHelper(m, static_cast<int>(m->helpers.size()));
    // The collision view must only name vertices the mesh has.
    const LevelCollisionView view = LevelMesh_GetCollisionView(m);
    volatile f32 sink = 0;
    for (u32 f = 0; f < view.faceCount; ++f)
      for (int k = 0; k < 3; ++k) {
        const u16 i = view.indices[f * 3 + k];
        if (i >= view.vertexCount) __builtin_trap();
        sink = sink + view.positions[static_cast<size_t>(i) * (view.vertexStride / sizeof(f32))];
      }
    LevelMesh_Release(m);
    delete m;
  }
  return 0;
}
