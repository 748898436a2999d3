// Stand-ins for renderer functions whose real versions are not built yet.
#include "render/image.h"
#include "render/render.h"

// Stands in for decoding a .jpg texture through the game's own JPEG codec
// (jpgInit, jpgRead from memory, jpgFree) until the codec lands.
bool Texture_DecodeJpeg(const u8*, size_t, DecodedImage*, std::string* error) {
  if (error) *error = "JPEG textures need the game's JPEG codec";
  return false;
}

// Stands in for the particle effects.
void* Effects_Spawn(i32, u8, const Vec3*, const Vec3*, const Vec3*, f32) { return nullptr; }
void Effects_RemoveByOwner(CActor*) {}
void Emitters_RemoveByOwner(CActor*) {}
// Stands in for the billboards and blob shadows.
i32 Billboard_RemoveByOwner(CActor*, TextureHandle) { return 0; }
bool Billboard2_RemoveById(u32) { return false; }
bool BlobShadow_RemoveById(u32) { return false; }
// Stands in for the decal budget.
void Decals_SetMax(i32) {}
void Decals_SetLifetime(f32) {}
// Stands in for the effect-template ids of the hit blood.
i32 Effects_HitBloodTemplate(i32) { return -1; }
