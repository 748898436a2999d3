// The experience-level curve: 15000 XP steps on a square-root curve, or a
// linear curve of 75000 XP steps in a versus game (online King of the Hill).
#include <cmath>

#include "game/game.h"
#include "online/online.h"
#include "world/world.h"

namespace {

void Fraction(f32* out, f64 xp, f64 threshold, f64 next) {
  if (out) *out = next > threshold ? static_cast<f32>((xp - threshold) / (next - threshold)) : 0.0f;
}
}  // namespace

i32 Xp_LevelFromXpLinear(u32 xp, f32* fraction) {
  f64 v = static_cast<f64>(xp) / 75000.0 - 1.0;
  i32 n = v > 0 ? static_cast<i32>(std::floor(v)) : 0;
  f64 threshold = n > 0 ? (n + 1) * 75000.0 : 0.0;
  Fraction(fraction, xp, threshold, (n + 2) * 75000.0);
  return n;
}

i32 Xp_LevelFromXp(u32 xp, f32* fraction) {
  if (Game_IsVersus()) return Xp_LevelFromXpLinear(xp, fraction);
  f64 v = static_cast<f64>(xp) / 15000.0 - 1.0;
  i32 n = v > 0 ? static_cast<i32>(std::floor(std::sqrt(v))) : 0;
  f64 threshold = n > 0 ? (static_cast<f64>(n) * n + 1) * 15000.0 : 0.0;
  f64 next = (static_cast<f64>(n + 1) * (n + 1) + 1) * 15000.0;
  Fraction(fraction, xp, threshold, next);
  return n;
}

u32 Xp_ToNextLevel(u32 xp) {
  if (Game_IsVersus()) {
    i32 n = Xp_LevelFromXpLinear(xp);
    return static_cast<u32>((n + 2) * 75000.0 - xp);
  }
  i32 n = Xp_LevelFromXp(xp);
  return static_cast<u32>((static_cast<f64>(n + 1) * (n + 1) + 1) * 15000.0 - xp);
}
