// The developer scene file: its parsing only (no game runs), then the word
// readers every verb uses over each line's words. Numbers read are finite
// and whole numbers in range.
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/devscene.h"
#include "engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256u << 10)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DevScene_Parse(text);
  if (!DevScene_IsActive() || DevScene_GetOwner() || DevScene_ActorCount() != 0) __builtin_trap();
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int n = 0; std::getline(lines, line) && n < 64; ++n) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w && words.size() < 16;) words.push_back(w);
    const DevSceneArgs args(0, &words);
    for (size_t i = 0; i <= words.size(); ++i) {
      f32 f = 0;
      if (args.Number(i, &f) && !std::isfinite(f)) __builtin_trap();
      i32 k = 0;
      args.Integer(i, &k);
      Vec3 v;
      if (args.Point(i, 1.0f, &v) && (!std::isfinite(v.x) || !std::isfinite(v.z) || v.y != 1.0f)) __builtin_trap();
      if (i == words.size() && !args.Word(i).empty()) __builtin_trap();
    }
  }
  DevScene_Clear();
  if (DevScene_IsActive()) __builtin_trap();
  Console_Clear();  // nothing logged outlives the input
  return 0;
}
