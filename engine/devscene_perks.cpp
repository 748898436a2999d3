// Scene verb of perks: the scene's owner takes a perk pick.
#include <string>

#include "combat/combat.h"
#include "engine/devscene.h"
#include "world/world.h"

namespace {

// perk N: Actor_ApplyPerk on the owner (0..79 or 99; others are refused here
// so that a typing slip shows in the log).
std::string Perk(const DevSceneArgs& args) {
  i32 perk = 0;
  if (!args.Integer(0, &perk) || !((perk >= 0 && perk < kPerkCount) || perk == 99))
    return "N must be a perk 0..79 or 99";
  CActor* a = DevScene_GetOwner();
  if (!a) return "no player yet";
  Actor_ApplyPerk(a, perk);
  return "";
}

const DevSceneVerb kVerbs[] = {
    {"perk", 1, 1, "perk N", Perk},
};

}  // namespace

const DevSceneFamily g_DevScenePerks{kVerbs, sizeof kVerbs / sizeof kVerbs[0], nullptr};
