// The text chat of the lobby room and of online games, its history, and the
// profile-name entry.
#include <cstring>
#include <cwchar>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"

u8 g_ChatState[4] = {0, 0, 0, 0};
f32 g_ChatDisplayTimer = 0;
wchar_t g_ChatInput[128] = {};
i32 g_ChatCursor = 0;
ChatLine g_ChatHistory[kChatHistoryLines];
i32 g_ChatLineCount = 0;
i32 g_ChatScroll = 0;

namespace {

bool g_typedBefore = false;

constexpr u32 kVkBack = 0x08, kVkReturn = 0x0D, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkRight = 0x27,
              kVkDelete = 0x2E;
constexpr size_t kPersonaMax = 256;

i32 InputLength() { return static_cast<i32>(std::wcslen(g_ChatInput)); }

void SendLine() {
  // "persona: text", built in a sized string: the persona has at most 256
  // characters, the line at most 72.
  wchar_t name[kPersonaMax + 1] = {};
  Steam_GetPersonaName(name, static_cast<i32>(kPersonaMax + 1));
  std::wstring persona = name;
  if (persona.size() > kPersonaMax) persona.resize(kPersonaMax);
  std::wstring message = persona.empty() ? std::wstring(g_ChatInput) : persona + L": " + g_ChatInput;
  // Sent as UTF-16 with its terminator.
  Lobby_SendChat(message.c_str(), static_cast<i32>((message.size() + 1) * 2));
  g_ChatInput[0] = 0;
  g_ChatCursor = 0;
  if (Net_IsOnlineGame()) {
    g_ChatState[0] = 0;
    g_ChatState[1] = 1;
  }
}

}  // namespace

void Chat_ClearHistory() {
  for (ChatLine& line : g_ChatHistory) line = ChatLine{};
  g_ChatScroll = 0;
  g_ChatLineCount = 0;
}

void Chat_TypeKey(u32 key) {
  if (!g_typedBefore) {
    g_typedBefore = true;
    g_ChatInput[0] = 0;
    g_ChatCursor = 0;
  }
  const bool lobby = Menu_GetScreen() == kScreenLobbyRoom;
  if (!lobby && !Net_IsOnlineGame()) return;
  const i32 len = InputLength();
  if (g_ChatCursor > len) g_ChatCursor = len;
  switch (key) {
    case kVkLeft:
      if (g_ChatCursor > 0) --g_ChatCursor;
      return;
    case kVkRight:
      if (g_ChatCursor < len && g_ChatCursor < kChatLineMax) ++g_ChatCursor;
      return;
    case kVkBack:
      if (g_ChatCursor > 0 && g_ChatCursor <= len) {
        std::wmemmove(g_ChatInput + g_ChatCursor - 1, g_ChatInput + g_ChatCursor, static_cast<size_t>(len - g_ChatCursor + 1));
        --g_ChatCursor;
      }
      return;
    case kVkDelete:
      if (g_ChatCursor < len)
        std::wmemmove(g_ChatInput + g_ChatCursor, g_ChatInput + g_ChatCursor + 1, static_cast<size_t>(len - g_ChatCursor));
      return;
    case kVkHome:
      g_ChatCursor = 0;
      return;
    case kVkEnd:
      g_ChatCursor = len;
      return;
    case kVkReturn:
      if (len > 0) SendLine();
      return;
    default:
      break;
  }
  if (g_ChatState[2] && !lobby) return;
  const bool shift = g_KeyState[kKeyLeftShift] || g_KeyState[kKeyRightShift];
  const wchar_t c = Keys_VirtualKeyToChar(key, shift);
  if (!c || len >= kChatLineMax) return;
  if (g_ChatCursor < len)
    std::wmemmove(g_ChatInput + g_ChatCursor + 1, g_ChatInput + g_ChatCursor, static_cast<size_t>(len - g_ChatCursor + 1));
  else
    g_ChatInput[len + 1] = 0;
  g_ChatInput[g_ChatCursor] = c;
  ++g_ChatCursor;
}

void Chat_AddLine(u32 senderLow, u32 senderHigh, const wchar_t* text) {
  if (!text || !text[0]) return;
  for (i32 i = kChatHistoryLines - 1; i > 0; --i) g_ChatHistory[i] = g_ChatHistory[i - 1];
  // Any lobby member may send any text: the line is cut to what a history
  // line holds.
  ChatLine& line = g_ChatHistory[0];
  size_t n = 0;
  for (; n + 1 < static_cast<size_t>(kChatHistoryChars) && text[n]; ++n) line.text[n] = text[n];
  line.text[n] = 0;
  line.senderLow = senderLow;
  line.senderHigh = senderHigh;
  if (g_ChatLineCount < kChatHistoryLines) ++g_ChatLineCount;
  g_ChatScroll = 0;
  g_ChatDisplayTimer = 15.0f;
}

void Chat_Draw(f32 dt) {
  const bool online = Net_IsOnlineGame();
  if (online && !g_ChatState[0]) {
    g_ChatDisplayTimer -= dt;
    if (g_ChatDisplayTimer < 0) return;
  }
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  f32 x, y;
  if (online) {
    const f32 block = W >= 1024 ? 960.0f : 780.0f;
    const f32 left = (W - block) / 2;
    x = (left < 368.0f ? left : 368.0f) + 8.0f;
    y = H - 128.0f - 2.0f * H / 32.0f;
  } else {
    x = 0.1071f * W;
    y = 0.0876f * H;
  }
  const f32 s = 0.7f * Gui_GetScale();
  for (i32 i = 0; i < 3; ++i) {
    const i32 line = g_ChatScroll + i;
    if (line >= g_ChatLineCount) break;
    Text_Draw(x, y - 22.0f * i, 0xFFFFFFFF, s, s, 0, g_ChatHistory[line].text);
  }
  if ((online && g_ChatState[0]) || Menu_GetScreen() == kScreenLobbyRoom) {
    if (Input_WasKeyPressed(kKeyPageUp) || Input_WasKeyPressed(kKeyUp)) {
      if (g_ChatLineCount >= 4 && g_ChatScroll < g_ChatLineCount - 3) ++g_ChatScroll;
    } else if (Input_WasKeyPressed(kKeyPageDown) || Input_WasKeyPressed(kKeyDown)) {
      if (g_ChatScroll > 0) --g_ChatScroll;
    }
  }
}

void Menu_TypeProfileName(u32 ch) {
  if (ch == 0x08) {
    if (g_ProfileNameLength > 0) --g_ProfileNameLength;
    g_ProfileNameEntry[g_ProfileNameLength] = 0;
    return;
  }
  // Enter confirms through the screens; other control characters are not typed.
  if (ch < 0x20 || ch == 0x7F) return;
  if (g_ProfileNameLength >= 15) return;
  g_ProfileNameEntry[g_ProfileNameLength++] = static_cast<wchar_t>(ch);
  g_ProfileNameEntry[g_ProfileNameLength] = 0;
}
