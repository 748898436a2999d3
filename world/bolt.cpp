// Lightning bolts: invisible points that run along the ground, leaving
// sparks, smoke rings and cracks and knocking enemies down as they pass.
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/devices_internal.h"
#include "world/world.h"

CBolt* g_Bolts = nullptr;
i32 g_BoltCount = 0;
f32 g_BoltClientTimer = 0;

namespace {
u32 g_BoltNextId = 0;

constexpr f32 kRingPeriod = 0.25f;

// The mission's playfield, or the narrow barricade field of map index 1.
bool InsideLimits(const Vec3& p) {
  if (Game_GetType() == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    if (m && m->boundsOn)
      return p.x >= m->boundsMin.x && p.x <= m->boundsMax.x && p.z >= m->boundsMin.z && p.z <= m->boundsMax.z;
    return true;
  }
  if (Game_IsBarricade() && Game_GetMapIndex() == 1) return p.z >= -150.0f && p.z <= 150.0f;
  return true;
}

void SpawnSparks(CBolt* b, f32 dt) {
  Vec3 p{b->position.x + 23.622047f * Math_RandomFloat01() - 11.811024f, 0,
         b->position.z + 23.622047f * Math_RandomFloat01() - 11.811024f};
  b->sparkTimer += dt;
  if (!(b->sparkTimer > 0.01f)) return;
  b->sparkTimer = 0;
  p.y = Math_RandomFloat(19.685039f, 39.370079f);
  if (Math_RandomFloat01() > 0.5f) Effects_Spawn(kFxDustSoil, 0, &p, nullptr, nullptr, 1.0f);
  if (Math_RandomFloat01() > 0.85f) Effects_Spawn(kFxExplosion2, 0, &p, nullptr, nullptr, 1.0f);
  else if (Math_RandomFloat01() > 0.8f) Effects_Spawn(kFxExplosion, 0, &p, nullptr, nullptr, 1.0f);
}

void SpawnRing(const Vec3& at) {
  Vec3 p{at.x, 5.905512f + 1.968504f * Math_RandomFloat01(), at.z};
  SpriteEffect* e = Effect_Spawn(Texture_Load("textures\\fx\\smoke\\smokering.tga"), &p, nullptr, 10.0f);
  if (!e) return;
  e->size = 29.527559f + 19.685041f * Math_RandomFloat01();
  e->growth = 50.0f;
  e->opacity = 0;
  e->fadeSpeed = 0.5f;
  e->spin = 1;
  e->blendSrc = 5;
  e->blendDst = 2;
  e->rotation = Math_RandomFloat(0, 360.0f) * kDegToRad;
}

void SpawnCrack(const Vec3& at, bool trail) {
  Vec3 p{at.x, 1.968504f + 1.968504f * Math_RandomFloat01(), at.z};
  SpriteEffect* e = Effect_Spawn(Texture_Load("textures\\fx\\craters\\crack.tga"), &p, nullptr, 10.0f);
  if (!e) return;
  e->size = (29.527559f + 19.685041f * Math_RandomFloat01()) * (trail ? 0.6f : 1.0f);
  e->largestSize = e->size;
  e->growth = 0;
  e->opacity = 1.0f;
  e->opacityDirection = 0;
  e->spin = 0;
  e->rotation = Math_RandomFloat(0, 360.0f) * kDegToRad;
  e->blendSrc = 5;
  e->blendDst = 6;
}

void Rings(CBolt* b, f32 dt) {
  const bool trail = (b->flags & kBoltTrail) != 0;
  Vec3 p{b->position.x + 15.748032f * Math_RandomFloat01() - 7.874016f, 9.84252f,
         b->position.z + 15.748032f * Math_RandomFloat01() - 7.874016f};
  b->ringTimer += dt;
  if (!(b->ringTimer > kRingPeriod)) return;
  // Outside the limits no ring or crack is left, but the knock-down keeps
  // its 0.25 s rhythm.
  b->ringTimer = 0;
  if (InsideLimits(p)) {
    if (!trail) SpawnRing(p);
    SpawnCrack(p, trail);
  }
  if (!trail && b->authority) World_AreaKnockDown(b->owner, &b->position, 73.8189f, 100.0f, 32);
}
}  // namespace

CBolt* Bolt_Create(CActor* owner, const Vec3* start, const Vec3* direction, u8 sound) {
  if (!start || !direction) return nullptr;
  const bool client = Net_IsOnlineGame() && !Net_IsHost();
  if (client && g_BoltClientTimer < 0.025f) return nullptr;
  g_BoltClientTimer = 0;
  CBolt* b = new CBolt;
  b->id = ++g_BoltNextId;
  b->next = g_Bolts;
  g_Bolts = b;
  ++g_BoltCount;
  b->owner = owner;
  b->position = *start;
  b->direction = *direction;
  if (sound) Sound_PlayAt("ambient\\bolt.wav", nullptr, 0);
  g_CameraShake = 1.968504f;
  b->authority = World_AuthorityByte();
  if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(3, 0, 0, start, direction);
  return b;
}

i32 Bolt_UpdateAll(f32 dt) {
  i32 kept = 0;
  for (CBolt** link = &g_Bolts; *link;) {
    CBolt* b = *link;
    b->position += b->direction * (dt * b->speedFactor * 5.0f * 39.370079f);
    Level_ClampToBounds(&b->position, b->position);
    b->age += dt;
    const bool ended = b->age > b->life;
    if (!(b->flags & kBoltTrail)) SpawnSparks(b, dt);
    Rings(b, dt);
    if (ended) {
      *link = b->next;
      delete b;
      --g_BoltCount;
      continue;
    }
    ++kept;
    link = &b->next;
  }
  return kept;
}

void Bolt_DeleteFirst() {
  if (!g_Bolts) return;
  Devices_DeleteFirst(&g_Bolts);
  --g_BoltCount;
}

void Bolt_DeleteAll() {
  while (g_Bolts) Bolt_DeleteFirst();
  g_BoltCount = 0;
}
