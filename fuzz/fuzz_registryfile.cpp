// The preference store ("registry.txt" in the game's folder): the start-up
// read of the tutorial key (written when missing) and the level loader's
// write of it, then every value the file named read again. A write keeps
// every other value the file held, and what was written reads back.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

constexpr char kTutorialKey[] = "Software\\rerorarizir\\TutorialMode\\";

struct Probe {
  std::string key, value;
  bool found = false;
  u32 data = 0;
};

// The key|value names of the file's lines (as the store writes them), so
// that the values can be asked for through the store's own reads.
std::vector<Probe> Probes(const std::string& text) {
  std::vector<Probe> out;
  size_t pos = 0;
  while (pos < text.size() && out.size() < 32) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    const size_t eq = line.rfind('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    const size_t bar = name.rfind('|');
    if (bar == std::string::npos) continue;
    out.push_back({name.substr(0, bar), name.substr(bar + 1)});
  }
  out.push_back({kTutorialKey, "Enable"});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Sys_SetAppDataOverride(fuzz::ScratchDataDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64u << 10)) return 0;
  fuzz::WriteScratch("Korvane/registry.txt", data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Probe> probes = Probes(text);
  for (Probe& p : probes) p.found = Sys_RegGetDword(p.key, p.value, &p.data);

  // Start-up: the key is read, and written as on when it was missing.
  const bool on = Tutorial_IsEnabled();
  u32 mode = 7;
  if (!Settings_GetTutorialMode(&mode) || (mode != 0) != on) __builtin_trap();
  // A distinctive value first, to tell the names the store folds into the
  // tutorial key; then the level loader's write, and the others again.
  constexpr u32 kMark = 0x5A5A5A5Au;
  Settings_SetTutorialMode(kMark);
  std::vector<bool> alias;
  for (const Probe& p : probes) {
    u32 v = 0;
    alias.push_back(Sys_RegGetDword(p.key, p.value, &v) && v == kMark);
  }
  Settings_SetTutorialMode(0);
  if (!Settings_GetTutorialMode(&mode) || mode != 0 || Tutorial_IsEnabled()) __builtin_trap();
  for (size_t i = 0; i < probes.size(); ++i) {
    const Probe& p = probes[i];
    if (!p.found && !alias[i]) continue;
    u32 again = 0;
    if (!Sys_RegGetDword(p.key, p.value, &again) || again != (alias[i] ? 0 : p.data)) __builtin_trap();
  }
  Console_Clear();  // nothing logged outlives the input
  return 0;
}
