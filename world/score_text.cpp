// Score-screen text: time splitting and thousands separators.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "world/world.h"

void Time_SplitSeconds(f32 seconds, i32* hours, i32* minutes, i32* secs, i32* hundredths) {
  if (!(seconds >= 0)) seconds = 0;
  if (seconds > 2147483520.0f) seconds = 2147483520.0f;
  i32 whole = static_cast<i32>(std::floor(seconds));
  i32 hs = static_cast<i32>(std::floor((seconds - static_cast<f32>(whole)) * 100.0f));
  i32 h = whole / 3600;
  i32 m = (whole - h * 3600) / 60;
  i32 s = whole - (m + h * 60) * 60;
  if (hours) *hours = h;
  if (minutes) *minutes = m;
  if (secs) *secs = s;
  if (hundredths) *hundredths = hs;
}

void Text_FormatThousands(wchar_t* out, size_t outSize, i32 value, bool comma) {
  if (!out || outSize == 0) return;
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%d", value);
  const char* d = digits;
  std::wstring text;
  if (*d == '-') {
    text.push_back(L'-');
    ++d;
  }
  const size_t len = std::strlen(d);
  for (size_t i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) text.push_back(comma ? L',' : L' ');
    text.push_back(static_cast<wchar_t>(d[i]));
  }
  size_t n = text.size() < outSize - 1 ? text.size() : outSize - 1;
  std::wmemcpy(out, text.data(), n);
  out[n] = 0;
}
