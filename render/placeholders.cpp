// Stand-ins for functions whose real versions are not built yet.
#include "render/effects_links.h"
#include "render/image.h"
#include "render/effects.h"
#include "render/render.h"

// Stands in for decoding a .jpg texture through the game's own JPEG codec
// (jpgInit, jpgRead from memory, jpgFree) until the codec lands.
bool Texture_DecodeJpeg(const u8*, size_t, DecodedImage*, std::string* error) {
  if (error) *error = "JPEG textures need the game's JPEG codec";
  return false;
}

// Stand in for the actor list, the game state, the event queue and the world
// objects until the world effects are wired to them.
bool FxLink_OwnerPosition(const CActor*, Vec3*) { return false; }
bool FxLink_IsOnlineGame() { return false; }
bool FxLink_IsHost() { return true; }
i32 FxLink_MapId() { return 0; }
void FxLink_PostEvent(u32, u32, u32, const Vec3*, const Vec3*) {}
void FxLink_AreaDamage(f32, const Vec3*, f32, f32, const CActor*, i32, u32) {}
void FxLink_DestroyNearestDevices(const Vec3&, f32) {}

// Stands in for a public name of the two hit-blood effect templates.
i32 Effects_HitBloodTemplate(i32 which) { return which ? kFxHitBlood2 : kFxHitBlood1; }
