// The per-frame actor pass: network smoothing, timers, tint and fade, the
// dispatch to each kind's behaviour, the animation step, the player's aim and
// input, and the removal of finished actors; with the visibility pass, the
// controller moves and the saving of previous positions around it.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world_internal.h"
#include "world/world.h"

f32 g_SawSoundCountdown = 0;
f32 g_AimBlend = 0;

namespace {

// The cap of the move-speed ramp (no rule gives a player another).
constexpr f32 kMaxMoveSpeed = 1.0f;

// Online clients move what the host drives towards its last reported pose.
void InterpolateFromNetwork(CActor* a, f32 dt) {
  bool collectible = Actor_IsCollectible(a);
  bool weapon = Actor_IsWeaponObject(a);
  bool bodyPart = Actor_IsBodyPartObject(a);
  i32 kind = a->objectKind;
  bool driven = ((a->isEnemy || bodyPart) && a->deathTime == 0) || kind == kKindAllyCopy ||
                kind == kKindProjectile || kind == kKindSaw || kind == 18 || kind == kKindHomingShot ||
                kind == kKindScarecrow || collectible || weapon;
  if (!driven) return;
  a->netClockA += dt;
  a->netClockB += dt;
  Vec3 p;
  Actor_GetPosition(a, &p);
  // Without an update interval there is nothing to blend over: the reported
  // pose is taken as it is.
  f32 t = 1.0f;
  if (a->netInterval > 0) t = std::min(a->netClockB / a->netInterval, 1.0f);
  if (a->netPosition.x != a->prevPosition.x || a->netPosition.z != a->prevPosition.z) {
    Vec3 n = a->prevPosition + (a->netPosition - a->prevPosition) * t;
    if (collectible || weapon || kind == kKindAllyCopy) n.y = p.y;
    Actor_SetPosition(a, n);
  }
  if (!bodyPart && !collectible && !weapon) a->yaw = a->prevYaw + (a->netYaw - a->prevYaw) * t;
}

void CountDown(f32* timer, f32 dt) { *timer = std::max(*timer - dt, 0.0f); }

// Gas bottles, props and the like (not enemies, or without shadow).
void UpdateProp(CActor* a, u32 nowMs) {
  if (a->objectKind != kKindGasBottleDebris || a->landed) return;
  if (a->position.y < 19.68504f && static_cast<i32>(nowMs - a->spawnTime) > 1000) {
    a->landed = 1;
    Sound_PlayAt("ambient\\gasbottleland.wav", &a->position, 0);
    g_CameraShake = 19.685f;
    Effects_Spawn(Effects_GasLandingTemplate(), 0, &a->position, nullptr, nullptr, 1.0f);
  }
}

// An enemy on an online client only plays out its death; the host decides.
void UpdateEnemyOnClient(CActor* a, u32 nowMs, f32 dt) {
  CountDown(&a->burnTimer, dt);
  CountDown(&a->bleedTime, dt);
  if (a->health > 0 || a->removalTimerSet) return;
  Actor_SetPendingValue(a, Corpse_GetLifetime(false));
  a->deathTime = nowMs;
  if (!Anim_IsReactionOrDeath(a->animationId))
    Actor_PlayAnimation(a, Anim_NextReactionVariant(), false, 0.3f, true, 1.0f);
  a->deathTimer = 0.75f * Actor_GetAnimationDuration(a, a->animationId);
}

void Dispatch(CActor* a, u32 nowMs, f32 dt) {
  i32 kind = a->objectKind;
  if (kind == kKindAllyCopy && a->allyLife > 0) {
    Actor_UpdateAlly(a, dt);
  } else if (kind == kKindMedicNpc || kind == kKindVictimNpc) {
    Actor_UpdateNpc(a, dt);
  } else if (kind == kKindScarecrow) {
    Actor_UpdateScarecrow(a, dt);
  } else if (a->flags & (kActorFlagPlayer | kActorFlagRemote)) {
    Actor_UpdatePlayer(a, nowMs, dt);
  } else {
    if (kind == kKindPickup) {
      // Turns at a radian a second and bobs between 0.6 m and 0.85 m.
      a->yaw += dt;
      a->position.y = std::fabs(std::cos(2.0f * a->yaw)) * kInchesPerMeter * 0.25f + 23.622047f;
    }
    if (kind == kKindSaw && g_SawSoundCountdown <= 0) {
      Sound_PlayAt("ambient\\buzzsaw.wav", nullptr, 0);
      g_SawSoundCountdown = 8.0f;
    }
    if (Actor_IsCollectible(a)) {
      Actor_UpdatePickup(a, nowMs, dt);
    } else if (!a->isEnemy || a->noShadow) {
      UpdateProp(a, nowMs);
    } else if (World_IsOnlineClient()) {
      UpdateEnemyOnClient(a, nowMs, dt);
    } else {
      Actor_UpdateEnemy(a, nowMs, dt);
    }
  }
}

void AdvanceAnimation(CActor* a, u32 nowMs, f32 dt) {
  if (a->deathHandled) return;
  f32 step = dt;
  // A spawning enemy plays its rise at its own speed (when one was set).
  if (static_cast<i32>(nowMs - a->spawnTime) < 3000 && a->spawnAnimSpeed > 0) step *= a->spawnAnimSpeed;
  if (a->flags & kActorFlagPlayer) {
    const WeaponDef* w = WeaponTable_Get(a->weapon);
    if (w && w->isMelee && (a->queuedAnimation == 4 || a->queuedAnimation == 7 || a->queuedAnimation == 8))
      step *= 1.3f;
  }
  Actor_UpdateAnimation(a, step);
}

void UpdateLivingPlayer(CActor* a, f32 dt) {
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  bool melee = w && w->isMelee;
  if (!melee && a->rollTimer == 0 && (g_AimBlend <= 0 || g_AimBlend >= 1) && a->queuedAnimation != 11 &&
      a->queuedAnimation != 12)
    Actor_TurnBoneToPoint(a, a->boneSpine1, a->moveTarget, (w && w->isDual) ? 0.0f : 7.5f);
  if (Game_IsInGame() && !Menu_IsOpen()) Actor_HandlePlayerInput(a);
  Actor_UpdateWeapon(a, dt);
  Actor_UpdateMoveInput(a);
  if (Menu_IsOpen() && Net_IsHost()) a->baseSpeed = 0;
}

}  // namespace

// ---- The pass ------------------------------------------------------------------------

void Actors_UpdateAll(f32 dt) {
  if (g_GamePaused || Frame_IsHeld()) return;
  if (Net_IsOnlineGame() && Steam_GetClientState() == 26) return;
  u32 nowMs = Sys_TimeGetTime();
  g_NoLivingBossThisPass = World_CountLivingBosses() == 0 ? 1 : 0;
  for (CActor* a = g_Actors; a;) {
    bool player = (a->flags & kActorFlagPlayerUpdate) != 0;
    if (!player) Actor_Update(a, nowMs, dt);
    CActor* next = a->next;
    // The roster holds the players' records: the pass never frees them.
    if (a->removeFlag && !player) {
      Actor_Destroy(a);
      delete a;
    }
    a = next;
  }
  g_NoLivingBossThisPass = 0;
}

void Actor_Update(CActor* a, u32 nowMs, f32 dt) {
  if (!a) return;
  a->voiceCooldown += dt;
  if (World_IsOnlineClient()) InterpolateFromNetwork(a, dt);

  if (a->isEnemy) {
    CActor* burner = Players_FindNearest(22, &a->position);
    if (burner && a->health > 0 && Math_Distance3D(burner->position, a->position) < 88.58268f)
      Actor_UpdateBurning(a, dt, nowMs);
    else if (a->burnTimer > 0)
      Actor_UpdateBurning(a, dt, nowMs);
    if (a->bleedTime > 0) Actor_EmitBleedEffect(a, dt);
  }
  if (a->overheadValue > 0) CountDown(&a->overheadValue, dt);
  if (a->removalTimerSet && !Game_IsRoundEndFrozen()) a->removalTimer -= dt;
  a->splatTimer += dt;
  a->burstTimer += dt;
  Actor_UpdateTint(a, dt);
  if (a->deathTimer > 0) {
    a->deathTimer -= dt;
    if (a->deathTimer <= 0) a->deathHandled = 1;
  }
  Actor_GetPosition(a, &a->position);

  Dispatch(a, nowMs, dt);
  AdvanceAnimation(a, nowMs, dt);
  if ((a->flags & kActorFlagPlayer) && a->health > 0) UpdateLivingPlayer(a, dt);
  Actor_PostUpdate(a, dt);
}

void Actor_PostUpdate(CActor* a, f32 dt) {
  if (!a) return;
  // Bodies stay while everybody is down.
  if (a->isEnemy && !Players_AnyAlive()) {
    a->removalTimerSet = 0;
    return;
  }
  bool pending = a->removalTimerSet != 0;
  if (a->objectKind == kKindAllyCopy) {
    if (pending && a->removalTimer <= 1.0f) {
      a->tint[3] = std::max(a->tint[3] * (1.0f - 3.0f * dt), 0.0f);
      Vec3 p = a->position;
      p.y -= 3.0f * kInchesPerMeter * dt;
      Actor_SetPosition(a, p);
    }
  } else if (a->objectKind == kKindMedicNpc || a->objectKind == kKindVictimNpc) {
    // They leave by their own behaviour.
  } else if (a->noShadow) {
    if (pending && a->removalTimer <= 3.0f) a->tint[3] = std::max(a->tint[3] * (1.0f - dt), 0.0f);
  } else if (a->health <= 0 && !(a->flags & kActorFlagPlayer) && !Actor_IsCollectible(a)) {
    // A body sinks into the ground during its last 10 s.
    if (pending && a->removalTimer < 10.0f) {
      Vec3 p = a->position;
      p.y -= 0.25f * kInchesPerMeter * dt;
      Actor_SetPosition(a, p);
    }
  }
  if (pending && a->removalTimer < 0) {
    a->removeFlag = 1;
    if (!a->noShadow && Actor_IsCollectible(a)) Fx_SpawnItemGlow(&a->position);
  }
}

void Actor_UpdateTint(CActor* a, f32 dt) {
  if (!a) return;
  f32 alpha = a->tint[3];
  if (a->objectKind == kKindAllyCopy) {
    if (a->allyLife >= 1.0f || alpha <= 0)
      alpha = std::min(alpha + dt, 0.75f);
    else
      alpha = std::max(alpha - dt, 0.0f);
  } else if (a->pulseSpeed != 0) {
    f32 speed = a->pulseSpeed;
    for (f32& v : a->pulse) {
      v += a->pulseSpeed * dt;
      if (v < 0) {
        v = 0;
        speed = 1.0f;
      } else if (v > 1) {
        v = 1;
        speed = -1.0f;
      }
    }
    a->pulseSpeed = speed;
    if (a->modelTemplate && a->modelTemplate->renderable)
      Cal3DRenderable_SetColor(a->modelTemplate->renderable, a->pulse[0], a->pulse[1], a->pulse[2]);
    for (int i = 0; i < 3; ++i) a->tint[i] = a->pulse[i] * 0.5f + 0.5f;
  } else if (!a->itemOwned[9]) {
    alpha = std::min(dt * 1.25f + (dt + 1.0f) * alpha, 1.0f);
  } else {
    // Cloaked: fades down to a shimmer.
    a->cloakTime += dt;
    alpha = std::max((1.0f - 2.5f * dt) * alpha, 0.2f);
  }
  a->tint[3] = alpha;
}

void Actor_UpdateMoveInput(CActor* a) {
  if (!a) return;
  if (Net_IsOnlineGame() && (a->flags & kActorFlagRemote)) return;
  Vec3 dir = Vec3_Normalize({a->inputAxisY, 0, -a->inputAxisX});
  a->moveDirection = dir;
  if (std::fabs(dir.x) > 0.25f || std::fabs(dir.z) > 0.25f || (a->inputBits & 0x1000)) a->coldBloodedLost = 1;
  if (a->inputAxisX == 0 && a->inputAxisY == 0)
    a->baseSpeed *= 0.9f;
  else
    a->baseSpeed = std::max(a->baseSpeed, 0.1f) * 1.1f;
  a->baseSpeed = std::min(a->baseSpeed, kMaxMoveSpeed);
}

void Actor_EmitBleedEffect(CActor* a, f32 dt) {
  if (!a) return;
  a->bleedCountdown -= dt;
  if (a->bleedCountdown > 0) return;
  a->bleedCountdown = 0.06f + 0.04f * static_cast<f32>(Math_Rand()) / 32767.0f;
  Vec3 point = a->position;
  if (a->boneSpine1 >= 0) {
    Vec3 local;
    Actor_GetBonePos(a, a->boneSpine1, &local);
    point = Vec3_TransformCoord(local, Actor_GetWorldMatrix(a));
  }
  // The spurt is the first hit-blood template.
  Effects_Spawn(Effects_HitBloodTemplate(0), 0, &point, nullptr, nullptr, 1.0f);
}

// ---- Around the pass -------------------------------------------------------------------

void Actors_UpdateVisibility() {
  for (CActor* a = g_Actors; a; a = a->next) {
    a->onScreen = 1;
    if (!a->isEnemy) continue;
    Vec3 point;
    Actor_GetPosition(a, &point);
    a->onScreen = Frustum_IsSphereVisible(point, a->health > 0 ? 59.05512f : 98.4252f) ? 1 : 0;
  }
}

void Actor_SyncFromPhysics(CActor* a) {
  if (a && a->controller) Physics_GetControllerPosition(&a->position, a->controller);
}

void Actors_SavePreviousPositions() {
  for (CActor* a = g_Actors; a; a = a->next) a->prevPosition = a->position;
}

void Actors_MoveControllers() {
  if (Frame_IsHeld()) return;
  bool still = g_GamePaused || Menu_IsOpen() || Console_IsOpen();
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!a->controller) continue;
    // A zero move still lets the controller settle.
    if (!still && Vec3_Length(a->pendingMove) > 1.1754944e-38f)
      Physics_MoveController(a->controller, a->pendingMove);
    else
      Physics_MoveController(a->controller, Vec3{});
  }
}
