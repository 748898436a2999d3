// The scripted input source: keys, mouse and pad events by frame number,
// fed to the event pump so that they take the same path as a person's.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <strings.h>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "platform/input/input.h"
#include "platform/system/system.h"

namespace {

// A "wait" line: the script's clock stands until the game shows this.
struct Wait {
  enum Kind { kScreen, kLog, kClock } kind = kScreen;
  std::vector<i32> screens;
  std::wstring text;
  f32 clock = 0;
};

struct ScriptEvent {
  u32 frame;
  InSynthEvent ev;
  i32 wait = -1;  // index into g_waits, -1 for an event
  i32 bot = -1;   // "bot off" 0, "bot on" 1: the test player's hands
  i32 scene = -1;  // index into g_scenes: a scene line run at this moment
};

std::vector<ScriptEvent> g_events;  // sorted by frame, file order kept
std::vector<Wait> g_waits;
std::vector<std::string> g_scenes;
size_t g_next = 0;
bool g_active = false;
u32 g_offset = 0;        // frames the script's clock stood still
bool g_waiting = false;  // the wait at g_next has begun
u64 g_waitLogStart = 0;  // the console line a log wait looks from

bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool ToFloat(const std::string& s, f32* out) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (s.empty() || *end || !std::isfinite(v)) return false;
  *out = static_cast<f32>(v);
  return true;
}

bool ToInt(const std::string& s, long lo, long hi, i32* out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi) return false;
  *out = static_cast<i32>(v);
  return true;
}

i32 MouseButton(const std::string& s) {
  if (Is(s, "left") || s == "1") return 0;
  if (Is(s, "right") || s == "2") return 1;
  if (Is(s, "middle") || s == "3") return 2;
  if (s == "4") return 3;
  if (s == "5") return 4;
  return -1;
}

// Bit index in the XInput word.
i32 PadButtonBit(const std::string& s) {
  static const struct { const char* name; u16 bit; } kButtons[] = {
      {"up", kPadUp}, {"down", kPadDown}, {"left", kPadLeft}, {"right", kPadRight},
      {"start", kPadStart}, {"back", kPadBack}, {"ls", kPadLeftThumb}, {"rs", kPadRightThumb},
      {"lb", kPadLeftShoulder}, {"rb", kPadRightShoulder}, {"guide", kPadGuide},
      {"a", kPadA}, {"b", kPadB}, {"x", kPadX}, {"y", kPadY},
  };
  for (const auto& b : kButtons)
    if (Is(s, b.name)) {
      i32 bit = 0;
      while (!(b.bit & (1u << bit))) ++bit;
      return bit;
    }
  return -1;
}

// One line into one or two events (a tap adds its release a frame later).
bool ParseLine(const std::string& line, std::vector<ScriptEvent>* out, std::vector<Wait>* waits,
               std::vector<std::string>* scenes, std::string* why) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  if (w.empty()) return true;
  i32 frame = 0;
  if (!ToInt(w[0], 0, 100000000, &frame)) { *why = "frame number expected"; return false; }
  if (w.size() < 2) { *why = "command expected"; return false; }
  const std::string& cmd = w[1];
  auto need = [&](size_t n) {
    if (w.size() == n) return true;
    *why = "wrong number of arguments";
    return false;
  };
  u32 f = static_cast<u32>(frame);
  auto add = [&](const InSynthEvent& e, u32 at) { out->push_back({at, e}); };
  // down | up | tap of one event shape.
  auto press = [&](InSynthEvent e, const std::string& how) {
    if (Is(how, "down") || Is(how, "tap")) { e.down = true; add(e, f); }
    if (Is(how, "up")) { e.down = false; add(e, f); }
    if (Is(how, "tap")) { e.down = false; add(e, f + 1); }
    if (!Is(how, "down") && !Is(how, "up") && !Is(how, "tap")) { *why = "down, up or tap expected"; return false; }
    return true;
  };
  InSynthEvent e;
  if (Is(cmd, "key")) {
    if (!need(4)) return false;
    i32 code = Keys_ConfigNameToCode(w[3]);
    if (code <= 0 || code >= kKeyMouseFirst) {
      i32 m = code - kKeyMouseFirst;
      if (code >= kKeyMouseFirst && m < 5) {  // mouse buttons by key name
        e.kind = InSynthKind::MouseButton;
        e.code = static_cast<u32>(m);
        return press(e, w[2]);
      }
      *why = "unknown key";
      return false;
    }
    e.kind = InSynthKind::Key;
    e.code = static_cast<u32>(code);
    return press(e, w[2]);
  }
  if (Is(cmd, "mouse")) {
    if (w.size() < 3) { *why = "mouse what?"; return false; }
    if (Is(w[2], "move")) {
      if (!need(5)) return false;
      e.kind = InSynthKind::MouseMove;
      if (!ToInt(w[3], -100000, 100000, &e.x) || !ToInt(w[4], -100000, 100000, &e.y)) { *why = "bad position"; return false; }
      add(e, f);
      return true;
    }
    if (Is(w[2], "wheel")) {
      if (!need(4)) return false;
      e.kind = InSynthKind::Wheel;
      if (!ToInt(w[3], -1000, 1000, &e.x)) { *why = "bad wheel count"; return false; }
      add(e, f);
      return true;
    }
    if (!need(4)) return false;
    i32 b = MouseButton(w[3]);
    if (b < 0) { *why = "unknown mouse button"; return false; }
    e.kind = InSynthKind::MouseButton;
    e.code = static_cast<u32>(b);
    return press(e, w[2]);
  }
  if (Is(cmd, "pad")) {
    if (w.size() < 4) { *why = "pad what?"; return false; }
    if (!ToInt(w[2], 0, kInPadSlots - 1, &e.pad)) { *why = "pad slot 0..3 expected"; return false; }
    const std::string& what = w[3];
    if (Is(what, "connect") || Is(what, "disconnect")) {
      if (!need(4)) return false;
      e.kind = Is(what, "connect") ? InSynthKind::PadConnect : InSynthKind::PadDisconnect;
      add(e, f);
      return true;
    }
    if (Is(what, "stick")) {
      if (!need(7)) return false;
      e.kind = InSynthKind::PadStick;
      if (Is(w[4], "left")) e.code = 0;
      else if (Is(w[4], "right")) e.code = 1;
      else { *why = "left or right stick expected"; return false; }
      if (!ToFloat(w[5], &e.fx) || !ToFloat(w[6], &e.fy) || e.fx < -1 || e.fx > 1 || e.fy < -1 || e.fy > 1) {
        *why = "stick values -1..1 expected";
        return false;
      }
      add(e, f);
      return true;
    }
    if (Is(what, "trigger")) {
      if (!need(6)) return false;
      e.kind = InSynthKind::PadTrigger;
      if (Is(w[4], "left")) e.code = 0;
      else if (Is(w[4], "right")) e.code = 1;
      else { *why = "left or right trigger expected"; return false; }
      if (!ToInt(w[5], 0, 255, &e.x)) { *why = "trigger value 0..255 expected"; return false; }
      add(e, f);
      return true;
    }
    if (!need(5)) return false;
    i32 bit = PadButtonBit(w[4]);
    if (bit < 0) { *why = "unknown pad button"; return false; }
    e.kind = InSynthKind::PadButton;
    e.code = static_cast<u32>(bit);
    return press(e, what);
  }
  if (Is(cmd, "text")) {
    // Everything after the command word, as typed.
    size_t at = line.find(cmd) + cmd.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::wstring text = Sys_Utf8ToWide(line.substr(at));
    if (text.empty()) { *why = "text expected"; return false; }
    for (wchar_t c : text) {
      InSynthEvent t;
      t.kind = InSynthKind::Text;
      t.character = static_cast<u32>(c);
      add(t, f);
    }
    return true;
  }
  if (Is(cmd, "wait")) {
    Wait wt;
    if (w.size() >= 4 && Is(w[2], "screen")) {
      wt.kind = Wait::kScreen;
      for (size_t k = 3; k < w.size(); ++k) {
        i32 id = 0;
        if (!ToInt(w[k], 0, 1000, &id)) { *why = "screen number expected"; return false; }
        wt.screens.push_back(id);
      }
    } else if (w.size() >= 4 && Is(w[2], "log")) {
      wt.kind = Wait::kLog;
      size_t at = line.find(w[2], line.find(cmd) + cmd.size()) + w[2].size();
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      wt.text = Sys_Utf8ToWide(line.substr(at));
    } else if (w.size() == 4 && Is(w[2], "clock")) {
      wt.kind = Wait::kClock;
      if (!ToFloat(w[3], &wt.clock) || wt.clock < 0) { *why = "seconds expected"; return false; }
    } else {
      *why = "wait screen N..., wait log TEXT or wait clock SECONDS expected";
      return false;
    }
    waits->push_back(std::move(wt));
    out->push_back({f, e, static_cast<i32>(waits->size() - 1)});
    return true;
  }
  if (Is(cmd, "bot")) {
    // The test player lets go of the controls (the game goes on without it,
    // as for a player who walks away) or takes them back.
    if (!need(3)) return false;
    if (!Is(w[2], "off") && !Is(w[2], "on")) { *why = "bot off or bot on expected"; return false; }
    ScriptEvent b{f, e};
    b.bot = Is(w[2], "on") ? 1 : 0;
    out->push_back(b);
    return true;
  }
  if (Is(cmd, "scene")) {
    // A scene line ("VERB ARGS", as --scene takes them) run when the script
    // reaches it, in a whole game.
    size_t at = line.find(cmd) + cmd.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) { *why = "scene VERB ARGS expected"; return false; }
    scenes->push_back(line.substr(at));
    ScriptEvent sc{f, e};
    sc.scene = static_cast<i32>(scenes->size() - 1);
    out->push_back(sc);
    return true;
  }
  if (Is(cmd, "quit")) {
    if (!need(2)) return false;
    e.kind = InSynthKind::Quit;
    add(e, f);
    return true;
  }
  *why = "unknown command";
  return false;
}

}  // namespace

bool InputScript_Parse(std::string_view text) {
  std::vector<ScriptEvent> events;
  std::vector<Wait> waits;
  std::vector<std::string> scenes;
  int bad = 0;
  Text_ForEachScriptLine(text, [&](int lineNo, std::string& line) {
    std::string why;
    if (!ParseLine(line, &events, &waits, &scenes, &why)) {
      Console_Printf(L"Input script line %d: %hs: %hs", lineNo, why.c_str(), line.c_str());
      ++bad;
    }
  });
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  g_events = std::move(events);
  g_waits = std::move(waits);
  g_scenes = std::move(scenes);
  g_next = 0;
  g_offset = 0;
  g_waiting = false;
  g_active = true;
  Console_Printf(L"Input script: %d events%hs", static_cast<int>(g_events.size()),
                 bad ? ", some lines skipped" : "");
  return true;
}

bool InputScript_Load(const std::string& hostPath) {
  std::string text;
  // Scripts are small; a huge file is a mistake, not a script.
  if (!File_ReadHostText(hostPath, &text, 16u << 20)) {
    Console_Printf(L"Input script %hs cannot be read", hostPath.c_str());
    return false;
  }
  return InputScript_Parse(text);
}

void InputScript_Clear() {
  g_events.clear();
  g_waits.clear();
  g_scenes.clear();
  g_next = 0;
  g_offset = 0;
  g_waiting = false;
  g_active = false;
}

namespace {

bool WaitMet(const Wait& w) {
  switch (w.kind) {
    case Wait::kScreen:
      return std::find(w.screens.begin(), w.screens.end(), Menu_GetScreen()) != w.screens.end();
    case Wait::kLog:
      return Console_ContainsSince(g_waitLogStart, w.text);
    case Wait::kClock:
      return Game_IsInGame() && Game_GetClock() >= w.clock;
  }
  return false;
}

}  // namespace

bool InputScript_Feed(u32 frame) {
  bool any = false;
  while (g_next < g_events.size() && g_events[g_next].frame + g_offset <= frame) {
    const ScriptEvent& e = g_events[g_next];
    if (e.wait >= 0) {
      if (!g_waiting) {
        g_waiting = true;
        g_waitLogStart = Console_GetLinesAdded();
      }
      // While the wait holds, the script's clock stands at the wait's frame.
      g_offset = frame - e.frame;
      if (!WaitMet(g_waits[static_cast<size_t>(e.wait)])) return any;
      g_waiting = false;
      ++g_next;
      continue;
    }
    if (e.bot >= 0) {
      Bot_SetHandsOn(e.bot != 0);
      ++g_next;
      continue;
    }
    if (e.scene >= 0) {
      const std::string& text = g_scenes[static_cast<size_t>(e.scene)];
      const std::string why = DevScene_RunLine(frame, text);
      if (!why.empty()) Console_Printf(L"Scene: line \"%hs\": %hs", text.c_str(), why.c_str());
      ++g_next;
      continue;
    }
    In_PushEvent(e.ev);
    ++g_next;
    any = true;
  }
  return any;
}

bool InputScript_IsActive() { return g_active; }

i32 InputScript_PlayedCount() { return static_cast<i32>(g_next); }

i32 InputScript_PendingCount() { return static_cast<i32>(g_events.size() - g_next); }
