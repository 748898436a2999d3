// Barricade blocks and fences: ordinary actors whose model names carry their
// damage stage. A dead piece is replaced by the next stage; the last stage
// switches its collision off and opens the path map under it.
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/world_internal.h"

f32 g_BarricadeHitCooldown = 0;

namespace {

constexpr f32 kHitRadius = 98.4252f;  // 2.5 m
// A block's body: 0.8 x 1.6 x 1.5 m, turned a quarter more than the piece.
constexpr f32 kBlockWidth = 31.496063f, kBlockHeight = 62.992126f, kBlockDepth = 59.05512f;
constexpr f32 kBodyTurn = 1.5707964f;
constexpr f32 kFarAway = 3.4028235e38f;

struct StageModel {
  const char* name;
  i32 stage;
  u8 fence;
};
constexpr StageModel kStageModels[] = {
    {"bblock1", 1, 0}, {"bblock2", 2, 0}, {"bblock3", 3, 0}, {"bblock4", 4, 0}, {"bblock5", 5, 0},
    {"woodb1", 1, 0},  {"woodbi1", 1, 0}, {"woodb2", 2, 0},  {"woodb3", 3, 0},  {"woodb4", 4, 0},
    {"woodb5", 5, 0},  {"fenceclosed", 0, 1}, {"fence1", 1, 1}, {"fence2", 2, 1}, {"fence3", 3, 1},
    {"fence4", 4, 1},  {"fence5", 5, 1},
};

const StageModel* StageModelOf(const CActor* a) {
  const RegObject* def = Actor_GetDefinition(a);
  if (!def) return nullptr;
  for (const StageModel& m : kStageModels)
    if (World_EqualNoCase(def->objectName.c_str(), m.name)) return &m;
  return nullptr;
}

CActor* NearestOfKind(const Vec3* point, f32* outDistance, i32 kind) {
  if (outDistance) *outDistance = kFarAway;
  if (!point) return nullptr;
  return World_NearestByGround(*point, outDistance, nullptr, [kind](const CActor* a) { return a->objectKind == kind; });
}

CActor* CreatePiece(const char* name, const Vec3& position) {
  Cal3DActor* tmpl = Cal3DActor_FindByName(name);
  CActor* a = tmpl ? Actor_Create(Gfx_GetDevice(), tmpl) : nullptr;
  if (!a) return nullptr;
  a->position = position;
  return a;
}

// The successor takes the old piece's body over.
void HandOverBody(CActor* from, CActor* to) {
  to->physicsActor = from->physicsActor;
  to->poseOffset = from->poseOffset;
  to->physicsPoseWeight = from->physicsPoseWeight;
  from->physicsActor = nullptr;
  from->poseOffset = Vec3{};
  from->physicsPoseWeight = 0;
}

// Pieces whose successor could not be made, so that each is logged once.
void LogMissingSuccessorOnce(const CActor* a, const char* name) {
  static std::vector<u32> logged;
  for (u32 id : logged)
    if (id == a->id) return;
  if (logged.size() > 256) logged.clear();
  logged.push_back(a->id);
  Console_Printf(L"Barricade: the next stage of %hs cannot be made", name);
}

}  // namespace

i32 Barricade_StageOf(const CActor* a) {
  const StageModel* m = StageModelOf(a);
  return m ? m->stage : -1;
}

CActor* World_SpawnBarricadeBlock(const Vec3* position, i32 stage, f32 yaw, u8 createBody) {
  if (!position || stage < 1 || stage > 5) return nullptr;
  const u32 map = Level_GetMapId();
  const bool wooden = map == 5 || map == 13;
  char name[16];
  if (wooden && stage == 1) {
    std::snprintf(name, sizeof(name), "%s", Math_RandomFloat01() <= 0.5f ? "woodbi1" : "woodb1");
  } else {
    std::snprintf(name, sizeof(name), wooden ? "woodb%d" : "bblock%d", stage);
  }
  CActor* a = CreatePiece(name, *position);
  if (!a) return nullptr;
  a->yaw = yaw;
  a->objectKind = stage == 5 ? kKindBarricadeDamaged : kKindBarricade;
  if (createBody) {
    Vec3 centre{position->x, position->y + 16.062992f, position->z};
    Mat4 turn = Mat4_RotationY(yaw + kBodyTurn);
    a->physicsActor =
        Physics_CreateActor(&centre, &turn, kPhysicsShapeBox, 0, kBlockWidth, kBlockHeight, kBlockDepth, 1);
  }
  return a;
}

CActor* World_SpawnFence(const Vec3* position, i32 stage) {
  if (!position || stage < 0 || stage > 5) return nullptr;
  char name[16];
  if (stage == 0) std::snprintf(name, sizeof(name), "fenceclosed");
  else std::snprintf(name, sizeof(name), "fence%d", stage);
  CActor* a = CreatePiece(name, *position);
  if (!a) return nullptr;
  a->yaw = (85.0f + 10.0f * Math_RandomFloat01()) * kDegToRad;
  a->objectKind = stage == 0 || stage == 5 ? kKindFenceDamaged : kKindFence;
  if (a->modelTemplate) Cal3DRenderable_SetFenceFlag(a->modelTemplate->renderable, 1);
  return a;
}

CActor* World_FindNearestFence(const Vec3* point, f32* outDistance) {
  return NearestOfKind(point, outDistance, kKindFence);
}

CActor* World_FindNearestBarricadeBlock(const Vec3* point, f32* outDistance) {
  return NearestOfKind(point, outDistance, kKindBarricade);
}

bool World_DamageNearestBarricade(const Vec3* point, f32 radius, f32 damage, u8 block) {
  f32 d = 0;
  CActor* piece = block ? World_FindNearestBarricadeBlock(point, &d) : World_FindNearestFence(point, &d);
  if (!piece || !(d < radius)) return false;
  piece->health -= damage;
  Fx_SpawnDust(&piece->position, nullptr, 0);
  return true;
}

void World_HitNearestBarricade(const Vec3* point, f32 damage, u8 fence) {
  if (!World_DamageNearestBarricade(point, kHitRadius, damage, fence ? 0 : 1)) return;
  Vec3 beside{point->x - kInchesPerMeter, point->y, point->z};
  DamageIndicator_Create(&beside, 0, 1, 1.3f);
  Vec3 dust{point->x, (0.8f + 0.2f * Math_RandomFloat01()) * kInchesPerMeter, point->z};
  Effects_Spawn(kFxDust, 0, &dust, nullptr, nullptr, 1.0f);
  if (g_BarricadeHitCooldown < 0) {
    g_BarricadeHitCooldown = 0.75f;
    if (fence) Sound_PlayAt("ambient\\fence.wav", point, 0);
  }
  if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(16, fence, 0, point, nullptr);
}

void Barricade_SetPathArea(const Vec3& centre, u8 fence, f32 yaw, char cell) {
  if (fence) PathMap_ClearArea(centre, cell, 3, 6);
  else if (yaw >= 1.0f && yaw <= 2.0f) PathMap_ClearArea(centre, cell, 2, 7);
  else PathMap_ClearArea(centre, cell, 6, 2);
}

void Barricade_SetBodyArea(const Vec3& centre, f32 yaw, char cell) {
  const f32 step = PathMap_GetCellSize() / 4;
  if (!(step > 0) || !std::isfinite(yaw)) return;
  const f32 c = std::cos(yaw + kBodyTurn), s = std::sin(yaw + kBodyTurn);
  const f32 hx = kBlockWidth / 2, hz = kBlockDepth / 2;
  const i32 nx = static_cast<i32>(std::ceil(2 * hx / step)), nz = static_cast<i32>(std::ceil(2 * hz / step));
  // Points no further apart than a quarter cell, edges included, reach
  // every cell the box covers any part of.
  for (i32 i = 0; i <= nx; ++i) {
    const f32 u = -hx + 2 * hx * static_cast<f32>(i) / static_cast<f32>(nx);
    for (i32 j = 0; j <= nz; ++j) {
      const f32 v = -hz + 2 * hz * static_cast<f32>(j) / static_cast<f32>(nz);
      // The turn's rows: local x goes to (c, 0, -s), local z to (s, 0, c).
      PathMap_SetCell(Vec3{centre.x + u * c + v * s, centre.y, centre.z - u * s + v * c}, cell);
    }
  }
}

void World_DegradeBarricade() {
  for (CActor* old = g_Actors; old; old = old->next) {
    if (old->objectKind != kKindBarricade && old->objectKind != kKindFence) continue;
    if (old->health > 0) continue;
    const StageModel* m = StageModelOf(old);
    if (!m || m->stage < 1 || m->stage > 4) continue;
    const i32 next = m->stage + 1;
    CActor* successor = m->fence ? World_SpawnFence(&old->position, next)
                                 : World_SpawnBarricadeBlock(&old->position, next, old->yaw, 0);
    if (!successor) {
      // A missing model must not hold up the pieces behind this one.
      LogMissingSuccessorOnce(old, m->name);
      continue;
    }
    if (m->fence) {
      Sound_PlayAt(Math_RandomFloat01() <= 0.5f ? "ambient\\fencebreak2.wav" : "ambient\\fencebreak.wav",
                   &old->position, 0);
    } else {
      Sound_PlayAt("ambient\\bblockbreak.wav", &old->position, 0);
    }
    HandOverBody(old, successor);
    if (next == 5) {
      Physics_SetShapeGroups(successor->physicsActor, kPhysicsGroupDebris);
      Barricade_SetPathArea(old->position, m->fence, old->yaw, ' ');
      if (!m->fence && Game_IsKingOfTheHill()) {
        // The hill's map holds the blocks' bodies: this one's goes, and
        // the cells it shared with a standing block are that one's again.
        Barricade_SetBodyArea(old->position, old->yaw, ' ');
        for (CActor* other = g_Actors; other; other = other->next)
          if (other != old && other->objectKind == kKindBarricade && other->physicsActor)
            Barricade_SetBodyArea(other->position, other->yaw, 'X');
      }
      PathMap_ResetSearch();
    }
    Actor_Destroy(old);
    delete old;
    return;
  }
}
