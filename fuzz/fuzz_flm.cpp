// Flm movies, from memory and from a file, played frame by frame against a
// fake movie texture and a fake clock (no device).
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "movie/flm_target.h"
#include "movie/movie.h"

namespace {

constexpr u32 kTexW = 64, kTexH = 48;
constexpr size_t kGuard = 64;
std::vector<u8> g_texels;

FlmTarget MakeTarget() {
  FlmTarget t{};
  t.CreateTexture = [](u32 w, u32 h, u32, void** tex) {
    g_texels.assign(static_cast<size_t>(w) * h * 4 + kGuard, 0);
    *tex = &g_texels;
    return true;
  };
  t.ReleaseTexture = [](void*) {};
  t.GetLevelDesc = [](void*, u32* w, u32* h, u32* f) {
    *w = kTexW, *h = kTexH, *f = kFlmFormatA8R8G8B8;
    return true;
  };
  t.Lock = [](void*, u8** bits, i32* pitch) {
    *bits = g_texels.data();
    *pitch = static_cast<i32>(kTexW * 4);
    return true;
  };
  t.Unlock = [](void*) {};
  t.GetBackBufferFormat = [](u32* f) {
    *f = kFlmFormatX8R8G8B8;
    return true;
  };
  t.ScreenWidth = [] { return 800u; };
  t.ScreenHeight = [] { return 600u; };
  t.DrawQuad = [](void*, f32, f32, f32, f32, f32, f32, f32, f32, u32) {};
  t.BeginScene = [] { return true; };
  t.EndScene = [] { return true; };
  t.Present = [] {};
  t.PumpMessage = [] { return false; };
  t.InputUpdate = [](f32) {};
  t.SkipPressed = [] { return false; };
  t.SoundUpdate = [] {};
  t.SoundStopMusic = [] {};
  return t;
}

const FlmTarget kTarget = MakeTarget();

void Play() {
  for (int step = 0; step < 12 && Flm_IsPlaying(); ++step) {
    Flm_Advance();
    Flm_Draw();
    Sys_AdvanceFakeClock(50);
  }
  Flm_Restart();
  Flm_DecodeFrame();
  Flm_Stop();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  Sys_UseFakeClock(true, 1000);
  Flm_SetTarget(&kTarget);
  if (!Flm_CreateDecompressTexture(kTexW, kTexH)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const u32 loop = size && (data[size - 1] & 1) ? kFlmLoop : 0;
  if (Flm_Open(data, kFlmFromMemory | loop, static_cast<u32>(size))) Play();
  fuzz::WriteScratch("movie.flm", data, size);
  if (Flm_Open("movie.flm", loop)) Play();
  for (size_t i = g_texels.size() - kGuard; i < g_texels.size(); ++i)
    if (g_texels[i]) __builtin_trap();  // written past the texture
  return 0;
}
