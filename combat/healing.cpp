// Healing by class, and the choice of a dying character's fall.
#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "world/world.h"

void Actor_Heal(CActor* a, f32 amount) {
  if (!a || !a->healable) return;
  if (Game_GetNetMode() == kNetLocalCoop && a->health <= 0) return;
  const f32 old = a->health;
  a->health += Class_GetHealingFactor(a->playerClass) * amount;
  if (a->health > 100.0f) a->health = 100.0f;
  if (a->perks[37] && !a->firstLife) {
    const i32 id = Achievement_FindByName("Flatliner");
    const i32 slot = Players_SlotOfActor(a);
    if (id >= 0 && slot >= 0) Player_AwardAchievement(slot, id);
  }
  if (a->health > 0 && old < 0) {
    if (Actor_GetAnimationCount(a) > 3 && a->animationId != 3) Actor_PlayAnimation(a, 3, false, 0.3f, true, 1.0f);
    a->deathTimer = 0;
    a->deathTime = 0;
  }
}

i32 Actor_ChooseDeathAnimation(CActor* a) {
  if (a && Game_IsBarricade() && a->position.x > 177.165f) {
    if (Actor_IsNamed(a, "zombiefat") || Actor_IsNamed(a, "zombiewomanbig")) return 2;
    if (Actor_IsNamed(a, "zombiewoman")) return 9;
    if (Math_RandomFloat01() > 0.5f) return 9;
    return Math_RandomFloat01() > 0.5f ? 2 : 6;
  }
  if (Math_RandomFloat01() > 0.5f) return 9;
  if (Math_RandomFloat01() > 0.5f) return 1;
  return Math_RandomFloat01() > 0.5f ? 2 : 6;
}
