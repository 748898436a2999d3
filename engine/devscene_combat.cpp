// Scene verbs of combat: a hit on a scene actor by the scene's owner, and
// the report pairs of deaths, kill rewards and the hits an enemy took.
#include <cstdlib>
#include <string>

#include "combat/combat.h"
#include "engine/devscene.h"
#include "engine/engine.h"
#include "world/world.h"

namespace {

constexpr i32 kMaxSceneActors = 1024;

// hit INDEX AMOUNT FLAGS: the owner hits scene actor INDEX from a point 1 m
// from the victim toward the owner.
std::string Hit(const DevSceneArgs& args) {
  i32 index = 0, flags = 0;
  f32 amount = 0;
  if (!args.Integer(0, &index)) return "INDEX must be a whole number";
  if (!args.Number(1, &amount)) return "AMOUNT must be a number";
  const std::string& word = args.Word(2);
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(word.c_str(), &end, 0);
  if (word.empty() || !end || *end || parsed > 0xFFFFFFFFul) return "FLAGS must be a number (0x.. for hex)";
  flags = static_cast<i32>(parsed);
  CActor* victim = DevScene_GetActor(index);
  if (!victim) return "no scene actor " + std::to_string(index);
  CActor* owner = DevScene_GetOwner();
  Vec3 hit = victim->position;
  if (owner) {
    Vec3 toward{owner->position.x - victim->position.x, 0, owner->position.z - victim->position.z};
    if (Vec3_Length(toward) > 1e-3f) hit = victim->position + Vec3_Normalize(toward) * kInchesPerMeter;
  }
  Actor_ApplyDamage(victim, amount, owner, &hit, static_cast<u32>(flags));
  return "";
}

// hitnpc AMOUNT FLAGS: the owner (or no one) hits the level's living medic,
// victim or scarecrow, as an enemy's blow or a stray shot would.
std::string HitNpc(const DevSceneArgs& args) {
  f32 amount = 0;
  if (!args.Number(0, &amount)) return "AMOUNT must be a number";
  const std::string& word = args.Word(1);
  char* end = nullptr;
  const unsigned long flags = std::strtoul(word.c_str(), &end, 0);
  if (word.empty() || !end || *end || flags > 0xFFFFFFFFul) return "FLAGS must be a number (0x.. for hex)";
  CActor* npc = World_FindLivingNpc();
  if (!npc) return "no living medic, victim or scarecrow";
  Actor_ApplyDamage(npc, amount, DevScene_GetOwner(), &npc->position, static_cast<u32>(flags));
  return "";
}

const DevSceneVerb kVerbs[] = {
    {"hit", 3, 3, "hit INDEX AMOUNT FLAGS", Hit},
    {"hitnpc", 2, 2, "hitnpc AMOUNT FLAGS", HitNpc},
};

void Report(DevSceneReport& r) {
  i64 swapped = 0;
  for (CActor* a = Actor_GetListHead(); a; a = a->next)
    if (a->isEnemy && a->health <= 0 && a->swapped) ++swapped;
  r.Add("swapped", swapped);
  // The first scene player (scene actors that are gone answer null).
  CActor* player = nullptr;
  for (i32 i = 1; i <= kMaxSceneActors && !player; ++i)
    if (CActor* a = DevScene_GetActor(i); a && Actor_IsPlayerCharacter(a)) player = a;
  r.Add("kills", player ? player->kills : 0);
  r.Add("score", player ? player->score : 0);
  // The hits the last scene enemy took, and the last of them as it arrived.
  CActor* enemy = nullptr;
  for (i32 i = kMaxSceneActors; i >= 1 && !enemy; --i)
    if (CActor* a = DevScene_GetActor(i); a && a->isEnemy) enemy = a;
  r.Add("enemy hits", enemy ? enemy->hitsReceived : 0);
  r.AddTenths("enemy last hit", enemy ? enemy->lastHitAmount : 0);
  r.Add("enemy last hit flags", enemy ? enemy->lastHitFlags : 0);
}

}  // namespace

const DevSceneFamily g_DevSceneCombat{kVerbs, sizeof kVerbs / sizeof kVerbs[0], Report};
