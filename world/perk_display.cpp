// Perk effect colours and icon groups.
#include "world/world.h"
#include "world/world_internal.h"

void Perk_GetEffectColor(i32 p, f32* r, f32* g, f32* b) {
  f32 cr = 0, cg = 0, cb = 0;
  if (p >= 5 && p <= 78) {
    if (p == 5) { cr = 0.4f; cb = 0.6f; }
    else if (p == 6) { cr = 0.4f; cg = 0.6f; }
    else if (World_InList(p, {10, 29})) { cg = 1.0f; }
    else if (World_InList(p, {11, 41, 68, 55})) { cr = 0.4f; cg = 0.3f; cb = 0.3f; }
    else if (World_InList(p, {16, 22, 65})) { cr = 0.5f; cg = 0.5f; }
    else if (p == 17) { cg = 10.0f; }
    else if (World_InList(p, {25, 26, 28, 30, 47, 63, 67, 78})) { cr = 1.0f; }
    else if (World_InList(p, {34, 61})) { cb = 1.0f; }
    else if (p == 35) { cr = 0.5f; cb = 0.5f; }
    else if (p == 37) { cg = 0.5f; cb = 0.5f; }
    else if (p == 56) { cr = 0.3f; cg = 0.3f; cb = 0.4f; }
    else if (p == 62) { cg = 0.5f; }
    else if (World_InList(p, {66, 76})) { cr = 0.6f; cg = 0.4f; }
  }
  if (r) *r = cr;
  if (g) *g = cg;
  if (b) *b = cb;
}

i32 Perk_GetIconIndex(i32 p) {
  if (World_InList(p, {10, 18, 29, 33, 37, 42, 52})) return 1;
  if (World_InList(p, {62, 64})) return 2;
  if (World_InList(p, {8, 27, 31, 44, 53, 70, 73, 78, 79})) return 4;
  if (World_InList(p, {19, 34, 38, 40, 59, 61, 71, 72})) return 5;
  if (World_InList(p, {5, 36})) return 6;
  if (World_InList(p, {11, 17, 39, 46, 51, 75})) return 7;
  if (World_InList(p, {7, 9, 12, 14, 20, 41, 43, 49, 55, 56, 68, 74, 77})) return 8;
  return 3;
}
