// The looped or one-shot animation of a character from its state, each
// frame: players go to their own animation choice, every other character to
// the enemy rules here.
#include <algorithm>
#include <cfloat>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "world/world.h"

using namespace enemy;

namespace {

bool IsFeederType(u32 t) {
  constexpr u32 kFeeders[] = {0x10, 0x1, 0x4, 0x800, 0x1000, 0x100, 0x40, 0x80};
  return std::find(std::begin(kFeeders), std::end(kFeeders), t) != std::end(kFeeders);
}

bool GettingUp(const CActor* a) { return a->animationId == 3 || a->animationId == 20; }

void EnemyLocomotion(CActor* a, f32 dt) {
  (void)dt;
  if (a->health <= 0) return;
  const bool boss = Actor_IsBoss(a);
  if (a->animationId == 13 && !a->facingBarricade) ChangeCycle(a, Recover(a));

  const bool anyAlive = Players_AnyAlive();
  if (!anyAlive) {
    if (IsFeederType(a->enemyType) && a->id % 2 == 0) {
      if (CActor* body = Players_FindNearestDead(nullptr, &a->position)) {
        Vec3 bone;
        BoneWorld(body, body->boneSpine1, &bone, body->position);
        if (Math_Distance3D(bone, a->position) <= 25.59f) {
          ChangeCycle(a, 14);
          return;
        }
      }
    }
  } else if (a->meleeStrikeTimer > 0) {
    if (InList(a->animationId, {5, 10, 11, 12, 13, 17})) return;
  } else if (InList(a->animationId, {10, 11, 12})) {
    ChangeCycle(a, a->facingBarricade && Actor_IsFacingBarricade(a) ? 13 : Recover(a));
    return;
  }

  if (Is(a, kZombieBomber) && a->fuseLit) {
    ChangeCycle(a, 3);
    a->moveSpeed = 0;
    return;
  }
  if ((Is(a, kBossGrenade) || Is(a, kBossMinigun)) && a->animationId == 18) {
    if (anyAlive) return;
    ChangeCycle(a, 3);
    a->meleeStrikeTimer = 0;
  }
  if (InList(a->objectKind, {kKindAllyCopy, kKindMedicNpc, kKindVictimNpc})) return;
  ++g_AnimationSteps;

  // A requested strike or lunge plays once; anything else ends the attack.
  const i32 q = a->queuedAnimation;
  if (q != -1) {
    if (q == 4 || q == 16 || q == 8) {
      if (a->animationId != q) {
        // Played as the cycle, so that the mixer's time is the strike's and
        // the hit windows read it.
        Actor_PlayAnimation(a, q, false, 0.3f, true, 1.0f);
        Actor_PlayAttackYell(a);
      }
    } else {
      ChangeCycle(a, Recover(a));
      a->meleeStrikeTimer = 0;
    }
  }
  if (InList(a->animationId, {4, 8, 16})) {
    if (a->queuedAnimation != -1) return;
    if (!GettingUp(a)) {
      ChangeCycle(a, Recover(a));
      a->meleeStrikeTimer = 0;
    }
  }
  // A taunt plays out, and a blow on a barricade goes on while it stands.
  if (a->animationId == 17 && a->flinchTimer > 0) return;
  if (a->animationId == 13 && a->facingBarricade) return;

  const bool paused = a->pauseTimer > 0;
  const bool moving = Vec3_Length(a->moveDirection) > FLT_MIN;
  if (!paused && moving) {
    if (a->moveSpeed > 0) {
      if (a->runRequest) {
        if (a->animationId != 7) {
          a->runTimer = Math_RandomFloat(3.0f, 5.0f);
          a->runDoubled = 0;
          ChangeCycle(a, 7);
        }
        // A provoked runner runs twice as long, once per run.
        if (a->provoked && !a->runDoubled) {
          a->runTimer *= 2.0f;
          a->runDoubled = 1;
        }
      } else if (a->thinStagger) {
        ChangeCycle(a, 7);
      } else if (a->animationId != 7) {
        ChangeCycle(a, 0);
      }
    } else if (!GettingUp(a)) {
      ChangeCycle(a, boss ? 3 : Recover(a));
    }
  } else if (!paused) {
    if (!GettingUp(a)) ChangeCycle(a, (boss || a->thinStagger) ? 20 : 3);
  } else if (!GettingUp(a) && a->animationId != 13) {
    ChangeCycle(a, boss ? 3 : Recover(a));
  }
}

}  // namespace

void Actor_UpdateEnemyAnimation(CActor* a, u32 nowMs, f32 dt) {
  (void)nowMs;
  if (a) EnemyLocomotion(a, std::min(dt, 0.1f));
}
