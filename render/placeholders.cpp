// Stand-ins for renderer functions whose real versions are not built yet.
#include "render/levelmesh.h"
#include "render/render.h"

// Stands in for the level mesh's device buffers, made by the level drawing.
void LevelMeshGpu_Release(LevelMesh* mesh) { mesh->gpu = nullptr; }
