#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstring>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "sound/waves.h"
#include "sound_test_util.h"
#include "support/test_support.h"

using sound_test::MakeWav;
using sound_test::Tone;

namespace {

void Set32(std::string& s, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Set16(std::string& s, size_t at, u32 v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

bool Parse(const std::string& w, WaveFormat* f, std::string* error) {
  return CWaves::Parse(reinterpret_cast<const u8*>(w.data()), static_cast<u32>(w.size()), f, error);
}

// Offsets in the files MakeWav writes.
constexpr size_t kRiffSize = 4, kFmtSize = 16, kTag = 20, kChannels = 22, kRate = 24, kBlock = 32,
                 kBits = 34, kDataSize = 40, kData = 44;

}  // namespace

TEST(Wav, ReadsEveryPcmLayout) {
  struct Case {
    int channels, bits;
    u32 rate;
    i32 alFormat;
  } cases[] = {
      {1, 8, 11025, AL_FORMAT_MONO8},
      {1, 16, 22050, AL_FORMAT_MONO16},
      {2, 8, 44100, AL_FORMAT_STEREO8},
      {2, 16, 48000, AL_FORMAT_STEREO16},
      {1, 16, 7, AL_FORMAT_MONO16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bit " << c.rate << " Hz");
    std::vector<float> tone = Tone(c.rate, 0.01f + 3.0f / c.rate, 100, 0.5f, c.channels);
    std::string w = MakeWav(c.channels, c.bits, c.rate, tone);
    WaveFormat f;
    std::string error;
    ASSERT_TRUE(Parse(w, &f, &error)) << error;
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.bits, c.bits);
    EXPECT_EQ(f.rate, c.rate);
    EXPECT_EQ(f.dataOffset, kData);
    EXPECT_EQ(f.dataSize, tone.size() * c.bits / 8);
    EXPECT_EQ(f.AlFormat(), c.alFormat);
  }
}

TEST(Wav, SkipsOtherChunksWithTheirPadding) {
  std::string w = MakeWav(1, 16, 8000, Tone(8000, 0.01f, 100, 0.5f));
  // An odd-sized LIST chunk (with its pad byte) between the format and the data.
  std::string list = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
  w.insert(36, list);
  Set32(w, kRiffSize, static_cast<u32>(w.size() - 8));
  WaveFormat f;
  std::string error;
  ASSERT_TRUE(Parse(w, &f, &error)) << error;
  EXPECT_EQ(f.dataOffset, kData + list.size());
  EXPECT_EQ(f.dataSize, 160u);
}

TEST(Wav, DamagedFilesAreRefused) {
  const std::string good = MakeWav(1, 16, 8000, Tone(8000, 0.01f, 100, 0.5f));
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  auto edit = [&good](auto f) {
    std::string w = good;
    f(w);
    return w;
  };
  Case cases[] = {
      {"empty", "", "too short"},
      {"not RIFF", edit([](std::string& w) { w[0] = 'X'; }), "not a RIFF"},
      {"not WAVE", edit([](std::string& w) { w[8] = 'A'; }), "not a RIFF"},
      {"truncated data", good.substr(0, good.size() - 10), "RIFF size"},
      {"truncated header", good.substr(0, 30), "RIFF size"},
      {"RIFF size too large", edit([](std::string& w) { Set32(w, kRiffSize, 0xFFFFFFF0u); }), "RIFF size"},
      {"data size lies", edit([](std::string& w) { Set32(w, kDataSize, 0x7FFFFFFFu); }), "past the end"},
      {"data size wraps", edit([](std::string& w) { Set32(w, kDataSize, 0xFFFFFFFFu); }), "past the end"},
      {"format size lies", edit([](std::string& w) { Set32(w, kFmtSize, 5000); }), "past the end"},
      {"format too short", edit([](std::string& w) { Set32(w, kFmtSize, 8); }), "too short"},
      {"zero channels", edit([](std::string& w) { Set16(w, kChannels, 0); }), "0 channels"},
      {"six channels", edit([](std::string& w) { Set16(w, kChannels, 6); }), "6 channels"},
      {"float format", edit([](std::string& w) { Set16(w, kTag, 3); }), "not PCM"},
      {"ADPCM format", edit([](std::string& w) { Set16(w, kTag, 2); }), "not PCM"},
      {"extensible format", edit([](std::string& w) { Set16(w, kTag, 0xFFFE); }), "not PCM"},
      {"24-bit", edit([](std::string& w) { Set16(w, kBits, 24); }), "24-bit"},
      {"zero bits", edit([](std::string& w) { Set16(w, kBits, 0); }), "0-bit"},
      {"zero rate", edit([](std::string& w) { Set32(w, kRate, 0); }), "sample rate"},
      {"block size lies", edit([](std::string& w) { Set16(w, kBlock, 7); }), "block size"},
      {"no data chunk", edit([](std::string& w) { w.replace(36, 4, "junk"); }), "no data"},
      {"no format chunk", edit([](std::string& w) { w.replace(12, 4, "junk"); }), "no format"},
      {"empty data", edit([](std::string& w) { Set32(w, kDataSize, 1); }), "no samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaveFormat f;
    std::string error;
    EXPECT_FALSE(Parse(c.bytes, &f, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(Wav, EveryTruncationIsRefusedCleanly) {
  std::string good = MakeWav(2, 16, 8000, Tone(8000, 0.005f, 100, 0.5f, 2));
  for (size_t n = 0; n < good.size(); ++n) {
    WaveFormat f;
    std::string error;
    EXPECT_FALSE(Parse(good.substr(0, n), &f, &error)) << n;
    // The same bytes without the RIFF size telling the truth still never read past the end.
    std::string cut = good.substr(0, n);
    if (cut.size() >= 8) Set32(cut, kRiffSize, static_cast<u32>(cut.size() - 8));
    if (Parse(cut, &f, &error)) {
      EXPECT_LE(f.dataOffset + f.dataSize, cut.size());
    }
  }
}

TEST(Wav, StreamsWholeFramesAndRewinds) {
  testing_support::TempDir dir;
  std::vector<float> tone = Tone(8000, 0.1f, 250, 0.5f, 2);
  std::string w = MakeWav(2, 16, 8000, tone);
  dir.Write("music/44/t.wav", w);
  std::string old = Sys_GetDataDir();
  Sys_SetDataDir(dir.path());
  CWaves wave;
  ASSERT_TRUE(wave.Open("music\\44\\T.WAV"));
  std::string got;
  char buf[1003];
  for (u32 n; (n = wave.Read(buf, sizeof buf)) > 0;) {
    EXPECT_EQ(n % 4, 0u);
    got.append(buf, n);
  }
  EXPECT_EQ(got, w.substr(kData));
  ASSERT_TRUE(wave.Rewind());
  EXPECT_EQ(wave.Read(buf, 8), 8u);
  EXPECT_EQ(std::string(buf, 8), w.substr(kData, 8));

  dir.Write("music/44/bad.wav", w.substr(0, 100));
  Console_Clear();
  EXPECT_FALSE(wave.Open("music\\44\\bad.wav"));
  EXPECT_FALSE(wave.IsOpen());
  EXPECT_EQ(wave.Read(buf, sizeof buf), 0u);
  EXPECT_TRUE(Console_Contains(L"\"music\\44\\bad.wav\" refused"));
  Sys_SetDataDir(old);
}
