// Helpers shared by the world's own source files.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "engine/engine.h"
#include "engine/types.h"
#include "world/world.h"

// True when the value is one of the list.
inline bool World_InList(i32 v, std::initializer_list<i32> list) {
  for (i32 x : list)
    if (x == v) return true;
  return false;
}

// Set by the actor pass when no living boss was in the list at its start:
// the query for a swinging boss, which every enemy asks each frame, then
// answers at once. A boss created during the pass clears it.
extern u8 g_NoLivingBossThisPass;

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

// The common nearest-actor walk by ground distance: strictly smaller
// distances win, so ties go to the actor nearer the head; the out-distance
// gets the best (the largest float when nothing matched); the excluded actor
// (null: none) is skipped.
template <typename Accept>
CActor* World_NearestByGround(const Vec3& p, f32* outDistance, const CActor* excluded, Accept accept) {
  CActor* best = nullptr;
  f32 bestDistance = 3.4028235e38f;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (a == excluded && excluded) continue;
    if (!accept(a)) continue;
    const f32 d = Math_Distance2D(a->position.x, a->position.z, p.x, p.z);
    if (d < bestDistance) {
      bestDistance = d;
      best = a;
    }
  }
  if (outDistance) *outDistance = bestDistance;
  return best;
}
