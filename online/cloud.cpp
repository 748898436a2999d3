// Cloud copies of the settings and save files, and avatar images as
// textures.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "render/render.h"

namespace {
online::Service* Layer() { return Steam_IsRunning() ? OnlineService_Layer() : nullptr; }
// The cloud copy of config.cfg is read and written only with the setting on.
online::Service* SettingsCloud() { return g_GameSettings.steamcloud ? Layer() : nullptr; }
}  // namespace

bool Cloud_FileWrite(const char* name, const void* data, i32 size) {
  online::Service* layer = Layer();
  if (!layer || !name) return false;
  return layer->FileWrite(name, data, size);
}

i32 Cloud_GetFileSize(const char* name) {
  online::Service* layer = Layer();
  return layer && name ? layer->GetFileSize(name) : 0;
}

i32 Cloud_FileRead(const char* name, void* data, i32 size) {
  online::Service* layer = Layer();
  if (!layer || !name || !data || size <= 0) return 0;
  // A copy of another size is never read, so a record of a changed layout
  // is ignored and the buffer keeps what it held.
  if (layer->GetFileSize(name) != size) return 0;
  return layer->FileRead(name, data, size);
}

bool Settings_LoadGameFromCloud(const char* name) {
  if (!name || !SettingsCloud()) return false;
  const i32 size = Cloud_GetFileSize(name);
  if (size <= 0) return false;
  std::string text(static_cast<size_t>(size), '\0');
  if (Cloud_FileRead(name, text.data(), size) != size) {
    Console_Printf(L"...Failed to read game settings from Steam Cloud: %hs (%d bytes)", name, size);
    return false;
  }
  const std::string source = "Steam Cloud copy of " + std::string(name);
  GameSettings copy = g_GameSettings;
  if (!Settings_ParseGame(text, &copy, source.c_str())) return false;
  g_GameSettings = copy;
  Console_Printf(L"...Read game settings from Steam Cloud: %hs (%d bytes)", name, size);
  return true;
}

bool Settings_SaveGameToCloud(const char* name) {
  if (!name || !SettingsCloud()) return false;
  // The bytes of the local file, so that both copies stay equal.
  const std::string text = Settings_GameFileText();
  const i32 size = static_cast<i32>(text.size());
  if (!Cloud_FileWrite(name, text.data(), size)) {
    Console_Printf(L"...Failed to write game settings to Steam Cloud: %hs (%d bytes)", name, size);
    return false;
  }
  Console_Printf(L"...Wrote game settings to Steam Cloud: %hs (%d bytes)", name, size);
  return true;
}

GfxTexture* Steam_AvatarToTexture(i32 image, i32* width, i32* height) {
  online::Service* layer = Layer();
  u32 w = 0, h = 0;
  if (!layer || !layer->GetImageSize(image, &w, &h) || w == 0 || h == 0) return nullptr;
  std::vector<u8> rgba(static_cast<size_t>(w) * h * 4);
  if (!layer->GetImageRGBA(image, rgba.data(), static_cast<i32>(rgba.size()))) return nullptr;
  GfxTexture* t = Texture_CreateFromPixels(nullptr, static_cast<i32>(w), static_cast<i32>(h), rgba.data(), true);
  if (t && width) *width = static_cast<i32>(w);
  if (t && height) *height = static_cast<i32>(h);
  return t;
}
