// The renderer's world effects: particle templates and instances, emitters,
// billboards, blob shadows, damage indicators, decals, explosions and the
// blood layer. The records here are what the drawing code reads.
#pragma once

#include <string>

#include "engine/types.h"
#include "render/render.h"

struct CActor;
class GfxTexture;

struct EffectTemplate {
  i32 id = 0;
  std::string texture;
  f32 life = 1.0f;       // seconds
  f32 size = 10.0f;      // half width in inches at scale 1
  f32 growth = 0.0f;     // size added per second (fraction of size)
  f32 gravity = 0.0f;    // inches per second squared, downward
  f32 drag = 0.0f;       // fraction of velocity lost per second
  Vec3 rise;             // constant drift (inches per second)
  u32 color = 0xFFFFFFFFu;
  u8 additive = 0;
};

struct EffectInstance {
  EffectInstance* next = nullptr;
  const EffectTemplate* tmpl = nullptr;
  Vec3 position;
  Vec3 velocity;
  Vec3 extra;
  f32 scale = 1.0f;
  f32 age = 0.0f;
  f32 rotation = 0.0f;
  const CActor* owner = nullptr;
};

// A continuous source of effect instances.
struct EmitterTemplate {
  i32 effect = kFxSmoke;  // the template it spawns
  f32 rate = 10.0f;       // instances per second
  f32 life = 2.0f;        // seconds; 0 lives until removed
  f32 speed = 20.0f;      // inches per second, random direction upward
};

struct Emitter {
  Emitter* next = nullptr;
  const EmitterTemplate* tmpl = nullptr;
  Vec3 position;
  Vec3 offset;  // from the owner
  const CActor* owner = nullptr;
  f32 age = 0.0f;
  f32 carry = 0.0f;  // fraction of an instance not yet emitted
};

struct Billboard {
  Billboard* next = nullptr;
  u32 id = 0;
  GfxTexture* texture = nullptr;
  f32 size = 0;
  f32 value = 1.0f;
  f32 glow = 0;  // the extra value of an item's glow billboard
  Vec3 offset;
  Vec3 position;
  u32 color = 0xFFFFFFFFu;
  f32 spin = 0;  // radians per second
  f32 angle = 0;
  f32 blink = 0;  // blinks per second (0: steady)
  f32 age = 0;    // seconds, for the blink and the glow's pulse
  f32 life = 0;   // seconds until it goes by itself (0: until removed)
  const CActor* owner = nullptr;
};

struct BlobShadow {
  BlobShadow* next = nullptr;
  u32 id = 0;
  GfxTexture* texture = nullptr;
  f32 radius = 0;
  f32 intensity = 1.0f;
  Vec3 position;
  u32 value = 0;
  f32 fade = 1.0f;  // -1 starts a fade-out
  f32 alpha = 1.0f;
  const CActor* owner = nullptr;
};

struct DamageIndicator {
  DamageIndicator* next = nullptr;
  Vec3 position;
  f32 angle = 0;
  i32 kind = 0;
  f32 scale = 1.0f;
  f32 age = 0;
};

struct Decal {
  Vec3 position;
  f32 heading = 0;  // radians about the vertical axis
  f32 size = 0;     // half width, inches
  i32 kind = 0;     // 0 blood splat, 1 footprint
  u32 color = 0xFFFFFFFFu;
  f32 age = 0;
  f32 life = 0;
};

struct Explosion {
  Explosion* next = nullptr;
  CActor* owner = nullptr;
  u32 type = 0;
  Vec3 position;
  Vec3 direction;
  f32 radius = 0;   // reach of the push and the area walk, inches
  f32 radius2 = 0;  // reach of full damage (half out to twice this)
  u8 authoritative = 1;
  u8 resolved = 0;  // its damage has been dealt
  f32 age = 0;
};

// How much harm each explosion type does (see render/explosions.cpp).
struct ExplosionDamage {
  u32 type;
  f32 damage;       // to each enemy at the centre (0: spares them)
  f32 innerRadius;  // full damage inside, half out to twice this
  i32 maxCount;     // targets that stop the walk
  u32 damageFlags;
  f32 playerDamage;  // hit points to each player character in reach (0: spares them)
  u8 ignites;        // sets the enemies within the blast radius alight instead
};
const ExplosionDamage* Explosion_GetDamage(u32 type);

// Where an owner actor is now (physics bodies included); the effects that
// follow owners read it each update.
Vec3 Effects_OwnerPosition(const CActor* owner);

// Live records for the drawing code.
EffectInstance* Effects_GetInstances();
const EffectTemplate* Effects_GetTemplate(i32 id);
Emitter* Emitters_GetList();
Billboard* Billboards_GetList(int list);  // 1 or 2
BlobShadow* BlobShadows_GetList();
DamageIndicator* DamageIndicators_GetList();
const Decal* Decals_Get(int i);  // 0 the oldest
Explosion* Explosions_GetList();

// The blood layer: a 2048 x 2048 target laid over the ground, 1 texel per
// inch, centred on the world origin. While it exists and numpatches is 100
// ("Unlimited") blood splats are painted into it for good instead of being
// kept as decals.
constexpr int kBloodLayerSize = 2048;
constexpr f32 kBloodLayerHalfExtent = 1024.0f;  // inches from the origin
bool BloodLayer_IsActive();
// Queues a splat; it is painted by the next BloodLayer_Draw.
void BloodLayer_AddSplat(const Vec3& position, f32 heading, f32 size);
int BloodLayer_GetPendingCount();
GfxTexture* BloodLayer_GetTexture();
// Forgets the target (device shut-down).
void BloodLayer_Release();
