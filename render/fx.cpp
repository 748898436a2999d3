// Effect helpers the world code calls: item glow, dust, blood splats, flames
// and footprints.
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "render/effects.h"
#include "game/game.h"
#include "render/render.h"

f32 g_BloodSplatTimer = 0.0f;

namespace {

constexpr f32 kFlameSpeed = 216.5f;  // inches per second
constexpr int kMaxSplats = 8;

// The scratch space of the effect helpers; the level load frees it.
std::vector<u8> g_scratch;
u8 g_scratchFlags[2] = {0, 0};

int CountInstances(i32 templateId) {
  int n = 0;
  for (EffectInstance* e = Effects_GetInstances(); e; e = e->next)
    if (e->tmpl->id == templateId) ++n;
  return n;
}

}  // namespace

void Fx_SpawnItemGlow(const Vec3* position) {
  if (!position) return;
  for (int i = 0; i < 6; ++i) {
    Vec3 p = *position;
    p.x += Math_RandomFloat(-7.87f, 7.87f);
    p.z += Math_RandomFloat(-7.87f, 7.87f);
    Effects_Spawn(kFxItem, 0, &p, nullptr, nullptr, 1.0f);
  }
  Vec3 glow = *position;
  glow.y += 19.7f;
  Effects_Spawn(kFxGlow, 0, &glow, nullptr, nullptr, 1.0f);
}

void Fx_SpawnDust(const Vec3* position, const Vec3* velocity, u8 force) {
  if (!position) return;
  u32 detail = g_VideoSettings.particledetail;
  if (!force) {
    if (detail == 0) return;
    if (CountInstances(kFxDust) > static_cast<int>(detail * 8)) return;
  }
  for (u32 i = 0; i <= detail; ++i) {
    Vec3 p = *position;
    p.y += 0.2f * kInchesPerMeter * static_cast<f32>(i);
    p.x += Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter;
    p.z += Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter;
    Effects_Spawn(kFxDust, force, &p, velocity, nullptr, 1.0f);
  }
}

void Fx_SpawnBloodSplats(const Vec3* position, const Vec3* direction, i32 count, f32 size, i8 /*flag*/,
                         f32 reach) {
  if (!position || g_GameSettings.numpatches == 0 || count <= 0) return;
  if (g_VideoSettings.particledetail == 0) count /= 2;
  if (count > kMaxSplats) count = kMaxSplats;
  Vec3 dir = direction ? Vec3_Normalize(Vec3{direction->x, 0, direction->z}) : Vec3{};
  u32 map = Level_GetMapId();
  bool rationed = g_GameSettings.numpatches != 100 && (map == 1 || map == 4);
  for (i32 i = 0; i < count; ++i) {
    f32 along = reach * Math_RandomFloat01();
    Vec3 p = *position + dir * along;
    p.x += Math_RandomFloat(-0.3f, 0.3f) * kInchesPerMeter;
    p.z += Math_RandomFloat(-0.3f, 0.3f) * kInchesPerMeter;
    p.y = 0;
    if (rationed && p.x > kInchesPerMeter) {
      if (g_BloodSplatTimer > 0) continue;
      g_BloodSplatTimer = 1.25f;
    }
    f32 half = size * kInchesPerMeter * Math_RandomFloat(0.8f, 1.2f);
    f32 heading = Math_RandomFloat(0.0f, 2.0f * kPi);
    // With unlimited patches the splat is painted into the blood layer for good.
    if (BloodLayer_IsActive()) BloodLayer_AddSplat(p, heading, half);
    else Decals_Add(p, heading, half, 0, 0xFFFFFFFFu);
  }
}

void Fx_SpawnFlame(const Vec3* start, const Vec3* direction) {
  if (!start || !direction) return;
  Vec3 dir = Vec3_Normalize(*direction);
  f32 speed = kFlameSpeed * Math_RandomFloat(1.0f, 1.2f);
  Vec3 v = dir * speed;
  Effects_Spawn(kFxFlame, 0, start, &v, nullptr, 1.0f);
  if (Math_RandomFloat01() < 0.5f) Effects_Spawn(kFxFire, 0, start, &v, nullptr, 1.0f);
  if (Math_RandomFloat01() < 0.2f) {
    Vec3 slow = v * 0.5f;
    Effects_Spawn(kFxSmoke, 0, start, &slow, nullptr, 1.0f);
  }
}

void Fx_SpawnFootprint(const Vec3* position, f32 heading) {
  if (!position) return;
  Vec3 p{position->x, 0, position->z};
  Decals_Add(p, heading, 0.2f * kInchesPerMeter * 0.5f, 1, 0xFFFFFFFFu);
}

void Fx_FreeBuffer() {
  g_scratch.clear();
  g_scratch.shrink_to_fit();
  g_scratchFlags[0] = g_scratchFlags[1] = 0;
}
