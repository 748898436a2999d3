// Projectiles (world/projectile.cpp): every shot that flies visibly, drawn
// as a tracer or carried by a model (grenades). Part of world/world.h.
#pragma once

#include "engine/types.h"

struct CActor;
class GfxTexture;

// CProjectile::projectileFlags.
constexpr u32 kProjTagged = 0x2;         // the row's projectileTag (grenades too)
constexpr u32 kProjTimed = 0x10;         // no hit tests; explodes when its life ends
constexpr u32 kProjNoRicochet = 0x40;
constexpr u32 kProjHitsPlayer = 0x200;   // enemy shots, grenades
constexpr u32 kProjHitsEnemies = 0x400;  // enemies and pickups; set at construction
constexpr u32 kProjRests = 0x800;        // stops when it sinks to restHeight
constexpr u32 kProjFalls = 0x1000;       // gravity, drag and ground friction

struct CProjectile {
  CProjectile* next = nullptr;
  u32 id = 0;
  CActor* owner = nullptr;  // cleared when the owner is destroyed
  u8 isAuthoritative = 1;
  CActor* model = nullptr;
  Vec3 position;
  f32 distance = 0;
  i32 weaponRow = -1;
  GfxTexture* trailTexture = nullptr;
  f32 brightness = 1.0f;
  u8 redTracer = 0;
  u8 visibleTracer = 1;
  f32 damage = 0;
  u8 spin = 0;
  u8 playerHitting = 0;
  u8 weakShot = 0;
  Vec3 velocity;  // inches per second
  Vec3 direction;
  f32 flightAge = 0;
  f32 rangeLimit = 393.7f;
  u32 spawnTime = 0;
  i32 pierceCount = 1;
  u8 impactSoundPlayed = 0;
  u8 whooshPlayed = 0;
  u8 restEffectPlayed = 0;
  u8 penetrating = 0;
  i32 hitCount = 0;
  u8 hitCounted = 1;
  u8 turretShot = 0;
  f32 restHeight = 0;
  u32 blendSrc = 2, blendDst = 2;
  f32 tracerWidth = 11.811024f;
  f32 tracerMaxLength = 157.48032f;
  u32 projectileFlags = kProjHitsEnemies;
  // The actors this round has hit, so that one passing through a body hits
  // it once (ids; 0 unused).
  u32 victims[3] = {};
};

extern CProjectile* g_Projectiles;

// A new projectile at the head; null without an origin or a velocity. A
// weapon row outside the table counts as none. With a model name the model
// actor is made (its removal timer set to the model life); a failed model
// leaves a projectile without one.
CProjectile* Projectile_Spawn(CActor* owner, i32 weaponRow, const Vec3* origin, const Vec3* velocity,
                              const char* modelName, f32 modelLife);
void Projectile_UpdateAll(f32 dt);
void Projectile_DrawAll();
// The remote detonator: every detonatable round of the owner older than
// 150 ms explodes.
void Projectile_DetonateOwned(CActor* owner);
void Projectile_ClearAll();
void Projectile_SetTracerSize(CProjectile* p, f32 width, f32 maxLength);
i32 Projectile_Count();
// Forgets a destroyed actor: as owner (the record flies on without one) and
// as model.
void Projectile_ForgetActor(const CActor* actor);
// A grenade's glow: a sprite 5.5 inches above the actor for 5 s.
void Grenade_SpawnGlow(CActor* actor);
// The textures tracers draw with when the row gives none.
constexpr const char* kDefaultTrailTexture = "textures\\fx\\trace.tga";
constexpr const char* kShrapnelTexture = "textures\\fx\\trace2.tga";
