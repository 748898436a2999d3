// Stand-ins for world functions that are not built yet; each does the least
// that keeps its callers sound.
#include "world/world.h"

// Stands in for the character-controller release of the physics glue.
void Physics_ReleaseController(NxController*) {}
// Stands in for the rigid-body release of the physics glue.
void Physics_ReleaseActor(NxActor*) {}
// Stands in for the physics pose query: identity.
void Physics_GetActorWorldMatrix(Mat4* out, NxActor*) {
  if (out) *out = Mat4_Identity();
}
// Stands in for the homing-shot list (no shots exist yet).
void HomingShot_ForgetOwner(CActor*) {}
// Stands in for the actor-list cone query.
CActor* World_FindNearestInCone(const Vec3&, const Vec3&, f32* outDistance, CActor*) {
  if (outDistance) *outDistance = 0;
  return nullptr;
}
// Stands in for the actor-list body count.
i32 World_CountEnemyBodies() { return 0; }
// Stands in for the item-glow particles.
void Fx_SpawnItemGlow(const Vec3&) {}
// Stands in for the ally-copy spawner.
CActor* World_SpawnAllyByIndex(const Vec3&, i32, f32, f32, i32, CActor*) { return nullptr; }
