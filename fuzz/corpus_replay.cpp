// Replays each harness's checked-in inputs (fuzz/regressions/<harness>/)
// through the harness's own entry function, built with the normal compiler
// and without libFuzzer:
//   fuzz_corpus_replay HARNESS DIR
// Every harness is compiled in with its entry renamed (see replay.cmake); a
// harness that traps or trips a sanitizer ends the run with the input
// named just before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define KORVANE_HARNESS(name)                                                            \
  extern "C" int KorvaneFuzzOne_##name(const uint8_t*, size_t);                         \
  extern "C" int KorvaneFuzzInit_##name(int*, char***) __attribute__((weak));
#include "corpus_replay_harnesses.inc"
#undef KORVANE_HARNESS

namespace {

struct Harness {
  const char* name;
  int (*one)(const uint8_t*, size_t);
  int (*init)(int*, char***);
};

const Harness kHarnesses[] = {
#define KORVANE_HARNESS(name) {#name, KorvaneFuzzOne_##name, KorvaneFuzzInit_##name},
#include "corpus_replay_harnesses.inc"
#undef KORVANE_HARNESS
};

const Harness* g_harness = nullptr;
std::string g_dir;

TEST(CorpusReplay, EveryInput) {
  ASSERT_NE(g_harness, nullptr);
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(g_dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no inputs in " << g_dir;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s: %s (%zu bytes)\n", g_harness->name, f.filename().c_str(), bytes.size());
    // libFuzzer never passes a null pointer, not even for an empty input.
    const uint8_t none = 0;
    EXPECT_EQ(g_harness->one(bytes.empty() ? &none : bytes.data(), bytes.size()), 0) << f;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s HARNESS DIR\n", argv[0]);
    return 2;
  }
  for (const Harness& h : kHarnesses)
    if (std::strcmp(h.name, argv[1]) == 0) g_harness = &h;
  if (!g_harness) {
    std::fprintf(stderr, "unknown harness %s\n", argv[1]);
    return 2;
  }
  g_dir = argv[2];
  if (g_harness->init) g_harness->init(&argc, &argv);
  return RUN_ALL_TESTS();
}
