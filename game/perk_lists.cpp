// Perk names and descriptions, and the three auto-perk lists with the rule
// that keeps each list closed under the perks' prerequisites.
#include <cstddef>

#include "game/game.h"

#include "engine/engine.h"

namespace {

const wchar_t* const kPerkNames[kPerkListSize] = {
    L"AP: Cripple", L"AP: Expose", L"AP: Powerup Draw", L"AP: Weapon Jam", L"AP: Weapon Switch",
    L"Accuracy", L"Aftershock", L"Anarchist", L"Apocalypse", L"Apparition",
    L"Armor", L"Auto Experience", L"Bomb Fanatic", L"Bomb Threat", L"Boss Power",
    L"Come Closer", L"CounterBlow", L"Death Clock", L"Defuser", L"Dexterity",
    L"Engineer", L"Expertise", L"FireStarter", L"Fire Team", L"Friendly Fire",
    L"Fuze Bolt", L"Hand of God", L"Head Lock", L"Heavy Ammo", L"Heavy Armor",
    L"Heavy Iron", L"Heavy Seekers", L"Heavy Sentries", L"Hoarder", L"Improved Loadout",
    L"Intensity", L"Laser Guided", L"Last Breath", L"Less Clumsy", L"Living the Moment",
    L"Lone Wolf", L"Luck", L"Mano a Mano", L"Man of the Moment", L"Mastery",
    L"Meat Grinder", L"Mercenary", L"Messy", L"Midair Trigger", L"Mirror Image",
    L"Molotov", L"More Pain More Gain", L"Negotiator", L"Payload", L"Pneumatic Destroyer",
    L"PowerUp Extender", L"PowerUp Hook", L"Proficiency", L"Propane Nightmare", L"Quick Fingers",
    L"Rage Unlimited", L"ReflexBoost", L"Regeneration", L"Remote Detonator", L"Replenish",
    L"Saw Blades", L"Seekers", L"Shrapnel", L"Snare", L"Spark",
    L"Strike Team", L"Stronghold", L"Trail Blazer", L"Triage", L"Turret Defense",
    L"Vengeance", L"Venom", L"Weapon Station", L"Wild Bunch", L"Wrath of God",
};

const wchar_t* const kPerkDescriptions[kPerkListSize] = {
    L"AntiPerk: Reduces the coop players speed by 10%.",
    L"AntiPerk: Reduces the coop players armor by 25%.",
    L"AntiPerk: Reduces the coop players powerup duration by 50%.",
    L"AntiPerk: Increases the coop players weapon reload time by 25%.",
    L"AntiPerk: Switches your primary weapon with that of the coop player",
    L"Increases projectile damage and range by 10% and steadies your aim.",
    L"Periodically releases a shockwave that knocks down and hurts nearby enemies.",
    L"Gives two grenades now and a free grenade every 30 seconds.",
    L"Doubles the Wrath of God modifier (Requires Wrath of God).",
    L"Lets you slip through the crowd unseen for a moment when surrounded.",
    L"Surrounds you with an armor aura that reduces the damage you take.",
    L"Grants experience automatically every half second.",
    L"Increases the damage of your explosives.",
    L"Makes your grenades more dangerous to the crowd around their blast.",
    L"Increases your damage against bosses.",
    L"Upgrades the Turbine to pull zombies towards it.",
    L"Strikes back at enemies that hit you in melee.",
    L"",
    L"Lets you defuse enemy explosives safely.",
    L"Increases reload speed by 30% (Requires Quick Fingers).",
    L"Sentry guns from pickups last 30% longer.",
    L"Reduces time between Hand of God, Saw Blades, Venom, Aftershock, Fuse Bolt and Seekers (+upgrades) by 20%.",
    L"Sets the enemies you hit on fire.",
    L"Lets you call in ghost copies of yourself from ghost pickups.",
    L"Protects you from your team mates' fire.",
    L"Periodically fires a bolt towards your cursor crosshairs.",
    L"Periodically calls down strikes from above on the enemies around you.",
    L"Upgrades Venom with auto-seeking darts (Requires Venom).",
    L"Increases your magazine size by 25%.",
    L"Upgrades armor to 35% less damage (Requires Armor).",
    L"Increases the damage of your heavy weapons.",
    L"Doubles the number of seekers (Requires Seekers).",
    L"Sentry shots of your companions deal 25% more damage.",
    L"Lets you carry more ammunition.",
    L"Starts you with a better weapon loadout.",
    L"Shortens the time between shots by 20%.",
    L"Increases current projectile damage, range and enemy hit box by 10% (Requires Accuracy).",
    L"Gives you a last chance to fight when your health runs out.",
    L"Makes you stumble less when zombies push you.",
    L"Makes the most of every powerup while it lasts.",
    L"Your stamina regains 20% faster, but no abilities, ghosts, sentry guns or chickens help you.",
    L"Raises your chance of finding better pickups.",
    L"Increases your damage in close combat.",
    L"Bullet time lasts 40% shorter for everybody.",
    L"Reduces time between Hand of God, Saw Blades, Venom, Aftershock, Fuse Bolt and Seekers (+upgrades) by 40%.",
    L"Upgrades the Turbine to pull in and cut up zombies (Requires Come Closer).",
    L"Earns you more from every kill.",
    L"Makes your kills bloodier.",
    L"Pressing fire sets off your remote explosives in midair.",
    L"Ghost pickups give you two ghost copies.",
    L"Turns grenades into incendiary grenades (Requires Remote Detonator).",
    L"The more damage you take, the more experience you gain.",
    L"Makes enemies hesitate before attacking you.",
    L"Upgrades Venom with self-exploding warheads (Requires Venom).",
    L"Increases the pushing power of your shots.",
    L"Powerups last 25% longer.",
    L"Pickups drift towards you.",
    L"Reduces time between Hand of God, Saw Blades, Venom, Aftershock, Fuse Bolt and Seekers (+upgrades) by 10%. Requires Xp Level 10.",
    L"Makes propane tanks explode with greater force.",
    L"Reduces reload time by 15%.",
    L"Gives unlimited ammunition while rage runs.",
    L"Quickens your reactions when enemies close in.",
    L"Slowly regenerates your health.",
    L"Gives two grenades and lets you throw grenades at the cursor.",
    L"Restores 100 health at once.",
    L"Periodically sends out three saw blades around you.",
    L"Periodically launches homing seekers at your enemies.",
    L"Makes your explosions throw out shrapnel.",
    L"Pick up powerups automatically (Requires Powerup Hook).",
    L"Makes your shots spark against armored enemies.",
    L"Combines with the ghost pickup to equip them with AA-12 shotguns with armor-piercing shells (Requires Fire Team).",
    L"Halves the push you take from zombies.",
    L"Your roll knocks down the enemies in your way.",
    L"Doubles your health regeneration speed when under 50 health and halves it when over (Requires Regeneration).",
    L"Strengthens your sentry guns against attackers.",
    L"Lets you hit back harder after you have been hurt.",
    L"Periodically releases venom darts around you.",
    L"Sentry gun pickups deploy weapon stations.",
    L"Combines with the ghost pickup to create a group of ghost fighters (Requires Mirror Image).",
    L"Doubles the Hand of God modifier effect.",
};

// A perk on the left needs every perk on the right on the same list.
struct Prerequisite {
  i32 perk;
  i32 needs[2];  // -1 where unused
};
constexpr Prerequisite kPrerequisites[] = {
    {8, {79, 26}}, {79, {26, -1}}, {19, {59, -1}}, {44, {21, 57}}, {21, {57, -1}}, {27, {76, -1}},
    {53, {76, -1}}, {29, {10, -1}}, {31, {66, -1}}, {36, {5, -1}}, {45, {15, -1}}, {50, {63, -1}},
    {68, {56, -1}}, {70, {23, -1}}, {73, {62, -1}}, {78, {49, -1}},
};

bool ValidPerk(i32 id) { return id >= 0 && id < kPerkListSize; }

// The last bad index logged, so that a corrupt value is reported once, not every frame.
u32 g_loggedBadIndex = kAutoPerkListCount;

}  // namespace

const wchar_t* Perk_GetName(i32 id) {
  if (id == kPerkUnlockWeapon) return L"Unlock Weapon";
  return ValidPerk(id) ? kPerkNames[id] : L"";
}

const wchar_t* Perk_GetDescription(i32 id) { return ValidPerk(id) ? kPerkDescriptions[id] : L""; }

u32 AutoPerk_GetListIndex() {
  const u32 index = g_MissionFlags.autoPerkList;
  if (index < kAutoPerkListCount) return index;
  if (g_loggedBadIndex != index) {
    Console_Printf(L"Auto-perk list %u out of range, using list 0", index);
    g_loggedBadIndex = index;
  }
  return 0;
}

void AutoPerk_Select(i32 id) {
  if (!ValidPerk(id)) return;
  u8* list = g_AutoPerkLists[AutoPerk_GetListIndex()];
  // The table lists every level of a perk's needs, so one pass suffices.
  for (const Prerequisite& p : kPrerequisites)
    if (p.perk == id)
      for (i32 need : p.needs)
        if (need >= 0) list[need] = 1;
}

void AutoPerk_Deselect(i32 id) {
  if (!ValidPerk(id)) return;
  u8* list = g_AutoPerkLists[AutoPerk_GetListIndex()];
  // Everything that needs id directly or through another perk goes; repeat
  // until nothing changes so the closure is complete whatever the table order.
  bool gone[kPerkListSize] = {};
  gone[id] = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Prerequisite& p : kPrerequisites) {
      if (gone[p.perk]) continue;
      for (i32 need : p.needs)
        if (need >= 0 && gone[need]) {
          gone[p.perk] = true;
          list[p.perk] = 0;
          changed = true;
          break;
        }
    }
  }
}

const u8* Perks_GetCurrentRow() { return g_AutoPerkListsActive[AutoPerk_GetListIndex()]; }
