// One shot of a firearm: a projectile per pellet from the muzzle towards the
// aim point, spread by distance, with the damage and flags of the shooter's
// weapon, class, perks and items; the muzzle effects and one spent shell.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

namespace {


f32 PlaneDistanceMetres(const Vec3& a, const Vec3& b) {
  return Math_Distance2D(a.x, a.z, b.x, b.z) / kInchesPerMeter;
}

}  // namespace

Vec3 Combat_BoneWorldPosition(CActor* a, i32 bone) {
  Vec3 local;
  Actor_GetBonePos(a, bone, &local);
  return Vec3_TransformCoord(local, Actor_GetWorldMatrix(a));
}

void Combat_PlayCycle(CActor* a, i32 n) {
  if (Actor_GetAnimationCount(a) > n && a->animationId != n) Actor_PlayAnimation(a, n, false, 0.3f, true, 1.0f);
}

void Actor_FireShot(CActor* a, i32 row, bool alternate) {
  const WeaponDef* w = WeaponTable_Get(row);
  if (!a || !w) return;
  const bool player = (a->flags & kActorFlagPlayer) != 0;
  const i32 kind = a->objectKind;
  const bool companion = kind == kKindAllyCopy || kind == kKindMedicNpc || kind == kKindVictimNpc;

  Vec3 muzzle = Combat_BoneWorldPosition(a, a->isEnemy ? a->boneWeapon : (alternate ? a->boneWeapon2 : a->boneWeapon));
  if (companion) a->moveTarget = a->position + Actor_GetForwardVector(a) * (5.0f * kInchesPerMeter);
  const Vec3 dir = Vec3_Normalize(a->moveTarget - a->position);
  muzzle = muzzle + dir * w->muzzleOffset;

  if (!alternate) Effects_Spawn(kFxExp1, 0, &muzzle, nullptr, nullptr, 1.0f);
  if (!w->isLoop) {
    Effects_Spawn(kFxSmoke, 0, &muzzle, nullptr, nullptr, 1.0f);
    const Vec3 higher{muzzle.x, muzzle.y + 1.0f, muzzle.z};
    Effects_Spawn(kFxSmoke, 0, &higher, nullptr, nullptr, 1.0f);
  }
  if (w->shellSound) Actor_EjectShells(a, 1, w->shellModel != 0);

  f32 spreadScale = w->range * 1.05f;
  if (a->playerClass == 0) spreadScale *= 1.25f;
  const f32 spreadAngle = Actor_GetWeaponSpread(a) * 0.015f;

  const f32 distance = PlaneDistanceMetres(a->position, a->moveTarget);
  a->rangeRingFactor = 1.0f;  // the aiming overlay's ring opens at each shot and shrinks back

  const bool authoritative = !Net_IsOnlineGame() || Net_IsHost();
  const bool uranium = a->itemOwned[18] && !w->isLoop;
  CActor* ownerOfAlly = nullptr;
  if (kind == kKindAllyCopy && a->allyOwnerSlot >= 0 && a->allyOwnerSlot < kPlayerSlots)
    ownerOfAlly = Player_GetActor(static_cast<u32>(a->allyOwnerSlot));

  for (i32 i = 0; i < w->pellets; ++i) {
    f32 reach = spreadScale * spreadAngle * distance;
    if (player && a->perks[5]) reach *= 0.5f;
    Vec3 target = a->moveTarget;
    target.x += Math_RandomFloat(-1.0f, 1.0f) * reach;
    target.z += Math_RandomFloat(-1.0f, 1.0f) * reach;

    Vec3 velocity = Vec3_Normalize(target - muzzle) * (kInchesPerMeter * w->projectileSpeed * 1.2f);
    if (!w->isBurst) {
      if (i > 0) velocity = velocity * Math_RandomFloat(0.95f, 1.05f);
    } else if (i > 0) {
      // The first pellet keeps its speed; the others fan out behind it.
      velocity = velocity * (1.2f * static_cast<f32>(i));
    }
    if (uranium) velocity = velocity * 1.4f;

    CProjectile* p = Projectile_Spawn(a, row, &muzzle, &velocity, nullptr, 8.0f);
    if (p) {
      p->isAuthoritative = authoritative ? 1 : 0;
      if (w->isLoop) p->visibleTracer = 0;
      if (a->itemOwned[21]) {
        p->redTracer = 1;
        g_CameraShake = 13.78f;
      }
      if (kind == kKindAllyCopy && !player && row == 22) p->damage *= 2.5f;
      if (player) {
        if (Game_GetNetMode() != kNetSingle && Lobby_GetFriendlyFire() != 0) p->projectileFlags |= kProjHitsPlayer;
        for (i32 perk : {5, 36}) {
          if (a->perks[perk]) {
            p->rangeLimit *= 1.1f;
            p->damage *= 1.1f;
          }
        }
        p->rangeLimit *= Class_GetAccuracyFactor(a->playerClass);
        if (a->playerClass == 0 && a->itemOwned[9]) p->rangeLimit *= 1.5f;
      }
      if (uranium) {
        p->penetrating = 1;
        p->pierceCount = 3;
        p->rangeLimit *= 1.5f;
      }
      if (kind == kKindAllyCopy) {
        p->playerHitting = 1;  // the ally shot: it may hit players and counts no hit
        p->damage *= 0.75f;
        // An empty owner slot gives a shot without owner, never a stale one.
        p->owner = ownerOfAlly;
      } else if (kind == kKindMedicNpc || kind == kKindVictimNpc) {
        p->weakShot = 1;
        if (Players_AnyAliveWithPerk(32)) p->damage *= 1.25f;
      }
      const f32 width = w->tracerWidth * 1.125f * (uranium ? 1.1f : 1.0f) * 0.55f;
      const f32 length = w->tracerLength * 2.25f * (uranium ? 4.0f : 1.0f);
      Projectile_SetTracerSize(p, width, length);
    }
    muzzle.y -= 0.3937f;
  }
}
