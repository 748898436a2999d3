// Helpers shared by the world's own source files.
#pragma once

#include <cstddef>

#include "engine/types.h"

// Case-insensitive 8-bit comparison; a null string equals nothing.
bool World_EqualNoCase(const char* a, const char* b);
// Case-insensitive wide comparison; a null string equals nothing.
bool World_WideEqualNoCase(const wchar_t* a, const wchar_t* b);
// Bounded wide copy, always terminated (a null source gives "").
void World_CopyWide(wchar_t* dst, size_t dstCount, const wchar_t* src);
