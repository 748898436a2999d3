// Shared bits of the fuzz harnesses: a scratch data folder for the readers
// that take a game path, and a quiet start-up.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system/system.h"

namespace fuzz {

// A folder of its own below $TMPDIR (or /tmp), made once per process and set
// as the game's data folder. Files written here are read back through the
// game's own path mapping.
inline const std::string& ScratchDataDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvane-fuzz-XXXXXX";
    char* made = mkdtemp(t.data());
    if (!made) std::abort();
    std::string d = made;
    Sys_SetDataDir(d);
    return d;
  }();
  return dir;
}

// Writes bytes to a file below the scratch folder (relative host path with
// forward slashes) and returns the host path.
inline std::string WriteScratch(const std::string& relative, const uint8_t* data, size_t size) {
  std::string path = ScratchDataDir() + "/" + relative;
  size_t slash = path.find_last_of('/');
  Sys_CreateDirectories(path.substr(0, slash));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

// The sample data folder (build/data from mkdata), for harnesses that need
// real files beside the fuzzed one; KORVANE_FUZZ_DATA overrides it.
inline std::string SampleDataDir() {
  const char* env = std::getenv("KORVANE_FUZZ_DATA");
  if (env && *env) return env;
#ifdef KORVANE_FUZZ_SAMPLE_DATA
  return KORVANE_FUZZ_SAMPLE_DATA;
#else
  return std::string();
#endif
}

// Links the sample models into the scratch folder, so that a fuzzed model
// file can name real skeleton, animation, mesh and material files.
inline void LinkSampleModels() {
  const std::string& dir = ScratchDataDir();
  const std::string sample = SampleDataDir();
  if (sample.empty()) return;
  const std::string link = dir + "/models";
  if (symlink((sample + "/models").c_str(), link.c_str()) != 0) std::perror("symlink");
}

}  // namespace fuzz
