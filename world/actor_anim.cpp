// Actor animation through the Cal3D mixer, bone lookups and poses, the
// world matrix, and the weapon submeshes.
#include <cal3d/cal3d.h>

#include <cmath>

#include "engine/engine.h"
#include "render/render.h"
#include "world/world.h"
#include "world/world_internal.h"

namespace {

CalCoreModel* CoreOf(CActor* a) {
  return a && a->modelTemplate ? a->modelTemplate->coreModel : nullptr;
}

CalQuaternion AxisQuat(const Vec3& axis, f32 radians) {
  Quat q = Quat_RotationAxis(axis, radians);
  return CalQuaternion(q.x, q.y, q.z, q.w);
}

// The bone as it stands, posed or not.
CalBone* RawBoneOf(CActor* a, i32 bone) {
  if (!a || !a->calModel || bone < 0) return nullptr;
  CalSkeleton* sk = a->calModel->getSkeleton();
  if (!sk) return nullptr;
  std::vector<CalBone*>& bones = sk->getVectorBone();
  if (bone >= static_cast<i32>(bones.size())) return nullptr;
  return bones[static_cast<size_t>(bone)];
}

// The bone of the current pose.
CalBone* BoneOf(CActor* a, i32 bone) {
  Actor_UpdatePose(a);
  return RawBoneOf(a, bone);
}

void ApplyHeadTurn(CActor* a, CalBone* head) {
  CalQuaternion q = head->getRotation();
  q *= AxisQuat(Vec3{0, 0, 1}, a->headTurn);
  head->setRotation(q);
  head->calculateState();
}

bool Within(f32 t, f32 a, f32 b) { return a < t && t < b; }

}  // namespace

i32 Actor_GetAnimationCount(CActor* a) {
  CalCoreModel* core = CoreOf(a);
  return core ? core->getCoreAnimationCount() : 0;
}

f32 Actor_GetMixerTime(CActor* a) {
  if (!a || !a->calModel || !a->calModel->getMixer()) return 0;
  return a->calModel->getMixer()->getAnimationTime();
}

i32 Actor_FindBone(CActor* a, const char* name) {
  CalCoreModel* core = CoreOf(a);
  if (!name || !core || !core->getCoreSkeleton()) return -1;
  std::vector<CalCoreBone*>& bones = core->getCoreSkeleton()->getVectorCoreBone();
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i] && World_EqualNoCase(bones[i]->getName().c_str(), name)) return static_cast<i32>(i);
  return -1;
}

void Actor_BindBones(CActor* a) {
  if (!a) return;
  a->boneWeapon = Actor_FindBone(a, "node_weapon");
  a->boneWeapon2 = Actor_FindBone(a, "node_weapon2");
  a->boneMelee = Actor_FindBone(a, "node_melee");
  if (a->boneMelee < 0) a->boneMelee = Actor_FindBone(a, "Bip01 R Hand");
  a->boneRightHand = Actor_FindBone(a, "Bip01 R Hand");
  a->boneLeftFoot = Actor_FindBone(a, "Bip01 L Foot");
  a->boneRightFoot = Actor_FindBone(a, "Bip01 R Foot");
  a->boneSpine1 = Actor_FindBone(a, "Bip01 Spine1");
  a->boneHead = Actor_FindBone(a, "Bip01 Head");
}

Vec3* Actor_GetBonePos(CActor* a, i32 bone, Vec3* out) {
  if (!out) return nullptr;
  *out = Vec3{};
  if (CalBone* b = BoneOf(a, bone)) {
    const CalVector& t = b->getTranslationAbsolute();
    *out = Vec3{t.x, t.y, t.z};
  }
  return out;
}

bool Actor_GetBoneRotation(CActor* a, i32 bone, Quat* out) {
  CalBone* b = BoneOf(a, bone);
  if (!b || !out) return false;
  const CalQuaternion& q = b->getRotation();
  *out = Quat{q.x, q.y, q.z, q.w};
  return true;
}

bool Actor_SetBoneRotation(CActor* a, i32 bone, const Quat& q) {
  CalBone* b = BoneOf(a, bone);
  if (!b) return false;
  b->setRotation(CalQuaternion(q.x, q.y, q.z, q.w));
  b->calculateState();
  return true;
}

Mat4 Actor_GetWorldMatrix(CActor* a) {
  Mat4 m;
  if (!a) return m;
  std::memcpy(m.m, a->modelMatrix, sizeof(a->modelMatrix));
  if (a->physicsActor && a->physicsPoseWeight != 0) {
    Mat4 pose;
    Physics_GetActorWorldMatrix(&pose, a->physicsActor);
    Vec3 third = Vec3_Normalize(Vec3{pose.m[2][0], pose.m[2][1], pose.m[2][2]});
    pose.m[3][0] += third.x * a->poseOffset.y;
    pose.m[3][1] += third.y * a->poseOffset.y;
    pose.m[3][2] += third.z * a->poseOffset.y;
    if (a->removalTimerSet && a->removalTimer < 5.0f)
      pose.m[3][1] -= (5.0f - a->removalTimer) * kInchesPerMeter * 0.1f;
    return pose;
  }
  f32 turn = a->enemyType == kEnemyTypeChicken ? a->yaw - 3.0f * kPi / 2.0f : a->yaw - kPi;
  Mat4 rot = Mat4_RotationY(turn);
  if (a->tilt != 0) rot = Mat4_Multiply(Mat4_RotationZ(a->roll), rot);
  m = Mat4_Multiply(m, rot);
  m.m[3][0] = a->position.x;
  m.m[3][1] = a->position.y;
  m.m[3][2] = a->position.z;
  if (a->objectKind == kKindBarricadeDamaged) m.m[3][1] -= 15.748031f;
  return m;
}

bool Actor_PlayAnimation(CActor* a, i32 n, bool asAction, f32 delay, bool replace, f32 timeFactor) {
  if (!a || n < 0) return false;
  if (a->health <= 0 && !Anim_IsReactionOrDeath(n)) return false;
  const i32 count = Actor_GetAnimationCount(a);
  if (n >= count || !a->calModel || !a->calModel->getMixer()) return false;  // no model: nothing to play
  CalMixer* mixer = a->calModel->getMixer();
  Actor_UpdatePose(a);  // the pose of this frame is the one before the change
  if (asAction) {
    mixer->executeAction(n, delay, delay, 1.0f, false);
    return true;
  }
  if (n == a->animationId) return true;
  if (replace) {
    if (a->animationId >= 0 && a->animationId < count) mixer->clearCycle(a->animationId, delay);
    a->animationId = n;
    mixer->blendCycle(n, 1.0f, delay);
    mixer->setAnimationTime(0.0f);
    mixer->setTimeFactor(timeFactor);
    return true;
  }
  mixer->blendCycle(n, 1.0f, delay);
  return true;
}

void Actor_SetAnimationTime(CActor* a, f32 seconds) {
  if (!a || !a->calModel || !a->calModel->getMixer()) return;
  Actor_UpdatePose(a);
  a->calModel->getMixer()->setAnimationTime(seconds);
}

f32 Actor_GetAnimationDuration(CActor* a, i32 n) {
  CalCoreModel* core = CoreOf(a);
  if (!core || n < 0 || n >= core->getCoreAnimationCount()) return 0;
  CalCoreAnimation* anim = core->getCoreAnimation(n);
  return anim ? anim->getDuration() : 0;
}

void Actor_UpdateAnimation(CActor* a, f32 step) {
  if (!a) return;
  if (step > 0.06666667f) step = 0.06666667f;
  const i32 count = Actor_GetAnimationCount(a);
  if (count > 0) {
    a->animationTime -= step;
    if (a->animationTime < 0.3f && a->animationId >= 0 && a->animationId < count)
      a->animationTime = Actor_GetAnimationDuration(a, a->animationId) - 0.3f;
  }
  if (!a->calModel) return;
  // What CalModel::update does, with the skeleton posed late (Actor_UpdatePose).
  // Internal data is disabled on every model, so the physique and the spring
  // system have nothing to do.
  if (CalMixer* mixer = a->calModel->getMixer()) mixer->updateAnimation(step);
  if (CalMorphTargetMixer* morphs = a->calModel->getMorphTargetMixer()) morphs->update(step);
  a->poseStale = 1;
  a->headTurnPending = 0;  // posing starts afresh from the mixer
}

void Actor_UpdatePose(CActor* a) {
  if (!a || !a->poseStale) return;
  a->poseStale = 0;
  if (!a->calModel) return;
  if (CalMixer* mixer = a->calModel->getMixer()) mixer->updateSkeleton();
  if (a->headTurnPending) {
    a->headTurnPending = 0;
    if (CalBone* head = RawBoneOf(a, a->boneHead)) ApplyHeadTurn(a, head);
  }
}

bool Actor_IsInAttackAnimation(CActor* a) {
  return a && (a->animationId == 4 || a->animationId == 8 || a->animationId == 16);
}

bool Actor_IsInGetUpAnimation(CActor* a) { return a && (a->animationId == 3 || a->animationId == 20); }

bool Actor_IsAttackHitWindow(CActor* a) {
  if (!a) return false;
  const f32 t = Actor_GetMixerTime(a);
  const i32 n = a->animationId;
  if (n == 8) return Within(t, 0.8666667f, 1.3333333f);
  const bool bigBoss = Actor_IsNamed(a, "bossaxe") || Actor_IsNamed(a, "butcher") ||
                       Actor_IsNamed(a, "zombiechainsaw") || Actor_IsNamed(a, "brawler");
  if (bigBoss) {
    if (n == 4) return Within(t, 1.0f, 1.5333333f);
    if (n == 16) return Within(t, 1.0f / 3.0f, 1.0f);
    if (n == 5) return Within(t, 3.3333333f, 4.0f);
    return false;
  }
  if (Actor_IsNamed(a, "zombiemachete")) {
    if (n == 4) return Within(t, 1.0f / 3.0f, 0.8f);
    if (n == 16) return Within(t, 0.8f, 1.3333333f);
    return false;
  }
  if (Actor_IsNamed(a, "zombiefat") || Actor_IsNamed(a, "zombieoverall") || Actor_IsNamed(a, "zombiefatheadless")) {
    if (n == 4) return Within(t, 0.7f, 1.4f);
    if (n == 16) return Within(t, 0.4666667f, 1.0f);
    return false;
  }
  if (n == 4) return Within(t, 0.6f, 1.0f);
  if (n == 16) return Within(t, 0.4666667f, 1.0f);
  return false;
}

bool Actor_IsStillFalling(CActor* a) {
  if (!a || a->health > 0) return false;
  if (!(a->swapped == 0 || a->swapped == 1 || a->swapped == 3 || a->swapped == 4)) return false;
  const f32 t = Actor_GetMixerTime(a);
  const i32 n = a->animationId;
  if (n == 1 || n == 2 || n == 6) return t < 1.0f;
  if (n == 15) return t < 2.5f;
  return false;
}

i32 Actor_GetSubmeshCount(CActor* a) {
  CalCoreModel* core = CoreOf(a);
  if (!core) return 0;
  i32 n = 0;
  const i32 meshes = a->modelTemplate->morphCount > 0 ? (core->getCoreMeshCount() > 0 ? 1 : 0)
                                                      : core->getCoreMeshCount();
  for (i32 i = 0; i < meshes; ++i)
    if (CalCoreMesh* m = core->getCoreMesh(i)) n += m->getCoreSubmeshCount();
  return n;
}

namespace {
// count: the actor's submesh count, asked once by the caller.
void ShowSubmeshOf(CActor* a, i32 count, i32 submesh, bool show) {
  if (submesh < 0 || submesh >= count) return;
  Cal3DRenderer_SetSubmeshVisible(a->modelTemplate->renderable, submesh, show);
}
}  // namespace

void Actor_ShowSubmesh(CActor* a, i32 submesh, bool show) {
  if (!a || !a->modelTemplate) return;
  ShowSubmeshOf(a, Actor_GetSubmeshCount(a), submesh, show);
}

void Actor_UpdateWeaponSubmeshes(CActor* a) {
  if (!a || !a->modelTemplate) return;
  // Every player, every frame: the submesh count is walked once, not per row.
  const i32 count = Actor_GetSubmeshCount(a);
  const i32 base = a->weaponSubmeshBase;
  for (i32 i = 0; i < WeaponTable_Count(); ++i) ShowSubmeshOf(a, count, base + i, false);
  if (!WeaponTable_IsValidIndex(a->weapon)) return;
  ShowSubmeshOf(a, count, base + a->weapon, true);
  if (a->weapon == 11) ShowSubmeshOf(a, count, base + 10, true);
  if (a->weapon == 17) ShowSubmeshOf(a, count, base + 6, true);
}

Vec3* Actor_GetMeleePoint(CActor* a, Vec3* out) {
  if (!out) return nullptr;
  *out = Vec3{};
  if (!a) return out;
  i32 bone = a->boneMelee >= 0 ? a->boneMelee : a->boneRightHand;
  if (Actor_IsPlayerCharacter(a)) {
    if (a->queuedAnimation == 11) bone = a->boneLeftFoot;
    else if (a->queuedAnimation == 12) bone = a->boneRightFoot;
  }
  if (BoneOf(a, bone)) {
    Vec3 local;
    Actor_GetBonePos(a, bone, &local);
    *out = Vec3_TransformCoord(local, Actor_GetWorldMatrix(a));
    return out;
  }
  Vec3 pos;
  Actor_GetPosition(a, &pos);
  Vec3 fwd = Actor_GetForwardVector(a);
  *out = pos + fwd * (1.2f * kInchesPerMeter);
  out->y = kInchesPerMeter;
  return out;
}

void Actor_TurnBoneToPoint(CActor* a, i32 bone, const Vec3& point, f32 offsetDeg) {
  CalBone* b = BoneOf(a, bone);
  if (!b) return;
  Vec3 pos;
  Actor_GetPosition(a, &pos);
  // The bearing from the actor (atan2 + 180) less 90 - offset, relative to its own heading.
  f64 angle = Math_HeadingDegrees(pos, point) + offsetDeg - (a->yaw * kRadToDeg - 90.0);
  angle = Math_AngleDifference(0.0, angle);
  CalQuaternion q = b->getRotation();
  q *= AxisQuat(Vec3{1, 0, 0}, static_cast<f32>(angle) * kDegToRad);
  b->setRotation(q);
  b->calculateState();
}

void Actor_TurnBoneTowards(CActor* a, const Vec3* point) {
  if (!a || !point) return;
  CalBone* b = RawBoneOf(a, a->boneHead);
  if (!b) return;
  Vec3 pos;
  Actor_GetPosition(a, &pos);
  f64 rel = Math_AngleDifference(a->yaw * kRadToDeg, Math_HeadingDegrees(pos, *point)) * kDegToRad;
  if (rel > 1.3089969) rel = 1.3089969;
  if (rel < -1.3089969) rel = -1.3089969;
  // Turned on the fresh pose when it is next posed; a second turn before
  // that goes on top of the first, as it would on a posed skeleton.
  if (a->poseStale && !a->headTurnPending) {
    a->headTurn += (static_cast<f32>(rel) - a->headTurn) * 0.01f;
    a->headTurnPending = 1;
    return;
  }
  Actor_UpdatePose(a);
  a->headTurn += (static_cast<f32>(rel) - a->headTurn) * 0.01f;
  ApplyHeadTurn(a, b);
}
