// The WAV reader.
#include "sound/waves.h"

#include <AL/al.h>

#include <cstring>
#include <functional>

#include "engine/engine.h"
#include "platform/system/system.h"

namespace {

// Reads n bytes at an offset of the file or buffer; false past the end.
using ReadAtFn = std::function<bool(u32 offset, void* dst, u32 n)>;

u16 Le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
u32 Le32(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}

constexpr u32 kMaxRate = 384000;

// Walks the chunks of a RIFF/WAVE file of the given size. Every size is
// checked against the file before it is used.
bool ParseChunks(u32 fileSize, const ReadAtFn& readAt, WaveFormat* out, std::string* error) {
  *out = WaveFormat{};
  u8 head[12];
  if (fileSize < 12 || !readAt(0, head, 12)) {
    *error = "file too short for a RIFF header";
    return false;
  }
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    *error = "not a RIFF/WAVE file";
    return false;
  }
  u32 riffSize = Le32(head + 4);
  if (riffSize < 4 || riffSize > fileSize - 8) {
    *error = "RIFF size " + std::to_string(riffSize) + " does not fit the file of " +
             std::to_string(fileSize) + " bytes";
    return false;
  }
  const u32 end = riffSize + 8;

  bool haveFmt = false, haveData = false;
  u16 tag = 0;
  u32 pos = 12;
  // The walk ends once both chunks it needs are found; whatever follows the
  // samples is not read.
  while (pos + 8 <= end && !(haveFmt && haveData)) {
    u8 ch[8];
    if (!readAt(pos, ch, 8)) break;
    u32 size = Le32(ch + 4);
    u32 body = pos + 8;
    if (size > end - body) {
      *error = "chunk '" + std::string(reinterpret_cast<char*>(ch), 4) + "' of " +
               std::to_string(size) + " bytes runs past the end of the file";
      return false;
    }
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      if (size < 16) {
        *error = "format chunk of " + std::to_string(size) + " bytes is too short";
        return false;
      }
      u8 f[16];
      if (!readAt(body, f, 16)) {
        *error = "format chunk cannot be read";
        return false;
      }
      tag = Le16(f);
      out->channels = Le16(f + 2);
      out->rate = Le32(f + 4);
      out->blockAlign = Le16(f + 12);
      out->bits = Le16(f + 14);
      haveFmt = true;
    } else if (std::memcmp(ch, "data", 4) == 0 && !haveData) {
      out->dataOffset = body;
      out->dataSize = size;
      haveData = true;
    }
    // Chunks are padded to an even length; a missing last pad byte is harmless.
    u32 next = body + size + (size & 1);
    if (next <= pos) break;
    pos = next;
  }

  if (!haveFmt) {
    *error = "no format chunk";
    return false;
  }
  if (tag != 1) {
    *error = "format " + std::to_string(tag) + " is not PCM";
    return false;
  }
  if (out->channels != 1 && out->channels != 2) {
    *error = std::to_string(out->channels) + " channels (only mono and stereo play)";
    return false;
  }
  if (out->bits != 8 && out->bits != 16) {
    *error = std::to_string(out->bits) + "-bit samples (only 8 and 16 play)";
    return false;
  }
  if (out->rate == 0 || out->rate > kMaxRate) {
    *error = "sample rate " + std::to_string(out->rate);
    return false;
  }
  u16 frame = static_cast<u16>(out->channels * out->bits / 8);
  if (out->blockAlign != frame) {
    *error = "block size " + std::to_string(out->blockAlign) + " does not match " +
             std::to_string(frame) + " bytes per frame";
    return false;
  }
  if (!haveData) {
    *error = "no data chunk";
    return false;
  }
  out->dataSize -= out->dataSize % frame;
  if (out->dataSize == 0) {
    *error = "no samples";
    return false;
  }
  return true;
}

}  // namespace

i32 WaveFormat::AlFormat() const {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

bool CWaves::Parse(const u8* data, u32 size, WaveFormat* out, std::string* error) {
  if (!data) size = 0;
  auto readAt = [data, size](u32 offset, void* dst, u32 n) {
    if (offset > size || n > size - offset) return false;
    std::memcpy(dst, data + offset, n);
    return true;
  };
  return ParseChunks(size, readAt, out, error);
}

CWaves::~CWaves() { Close(); }

bool CWaves::Open(const char* gamePath) {
  Close();
  if (!gamePath) return false;
  std::FILE* f = Sys_OpenFile(gamePath, "rb");
  if (!f) {
    Console_Printf(L"CWaves: cannot open \"%hs\"", gamePath);
    return false;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::string error = "cannot be read";
  bool ok = false;
  if (size >= 0 && size <= 0x7FFFFFFF) {
    auto readAt = [f](u32 offset, void* dst, u32 n) {
      return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(dst, 1, n, f) == n;
    };
    ok = ParseChunks(static_cast<u32>(size), readAt, &format_, &error) &&
         std::fseek(f, static_cast<long>(format_.dataOffset), SEEK_SET) == 0;
  }
  if (!ok) {
    Console_Printf(L"CWaves: \"%hs\" refused: %hs", gamePath, error.c_str());
    std::fclose(f);
    format_ = WaveFormat{};
    return false;
  }
  file_ = f;
  readPos_ = 0;
  return true;
}

u32 CWaves::Read(void* buffer, u32 n) {
  if (!file_ || !buffer || format_.blockAlign == 0) return 0;
  u32 left = format_.dataSize - readPos_;
  if (n > left) n = left;
  n -= n % format_.blockAlign;
  if (n == 0) return 0;
  size_t got = std::fread(buffer, 1, n, file_);
  got -= got % format_.blockAlign;
  readPos_ += static_cast<u32>(got);
  return static_cast<u32>(got);
}

bool CWaves::Rewind() {
  if (!file_) return false;
  readPos_ = 0;
  return std::fseek(file_, static_cast<long>(format_.dataOffset), SEEK_SET) == 0;
}

void CWaves::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  readPos_ = 0;
}

bool Wave_LoadFile(const char* gamePath, std::string* samples, WaveFormat* format) {
  if (!gamePath) return false;
  u32 size = 0;
  u8* data = File_LoadA(gamePath, &size);
  if (!data) {
    Console_Printf(L"CWaves: cannot load \"%hs\"", gamePath);
    return false;
  }
  std::string error;
  bool ok = CWaves::Parse(data, size, format, &error);
  if (ok) {
    samples->assign(reinterpret_cast<const char*>(data) + format->dataOffset, format->dataSize);
  } else {
    Console_Printf(L"CWaves: \"%hs\" refused: %hs", gamePath, error.c_str());
  }
  delete[] data;
  return ok;
}
