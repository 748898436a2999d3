// Calls into parts of the game that are not built yet.
#include "engine/engine.h"
#include "render/image.h"

// Stands in for decoding a .jpg texture through the game's own JPEG codec
// (jpgInit, jpgRead from memory, jpgFree) until the codec lands.
bool Texture_DecodeJpeg(const u8*, size_t, DecodedImage*, std::string* error) {
  if (error) *error = "JPEG textures need the game's JPEG codec";
  return false;
}
