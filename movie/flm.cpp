// The Flm movie player: one open movie, decoded frame by frame into the
// movie texture by wall-clock time.
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/engine.h"
#include "movie/flm_target.h"
#include "movie/jpeg/jpg.h"
#include "movie/movie.h"
#include "platform/system/system.h"

namespace {

constexpr u32 kDefaultFps = 24;

// The player state (one movie at a time).
struct CFlmMovie {
  char fileName[260];
  u32 textureWidth;
  u32 textureFormat;
  u32 textureHeight;
  u32 header[kFlmHeaderBytes / 4];
  u8 playing;
  std::FILE* file;
  u8* frameBuffer;
  const u8* memoryData;
  const u8* memoryCursor;
  u32 memoryLength;  // bytes of the movie image in memory
  u32 flags;
  i32 timeToNextFrame;
  u32 lastTimeStamp;
  u8* rgbBuffer;
  u64 rgbBufferBytes;
  void* texture;
  u16 frameNumber;
  u32 loopFlags;
  u32 frameRate;
};

CFlmMovie g_Flm = {};
const FlmTarget* g_FlmTarget = nullptr;

u32 ReadLe32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }

u32 HeaderWidth() { return g_Flm.header[3]; }
u32 HeaderHeight() { return g_Flm.header[4]; }
u16 HeaderFrameCount() { return static_cast<u16>(g_Flm.header[5] & 0xFFFF); }

// Frame rate from the header's milliseconds per frame; a zero or negative
// period, or one above a second, is clamped instead of divided by.
u32 RateFromHeader() {
  const i32 ms = static_cast<i32>(g_Flm.header[6]);
  if (ms <= 0) {
    Console_Printf(L"Flm_Open(): bad frame period %d ms, using %u fps", ms, kDefaultFps);
    return kDefaultFps;
  }
  const i32 fps = 1000 / ms;
  return fps < 1 ? 1 : static_cast<u32>(fps);
}

void CloseFile() {
  if (g_Flm.file) {
    std::fclose(g_Flm.file);
    g_Flm.file = nullptr;
  }
}

bool FromMemory() { return (g_Flm.flags & kFlmFromMemory) != 0; }

void ReadHeader(const u8* head) {
  for (u32 i = 0; i < kFlmHeaderBytes / 4; ++i) g_Flm.header[i] = ReadLe32(head + 4 * i);
}

// Takes the next frame record; false when it does not fit what remains or
// the frame buffer (the cursor then stays at the end: no later frame either).
bool NextFrame(const u8** data, u32* size) {
  if (FromMemory()) {
    const u8* end = g_Flm.memoryData + g_Flm.memoryLength;
    if (!g_Flm.memoryCursor || end - g_Flm.memoryCursor < 4) return false;
    const u32 n = ReadLe32(g_Flm.memoryCursor);
    if (static_cast<u64>(n) > static_cast<u64>(end - g_Flm.memoryCursor - 4)) {
      g_Flm.memoryCursor = end;
      return false;
    }
    *data = g_Flm.memoryCursor + 4;
    *size = n;
    g_Flm.memoryCursor += 4 + static_cast<std::size_t>(n);
    return true;
  }
  u8 word[4];
  if (!g_Flm.file || std::fread(word, 1, 4, g_Flm.file) != 4) return false;
  const u32 n = ReadLe32(word);
  if (n > kFlmFrameBufferBytes || !g_Flm.frameBuffer) {
    std::fseek(g_Flm.file, static_cast<long>(n), SEEK_CUR);  // skip it, keep the records in step
    return false;
  }
  if (std::fread(g_Flm.frameBuffer, 1, n, g_Flm.file) != n) return false;
  *data = g_Flm.frameBuffer;
  *size = n;
  return true;
}

// The decoded RGB rows into the locked texture, swapped to B, G, R, A.
void CopyToTexture(u32 width, u32 pad) {
  u8* bits = nullptr;
  i32 pitch = 0;
  if (!Flm_GetTarget().Lock(g_Flm.texture, &bits, &pitch)) return;
  const u32 cols = width < g_Flm.textureWidth ? width : g_Flm.textureWidth;
  const u32 rows = HeaderHeight() < g_Flm.textureHeight ? HeaderHeight() : g_Flm.textureHeight;
  const bool fourBytes = g_Flm.textureFormat == kFlmFormatA8R8G8B8 || g_Flm.textureFormat == kFlmFormatX8R8G8B8;
  if (bits && fourBytes && pitch >= static_cast<i64>(cols) * 4) {
    const u64 srcStride = static_cast<u64>(width) * 3 + pad;
    for (u32 r = 0; r < rows; ++r) {
      const u8* src = g_Flm.rgbBuffer + r * srcStride;
      u8* dst = bits + static_cast<std::ptrdiff_t>(r) * pitch;
      for (u32 c = 0; c < cols; ++c, src += 3, dst += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 0xFF;  // opaque: the quad is drawn alpha blended
      }
    }
  }
  Flm_GetTarget().Unlock(g_Flm.texture);
}

bool CreateWithFormat(u32 width, u32 height, u32 format) {
  return Flm_GetTarget().CreateTexture(width, height, format, &g_Flm.texture) && g_Flm.texture;
}

}  // namespace

const FlmTarget& Flm_GetTarget() { return g_FlmTarget ? *g_FlmTarget : Flm_GameTarget(); }
void Flm_SetTarget(const FlmTarget* target) { g_FlmTarget = target; }

bool Flm_CreateDecompressTexture(u32 width, u32 height) {
  const FlmTarget& t = Flm_GetTarget();
  g_Flm.texture = nullptr;
  if (!CreateWithFormat(width, height, kFlmFormatA8R8G8B8) && !CreateWithFormat(width, height, kFlmFormatX8R8G8B8)) {
    u32 format = 0;
    if (!t.GetBackBufferFormat(&format)) return false;
    if (!CreateWithFormat(width, height, format)) return false;
  }
  u32 w = 0, h = 0, format = 0;
  if (!t.GetLevelDesc(g_Flm.texture, &w, &h, &format)) {
    t.ReleaseTexture(g_Flm.texture);
    g_Flm.texture = nullptr;
    return false;
  }
  g_Flm.textureWidth = w;
  g_Flm.textureHeight = h;
  g_Flm.textureFormat = format;
  Console_Printf(L"Flm_CreateDecompressTexture(%dx%d): OK", static_cast<int>(w), static_cast<int>(h));
  delete[] g_Flm.rgbBuffer;
  g_Flm.rgbBufferBytes = static_cast<u64>(width) * height * 8;
  g_Flm.rgbBuffer = new (std::nothrow) u8[g_Flm.rgbBufferBytes];
  if (!g_Flm.frameBuffer) g_Flm.frameBuffer = new (std::nothrow) u8[kFlmFrameBufferBytes];
  if (!g_Flm.rgbBuffer || !g_Flm.frameBuffer) {
    Flm_Release();
    return false;
  }
  return true;
}

void Flm_Release() {
  if (g_Flm.texture) {
    Flm_GetTarget().ReleaseTexture(g_Flm.texture);
    g_Flm.texture = nullptr;
  }
  delete[] g_Flm.rgbBuffer;
  g_Flm.rgbBuffer = nullptr;
  g_Flm.rgbBufferBytes = 0;
  delete[] g_Flm.frameBuffer;
  g_Flm.frameBuffer = nullptr;
}

bool Flm_Open(const void* source, u32 flags, u32 length) {
  if (!source) return false;
  g_Flm.flags = flags;
  if (flags & kFlmFromMemory) {
    // The image must hold the header at least.
    if (length < kFlmHeaderBytes) return false;
    if (source != g_Flm.memoryData) CloseFile();
    const u8* image = static_cast<const u8*>(source);
    g_Flm.memoryData = image;
    g_Flm.memoryLength = length;
    ReadHeader(image);
    g_Flm.memoryCursor = image + kFlmHeaderBytes;
  } else {
    CloseFile();
    const char* name = static_cast<const char*>(source);
    g_Flm.file = Sys_OpenFile(name, "rb");
    if (!g_Flm.file) return false;
    u8 head[kFlmHeaderBytes];
    if (std::fread(head, 1, sizeof(head), g_Flm.file) != sizeof(head)) {
      CloseFile();
      return false;
    }
    ReadHeader(head);
    if (name != g_Flm.fileName) std::snprintf(g_Flm.fileName, sizeof(g_Flm.fileName), "%s", name);
  }
  g_Flm.loopFlags = flags;
  g_Flm.frameNumber = 1;
  g_Flm.frameRate = RateFromHeader();
  g_Flm.playing = 1;
  g_Flm.timeToNextFrame = 0;
  g_Flm.lastTimeStamp = Sys_TimeGetTime();
  return true;
}

bool Flm_SetFrameRate(u32 fps) {
  if (fps == 0) return false;
  g_Flm.frameRate = fps;
  return true;
}

const u8* Flm_GetMemoryData() { return g_Flm.memoryData; }

bool Flm_IsPlaying() { return g_Flm.playing != 0; }

u32 Flm_Advance() {
  const u32 now = Sys_TimeGetTime();
  const u32 elapsed = now - g_Flm.lastTimeStamp;
  g_Flm.lastTimeStamp = now;
  const u32 interval = 1000 / (g_Flm.frameRate ? g_Flm.frameRate : kDefaultFps);
  // Lateness is never carried beyond one interval: a negative remainder
  // compares as large and is replaced by the interval.
  const u32 remainder = static_cast<u32>(g_Flm.timeToNextFrame);
  g_Flm.timeToNextFrame = static_cast<i32>((remainder < interval ? remainder : interval) - elapsed);
  if (g_Flm.timeToNextFrame > 0) return 0;
  Flm_DecodeFrame();
  u32 result = 0;
  bool restarted = false;
  if (g_Flm.frameNumber >= HeaderFrameCount()) {
    if (!(g_Flm.loopFlags & kFlmLoop)) {
      Flm_Stop();
      return 1;
    }
    result = Flm_Restart() == 0 ? 1 : 0;
    restarted = true;
  }
  g_Flm.timeToNextFrame += static_cast<i32>(interval);
  if (!restarted) ++g_Flm.frameNumber;
  return result;
}

i32 Flm_DecodeFrame() {
  if (!g_Flm.playing) return 3;
  const u8* data = nullptr;
  u32 size = 0;
  if (!NextFrame(&data, &size)) return 1;
  const u32 width = HeaderWidth(), height = HeaderHeight();
  const u64 rowBytes = (static_cast<u64>(width) * 3 + 3) & ~static_cast<u64>(3);
  const u32 pad = static_cast<u32>(rowBytes - static_cast<u64>(width) * 3);
  // The decoded frame must fit the RGB buffer.
  if (!g_Flm.rgbBuffer || width == 0 || height == 0 || width > 65535 || height > 65535 ||
      rowBytes * height > g_Flm.rgbBufferBytes)
    return 1;
  // The record is large for the stack; a failed allocation skips the frame.
  std::unique_ptr<JPG_RECORD> record(new (std::nothrow) JPG_RECORD);
  if (!record) return 1;
  if (jpgInit(record.get()) != 0) {
    Console_Printf(L"jpgInit(&jcpropsFlm): Failed");
    jpgFree(record.get());
    return 1;
  }
  record->JpegSizeBytes = size;
  record->JpegBytes = const_cast<u8*>(data);
  record->DibWidth = static_cast<i32>(width);
  record->DibHeight = static_cast<i32>(height);
  record->DibChannels = 3;
  record->DibPadBytes = static_cast<i32>(pad);
  record->DibPixels = g_Flm.rgbBuffer;
  record->DibColor = JPG_COLOR_RGB;
  record->JpegColor = JPG_COLOR_YCBCR;
  record->DibSubsampling = 0;
  record->JpegSubsampling = JPG_SUB_411;
  if (jpgRead(record.get(), JPG_IO_READ_IMAGE_MEM) != 0) {
    jpgFree(record.get());
    return 1;
  }
  if (g_Flm.texture) CopyToTexture(width, pad);
  jpgFree(record.get());
  return 0;
}

bool Flm_Draw() {
  if (!g_Flm.texture || !g_Flm.playing) return false;
  const FlmTarget& t = Flm_GetTarget();
  f32 u = g_Flm.textureWidth ? static_cast<f32>(HeaderWidth()) / static_cast<f32>(g_Flm.textureWidth) : 1.0f;
  f32 v = g_Flm.textureHeight ? static_cast<f32>(HeaderHeight()) / static_cast<f32>(g_Flm.textureHeight) : 1.0f;
  if (u > 1.0f) u = 1.0f;
  if (v > 1.0f) v = 1.0f;
  t.DrawQuad(g_Flm.texture, 0.0f, 0.0f, static_cast<f32>(t.ScreenWidth()), static_cast<f32>(t.ScreenHeight()), 0.0f,
             u, 0.0f, v, 0xFFFFFFFFu);
  return true;
}

void Flm_Stop() {
  g_Flm.playing = 0;
  if (!FromMemory()) CloseFile();
}

void Flm_ForgetImage(const void* image) {
  if (!image || image != g_Flm.memoryData) return;
  Flm_Stop();
  // The image is about to go: nothing may point into it any more, and a
  // later restart must fail rather than read freed memory.
  g_Flm.memoryData = g_Flm.memoryCursor = nullptr;
  g_Flm.memoryLength = 0;
}

u32 Flm_Restart() {
  if (FromMemory()) return Flm_Open(g_Flm.memoryData, g_Flm.flags, g_Flm.memoryLength) ? 0 : 1;
  CloseFile();
  return Flm_Open(g_Flm.fileName, g_Flm.flags) ? 0 : 1;
}

bool Flm_PlayModal(const char* fileName, u32 fps, bool loop) {
  u32 size = 0;
  u8* image = File_LoadA(fileName, &size);
  if (!image) return false;
  if (!Flm_Open(image, loop ? (kFlmFromMemory | kFlmLoop) : kFlmFromMemory, size)) {
    delete[] image;
    return true;
  }
  Flm_SetFrameRate(fps);
  const FlmTarget& t = Flm_GetTarget();
  while (g_Flm.playing) {
    if (t.PumpMessage()) continue;
    t.BeginScene();
    Flm_Advance();
    Flm_Draw();
    t.EndScene();
    t.Present();
    t.InputUpdate(FLT_MIN);
    t.SoundUpdate();
    if (t.SkipPressed()) {
      t.SoundStopMusic();
      break;
    }
  }
  Flm_ForgetImage(image);
  delete[] image;
  return true;
}
