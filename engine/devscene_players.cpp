// Scene verbs of the player's weapons: arm, grenades, experience and a kept aim point,
// and the shooting, walking and rolling report pairs of the first player.
#include <algorithm>
#include <cmath>

#include "combat/combat.h"
#include "engine/devscene.h"
#include "engine/engine.h"
#include "game/game.h"
#include "render/render.h"
#include "world/world.h"

namespace {

bool g_aimKept = false;
Vec3 g_aimPoint;

std::string NoOwner() { return "no player yet"; }

std::string Arm(const DevSceneArgs& args) {
  i32 row = 0;
  if (!args.Integer(0, &row) || row < 0 || row >= WeaponTable_Count()) return "ROW must be a weapon row";
  CActor* a = DevScene_GetOwner();
  if (!a) return NoOwner();
  Actor_SelectWeapon(a, row, true, true, false);
  a->clipAmmo = Weapon_GetMagazineSize(a);
  return "";
}

std::string Grenades(const DevSceneArgs& args) {
  i32 n = 0;
  if (!args.Integer(0, &n) || n < 0) return "N must be a count";
  CActor* a = DevScene_GetOwner();
  if (!a) return NoOwner();
  a->grenades = std::min(n, 15);
  return "";
}

// Experience as kills would give it; the score panel then sees the levels.
std::string Xp(const DevSceneArgs& args) {
  i32 n = 0;
  if (!args.Integer(0, &n) || n < 0) return "N must be an amount of experience";
  CActor* a = DevScene_GetOwner();
  if (!a) return NoOwner();
  a->xp += static_cast<u32>(n);
  return "";
}

std::string Aim(const DevSceneArgs& args) {
  Vec3 p;
  if (!args.Point(0, 0, &p)) return "X and Z must be numbers";
  g_aimPoint = p;
  g_aimKept = true;
  return "";
}

// The cursor goes to the screen point of the kept ground point, so that the
// player's cursor aim points there.
void KeepAim(u32) {
  if (!g_aimKept) return;
  CActor* a = DevScene_GetOwner();
  if (!a) return;
  Vec2 screen;
  const Vec3 ground{g_aimPoint.x, a->position.y, g_aimPoint.z};
  if (!Gfx_WorldToScreen(nullptr, ground, &screen)) return;
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return;
  Input_SetCursorPos(static_cast<i32>(std::lround(screen.x)), static_cast<i32>(std::lround(screen.y)));
}

// owner SLOT: the roster's player in that slot owns later lines (a whole
// game's own players, where no "player" line made one).
std::string Owner(const DevSceneArgs& args) {
  i32 slot = 0;
  if (!args.Integer(0, &slot) || slot < 0 || slot >= kPlayerSlots) return "SLOT must be 0 to 3";
  CActor* a = Player_GetActor(static_cast<u32>(slot));
  if (!a) return "no player in slot " + std::to_string(slot);
  DevScene_SetOwner(a);
  return "";
}

const DevSceneVerb kVerbs[] = {
    {"owner", 1, 1, "owner SLOT", Owner},
    {"arm", 1, 1, "arm ROW", Arm},
    {"grenades", 1, 1, "grenades N", Grenades},
    {"aim", 2, 2, "aim X Z", Aim},
    {"xp", 1, 1, "xp N", Xp},
};

CActor* FirstScenePlayer() {
  for (i32 n = 1; n <= 4096; ++n) {
    CActor* a = DevScene_GetActor(n);
    if (a && (a->flags & kActorFlagPlayer)) return a;
  }
  // Without scene players, the game's own (a --start game).
  if (CActor* owner = DevScene_GetOwner()) return owner;
  return Players_FirstLocalActor();
}

void Report(DevSceneReport& r) {
  const CActor* a = FirstScenePlayer();
  r.Add("shots", a ? a->shotsFired : 0);
  r.Add("hits", a ? a->shotsHit : 0);
  r.AddTenths("walked", a ? a->distanceWalked : 0.0);
  r.Add("reloads", a ? a->reloadsStarted : 0);
  r.Add("grenades", a ? a->grenadesThrown : 0);
  r.Add("rolls", a ? a->rollsStarted : 0);
}

}  // namespace

const DevSceneFamily g_DevScenePlayers{kVerbs, sizeof kVerbs / sizeof kVerbs[0], Report, KeepAim};
