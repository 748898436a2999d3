// The console log: an in-memory list of the newest lines, optionally echoed.
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <string>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "render/render.h"

u8 g_ConsoleDoaMode = 0;

namespace {

std::deque<std::wstring> g_lines;
bool g_echo = false;
bool g_open = false;
int g_scroll = 0;  // lines scrolled back from the newest

}  // namespace

void Console_Printf(const wchar_t* fmt, ...) {
  if (!fmt) return;
  wchar_t buf[2048];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vswprintf(buf, sizeof(buf) / sizeof(buf[0]), fmt, ap);
  va_end(ap);
  std::wstring line;
  if (n < 0) {
    // Too long (or a bad conversion): keep what was formatted, marked.
    buf[sizeof(buf) / sizeof(buf[0]) - 1] = 0;
    line = buf;
    line += L"...";
  } else {
    line.assign(buf, static_cast<size_t>(n));
  }
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  if (g_echo) {
    std::string out = Sys_WideToUtf8(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }
  g_lines.push_back(std::move(line));
  while (g_lines.size() > static_cast<size_t>(kConsoleMaxLines)) g_lines.pop_front();
}

int Console_GetLineCount() { return static_cast<int>(g_lines.size()); }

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

void Console_Execute(std::wstring_view command) {
  if (command == L"doa") {
    g_ConsoleDoaMode = !g_ConsoleDoaMode;
    if (g_ConsoleDoaMode) Console_Printf(L"$DOA mode active");
    return;
  }
  Console_Printf(L"Unknown command: %ls", std::wstring(command).c_str());
}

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
  // Newest line at the bottom of the panel, older ones above it.
  f32 y = h - line - 4.0f;
  for (int i = static_cast<int>(g_lines.size()) - 1 - g_scroll; i >= 0 && y >= 0; --i, y -= line)
    Text_Draw(8.0f, y, 0xFFE0E0E0u, 1.0f, 1.0f, kTextNoShadow, g_lines[static_cast<size_t>(i)].c_str());
}
