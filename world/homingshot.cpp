// Homing shots: the seekers of the seeker weapon and the venom darts. The
// machine that decides for a shot moves and resolves it; elsewhere it only
// ages out.
#include "world/homingshot.h"

#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "render/render.h"
#include "world/world.h"

CHomingShot* g_HomingShots = nullptr;

namespace {

constexpr f32 kInchesPerMetre = 39.370079f;
constexpr f32 kExplodeReach = 19.68504f;  // 0.5 m from the target
constexpr f32 kBlastReach = 39.37008f;    // 1 m from a struck victim
constexpr f32 kDartDamage = 100.0f;

i32 g_count = 0;
u32 g_nextId = 0;

bool IsDart(const CHomingShot& s) { return (s.homingType & kHomingPoison) != 0; }

void Destroy(CHomingShot** link) {
  CHomingShot* s = *link;
  *link = s->next;
  Actor_DestroyOwned(&s->model);
  delete s;
  --g_count;
}

void Explode(const CHomingShot& s) { Explosion_Create(s.owner, 32, &s.position, nullptr); }

// Turns the model to face the point, at its own height.
void FaceModel(CHomingShot& s, const Vec3& point) {
  if (!s.model) return;
  const f64 angle = Actor_AngleToTarget(s.model, Vec3{point.x, s.position.y, point.z}, 0);
  if (angle != 0) s.model->yaw += static_cast<f32>(angle * 0.01745329);
}

// Moves and resolves one shot: true when it ends.
bool Fly(CHomingShot& s, f32 dt) {
  const bool dart = IsDart(s);
  if (s.homingType & kHomingSeeks) {
    if (!s.target) {
      s.target = World_FindNearestUntargetedEnemy(s.position, nullptr, nullptr);
      return s.target == nullptr;
    }
    s.speedFactor = std::fmin(s.speedFactor * (dart ? 1.15f : 1.03f), dart ? 12.5f : 2.5f);
    const Vec3 toward = Vec3_Normalize(s.target->position - s.position);
    s.position = s.position + toward * (dt * kInchesPerMetre * s.speedFactor);
    if (s.homingType & kHomingTurnsModel) FaceModel(s, s.target->position);
    if ((s.homingType & kHomingExplodes) && Math_Distance3D(s.position, s.target->position) <= kExplodeReach) {
      Explode(s);
      return true;
    }
    return false;
  }
  s.speedFactor = std::fmin(s.speedFactor * 1.03f, dart ? 6.25f : 2.5f);
  s.position = s.position + s.direction * (dt * kInchesPerMetre * s.speedFactor);
  CActor* victim = World_FindProjectileHit(s.owner, s.position);
  if (!victim) return false;
  if (!(s.homingType & kHomingExplodes)) {
    Actor_ApplyDamage(victim, kDartDamage, s.owner, &s.position, 0);
  } else if (Math_Distance3D(Vec3{s.position.x, 0, s.position.z}, victim->position) < kBlastReach) {
    Explode(s);
  }
  return true;
}

// One frame of one shot: true when it ends.
bool Step(CHomingShot& s, f32 dt) {
  if (s.isAuthoritative && Fly(s, dt)) return true;
  if (s.model) s.model->position = s.position;
  s.age += dt;
  if (s.age <= s.lifetime) return false;
  if (s.isAuthoritative && IsDart(s) && (s.homingType & kHomingExplodes)) Explode(s);
  return true;
}

}  // namespace

CHomingShot* HomingShot_Spawn(u32 homingType, const Vec3* position, const Vec3* direction, CActor* owner, i32,
                              f32 lifetime) {
  if (!position) return nullptr;
  CActor* model = Actor_CreateByName((homingType & kHomingPoison) ? "poisondart" : "seeker");
  if (!model) return nullptr;
  auto* s = new CHomingShot;
  s->id = ++g_nextId;
  s->next = g_HomingShots;
  g_HomingShots = s;
  ++g_count;
  s->homingType = homingType;
  s->position = *position;
  s->speedFactor = (homingType & kHomingPoison) ? 3.0f : 1.0f;
  s->lifetime = lifetime;
  s->owner = owner;
  s->isAuthoritative = World_AuthorityByte();
  if (s->isAuthoritative) s->target = World_FindNearestUntargetedEnemy(*position, nullptr, nullptr);
  s->model = model;
  model->position = *position;
  model->objectKind = kKindHomingShot;
  if ((homingType & kHomingPoison) && direction) {
    s->direction = *direction;
    const f64 angle = Actor_AngleToTarget(model, *position + *direction * 39.37008f, 0);
    if (angle != 0) model->yaw += static_cast<f32>(angle * 0.01745329);
  }
  return s;
}

void HomingShot_UpdateAll(f32 dt) {
  for (CHomingShot** link = &g_HomingShots; *link;) {
    CHomingShot* s = *link;
    const bool ends = Step(*s, dt);
    // An explosion may have destroyed things, never a shot: the link holds.
    if (ends) Destroy(link);
    else link = &s->next;
  }
}

CHomingShot* HomingShot_FindByTargetId(const CActor* actor) {
  if (!actor) return nullptr;
  for (CHomingShot* s = g_HomingShots; s; s = s->next)
    if (s->target == actor) return s;
  return nullptr;
}

void HomingShot_ForgetOwner(CActor* actor) {
  if (!actor) return;
  for (CHomingShot* s = g_HomingShots; s; s = s->next)
    if (s->target == actor) s->target = nullptr;
}

void HomingShot_ForgetActor(const CActor* actor) {
  if (!actor) return;
  for (CHomingShot* s = g_HomingShots; s; s = s->next) {
    if (s->target == actor) s->target = nullptr;
    if (s->owner == actor) s->owner = nullptr;
    if (s->model == actor) s->model = nullptr;
  }
}

void HomingShot_DeleteAll() {
  while (g_HomingShots) Destroy(&g_HomingShots);
  g_count = 0;
}

void HomingShot_DeleteFirst() {
  if (g_HomingShots) Destroy(&g_HomingShots);
}

i32 HomingShot_Count() { return g_count; }
