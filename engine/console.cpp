// The console log: an in-memory list of the newest lines, optionally echoed.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "world/world.h"
#include "platform/system/system.h"
#include "render/render.h"

u8 g_ConsoleDoaMode = 0;

namespace {

std::deque<std::wstring> g_lines;
u64 g_linesAdded = 0;  // every line ever added, kept or not
bool g_echo = false;
bool g_open = false;
int g_scroll = 0;  // lines scrolled back from the newest
std::wstring g_input;         // the command being typed
bool g_swallowChar = false;   // the toggle key's own character is on its way

}  // namespace

namespace {

constexpr size_t kMaxLineLength = 2047;

// One conversion of the wide printf family, formatted on its own.
template <typename T>
void AppendOne(std::wstring* out, const std::wstring& directive, T value) {
  std::vector<wchar_t> buf(256);
  for (;;) {
    int n = std::swprintf(buf.data(), buf.size(), directive.c_str(), value);
    if (n >= 0) {
      out->append(buf.data(), static_cast<size_t>(n));
      return;
    }
    // Too small (or a conversion the C library refuses): grow up to the
    // line's limit, then give up on this one piece.
    if (buf.size() > kMaxLineLength * 2) return;
    buf.resize(buf.size() * 4);
  }
}

// The wide printf format with 8-bit string arguments ("%s", "%hs") and
// characters ("%c") taken by Sys_NarrowToWide instead of the C library's
// locale conversion, which fails on any byte above 0x7F in the "C" locale
// and would cut the line there.
std::wstring FormatLine(const wchar_t* fmt, va_list ap) {
  std::wstring out;
  for (const wchar_t* p = fmt; *p;) {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    const wchar_t* start = p++;
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    std::wstring directive = L"%";
    while (*p && std::wcschr(L"-+ #0'", *p)) directive += *p++;
    if (*p == L'*') {
      directive += std::to_wstring(va_arg(ap, int));
      ++p;
    } else {
      while (*p >= L'0' && *p <= L'9') directive += *p++;
    }
    if (*p == L'.') {
      directive += *p++;
      if (*p == L'*') {
        directive += std::to_wstring(va_arg(ap, int));
        ++p;
      } else {
        while (*p >= L'0' && *p <= L'9') directive += *p++;
      }
    }
    std::wstring length;
    while (*p && std::wcschr(L"hlLjzt", *p)) length += *p++;
    const wchar_t conv = *p;
    if (!conv) {
      out.append(start);  // a lone '%' at the end stays as written
      break;
    }
    ++p;
    switch (conv) {
      case L'd':
      case L'i':
        if (length == L"l") AppendOne(&out, directive + L"ld", va_arg(ap, long));
        else if (length == L"ll" || length == L"j") AppendOne(&out, directive + L"lld", va_arg(ap, long long));
        else if (length == L"z" || length == L"t") AppendOne(&out, directive + L"td", va_arg(ap, std::ptrdiff_t));
        else AppendOne(&out, directive + length + conv, va_arg(ap, int));
        break;
      case L'o':
      case L'u':
      case L'x':
      case L'X':
        if (length == L"l") AppendOne(&out, directive + L"l" + conv, va_arg(ap, unsigned long));
        else if (length == L"ll" || length == L"j") AppendOne(&out, directive + L"ll" + conv, va_arg(ap, unsigned long long));
        else if (length == L"z" || length == L"t") AppendOne(&out, directive + L"z" + conv, va_arg(ap, size_t));
        else AppendOne(&out, directive + length + conv, va_arg(ap, unsigned));
        break;
      case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'a': case L'A':
        if (length == L"L") AppendOne(&out, directive + L"L" + conv, va_arg(ap, long double));
        else AppendOne(&out, directive + conv, va_arg(ap, double));
        break;
      case L'c':
        if (length == L"l") {
          AppendOne(&out, directive + L"lc", static_cast<wint_t>(va_arg(ap, wint_t)));
        } else {
          // An 8-bit character: one byte, widened as it stands.
          const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(va_arg(ap, int)));
          AppendOne(&out, directive + L"lc", static_cast<wint_t>(c));
        }
        break;
      case L's':
        if (length == L"l") {
          const wchar_t* w = va_arg(ap, const wchar_t*);
          AppendOne(&out, directive + L"ls", w ? w : L"(null)");
        } else {
          const char* n = va_arg(ap, const char*);
          const std::wstring w = n ? Sys_NarrowToWide(n) : std::wstring(L"(null)");
          AppendOne(&out, directive + L"ls", w.c_str());
        }
        break;
      case L'p':
        AppendOne(&out, directive + L"p", va_arg(ap, void*));
        break;
      case L'n':
        (void)va_arg(ap, void*);  // nothing is written back
        break;
      default:
        // Not a conversion: shown as written, no argument taken.
        out.append(start, p);
        break;
    }
    if (out.size() > kMaxLineLength) break;
  }
  return out;
}

}  // namespace

void Console_Printf(const wchar_t* fmt, ...) {
  if (!fmt) return;
  va_list ap;
  va_start(ap, fmt);
  std::wstring line = FormatLine(fmt, ap);
  va_end(ap);
  if (line.size() > kMaxLineLength) {
    // Too long: keep what fits, marked.
    line.resize(kMaxLineLength);
    line += L"...";
  }
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  if (g_echo) {
    std::string out = Sys_WideToUtf8(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }
  g_lines.push_back(std::move(line));
  ++g_linesAdded;
  while (g_lines.size() > static_cast<size_t>(kConsoleMaxLines)) g_lines.pop_front();
}

int Console_GetLineCount() { return static_cast<int>(g_lines.size()); }

u64 Console_GetLinesAdded() { return g_linesAdded; }

bool Console_ContainsSince(u64 since, std::wstring_view text) {
  const u64 first = g_linesAdded - g_lines.size();  // the running number of g_lines[0]
  for (u64 n = std::max(since, first); n < g_linesAdded; ++n)
    if (g_lines[static_cast<size_t>(n - first)].find(text) != std::wstring::npos) return true;
  return false;
}

std::wstring Console_GetLine(int i) {
  if (i < 0 || i >= static_cast<int>(g_lines.size())) return {};
  return g_lines[static_cast<size_t>(i)];
}

bool Console_Contains(std::wstring_view text) {
  for (const auto& l : g_lines)
    if (l.find(text) != std::wstring::npos) return true;
  return false;
}

void Console_Clear() {
  g_lines.clear();
  g_scroll = 0;
}

void Console_SetEcho(bool on) { g_echo = on; }

namespace {

// The console switches: each command flips its byte and logs the new state.
struct ConsoleSwitch {
  const wchar_t* name;
  u8* flag;
  const wchar_t* what;
};
const ConsoleSwitch kSwitches[] = {
    {L"fps", &g_ShowFrameRate, L"Frame rate"},
    {L"spawnpoints", &g_ShowSpawnPoints, L"Spawn points"},
    {L"physicsdebug", &g_ShowPhysicsDebug, L"Physics debug view"},
};

std::wstring_view Trimmed(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.remove_suffix(1);
  return s;
}

bool SameWord(std::wstring_view a, const wchar_t* b) {
  std::wstring_view w(b);
  if (a.size() != w.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(a[i]))) != w[i]) return false;
  return true;
}

}  // namespace

void Console_Execute(std::wstring_view command) {
  command = Trimmed(command);
  if (command.empty()) return;
  if (SameWord(command, L"doa")) {
    g_ConsoleDoaMode = !g_ConsoleDoaMode;
    if (g_ConsoleDoaMode) Console_Printf(L"$DOA mode active");
    return;
  }
  // "where": the first local player's place, for scripted runs to read.
  if (SameWord(command, L"where")) {
    const CActor* a = Players_FirstLocalActor();
    if (a) Console_Printf(L"Player at %.1f %.1f, health %.0f", a->position.x, a->position.z, a->health);
    else Console_Printf(L"No player");
    return;
  }
  // "maxfps N": the frame limiter's rate, 0 (the default) for none.
  if (command.size() > 7 && SameWord(command.substr(0, 7), L"maxfps ")) {
    const std::wstring arg(Trimmed(command.substr(7)));
    wchar_t* end = nullptr;
    const long fps = std::wcstol(arg.c_str(), &end, 10);
    if (arg.empty() || *end || fps < 0 || fps > 1000) {
      Console_Printf(L"maxfps: 0 to 1000");
      return;
    }
    g_FrameLimitFps = static_cast<i32>(fps);
    Console_Printf(L"Frame limit: %d", g_FrameLimitFps);
    return;
  }
  for (const ConsoleSwitch& sw : kSwitches) {
    if (!SameWord(command, sw.name)) continue;
    *sw.flag = !*sw.flag;
    Console_Printf(L"%ls: %ls", sw.what, *sw.flag ? L"on" : L"off");
    return;
  }
  Console_Printf(L"Unknown command: %ls", std::wstring(command).c_str());
}

bool Console_TypeChar(u32 ch) {
  if (g_swallowChar) {
    g_swallowChar = false;
    if (ch >= 0x20) return g_open;  // the toggle key typed itself: dropped
  }
  if (!g_open) return false;
  if (ch == 0x08) {
    if (!g_input.empty()) g_input.pop_back();
  } else if (ch == 0x0D) {
    std::wstring line;
    line.swap(g_input);
    Console_Execute(line);
  } else if (ch >= 0x20 && ch != 0x7F && ch <= 0x10FFFF && g_input.size() < 256) {
    g_input += static_cast<wchar_t>(ch);
  }
  return true;
}

void Console_NoteKeyDown(u8 scanCode) { g_swallowChar = scanCode == kKeyGrave; }

void Console_UpdateToggle() {
  g_swallowChar = false;
  if (Input_WasKeyPressed(kKeyGrave)) Console_SetOpen(!Console_IsOpen());
}

const std::wstring& Console_GetInputLine() { return g_input; }

bool Console_IsOpen() { return g_open; }

void Console_SetOpen(bool open) { g_open = open; }

void Console_Scroll(i32 pages) {
  // A page is ten lines; the view never scrolls past the oldest line.
  g_scroll += pages * 10;
  int most = static_cast<int>(g_lines.size()) - 1;
  if (g_scroll > most) g_scroll = most;
  if (g_scroll < 0) g_scroll = 0;
}

void Console_Draw() {
  if (!g_open) return;
  const f32 w = static_cast<f32>(Gfx_GetScreenWidth()), h = static_cast<f32>(Gfx_GetScreenHeight()) * 0.5f;
  if (w <= 0 || h <= 0) return;
  Quad_DrawColored(0, 0, w, h, 0xC0101018u);
  f32 line = Font_GetLineHeight();
  if (line <= 0) return;
  // The command being typed at the bottom, the newest line above it, older
  // ones above that.
  f32 y = h - line - 4.0f;
  const std::wstring prompt = L"> " + g_input + L"_";
  Text_Draw(8.0f, y, 0xFFFFFFFFu, 1.0f, 1.0f, kTextNoShadow, prompt.c_str());
  y -= line;
  for (int i = static_cast<int>(g_lines.size()) - 1 - g_scroll; i >= 0 && y >= 0; --i, y -= line)
    Text_Draw(8.0f, y, 0xFFE0E0E0u, 1.0f, 1.0f, kTextNoShadow, g_lines[static_cast<size_t>(i)].c_str());
}
