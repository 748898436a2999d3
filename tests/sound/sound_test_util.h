// Helpers of the sound tests: WAV files made in memory, the output of
// OpenAL Soft's wave-file writer read back, and child processes that run
// with another OpenAL back end.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

namespace sound_test {

// A RIFF/WAVE PCM file of the given samples (interleaved, -1..1).
std::string MakeWav(int channels, int bits, u32 rate, const std::vector<float>& samples);
// A sine tone, channels copies of each frame.
std::vector<float> Tone(u32 rate, float seconds, float hz, float amplitude, int channels = 1);
// 16-bit mono PCM of a tone as raw bytes (voice packets).
std::string TonePcm16(u32 rate, float seconds, float hz, float amplitude);

// The samples of a wave file written by the wave-file back end (any PCM or
// float layout), channels averaged to mono, -1..1. Empty when unreadable.
std::vector<float> ReadOutput(const std::string& path, u32* rate);

// First and one-past-last sample whose magnitude exceeds the threshold;
// first == last when there is none.
struct Span {
  size_t first = 0, last = 0;
  size_t Length() const { return last - first; }
};
Span FindSound(const std::vector<float>& s, float threshold);
float Rms(const std::vector<float>& s, size_t first, size_t last);
// Rising zero crossings per second.
float Frequency(const std::vector<float>& s, size_t first, size_t last, u32 rate);

// Writes an OpenAL Soft configuration naming the back end (and for "wave"
// the output file) and returns its path.
std::string WriteAlConfig(const std::string& dir, const std::string& driver, const std::string& waveFile);

// Runs a program with extra environment entries ("NAME=value"); returns its
// exit status (-1 when it could not start or did not exit normally) and its
// stdout and stderr in *output.
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, std::string* output);

// The path of this test program.
std::string SelfPath();

// True in a child started by RunInWaveChild; the wave file it writes to.
bool InWaveChild();
std::string WaveChildFile();
// Runs the named test in a child process whose OpenAL writes to a wave file;
// the test body checks the file there. Fails the calling test when the
// child fails.
void RunInWaveChild(const std::string& testName);

}  // namespace sound_test
