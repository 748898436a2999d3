// The WAV reader: RIFF/WAVE files of PCM samples, 8- or 16-bit, mono or
// stereo, any rate. Every length and chunk size is checked against the file;
// a damaged file is refused with a log line.
#pragma once

#include <cstdio>
#include <string>

#include "engine/types.h"

// What the header says about the samples.
struct WaveFormat {
  u16 channels = 0;
  u32 rate = 0;
  u16 bits = 0;
  u16 blockAlign = 0;  // bytes of one frame (all channels)
  u32 dataOffset = 0;  // from the start of the file
  u32 dataSize = 0;    // whole frames only
  // The AL_FORMAT_* value of the samples.
  i32 AlFormat() const;
};

class CWaves {
 public:
  CWaves() = default;
  ~CWaves();
  CWaves(const CWaves&) = delete;
  CWaves& operator=(const CWaves&) = delete;

  // Checks the header of a whole file in memory. On failure *error says why.
  static bool Parse(const u8* data, u32 size, WaveFormat* out, std::string* error);

  // Opens a game-path file for streaming and checks its header; the read
  // position is at the first sample afterwards. False with a log line.
  bool Open(const char* gamePath);
  // Reads up to n bytes of samples (whole frames); 0 at the end of the data.
  u32 Read(void* buffer, u32 n);
  // Back to the first sample.
  bool Rewind();
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const WaveFormat& Format() const { return format_; }

 private:
  std::FILE* file_ = nullptr;
  WaveFormat format_;
  u32 readPos_ = 0;  // bytes of sample data read
};

// Loads a whole WAV file: the samples and their format. False with a log
// line naming the file when it cannot be read or is damaged.
bool Wave_LoadFile(const char* gamePath, std::string* samples, WaveFormat* format);
