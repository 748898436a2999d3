// Projectiles: tracers, grenades, fragments, turret shots and shrapnel. The
// list moves each record once a frame, tests what it hits by its behaviour
// bits and applies damage only where this machine decides.
#include "world/projectile.h"

#include <cmath>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

CProjectile* g_Projectiles = nullptr;

namespace {

constexpr f32 kFlightLimit = 3.0f;              // seconds: every projectile ends, a grenade explodes
constexpr f32 kRestHeightSpan = 9.84252f;      // 0.25 m
constexpr f32 kArrowSweepReach = 118.11024f;   // 3 m
constexpr f32 kGravity = 6.0f * 39.37008f;     // 6 m/s²
constexpr f32 kExpiryScatter = 11.811024f;     // 0.3 m
constexpr f32 kTracerRise = 0.39370078f;
constexpr f32 kShrapnelSpeed = 16.0f * 39.37008f;
constexpr u32 kDeadPlayerGraceMs = 1500;
constexpr u32 kGasBottleGraceMs = 300;
constexpr u32 kDetonateAfterMs = 150;
constexpr i32 kItemCloak = 9;
constexpr i32 kItemBurningRounds = 24;
constexpr i32 kPerkMessy = 47;
constexpr i32 kPerkFriendlyFire = 24;
constexpr i32 kPerkPropaneNightmare = 58;
constexpr i32 kGasBottlesForSpree = 3;
constexpr u32 kGasBottleSpreeMs = 10000;
constexpr u32 kBurnsForAchievement = 250;

i32 g_count = 0;
u32 g_nextId = 0;

// The last gas-bottle hits of each shooter (by actor id).
struct BottleHits {
  u32 shooterId;
  u32 stamps[kGasBottlesForSpree];
  i32 n;
};
std::vector<BottleHits> g_bottleHits;

GfxTexture* TextureOrNull(const char* name) { return Gfx_GetDevice() ? Texture_Load(name) : nullptr; }

// Destroys the record (with its model) and unlinks it.
void Destroy(CProjectile** link) {
  CProjectile* p = *link;
  *link = p->next;
  Actor_DestroyOwned(&p->model);
  delete p;
  --g_count;
}

bool AlreadyHit(const CProjectile& p, const CActor* a) {
  for (u32 id : p.victims)
    if (id && id == a->id + 1) return true;
  return false;
}

void RememberHit(CProjectile& p, const CActor* a) {
  for (u32& id : p.victims)
    if (!id) {
      id = a->id + 1;  // 0 marks an empty place
      return;
    }
}

Vec3 ScatterPoint(const Vec3& at) {
  Vec3 p = at;
  p.x += Math_RandomFloat(-kExpiryScatter, kExpiryScatter);
  p.z += Math_RandomFloat(-kExpiryScatter, kExpiryScatter);
  p.y = 1.0f;
  return p;
}

void CarryAuthority(Explosion* e, const CProjectile& p) { Explosion_SetAuthoritative(e, p.isAuthoritative); }

// A timed explosive at the end of its life.
void Expire(const CProjectile& p) {
  const bool friendlyFire = Players_AnyAliveWithPerk(kPerkFriendlyFire) || Game_IsVersus();
  if (!friendlyFire) {
    const Vec3 at = ScatterPoint(p.position);
    CarryAuthority(Explosion_Create(p.owner, 0x10, &at, nullptr), p);
    return;
  }
  CActor* owner = p.owner ? p.owner : Players_FirstLocalActor();
  const Vec3 a = ScatterPoint(p.position);
  CarryAuthority(Explosion_Create(owner, 1, &a, nullptr), p);
  const Vec3 b = ScatterPoint(p.position);
  CarryAuthority(Explosion_Create(owner, 0x10, &b, nullptr), p);
}

// Three gas bottles within 10 s earn the shooter an award.
void CountGasBottle(CActor* shooter, u32 now) {
  if (!shooter || !Actor_IsPlayerCharacter(shooter)) return;
  BottleHits* h = nullptr;
  for (BottleHits& b : g_bottleHits)
    if (b.shooterId == shooter->id) h = &b;
  if (!h) {
    g_bottleHits.push_back(BottleHits{shooter->id, {}, 0});
    h = &g_bottleHits.back();
  }
  if (h->n == kGasBottlesForSpree) {
    for (i32 i = 1; i < kGasBottlesForSpree; ++i) h->stamps[i - 1] = h->stamps[i];
    --h->n;
  }
  h->stamps[h->n++] = now;
  if (h->n == kGasBottlesForSpree && now - h->stamps[0] <= kGasBottleSpreeMs) {
    // Three bottles: "Well Supplied", whose goal is three and which
    // nothing else awards.
    Actor_AwardAchievement(shooter, ACH_WELLSUPPLIED);
    h->n = 0;
  }
}

// A gas bottle shot: it bursts (when it has lain long enough).
void HitGasBottle(CProjectile& p, CActor* bottle, u32 now) {
  if (now - bottle->spawnTime <= kGasBottleGraceMs) return;
  bottle->health = 0;
  CarryAuthority(Explosion_Create(p.owner, 1, &p.position, nullptr), p);
  const Vec3 low{p.position.x, 27.559f, p.position.z};
  Effect_SpawnNamed("textures\\fx\\glow.tga", &low, nullptr, 3.0f);
  const Vec3 high{p.position.x, 31.496f, p.position.z};
  if (SpriteEffect* e = Effect_SpawnNamed("textures\\fx\\glow.tga", &high, nullptr, 3.0f)) {
    e->rotation = Math_RandomFloat(0, 360.0f) * 0.01745329f;
    e->size *= 0.95f;
    e->growth = 236.22f;
  }
  if (Players_AnyAliveWithPerk(kPerkPropaneNightmare) && p.isAuthoritative)
    World_IgniteZombiesInRadius(255.906f, &p.position, 20.0f, p.owner, 0x1);
  World_SpawnGasBottleDebris(&bottle->position);
  CountGasBottle(p.owner, now);
  Actor_Destroy(bottle);
  delete bottle;
}

// The friendly-fire share of a player's shot at another player.
f32 FriendlyFireFactor() {
  if (!Net_IsOnlineGame()) return 0.1f;
  const bool alternate = Game_IsVersus();
  switch (Lobby_GetFriendlyFire()) {
    case 1: return alternate ? 0.05f : 0.025f;
    case 2: return alternate ? 0.1f : 0.05f;
    default: return 0;
  }
}

u32 RowDamageFlags(const CProjectile& p, const WeaponDef& w) {
  u32 flags = 0x1000;
  if (w.isLoop) flags |= 0x20;
  if (w.isMelee) flags |= 0x40;
  if (w.decapitates) flags |= 0x80;
  if (w.shocks) flags |= 0x8;
  if (w.pellets > 3 && Math_RandomFloat01() > 0.65f) flags |= 0x10;
  if (w.alternateDeath) flags |= 0x400;
  if (p.weaponRow == 23) flags |= 0x800;
  if (p.weaponRow == 12) flags |= 0x2000;
  if (p.turretShot) flags = 0x100;
  if (p.playerHitting) flags |= 0x200;
  return flags;
}

// The round of a weapon row has struck: true when it ends.
bool HitWithRow(CProjectile& p, CActor* victim, const WeaponDef& w) {
  const u32 flags = RowDamageFlags(p, w);
  CActor* owner = p.owner;
  const bool playerOwner = owner && Actor_IsPlayerCharacter(owner);
  if (playerOwner && owner->itemOwned[kItemBurningRounds] && !w.isLoop && victim->burnTimer <= 0) {
    victim->burnTimer = Math_RandomFloat(6.0f, 8.0f);
    if (++owner->shotBurns == kBurnsForAchievement) Actor_AwardAchievement(owner, ACH_PYRO);
  }
  if (w.clusterShot) {
    Effects_Spawn(kFxExplosion, 0, &p.position, nullptr, nullptr, 1.0f);
    const Vec3 above{p.position.x, p.position.y + 9.84252f, p.position.z};
    Effects_Spawn(kFxExplosion2, 0, &above, nullptr, nullptr, 1.0f);
    GfxTexture* trail = TextureOrNull(kShrapnelTexture);
    f32 angle = 0;
    for (int i = 0; i < 8; ++i) {
      const Vec3 v{std::cos(angle) * kShrapnelSpeed, 0, std::sin(angle) * kShrapnelSpeed};
      if (CProjectile* s = Projectile_Spawn(owner, -1, &p.position, &v, nullptr, 0)) {
        s->trailTexture = trail;
        s->isAuthoritative = p.isAuthoritative;
        Projectile_SetTracerSize(s, 7.874016f, 35.433071f);
      }
      angle += 45.0f * 0.01745329f * Math_RandomFloat(0.8f, 1.2f);
    }
    return true;
  }
  if (w.detonatable) {
    u32 type = p.weaponRow == 1 ? 0x10000u : 0x80u;
    if (playerOwner) type |= 0x2000;
    CarryAuthority(Explosion_Create(owner, type, &p.position, nullptr), p);
    return true;
  }
  f32 damage = p.damage;
  if (p.weakShot) damage *= 0.125f;
  if (playerOwner && Actor_IsPlayerCharacter(victim)) damage = std::fmin(damage * FriendlyFireFactor(), 25.0f);
  if (playerOwner) {
    if (p.weaponRow == Class_GetPrimaryWeapon(owner->playerClass)) damage *= owner->playerClass == 0 ? 1.5f : 1.1f;
    if (p.weaponRow == Class_GetSecondaryWeapon(owner->playerClass)) damage *= 1.05f;
  }
  if (owner && owner->perks[kPerkMessy]) damage *= 1.1f;
  if (Actor_IsBrawler(victim) && !w.isLoop && !w.isMelee) damage *= 0.75f;
  if (p.isAuthoritative) {
    Actor_ApplyDamage(victim, damage, owner, &p.position, flags);
  } else if (Actor_IsEnemy(victim)) {
    // A client's shot is a picture: the victim only flinches.
    Actor_PlayPainSound(victim);
    Actor_SetHitOrigin(victim, &p.direction, 0.492126f);
  }
  if (p.pierceCount > 0) --p.pierceCount;
  ++p.hitCount;
  return (p.pierceCount < 1 && !p.penetrating) || p.hitCount >= 3 || Actor_IsBoss(victim) ||
         Actor_IsPlayerCharacter(victim);
}

// A round without a row (fragments, turret shots, shrapnel): true when it
// ends.
bool HitWithoutRow(CProjectile& p, CActor* victim) {
  f32 damage = p.damage;
  if (p.owner && p.owner->perks[kPerkMessy]) damage *= 1.1f;
  if (p.isAuthoritative) Actor_ApplyDamage(victim, damage, p.owner, &p.position, p.turretShot ? 0x100u : 0u);
  if (p.pierceCount > 0) --p.pierceCount;
  return (p.pierceCount < 1 && !p.penetrating) || Actor_IsBoss(victim) || Actor_IsPlayerCharacter(victim);
}

// The nearest player a hostile round can strike, when in reach.
CActor* FindPlayerHit(CProjectile& p, u32 now) {
  CActor* player = Players_FindNearestUnhidden(kItemCloak, &p.position);
  if (!player || player == p.owner) return nullptr;
  if (player->health <= 0 && now - player->deathTime >= kDeadPlayerGraceMs) return nullptr;
  const f32 d = Math_Distance2D(player->position.x, player->position.z, p.position.x, p.position.z);
  if (d <= kArrowSweepReach && !p.whooshPlayed) {
    p.whooshPlayed = 1;
    Sound_PlayAt("ambient\\arrowsweep.wav", &p.position, 0);
  }
  return d <= player->reach ? player : nullptr;
}

// The hit test and its outcome: true when the projectile ends.
bool TestHits(CProjectile& p, u32 now) {
  CActor* victim = nullptr;
  if (p.projectileFlags & kProjHitsPlayer) victim = FindPlayerHit(p, now);
  if (!victim && (p.projectileFlags & (kProjHitsEnemies | kProjHitsPlayer))) victim = World_FindProjectileHit(p.owner, p.position);
  if (!victim || AlreadyHit(p, victim)) return false;
  RememberHit(p, victim);
  const WeaponDef* w = WeaponTable_Get(p.weaponRow);
  if (p.hitCounted && w && p.owner && Actor_IsPlayerCharacter(p.owner) && !p.turretShot && !p.weakShot &&
      !p.playerHitting) {
    ++p.owner->shotsHit;
    p.hitCounted = 0;
  }
  if (victim->objectKind == kKindPickup) {
    HitGasBottle(p, victim, now);
    return true;
  }
  const bool ends = w ? HitWithRow(p, victim, *w) : HitWithoutRow(p, victim);
  return ends || p.model;
}

void Move(CProjectile& p, const Vec3& step, f32 dt) {
  p.position = p.position + step;
  if (p.projectileFlags & kProjFalls) {
    p.velocity.x *= 1.0f - dt;
    p.velocity.z *= 1.0f - dt;
    p.velocity.y -= kGravity * dt;
    if (p.position.y > 0) {
      if (p.spin && p.model) p.model->yaw += 10.0f * dt;
    } else {
      p.position.y = 0;
      p.velocity.y = 0;
      p.velocity.x *= 1.0f - 4.0f * dt;
      p.velocity.z *= 1.0f - 4.0f * dt;
      if (!p.impactSoundPlayed) {
        p.impactSoundPlayed = 1;
        Sound_PlayAt("ambient\\grenadeland.wav", &p.position, 0);
      }
    }
    Level_ClampToBounds(&p.position, p.position);
  }
  if ((p.projectileFlags & kProjRests) && p.position.y <= p.restHeight) {
    p.position.y = p.restHeight;
    if (!p.restEffectPlayed) {
      p.restEffectPlayed = 1;
      Fx_SpawnDust(&p.position, nullptr, 0);
    }
  }
}

// One frame of one record: true when it ends.
bool Step(CProjectile& p, f32 dt, u32 now) {
  p.flightAge += dt;
  if (p.flightAge >= kFlightLimit) {
    if (p.projectileFlags & kProjTimed) Expire(p);
    return true;
  }
  Vec3 step = p.velocity * dt;
  const bool resting = (p.projectileFlags & kProjRests) && p.position.y <= p.restHeight;
  if (resting) step = Vec3{};
  const f32 stepLength = Vec3_Length(step);
  if (!(p.projectileFlags & kProjTimed) && !resting && TestHits(p, now)) return true;
  Move(p, step, dt);
  p.distance += stepLength;
  if (!(p.projectileFlags & kProjTimed) && p.distance >= 1.5f * p.rangeLimit) return true;
  if (p.visibleTracer && !(p.projectileFlags & kProjNoRicochet) && !p.impactSoundPlayed &&
      Math_RandomFloat01() < 0.003f) {
    char name[32];
    std::snprintf(name, sizeof name, "weapons\\ric%d.wav", static_cast<int>(Math_RandomFloat01() * 2.1f + 1.0f));
    Sound_PlayAt(name, &p.position, 0);
    p.impactSoundPlayed = 1;
  }
  if (p.model) p.model->position = p.position;
  return false;
}

}  // namespace

CProjectile* Projectile_Spawn(CActor* owner, i32 weaponRow, const Vec3* origin, const Vec3* velocity,
                              const char* modelName, f32 modelLife) {
  if (!origin || !velocity) return nullptr;
  auto* p = new CProjectile;
  p->id = ++g_nextId;
  p->spawnTime = Sys_TimeGetTime();
  p->trailTexture = TextureOrNull(kDefaultTrailTexture);
  p->next = g_Projectiles;
  g_Projectiles = p;
  ++g_count;

  p->owner = owner;
  const WeaponDef* w = weaponRow >= 0 && weaponRow < WeaponTable_Count() ? WeaponTable_Get(weaponRow) : nullptr;
  if (w) p->weaponRow = weaponRow;
  p->position = *origin;
  p->velocity = *velocity;
  p->direction = Vec3_Normalize(*velocity);
  p->restHeight = Math_RandomFloat01() * kRestHeightSpan - kRestHeightSpan;
  p->isAuthoritative = World_AuthorityByte();
  if (w) {
    p->rangeLimit = w->range;
    p->penetrating = w->penetrates;
    if (w->tracerTexture) p->trailTexture = w->tracerTexture;
    p->damage = static_cast<f32>(w->damage);
    if (w->projectileTag) p->projectileFlags |= kProjTagged;
  }
  if (modelName) {
    if (CActor* m = Actor_CreateByName(modelName)) {
      p->model = m;
      Actor_SetPendingValue(m, modelLife);
      m->position = *origin;
      m->noShadow = 1;
      m->objectKind = kKindProjectile;
      const Vec3 ahead = *origin + p->direction * (5.0f * 39.37008f);
      const f64 angle = Actor_AngleToTarget(m, ahead, 0);
      m->yaw += static_cast<f32>(angle * 0.01745329);
      Actor_PlayAnimation(m, 0, false, 0.3f, true, 1.0f);
    }
  }
  return p;
}

void Projectile_UpdateAll(f32 dt) {
  const u32 now = Sys_TimeGetTime();
  for (CProjectile** link = &g_Projectiles; *link;) {
    CProjectile* p = *link;
    const bool ends = Step(*p, dt, now);
    // A shot may have spawned shrapnel at the head: find this one's link.
    while (*link != p) link = &(*link)->next;
    if (ends) Destroy(link);
    else link = &p->next;
  }
}

void Projectile_DrawAll() {
  if (!g_Projectiles || !Gfx_GetDevice()) return;
  f32 lift = 0;
  for (const CProjectile* p = g_Projectiles; p; p = p->next) {
    if (p->model || !p->visibleTracer) continue;
    const f32 half = p->tracerWidth * 1.15f;
    const f32 length = std::fmin(p->distance, p->tracerMaxLength);
    if (length <= 0) continue;
    const Vec3 d = p->direction;
    Vec3 side = Vec3_Normalize(Vec3{-d.z, 0, d.x});
    if (side == Vec3{}) side = Vec3{1, 0, 0};
    lift += kTracerRise;  // each quad a little above the last, against flicker
    const Vec3 head{p->position.x, p->position.y + lift, p->position.z};
    const Vec3 tail = head - d * length;
    const u32 a = static_cast<u32>(std::lround(std::fmin(1.0f, std::fmax(0.0f, p->brightness)) * 255.0f));
    const u32 colour = p->redTracer ? (a << 24) | 0xFF1919u : (a << 24) | (a << 16) | (a << 8) | a;
    const WorldVertex q[4] = {
        {tail.x - side.x * half, tail.y, tail.z - side.z * half, colour, 0, 0},
        {head.x - side.x * half, head.y, head.z - side.z * half, colour, 1, 0},
        {head.x + side.x * half, head.y, head.z + side.z * half, colour, 1, 1},
        {tail.x + side.x * half, tail.y, tail.z + side.z * half, colour, 0, 1},
    };
    WorldQuad_Draw(p->trailTexture, q, 1, p->blendSrc, p->blendDst);
  }
}

void Projectile_DetonateOwned(CActor* owner) {
  if (!owner) return;
  const u32 now = Sys_TimeGetTime();
  for (CProjectile** link = &g_Projectiles; *link;) {
    CProjectile* p = *link;
    const WeaponDef* w = WeaponTable_Get(p->weaponRow);
    if (p->owner == owner && w && w->detonatable && now - p->spawnTime > kDetonateAfterMs) {
      CarryAuthority(Explosion_Create(owner, 1, &p->position, nullptr), *p);
      Destroy(link);
    } else {
      link = &p->next;
    }
  }
}

void Projectile_ClearAll() {
  while (g_Projectiles) Destroy(&g_Projectiles);
  g_count = 0;
  g_bottleHits.clear();
}

void Projectile_SetTracerSize(CProjectile* p, f32 width, f32 maxLength) {
  if (!p) return;
  p->tracerWidth = width;
  p->tracerMaxLength = maxLength;
}

i32 Projectile_Count() { return g_count; }

void Projectile_ForgetActor(const CActor* actor) {
  if (!actor) return;
  for (CProjectile* p = g_Projectiles; p; p = p->next) {
    if (p->owner == actor) p->owner = nullptr;
    if (p->model == actor) p->model = nullptr;
  }
}

void Grenade_SpawnGlow(CActor* actor) {
  if (!actor) return;
  const Vec3 at{actor->position.x, actor->position.y + 5.5118113f, actor->position.z};
  SpriteEffect* e = Effect_SpawnNamed("textures\\fx\\glow.tga", &at, nullptr, 5.0f);
  if (!e) return;
  e->size = 39.37008f;
  e->growth = 24.0f;
  e->largestSize = 98.4252f;
  e->fadeSpeed = 0.7f;
}
