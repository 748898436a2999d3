// Stand-ins for functions whose real versions are not built yet.
#include "render/image.h"
#include "render/levelmesh.h"
#include "render/effects.h"
#include "render/render.h"

// Stands in for the level mesh's device buffers, made by the level drawing.
void LevelMeshGpu_Release(LevelMesh* mesh) { mesh->gpu = nullptr; }

// Stands in for decoding a .jpg texture through the game's own JPEG codec
// (jpgInit, jpgRead from memory, jpgFree) until the codec lands.
bool Texture_DecodeJpeg(const u8*, size_t, DecodedImage*, std::string* error) {
  if (error) *error = "JPEG textures need the game's JPEG codec";
  return false;
}

// Stands in for the skinned-model renderer, which is not built yet.
bool Cal3DRenderer_IsAvailable() { return false; }
// Stands in for the skinned-model renderable: none.
Cal3DRenderableActor* Cal3DRenderableActor_Create(GfxDevice*, Cal3DActor*, u8) { return nullptr; }
void Cal3DRenderer_SetSubmeshVisible(Cal3DRenderableActor*, i32, bool) {}
// Stands in for a public name of the two hit-blood effect templates.
i32 Effects_HitBloodTemplate(i32 which) { return which ? kFxHitBlood2 : kFxHitBlood1; }
