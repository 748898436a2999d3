// Matrix, vector and quaternion routines (row vectors, left-handed).
#include "engine/types.h"

Mat4 Mat4_Identity() { return Mat4{}; }

Mat4 Mat4_Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      f32 s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Mat4 Mat4_Translation(f32 x, f32 y, f32 z) {
  Mat4 r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Mat4 Mat4_Scaling(f32 x, f32 y, f32 z) {
  Mat4 r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

Mat4 Mat4_RotationX(f32 a) {
  Mat4 r;
  f32 c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c; r.m[1][2] = s;
  r.m[2][1] = -s; r.m[2][2] = c;
  return r;
}

Mat4 Mat4_RotationY(f32 a) {
  Mat4 r;
  f32 c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c; r.m[0][2] = -s;
  r.m[2][0] = s; r.m[2][2] = c;
  return r;
}

Mat4 Mat4_RotationZ(f32 a) {
  Mat4 r;
  f32 c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c; r.m[0][1] = s;
  r.m[1][0] = -s; r.m[1][1] = c;
  return r;
}

// Roll about z, then pitch about x, then yaw about y.
Mat4 Mat4_RotationYawPitchRoll(f32 yaw, f32 pitch, f32 roll) {
  return Mat4_Multiply(Mat4_Multiply(Mat4_RotationZ(roll), Mat4_RotationX(pitch)), Mat4_RotationY(yaw));
}

Mat4 Mat4_RotationQuat(const Quat& q) {
  Mat4 r;
  f32 xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  f32 xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  f32 wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0][0] = 1 - 2 * (yy + zz); r.m[0][1] = 2 * (xy + wz);     r.m[0][2] = 2 * (xz - wy);
  r.m[1][0] = 2 * (xy - wz);     r.m[1][1] = 1 - 2 * (xx + zz); r.m[1][2] = 2 * (yz + wx);
  r.m[2][0] = 2 * (xz + wy);     r.m[2][1] = 2 * (yz - wx);     r.m[2][2] = 1 - 2 * (xx + yy);
  return r;
}

Mat4 Mat4_RotationAxis(const Vec3& axis, f32 a) { return Mat4_RotationQuat(Quat_RotationAxis(axis, a)); }

Mat4 Mat4_Transpose(const Mat4& a) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
  return r;
}

bool Mat4_Inverse(const Mat4& a, Mat4* out) {
  // Gauss-Jordan with partial pivoting.
  f64 w[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      w[i][j] = a.m[i][j];
      w[i][j + 4] = (i == j) ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(w[r][c]) > std::fabs(w[p][c])) p = r;
    if (std::fabs(w[p][c]) < 1e-12) {
      *out = Mat4{};
      return false;
    }
    if (p != c)
      for (int j = 0; j < 8; ++j) std::swap(w[p][j], w[c][j]);
    f64 d = w[c][c];
    for (int j = 0; j < 8; ++j) w[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      f64 f = w[r][c];
      if (f == 0) continue;
      for (int j = 0; j < 8; ++j) w[r][j] -= f * w[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = static_cast<f32>(w[i][j + 4]);
  return true;
}

Mat4 Mat4_LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
  Vec3 z = Vec3_Normalize(at - eye);
  Vec3 x = Vec3_Normalize(Vec3_Cross(up, z));
  Vec3 y = Vec3_Cross(z, x);
  Mat4 r;
  r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x; r.m[0][3] = 0;
  r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y; r.m[1][3] = 0;
  r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z; r.m[2][3] = 0;
  r.m[3][0] = -Vec3_Dot(x, eye); r.m[3][1] = -Vec3_Dot(y, eye); r.m[3][2] = -Vec3_Dot(z, eye); r.m[3][3] = 1;
  return r;
}

Mat4 Mat4_PerspectiveFovLH(f32 fovY, f32 aspect, f32 zn, f32 zf) {
  f32 ys = 1.0f / std::tan(fovY / 2);
  f32 xs = ys / aspect;
  Mat4 r;
  r.m[0][0] = xs;
  r.m[1][1] = ys;
  r.m[2][2] = zf / (zf - zn);
  r.m[2][3] = 1;
  r.m[3][2] = -zn * zf / (zf - zn);
  r.m[3][3] = 0;
  return r;
}

Mat4 Mat4_OrthoLH(f32 w, f32 h, f32 zn, f32 zf) {
  Mat4 r;
  r.m[0][0] = 2 / w;
  r.m[1][1] = 2 / h;
  r.m[2][2] = 1 / (zf - zn);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

Mat4 Mat4_OrthoOffCenterLH(f32 l, f32 rr, f32 b, f32 t, f32 zn, f32 zf) {
  Mat4 r;
  r.m[0][0] = 2 / (rr - l);
  r.m[1][1] = 2 / (t - b);
  r.m[2][2] = 1 / (zf - zn);
  r.m[3][0] = (l + rr) / (l - rr);
  r.m[3][1] = (t + b) / (b - t);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

Vec4 Vec3_Transform(const Vec3& v, const Mat4& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2],
          v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3]};
}

Vec3 Vec3_TransformCoord(const Vec3& v, const Mat4& m) {
  Vec4 r = Vec3_Transform(v, m);
  if (r.w == 0) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vec3 Vec3_TransformNormal(const Vec3& v, const Mat4& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// The rotation of a followed by the rotation of b.
Quat Quat_Multiply(const Quat& a, const Quat& b) {
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y,
          b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w,
          b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

Quat Quat_RotationAxis(const Vec3& axis, f32 a) {
  Vec3 n = Vec3_Normalize(axis);
  f32 s = std::sin(a / 2);
  return {n.x * s, n.y * s, n.z * s, std::cos(a / 2)};
}

Quat Quat_RotationYawPitchRoll(f32 yaw, f32 pitch, f32 roll) {
  Quat qz = Quat_RotationAxis({0, 0, 1}, roll);
  Quat qx = Quat_RotationAxis({1, 0, 0}, pitch);
  Quat qy = Quat_RotationAxis({0, 1, 0}, yaw);
  return Quat_Multiply(Quat_Multiply(qz, qx), qy);
}

Quat Quat_Normalize(const Quat& q) {
  f32 l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (l <= 0) return Quat{};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Quat Quat_Slerp(const Quat& a, const Quat& b0, f32 t) {
  Quat b = b0;
  f32 d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {
    d = -d;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  f32 ka, kb;
  if (d > 0.9995f) {
    ka = 1 - t;
    kb = t;
  } else {
    f32 th = std::acos(d);
    f32 s = std::sin(th);
    ka = std::sin((1 - t) * th) / s;
    kb = std::sin(t * th) / s;
  }
  return Quat_Normalize({a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb});
}
