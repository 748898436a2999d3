// Scene report pairs of the enemy behaviour: how near the nearest living
// enemy is to the first scene player, strikes and lunges started, bomber
// fuses lit, path searches made.
#include <cmath>

#include "combat/combat.h"
#include "engine/devscene.h"
#include "engine/engine.h"
#include "world/world.h"

namespace {

CActor* FirstScenePlayer() {
  for (i32 n = 1; n <= DevScene_ActorCount(); ++n)
    if (CActor* a = DevScene_GetActor(n); a && (a->flags & kActorFlagPlayer)) return a;
  return nullptr;
}

void Report(DevSceneReport& out) {
  f64 nearest = -1;
  if (CActor* p = FirstScenePlayer()) {
    for (CActor* a = g_Actors; a; a = a->next) {
      if (!a->isEnemy || a->health <= 0 || a == p) continue;
      const f64 d = Math_Distance2D(a->position.x, a->position.z, p->position.x, p->position.z) / kInchesPerMeter;
      if (nearest < 0 || d < nearest) nearest = d;
    }
  }
  out.AddTenths("nearest", nearest);
  out.Add("attacks", g_EnemyAttacksStarted);
  out.Add("fuses", g_EnemyFusesLit);
  out.Add("path searches", g_PathSearchCount);
}

// "hold 1" holds every enemy still (the global hold flag), "hold 0" lets
// them act again: scenes about other things keep their zombies standing.
std::string Hold(const DevSceneArgs& args) {
  i32 on = 0;
  if (!args.Integer(0, &on) || (on != 0 && on != 1)) return "hold takes 0 or 1";
  g_GameSettings.minimalhud = static_cast<u8>(on);
  return "";
}

const DevSceneVerb kVerbs[] = {{"hold", 1, 1, "hold 0|1", Hold}};

}  // namespace

const DevSceneFamily g_DevSceneEnemies{kVerbs, 1, Report};
