// The 32 timed item slots of a character: starting an item with its start
// action and flare, counting the timers down, the dynamite's fuse and the
// minelayer's mines, and ending items.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/chickens.h"
#include "world/hitfx.h"
#include "world/mine.h"
#include "world/query.h"
#include "world/turret.h"
#include "world/world.h"

namespace {

constexpr f32 kM = kInchesPerMeter;
constexpr f32 kHalfM = 0.5f * kInchesPerMeter;

enum ItemSlot : i32 {
  kDynamite = 1,
  kShield = 2,
  kBulletTime = 4,
  kCloak = 9,
  kMineLayer = 10,
  kSentryGun = 11,
  kGhost = 14,
  kBlaze = 16,
  kRage = 21,
  kNoReload = 22,
  kFlashOut = 23,
  kChickens = 25,
};

constexpr i32 kGunner = 1;
constexpr i32 kScout = 3;

bool ValidSlot(i32 slot) { return slot >= 0 && slot < kItemSlots; }
bool SharedGame() { return Game_GetNetMode() != kNetSingle; }

// The four corners half a metre out, then the two on the -x side; the yaws
// face away from the centre.
struct Corner {
  f32 dx, dz, yawDeg;
};
constexpr Corner kCorners[4] = {{-kHalfM, -kHalfM, 315}, {kHalfM, -kHalfM, 45}, {-kHalfM, kHalfM, 135},
                                {kHalfM, kHalfM, 225}};
constexpr Corner kPair[2] = {kCorners[0], kCorners[2]};

void SummonGhosts(CActor* a, const Vec3& point) {
  auto at = [&](const Corner& c) { return Vec3{point.x + c.dx, point.y, point.z + c.dz}; };
  if (Actor_OwnsPerk(a, 78)) {
    for (const Corner& c : kCorners) {
      const Vec3 p = at(c);
      Actor_SummonAllyCopy(a, &p, c.yawDeg);
    }
    if (Actor_OwnsPerk(a, 49) && Actor_OwnsPerk(a, 23)) Actor_AwardAchievement(a, ACH_ALL4DEADLY);
  } else if (Actor_OwnsPerk(a, 49)) {
    for (const Corner& c : kPair) {
      const Vec3 p = at(c);
      Actor_SummonAllyCopy(a, &p, c.yawDeg);
    }
  } else {
    Actor_SummonAllyCopy(a, &point, Math_RandomFloat(0, 360));
  }
  Sound_PlayAt("ambient\\ghost.wav", &point, 0);
}

void SpawnChickens(CActor* a, const Vec3& point, f32 life) {
  constexpr f32 kRadius = 1.5f * kInchesPerMeter;
  auto flock = [&](f32 dx, f32 dz) {
    const Vec3 p{point.x + dx, point.y, point.z + dz};
    Chickens_SpawnFlock(&p, a, kRadius, life);
  };
  if (Actor_OwnsPerk(a, 78)) {
    for (const Corner& c : kCorners) flock(c.dx, c.dz);
  } else if (Actor_OwnsPerk(a, 49)) {
    for (const Corner& c : kPair) flock(c.dx, c.dz);
  } else {
    flock(0, 0);
  }
  Sound_PlayAt("ambient\\ghost.wav", &point, 0);
}

void DeploySentry(CActor* a, const Vec3& point, f32 duration) {
  f32 life = duration;
  i32 extraShots = 0;
  if (Actor_OwnsPerk(a, 20)) {
    extraShots += 10;
    life *= 1.3f;
    if (Actor_OwnsPerk(a, 55)) {
      extraShots += 10;
      life *= 1.25f;
    }
  }
  CTurret* t = Turret_Deploy(&point, a, Actor_OwnsPerk(a, 77) ? 1 : 0, life);
  if (!t) return;
  t->maxShots += extraShots;
  t->shotsLeft += extraShots;
}

// The no-reload start: the reload clock cleared and the magazine checked.
void StartNoReload(CActor* a) {
  a->reloadTimer = 0;
  Actor_CheckFireReady(a);
}

void RunStartAction(CActor* a, i32 slot, const Vec3& point, f32 duration) {
  const bool decides = !World_IsOnlineClient();
  switch (slot) {
    case kShield:
      a->damageOverTime = 0;
      Sound_PlayAt("ambient\\shield.wav", &point, 0);
      break;
    case kCloak:
      Enemies_ForceRepath();
      break;
    case kSentryGun:
      if (decides) DeploySentry(a, point, duration);
      break;
    case kGhost:
      if (decides) SummonGhosts(a, point);
      break;
    case kBlaze:
      if (!decides) break;
      Actor_EndItem(a, kBlaze);
      g_CameraShake = 1.9685f;
      Explosion_Create(a, 512, &a->position, nullptr);
      break;
    case kRage:
      Sound_PlayAt("ambient\\rage.wav", &point, 0);
      World_SpawnShockwaveRings(&point);
      if (Actor_OwnsPerk(a, 60)) StartNoReload(a);
      break;
    case kNoReload:
      StartNoReload(a);
      break;
    case kFlashOut:
      World_Shockwave(duration, &point, 629.92f, a);
      World_FlashEffect(&point);
      if (SharedGame() && a->playerClass == kScout && ++a->flashoutCount > 4) Actor_AwardAchievement(a, ACH_SHOCKEXPERT);
      break;
    case kChickens:
      SpawnChickens(a, point, duration);
      break;
    default:
      break;
  }
}

void LayMine(CActor* a) {
  const f32 dx = a->position.x - a->lastMinePoint.x, dz = a->position.z - a->lastMinePoint.z;
  if (std::sqrt(dx * dx + dz * dz) <= 19.69f) return;
  const Vec3 at{a->position.x, a->position.y + 11.81f, a->position.z};
  Mine_Place(&at, a, 0, 0);
  a->lastMinePoint = a->position;
  if (Level_GetMapId() == 13 && Mine_Count() > 19) Players_AwardAchievement(ACH_PLANTINGSEEDS);
}

const wchar_t* const kHints[kItemSlots] = {
    nullptr,
    L"Dynamite uses a delayed explosion trigger",
    L"Shields provide total damage protection",
    L"Speeds up your movement by 25 percent",
    L"Bullettime slows everything except your reaction time",
    nullptr, nullptr, nullptr,
    L"Doubles your experience bonus for every kill",
    L"Cloak makes you near-invisible to your enemies",
    L"Minelayers will drop a proximity mine at regular intervals",
    L"Sentry guns track and kill the enemy for you",
    nullptr, nullptr,
    L"Ghost creates a killing copy of yourself",
    nullptr,
    L"Blaze sets all nearby enemies on fire",
    nullptr,
    L"Uranium fires armor-piercing bullets",
    nullptr, nullptr,
    L"Rage gives you one hit, one kill on all zombies except bosses",
    L"No Reload gives you unlimited ammo while active",
    L"FlashOut stuns all zombies on-screen",
    L"Incendiary sets any zombie target on fire when shot",
};

}  // namespace

const wchar_t* Item_GetHint(i32 slot) { return ValidSlot(slot) ? kHints[slot] : nullptr; }

f32 Item_GetDuration(const CActor* a, i32 slot) {
  f32 duration = Actor_OwnsPerk(a, 2) ? 3.25f : 6.5f;
  if (slot == kBulletTime && Players_AnyAliveWithPerk(43)) duration *= 0.6f;
  const i32 factor = std::max(100 - Actor_CountOwnedPerks(a) / 2, 50);
  return duration * static_cast<f32>(factor) / 100.0f;
}

bool Actor_UseItem(CActor* a, i32 slot, const Vec3* point) {
  if (!a || !ValidSlot(slot)) return false;
  const f32 duration = Item_GetDuration(a, slot);
  a->itemTimer[slot] = duration;
  a->itemPower[slot] = duration;
  a->itemOwned[slot] = 1;
  const Vec3 at = point ? *point : a->position;
  RunStartAction(a, slot, at, duration);
  const Vec3 flare{at.x, at.y + 23.62f, at.z};
  Effect_SpawnNamed("textures\\fx\\glow.tga", &flare, nullptr, 5.0f);
  return true;
}

void Actor_UpdateItemTimers(CActor* a, f32 dt) {
  if (!a) return;
  for (i32 slot = 0; slot < kItemSlots; ++slot) {
    if (!a->itemOwned[slot]) continue;
    a->itemPower[slot] -= (Actor_OwnsPerk(a, 55) || slot == kNoReload) ? dt * 0.8f : dt;
    if (a->itemPower[slot] <= 0) Actor_EndItem(a, slot);
  }
  if (a->itemOwned[kDynamite]) {
    a->fuseBeepTimer += dt;
    if (a->fuseBeepTimer > std::max(0.15f, a->itemPower[kDynamite] / 10.0f)) {
      Sound_PlayAt("weapons\\pipebomb.wav", &a->position, 0);
      a->fuseBeepTimer = 0;
    }
  }
  if (a->itemOwned[kMineLayer]) {
    a->mineLayerTimer += dt;
    if (a->mineLayerTimer > 0.75f) {
      a->mineLayerTimer = 0;
      LayMine(a);
    }
  }
}

bool Actor_EndItem(CActor* a, i32 slot) {
  if (!a || !ValidSlot(slot) || !a->itemOwned[slot]) return false;
  if (slot == kDynamite) {
    Explosion_Create(a, 1, &a->position, nullptr);
    if (SharedGame() && a->playerClass == kGunner && ++a->explosivesCount > 49)
      Actor_AwardAchievement(a, ACH_EXPLOSIVESEXPERT);
  }
  a->itemTimer[slot] = 0;
  a->itemPower[slot] = 0;
  a->itemOwned[slot] = 0;
  return true;
}

void Actor_GiveItem9(CActor* a) {
  if (!Actor_UseItem(a, kCloak, nullptr)) return;
  a->itemPower[kCloak] *= 1.5f;
  a->itemTimer[kCloak] *= 1.5f;
}

void Actor_EndCloak(CActor* a) {
  if (!a) return;
  Actor_EndItem(a, kCloak);
  a->itemTimer[kCloak] = 1.0f;
  a->itemPower[kCloak] = 1.0f;
}
