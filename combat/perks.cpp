// Perk picks and the clocked perk abilities: venom, Hand of God, seekers,
// the fuze bolt, the aftershock and saw blades, with auto experience and
// regeneration.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/devices.h"
#include "world/effect.h"
#include "world/hitfx.h"
#include "world/homingshot.h"
#include "world/query.h"
#include "world/strike.h"
#include "world/world.h"

f32 autoXpClock = 0;

namespace {

constexpr i32 kMaxGrenades = 15;
constexpr const char* kAuraTexture = "textures\\fx\\shieldfx.tga";
constexpr const char* kFlareTexture = "textures\\fx\\glow.tga";

// The fuze bolt's aiming hint shows once per run of the program.
bool g_fuzeHintShown = false;

bool RunsTheGame() { return !Net_IsOnlineGame() || Net_IsHost(); }

void AddGrenades(CActor* a, i32 n) {
  a->grenades = std::min(a->grenades + n, kMaxGrenades);
  a->freeGrenadeFlag = 1;
}

void Armour(CActor* a) {
  GfxTexture* tex = Gfx_GetDevice() ? Texture_Load(kAuraTexture) : nullptr;
  // Without a texture the removal would take every billboard of the actor.
  if (tex) Billboard_RemoveByOwner(a, tex);
  const Vec3 up{0, 26.38f, 0};
  if (Billboard* b = Billboard_Create(tex, 35.43f, 1.0f, &up, 0xFFFFFFFFu, 5.236f)) Billboard_SetOwner(b, a);
}

SpriteEffect* Flare(const Vec3& at, f32 life) { return Effect_SpawnNamed(kFlareTexture, &at, nullptr, life); }

Vec3 Raised(const CActor* a, f32 height) { return Vec3{a->position.x, a->position.y + height, a->position.z}; }

// The ground direction at `radians` about the vertical from `v`.
Vec3 TurnedAboutY(const Vec3& v, f32 radians) {
  const f32 c = std::cos(radians), s = std::sin(radians);
  return Vec3{v.x * c - v.z * s, 0, v.x * s + v.z * c};
}

// Adds dt to the clock; true (and the clock restarts) once it exceeds T.
bool Tick(f32* clock, f32 dt, f32 interval) {
  *clock += dt;
  if (*clock <= interval) return false;
  *clock = 0;
  return true;
}

// The bolt abilities' clock: a warning half a second before the bolt, then
// true (and the clock back to 0) once the interval has passed.
bool TickWithWarning(const CActor* a, f32* clock, f32 dt, f32 interval) {
  const f32 before = *clock;
  *clock += dt;
  const f32 warnAt = interval - 0.5f;
  if (before <= warnAt && *clock > warnAt) Sound_PlayAt("ambient\\sonicshock.wav", &a->position, 0);
  if (*clock <= interval) return false;
  *clock = 0;
  return true;
}

void Venom(CActor* a, f32 dt, f32 interval) {
  if (!Tick(&a->venomClock, dt, interval)) return;
  const Vec3 at = Raised(a, 59.06f);
  World_ReleaseVenomDarts(&at, a);
}

void HandOfGod(CActor* a, f32 dt, f32 interval) {
  if (!Tick(&a->handOfGodClock, dt, interval)) return;
  const i32 strikes = Actor_OwnsPerk(a, 8) ? 4 : Actor_OwnsPerk(a, 79) ? 2 : 1;
  for (i32 i = 0; i < strikes; ++i) {
    CSeeker* s = Seeker_Create(a);
    if (!s) break;
    // Each later strike starts higher, so it lands 0.25 s after the one before.
    s->position.y += s->fallSpeed * 0.25f * static_cast<f32>(i);
  }
}

void Seekers(CActor* a, f32 dt, f32 interval) {
  if (!Tick(&a->seekerClock, dt, interval)) return;
  const i32 n = Actor_OwnsPerk(a, 31) ? 4 : 2;
  const Vec3 at = Raised(a, 15.75f);
  const Vec3 forward = Actor_GetForwardVector(a);
  for (i32 i = 0; i < n; ++i) {
    const Vec3 dir = TurnedAboutY(forward, 2.0f * kPi * static_cast<f32>(i) / static_cast<f32>(n));
    HomingShot_Spawn(kHomingSeeks | kHomingExplodes, &at, &dir, a, 0, 6.5f);
  }
  Sound_PlayAt("weapons\\seekerdeploy.wav", &a->position, 0);
}

void FuzeBolt(CActor* a, f32 dt, f32 interval) {
  if (!TickWithWarning(a, &a->fuzeBoltClock, dt, interval)) return;
  Vec3 dir = a->moveTarget - a->position;
  dir.y = 0;
  dir = Vec3_Length(dir) > 0 ? Vec3_Normalize(dir) : Actor_GetForwardVector(a);
  Bolt_Create(a, &a->position, &dir, 1);
  if (SpriteEffect* e = Flare(Raised(a, 1.0f), 0.5f)) e->rotation = Math_RandomFloat(0, 2.0f * kPi);
}

void Aftershock(CActor* a, f32 dt, f32 interval) {
  if (!TickWithWarning(a, &a->aftershockClock, dt, interval)) return;
  World_AreaKnockDown(a, &a->position, 137.8f, 250.0f, 32);
  for (i32 i = 0; i < 2; ++i)
    if (SpriteEffect* e = Flare(Raised(a, 1.0f), 0.5f)) e->rotation = Math_RandomFloat(0, 2.0f * kPi);
  for (i32 i = 0; i < 6; ++i) {
    const Vec3 dir = TurnedAboutY(Vec3{1, 0, 0}, static_cast<f32>(i) * kPi / 3.0f);
    if (CBolt* b = Bolt_Create(nullptr, &a->position, &dir, 0)) {
      b->flags = kBoltTrail;
      b->life = 0.5f;
      b->speedFactor = 1.0f;
    }
  }
}

void SawBlades(CActor* a, f32 dt, f32 interval) {
  if (!Tick(&a->sawBladeClock, dt, interval)) return;
  const Vec3 at = Raised(a, kInchesPerMeter);
  const Vec3 back = -Actor_GetForwardVector(a);
  for (i32 i = 0; i < 3; ++i) {
    const Vec3 velocity = TurnedAboutY(back, static_cast<f32>(i) * 2.0f * kPi / 3.0f) * 236.22047f;
    Saw_Create(&at, &velocity, a, 5.0f);
  }
}

}  // namespace

bool Actor_OwnsPerk(const CActor* a, i32 perk) {
  return a && perk >= 0 && perk < kPerkCount && a->perks[perk] != 0;
}

void Actor_ApplyPerk(CActor* a, i32 perk) {
  if (!a || !((perk >= 0 && perk < kPerkCount) || perk == kPerkUnlockWeapon)) return;
  g_TutorialFlags.perkPicked = 1;
  ++a->perkPicks;
  a->lastPerk = perk;
  if (a->perkPicks > 19) Actor_AwardAchievement(a, ACH_COLLECTOR);

  if (perk == kPerkUnlockWeapon) {
    const i32 row = WeaponTable_RandomLocked();
    if (WeaponTable_Unlock(row)) g_CombatLevel.pendingWeaponDrop = row;  // the next weapon drop
    return;
  }
  switch (perk) {
    case 63: AddGrenades(a, 2); break;
    case 7: AddGrenades(a, 1); break;
    case 10:
    case 29: Armour(a); break;
    case 64: Actor_Heal(a, 100.0f); break;
    case 76: a->venomClock = 11.0f; break;
    case 6: a->aftershockClock = 11.0f; break;
    case 25:
      a->fuzeBoltClock = 11.0f;
      if (!g_fuzeHintShown) {
        g_fuzeHintShown = true;
        Hud_AddMessage(L"Aim a fuze bolt with the cursor crosshairs", 15, 15.0f);
      }
      break;
    case 65: a->sawBladeClock = 11.9f; break;
    case 66: a->seekerClock = 11.9f; break;
    case 26: a->handOfGodClock = 8.0f; break;
    case 22: Sound_PlayAt("ambient\\pyromaniac.wav", nullptr, 0); break;
    default: break;
  }
  Flare(Raised(a, 19.69f), 5.0f);
  if (perk != kPerkWeaponSwitch) a->perks[perk] = 1;
}

f32 Actor_GetAbilityInterval(const CActor* a) {
  f32 t = Game_GetClock() / 60.0f + 12.0f;
  const i32 net = Game_GetNetMode();
  if (net == kNetLocalCoop || net == kNetOnline) t *= 1.5f;
  if (!a) return t;
  if (Actor_OwnsPerk(a, 44)) return t * 0.7f;
  if (Actor_OwnsPerk(a, 21)) return t * 0.8f;
  if (Actor_OwnsPerk(a, 57)) return t * 0.9f;
  return t;
}

void Actor_UseSpecialWeapon(CActor* a, f32 dt) {
  if (!a || Menu_IsOpen() || g_GameSettings.minimalhud) return;
  const f32 interval = Actor_GetAbilityInterval(a);
  if (Actor_OwnsPerk(a, 11)) {
    autoXpClock += dt;
    if (autoXpClock > 0.5f) {
      autoXpClock = 0;
      const f32 amount = Game_GetSkillFactor() * 1000.0f * (a->itemOwned[8] ? 2.0f : 1.0f);
      Actor_AddXp(a, static_cast<u32>(std::lround(std::max(amount, 0.0f))));
    }
  }
  if (Actor_OwnsPerk(a, 62) && a->health > 0) {
    f32 rate = 0.3f;
    if (Actor_OwnsPerk(a, 73)) rate = a->health < 50.0f ? 0.4f : 0.2f;
    Actor_Heal(a, dt * rate);
  }
  if (!RunsTheGame()) return;
  const bool loneWolf = Actor_OwnsPerk(a, 40);
  if (Actor_OwnsPerk(a, 76) && !loneWolf) Venom(a, dt, interval);
  if (Actor_OwnsPerk(a, 26) && !loneWolf) HandOfGod(a, dt, interval);
  if (Actor_OwnsPerk(a, 66) && !loneWolf) Seekers(a, dt, interval);
  if (Actor_OwnsPerk(a, 25)) FuzeBolt(a, dt, interval);
  if (Actor_OwnsPerk(a, 6)) Aftershock(a, dt, interval);
  if (Actor_OwnsPerk(a, 65) && !loneWolf) SawBlades(a, dt, interval);
}
