// Every enemy enters the world through World_SpawnZombie; level groups are
// laid out on top of it: lines and grids facing the middle of the level,
// mirrored pairs, four sides of a square, a ring round the centre, or a pack
// round a leader.
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"
#include "world/world_internal.h"

namespace {

constexpr f32 kSpacing = 39.370079f;      // 1 m
constexpr f32 kWideSpacing = 43.307087f;  // 1.1 m
constexpr f32 kSideOffset = 275.59055f;   // 7 m
constexpr f32 kRingRadius = 354.3307f;
// Repeated type picks for one member, at most.
constexpr int kMaxTypePicks = 32;

const char* PickTypeName(i32 choice) { return Zombie_TypeName(Zombie_PickType(choice)); }

// Spacing factor of a formation type with k members a line.
f32 SpacingFactor(i32 type, i32 k) {
  const f32 root = std::sqrt(static_cast<f32>(k));
  switch (type) {
    case 2:
    case 11: return root;
    case 3:
    case 10: return root * 0.5f;
    case 4: return 6.0f;
    default: return 1.0f;
  }
}

f32 RandomSign() { return Math_RandomFloat01() < 0.5f ? -1.0f : 1.0f; }

void SpawnLeaderGroup(const ZombieGroupEntity& g, i32 n, i32 k, i32 groupId) {
  Vec3 centre{354.3307f, 0, 0};
  if (groupId > 0) {
    const f32 range = Level_GetViewRange();
    centre.x = (0.25f + 0.5f * Math_RandomFloat01()) * range;
    centre.x *= RandomSign();
    centre.z = (0.25f + 0.5f * Math_RandomFloat01()) * range;
    centre.z *= RandomSign();
  }
  const u32 leaderBit = g.leaderType >= 0 && g.leaderType < 32 ? 1u << g.leaderType : 0;
  CActor* leader = World_SpawnZombie(Zombie_TypeName(leaderBit), &centre);
  if (leader) leader->instantKill = 1;
  for (i32 j = 0; j < n - 1; ++j) {
    const f32 angle = static_cast<f32>(j) * 358.0f / static_cast<f32>(k) * kDegToRad;
    const f32 distance = (1.0f + 4.0f * Math_RandomFloat01()) * kInchesPerMeter;
    Vec3 p{centre.x + std::cos(angle) * distance, centre.y, centre.z + std::sin(angle) * distance};
    CActor* follower = World_SpawnZombie(PickTypeName(0), &p);
    if (!follower) break;
    Actor_SetAnimationTime(follower, Math_RandomFloat(0, 0.9f));
    follower->target = leader;
  }
}

void SpawnRing(i32 n, i32 k) {
  // Only successful spawns count; a failed one ends the ring, so a missing
  // model cannot keep it trying.
  for (i32 j = 0; j < n; ++j) {
    const f32 angle = static_cast<f32>(j) * 716.0f / static_cast<f32>(k) * kDegToRad;
    const f32 distance = (0.9f + 0.2f * Math_RandomFloat01()) * kRingRadius;
    Vec3 p{std::cos(angle) * distance, 0, std::sin(angle) * distance};
    p.x += (0.6f * Math_RandomFloat01() - 0.3f) * kInchesPerMeter;
    p.z += (0.6f * Math_RandomFloat01() - 0.3f) * kInchesPerMeter;
    CActor* a = World_SpawnZombie(PickTypeName(0), &p);
    if (!a) return;
    Actor_SetAnimationTime(a, Math_RandomFloat(0, 0.9f));
    a->pauseTimer = 5.0f;  // stunned: it stands still at first
  }
}

}  // namespace

CActor* World_SpawnZombie(const char* modelName, const Vec3* point, f32) {
  Vec3 p = point ? *point : Vec3{};
  if (Game_IsBarricade() && PathMap_GetCell(p) != ' ') p.z += 29.527559f;
  Cal3DActor* tmpl = modelName ? Cal3DActor_FindByName(modelName) : nullptr;
  CActor* a = tmpl ? Actor_Create(Gfx_GetDevice(), tmpl) : nullptr;
  if (!a) {
    Console_Printf(L"Error: Failed to create instance: %hs", modelName ? modelName : "");
    return nullptr;
  }
  a->position = p;
  a->prevPosition = p;
  a->netPosition = p;
  if (g_VideoSettings.shadowquality != 1) Actor_AttachShadowDecal(a);

  a->speedFactor = 0.8f + 0.2f * Math_RandomFloat01();
  Actor_PlayAnimation(a, 3, false, 0.3f, true, 1.0f);
  const bool boss = Actor_IsBoss(a);
  if (!boss) Actor_RollSpawnFlag(a);
  Actor_BindBones(a);
  if (boss) a->showHealthBar = 1;
  if (Actor_IsFatHeadless(a)) {
    a->repathCountdown = 0;
    a->retarget = 1;
  }
  if (!Net_IsOnlineGame() && Actor_IsZombieFat(a)) a->gutBurstable = 1;
  if (Level_IsPathMapFromImage()) {
    a->canPath = 1;
    Actor_UpdateZombieMovement(a);
  }
  a->enemyType = Zombie_TypeFromName(modelName);
  // A bomber's charge is live until a roll makes it safe or it bursts.
  if (Actor_IsBomber(a)) a->bomberArmed = 1;
  if (Actor_IsBoss(a)) g_NoLivingBossThisPass = 0;
  const f64 turn = Actor_AngleToTarget(a, Vec3{}, 5.0f);
  if (turn != 0) a->yaw += static_cast<f32>(turn) * kDegToRad;
  if (Actor_IsZombieThin(a) && Math_RandomFloat01() < 0.5f) a->thinStagger = 1;
  a->spawnAnimSpeed = 1.5f;
  return a;
}

void World_SpawnZombies(const ZombieGroupEntity* g, i32 groupId) {
  if (!g || g->count <= 0 || g->divisor < 0) return;
  const i32 n = g->count;
  const i32 k = g->divisor > 0 ? n / g->divisor : n;
  // A group smaller than its divisor has no members a line: the angles use 1.
  const i32 perLine = k > 0 ? k : 1;
  const i32 lines = static_cast<i32>(std::floor(SpacingFactor(g->type, k)));
  if (g->leader) {
    SpawnLeaderGroup(*g, n, perLine, groupId);
    return;
  }
  if (g->type == 7) {
    SpawnRing(n, perLine);
    return;
  }
  if (g->centre.x == 0 && g->centre.z == 0) {
    Vec3 start = Level_GetDefaultGroupPoint();
    World_SpawnZombieGroup(&start, n, lines, 1, 0, groupId, g->type);
    return;
  }
  const Vec3 front{0, 0, -kSideOffset}, back{0, 0, kSideOffset};
  const Vec3 right{kSideOffset, 0, 0}, left{-kSideOffset, 0, 0};
  switch (g->type) {
    case 5:
      World_SpawnZombieGroup(&front, n / 2, lines, 0, 0, groupId, 2);
      World_SpawnZombieGroup(&back, n / 2, lines, 0, 0, groupId, 2);
      break;
    case 6:
      World_SpawnZombieGroup(&right, n / 2, lines, 1, 0, groupId, 2);
      World_SpawnZombieGroup(&left, n / 2, lines, 1, 0, groupId, 2);
      break;
    case 8:
    case 9: {
      const i32 formation = g->type == 8 ? 2 : 4;
      World_SpawnZombieGroup(&right, n / 4, 1, 1, 0, groupId, formation);
      World_SpawnZombieGroup(&left, n / 4, 1, 1, 0, groupId, formation);
      World_SpawnZombieGroup(&front, n / 4, 1, 0, 0, groupId, formation);
      World_SpawnZombieGroup(&back, n / 4, 1, 0, 0, groupId, formation);
      break;
    }
    default:
      World_SpawnZombieGroup(&g->centre, n, lines, 1, 0, groupId, g->type);
      break;
  }
}

i32 World_SpawnZombieGroup(const Vec3* start, i32 count, i32 lines, u8 alongZ, i32 typeChoice, i32,
                           i32 formation) {
  if (!start || count <= 0 || lines <= 0) return 0;
  Vec3 origin = *start;
  f32 facing = 0;  // +1 or -1 toward the centre line, across the lines
  if (alongZ) {
    origin.z = 0;
    facing = start->x < 0 ? 1.0f : start->x > 0 ? -1.0f : 0.0f;
  } else {
    origin.x = 0;
    facing = start->z < 0 ? 1.0f : start->z > 0 ? -1.0f : 0.0f;
  }
  const f32 spacing = formation == 4 || Game_GetType() == kGameTutorial ? kWideSpacing : kSpacing;
  const i32 m = count / lines > 0 ? count / lines : 1;
  const f32 along = alongZ ? 1.0f : -1.0f;  // z grows along z, x shrinks along x
  if (formation != 4) {
    if (alongZ) origin.z -= static_cast<f32>(m) * spacing / 2;
    else origin.x += static_cast<f32>(m) * spacing / 2;
  }

  i32 spawned = 0, line = 0, inLine = 0;
  u32 previousType = 0;
  Vec3 point = origin;
  for (i32 member = 0; member < count; ++member) {
    u32 type = 0;
    for (int pick = 0; pick < kMaxTypePicks; ++pick) {
      type = Zombie_PickType(typeChoice);
      if (World_EqualNoCase(Zombie_TypeName(type), "zombiefat") && !(Math_RandomFloat01() < 0.5f)) continue;
      if (member > 0 && type == previousType && !(Math_RandomFloat01() < 0.3f)) continue;
      break;
    }
    previousType = type;
    Vec3 p = point;
    if (formation != 10) {
      p.x += (Math_RandomFloat01() - 0.5f) * spacing;
      p.z += (Math_RandomFloat01() - 0.5f) * spacing;
    }
    CActor* a = World_SpawnZombie(Zombie_TypeName(type), &p);
    if (!a) break;
    ++spawned;
    Actor_SetAnimationTime(a, Math_RandomFloat(0, 0.5f));
    a->pauseTimer = 0;
    if (alongZ && facing < 0) a->yaw = 1.5707964f;
    else if (alongZ && facing > 0) a->yaw = -1.5707964f;

    ++inLine;
    if (alongZ) point.z += spacing * along;
    else point.x += spacing * along;
    if (formation == 10 && inLine % 4 == 0) {
      if (alongZ) point.z += spacing * along;
      else point.x += spacing * along;
    }
    const i32 lineLength = formation == 4 ? line + 1 : m;
    if (inLine >= lineLength) {
      inLine = 0;
      ++line;
      const f32 n = static_cast<f32>(line);
      point = origin;
      if (alongZ) {
        point.x -= facing * spacing * n;
        if (formation == 4) point.z -= spacing * 0.5f * n;
      } else {
        point.z -= facing * spacing * n;
        point.x += spacing * 0.5f * n;
        if (formation == 4) point.x += spacing * 0.5f * n;
      }
    }
  }
  return spawned;
}
