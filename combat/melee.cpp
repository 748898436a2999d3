// Swings, heavy swings and kicks: starting the queued action and the strike
// test the player update runs while it lasts.
#include <algorithm>
#include <cstdio>

#include "combat/combat.h"
#include "engine/engine.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

namespace {

bool IsCompanion(const CActor* a) {
  return a->objectKind == kKindAllyCopy || a->objectKind == kKindMedicNpc || a->objectKind == kKindVictimNpc;
}
bool IsKick(i32 n) { return n == 11 || n == 12; }
bool IsSwing(i32 n) { return n == 4 || n == 8; }

const WeaponDef* MeleeRow(const CActor* a) {
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  return w && w->isMelee ? w : nullptr;
}

void StartAction(CActor* a, f32) {
  const i32 n = a->queuedAnimation;
  if (IsCompanion(a)) Actor_PlayAnimation(a, n, false, 0.3f, true, 1.0f);
  else Actor_PlayAnimation(a, n, true, 0.2f, true, 1.0f);
  const f32 trim = IsKick(n) ? 0.5f : 0.3f;
  a->actionTimer = std::max(Actor_GetAnimationDuration(a, n) - trim, 0.01f);
  a->meleeStrikeTimer = 0.25f;
  if (IsKick(n)) {
    Vec3 p = a->position;
    for (int i = 0; i < 3; ++i) {
      p.x += Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter;
      p.z += Math_RandomFloat(-0.25f, 0.25f) * kInchesPerMeter;
      Vec3 at{p.x, a->position.y + Math_RandomFloat(0.5f, 0.8f) * kInchesPerMeter, p.z};
      Effects_Spawn(kFxDust, 0, &at, nullptr, nullptr, 1.0f);
    }
  }
  if (n == 4 || n == 7 || n == 8 || n == 15) {
    char file[40];
    std::snprintf(file, sizeof file, a->playerClass == 0 ? "ambient\\kick%d.wav" : "ambient\\kick%dm.wav",
                  g_KickSoundNumber);
    Sound_PlayAt(file, nullptr, 0);
  }
  g_KickSoundNumber = g_KickSoundNumber >= 3 ? 1 : g_KickSoundNumber + 1;
  a->lastActionAnimation = n;
}

// A flinch's stagger: the behaviour plays it out and goes on, the body is
// not marked as dying.
void Stagger(CActor* target, CActor* kicker) {
  if (target->health <= 0) return;
  Actor_PlayAnimation(target, 19, false, 0.3f, true, 1.0f);
  target->flinchTimer = Actor_GetAnimationDuration(target, 19);
  target->nextState = target->thinStagger ? 20 : 3;
  const Vec3 away = Vec3_Normalize(Vec3{target->position.x - kicker->position.x, 0, target->position.z - kicker->position.z});
  Actor_SetHitOrigin(target, &away, 0.738189f);
  Actor_SprayHitBlood(target, &away, kicker);
  Actor_PlayHitSound(target);
}

}  // namespace

void Actor_Kick(CActor* a, f32 dt) {
  if (!a || a->queuedAnimation == -1) return;
  const bool fire = (a->inputBits & 0x10000) != 0;
  if (!IsCompanion(a) && !fire) {
    if (a->swingHold > 0.5f && a->queuedAnimation != 15 && MeleeRow(a)) {
      a->queuedAnimation = 7;
      a->swingChain = 0;
      a->swingHold = 0;
      StartAction(a, dt);
      return;
    }
    a->swingHold = 0;
    a->swingChain = 0;
  }
  if (a->actionTimer < 0) {
    a->actionTimer = 0;
    a->meleeStrikeTimer = 0;
    a->queuedAnimation = -1;
    a->swingHold = 0;
    a->swingChain = 1;
    return;
  }
  if (a->queuedAnimation == 15 && a->actionTimer > 0) return;
  if (IsCompanion(a) || a->health <= 0 || a->actionTimer <= 0) {
    StartAction(a, dt);
    return;
  }
  a->actionTimer -= dt;
  if (fire && a->swingChain && IsSwing(a->queuedAnimation) && a->actionTimer < 0.3f) a->swingHold += dt;
}

void Actor_PlayerMelee(CActor* a) {
  if (!a || a->queuedAnimation == -1) return;
  if (Net_IsOnlineGame() && !Net_IsHost()) return;
  const i32 action = a->queuedAnimation;
  const bool kick = IsKick(action);
  const bool player = (a->flags & kActorFlagPlayer) != 0;
  const WeaponDef* row = WeaponTable_Get(a->weapon);
  if (player && !kick && !MeleeRow(a)) return;
  if (action == 11 && a->flinchTimer > 0.8f) return;

  Vec3 point;
  Actor_GetMeleePoint(a, &point);
  f32 reach = row ? row->range : 0;
  if (!IsCompanion(a)) reach *= 0.8f;
  f32 damage = row ? static_cast<f32>(row->damage) : 0;
  if (kick) {
    reach = 49.2126f;
    damage = 200;
  }
  if (a->objectKind == kKindAllyCopy && Actor_GetMixerTime(a) < 0.6f) return;
  if (a->swingHold > 0) {
    if (!row || !row->decapitates) return;
    reach *= 0.6f;
    damage *= 0.5f;
  }
  if (kick) {
    f32 d = 0;
    CActor* body = World_FindNearestFallingBody(point, &d, a);
    if (body && d <= 23.622047f) Stagger(body, a);
  }
  f32 dist = 0;
  CActor* target = World_FindNearestOtherZombie(&point, &dist, a);
  if (target && dist <= reach) {
    const Vec3 dir = Vec3_Normalize(target->position - a->position);
    u32 flags = 0x40;
    if (!kick) {
      if (player && MeleeRow(a)) {
        damage *= g_MeleePower / 100.0f + 0.5f;
        if (action == 7) damage *= 1.5f;
      }
      if (row) {
        if (row->shocks || (row->pellets > 3 && Math_RandomFloat01() > 0.75f)) flags |= 0x8;
        if (row->gutBurst) flags |= 0x80;
        if (row->isLoop) flags |= 0x20;
      }
    }
    // A kick always lands its 200; a living target then falls when the push
    // allows.
    Actor_ApplyDamage(target, damage, a, &a->position, flags);
    a->meleeSprayTimer = 0.2f;
    if (kick && target->health > 0) {
      // The knock-down marks a fall by choosing the state after it.
      const i32 keptState = target->nextState;
      target->nextState = -1;
      Actor_KnockDown(target, &point, dir, 59.0551f);
      if (target->nextState == -1) {
        target->nextState = keptState;
      } else {
        target->targetId = a->id;
        Actor_SprayHitBlood(target, &dir, a);
        Actor_PlayHitSound(target);
        if (target->hasHitPlayer && ++a->pushoverCount >= 20) Actor_AwardAchievement(a, ACH_PUSHOVER);
      }
    }
    return;
  }
  if (!player || Math_RandomFloat01() >= 0.5f) return;
  f32 bodyDist = 0;
  CActor* body = World_FindNearestFreshBody(point, &bodyDist, a);
  if (!body || bodyDist > reach || Math_RandomFloat01() >= 0.5f) return;
  Actor_PlayHitSound(body);
  const Vec3 at{body->position.x, point.y, body->position.z};
  Emitter_Create(Emitter_GetTemplate(1), &at, nullptr);
  if (Math_RandomFloat01() < 0.25f) {
    const Vec3 more{at.x + Math_RandomFloat(0.0f, 0.15f) * kInchesPerMeter, at.y + Math_RandomFloat(0.0f, 0.15f) * kInchesPerMeter,
                    at.z + Math_RandomFloat(0.0f, 0.15f) * kInchesPerMeter};
    Emitter_Create(Emitter_GetTemplate(2), &more, nullptr);
  }
}
