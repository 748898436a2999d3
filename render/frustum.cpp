// Sphere tests against the current camera's view frustum.
#include "render/render.h"

namespace {

struct Plane {
  f32 p[4];
};

// The six planes of view x projection (row vectors, depth 0..1), each
// normalised with its inside positive.
void FrustumPlanes(Plane out[6]) {
  Mat4 m = Mat4_Multiply(Render_GetView(), Render_GetProjection());
  auto col = [&](int k, int i) { return m.m[i][k]; };
  for (int r = 0; r < 4; ++r) {
    f32 c0 = col(0, r), c1 = col(1, r), c2 = col(2, r), c3 = col(3, r);
    f32 v[6] = {c3 + c0, c3 - c0, c3 + c1, c3 - c1, c2, c3 - c2};
    for (int i = 0; i < 6; ++i) out[i].p[r] = v[i];
  }
  for (int i = 0; i < 6; ++i) {
    f32* p = out[i].p;
    f32 l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (l > 0)
      for (int k = 0; k < 4; ++k) p[k] /= l;
  }
}

f32 Distance(const Plane& pl, const Vec3& v) { return pl.p[0] * v.x + pl.p[1] * v.y + pl.p[2] * v.z + pl.p[3]; }

}  // namespace

bool Frustum_IsSphereVisible(const Vec3& centre, f32 radius) {
  Plane planes[6];
  FrustumPlanes(planes);
  for (const Plane& p : planes)
    if (Distance(p, centre) < -radius) return false;
  return true;
}

bool Frustum_IsSphereInside(const Vec3& centre, f32 radius) {
  Plane planes[6];
  FrustumPlanes(planes);
  for (const Plane& p : planes)
    if (Distance(p, centre) < radius) return false;
  return true;
}
