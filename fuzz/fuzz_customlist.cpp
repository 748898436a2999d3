// The list of user-made levels: one entry under "custom\" per input line (a
// folder, or a plain file when the line begins with '*'), then the scan the
// engine runs at start. The list holds at most 32 names, none empty or
// hidden, and every name it gives leads back to its own folder, so that the
// level loader finds the level the menu showed.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "platform/system/system.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string custom = fuzz::ScratchDataDir() + "/custom";
  std::error_code ec;
  std::filesystem::remove_all(custom, ec);
  const std::string text(reinterpret_cast<const char*>(data), size);
  int folders = 0;
  size_t pos = 0;
  for (int entries = 0; pos < text.size() && entries < 40; ++entries) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string name = text.substr(pos, eol - pos);
    pos = eol + 1;
    const bool file = !name.empty() && name[0] == '*';
    if (file) name.erase(0, 1);
    name = name.substr(0, name.find('\0'));
    // Only what a folder listing can hold.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name.size() > 255)
      continue;
    if (file) {
      Sys_CreateDirectories(custom);
      if (std::FILE* f = std::fopen((custom + "/" + name).c_str(), "wb")) std::fclose(f);
    } else {
      Sys_CreateDirectories(custom + "/" + name);
      ++folders;
    }
  }
  Level_ScanCustomLevels();
  if (g_CustomLevelCount < 0 || g_CustomLevelCount > kCustomLevelSlots || g_CustomLevelCount > folders)
    __builtin_trap();
  for (i32 i = 0; i < g_CustomLevelCount; ++i) {
    if (g_CustomLevels[i][kCustomLevelNameLength - 1] != 0) __builtin_trap();
    const char* name = Level_GetCustomLevelName(i);
    if (!name || !*name || name[0] == '.') __builtin_trap();
    const std::string kept = name;
    if (Level_FindCustomLevel(kept.c_str()) != i) __builtin_trap();
    if (!IsFolder(custom + "/" + kept)) __builtin_trap();
  }
  if (Level_GetCustomLevelName(-1) || Level_GetCustomLevelName(g_CustomLevelCount)) __builtin_trap();
  Console_Clear();  // nothing logged outlives the input
  return 0;
}
