// The practice (custom game) option rows of the Free Play screen, and the
// weapon a Survival or practice game starts with.
#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "render/render.h"

i32& g_StartWeapon = g_GameSettings.survivalstartweapon;

namespace {
i32 g_practiceWeapon = 6;
}

i32 Menu_GetPracticeWeapon() { return g_practiceWeapon; }

void Menu_SetPracticeWeapon(i32 row) { g_practiceWeapon = row; }

void Menu_DrawPracticeRows(const Vec2* position, const Vec2* scale) {
  if (!position || !scale) return;
  constexpr u32 kColour = 0xFFC8C8C8;
  constexpr i32 kFirst = 4;
  const f32 H = static_cast<f32>(Gfx_GetScreenHeight());
  const f32 step = H / 1024.0f * 34.0f;
  Vec2 p = *position;
  GameState& g = g_Game;
  g_StartWeapon = H <= 600 ? Menu_WeaponRow(&p, L"Weapon", kColour, g_StartWeapon, kFirst, 0)
                           : Menu_WeaponListRow(&p, L"Weapon", kColour, g_StartWeapon, kFirst, 0);
  g_practiceWeapon = g_StartWeapon;
  p.y += step;
  g.optNumberOfZombies = Menu_OptionSliderUnlimited(&p, L"Number Of Zombies", kColour, g.optNumberOfZombies, kFirst + 1, 10, 0);
  if (g.optNumberOfZombies < 5) g.optNumberOfZombies = 5;
  p.y += step;
  g.optZombieStrength = Menu_ZombieLevelRow(&p, L"Zombie Strength", kColour, g.optZombieStrength, kFirst + 2, 0);
  p.y += step;
  g.optDamageToPlayer = Menu_ZombieLevelRow(&p, L"Damage To Player", kColour, g.optDamageToPlayer, kFirst + 3, 0);
  p.y += step;
  g.optZombieAi = Menu_ZombieLevelRow(&p, L"Zombie AI", kColour, g.optZombieAi, kFirst + 4, 0);
  p.y += step;
  g.optZombieSpeed = Menu_ZombieSpeedRow(&p, L"Zombie Speed", kColour, g.optZombieSpeed, kFirst + 5, 0);
  p.y += step;
  g.optWeaponDrops = Menu_OptionToggle(&p, L"Weapon Drops", kColour, g.optWeaponDrops, kFirst + 6, 0);
  p.y += step;
  g.optBulletTime = Menu_OptionSlider(&p, L"Bullet Time", kColour, g.optBulletTime, kFirst + 7, 1, 0);
}
