// Pickups: the per-frame bob, the drift towards perk owners, collection by
// the nearest player, weapon pickups, and what each named pickup gives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "sound/sound.h"
#include "world/devices.h"
#include "world/hitfx.h"
#include "world/pickup.h"
#include "world/world.h"

namespace {

constexpr f32 kM = kInchesPerMeter;
constexpr f32 kDeviceLife = 6.5f;  // seconds a thumper or turbine from a pickup stands

std::vector<const wchar_t*> g_shownHints;
bool g_grenadeHintShown = false;

bool Remote(const CActor* a) { return (a->flags & kActorFlagRemote) != 0; }
bool BothLocks(const CActor* a) { return a->weaponLocked && a->previousWeaponLocked; }
bool Named(const CActor* a, const char* name) { return Actor_IsNamed(a, name); }
bool Online() { return Game_GetNetMode() == kNetOnline; }

f32 PlaneDistance(const Vec3& a, const Vec3& b) { return Math_Distance2D(a.x, a.z, b.x, b.z); }

// Hints teach: only in the tutorial and on the first mission, each once.
bool HintTime() {
  const i32 type = Game_GetType();
  return type == kGameTutorial || (type == kGameMissions && Mission_GetIndex() == 0);
}

void ShowHint(const wchar_t* text, bool silent) {
  if (!text || silent || !HintTime()) return;
  if (std::find(g_shownHints.begin(), g_shownHints.end(), text) != g_shownHints.end()) return;
  g_shownHints.push_back(text);
  Hud_AddMessage(text, 11, 10.0f);
}

void Flare(const CActor* pickup, f32 height) {
  const Vec3 at{pickup->position.x, height, pickup->position.z};
  Effect_SpawnNamed("textures\\fx\\glow.tga", &at, nullptr, 5.0f);
}

// Medkits and injectors: a player at full health leaves one lying online.
bool TakeHealth(CActor* p, CActor* pickup, f32 amount, bool injector) {
  const bool full = p->health >= 100.0f;
  if (Online() && full) return false;
  Sound_PlayAt("ambient\\medkit.wav", &p->position, 0);
  if (!full) {
    ++p->itemsCollected;
  } else if (p->healthPickupsAtFull < 10 && ++p->healthPickupsAtFull == 10) {
    Actor_AwardAchievement(p, ACH_NOTADDICTED);
  }
  if (injector) ++p->injectorsUsed;
  Actor_Heal(p, amount);
  Flare(pickup, 19.69f);
  if (Game_GetType() == kGameFreePlay) p->breatherTime = 0;
  return true;
}

bool TakeGrenades(CActor* p, CActor* pickup, bool silent) {
  p->grenades = std::min(p->grenades + 3, 15);
  p->freeGrenadeFlag = 1;
  Flare(pickup, 19.69f);
  g_TutorialFlags.grenadesTaken = 1;
  if (!silent && !g_grenadeHintShown && Game_GetType() != kGameTutorial) {
    g_grenadeHintShown = true;
    Hud_AddMessage(L"Press right mouse to use grenades", 11, 10.0f);
  }
  return true;
}

struct ItemPickup {
  const char* name;
  i32 slot;
};
constexpr ItemPickup kItemPickups[] = {
    {"dynamite", 1},      {"chickenpickup", 25}, {"shield", 2},      {"minelayer", 10},      {"double", 8},
    {"flashout", 23},     {"incendiary", 24},    {"bullettime", 4},  {"rage", 21},           {"noreload", 22},
    {"speed", 3},         {"cloak", 9},          {"ghostpickup", 14}, {"uraniumbullets", 18}, {"blaze", 16},
    {"sentrygunpickup", 11},
};

// The name table; false leaves the pickup lying.
bool Give(CActor* p, CActor* pickup, bool silent) {
  if (Named(pickup, "grenades")) return TakeGrenades(p, pickup, silent);
  if (Named(pickup, "medkit")) return TakeHealth(p, pickup, 50, false);
  if (Named(pickup, "health")) {
    if (!TakeHealth(p, pickup, 15, true)) return false;
    ShowHint(L"Injectors give a stamina boost", silent);
    return true;
  }
  for (const ItemPickup& item : kItemPickups) {
    if (!Named(pickup, item.name)) continue;
    // The sentry gun goes where the pickup lay; every other item at the player.
    Actor_UseItem(p, item.slot, item.slot == 11 ? &pickup->position : nullptr);
    if (item.slot == 9) Sound_PlayAt("ambient\\confusion.wav", &p->position, 0);
    ++p->itemsCollected;
    ShowHint(Item_GetHint(item.slot), silent);
    return true;
  }
  const Vec3 low{p->position.x, p->position.y + 1.97f, p->position.z};
  if (Named(pickup, "thumperpickup")) {
    Thumper_Create(&low, p, kDeviceLife);
    if (++p->thumpersPlaced > 9) Actor_AwardAchievement(p, ACH_MAGNET);
    ++p->itemsCollected;
    ShowHint(L"Rammers attract nearby enemies", silent);
    return true;
  }
  if (Named(pickup, "turbinepickup")) {
    Turbine_Create(&low, p, kDeviceLife);
    ++p->itemsCollected;
    ShowHint(L"Turbine creates a zombie-free force field", silent);
    return true;
  }
  if (Named(pickup, "bouncingbettypickup")) {
    World_SpawnBouncingBetty(p, p);
    ++p->itemsCollected;
    ShowHint(L"Bouncing Betties are 4-second delay bouncing shrapnel mines", silent);
    return true;
  }
  return false;
}

// The pickup sound, once the pickup has been taken.
void PlayTakenSound(const CActor* p, const CActor* pickup) {
  if (Actor_IsWeaponObject(pickup) && !BothLocks(p)) {
    Sound_PlayAt("grenades\\default.wav", &p->position, 0);
    return;
  }
  const RegObject* def = Actor_GetDefinition(pickup);
  if (!def) return;
  char file[96];
  std::snprintf(file, sizeof file, "%s\\default.wav", def->objectName.c_str());
  Sound_PlayAt(file, &p->position, 0);
}

void Drift(CActor* pickup, f32 dt) {
  CActor* p = Players_FindNearest(56, &pickup->position);
  if (!p) return;
  const bool weapon = Actor_IsWeaponObject(pickup);
  const f32 distance = PlaneDistance(p->position, pickup->position);
  if (distance <= 1e-3f) return;
  f32 speed = kM;
  if (Actor_OwnsPerk(p, 68) && !weapon && distance <= 157.48f) speed = 5.0f * kM;
  const bool held = Actor_OwnsPerk(p, 40) && Game_GetNetMode() != kNetSingle &&
                    (Named(pickup, "sentrygunpickup") || Named(pickup, "ghostpickup"));
  if (held) return;
  if (!weapon && ((p->health >= 100.0f && Actor_IsHealthPickup(pickup)) || pickup->perks[40])) speed = 0.5f * kM;
  if (weapon) {
    if (BothLocks(p)) return;
    speed *= 0.5f;
  }
  if (Online()) speed *= 0.66f;
  const f32 step = std::min(speed * dt, distance);
  pickup->position.x += (p->position.x - pickup->position.x) / distance * step;
  pickup->position.z += (p->position.z - pickup->position.z) / distance * step;
}

void TakeWeapon(CActor* p, CActor* pickup) {
  if (pickup->removeFlag) return;
  const i32 row = pickup->weapon;
  if (Online() && Remote(p) && !BothLocks(p)) {
    // The network-driven player's own machine switches when it hears the row.
    p->pendingWeaponRow = static_cast<u8>(row);
    p->pendingWeaponFrames = 32;
    pickup->removeFlag = 1;
    return;
  }
  if (BothLocks(p)) return;
  const bool asCurrent = !p->weaponLocked;
  Actor_SelectWeapon(p, row, asCurrent, true, true);
  if ((asCurrent ? p->weapon : p->previousWeapon) != row) return;
  World_ItemPickupEffect(&pickup->position);
  pickup->removeFlag = 1;
}

}  // namespace

void Pickups_ResetHints() {
  g_shownHints.clear();
  g_grenadeHintShown = false;
}

bool Actor_CollectPickup(CActor* p, CActor* pickup, bool silent) {
  if (!p || !pickup || !pickup->available) return false;
  if (Actor_OwnsPerk(p, 40) &&
      (Named(pickup, "chickenpickup") || Named(pickup, "sentrygunpickup") || Named(pickup, "ghostpickup")))
    return false;
  pickup->available = 0;
  if (p->itemsCollected > 249) Actor_AwardAchievement(p, ACH_ITEMIZER);
  if (!Give(p, pickup, silent)) {
    pickup->available = 1;
    return false;
  }
  PlayTakenSound(p, pickup);
  return true;
}

void Actor_UpdatePickup(CActor* pickup, u32 nowMs, f32 dt) {
  if (!pickup) return;
  // The actor pass already turns and raises kind-1 pickups.
  if (pickup->objectKind != kKindPickup) {
    pickup->yaw += dt;
    pickup->position.y = std::fabs(std::cos(2.0f * pickup->yaw)) * 19.69f + 23.62f;
  }
  const i32 age = static_cast<i32>(nowMs - pickup->spawnTime);
  const bool decides = !World_IsOnlineClient();
  if (age > 1000 && decides) Drift(pickup, dt);
  if (age < 251 || !decides) return;

  CActor* p = Players_FindNearestAlive(nullptr, &pickup->position);
  if (!p) return;
  const bool weapon = Actor_IsWeaponObject(pickup);
  const f32 reach = Online() && Remote(p) ? 41.83f : 33.46f;
  const bool inReach = PlaneDistance(p->position, pickup->position) <= reach && pickup->position.y <= 59.06f;
  if (!inReach) {
    if (weapon || Game_GetNetMode() != kNetSingle || age <= 2000) return;
    p = Players_FindNearest(68, &pickup->position);
    if (!p || Remote(p)) return;
  }
  if (Actor_CountHeldItems(p) > 4) return;
  if (weapon) {
    TakeWeapon(p, pickup);
  } else if (Actor_CollectPickup(p, pickup, false)) {
    World_ItemPickupEffect(&pickup->position);
    pickup->removeFlag = 1;
  }
}
