// Whole games from the main menu, played by the test player: the run, its
// "Play:" line, and the save files a second launch reads.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace playthrough {

// What one game's "Play:" line says.
struct PlayLine {
  bool found = false;
  std::string text;  // the whole line
  std::string type, map, result;
  int frames = 0, kills = 0, deaths = 0, levelUps = 0, perks = 0, wave = 0;
  double clock = 0;
};

// The n-th (0 the first) "Play: TYPE on MAP: ..., result R" line of a log.
inline PlayLine ParsePlayLine(const std::string& log, int n = 0) {
  PlayLine p;
  size_t at = 0;
  for (;;) {
    at = log.find("\nPlay: ", at);
    if (at == std::string::npos) return p;
    ++at;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    if (line.find(", result ") == std::string::npos) continue;
    if (n-- > 0) continue;
    p.text = line;
    const size_t on = line.find(" on "), colon = line.find(": frames ");
    if (on == std::string::npos || colon == std::string::npos) return p;
    p.type = line.substr(6, on - 6);
    p.map = line.substr(on + 4, colon - on - 4);
    char result[64] = {};
    if (std::sscanf(line.c_str() + colon,
                    ": frames %d, clock %lf s, kills %d, deaths %d, level ups %d, perks %d, wave %d, result %63[^\n]",
                    &p.frames, &p.clock, &p.kills, &p.deaths, &p.levelUps, &p.perks, &p.wave, result) == 8) {
      p.result = result;
      p.found = true;
    }
    return p;
  }
}

inline std::string Run(const std::string& cmd) {
  std::FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) {
    // The test player's heartbeat says nothing a test reads.
    if (std::string(buf).rfind("Bot: frame ", 0) == 0) continue;
    out += buf;
  }
  pclose(p);
  return out;
}

// The program headless at 640 x 360 with the real sample data and the fixed
// frame time, a fresh (or kept) home, the row's input script from the main
// menu and the test player.
inline std::string Play(const std::string& home, const std::string& script, int frames, int seed,
                        const std::string& extra = "") {
  std::ostringstream cmd;
  cmd << KORVANE_BINARY_DIR << "/korvane --headless --frame-time 0.0166667 --seed " << seed
      << " --log -res 640 360 --frames " << frames << " --home " << home << " --bot";
  if (!script.empty()) cmd << " --input " << KORVANE_TEST_DIR << "/playthrough/data/" << script;
  if (!extra.empty()) cmd << " " << extra;
  return Run(cmd.str());
}

// A launch that only reads the files and quits (what a relaunch finds).
inline std::string Relaunch(const std::string& home, const std::string& extra = "") {
  return Run(std::string(KORVANE_BINARY_DIR) + "/korvane --headless --frame-time 0.0166667 --seed 1 --log " +
             "-res 640 360 --frames 5 --home " + home + (extra.empty() ? "" : " " + extra));
}

inline bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// Lit pixels (brighter than grey) of a rectangle of a screenshot; -1 when
// it cannot be read.
int LitPixels(const std::string& png, int x0, int y0, int x1, int y1);

}  // namespace playthrough
