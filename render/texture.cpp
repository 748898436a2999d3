// The texture cache: one device texture per file name, loaded on first use.
#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "render/image.h"
#include "render/render.h"

namespace {

struct CachedTexture {
  std::string key;
  TextureHandle texture = nullptr;
  i32 width = 0, height = 0;
};

std::vector<CachedTexture> g_cache;
u8 g_option = 1;
i32 g_divisor = 1;

std::string CacheKey(const char* name) {
  std::string k = name ? name : "";
  for (char& c : k) {
    if (c == '/') c = '\\';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return k;
}

std::string Extension(const std::string& key) {
  size_t dot = key.rfind('.');
  size_t slash = key.rfind('\\');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return key.substr(dot);
}

// Halves the image (2 x 2 boxes) until it is divided by the divisor.
void Shrink(DecodedImage* img, i32 divisor) {
  while (divisor > 1 && img->width > 1 && img->height > 1) {
    const i32 w = img->width / 2, h = img->height / 2;
    std::vector<u8> out(static_cast<size_t>(w) * h * 4);
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x)
        for (int k = 0; k < 4; ++k) {
          auto at = [&](i32 xx, i32 yy) { return img->bgra[(static_cast<size_t>(yy) * img->width + xx) * 4 + k]; };
          out[(static_cast<size_t>(y) * w + x) * 4 + k] =
              static_cast<u8>((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
        }
    img->width = w;
    img->height = h;
    img->bgra = std::move(out);
    divisor /= 2;
  }
}

TextureHandle Upload(const DecodedImage& img) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev) return nullptr;
  TextureHandle t = dev->CreateTexture(static_cast<u32>(img.width), static_cast<u32>(img.height), kGfxFmtA8R8G8B8);
  if (!t) return nullptr;
  GfxLockedRect r;
  if (!t->LockRect(&r)) {
    t->Release();
    return nullptr;
  }
  const size_t row = static_cast<size_t>(img.width) * 4;
  for (i32 y = 0; y < img.height; ++y)
    std::memcpy(static_cast<u8*>(r.bits) + static_cast<size_t>(y) * r.pitch, img.bgra.data() + y * row, row);
  t->UnlockRect();
  return t;
}

CachedTexture* Find(TextureHandle t) {
  for (auto& c : g_cache)
    if (c.texture == t) return &c;
  return nullptr;
}

}  // namespace

TextureHandle Texture_Load(const char* name) {
  if (!name || !*name) return nullptr;
  const std::string key = CacheKey(name);
  for (auto& c : g_cache)
    if (c.key == key) return c.texture;
  if (!Gfx_GetDevice()) return nullptr;

  u32 size = 0;
  std::unique_ptr<u8[]> data(File_LoadA(name, &size));
  if (!data) {
    Console_Printf(L"Texture_Load(): cannot read %hs", name);
    return nullptr;
  }
  const std::string ext = Extension(key);
  DecodedImage img;
  std::string error;
  bool ok = false;
  if (ext == ".tga") ok = Tga_Decode(data.get(), size, &img, &error);
  else if (ext == ".dds") ok = Dds_Decode(data.get(), size, &img, &error);
  else if (ext == ".jpg" || ext == ".jpeg") ok = Texture_DecodeJpeg(data.get(), size, &img, &error);
  else error = "unknown texture type";
  if (!ok) {
    Console_Printf(L"Texture_Load(): %hs: %hs", name, error.c_str());
    return nullptr;
  }
  if (g_option == 1) Shrink(&img, g_divisor);
  TextureHandle t = Upload(img);
  if (!t) {
    Console_Printf(L"Texture_Load(): %hs: cannot create the texture", name);
    return nullptr;
  }
  g_cache.push_back({key, t, img.width, img.height});
  return t;
}

TextureHandle Texture_CreateFromPixels(const char* name, i32 width, i32 height, const u8* pixels, bool rgbaOrder) {
  if (!pixels || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
  DecodedImage img;
  img.width = width;
  img.height = height;
  img.bgra.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  if (rgbaOrder)
    for (size_t i = 0; i < img.bgra.size(); i += 4) std::swap(img.bgra[i], img.bgra[i + 2]);
  TextureHandle t = Upload(img);
  if (!t) return nullptr;
  g_cache.push_back({name ? CacheKey(name) : std::string(), t, width, height});
  return t;
}

void Texture_Release(TextureHandle texture) {
  if (!texture) return;
  auto it = std::find_if(g_cache.begin(), g_cache.end(), [&](const CachedTexture& c) { return c.texture == texture; });
  if (it != g_cache.end()) g_cache.erase(it);
  texture->Release();
}

void Texture_ReleaseAll() {
  for (auto& c : g_cache) c.texture->Release();
  g_cache.clear();
}

bool Texture_GetSize(TextureHandle texture, i32* width, i32* height) {
  const CachedTexture* c = texture ? Find(texture) : nullptr;
  if (!c) return false;
  if (width) *width = c->width;
  if (height) *height = c->height;
  return true;
}

i32 Texture_GetCachedCount() { return static_cast<i32>(g_cache.size()); }

void Texture_SetOption(u8 option) { g_option = option; }

u8 Texture_GetOption() { return g_option; }

const char* Texture_GetName(TextureHandle texture) {
  const CachedTexture* c = texture ? Find(texture) : nullptr;
  return c ? c->key.c_str() : "";
}

void Texture_SetDetailDivisor(i32 divisor) { g_divisor = std::clamp(divisor, 1, 8); }
