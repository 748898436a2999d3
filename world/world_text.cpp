// Small text helpers of the world code: bounded copies and comparisons that
// never read past a buffer or through a null pointer.
#include <cctype>
#include <cwctype>

#include "world/world_internal.h"

bool World_EqualNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    int ca = std::tolower(static_cast<unsigned char>(*a));
    int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

bool World_WideEqualNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    wint_t ca = std::towlower(static_cast<wint_t>(*a));
    wint_t cb = std::towlower(static_cast<wint_t>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

void World_CopyWide(wchar_t* dst, size_t dstCount, const wchar_t* src) {
  if (!dst || dstCount == 0) return;
  size_t i = 0;
  if (src) {
    for (; i + 1 < dstCount && src[i]; ++i) dst[i] = src[i];
  }
  for (size_t j = i; j < dstCount; ++j) dst[j] = 0;
}
