// Stand-ins for renderer functions whose real versions are not built yet.
#include "render/image.h"
#include "render/levelmesh.h"
#include "render/render.h"

// Stands in for the level mesh's device buffers, made by the level drawing.
void LevelMeshGpu_Release(LevelMesh* mesh) { mesh->gpu = nullptr; }

// Stands in for decoding a .jpg texture through the game's own JPEG codec
// (jpgInit, jpgRead from memory, jpgFree) until the codec lands.
bool Texture_DecodeJpeg(const u8*, size_t, DecodedImage*, std::string* error) {
  if (error) *error = "JPEG textures need the game's JPEG codec";
  return false;
}
