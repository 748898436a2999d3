#include "sound_test_util.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace sound_test {

namespace {

constexpr const char* kWaveEnv = "KORVANE_SOUND_WAVE_FILE";

void Put16(std::string& s, u32 v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, u32 v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
u32 Get16(const std::string& s, size_t at) {
  return static_cast<u8>(s[at]) | (static_cast<u8>(s[at + 1]) << 8);
}
u32 Get32(const std::string& s, size_t at) { return Get16(s, at) | (Get16(s, at + 2) << 16); }

// Every test process talks to OpenAL Soft through a configuration of its
// own, set before the library first reads it: the null back end, or in a
// wave child the wave-file writer.
struct AlSetup {
  std::string conf;
  AlSetup() {
    std::string dir = std::string(KORVANE_BINARY_DIR) + "/test-tmp/al-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const char* wave = std::getenv(kWaveEnv);
    conf = WriteAlConfig(dir, wave ? "wave" : "null", wave ? wave : "");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", wave ? "wave" : "null", 1);
    setenv("ALSOFT_LOGLEVEL", "1", 1);
  }
  ~AlSetup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(conf).parent_path(), ec);
  }
};
AlSetup g_alSetup;

}  // namespace

std::string MakeWav(int channels, int bits, u32 rate, const std::vector<float>& samples) {
  std::string data;
  for (float f : samples) {
    f = std::fmax(-1.0f, std::fmin(1.0f, f));
    if (bits == 8) {
      data.push_back(static_cast<char>(static_cast<int>(std::lround(f * 127.0f)) + 128));
    } else {
      Put16(data, static_cast<u32>(static_cast<i16>(std::lround(f * 32767.0f))) & 0xFFFF);
    }
  }
  u32 block = static_cast<u32>(channels * bits / 8);
  std::string w = "RIFF";
  Put32(w, static_cast<u32>(4 + 24 + 8 + data.size() + (data.size() & 1)));
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, static_cast<u32>(channels));
  Put32(w, rate);
  Put32(w, rate * block);
  Put16(w, block);
  Put16(w, static_cast<u32>(bits));
  w += "data";
  Put32(w, static_cast<u32>(data.size()));
  w += data;
  if (data.size() & 1) w.push_back('\0');
  return w;
}

std::vector<float> Tone(u32 rate, float seconds, float hz, float amplitude, int channels) {
  size_t frames = static_cast<size_t>(std::lround(rate * seconds));
  std::vector<float> s;
  s.reserve(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    float v = amplitude * std::sin(2.0f * static_cast<float>(M_PI) * hz * static_cast<float>(i) / rate);
    for (int c = 0; c < channels; ++c) s.push_back(v);
  }
  return s;
}

std::string TonePcm16(u32 rate, float seconds, float hz, float amplitude) {
  std::string out;
  for (float f : Tone(rate, seconds, hz, amplitude)) {
    Put16(out, static_cast<u32>(static_cast<i16>(std::lround(f * 32767.0f))) & 0xFFFF);
  }
  return out;
}

std::vector<float> ReadOutput(const std::string& path, u32* rate) {
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out;
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return out;
  u32 channels = 0, bits = 0, tag = 0;
  size_t pos = 12;
  while (pos + 8 <= s.size()) {
    std::string id = s.substr(pos, 4);
    size_t size = Get32(s, pos + 4);
    size_t body = pos + 8;
    if (id == "fmt " && body + 16 <= s.size()) {
      tag = Get16(s, body);
      channels = Get16(s, body + 2);
      *rate = Get32(s, body + 4);
      bits = Get16(s, body + 14);
      if (tag == 0xFFFE && size >= 40) tag = Get16(s, body + 24);  // the sub-format
    } else if (id == "data" && channels > 0 && (bits == 8 || bits == 16 || bits == 32)) {
      size = std::min(size, s.size() - body);
      size_t frame = channels * bits / 8;
      for (size_t f = body; f + frame <= body + size; f += frame) {
        float sum = 0;
        for (u32 c = 0; c < channels; ++c) {
          size_t at = f + c * bits / 8;
          if (bits == 8) {
            sum += (static_cast<u8>(s[at]) - 128) / 128.0f;
          } else if (bits == 16) {
            sum += static_cast<i16>(Get16(s, at)) / 32768.0f;
          } else if (tag == 3) {
            u32 u = Get32(s, at);
            float v;
            std::memcpy(&v, &u, 4);
            sum += v;
          } else {
            sum += static_cast<float>(static_cast<i32>(Get32(s, at)) / 2147483648.0);
          }
        }
        out.push_back(sum / channels);
      }
      return out;
    }
    pos = body + size + (size & 1);
  }
  return out;
}

Span FindSound(const std::vector<float>& s, float threshold) {
  Span sp;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::fabs(s[i]) > threshold) {
      if (sp.first == sp.last) sp.first = i;
      sp.last = i + 1;
    }
  }
  return sp;
}

float Rms(const std::vector<float>& s, size_t first, size_t last) {
  if (last <= first) return 0;
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(last - first)));
}

float Frequency(const std::vector<float>& s, size_t first, size_t last, u32 rate) {
  if (last <= first + 1) return 0;
  int crossings = 0;
  for (size_t i = first + 1; i < last; ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  return static_cast<float>(crossings) * static_cast<float>(rate) / static_cast<float>(last - first);
}

std::string WriteAlConfig(const std::string& dir, const std::string& driver, const std::string& waveFile) {
  std::string path = dir + "/alsoft-" + driver + ".conf";
  std::ofstream out(path);
  // Mono 16-bit output without limiter or dither, so that levels can be
  // read back exactly.
  out << "[general]\n"
      << "drivers = " << driver << "\n"
      << "channels = mono\n"
      << "sample-type = int16\n"
      << "frequency = 44100\n"
      << "period_size = 512\n"
      << "output-limiter = false\n"
      << "dither = false\n"
      << "hrtf = false\n"
      << "[wave]\n"
      << "file = " << waveFile << "\n";
  return path;
}

int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, std::string* output) {
  std::string log = std::string(KORVANE_BINARY_DIR) + "/test-tmp/child-" + std::to_string(getpid()) + ".log";
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const std::string& add : env)
      if (entry.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0) replaced = true;
    if (!replaced) envStore.push_back(entry);
  }
  for (const std::string& add : env) envStore.push_back(add);
  std::vector<char*> envp, argv;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = args;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  std::ifstream in(log, std::ios::binary);
  output->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

bool InWaveChild() { return std::getenv(kWaveEnv) != nullptr; }

std::string WaveChildFile() {
  const char* f = std::getenv(kWaveEnv);
  return f ? f : "";
}

void RunInWaveChild(const std::string& testName) {
  std::string wave = std::string(KORVANE_BINARY_DIR) + "/test-tmp/out-" + std::to_string(getpid()) + ".wav";
  std::string output;
  int rc = RunProgram({SelfPath(), "--gtest_filter=" + testName}, {std::string(kWaveEnv) + "=" + wave}, &output);
  std::filesystem::remove(wave);
  EXPECT_TRUE(rc == 0 && output.find("[  PASSED  ] 1 test") != std::string::npos)
      << "the wave-output run of " << testName << " failed (status " << rc << "):\n"
      << output;
}

}  // namespace sound_test
