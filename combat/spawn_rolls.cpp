// Three small choices made for a character: whether a new zombie starts out
// running, its blob shadow, and which perk of the automatic list a player
// takes on levelling up. The order of random draws is behaviour.
#include "combat/combat.h"

#include "engine/engine.h"
#include "game/game.h"
#include "render/render.h"
#include "world/world.h"

namespace {

bool Chance(f32 p) { return Math_RandomFloat01() < p; }

bool Listed(const u8* list, i32 perk) { return list && perk >= 0 && perk < kPerkCount && list[perk]; }

// The level gates of the list passes.
bool LevelAllows(i32 perk, i32 level) {
  if (perk == 57) return level >= 10;
  if (perk == 21) return level >= 20;
  if (perk == 44) return level >= 30;
  return true;
}

}  // namespace

void Actor_RollSpawnFlag(CActor* z) {
  if (!z) return;
  z->runRequest = 0;
  const i32 type = Game_GetType();
  if (type == kGameTutorial && Tutorial_GetStep() < 11) return;
  bool roll = g_RushTimer > 0 || Chance(Game_GetDifficulty());
  if (type == kGameFreePlay && Game_IsPractice()) {
    switch (Game_GetZombieAiOption()) {
      case 0:
        if (Math_RandomFloat01() > 0.75f) roll = true;
        break;
      case 1:
        if (!Chance(0.5f)) roll = false;
        break;
      case 2:
        if (!Chance(0.25f)) roll = false;
        break;
      default: break;
    }
  }
  if (type == kGameMissions) return;
  const bool single = Game_GetNetMode() == kNetSingle;
  if (Zombie_IsCommonTypeBit(z->enemyType)) z->runRequest = roll ? 1 : 0;
  if (type == kGameSurvival) {
    if (!single && Chance(0.5f)) z->runRequest = 1;
    if (single && Game_GetClock() > 120.0f && Chance(0.5f)) z->runRequest = 1;
  }
  if (Game_IsBarricade() && single && g_Game.wave < 6) {
    if (z->sideRoute == 1 || z->sideRoute == 2) z->runRequest = 0;
  }
  if (Actor_IsNamed(z, "zombiebomber") || Actor_IsNamed(z, "zombiefat")) z->runRequest = 0;
}

void Actor_AttachShadowDecal(CActor* a) {
  if (!a || !Actor_GetDefinition(a)) return;
  const bool boss = Actor_IsBoss(a);
  const f32 radius = boss ? 29.527559f : 19.685f;
  BlobShadow* s = BlobShadow_Create(nullptr, radius, 1.0f, &a->position, 0);
  if (!s && boss) {
    // A boss is worth the oldest shadow of the full pool.
    BlobShadows_DeleteFirst(1);
    s = BlobShadow_Create(nullptr, radius, 1.0f, &a->position, 0);
  }
  if (!s) return;
  BlobShadow_SetOwner(s, a);
  a->shadowId = BlobShadow_GetId(s);
}

i32 Actor_ChooseAutoPerk(CActor* a) {
  if (!a) return -1;
  const u8* list = Perks_GetCurrentRow();
  if (!list) return -1;
  const i32 level = Xp_LevelFromXp(a->xp);

  if (a->health < 50 && Chance(0.5f)) {
    if (Listed(list, 64)) return 64;
    if (Listed(list, 62)) return 62;
  }
  if (Math_RandomFloat01() > 0.5f) {
    for (i32 p : {41, 47, 56, 24, 59, 62})
      if (Listed(list, p)) return p;
    if (Math_RandomFloat01() > 0.3f) {
      if (Listed(list, 49)) return 49;
      if (Listed(list, 78) && Actor_OwnsPerk(a, 49)) return 78;
      if (Listed(list, 70) && Actor_OwnsPerk(a, 23)) return 70;
    }
  }
  if (Math_RandomFloat01() > 0.5f) {
    if (Listed(list, 35)) return 35;
    if (Listed(list, 10)) return 10;
  }
  if (Math_RandomFloat01() > 0.75f && Listed(list, 23)) return 23;

  struct Upgrade {
    i32 perk, base, aboveLevel;
  };
  static const Upgrade kUpgrades[] = {
      {79, 26, -1}, {8, 79, -1}, {73, 62, -1}, {68, 56, -1}, {19, 59, -1}, {36, 5, -1}, {21, 57, 19},
      {44, 21, 29}, {45, 15, -1}, {27, 76, -1}, {53, 76, -1}, {50, 63, -1},
  };
  for (const Upgrade& u : kUpgrades)
    if (Listed(list, u.perk) && Actor_OwnsPerk(a, u.base) && level > u.aboveLevel) return u.perk;

  const i32 c = Perks_CountOwned();
  if (c > 0) {
    auto mayTake = [&](i32 p) {
      if (!Listed(list, p) || !Actor_IsPerkAvailable(a, p) || !LevelAllows(p, level)) return false;
      return p != 64 || a->health <= 50 || c < 2;
    };
    for (i32 p = 0; p < kPerkCount; ++p)
      if (mayTake(p) && Chance(1.0f / static_cast<f32>(c))) return p;
    for (i32 p = 0; p < kPerkCount; ++p)
      if (Listed(list, p) && Actor_IsPerkAvailable(a, p) && LevelAllows(p, level)) return p;
  }
  return -1;
}
