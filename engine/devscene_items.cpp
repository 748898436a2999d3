// Scene verbs of items and pickups: an item started on the owner, item and
// weapon pickups laid at a point, and the items, perks, weapon and experience
// report pairs of the first scene player.
#include <string>

#include "combat/combat.h"
#include "engine/devscene.h"
#include "engine/engine.h"
#include "world/pickup.h"
#include "world/world.h"

namespace {

constexpr i32 kMaxSceneActors = 1024;

std::string Item(const DevSceneArgs& args) {
  i32 slot = 0;
  if (!args.Integer(0, &slot) || slot < 0 || slot >= kItemSlots) return "SLOT must be 0 to 31";
  CActor* a = DevScene_GetOwner();
  if (!a) return "no player yet";
  if (!Actor_UseItem(a, slot, &a->position)) return "the item did not start";
  return "";
}

std::string Pickup(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(1, 0, &at)) return "X and Z must be numbers";
  CActor* a = World_SpawnPickup(&at, args.Word(0).c_str());
  if (!a) return "no pickup " + args.Word(0);
  DevScene_AddActor(a);
  return "";
}

std::string WeaponPickup(const DevSceneArgs& args) {
  i32 row = 0;
  Vec3 at;
  if (!args.Integer(0, &row) || row < 0 || row >= WeaponTable_Count()) return "ROW must be a weapon row";
  if (!args.Point(1, 0, &at)) return "X and Z must be numbers";
  CActor* a = World_SpawnWeaponPickup(&at, row);
  if (!a) return "no weapon pickup " + args.Word(0);
  DevScene_AddActor(a);
  return "";
}

const DevSceneVerb kVerbs[] = {
    {"item", 1, 1, "item SLOT", Item},
    {"pickup", 3, 3, "pickup NAME X Z", Pickup},
    {"weaponpickup", 3, 3, "weaponpickup ROW X Z", WeaponPickup},
};

void Report(DevSceneReport& r) {
  const CActor* a = nullptr;
  for (i32 i = 1; i <= kMaxSceneActors && !a; ++i)
    if (CActor* c = DevScene_GetActor(i); c && Actor_IsPlayerCharacter(c)) a = c;
  r.Add("grenades held", a ? a->grenades : 0);
  r.Add("items", a ? a->itemsCollected : 0);
  r.Add("running", a ? Actor_CountHeldItems(a) : 0);
  r.Add("perks", a ? a->perkPicks : 0);
  r.Add("weapon", a ? a->weapon : 0);
  r.Add("xp", a ? static_cast<i64>(a->xp) : 0);
}

}  // namespace

const DevSceneFamily g_DevSceneItems{kVerbs, sizeof kVerbs / sizeof kVerbs[0], Report};
