// Hit, death and pickup effects: blood, gibs, flashes, rings, popups and the
// venom darts, built the same way for every caller. The online host tells
// the clients, whose replay of the same call posts nothing.
#include <cmath>
#include <cstdio>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

f32 g_FlashThrottleTimer = 1.0f;

namespace {

constexpr f32 kM = 39.37008f;
constexpr f32 kClientFlashThrottle = 0.025f;
constexpr i32 kPerkHeadLock = 27;
constexpr i32 kPerkPayload = 53;
constexpr u32 kMaxPhysicsActors = 64;
constexpr u32 kCrowdedPhysicsActors = 32;

f32 R() { return Math_RandomFloat01(); }

bool PostsEvents() { return Net_IsOnlineGame() && Net_IsHost(); }

i32 Detail() {
  const i32 d = g_GameSettings.effectsdetail;
  return d < 0 ? 0 : (d > 2 ? 2 : d);
}

// A push at the body, a little off its centre and up.
void PushBody(NxActor* body, const Vec3& centre, const Vec3& impulse, f32 offCentre) {
  const Vec3 at{centre.x + Math_RandomFloat(-offCentre, offCentre), centre.y + 0.39370078f,
                centre.z + Math_RandomFloat(-offCentre, offCentre)};
  Physics_AddForceAtPos(body, &impulse, &at);
}

// The unit vector of a random upward throw plus the given direction.
Vec3 ThrowDirection(const Vec3& extra) {
  const f32 x = 0.16f * R() - 0.08f;
  const f32 y = 0.8f + 0.4f * R();
  const f32 z = 0.16f * R() - 0.08f;
  return Vec3_Normalize(Vec3{x, y, z} + extra);
}

SpriteEffect* Sprite(const char* texture, f32 x, f32 y, f32 z, f32 life) {
  const Vec3 at{x, y, z};
  return Effect_SpawnNamed(texture, &at, nullptr, life);
}

// A flash sprite: spinning at a random rotation, growing to 18 m.
void SpinningSprite(SpriteEffect* e, f32 size, f32 growth, f32 opacity, f32 fadeSpeed, u32 blendSrc) {
  if (!e) return;
  e->size = size;
  e->growth = growth;
  e->largestSize = 708.66144f;
  e->opacity = opacity;
  e->fadeSpeed = fadeSpeed;
  e->spin = 1;
  e->blendSrc = blendSrc;
  e->blendDst = kSpriteBlendOne;
  e->rotation = R() * 2.0f * kPi;
}

}  // namespace

void World_SpawnBloodBurst(const Vec3* point, i32 enable) {
  if (!point || !enable) return;
  Vec3 p = *point;
  if (p.y < kM) p.y = kM;
  Effects_Spawn(kFxBloodCloud, 0, &p, nullptr, nullptr, 1.0f);
  p.x += 19.685039f * R() - 9.8425197f;
  p.z += 19.685039f * R() - 9.8425197f;
  Effects_Spawn(kFxBloodBurst, 0, &p, nullptr, nullptr, 1.0f);
  p.x += 19.685039f * R() - 9.8425197f;
  p.z += 19.685039f * R() - 9.8425197f;
  p.y += 3.937008f * R() + 1.9685039f;
  Effects_Spawn(kFxBloodBurst2, 0, &p, nullptr, nullptr, 1.0f);
}

void World_SpawnGasBottleDebris(const Vec3* point) {
  if (!point) return;
  CActor* a = Actor_CreateByName("gasbottleexploded");
  if (!a) return;  // no model: no debris
  a->objectKind = kKindGasBottleDebris;
  Actor_SetPendingValue(a, 120.0f);
  const Vec3 centre{point->x, point->y + 19.685039f, point->z};
  a->position = centre;
  a->poseOffset = Vec3{0, -9.84252f, 0};
  a->physicsActor = Physics_CreateActor(&centre, nullptr, kPhysicsShapeCapsule, 4.0f, 21.653543f, 21.653543f,
                                        21.653543f, 0);
  if (a->physicsActor) a->physicsPoseWeight = 1.0f;
  const Vec3 push = Vec3_Normalize(Vec3{0.16f * R() - 0.08f, 0.8f + 0.4f * R(), 0.16f * R() - 0.08f}) * 314.96063f;
  PushBody(a->physicsActor, centre, push, 0.01f * kM);
}

void World_SpawnKillDebris(const Vec3* point, const Vec3* direction) {
  if (!point) return;
  const Vec3 extra = direction ? *direction : Vec3{};
  const i32 pieces = 2 * Detail() + 2;
  Vec3 at = *point;
  for (i32 i = 1; i <= pieces; ++i, at = at + Vec3{5.905512f, -3.937008f, 5.905512f}) {
    f32 life = 5.0f + 3.0f * R();
    const u32 bodies = Physics_GetSceneActorCount();
    if (bodies >= kMaxPhysicsActors) continue;
    if (bodies >= kCrowdedPhysicsActors) life *= 0.5f;
    const i32 model = i <= 4 ? i - 1 : (R() <= 0.5f ? 2 : 3);
    CActor* a = Actor_Create(Gfx_GetDevice(), g_GibModels[model]);
    if (!a) continue;
    a->position = at;
    a->objectKind = kKindKillDebris;
    Actor_SetPendingValue(a, life);
    const Vec3 centre{at.x, at.y + 19.685039f, at.z};
    a->poseOffset = Vec3{0, -5.905512f, 0};
    a->physicsActor = Physics_CreateActor(&centre, nullptr, kPhysicsShapeCapsule, 1.0f, 11.811024f, 11.811024f,
                                          11.811024f, 0);
    if (a->physicsActor) a->physicsPoseWeight = 1.0f;
    Vec3 push = ThrowDirection(extra) * ((0.05f + 0.1f * R()) * 39.370079f);
    if (R() < 0.15f) {
      push.y *= 3.5f;
      if (Emitter* trail = Emitter_Create(Emitter_GetTemplate(0), &centre, nullptr)) Emitter_SetOwner(trail, a);
    }
    PushBody(a->physicsActor, centre, push, 0.02f * kM);
  }
  if (PostsEvents()) NetEvent_Post(8, 0, 0, point, direction);
}

void World_SpawnGoreBurst(const Vec3* point, const Vec3* direction) {
  if (!point || !direction) return;
  const i32 detail = Detail();
  Vec3 centre{point->x, (0.6f + 0.8f * R()) * kM, point->z};
  World_SpawnBloodBurst(&centre, 1);
  Fx_SpawnBloodSplats(&centre, direction, 3, 0.2f, 0, (0.4f + 0.4f * R()) * kM);

  // The spray leaves against the direction, in a widening cone.
  const Vec3 back = *direction * -1.0f;
  Vec3 heading = back;
  f32 halfAngle = 25.0f, speed = 1.1811024f, growth = 1.05f;
  Vec3 emit = centre;
  for (i32 i = 0; i < 3 * detail + 3; ++i) {
    if (i % 5 == 0) Math_RandomDirectionInCone(&heading, back, halfAngle * 0.01745329f);
    const Vec3 v = heading * (speed * kM);
    const Vec3 slowdown{0.92f, 0.92f, 0.92f};
    Effects_Spawn(kFxBloodBurst, 0, &emit, &v, &slowdown, 1.0f);
    speed *= growth;
    growth *= 0.98f + 0.01f * R();
    halfAngle += 1.5f;
    emit.y += 0.98425f;
  }

  // Streaks along the direction.
  f32 height = (0.3f + 0.3f * R()) * kM;
  const Vec3 v = *direction * (1.5f * kM);
  for (i32 i = 0; i < detail + 2; ++i) {
    const i32 first = R() <= 0.5f ? kFxBloodSpray2 : kFxBloodSpray3;
    for (i32 which : {first, static_cast<i32>(kFxBloodSpray1)}) {
      const Vec3 p{point->x + 19.685039f * R() - 9.8425197f, height, point->z + 19.685039f * R() - 9.8425197f};
      Effects_Spawn(which, 0, &p, &v, nullptr, 1.0f);
      height += 0.1f * kM;
    }
  }
  if (PostsEvents()) NetEvent_Post(13, 0, 0, point, direction);
}

void World_HitPlayerFromPoint(i32 slot, f32 damage, const Vec3* direction) {
  if (slot < 0 || slot >= 4 || !direction || !(damage > 0)) return;
  CActor* player = Player_GetActor(static_cast<u32>(slot));
  if (!player) return;
  World_SpawnBloodBurst(&player->position, 1);
  Fx_SpawnBloodSplats(&player->position, direction, 3, 0.2f, 0, (0.4f + 0.4f * R()) * kM);
  // The pad that drives this player, when it has one.
  const i32 pad = player->netOwner;
  if (pad >= 0 && pad < kMaxPads && Input_IsPadConnected(pad) && g_GameSettings.vibration1 && g_GameSettings.vibration2) {
    const f32 low = std::fmin(damage * 1000.0f, 65535.0f);
    const f32 high = std::fmin(damage * 1000.0f + 43690.0f, 65535.0f);
    XInput_StartRumble(pad, static_cast<u32>(low), static_cast<u32>(high), damage / 50.0f, 0);
  }
  Actor_PlayPainSound(player);
  const Vec3 at = player->position + *direction * 39.370079f;
  DamageIndicator_Create(&at, std::atan2(direction->z, direction->x) + kPi / 2.0f, 0, 1.3f);
  // The player by its id (a client's slots need not be the host's); the
  // damage rides as the point's x.
  if (PostsEvents()) {
    const u64 id = Player_GetSteamId(static_cast<u32>(slot));
    const Vec3 amount{damage, 0, 0};
    NetEvent_Post(15, static_cast<u32>(id), static_cast<u32>(id >> 32), &amount, direction);
  }
}

void World_FlashEffect(const Vec3* point) {
  if (!point) return;
  if (World_IsOnlineClient() && g_FlashThrottleTimer < kClientFlashThrottle) return;
  Sound_PlayAt("ambient\\flashout.wav", nullptr, 0);
  const f32 x = point->x, z = point->z;
  SpinningSprite(Sprite("textures\\fx\\glow.tga", x, 27.559055f, z, 3.0f), 196.8504f, 500, 0.5f, 0.6f,
                 kSpriteBlendOne);
  // The size is drawn before the rotation.
  const f32 ringSize = 29.527559f + 19.685041f * R();
  SpinningSprite(Sprite("textures\\fx\\smoke\\smokering.tga", x, 19.68504f, z, 5.0f), ringSize, 250, 0, 0.6f,
                 kSpriteBlendSrcAlpha);
  const f32 gx = x + Math_RandomFloat(-0.3f, 0.3f) * kM, gz = z + Math_RandomFloat(-0.3f, 0.3f) * kM;
  SpinningSprite(Sprite("textures\\fx\\glow.tga", gx, point->y + 31.496063f, gz, 5.0f), 118.11024f, 600, 0.4f,
                 0.3f, kSpriteBlendOne);
  if (SpriteEffect* e = Sprite("textures\\fx\\brightinv.tga", x, 15.748032f, z, 5.0f)) e->largestSize = 196.8504f;
  if (PostsEvents()) NetEvent_Post(5, 0, 0, point, nullptr);
  g_FlashThrottleTimer = 0;
}

void World_ItemPickupEffect(const Vec3* point) {
  if (!point) return;
  Sound_PlayAt("ambient\\itempickup.wav", nullptr, 0);
  Sprite("textures\\fx\\brightinv.tga", point->x, kM, point->z, 5.0f);
  if (PostsEvents()) NetEvent_Post(18, 0, 0, point, nullptr);
}

void Hud_ShowXpAward(bool replay, const Vec3* point, i32 amount, bool bonus, f32 duration) {
  wchar_t text[64];
  if (bonus) std::swprintf(text, 64, L"+%d XP %ls", amount, L"FRAG BONUS");
  else std::swprintf(text, 64, L"+%d XP", amount);
  HudMessage* message = Hud_AddMessage(text, 9, duration);
  Vec2 screen;
  if (message && point && Gfx_WorldToScreen(nullptr, *point, &screen))
    Hud_SetMessagePosition(message, screen.x, screen.y);
  if (!replay && PostsEvents()) NetEvent_Post(bonus ? 24 : 23, static_cast<u32>(amount), 0, point, nullptr);
}

void World_SpawnShockwaveRings(const Vec3* point) {
  if (!point) return;
  Sprite("textures\\fx\\shockwave.tga", point->x, 27.559055f, point->z, 3.0f);
  if (SpriteEffect* e = Sprite("textures\\fx\\shockwave.tga", point->x, 31.496063f, point->z, 3.0f)) {
    e->rotation = R() * 2.0f * kPi;
    e->opacityDirection *= 0.95f;
    e->largestSize = 78.74016f;
  }
  if (PostsEvents()) NetEvent_Post(25, 0, 0, point, nullptr);
}

void World_ReleaseVenomDarts(const Vec3* point, CActor* owner) {
  if (!point || !owner) return;
  const bool headLock = owner->perks[kPerkHeadLock] != 0, payload = owner->perks[kPerkPayload] != 0;
  u32 flags = kHomingPoison;
  if (headLock) flags |= kHomingSeeks;
  if (payload) flags |= kHomingExplodes;
  if (headLock || payload) flags |= kHomingTurnsModel;
  for (int i = 0; i < 6; ++i) {
    const f32 a = static_cast<f32>(i) * 60.0f * 0.01745329f;
    const Vec3 dir{std::cos(a), 0, -std::sin(a)};
    HomingShot_Spawn(flags, point, &dir, owner, 1, 4.0f);
  }
  Sound_PlayAt("ambient\\venom.wav", nullptr, 0);
}

CActor* World_SpawnTire(const Vec3* point) {
  if (!point) return nullptr;
  CActor* a = Actor_CreateByName("tire");
  if (a) a->position = Vec3{point->x, point->y + 11.811024f, point->z};
  return a;
}
