// Basic types shared by every subsystem: fixed-width integers, vectors,
// quaternions and 4x4 matrices with the conventions of the original maths
// library (row vectors, row-major matrices, v' = v * M, left-handed views).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
using f32 = float;
using f64 = double;

// World units are inches; physics works in metres.
constexpr f32 kInchesPerMeter = 39.37008f;
constexpr f32 kMetersPerInch = 0.0254f;
constexpr f32 kRadToDeg = 57.29578f;
constexpr f32 kDegToRad = 0.01745329f;
constexpr f32 kPi = 3.14159265358979f;

struct Vec2 {
  f32 x = 0, y = 0;
};

struct Vec3 {
  f32 x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(f32 ax, f32 ay, f32 az) : x(ax), y(ay), z(az) {}
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(f32 s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(f32 s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(f32 s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vec3& o) const { return !(*this == o); }
};
inline Vec3 operator*(f32 s, const Vec3& v) { return v * s; }

struct Vec4 {
  f32 x = 0, y = 0, z = 0, w = 0;
};

// Rotation quaternion (x, y, z, w).
struct Quat {
  f32 x = 0, y = 0, z = 0, w = 1;
};

// Row-major 4x4 matrix, m[row][col]; translation in row 3.
struct Mat4 {
  f32 m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline f32 Vec3_Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Vec3_Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline f32 Vec3_Length(const Vec3& v) { return std::sqrt(Vec3_Dot(v, v)); }
inline f32 Vec3_LengthSq(const Vec3& v) { return Vec3_Dot(v, v); }
// A zero vector stays zero.
inline Vec3 Vec3_Normalize(const Vec3& v) {
  f32 l = Vec3_Length(v);
  return l > 0 ? v / l : Vec3{};
}
inline Vec3 Vec3_Lerp(const Vec3& a, const Vec3& b, f32 t) { return a + (b - a) * t; }

Mat4 Mat4_Identity();
Mat4 Mat4_Multiply(const Mat4& a, const Mat4& b);  // a then b
Mat4 Mat4_Translation(f32 x, f32 y, f32 z);
Mat4 Mat4_Scaling(f32 x, f32 y, f32 z);
Mat4 Mat4_RotationX(f32 radians);
Mat4 Mat4_RotationY(f32 radians);
Mat4 Mat4_RotationZ(f32 radians);
Mat4 Mat4_RotationYawPitchRoll(f32 yaw, f32 pitch, f32 roll);
Mat4 Mat4_RotationAxis(const Vec3& axis, f32 radians);
Mat4 Mat4_RotationQuat(const Quat& q);
Mat4 Mat4_Transpose(const Mat4& a);
// False (and identity in *out) when the matrix cannot be inverted.
bool Mat4_Inverse(const Mat4& a, Mat4* out);
Mat4 Mat4_LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Mat4 Mat4_PerspectiveFovLH(f32 fovY, f32 aspect, f32 zn, f32 zf);
Mat4 Mat4_OrthoLH(f32 w, f32 h, f32 zn, f32 zf);
Mat4 Mat4_OrthoOffCenterLH(f32 l, f32 r, f32 b, f32 t, f32 zn, f32 zf);

// v * M with the divide by w.
Vec3 Vec3_TransformCoord(const Vec3& v, const Mat4& m);
// v * M without translation.
Vec3 Vec3_TransformNormal(const Vec3& v, const Mat4& m);
Vec4 Vec3_Transform(const Vec3& v, const Mat4& m);

Quat Quat_Multiply(const Quat& a, const Quat& b);  // a then b
Quat Quat_RotationAxis(const Vec3& axis, f32 radians);
Quat Quat_RotationYawPitchRoll(f32 yaw, f32 pitch, f32 roll);
Quat Quat_Normalize(const Quat& q);
Quat Quat_Slerp(const Quat& a, const Quat& b, f32 t);
