// What really reaches the speakers: each test runs in a child process whose
// OpenAL Soft writes its mix to a wave file, and reads that file back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "sound_fixture.h"

using sound_test::FindSound;
using sound_test::InWaveChild;
using sound_test::Rms;
using sound_test::RunInWaveChild;

namespace {

// The body runs only in the wave child; the parent starts the child.
#define WAVE_CHILD_ONLY()                                                                  \
  do {                                                                                     \
    if (!InWaveChild()) {                                                                  \
      const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info(); \
      RunInWaveChild(std::string(t->test_suite_name()) + "." + t->name());                 \
      return;                                                                              \
    }                                                                                      \
  } while (0)

// Closes the device (which finishes the file) and reads the mix back.
std::vector<float> FinishOutput(u32* rate) {
  Sound_Shutdown();
  std::vector<float> out = sound_test::ReadOutput(sound_test::WaveChildFile(), rate);
  EXPECT_FALSE(out.empty()) << "no wave output";
  return out;
}

constexpr float kThreshold = 0.02f;

}  // namespace

using SoundOutput = SoundTest;

// The longest run of quiet samples inside the span: a sound that plays on
// without a break has none longer than the quiet around a zero crossing.
size_t LongestGap(const std::vector<float>& s, sound_test::Span span) {
  size_t best = 0, run = 0;
  for (size_t i = span.first; i < span.last; ++i) {
    run = std::fabs(s[i]) > kThreshold ? 0 : run + 1;
    best = std::max(best, run);
  }
  return best;
}

float Seconds(size_t samples, u32 rate) { return static_cast<float>(samples) / static_cast<float>(rate); }

TEST_F(SoundOutput, ToneReachesTheOutputAtItsLevelAndLength) {
  WAVE_CHILD_ONLY();
  // A 0.3 s tone of amplitude 0.5: its RMS is 0.354 at gain 1, half that at
  // the default effects gain (100 % of the setting gives 0.5). Both channels
  // of a stereo file reach the one output channel, so it plays at 0.25.
  struct Case {
    int channels, bits;
    u32 rate;
    float amplitude;
    bool placed;
    i32 volume;  // -1: as played
    float rms;
  } cases[] = {
      {1, 16, 22050, 0.5f, false, 255, 0.3536f},
      {1, 16, 22050, 0.5f, false, -1, 0.1768f},
      {1, 16, 22050, 0.5f, true, 255, 0.3536f},  // far away and still as loud
      {1, 8, 11025, 0.5f, false, 255, 0.3536f},
      {2, 16, 44100, 0.25f, false, 255, 0.3536f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bit " << c.rate << " Hz"
                                    << (c.placed ? " placed" : "") << " volume " << c.volume);
    ASSERT_TRUE(Sound_Init());
    AddSound("tone.wav", sound_test::MakeWav(c.channels, c.bits, c.rate,
                                             sound_test::Tone(c.rate, 0.3f, 440, c.amplitude, c.channels)));
    Vec3 far(4000.0f, 0.0f, 4000.0f);  // about 144 m
    SoundHandle h = Sound_PlayFile("tone.wav", c.placed ? &far : nullptr, 0);
    ASSERT_NE(h, kNoSound);
    if (c.volume >= 0) Sound_SetVolume(h, c.volume);
    Sys_Sleep(550);
    EXPECT_FALSE(Sound_IsPlaying(h));
    u32 rate = 0;
    std::vector<float> out = FinishOutput(&rate);
    sound_test::Span s = FindSound(out, kThreshold);
    EXPECT_NEAR(Seconds(s.Length(), rate), 0.3f, 0.01f);
    EXPECT_NEAR(Rms(out, s.first + rate / 50, s.last - rate / 50), c.rms, c.rms * 0.05f);
    EXPECT_NEAR(sound_test::Frequency(out, s.first, s.last, rate), 440.0f, 440.0f * 0.03f);
    EXPECT_LT(LongestGap(out, s), rate / 500);
  }
  Sound_Init();  // for the fixture's own shut-down
}

TEST_F(SoundOutput, LoopKeepsPlayingAndStopFallsSilent) {
  WAVE_CHILD_ONLY();
  AddSound("loop.wav", sound_test::MakeWav(1, 16, 22050, sound_test::Tone(22050, 0.1f, 500, 0.5f)));
  SoundHandle h = Sound_PlayFile("loop.wav", nullptr, 1);
  ASSERT_NE(h, kNoSound);
  for (int i = 0; i < 35; ++i) {
    Sys_Sleep(20);
    Sound_Update();
  }
  EXPECT_TRUE(Sound_IsPlaying(h));
  Sound_Stop(h);
  EXPECT_FALSE(Sound_IsPlaying(h));
  Sys_Sleep(400);
  u32 rate = 0;
  std::vector<float> out = FinishOutput(&rate);
  sound_test::Span s = FindSound(out, kThreshold);
  // Seven times its own length without a break, then silence to the end.
  EXPECT_GT(Seconds(s.Length(), rate), 0.65f);
  EXPECT_LT(LongestGap(out, s), rate / 500);
  EXPECT_GT(Seconds(out.size() - s.last, rate), 0.3f);
}

TEST_F(SoundOutput, MusicStreamsPastItsFirstBuffers) {
  WAVE_CHILD_ONLY();
  struct Case {
    float seconds;
    u8 loop;
    int runMs;
    float expect;  // seconds heard
  } cases[] = {
      {2.0f, 0, 2600, 2.0f},  // twice what the first buffers hold
      {0.7f, 1, 2200, 2.1f},  // looped three times over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s loop " << int(c.loop));
    ASSERT_TRUE(Sound_Init());
    // Stereo at 0.25: both channels add up in the mono output.
    AddMusic("4.wav", sound_test::MakeWav(2, 16, 22050, sound_test::Tone(22050, c.seconds, 330, 0.25f, 2)));
    int start = static_cast<int>(Sys_TimeGetTime());
    Music_Play("4.wav", c.loop);
    ASSERT_TRUE(Music_IsPlaying());
    Sound_SetMusicVolume(255);
    while (static_cast<int>(Sys_TimeGetTime()) - start < c.runMs) {
      Sys_Sleep(15);
      Sound_Update();
      if (c.loop && static_cast<int>(Sys_TimeGetTime()) - start >= 2100) {
        Sound_StopMusic();
        break;
      }
    }
    EXPECT_EQ(Music_IsPlaying(), false);
    u32 rate = 0;
    std::vector<float> out = FinishOutput(&rate);
    sound_test::Span s = FindSound(out, kThreshold);
    EXPECT_NEAR(Seconds(s.Length(), rate), c.expect, c.loop ? 0.1f : 0.02f);
    EXPECT_NEAR(Rms(out, s.first + rate / 50, s.last - rate / 50), 0.3536f, 0.3536f * 0.05f);
    EXPECT_LT(LongestGap(out, s), rate / 500);
  }
  Sound_Init();
}

TEST_F(SoundOutput, VoicePacketsPlayInOrderWithoutGaps) {
  WAVE_CHILD_ONLY();
  ASSERT_TRUE(Sound_VoiceChatInit(11025));
  Sound_VoiceChatStart(255);
  std::string pcm = sound_test::TonePcm16(11025, 0.4f, 300, 0.5f);
  // Eight packets of 50 ms, the way the network hands them over.
  size_t packet = pcm.size() / 8;
  for (size_t at = 0; at < pcm.size(); at += packet) {
    Sound_VoiceChatSubmit(7, 0x01100001, pcm.data() + at, static_cast<u32>(std::min(packet, pcm.size() - at)));
  }
  for (int i = 0; i < 40; ++i) {
    Sys_Sleep(20);
    Sound_Update();
  }
  u32 rate = 0;
  std::vector<float> out = FinishOutput(&rate);
  sound_test::Span s = FindSound(out, kThreshold);
  EXPECT_NEAR(Seconds(s.Length(), rate), 0.4f, 0.01f);
  EXPECT_NEAR(Rms(out, s.first + rate / 50, s.last - rate / 50), 0.3536f, 0.3536f * 0.05f);
  EXPECT_LT(LongestGap(out, s), rate / 500);
}
