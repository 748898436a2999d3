// Runs the program headless from a test and reads its log.
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

// korvane --headless --frame-time 0.0166667 --seed 1 --log <args>; returns
// what it printed (stdout and stderr). env: "NAME=value ..." for the program.
inline std::string RunGame(const std::string& args, const std::string& env = "") {
  const std::string cmd = (env.empty() ? "" : "env " + env + " ") + std::string(KORVANE_BINARY_DIR) +
                          "/korvane --headless --frame-time 0.0166667 --seed 1 --log " + args + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The last "Input script: ..." line of a log, empty when there is none.
inline std::string LastInputLine(const std::string& log) {
  const size_t at = log.rfind("Input script: ");
  if (at == std::string::npos) return {};
  return log.substr(at, log.find('\n', at) - at);
}

}  // namespace testing_support
