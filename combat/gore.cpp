// Gore: burnt, charred and headless replacement bodies, gibs, the bomber's
// burst, severed parts thrown as physics debris, blood from bones, and the
// corpse's frame.
#include <cmath>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr u32 kSceneFull = 128;
constexpr u32 kSceneCrowded = 64;
constexpr u32 kBodyFallGapMs = 200;

bool Named(const CActor* a, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Actor_IsNamed(a, n)) return true;
  return false;
}

bool AnyLivingPlayerHasPerk(i32 perk) { return Players_AnyAliveWithPerk(perk); }

// The horizontal unit vector of the given direction, (1, 0, 0) for none.
Vec3 Flat(const Vec3* d) {
  if (!d) return {1, 0, 0};
  const f32 len = std::sqrt(d->x * d->x + d->z * d->z);
  if (!(len > 1e-6f)) return {1, 0, 0};
  return {d->x / len, 0, d->z / len};
}

bool CrossFade(CActor* a, i32 n) {
  if (n >= Actor_GetAnimationCount(a) || a->animationId == n) return false;
  return Actor_PlayAnimation(a, n, false, 0.3f, true, 1.0f);
}


// Where the body is: its physics pose when it has a body.
Vec3 BodyPosition(CActor* a) {
  if (!a->physicsActor) return a->position;
  Mat4 m;
  Physics_GetActorWorldMatrix(&m, a->physicsActor);
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

CActor* CreateBody(const char* model) {
  Cal3DActor* t = Cal3DActor_FindByName(model);
  if (!t) return nullptr;
  CActor* a = Actor_Create(Gfx_GetDevice(), t);
  if (a) Actor_BindBones(a);
  return a;
}

// 1 half the time, 2 a quarter, 6 and 15 an eighth each.
i32 PlainFall() {
  if (Math_RandomFloat01() > 0.5f) return 1;
  if (Math_RandomFloat01() > 0.5f) return 2;
  return Math_RandomFloat01() > 0.5f ? 6 : 15;
}

// The common part of every replacement body; the old body goes.
void FinishReplacement(CActor* body, CActor* old, i32 fall, f32 timeBase, u32 enemyType, const Vec3* direction) {
  CrossFade(body, fall);
  body->swapped = 1;
  body->enemyType = enemyType;
  const i32 neck = Actor_FindBone(body, "Bip01 Neck");
  body->isEnemy = 1;
  body->health = 0;
  body->deathTime = Sys_TimeGetTime();
  Actor_SetPendingValue(body, Corpse_GetSwapLifetime());
  body->deathTimer = Actor_GetAnimationDuration(body, fall) * (timeBase + 0.05f * Math_RandomFloat01());
  if (body->deathTimer <= 0) body->deathTimer = 0.01f;
  body->deathPoint = old->deathPoint;
  Actor_SetPosition(body, old->position);
  body->yaw = old->yaw;
  body->smoulderTimer = 3.5f + 1.5f * Math_RandomFloat01();
  Actor_PlayDieSound(body);
  old->removeFlag = 1;
  Actor_EmitBloodAtBone(body, neck, 0, direction);
}

// No replacement: the old body falls as it is.
void KeepBody(CActor* old, const Vec3* direction) {
  const Vec3 d = Flat(direction);
  old->hitOrigin = {-d.x, -d.y, -d.z};
  old->hitForce = 0.246063f;
  Actor_PlayHitSound(old);
}

CActor* SwapBurntOrCharred(CActor* v, const Vec3* direction, u32 flags, bool charred) {
  if (!v) return nullptr;
  if (!Actor_IsPlainZombie(v) || v->swapped) {
    KeepBody(v, direction);
    return nullptr;
  }
  const bool fat = Named(v, {"zombiefat", "zombiefatheadless"});
  const bool overall = Actor_IsNamed(v, "zombieoverall");
  CActor* body = CreateBody(fat ? "zombiefatburnt" : "zombieoverallburnt");
  if (!body) {
    KeepBody(v, direction);
    return nullptr;
  }
  const bool burn = Damage_IsBurnType(flags);
  i32 fall;
  if (!burn) fall = PlainFall();
  else if (fat && !charred) fall = 1;
  else fall = Anim_NextDeathVariant();
  FinishReplacement(body, v, fall, charred ? 0.85f : 0.825f, kZombieOverall, direction);
  if (!charred) {
    body->burnTimer = 3.0f + 2.0f * Math_RandomFloat01();
    if (Math_RandomFloat01() <= 0.5f) Actor_SpawnLeg(v, direction, 0);
    if (Math_RandomFloat01() <= 0.5f) Actor_SpawnArm(v, direction, 0);
  } else if (overall) {
    if (Math_RandomFloat01() <= 0.25f) Actor_SpawnLeg(v, direction, 0);
    if (Math_RandomFloat01() <= 0.25f) Actor_SpawnArm(v, direction, 0);
  }
  return body;
}

// The part's model with a random turn and a dynamic body, pushed away.
CActor* ThrowPart(CActor* a, const char* model, const Vec3& start, const Vec3* direction, i32 shape, f32 sx, f32 sy,
                  f32 sz, f32 offset) {
  const f32 life = (8.0f + 2.0f * Math_RandomFloat01()) * (Physics_GetSceneActorCount() >= kSceneCrowded ? 0.5f : 1.0f);
  Cal3DActor* t = Cal3DActor_FindByName(model);
  CActor* part = t ? Actor_Create(Gfx_GetDevice(), t) : nullptr;
  if (!part) return nullptr;
  const f32 yaw = Math_RandomFloat(-90.0f, 90.0f) * kDegToRad;
  const f32 pitch = Math_RandomFloat(-90.0f, 90.0f) * kDegToRad;
  const f32 roll = Math_RandomFloat(-90.0f, 90.0f) * kDegToRad;
  const Mat4 turn = Mat4_RotationYawPitchRoll(yaw, pitch, roll);
  Actor_SetPosition(part, start);
  part->physicsActor = Physics_CreateActor(&start, &turn, shape, 1.0f, sx, sy, sz, 0);
  part->physicsPoseWeight = 1.0f;
  part->poseOffset = {0, offset, 0};
  // Away from the hit along the ground, then lifted.
  const Vec3 d = Flat(direction);
  Vec3 push{d.x + Math_RandomFloat(-0.08f, 0.08f), Math_RandomFloat(0.8f, 1.2f), d.z + Math_RandomFloat(-0.08f, 0.08f)};
  push = Vec3_Normalize(push) * (Math_RandomFloat(0.025f, 0.05f) * kInchesPerMeter);
  const Vec3 at{start.x + Math_RandomFloat(-0.02f, 0.02f) * kInchesPerMeter, start.y + 0.3937f,
                start.z + Math_RandomFloat(-0.02f, 0.02f) * kInchesPerMeter};
  Physics_AddForceAtPos(part->physicsActor, &push, &at);
  Actor_SetPendingValue(part, life);
  part->noShadow = 1;
  part->objectKind = kKindKillDebris;
  World_SpawnBloodBurst(&start, 1);
  (void)a;
  return part;
}

bool MayThrow(const Vec3* direction) { return direction && Physics_GetSceneActorCount() < kSceneFull; }

}  // namespace

CActor* Actor_SwapBurntModel(CActor* v, const Vec3* direction, u32 flags) {
  return SwapBurntOrCharred(v, direction, flags, false);
}

CActor* Actor_SwapCharredModel(CActor* v, const Vec3* direction, u32 flags) {
  return SwapBurntOrCharred(v, direction, flags, true);
}

CActor* Actor_SwapHeadlessModel(CActor* v, const Vec3* direction) {
  if (!v) return nullptr;
  // The parts fly whether or not the new body can be made.
  Actor_SpawnHead(v, direction);
  if (Math_RandomFloat01() <= 0.5f) Actor_SpawnLeg(v, direction, 1);
  if (Math_RandomFloat01() <= 0.5f) Actor_SpawnArm(v, direction, 1);
  CActor* body = nullptr;
  if (Actor_IsNamed(v, "zombieoverall2") && !v->swapped) body = CreateBody("zombieoverall2headless");
  if (!body) {
    KeepBody(v, direction);
    return nullptr;
  }
  FinishReplacement(body, v, PlainFall(), 0.85f, kZombieOverall2, direction);
  // The neck bleeds while the body smoulders.
  body->bleedTime = body->smoulderTimer;
  return body;
}

void Actor_Die(CActor* v, const Vec3* direction) {
  if (!v) return;
  Actor_SpawnHead(v, direction);
  if (Math_RandomFloat01() <= 0.5f) Actor_SpawnArm(v, direction, 0);
  else Actor_SpawnLeg(v, direction, 0);
  Actor_PlayDieSound(v);
  v->removeFlag = 1;
  const Vec3 d = Flat(direction);
  World_SpawnGoreBurst(&v->position, &d);
}

void Actor_ExplodeBomber(CActor* b) {
  if (!b) return;
  const Vec3 at = BodyPosition(b);
  Explosion* e = Explosion_Create(b, AnyLivingPlayerHasPerk(18) ? 8192u : 4096u, &at, nullptr);
  if (e && Net_IsOnlineGame()) e->authoritative = Net_IsHost() ? 1 : 0;
  if (AnyLivingPlayerHasPerk(24)) {
    if (Explosion* f = Explosion_Create(Players_FirstLocalActor(), 1, &at, nullptr)) {
      f->radius *= 0.4f;
      f->radius2 *= 0.75f;
    }
  }
  Actor_SetPendingValue(b, 0.001f);
  b->removeFlag = 1;
  b->bomberArmed = 0;  // its charge is spent
  for (int i = 0; i < 5; ++i) {
    const Vec3 p{at.x + Math_RandomFloat(-0.6f, 0.6f) * kInchesPerMeter, at.y + 0.2f * kInchesPerMeter,
                 at.z + Math_RandomFloat(-0.6f, 0.6f) * kInchesPerMeter};
    // The burst's own random heading (the burst takes no direction).
    Math_RandomFloat(0, 2.0f * kPi);
    World_SpawnBloodBurst(&p, 1);
  }
  if (CActor* body = CreateBody("zombiebomberburnt")) {
    CrossFade(body, 15);
    body->swapped = 1;
    body->health = 0;
    body->isEnemy = 1;
    body->deathTime = Sys_TimeGetTime();
    Actor_SetPendingValue(body, 10.0f + 5.0f * Math_RandomFloat01());
    body->deathTimer = (0.825f + 0.05f * Math_RandomFloat01()) * Actor_GetAnimationDuration(body, 15);
    if (body->deathTimer <= 0) body->deathTimer = 0.01f;
    Actor_SetPosition(body, Vec3{at.x, 0, at.z});
    body->yaw = b->yaw;
    body->burnTimer = 3.0f + 2.0f * Math_RandomFloat01();
  }
  const f32 angle = Math_RandomFloat(0, 2.0f * kPi);
  const Vec3 d{std::cos(angle), 0, std::sin(angle)};
  Fx_SpawnBloodSplats(&at, &d, 3, 0.2f, 0, (0.4f + 0.4f * Math_RandomFloat01()) * kInchesPerMeter);
  Sound_PlayAt("ambient\\fleshexplosion.wav", &at, 0);
}

CActor* Actor_SpawnArm(CActor* a, const Vec3* direction, u8 second) {
  if (!a || !MayThrow(direction) || !Named(a, {"zombieoverall", "zombieoverall2"})) return nullptr;
  const i32 bone = Actor_FindBone(a, second ? "Bip01 R UpperArm" : "Bip01 L UpperArm");
  const Vec3 start = Combat_BoneWorldPosition(a, bone);
  return ThrowPart(a, "arm", start, direction, kPhysicsShapeCapsule, 9.84f, 23.62f, 11.81f, -11.81f);
}

CActor* Actor_SpawnLeg(CActor* a, const Vec3* direction, u8 second) {
  if (!a || !MayThrow(direction)) return nullptr;
  const i32 bone = Actor_FindBone(a, second ? "Bip01 R Thigh" : "Bip01 L Thigh");
  Vec3 start = Combat_BoneWorldPosition(a, bone);
  start.y = 19.685f;
  return ThrowPart(a, second ? "leg" : "legshort", start, direction, kPhysicsShapeCapsule, 11.81f, 23.62f, 11.81f,
                   -11.81f);
}

CActor* Actor_SpawnHead(CActor* a, const Vec3* direction) {
  if (!a || !MayThrow(direction) ||
      !Named(a, {"zombiefat", "zombiefatheadless", "zombiebomber", "zombiewhite", "zombieoverall", "zombieoverall2"}))
    return nullptr;
  const Vec3 start = Combat_BoneWorldPosition(a, Actor_FindBone(a, "Bip01 Head"));
  return ThrowPart(a, "head", start, direction, kPhysicsShapeSphere, 9.84f, 9.84f, 9.84f, -4.92f);
}

void Actor_EmitBloodAtBone(CActor* a, i32 bone, f32, const Vec3* direction) {
  if (!a) return;
  const Vec3 at = Combat_BoneWorldPosition(a, bone);
  Effects_Spawn(kFxBloodCloud, 0, &at, nullptr, nullptr, 1.0f);
  const Vec3 e{at.x + Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter, at.y,
               at.z + Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter};
  Emitter_Create(Emitter_GetTemplate(Math_RandomFloat01() <= 0.4f ? 2 : 1), &e, nullptr);
  Actor_PlayHitSound(a);
  if (!direction) return;
  const Vec3 base = BodyPosition(a);
  for (int i = 0; i < 3; ++i) {
    const Vec3 p{base.x + Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter,
                 (0.5f + Math_RandomFloat(0.1f, 0.2f)) * kInchesPerMeter,
                 base.z + Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter};
    World_SpawnBloodBurst(&p, 1);
  }
}

void Actor_UpdateCorpse(CActor* c, u32 nowMs, f32 dt) {
  if (!c || (Net_IsOnlineGame() && !Net_IsHost())) return;
  c->burnTimer = c->burnTimer > dt ? c->burnTimer - dt : 0.0f;
  c->smoulderTimer = c->smoulderTimer > dt ? c->smoulderTimer - dt : 0.0f;
  c->bleedTime = c->bleedTime > dt ? c->bleedTime - dt : 0.0f;
  const i32 anim = c->animationId;
  if (!g_GameSettings.minimalhud && !c->fallDone) {
    f32 moment = -1;
    if (anim == 1) moment = 1.3f;
    else if (anim == 2 || anim == 6 || anim == 21 || anim == 22 || anim == 23) moment = 1.2f;
    else if (anim == 9) moment = 1.0f;
    if (moment > 0 && Actor_GetMixerTime(c) >= moment) {
      const Vec3 dust{c->position.x, 0.5f * kInchesPerMeter, c->position.z};
      Effects_Spawn(kFxDustSoil, 0, &dust, nullptr, nullptr, 1.0f);
      const Vec3 facing = Actor_GetForwardVector(c);
      Fx_SpawnBloodSplats(&c->position, &facing, 2, 0.2f, 0, 27.56f);
      c->fallDone = 1;
      // One body-fall sound per 200 ms for the whole game.
      if (!g_CombatLevel.bodyFallPlayed || nowMs - g_CombatLevel.lastBodyFallMs > kBodyFallGapMs) {
        const char* sound = "ambient\\bodyfall3.wav";
        if (Math_RandomFloat01() <= 0.4f) sound = "ambient\\bodyfall1.wav";
        else if (Math_RandomFloat01() <= 0.4f) sound = "ambient\\bodyfall2.wav";
        Sound_PlayAt(sound, &c->position, 0);
        g_CombatLevel.lastBodyFallMs = nowMs;
        g_CombatLevel.bodyFallPlayed = 1;
      }
    }
  }
  if ((anim == 21 || anim == 22 || anim == 23) && nowMs - c->deathTime < 1333) {
    Vec3 away{c->position.x - c->deathPoint.x, 0, c->position.z - c->deathPoint.z};
    away = Flat(&away);
    const f32 step = dt * kInchesPerMeter * 2.5f;
    Actor_SetPosition(c, Vec3{c->position.x + away.x * step, c->position.y, c->position.z + away.z * step});
    if (Math_RandomFloat01() <= 0.005f) {
      const Vec3 p{c->position.x, 0.3f * kInchesPerMeter, c->position.z};
      Effects_Spawn(kFxDust, 0, &p, nullptr, nullptr, 1.0f);
    }
  }
}
