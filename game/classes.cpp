// The four player classes: model, weapons, the five modifier factors and
// the texts the class screen shows. An index outside 0..3 (a corrupt
// profile) reads the fallback row: the Sniper's model and texts with weapon
// rows 18 and 13 and factor 1.
#include <cstring>
#include <strings.h>

#include "game/game.h"

namespace {

struct ClassRow {
  const wchar_t* name;
  const char* model;
  i32 primaryWeapon;
  i32 secondaryWeapon;
  const wchar_t* ability;
  const wchar_t* description;
  f32 factors[kClassFactorCount];  // speed, healing, accuracy, armour, reload
};

const wchar_t* const kSniperDescription =
    L"The Sniper is a technical expert in the handling of high-velocity rifles and gets an additional 25% range on "
    L"all projectile weapons.";

const ClassRow kClasses[kClassCount] = {
    {L"Sniper", "hero", 8, 21, L"Cloak: +50% weapon range and damage", kSniperDescription,
     {1.1f, 0.9f, 1.2f, 0.8f, 1.0f}},
    {L"Gunner", "tyler", 22, 15, L"Rage: +50% damage + 100% extra Xp",
     L"The Gunner is an all-round soldier class favoring heavy weapons and trained in demolition tactics. The "
     L"Gunner deals 25% more damage with all explosives.",
     {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {L"Medic", "medic", 18, 6, L"Shield: +100% more damage dealt",
     L"The Medic is a heavily-armored soldier who has the ability to heal other downed players to 50 HP instead of "
     L"30 HP.",
     {0.8f, 1.2f, 0.8f, 1.2f, 1.0f}},
    {L"Scout", "scout", 14, 19, L"Flash Out: +50% damage + 100% extra Xp",
     L"The Scout is a highly mobile Special Forces soldier sent forward to deal quick damage or to distract "
     L"enemies. The Scout is capable of +25% faster jump regeneration.",
     {1.2f, 0.8f, 1.1f, 0.8f, 1.1f}},
};

const ClassRow kFallback = {L"Sniper", "hero", 18, 13, L"Cloak: +50% weapon range and damage", kSniperDescription,
                            {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};

const ClassRow& Row(i32 playerClass) {
  return playerClass >= 0 && playerClass < kClassCount ? kClasses[playerClass] : kFallback;
}

const wchar_t* const kFactorLabels[kClassFactorCount] = {L"Speed", L"Healing", L"Targeting Accuracy", L"Armor",
                                                         L"Reload Speed"};
const wchar_t* const kFactorHelp[kClassFactorCount] = {
    L"Affects the default player movement speed.", L"Affects all health-related pickups and perks.",
    L"Affects the default enemy hitbox.", L"Affects the default player armor strength.",
    L"Affects the default player weapon reload speed."};

}  // namespace

f32 Class_GetFactor(i32 playerClass, i32 factor) {
  if (factor < 0 || factor >= kClassFactorCount) return 1.0f;
  return Row(playerClass).factors[factor];
}
f32 Class_GetSpeedFactor(i32 playerClass) { return Row(playerClass).factors[0]; }
f32 Class_GetHealingFactor(i32 playerClass) { return Row(playerClass).factors[1]; }
f32 Class_GetAccuracyFactor(i32 playerClass) { return Row(playerClass).factors[2]; }
f32 Class_GetArmorFactor(i32 playerClass) { return Row(playerClass).factors[3]; }
f32 Class_GetReloadFactor(i32 playerClass) { return Row(playerClass).factors[4]; }

i32 Class_GetPrimaryWeapon(i32 playerClass) { return Row(playerClass).primaryWeapon; }
i32 Class_GetSecondaryWeapon(i32 playerClass) { return Row(playerClass).secondaryWeapon; }
const char* Class_GetModel(i32 playerClass) { return Row(playerClass).model; }
const wchar_t* Class_GetName(i32 playerClass) { return Row(playerClass).name; }
const wchar_t* Class_GetDescription(i32 playerClass) { return Row(playerClass).description; }
const wchar_t* Class_GetAbilityText(i32 playerClass) { return Row(playerClass).ability; }

const wchar_t* Class_GetFactorLabel(i32 factor) {
  return factor >= 0 && factor < kClassFactorCount ? kFactorLabels[factor] : L"";
}
const wchar_t* Class_GetFactorHelp(i32 factor) {
  return factor >= 0 && factor < kClassFactorCount ? kFactorHelp[factor] : L"";
}

i32 Class_FromModel(const char* model) {
  if (!model) return -1;
  for (i32 c = 0; c < kClassCount; ++c)
    if (strcasecmp(model, kClasses[c].model) == 0) return c;
  return -1;
}
