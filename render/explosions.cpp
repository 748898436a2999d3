// Explosions: a short-lived record whose first update deals its damage.
#include <cmath>

#include "engine/engine.h"
#include "combat/combat.h"
#include "online/online.h"
#include "render/effects.h"
#include "render/fxdraw.h"
#include "render/render.h"
#include "world/world.h"

u32 g_ExplosionCount = 0;
f32 g_ExplosionClientTimer = 1.0f;

namespace {

constexpr f32 kClientThrottle = 0.025f;
constexpr f32 kDefaultRadius = 118.11024f;  // 3 m
constexpr f32 kVisibleSeconds = 1.0f;
constexpr f32 kFlashHeight = 1.5f;  // inches above the ground
constexpr u32 kFlashColour = 0xFFFFA040u;
constexpr f32 kDeviceReach = 59.055118f;  // 1.5 m

Explosion* g_list = nullptr;

struct RadiusRow {
  u32 type;
  f32 radius;
  f32 radius2;
};
const RadiusRow kRadii[] = {
    {1, 118.11024f, 0},      {4, 255.90552f, 172.2441f}, {8, 393.7008f, 0},   {64, 196.8504f, 0},
    {128, 59.05512f, 0},     {256, 157.48032f, 0},       {512, 255.90552f, 0}, {1024, 157.48032f, 0},
    {2048, 393.7008f, 0},    {16384, 78.74016f, 0},      {0x10000, 88.58268f, 0},
};

// Harm by type. Damage is in hit points at the centre (burn damage, flag
// 0x1, is a percent of health for all but bosses); inside the inner radius a
// target takes all of it, out to twice the inner radius half.
// - The players' own blasts hurt only the enemies. A grenade burns what it
//   catches, so its kills count as explosion kills; a mine or a strike
//   (1500, above the 1485 hit points a scaled zombie can reach) kills what
//   stands on it; a bouncing betty's centre blast outdoes its side blasts;
//   "Vengeance" clears a ring of 10 m and half again beyond.
// - The enemies' blasts (a thrown grenade, a bomber, an enemy mine) hurt only
//   the players; "Friendly Fire" adds a blast of type 1 for the enemies.
//   A defused bomber harms nobody.
// - Blaze and the molotov set the enemies within the blast radius alight.
const ExplosionDamage kDamage[] = {
    // type   damage  inner       count flags  players ignites
    {1, 150.0f, 59.05512f, 12, 0x1, 0, 0},         // grenades, gas bottles, remote detonation, "Friendly Fire"
    {4, 400.0f, 172.2441f, 12, 0x10, 0, 0},        // a thumper's end
    {8, 1000.0f, 196.8504f, 24, 0x10, 0, 0},
    {0x10, 0, 59.05512f, 12, 0x10, 30.0f, 0},      // an enemy's grenade at the end of its fuse
    {32, 1500.0f, 78.74016f, 12, 0x10, 0, 0},      // mines, homing shots, betty side blasts, strikes
    {64, 2000.0f, 98.4252f, 12, 0x10, 0, 0},       // the betty's centre blast
    {0x80, 250.0f, 29.52756f, 12, 0, 0, 0},        // detonatable projectiles
    {256, 150.0f, 78.74016f, 12, 0x1, 0, 0},       // a grenade sent to the cursor
    {512, 50.0f, 127.95276f, 12, 0x1, 0, 1},       // "blaze"
    {1024, 60.0f, 78.74016f, 12, 0x1, 0, 1},       // a molotov sent to the cursor
    {2048, 5000.0f, 393.7008f, 64, 0x10, 0, 0},    // "Vengeance"
    {4096, 0, 78.74016f, 12, 0x10, 40.0f, 0},      // a bomber's death
    {8192, 0, 78.74016f, 12, 0, 0, 0},             // a bomber's death, defused
    {16384, 150.0f, 39.37008f, 12, 0, 0, 0},
    {32768, 0, 59.05512f, 12, 0x10, 35.0f, 0},     // an enemy mine's timed end
    {0x10000, 250.0f, 44.29134f, 12, 0, 0, 0},     // detonatable projectiles
};

// The type's own bit: the lowest one apart from the player's-shot mark 0x2000.
u32 PrimaryType(u32 type) {
  u32 t = type & ~0x2000u;
  if (!t) t = type;
  return t & (~t + 1);
}

// What a blast of a mine's own end takes with it: the nearest mine, thumper
// and turbine within reach.
void DestroyNearestDevices(const Vec3& p) {
  if (CMine* m = Mine_FindNearest(p); m && Math_Distance3D(m->position, p) <= kDeviceReach) Mine_DeleteById(m->mineId);
  if (CThumper* t = Thumper_FindNearest(p); t && Math_Distance3D(t->position, p) <= kDeviceReach)
    Thumper_DeleteById(t->id);
  if (CTurbine* t = Turbine_FindNearest(p); t && Math_Distance3D(t->position, p) <= kDeviceReach)
    Turbine_DeleteById(t->id);
}

// Players inside twice the inner radius: all of the harm inside it, half
// beyond.
void DamagePlayers(const Explosion& e, const ExplosionDamage& d) {
  if (d.playerDamage <= 0 || e.radius2 <= 0) return;
  for (CActor* a = Actor_GetListHead(); a; a = a->next) {
    if (!Actor_IsPlayerCharacter(a) || a->health <= 0) continue;
    const f32 dist = Math_Distance3D(a->position, e.position);
    if (dist > 2.0f * e.radius2) continue;
    const f32 amount = dist <= e.radius2 ? d.playerDamage : d.playerDamage * 0.5f;
    Actor_ApplyDamage(a, amount, e.owner, &e.position, d.damageFlags);
  }
}

void Resolve(const Explosion& e) {
  if (PrimaryType(e.type) == 32768) DestroyNearestDevices(e.position);
  const ExplosionDamage* d = Explosion_GetDamage(e.type);
  if (!d) return;
  if (d->damage > 0) {
    // Igniting deals the damage too, so a fire blast does not also go
    // through the area walk.
    if (d->ignites) World_IgniteZombiesInRadius(d->damage, &e.position, e.radius, e.owner, d->damageFlags);
    else World_AreaDamage(d->damage, &e.position, e.radius, e.radius2, e.owner, d->maxCount, d->damageFlags);
  }
  DamagePlayers(e, *d);
}

}  // namespace

const ExplosionDamage* Explosion_GetDamage(u32 type) {
  u32 t = PrimaryType(type);
  for (const ExplosionDamage& d : kDamage)
    if (d.type == t) return &d;
  return nullptr;
}

Explosion* Explosion_Create(CActor* owner, u32 type, const Vec3* position, const Vec3* direction) {
  if (!position) return nullptr;
  const bool online = Net_IsOnlineGame();
  const bool host = Net_IsHost();
  if (online && !host && (type == 1 || type == 256 || type == 1024) && g_ExplosionClientTimer < kClientThrottle)
    return nullptr;
  g_ExplosionClientTimer = 0;

  auto* e = new Explosion;
  e->owner = owner;
  e->type = type;
  e->position = *position;
  if (direction) e->direction = *direction;
  e->radius = kDefaultRadius;
  const u32 primary = PrimaryType(type);
  // The second radius is the reach of full damage: the table's own where it
  // gives one, else the damage row's inner radius. Callers may scale both.
  const ExplosionDamage* harm = Explosion_GetDamage(type);
  e->radius2 = harm ? harm->innerRadius : 0;
  for (const RadiusRow& r : kRadii)
    if (r.type == primary) {
      e->radius = r.radius;
      if (r.radius2 > 0) e->radius2 = r.radius2;
    }
  e->authoritative = online ? static_cast<u8>(host) : 1;
  e->next = g_list;
  g_list = e;
  ++g_ExplosionCount;

  if (online && host) NetEvent_Post(1, type, 0, position, direction);

  Effects_Spawn(e->radius > 200.0f ? kFxExplosion2 : kFxExplosion, 1, position, nullptr, nullptr,
                e->radius / kDefaultRadius);
  return e;
}

void Explosion_SetAuthoritative(Explosion* e, u8 authoritative) {
  if (e) e->authoritative = authoritative;
}

void Explosions_Update(f32 dt) {
  for (Explosion** link = &g_list; *link;) {
    Explosion* e = *link;
    if (!e->resolved) {
      e->resolved = 1;
      // Decided here rather than at creation, so that what the creator set
      // afterwards (radii, the authoritative byte) counts.
      if (e->authoritative) Resolve(*e);
      // The damage may have set off new explosions (a bomber's death), which
      // went in at the head: find this one's link again.
      while (*link != e) link = &(*link)->next;
    }
    e->age += dt;
    if (e->age >= kVisibleSeconds) {
      *link = e->next;
      delete e;
      --g_ExplosionCount;
    } else {
      link = &e->next;
    }
  }
}

void Explosions_Clear() {
  while (g_list) {
    Explosion* e = g_list;
    g_list = e->next;
    delete e;
  }
  g_ExplosionCount = 0;
}

Explosion* Explosions_GetList() { return g_list; }

void Explosions_Draw() {
  if (!g_list || !Gfx_GetDevice()) return;
  GfxTexture* tex = FxDraw_Texture("textures\\fx\\glow.tga", kFxTexSoftSpot);
  FxBatch batch;
  for (const Explosion* e = g_list; e; e = e->next) {
    // A flash on the ground that spreads to the blast radius and dies away.
    const f32 k = std::fmin(1.0f, e->age / kVisibleSeconds);
    const f32 half = e->radius * (0.4f + 0.6f * k);
    FxVertex q[4];
    FxDraw_GroundQuad({e->position.x, kFlashHeight, e->position.z}, half, half, 0,
                      FxDraw_ScaleAlpha(kFlashColour, (1.0f - k) * (1.0f - k)), q);
    batch.Add(tex, kFxBlendAdditive, q);
  }
  batch.Flush();
}

void Explosions_ForgetOwner(const CActor* owner) {
  if (!owner) return;
  for (Explosion* e = g_list; e; e = e->next)
    if (e->owner == owner) e->owner = nullptr;
}
