// Random numbers and the small geometry helpers every subsystem uses.
#include <cmath>
#include <string>

#include "engine/engine.h"

namespace {

// The classic C run-time generator: a linear congruence whose bits 16..30
// are the result.
u32 g_randState = 1;

}  // namespace

i32 Math_Rand() {
  g_randState = g_randState * 214013u + 2531011u;
  return static_cast<i32>((g_randState >> 16) & 0x7FFF);
}

void Math_SeedRandom(u32 seed) { g_randState = seed; }

f32 Math_RandomFloat01() { return static_cast<f32>(Math_Rand()) / 32767.0f; }

f32 Math_RandomFloat(f32 low, f32 high) { return low + (high - low) * Math_RandomFloat01(); }

f64 Math_AngleDifference(f64 a, f64 b) {
  f64 d = b - a;
  return (d / 360.0 - std::floor(d / 360.0 + 0.5)) * 360.0;
}

f32 Math_Distance2D(f32 x1, f32 z1, f32 x2, f32 z2) {
  f32 dx = x2 - x1, dz = z2 - z1;
  return std::sqrt(dx * dx + dz * dz);
}

f64 Math_HeadingDegrees(const Vec3& from, const Vec3& to) {
  const f64 dx = static_cast<f64>(to.x) - from.x, dz = static_cast<f64>(to.z) - from.z;
  return std::atan2(dx, dz) * kRadToDeg + 90.0;
}

f32 Math_Distance3D(const Vec3& a, const Vec3& b) { return Vec3_Length(b - a); }

Vec3* Math_RandomDirectionInCone(Vec3* out, const Vec3& axis, f32 halfAngle) {
  if (!out) return out;
  Vec3 n = Vec3_Normalize(axis);
  if (Vec3_LengthSq(n) == 0) n = {0, 1, 0};
  // Uniform over the spherical cap: cos(theta) uniform in [cos(half), 1].
  f32 c = std::cos(halfAngle);
  f32 cosT = 1.0f - Math_RandomFloat01() * (1.0f - c);
  f32 sinT = std::sqrt(std::fmax(0.0f, 1.0f - cosT * cosT));
  f32 phi = Math_RandomFloat(0.0f, 2.0f * kPi);
  Vec3 ref = std::fabs(n.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  Vec3 u = Vec3_Normalize(Vec3_Cross(ref, n));
  Vec3 v = Vec3_Cross(n, u);
  *out = Vec3_Normalize(n * cosT + u * (sinT * std::cos(phi)) + v * (sinT * std::sin(phi)));
  return out;
}

void Text_ForEachScriptLine(std::string_view text, const std::function<void(int, std::string&)>& fn) {
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    fn(lineNo, line);
    if (end == text.size()) break;
  }
}

i32 Text_ReadLine(const char* src, char* target, i32 bytesLeft, i32 targetSize) {
  if (!src || bytesLeft <= 0) {
    if (target && targetSize > 0) target[0] = 0;
    return 0;
  }
  i32 used = 0;
  i32 written = 0;
  while (used < bytesLeft) {
    char c = src[used++];
    if (c == '\n') break;
    if (c == '\r') continue;
    if (c == 0) break;
    if (target && written < targetSize - 1) target[written++] = c;
  }
  if (target && targetSize > 0) target[written] = 0;
  return used;
}

void Path_ToBackslashes(char* path) {
  if (!path) return;
  for (; *path; ++path)
    if (*path == '/') *path = '\\';
}
