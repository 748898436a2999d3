// Scene verbs of the second family of world objects: zombie groups, sentry
// guns, barricades and fences, pickups, the bouncing betty and the thrown
// grenade, thumpers, turbines, bolts, saws, strikes and screen markers, and
// their report pairs.
#include <cmath>
#include <strings.h>

#include "engine/devscene.h"
#include "engine/engine.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr f32 kDeviceHeight = 1.968504f;  // thumpers and turbines stand 5 cm up
constexpr f32 kShotHeight = 39.37008f;    // 1 m
constexpr const char* kMarkerTexture = "textures\\gui\\tutarrow1.tga";

std::string BadPoint() { return "X and Z must be numbers"; }

// A ground direction from words i and i + 1, made a unit vector.
bool Direction(const DevSceneArgs& args, size_t i, Vec3* out) {
  Vec3 d;
  if (!args.Point(i, 0, &d) || Vec3_Length(d) == 0) return false;
  *out = Vec3_Normalize(d);
  return true;
}

std::string Group(const DevSceneArgs& args) {
  ZombieGroupEntity g;
  if (!args.Integer(0, &g.type) || !args.Integer(1, &g.count) || !args.Integer(2, &g.divisor))
    return "TYPE, COUNT and DIVISOR must be whole numbers";
  if (g.count < 0 || g.divisor < 0) return "COUNT and DIVISOR must not be negative";
  if (!args.Point(3, 0, &g.centre)) return BadPoint();
  const i32 before = World_CountLivingEnemies();
  World_SpawnZombies(&g, 0);
  return World_CountLivingEnemies() > before ? "" : "no zombie was made";
}

std::string Turret(const DevSceneArgs& args) {
  Vec3 at;
  f32 life = 0;
  if (!args.Point(0, 0, &at)) return BadPoint();
  if (!args.Number(2, &life) || life < 0) return "LIFE must be a number, 0 or more";
  u8 station = 0;
  if (args.Count() > 3) {
    if (strcasecmp(args.Word(3).c_str(), "station") != 0) return "the fourth word may only be station";
    station = 1;
  }
  return Turret_Deploy(&at, DevScene_GetOwner(), station, life) ? "" : "no turret was made";
}

std::string Barricade(const DevSceneArgs& args) {
  Vec3 at;
  i32 stage = 0;
  f32 yaw = 0;
  if (!args.Point(0, 0, &at)) return BadPoint();
  if (!args.Integer(2, &stage) || !args.Number(3, &yaw)) return "STAGE and YAW must be numbers";
  return World_SpawnBarricadeBlock(&at, stage, yaw, 1) ? "" : "no block was made (stage 1 to 5)";
}

std::string Fence(const DevSceneArgs& args) {
  Vec3 at;
  i32 stage = 0;
  if (!args.Point(0, 0, &at)) return BadPoint();
  if (!args.Integer(2, &stage)) return "STAGE must be a whole number";
  return World_SpawnFence(&at, stage) ? "" : "no fence was made (stage 0 to 5)";
}

std::string HitBarricade(const DevSceneArgs& args) {
  Vec3 at;
  f32 damage = 0;
  if (!args.Point(0, 0, &at)) return BadPoint();
  if (!args.Number(2, &damage)) return "DAMAGE must be a number";
  const std::string& which = args.Word(3);
  const bool fence = strcasecmp(which.c_str(), "fence") == 0;
  if (!fence && strcasecmp(which.c_str(), "block") != 0) return "the last word must be block or fence";
  f32 d = 0;
  if (fence) World_FindNearestFence(&at, &d);
  else World_FindNearestBarricadeBlock(&at, &d);
  if (!(d < 98.4252f)) return "no piece within 2.5 m";
  World_HitNearestBarricade(&at, damage, fence ? 1 : 0);
  return "";
}

std::string Pickup(const DevSceneArgs& args) {
  Vec3 at;
  if (!args.Point(1, 0, &at)) return BadPoint();
  CActor* a = World_SpawnPickup(&at, args.Word(0).c_str());
  if (!a) return "no pickup " + args.Word(0);
  DevScene_AddActor(a);
  return "";
}

std::string Weapon(const DevSceneArgs& args) {
  i32 row = 0;
  Vec3 at;
  if (!args.Integer(0, &row)) return "ROW must be a whole number";
  if (!args.Point(1, 0, &at)) return BadPoint();
  CActor* a = World_SpawnWeaponPickup(&at, row);
  if (!a) return "no weapon pickup of row " + args.Word(0);
  DevScene_AddActor(a);
  return "";
}

std::string Betty(const DevSceneArgs& args) {
  i32 index = 0;
  if (!args.Integer(0, &index)) return "INDEX must be a whole number";
  CActor* trigger = DevScene_GetActor(index);
  if (!trigger) return "no scene actor " + args.Word(0);
  World_SpawnBouncingBetty(DevScene_GetOwner(), trigger);
  return "";
}

std::string Grenade(const DevSceneArgs& args) {
  Vec3 at, dir;
  if (!args.Point(0, kShotHeight, &at)) return BadPoint();
  if (!Direction(args, 2, &dir)) return "DX and DZ must be numbers, not both 0";
  World_ThrowGrenade(DevScene_GetOwner(), &at, &dir);
  return "";
}

template <typename Create>
std::string Device(const DevSceneArgs& args, Create create) {
  Vec3 at;
  f32 life = 0;
  if (!args.Point(0, kDeviceHeight, &at)) return BadPoint();
  if (!args.Number(2, &life) || life <= 0) return "LIFE must be a number above 0";
  return create(&at, DevScene_GetOwner(), life) ? "" : "nothing was made";
}

std::string Thumper(const DevSceneArgs& args) { return Device(args, Thumper_Create); }
std::string Turbine(const DevSceneArgs& args) { return Device(args, Turbine_Create); }

std::string Bolt(const DevSceneArgs& args) {
  Vec3 at, dir;
  if (!args.Point(0, 0, &at)) return BadPoint();
  if (!Direction(args, 2, &dir)) return "DX and DZ must be numbers, not both 0";
  return Bolt_Create(DevScene_GetOwner(), &at, &dir, 1) ? "" : "no bolt was made";
}

std::string Saw(const DevSceneArgs& args) {
  Vec3 at, dir;
  if (!args.Point(0, kShotHeight, &at)) return BadPoint();
  if (!Direction(args, 2, &dir)) return "DX and DZ must be numbers, not both 0";
  const Vec3 velocity = dir * 236.22047f;  // 6 m/s
  return Saw_Create(&at, &velocity, DevScene_GetOwner(), 5.0f) ? "" : "no saw was made";
}

std::string Strike(const DevSceneArgs&) {
  if (!DevScene_GetOwner()) return "a strike needs a player";
  return Seeker_Create(DevScene_GetOwner()) ? "" : "no enemy left to strike";
}

std::string Marker(const DevSceneArgs& args) {
  f32 x = 0, y = 0, life = 0;
  if (!args.Number(0, &x) || !args.Number(1, &y)) return "X and Y must be numbers";
  if (!args.Number(2, &life) || life < 0) return "LIFE must be a number, 0 or more";
  return Marker_Create(x, y, Texture_Load(kMarkerTexture), life) ? "" : "no marker was made";
}

const DevSceneVerb kVerbs[] = {
    {"group", 5, 5, "group TYPE COUNT DIVISOR X Z", Group},
    {"turret", 3, 4, "turret X Z LIFE [station]", Turret},
    {"barricade", 4, 4, "barricade X Z STAGE YAW", Barricade},
    {"fence", 3, 3, "fence X Z STAGE", Fence},
    {"hitbarricade", 4, 4, "hitbarricade X Z DAMAGE block|fence", HitBarricade},
    {"pickup", 3, 3, "pickup NAME X Z", Pickup},
    {"weapon", 3, 3, "weapon ROW X Z", Weapon},
    {"betty", 1, 1, "betty INDEX", Betty},
    {"grenade", 4, 4, "grenade X Z DX DZ", Grenade},
    {"thumper", 3, 3, "thumper X Z LIFE", Thumper},
    {"turbine", 3, 3, "turbine X Z LIFE", Turbine},
    {"bolt", 4, 4, "bolt X Z DX DZ", Bolt},
    {"saw", 4, 4, "saw X Z DX DZ", Saw},
    {"strike", 0, 0, "strike", Strike},
    {"marker", 3, 3, "marker X Y LIFE", Marker},
};

i64 CountKinds(i32 a, i32 b) {
  i64 n = 0;
  for (CActor* x = Actor_GetListHead(); x; x = x->next) n += x->objectKind == a || x->objectKind == b;
  return n;
}

void Report(DevSceneReport& r) {
  r.Add("turrets", Turret_Count());
  r.Add("thumpers", Thumper_Count());
  r.Add("turbines", Turbine_Count());
  r.Add("bolts", g_BoltCount);
  r.Add("saws", Saw_Count());
  r.Add("strikes", g_SeekerCount);
  r.Add("markers", Marker_Count());
  r.Add("intact pieces", CountKinds(kKindBarricade, kKindFence));
  r.Add("broken pieces", CountKinds(kKindBarricadeDamaged, kKindFenceDamaged));
}

}  // namespace

const DevSceneFamily g_DevSceneDefences{kVerbs, sizeof kVerbs / sizeof kVerbs[0], Report};
