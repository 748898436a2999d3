// Key names: the configuration name and the display name of every key code,
// and the character a virtual key types.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <strings.h>

#include "engine/engine.h"

namespace {

struct KeyName {
  u8 code;
  const char* config;
  const wchar_t* display;
};

const KeyName kKeyNames[] = {
    {0x01, "escape", L"Esc"},       {0x02, "1", L"1"},
    {0x03, "2", L"2"},              {0x04, "3", L"3"},
    {0x05, "4", L"4"},              {0x06, "5", L"5"},
    {0x07, "6", L"6"},              {0x08, "7", L"7"},
    {0x09, "8", L"8"},              {0x0A, "9", L"9"},
    {0x0B, "0", L"0"},              {0x0C, "minus", L"-"},
    {0x0D, "equals", L"="},         {0x0E, "backspace", L"Backspace"},
    {0x0F, "tab", L"Tab"},          {0x10, "q", L"Q"},
    {0x11, "w", L"W"},              {0x12, "e", L"E"},
    {0x13, "r", L"R"},              {0x14, "t", L"T"},
    {0x15, "y", L"Y"},              {0x16, "u", L"U"},
    {0x17, "i", L"I"},              {0x18, "o", L"O"},
    {0x19, "p", L"P"},              {0x1A, "lbracket", L"["},
    {0x1B, "rbracket", L"]"},       {0x1C, "enter", L"Enter"},
    {0x1D, "lctrl", L"Ctrl"},       {0x1E, "a", L"A"},
    {0x1F, "s", L"S"},              {0x20, "d", L"D"},
    {0x21, "f", L"F"},              {0x22, "g", L"G"},
    {0x23, "h", L"H"},              {0x24, "j", L"J"},
    {0x25, "k", L"K"},              {0x26, "l", L"L"},
    {0x27, "semicolon", L";"},      {0x28, "apostrophe", L"'"},
    {0x29, "grave", L"`"},          {0x2A, "lshift", L"Shift"},
    {0x2B, "backslash", L"\\"},     {0x2C, "z", L"Z"},
    {0x2D, "x", L"X"},              {0x2E, "c", L"C"},
    {0x2F, "v", L"V"},              {0x30, "b", L"B"},
    {0x31, "n", L"N"},              {0x32, "m", L"M"},
    {0x33, "comma", L","},          {0x34, "period", L"."},
    {0x35, "slash", L"/"},          {0x36, "rshift", L"Right Shift"},
    {0x37, "kp_multiply", L"Num *"}, {0x38, "lalt", L"Alt"},
    {0x39, "space", L"Space"},      {0x3A, "capslock", L"Caps Lock"},
    {0x3B, "f1", L"F1"},            {0x3C, "f2", L"F2"},
    {0x3D, "f3", L"F3"},            {0x3E, "f4", L"F4"},
    {0x3F, "f5", L"F5"},            {0x40, "f6", L"F6"},
    {0x41, "f7", L"F7"},            {0x42, "f8", L"F8"},
    {0x43, "f9", L"F9"},            {0x44, "f10", L"F10"},
    {0x45, "numlock", L"Num Lock"}, {0x46, "scrolllock", L"Scroll Lock"},
    {0x47, "kp7", L"Num 7"},        {0x48, "kp8", L"Num 8"},
    {0x49, "kp9", L"Num 9"},        {0x4A, "kp_minus", L"Num -"},
    {0x4B, "kp4", L"Num 4"},        {0x4C, "kp5", L"Num 5"},
    {0x4D, "kp6", L"Num 6"},        {0x4E, "kp_plus", L"Num +"},
    {0x4F, "kp1", L"Num 1"},        {0x50, "kp2", L"Num 2"},
    {0x51, "kp3", L"Num 3"},        {0x52, "kp0", L"Num 0"},
    {0x53, "kp_period", L"Num Del"}, {0x56, "oem102", L"\\|"},
    {0x57, "f11", L"F11"},          {0x58, "f12", L"F12"},
    {0x9C, "kp_enter", L"Num Enter"}, {0x9D, "rctrl", L"Right Ctrl"},
    {0xB5, "kp_divide", L"Num /"},  {0xB7, "sysrq", L"Prnt Scrn"},
    {0xB8, "ralt", L"Right Alt"},   {0xC5, "pause", L"Pause"},
    {0xC7, "home", L"Home"},        {0xC8, "up", L"Up"},
    {0xC9, "pageup", L"Page Up"},   {0xCB, "left", L"Left"},
    {0xCD, "right", L"Right"},      {0xCF, "end", L"End"},
    {0xD0, "down", L"Down"},        {0xD1, "pagedown", L"Page Down"},
    {0xD2, "insert", L"Insert"},    {0xD3, "delete", L"Delete"},
    {0xDB, "lwin", L"Left Windows"}, {0xDC, "rwin", L"Right Windows"},
    {0xDD, "apps", L"Application"},
    {240, "mouse1", L"Left Mouse"}, {241, "mouse2", L"Right Mouse"},
    {242, "mouse3", L"Middle Mouse"}, {243, "mouse4", L"Mouse 4"},
    {244, "mouse5", L"Mouse 5"},
};

const KeyName* FindCode(i32 code) {
  for (const KeyName& k : kKeyNames)
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace

bool Input_IsLetterKey(i32 code) {
  return (code >= 0x10 && code <= 0x19) || (code >= 0x1E && code <= 0x26) || (code >= 0x2C && code <= 0x32);
}

const char* Keys_CodeToConfigName(i32 code) {
  const KeyName* k = FindCode(code);
  return k ? k->config : nullptr;
}

i32 Keys_ConfigNameToCode(std::string_view name) {
  if (name.empty() || name.size() > 32) return -1;
  std::string s(name);
  for (const KeyName& k : kKeyNames)
    if (strcasecmp(k.config, s.c_str()) == 0) return k.code;
  // Numbers: "0x1e" or "30" (a single digit is the digit key above).
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  if (*end || v <= 0 || v > 255) return -1;
  return static_cast<i32>(v);
}

bool Input_GetKeyDisplayName(i32 code, wchar_t* buffer, i32 size, u8 /*flag*/) {
  if (!buffer || size <= 0) return false;
  buffer[0] = 0;
  const KeyName* k = FindCode(code);
  if (!k) return false;
  std::wcsncpy(buffer, k->display, static_cast<size_t>(size - 1));
  buffer[size - 1] = 0;
  return true;
}

wchar_t Keys_VirtualKeyToChar(u32 vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(shift ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') {
    static const wchar_t kShifted[] = L")!@#$%^&*(";
    return shift ? kShifted[vk - '0'] : static_cast<wchar_t>(vk);
  }
  if (vk >= 0x60 && vk <= 0x69) return static_cast<wchar_t>(L'0' + (vk - 0x60));
  switch (vk) {
    case 0x20: return L' ';
    case 0x6A: return L'*';
    case 0x6B: return L'+';
    case 0x6D: return L'-';
    case 0x6E: return L'.';
    case 0x6F: return L'/';
    case 0xBA: return shift ? L':' : L';';
    case 0xBB: return shift ? L'+' : L'=';
    case 0xBC: return shift ? L'<' : L',';
    case 0xBD: return shift ? L'_' : L'-';
    case 0xBE: return shift ? L'>' : L'.';
    case 0xBF: return shift ? L'?' : L'/';
    case 0xC0: return shift ? L'~' : L'`';
    case 0xDB: return shift ? L'{' : L'[';
    case 0xDC: return shift ? L'|' : L'\\';
    case 0xDD: return shift ? L'}' : L']';
    case 0xDE: return shift ? L'"' : L'\'';
    default: return 0;
  }
}
