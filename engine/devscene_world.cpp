// Scene verbs of the world objects: characters, pickups, projectiles, mines,
// homing shots, chickens, flashes and explosions, and their report pairs.
#include <cmath>
#include <strings.h>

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

// A player of the roster (the first free slot) standing at the point.
std::string Player(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(1, 0, &at)) return BadPoint();
  const std::string& model = args.Word(0);
  const i32 playerClass = Class_FromModel(model.c_str());
  if (playerClass < 0) return model + " is not a player model (hero, tyler, medic or scout)";
  const i32 slot = Players_FirstFreeSlot();
  if (slot < 0) return "no free player slot";
  if (!Player_Spawn(static_cast<u32>(slot), playerClass, 0, true)) return "no model " + model;
  CActor* a = Player_GetActor(static_cast<u32>(slot));
  Actor_SetPosition(a, at);
  a->prevPosition = a->netPosition = at;
  Physics_SetControllerPosition(a->controller, at);
  a->moveTarget = Vec3{at.x, at.y, at.z + 100.0f};  // aiming ahead (+z)
  DevScene_AddActor(a);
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

// Shots from the owner (none: from nobody).
std::string Shot(const DevSceneArgs& args) {
  i32 row = 0;
  Vec3 at;
  f32 dx = 0, dz = 0;
  if (!args.Integer(0, &row)) return "ROW must be a whole number";
  if (!args.Point(1, kShotHeight, &at) || !args.Number(3, &dx) || !args.Number(4, &dz))
    return "X, Z, DX and DZ must be numbers";
  const WeaponDef* w = row >= 0 && row < WeaponTable_Count() ? WeaponTable_Get(row) : nullptr;
  if (!w) return "no weapon row " + args.Word(0);
  const Vec3 dir = Vec3_Normalize(Vec3{dx, 0, dz});
  if (dir == Vec3{}) return "DX DZ give no direction";
  const Vec3 velocity = dir * (w->projectileSpeed * 39.370079f);
  if (!Projectile_Spawn(DevScene_GetOwner(), row, &at, &velocity, nullptr, 0)) return "no projectile was made";
  return "";
}

std::string MineVerb(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(0, 0, &at)) return BadPoint();
  const bool enemy = args.Count() == 3;
  if (enemy && args.Word(2) != "enemy") return "the third word may only be enemy";
  if (!Mine_Place(&at, enemy ? nullptr : DevScene_GetOwner(), 1, enemy ? 1 : 0)) return "no mine was made";
  return "";
}

std::string Seeker(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(0, kShotHeight, &at)) return BadPoint();
  if (!HomingShot_Spawn(kHomingSeeks | kHomingExplodes, &at, nullptr, DevScene_GetOwner(), 0, 6.5f))
    return "no seeker was made";
  return "";
}

std::string Venom(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(0, kShotHeight, &at)) return BadPoint();
  CActor* owner = DevScene_GetOwner();
  if (!owner) return "venom needs a player";
  const i32 before = HomingShot_Count();
  World_ReleaseVenomDarts(&at, owner);
  if (HomingShot_Count() == before) return "no dart was made";
  return "";
}

std::string ChickensVerb(const DevSceneArgs& args) {
  i32 n = 0;
  f32 life = 0;
  if (!args.Integer(0, &n) || n < 1 || n > 64) return "N must be 1 to 64";
  if (!args.Number(1, &life) || !(life > 0)) return "LIFE must be above 0";
  CActor* owner = DevScene_GetOwner();
  if (!owner) return "chickens need a player";
  i32 made = 0;
  for (i32 i = 0; i < n; ++i) made += Chickens_SpawnFlock(&owner->position, owner, 1.5f * 39.37008f, life) != nullptr;
  if (!made) return "no chicken was made";
  return "";
}

std::string Flash(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(0, 0, &at)) return BadPoint();
  const i32 before = Effect_Count();
  World_FlashEffect(&at);
  if (Effect_Count() == before) return "no flash was shown";
  return "";
}

const DevSceneVerb kVerbs[] = {
    {"player", 3, 3, "player MODEL X Z", Player},
    {"zombie", 3, 3, "zombie NAME X Z", Zombie},
    {"gasbottle", 2, 2, "gasbottle X Z", GasBottle},
    {"shot", 5, 5, "shot ROW X Z DX DZ", Shot},
    {"mine", 2, 3, "mine X Z [enemy]", MineVerb},
    {"seeker", 2, 2, "seeker X Z", Seeker},
    {"venom", 2, 2, "venom X Z", Venom},
    {"chickens", 2, 2, "chickens N LIFE", ChickensVerb},
    {"flash", 2, 2, "flash X Z", Flash},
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
  r.Add("projectiles", Projectile_Count());
  r.Add("mines", Mine_Count());
  r.Add("homing shots", HomingShot_Count());
  r.Add("chickens", Chickens_Count());
  r.Add("sprite effects", Effect_Count());
  r.Add("explosions", g_ExplosionCount);
}

}  // namespace

const DevSceneFamily g_DevSceneWorldObjects{kVerbs, sizeof kVerbs / sizeof kVerbs[0], Report};
