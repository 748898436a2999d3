// Burning actors (flames, burn ticks, spreading, the fire sound) and the
// blood of a hit.
#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr u32 kBurnTickMs = 500;
constexpr i32 kMaxSpreadBurning = 20;
constexpr f32 kSpreadReach = 78.740158f;  // 2 m
constexpr f32 kM = 39.370079f;

Vec3 FirePoint(CActor* a) {
  if (a->boneSpine1 >= 0 && a->calModel) {
    Vec3 local;
    Actor_GetBonePos(a, a->boneSpine1, &local);
    return Vec3_TransformCoord(local, Actor_GetWorldMatrix(a));
  }
  return {a->position.x, a->position.y + kM, a->position.z};
}

void SpawnAt(i32 fx, f32 x, f32 y, f32 z) {
  const Vec3 p{x, y, z};
  Effects_Spawn(fx, 0, &p, nullptr, nullptr, 1.0f);
}

bool AnyLivingPlayerHasPerk(i32 perk) { return Players_AnyAliveWithPerk(perk); }

}  // namespace

void Actor_SetAlight(CActor* a, f32 seconds) {
  if (!a) return;
  a->burnTimer = seconds;
}

void Actor_UpdateBurning(CActor* a, f32 dt, u32 nowMs) {
  if (!a) return;
  const Vec3 fire = FirePoint(a);
  a->flameTimer -= dt;
  if (a->flameTimer <= 0) {
    a->flameTimer = 0.075f + 0.05f * Math_RandomFloat01();
    const f32 x = fire.x + Math_RandomFloat(-13.779528f, 13.779528f);
    const f32 z = fire.z + Math_RandomFloat(-13.779528f, 13.779528f);
    const f32 y = Math_RandomFloat(0.2f, 0.75f) * kM;
    SpawnAt(kFxFlame, x, y, z);
    if (Math_RandomFloat01() <= 0.3f) SpawnAt(kFxFlame2, x, y, z);
    if (Math_RandomFloat01() <= 0.7f) SpawnAt(kFxSmoke, fire.x, fire.y, fire.z);
    if (Math_RandomFloat01() <= 0.5f) SpawnAt(kFxFire, fire.x, fire.y, fire.z);
  }
  if (nowMs - a->burnTickTime > kBurnTickMs && a->health > 0) {
    // The enemy update drains it into health.
    a->damageOverTime = 30.0f;
    a->burnTickTime = nowMs;
    if (AnyLivingPlayerHasPerk(69) && World_CountBurningZombies() < kMaxSpreadBurning) {
      f32 d = 0;
      CActor* n = World_FindNearestOtherZombie(&a->position, &d, a);
      if (n && d <= kSpreadReach && n->burnTimer <= 0) {
        Actor_SetAlight(n, Math_RandomFloat(5.0f, 7.0f));
        SpawnAt(kFxExp1, n->position.x, Math_RandomFloat(0.7f, 1.0f) * kM, n->position.z);
        SpawnAt(kFxGlow, n->position.x, Math_RandomFloat(1.0f, 1.2f) * kM, n->position.z);
        SpawnAt(kFxGlow, n->position.x, Math_RandomFloat(1.2f, 1.4f) * kM, n->position.z);
      }
    }
  }
  if (g_CombatLevel.fireSoundTimer < 0) {
    g_CombatLevel.fireSoundTimer = 0.25f + 0.25f * Math_RandomFloat01();
    if (Math_RandomFloat01() <= 0.5f) Actor_PlayPainSound(a);
    Sound_PlayAt("ambient\\fire.wav", nullptr, 0);
  }
}

// The bursts take no direction, so the attacker's stronger melee spray has
// nothing to scale.
void Actor_SprayHitBlood(CActor* a, const Vec3* direction, CActor*) {
  if (!a) return;
  const Vec3 d = direction ? *direction : Vec3{1, 0, 0};
  const u32 p = g_VideoSettings.particledetail;
  i32 n = static_cast<i32>(1.0f + 4.0f * Math_RandomFloat01());
  if (Math_RandomFloat01() <= 0.05f) n = 8;
  if (a->splatTimer > (Actor_IsBoss(a) ? 0.4f : 0.3f)) {
    a->splatTimer = 0;
    Fx_SpawnBloodSplats(&a->position, &d, n, 0.2f, p == 0 ? 0 : 1, (0.7f + 0.5f * Math_RandomFloat01()) * kM);
    if (p > 0) {
      for (u32 i = 0; i < p + 2; ++i) {
        const Vec3 b{a->position.x + Math_RandomFloat(-0.25f, 0.25f) * kM,
                     a->position.y + Math_RandomFloat(0, 0.2f) * kM,
                     a->position.z + Math_RandomFloat(-0.25f, 0.25f) * kM};
        World_SpawnBloodBurst(&b, 1);
      }
    }
    f32 y = a->position.y + (0.3f + 0.3f * Math_RandomFloat01()) * kM;
    for (u32 i = 0; i < 2 * p + 2; ++i) {
      const i32 first = Math_RandomFloat01() <= 0.5f ? kFxBloodSpray3 : kFxBloodSpray2;
      for (i32 fx : {first, static_cast<i32>(kFxBloodSpray1)}) {
        const Vec3 s{a->position.x + Math_RandomFloat(-0.25f, 0.25f) * kM, y,
                     a->position.z + Math_RandomFloat(-0.25f, 0.25f) * kM};
        Effects_Spawn(fx, 0, &s, &d, nullptr, 1.0f);
        y += 3.937008f;
      }
    }
  }
  if (a->burstTimer > 0.75f) {
    a->burstTimer = 0;
    Vec3 base = a->position;
    if (a->physicsActor) {
      Mat4 m;
      Physics_GetActorWorldMatrix(&m, a->physicsActor);
      base = {m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    for (u32 i = 0; i < p + 1; ++i) {
      const Vec3 b{base.x + Math_RandomFloat(-0.25f, 0.25f) * kM, 31.496063f + Math_RandomFloat(-0.25f, 0.25f) * kM,
                   base.z + Math_RandomFloat(-0.25f, 0.25f) * kM};
      World_SpawnBloodBurst(&b, 1);
    }
  }
  if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(14, a->id, 0, &a->position, &d);
}
