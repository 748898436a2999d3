// Helpers shared by the world's own source files.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "engine/types.h"

// True when the value is one of the list.
inline bool World_InList(i32 v, std::initializer_list<i32> list) {
  for (i32 x : list)
    if (x == v) return true;
  return false;
}

// Case-insensitive 8-bit comparison; a null string equals nothing.
bool World_EqualNoCase(const char* a, const char* b);
// Case-insensitive wide comparison; a null string equals nothing.
bool World_WideEqualNoCase(const wchar_t* a, const wchar_t* b);
// Bounded wide copy, always terminated (a null source gives "").
void World_CopyWide(wchar_t* dst, size_t dstCount, const wchar_t* src);

// Cal3D's binary model files, checked field by field before Cal3D reads
// them; false (with a log line) for a file that is damaged or laid out
// otherwise, and for one that cannot be read.
enum class ModelFileKind { kSkeleton, kAnimation, kMesh, kMaterial };
bool ModelFile_Check(ModelFileKind kind, const std::string& gamePath);
