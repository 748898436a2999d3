// The scarecrow, the objective figure of some levels: it stands idle and
// loses health while enemies strike near it.
#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

void Actor_UpdateScarecrow(CActor* a, f32 dt) {
  (void)dt;
  if (!a || a->health <= 0) return;
  if (a->animationId != 0) Actor_PlayAnimation(a, 0, false, 0.3f, true, 1.0f);

  Vec3 blow;
  CActor* striker = World_FindNearestAttackingEnemy(a->position, &blow, nullptr);
  // The reach grows by half a metre every ten minutes.
  const f32 reach = Game_GetClock() / 600.0f * 19.685f + 33.4646f;
  if (!striker || !(Math_Distance2D(blow.x, blow.z, a->position.x, a->position.z) < reach)) return;

  const u32 now = Sys_TimeGetTime();
  if (now - a->lastHitTime < 250) return;
  a->lastHitTime = now;
  a->health -= 2.5f;
  const f32 angle = static_cast<f32>(Math_HeadingDegrees(a->position, striker->position)) * kDegToRad;
  DamageIndicator_Create(&a->position, angle, 0, 1.3f);
  if (a->health > 0 && Actor_GetAnimationCount(a) > 1) Actor_PlayAnimation(a, 1, true, 0.3f, false, 1.0f);
  if (a->health <= 0) {
    a->health = 0;
    if (Actor_GetAnimationCount(a) > 2) Actor_PlayAnimation(a, 2, true, 0.3f, false, 1.0f);
    a->deathTimer = 0.75f * Actor_GetAnimationDuration(a, 2);
  }
}
