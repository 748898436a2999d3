// Scene verbs of the world objects: characters, pickups, projectiles, mines,
// homing shots, chickens, flashes and explosions, and their report pairs.
#include <cmath>

#include "engine/devscene.h"
#include "engine/engine.h"
#include "game/game.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr f32 kShotHeight = 39.37008f;  // 1 m

std::string BadPoint() { return "X and Z must be numbers"; }

// A character of the registry standing at the point, animated in place.
CActor* StandCharacter(const std::string& model, const Vec3& at) {
  CActor* a = Actor_CreateByName(model.c_str());
  if (!a) return nullptr;
  a->position = at;
  a->prevPosition = at;
  Actor_SetKindFromName(a);
  Actor_BindBones(a);
  Actor_PlayAnimation(a, 0, false, 0.0f, true, 1.0f);
  DevScene_AddActor(a);
  return a;
}

std::string Player(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(1, 0, &at)) return BadPoint();
  const std::string& model = args.Word(0);
  CActor* a = StandCharacter(model, at);
  if (!a) return "no model " + model;
  // Updated with the players (the pass leaves it out).
  a->flags |= kActorFlagPlayer | kActorFlagPlayerUpdate;
  a->isEnemy = 0;
  a->playerClass = Player_ClassFromModelName(model.c_str());
  a->weaponSubmeshBase = Player_WeaponSubmeshBase(a->playerClass);
  Actor_UpdateWeaponSubmeshes(a);
  a->moveTarget = Vec3{at.x, at.y, at.z + 100.0f};  // aiming ahead (+z)
  // A seat in the roster, so that the players' queries see it.
  i32 slot = Players_FirstFreeSlot();
  if (slot >= 0) g_PlayerSlots[slot].actor = a;
  DevScene_SetOwner(a);
  return "";
}

std::string Zombie(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(1, 0, &at)) return BadPoint();
  const std::string& name = args.Word(0);
  CActor* a = StandCharacter(name, at);
  if (!a) return "no model " + name;
  if (!Actor_IsEnemy(a)) Console_Printf(L"Scene: %hs is not an enemy", name.c_str());
  return "";
}

std::string GasBottle(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(0, 0, &at)) return BadPoint();
  CActor* a = StandCharacter("gasbottle", at);
  if (!a) return "no model gasbottle";
  a->objectKind = kKindPickup;
  return "";
}

std::string ExplosionVerb(const DevSceneArgs& args) {
  i32 type = 0;
  Vec3 at;
  if (!args.Integer(0, &type) || type <= 0) return "TYPE must be a positive number";
  if (!args.Point(1, 0, &at)) return BadPoint();
  if (!Explosion_Create(DevScene_GetOwner(), static_cast<u32>(type), &at, nullptr)) return "no explosion was made";
  return "";
}

const DevSceneVerb kVerbs[] = {
    {"player", 3, 3, "player MODEL X Z", Player},
    {"zombie", 3, 3, "zombie NAME X Z", Zombie},
    {"gasbottle", 2, 2, "gasbottle X Z", GasBottle},
    {"explosion", 3, 3, "explosion TYPE X Z", ExplosionVerb},
};

i64 CountActors(bool (*accept)(const CActor*)) {
  i64 n = 0;
  for (CActor* a = Actor_GetListHead(); a; a = a->next) n += accept(a);
  return n;
}

void Report(DevSceneReport& r) {
  r.Add("enemies", World_CountLivingEnemies());
  r.Add("bodies", World_CountEnemyBodies());
  r.Add("pickups", CountActors([](const CActor* a) { return Actor_IsCollectible(a) || a->objectKind == kKindPickup; }));
  r.Add("debris", CountActors([](const CActor* a) {
          return a->objectKind == kKindGasBottleDebris || a->objectKind == kKindKillDebris;
        }));
  r.Add("explosions", g_ExplosionCount);
}

}  // namespace

const DevSceneFamily g_DevSceneWorldObjects{kVerbs, sizeof kVerbs / sizeof kVerbs[0], Report};
