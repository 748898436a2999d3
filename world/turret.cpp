// Sentry guns and weapon stations. A deployed sentry gun falls from 10 m,
// settles, then fires tracer bursts at the nearest zombie until its shots or
// its life run out, overheating on long bursts; levels place permanent ones.
// Only the machine that decides for a turret aims it and fires.
#include <cmath>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/devices_internal.h"
#include "world/world.h"

CTurret* g_Turrets = nullptr;

namespace {

u32 g_TurretNextId = 0;
f32 g_BarPulse = 1.0f;
f32 g_BarPulseDirection = -1.0f;

constexpr f32 kDropHeight = 393.7008f;        // 10 m
constexpr f32 kRange = 492.126f;              // 12.5 m
constexpr f32 kPermanentRange = 167.32285f;   // 4.25 m
constexpr f32 kAimThreshold = 0.06981317f;    // 4 degrees
constexpr const char* kTracerTexture = kDefaultTrailTexture;

Vec3 ShotDirection(const CTurret* t) {
  f32 a = t->headAngle * kDegToRad;
  return {std::cos(a), 0, std::sin(a)};
}

// The ground direction from the turret to its aim point.
Vec3 TargetDirection(const CTurret* t) {
  Vec3 d{t->aimPoint.x - t->position.x, 0, t->aimPoint.z - t->position.z};
  return Vec3_Length(d) > 0 ? Vec3_Normalize(d) : d;
}

bool FastFall() { return Players_AnyAliveWith(4) || Players_AnyAliveWithBoostTimer(); }

void PlaceModel(CTurret* t) {
  if (t->model) t->model->position = t->position;
}

void DestroyTurret(CTurret* t) {
  if (CActor* model = t->model) {
    t->model = nullptr;
    Actor_Destroy(model);
    delete model;
  }
  delete t;
}

void SpawnSmokePuff(const CTurret* t) {
  Vec3 p{t->position.x + Math_RandomFloat(-7.874016f, 7.874016f), Math_RandomFloat(15.748032f, 23.622047f),
         t->position.z + Math_RandomFloat(-7.874016f, 7.874016f)};
  Effects_Spawn(kFxSmoke, 0, &p, nullptr, nullptr, 1.0f);
}

void DropShell(const CTurret* t) {
  Cal3DActor* tmpl = Cal3DActor_FindByName("shellcase");
  CActor* shell = tmpl ? Actor_Create(Gfx_GetDevice(), tmpl) : nullptr;
  if (!shell) return;
  shell->position = {t->position.x + Math_RandomFloat(-13.779528f, 13.779528f), 0,
                     t->position.z + Math_RandomFloat(-13.779528f, 13.779528f)};
  Actor_PlayAnimation(shell, 0, true, 0.3f, true, 1.0f);
  shell->yaw = Math_RandomFloat(0, 2 * kPi);
  Actor_SetPendingValue(shell, 7.0f);
}

// The sentry gun has grown into a weapon station: the nearest living player
// earns the upgrade's experience.
void Upgrade(CTurret* t) {
  Turret_Deploy(&t->position, t->owner, 1, 0);
  CActor* player = Players_FindNearestAlive(nullptr, &t->position);
  if (!player) return;
  Hud_ShowXpAward(0, &t->position, 25000, 0, 2.0f);
  Actor_AddXp(player, 25000);
}

}  // namespace

CTurret* Turret_Deploy(const Vec3* position, CActor* owner, u8 isWeaponStation, f32 life) {
  if (!position) return nullptr;
  Cal3DActor* tmpl = Cal3DActor_FindByName(isWeaponStation ? "weaponstation" : "sentrygun");
  CActor* model = tmpl ? Actor_Create(Gfx_GetDevice(), tmpl) : nullptr;
  if (!model) return nullptr;
  // The turret alone ends its model: the actor pass gets no removal timer.
  model->objectKind = kKindTurret;

  CTurret* t = new CTurret;
  t->id = ++g_TurretNextId;
  t->isAuthoritative = World_AuthorityByte();
  t->position = {position->x, kDropHeight, position->z};
  t->life = life;
  t->isPermanent = life == 0 ? 1 : 0;
  t->owner = t->isPermanent && Net_IsOnlineGame() ? nullptr : owner;
  t->model = model;
  t->isWeaponStation = isWeaponStation ? 1 : 0;
  t->next = g_Turrets;
  g_Turrets = t;

  if (t->isAuthoritative) Turret_PickTarget(t);
  model->position = {position->x, position->y, position->z};
  model->yaw = 3.1415927f;
  Actor_PlayAnimation(model, 0, true, 0.3f, true, 1.0f);
  if (!t->isPermanent)
    Sound_PlayAt(isWeaponStation ? "weapons\\weaponstationdeploy.wav" : "weapons\\sentrygundeploy.wav", &t->position,
                 0);
  return t;
}

f32 Turret_GetRange(const CTurret* t) { return t && t->isPermanent ? kPermanentRange : kRange; }

f32 Turret_GetShotDamage(const CTurret* t) {
  if (!t) return 0;
  f32 damage = t->isPermanent ? 100.0f : 350.0f;
  if (t->isWeaponStation) damage *= 1.5f;
  if (Players_AnyAliveWithPerk(32)) damage *= 1.25f;
  return damage;
}

bool Turret_PickTarget(CTurret* t) {
  if (!t) return false;
  f32 d = 0;
  CActor* target = World_FindNearestOtherZombie(&t->position, &d, nullptr);
  if (target && d < Turret_GetRange(t)) {
    t->aimPoint = target->position;
    t->hasTarget = 1;
  } else {
    t->hasTarget = 0;
  }
  return t->hasTarget != 0;
}

void Turret_AimAt(CTurret* t, f32) {
  if (!t || !t->hasTarget) return;
  f32 h = (t->headAngle + 180.0f) * kDegToRad;
  Vec3 facing{std::cos(h), 0, std::sin(h)};
  Vec3 wanted = TargetDirection(t);
  Vec3 cross = Vec3_Cross(facing, wanted);
  f32 length = Vec3_Length(cross);
  f32 angle = std::atan2(cross.y < 0 ? -length : length, Vec3_Dot(facing, wanted));
  if (std::fabs(angle) > kAimThreshold) t->headAngle += angle * kRadToDeg / 75.0f;
}

void Turret_RotateHead(CTurret* t, f32 angleDeg) {
  if (!t || !t->model) return;
  i32 bone = Actor_FindBone(t->model, "Bone02");
  if (bone < 0) return;
  f32 half = angleDeg * kDegToRad * 0.5f;
  Actor_SetBoneRotation(t->model, bone, Quat{std::sin(half), 0, 0, std::cos(half)});
}

void Turret_Fire(CTurret* t) {
  if (!t) return;
  const Vec3 facing = ShotDirection(t);
  Vec3 muzzle{t->position.x, 46.259842f, t->position.z};
  if (!t->isWeaponStation) {
    muzzle.x += Math_RandomFloat(-1.968504f, 1.968504f);
    muzzle.y += Math_RandomFloat(-1.968504f, 1.968504f);
    muzzle.z += Math_RandomFloat(-1.968504f, 1.968504f);
  }
  muzzle += facing * (t->isWeaponStation ? 23.622047f : 17.716536f);

  if (Vec3_Dot(TargetDirection(t), facing) >= 0) {
    Vec3 velocity = facing * (20.0f * 39.370079f);
    if (CProjectile* p = Projectile_Spawn(t->owner, 0, &muzzle, &velocity, nullptr, 0)) {
      // The shot must reach as far as the turret looks for targets.
      const WeaponDef* row0 = WeaponTable_Get(0);
      f32 reach = row0 ? row0->range * 3.5f : 0;
      p->rangeLimit = reach > Turret_GetRange(t) ? reach : Turret_GetRange(t);
      p->trailTexture = Texture_Load(kTracerTexture);
      Projectile_SetTracerSize(p, 11.811024f, 39.37008f);
      p->damage = Turret_GetShotDamage(t);
      p->turretShot = 1;
      p->isAuthoritative = t->isAuthoritative;
    }
  }

  t->shotsLeft -= 1;
  if (t->shotsLeft == 0) {
    // Empty: out of service until a player has refilled it to the top.
    t->stopped = 1;
    Sound_PlayAt("weapons\\sentrygunend.wav", &t->position, 0);
    Actor_PlayAnimation(t->model, 1, false, 0.5f, true, 1.0f);
  }
  Effects_Spawn(kFxExp1, 0, &muzzle, nullptr, nullptr, 1.0f);
  Effects_Spawn(kFxGlow, 0, &muzzle, nullptr, nullptr, 1.0f);
  if (++t->shotCount % 6 == 0) DropShell(t);
  Sound_PlayAt(t->isWeaponStation ? "ambient\\weaponstation.wav" : "ambient\\sentrygun.wav", &t->position, 0);
  if (Net_IsOnlineGame() && Net_IsHost() && t->model) NetEvent_Post(9, t->model->id, 0, nullptr, nullptr);
  t->heat += 1.25f;
  if (t->heat > 100.0f) {
    t->heat = 100.0f;
    t->overheated = 1;
  }
}

void Turret_UpdateAll(f32 dt) {
  // An upgrade puts its weapon station at the head while the walk goes on:
  // records are unlinked by search, and the new one waits for the next frame.
  for (CTurret *t = g_Turrets, *next = nullptr; t; t = next) {
    next = t->next;
    bool ended = false;
    if (!t->isWeaponStation && t->buildProgress < 1.0f) {
      t->buildProgress += dt * 0.0008f;
      if (t->buildProgress > 1.0f) t->buildProgress = 1.0f;
    }
    if (t->position.y > 0) {
      t->position.y -= dt * kInchesPerMeter * 32.0f * (FastFall() ? 1.6666666f : 1.0f);
      if (t->position.y < 0) t->position.y = 0;
      PlaceModel(t);
      g_CameraShake = 5.905512f;
    }
    const f32 settle = t->isWeaponStation ? 0.8f : 1.0f;
    if (t->overheated) {
      t->smokeTimer -= dt;
      if (t->smokeTimer <= 0) {
        SpawnSmokePuff(t);
        t->smokeTimer = 0.1f + Math_RandomFloat01() * 0.05f;
      }
      t->heat -= 3.0f * dt;
      if (t->heat <= 0) {
        t->heat = 0;
        t->overheated = 0;
      }
    }
    if (t->stopped) {
      Actor_PlayAnimation(t->model, 1, false, 0.5f, true, 1.0f);
    } else if (t->age > settle) {
      t->firePhase += dt;
      if (t->firePhase >= Math_RandomFloat(0.05525f, 0.075f) && t->shotsLeft > 0 &&
          (!t->isAuthoritative || Turret_PickTarget(t))) {
        t->firePhase = 0;
        if (!t->overheated && t->isAuthoritative) Turret_Fire(t);
      }
    }
    if (t->isAuthoritative && t->age > 1.3f && t->shotsLeft > 0 && !t->stopped && !t->overheated)
      Turret_AimAt(t, dt);
    t->age += dt;
    if (!t->isPermanent && t->age > t->life) ended = true;
    if (!t->isWeaponStation && t->buildProgress >= 1.0f) {
      ended = true;
      if (t->isAuthoritative) Upgrade(t);
    }
    if (t->age > settle) Turret_RotateHead(t, t->headAngle);
    if (ended) {
      Sound_PlayAt("weapons\\sentrygunend.wav", &t->position, 0);
      Devices_Unlink(&g_Turrets, t);
      DestroyTurret(t);
    }
  }
}

void Turret_DrawHudBars(f32 dt) {
  g_BarPulse += g_BarPulseDirection * 3.0f * dt;
  if (g_BarPulse < 0.25f) {
    g_BarPulse = 0.25f;
    g_BarPulseDirection = 1.0f;
  } else if (g_BarPulse > 1.0f) {
    g_BarPulse = 1.0f;
    g_BarPulseDirection = -1.0f;
  }
  for (CTurret* t = g_Turrets; t; t = t->next) {
    if (!t->isPermanent) continue;
    Vec2 s;
    if (!Gfx_WorldToScreen(nullptr, t->position, &s)) continue;
    if (s.x < 0 || s.y < 0 || s.x > Gfx_GetScreenWidth() || s.y > Gfx_GetScreenHeight()) continue;
    const bool ready = t->shotsLeft > 0 && !t->stopped && !t->overheated;
    const f32 alpha = ready ? 1.0f : g_BarPulse;
    const u32 a = static_cast<u32>(alpha * 255.0f) << 24;
    Hud_DrawCaptionBar(s.x, s.y, a | 0xFF9933u, static_cast<f32>(t->shotsLeft) * 100.0f / t->maxShots, nullptr);
    Hud_DrawCaptionBarEx(s.x, s.y + 16, alpha, t->heat, nullptr);
    if (!t->isWeaponStation) Hud_DrawThinBar(s.x + 5, s.y + 32, a | 0xFFFFFFu, t->buildProgress * 100.0f, nullptr);
  }
}

bool Turret_RefillShot(CTurret* t) {
  if (!t || t->shotsLeft >= t->maxShots) return false;
  u32 now = Sys_TimeGetTime();
  if (t->lastShotTime != 0 && now - t->lastShotTime < 35) return false;
  t->shotsLeft += 1;
  t->lastShotTime = now;
  return true;
}

f32 Turret_AddBuildProgress(CTurret* t, f32 amount) {
  if (!t) return 0;
  t->buildProgress += amount;
  if (t->buildProgress > 1.0f) t->buildProgress = 1.0f;
  return t->buildProgress;
}

CTurret* Turret_FindByActor(const CActor* actor) {
  if (!actor) return nullptr;
  for (CTurret* t = g_Turrets; t; t = t->next)
    if (t->model == actor) return t;
  return nullptr;
}

CTurret* Turret_FindById(u32 actorId) {
  for (CTurret* t = g_Turrets; t; t = t->next)
    if (t->model && t->model->id == actorId) return t;
  return nullptr;
}

CTurret* Turret_FindNearestActive(const Vec3& position, f32* outDistance) {
  CTurret* t = Devices_Nearest(g_Turrets, position, [](const CTurret* x) { return x->isPermanent != 0; });
  if (outDistance) *outDistance = t ? Math_Distance3D(t->position, position) : 3.4028235e38f;
  return t;
}

CTurret* Turret_FindNearestIdle(const Vec3& position) {
  return Devices_Nearest(g_Turrets, position, [](const CTurret* t) { return t->isPermanent == 0; });
}

bool Turret_DeleteById(u32 id) {
  for (CTurret** link = &g_Turrets; *link; link = &(*link)->next) {
    if ((*link)->id != id) continue;
    CTurret* t = *link;
    *link = t->next;
    DestroyTurret(t);
    return true;
  }
  return false;
}

void Turret_DeleteAll() {
  while (g_Turrets) {
    CTurret* t = g_Turrets;
    g_Turrets = t->next;
    DestroyTurret(t);
  }
}

i32 Turret_Count() {
  i32 n = 0;
  for (CTurret* t = g_Turrets; t; t = t->next) ++n;
  return n;
}

void Turret_ForgetActor(const CActor* actor) {
  for (CTurret* t = g_Turrets; t; t = t->next) {
    if (t->owner == actor) t->owner = nullptr;
    if (t->model == actor) t->model = nullptr;
  }
}
