// The player's action step (walk, roll, push, view limit, turn), its looped
// animation by weapon stance, and the footsteps of every walking character.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "hud/hud.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

namespace {

i32 g_StepCounter = 1;
u32 g_LastStepStamp = 0;
bool g_StepStampSet = false;

bool IsRemote(const CActor* a) { return (a->flags & kActorFlagRemote) != 0; }
bool IsPlayer(const CActor* a) { return (a->flags & kActorFlagPlayer) != 0; }
bool IsCompanionKind(i32 k) { return k == kKindAllyCopy || k == kKindMedicNpc || k == kKindVictimNpc; }
bool Swinging(const CActor* a) { return a->actionTimer > 0; }

// The player's speed factor: the ramp the movement-input step keeps.
f32& SpeedFactor(CActor* a) { return a->baseSpeed; }


struct Stance {
  i32 idle, forward, backward;
};
Stance StanceOf(const WeaponDef* w) {
  if (!w) return {3, 0, 14};
  if (w->isMelee) return {6, 5, 5};
  if (w->isHeavy) return {21, 23, 24};
  if (w->isDual) return {25, 27, 28};
  return {3, 0, 14};
}

CActor* NearestOtherPlayer(const CActor* a) {
  CActor* best = nullptr;
  f32 bestDist = FLT_MAX;
  for (u32 s = 0; s < static_cast<u32>(kPlayerSlots); ++s) {
    CActor* o = Player_GetActor(s);
    if (!o || o == a) continue;
    const f32 d = Math_Distance2D(o->position.x, o->position.z, a->position.x, a->position.z);
    if (d < bestDist) {
      bestDist = d;
      best = o;
    }
  }
  return best;
}

bool InView(const Vec3& p) {
  return Frustum_IsSphereInside(Vec3{p.x, p.y + 70.87f, p.z}, 0.25f);
}

void MoveNetworkPlayer(CActor* a) {
  a->pendingMove = Vec3{};
  if (a->health <= 0) return;
  f32 t = 1.0f;
  if (a->netInterval > 0) t = std::min(a->netClockB / a->netInterval, 1.0f);
  if (a->prevPosition.x != a->netPosition.x || a->prevPosition.z != a->netPosition.z) {
    const Vec3 p = a->prevPosition + (a->netPosition - a->prevPosition) * t;
    a->pendingMove = p - a->position;
    a->position = p;
  }
  a->yaw = a->prevYaw + (a->netYaw - a->prevYaw) * t;
}

}  // namespace

void Actor_MovePlayer(CActor* a, f32 dt) {
  if (!a) return;
  if (IsRemote(a)) {
    MoveNetworkPlayer(a);
    return;
  }
  if (g_PerkPanelOpen && g_GameSettings.minimalhud) {
    a->moveDirection = Vec3{};
    return;
  }
  const bool coop = Game_GetNetMode() == kNetLocalCoop;
  if (coop) a->prevPosition = a->position;
  a->speedRamp = std::min(a->speedRamp * 1.01f, 1.0f);
  u8 backwards = 0;
  const f32 speed = Actor_GetMoveSpeed(a, &backwards);
  f32 extra = 0;
  const bool rolling = a->rollTimer > 0;
  if (rolling) {
    SpeedFactor(a) = 1.0f;
    extra = 0.5f;
    a->moveDirection = a->rollDirection;
    if (a->perks[72] && a->rollTimer > 0.5f) {
      World_AreaKnockDown(a, &a->position, 49.21f, 0, 0);
      f32 d = 0;
      CActor* bomber = World_FindNearestBomber(a->position, &d, a);
      if (bomber && d <= 49.21f) {
        // Clears the fuse flag only: a fuse already lit burns on.
        bomber->bomberArmed = 0;
        if (++a->bombersRolledInto > 9) Actor_AwardAchievement(a, ACH_DIVEBOMBER);
      }
    }
  }
  Vec3 move = a->moveDirection * (speed * (SpeedFactor(a) + extra) * dt);
  if (a->hitForce > 0 && a->health > 0) {
    move.x += a->hitOrigin.x * a->hitForce * dt * 100.0f;
    move.z += a->hitOrigin.z * a->hitForce * dt * 100.0f;
    a->hitForce *= 1.0f - 5.0f * dt;
    if (a->hitForce < 0.01f) a->hitForce = 0;
  }
  if (a->health > 0) {
    const f32 metres = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z) / kInchesPerMeter;
    a->distanceWalked += metres;
    Stats_AddFloat(metres * 0.5f);
    if (Stats_GetMetersTraveled() > 42000.0f) Actor_AwardAchievement(a, ACH_RUNNER);
  }
  Vec3 target = a->position + move;
  Level_ClampToBounds(&target, target);
  move = target - a->position;
  if (coop) {
    CActor* other = NearestOtherPlayer(a);
    if (other) {
      const f32 before = Math_Distance2D(a->prevPosition.x, a->prevPosition.z, other->position.x, other->position.z);
      const f32 after = Math_Distance2D(target.x, target.z, other->position.x, other->position.z);
      if (after > before && !InView(target)) {
        const Vec3 keepX{a->position.x, target.y, target.z};
        const Vec3 keepZ{target.x, target.y, a->position.z};
        if (InView(keepX)) move.x = 0;
        else if (InView(keepZ)) move.z = 0;
        else move = Vec3{};
      }
    }
  }
  if (a->health <= 0 || (Game_IsKingOfTheHill() && Game_IsRoundEndFrozen())) {
    // A body left with its last move would be carried on by the controller.
    move = Vec3{};
  } else {
    a->position = a->position + move;
  }
  a->pendingMove = move;
  if (g_LevelIntroTime > 0 && g_LevelIntroTime < 1) a->moveTarget = Vec3{393.7f, 0, 0.1f};
  if (a->health > 0) {
    Vec3 facing;
    const f32 moved = std::sqrt(move.x * move.x + move.z * move.z);
    if (rolling) facing = a->rollDirection;
    else if (moved > 0.01f) facing = Vec3{move.x, 0, move.z};
    else facing = Vec3{a->moveTarget.x - a->position.x, 0, a->moveTarget.z - a->position.z};
    if (!rolling && moved > 0.01f && backwards) facing = facing * -1.0f;
    facing = Vec3_Normalize(facing);
    f32 rate = dt * 11.0f * 0.4f;
    if (Swinging(a)) rate *= 0.3f;
    if (rolling) rate *= 2.0f;
    if (facing.x != 0 || facing.z != 0) Actor_TurnTowardsPoint(a, facing, std::min(rate, 5.0f));
  }
}

void Actor_UpdateLocomotion(CActor* a, u32 nowMs, f32 dt) {
  if (!a) return;
  dt = std::min(dt, 0.1f);
  if (IsPlayer(a)) Actor_UpdateAnimationState(a, dt);
  else Actor_UpdateEnemyAnimation(a, nowMs, dt);
}

void Actor_UpdateAnimationState(CActor* a, f32 dt) {
  if (!a) return;
  if (IsRemote(a) && Net_IsOnlineGame()) return;
  if (a->rollTimer > 0) return;
  if (a->animationId >= 10 && a->animationId <= 12) return;
  const Stance st = StanceOf(WeaponTable_Get(a->weapon));
  if (Game_IsLevelComplete()) {
    Combat_PlayCycle(a, 29);
    return;
  }
  if (Game_GetDeathViewValue() > 0) {
    Combat_PlayCycle(a, st.idle);
    return;
  }
  const Vec3 v = a->moveDirection;
  const bool moving = SpeedFactor(a) > FLT_MIN && (v.x != 0 || v.z != 0) &&
                      (!Menu_IsOpen() || (IsRemote(a) && Net_IsHost()));
  if (moving) {
    const Vec3 toAim = Vec3_Normalize(Vec3{a->moveTarget.x - a->position.x, 0, a->moveTarget.z - a->position.z});
    const f32 dot = v.x * toAim.x + v.z * toAim.z;
    if (std::fabs(dot - a->aimDot) >= 0.02f) a->aimForward = dot >= 0 ? 1 : 0;
    a->aimDot = dot;
    Combat_PlayCycle(a, a->aimForward ? st.forward : st.backward);
  } else {
    Combat_PlayCycle(a, st.idle);
  }
  Actor_Kick(a, dt);
}

void Actor_PlayFootstep(CActor* a, f32 dt) {
  if (!a || a->health <= 0 || g_GamePaused) return;
  const bool player = IsPlayer(a);
  const f32 factor = player ? SpeedFactor(a) : a->moveSpeed;
  Vec3 step = a->position;
  step.y += Math_RandomFloat(0.4f, 0.6f) * kInchesPerMeter;
  if (player && factor > 0.1f && Math_RandomFloat01() < 0.005f) {
    Vec3 dust = step;
    dust.y += 0.2f * kInchesPerMeter;
    Fx_SpawnDust(&dust, nullptr, 0);
  }
  if (!(factor > 0.25f)) return;
  const i32 n = a->animationId;
  if (player && !((n == 0 || n == 5 || n == 23 || n == 24 || n == 14) && !Swinging(a))) return;
  if ((a->isEnemy || IsCompanionKind(a->objectKind)) && !(n == 0 || n == 7)) return;
  const bool boss = Actor_IsBoss(a);
  const u32 now = Sys_TimeGetTime();
  const bool throttled = a->objectKind == kKindAllyCopy || (a->isEnemy && !boss);
  if (throttled && g_StepStampSet && now - g_LastStepStamp <= 199) return;
  a->stepTimer -= dt;
  if (throttled) {
    g_StepStampSet = true;
    g_LastStepStamp = now;
  }
  if (a->stepTimer > 0) return;
  CActor* near = Players_FindNearestAlive(nullptr, &a->position);
  if (!near) return;
  const f32 hearing = (boss ? 10.0f : 5.0f) * kInchesPerMeter;
  if (Math_Distance3D(near->position, a->position) > hearing) return;
  if (boss) a->stepTimer = 0.8f;
  else if (player && a->queuedAnimation == 15) a->stepTimer = 0.15f;
  else a->stepTimer = 0.8f / factor;
  const bool silent = IsCompanionKind(a->objectKind) || (player && a->queuedAnimation == 15);
  if (!silent) {
    char file[96];
    if (boss) {
      const RegObject* def = Actor_GetDefinition(a);
      std::snprintf(file, sizeof file, "%s\\step%d.wav", def ? def->objectName.c_str() : "boss", g_StepCounter);
    } else {
      std::snprintf(file, sizeof file, "ambient\\step%d.wav", g_StepCounter);
    }
    Sound_PlayAt(file, &a->position, 0);
  }
  if (g_VideoSettings.particledetail != 0 || player) Fx_SpawnDust(&step, nullptr, 0);
  g_StepCounter = g_StepCounter >= 3 ? 1 : g_StepCounter + 1;
}
