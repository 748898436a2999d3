// The world reset, the level's default collision and boundary walls, the
// scarecrow, the mission tyres, the spawn-point display, the skill preview
// and the enemies' ground sprites.
#include <strings.h>

#include <cmath>

#include "game/game.h"

#include "engine/engine.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

CActor* g_ObjectiveActor = nullptr;
u32 g_WorldResetCalls = 0;

namespace {

constexpr f32 kMetre = 39.37008f;
constexpr u32 kSpriteNear = 0xFFBE770D, kSpriteFar = 0xFFFF0000, kSpriteChosen = 0xFF00FF00;
f32 g_effectiveSkill = 1.0f;

struct WallBox {
  f32 x, z, sx, sy, sz;
};

const WallBox kKothWalls[] = {
    {590, 632, 31.4961f, 90.5512f, 78.7402f},    {590, -632, 31.4961f, 90.5512f, 78.7402f},
    {-470, 632, 31.4961f, 90.5512f, 78.7402f},   {-470, -632, 31.4961f, 90.5512f, 78.7402f},
    {270, 240, 78.7402f, 90.5512f, 137.79527f},  {270, -240, 78.7402f, 90.5512f, 137.79527f},
    {-150, 240, 78.7402f, 90.5512f, 137.79527f}, {-150, -240, 78.7402f, 90.5512f, 137.79527f},
    {350, 210, 70.8661f, 90.5512f, 78.7402f},    {350, -210, 70.8661f, 90.5512f, 78.7402f},
    {-230, 210, 70.8661f, 90.5512f, 78.7402f},   {-230, -210, 70.8661f, 90.5512f, 78.7402f},
};
const WallBox kIndex0Coop[] = {{-421.26f, -29.5276f, 31.4961f, 90.5512f, 149.606f},
                               {-421.26f, -334.646f, 31.4961f, 90.5512f, 314.961f},
                               {-421.26f, 275.591f, 31.4961f, 90.5512f, 354.331f}};
const WallBox kIndex0Single[] = {{-421.26f, -59.0551f, 31.4961f, 90.5512f, 149.606f},
                                 {-421.26f, -364.173f, 31.4961f, 90.5512f, 314.961f},
                                 {-421.26f, 236.22f, 31.4961f, 90.5512f, 314.961f}};
const WallBox kIndex1Single[] = {{-421.26f, -29.5276f, 31.4961f, 90.5512f, 149.606f},
                                 {0, -196.85f, 818.898f, 90.5512f, 78.7402f},
                                 {0, 177.165f, 818.898f, 90.5512f, 78.7402f}};
const WallBox kMap3[] = {{0, -374.016f, 1133.86f, 196.85f, 78.7402f},
                         {0, 374.016f, 1133.86f, 196.85f, 78.7402f},
                         {-460, -255.905f, 23.622f, 47.2441f, 216.535f},
                         {-460, 275.591f, 23.622f, 47.2441f, 216.535f}};
const WallBox kMap5[] = {{15, 56, 31.4961f, 78.7402f, 59.0551f}, {-70, 56, 31.4961f, 78.7402f, 59.0551f}};
const WallBox kMap2Coop[] = {{-421.26f, -29.5276f, 31.4961f, 90.5512f, 149.606f},
                             {0, -246.063f, 818.898f, 90.5512f, 78.7402f},
                             {0, 255.905f, 818.898f, 90.5512f, 78.7402f}};
const WallBox kBridge[] = {{0, -196.85f, 818.898f, 90.5512f, 78.7402f}, {0, 177.165f, 818.898f, 90.5512f, 78.7402f}};

i32 g_wallCount = 0;

template <size_t N>
void AddWalls(const WallBox (&boxes)[N]) {
  for (const WallBox& b : boxes) {
    if (g_wallCount >= 32) return;
    Vec3 p{b.x, 0, b.z};
    Mat4 pose = Mat4_Identity();
    g_WallTable[g_wallCount++] = Physics_CreateActor(&p, &pose, kPhysicsShapeBox, 0, b.sx, b.sy, b.sz, 1);
  }
}

bool LivingEnemy(const CActor* a) { return Actor_IsEnemy(a) && a->health > 0; }

}  // namespace

void World_ResetAll() {
  ++g_WorldResetCalls;
  Stats_StoreNow();
  NetPackets_Clear();
  LevelMesh_FreeAll();
  Turret_DeleteAll();
  HomingShot_DeleteAll();
  if (g_GameSettings.usecontroller) {
    i32 pad = Players_GetFirstLocalPadIndex();
    if (pad >= 0) XInput_SetState(pad, 0, 0);
  }
  Gui_ItemAnimPurge();
  Decals_Clear();
  Saw_DeleteAll();
  Thumper_DeleteAll();
  NetEvents_Clear();
  Chickens_DeleteAll();
  Turbine_DeleteAll();
  Mine_ClearAll();
  Projectile_ClearAll();
  Emitters_Clear();
  Effects_ClearInstances();
  Bolt_DeleteAll();
  Seeker_DeleteAll();
  BlobShadows_Clear();
  Sound_StopAll();
  Effects_Clear();
  Seeker_DeleteAll();
  DamageIndicators_Clear();
  Marker_DeleteAll();
  Billboards_Clear();
  Billboards2_Clear();
  Actor_DestroyAll();
  Players_Clear();
  for (void*& w : g_WallTable) {
    if (w) Physics_ReleaseActor(static_cast<NxActor*>(w));
    w = nullptr;
  }
  g_wallCount = 0;
  g_ObjectiveActor = nullptr;
  Physics_ReleaseAllActors();
}

void Level_CreateBoundaryWalls() {
  g_wallCount = 0;
  for (void* w : g_WallTable)
    if (w) ++g_wallCount;
  if (Game_IsKingOfTheHill()) {
    AddWalls(kKothWalls);
    return;
  }
  const bool coop = Game_GetNetMode() == kNetLocalCoop || Game_GetNetMode() == kNetOnline;
  if (Game_IsBarricade() && !Game_IsCustomLevel()) {
    if (Game_GetMapIndex() == 0) {
      if (coop)
        AddWalls(kIndex0Coop);
      else
        AddWalls(kIndex0Single);
    } else if (Game_GetMapIndex() == 1 && !coop) {
      AddWalls(kIndex1Single);
    }
    const u32 id = Level_GetMapId();
    if (id == 3) AddWalls(kMap3);
    if (id == 5) AddWalls(kMap5);
    if (id == 2 && coop) AddWalls(kMap2Coop);
    return;
  }
  if (Game_GetType() == kGameMissions && !Game_IsCustomLevel()) {
    const char* map = Mission_GetCurrent()->map;
    if (!strcasecmp(map, "bridge") || !strcasecmp(map, "bridgedusk")) AddWalls(kBridge);
  }
}

i32 Level_CountWalls() {
  i32 n = 0;
  for (void* w : g_WallTable)
    if (w) ++n;
  return n;
}

NxActor* Level_SetDefaultCollision(const char* path) {
  LevelMesh* scene = LevelMesh_Load(path, 1);
  if (!scene) return nullptr;
  Vec3 off;
  Level_GetWorldOffset(&off);
  // The turn, then the world offset: the pose the drawn mesh gets.
  Mat4 pose = Mat4_Multiply(Mat4_RotationY(1.5707964f), Mat4_Translation(off.x, off.y, off.z));
  LevelCollisionView view = LevelMesh_GetCollisionView(scene);
  CollisionMeshSource src;
  src.vertices = view.positions;
  src.vertexCount = view.vertexCount;
  src.vertexStride = view.vertexStride;
  src.indices = view.indices;
  src.faceCount = view.faceCount;
  src.attributeCount = view.attributeCount;
  NxActor* actor = Physics_CreateCollisionMeshFromCal3D(&pose, &src, 1);
  LevelMesh_Release(scene);
  delete scene;
  return actor;
}

CActor* Level_SpawnScarecrow(const Vec3& position) {
  CActor* a = Actor_CreateByName("scarecrow");
  g_ObjectiveActor = a;
  Fx_SpawnItemGlow(&position);
  if (!a) return nullptr;
  Actor_SetPosition(a, Vec3{-20, 0, 50});
  Actor_PlayAnimation(a, 0, false, 0.3f, false, 1.0f);
  Actor_AddYaw(a, true, 1.553343f);
  a->objectKind = kKindScarecrow;
  return a;
}

f32 Level_GetObjectiveHealth() { return g_ObjectiveActor ? g_ObjectiveActor->health : 100.0f; }

void World_SpawnTires(i32 flags) {
  if (!(flags & 1)) return;
  for (int i = 0; i < 3; ++i) {
    Vec3 p;
    p.z = Math_RandomFloat(-7, 7) * kMetre;
    p.y = Math_RandomFloat(0, 0.5f) * kMetre;
    p.x = Math_RandomFloat(-7, 7) * kMetre;
    World_SpawnTire(&p);
  }
}

void Level_MarkSpawnPoints() {
  if (!g_SpawnTable.fromScene) return;
  for (i32 i = 0; i < g_SpawnTable.count && i < kSpawnTableSize; ++i)
    Gfx_DrawCross(g_SpawnTable.points[i].position, 118.11024f, 0xFFFFFF00);
}

f32 Game_GetEffectiveSkill() { return g_effectiveSkill; }

void Game_UpdateSkill(bool apply) {
  if (apply) {
    World_KillFadedActors();
    for (CActor* a = g_Actors; a; a = a->next) a->tint[3] = 1.0f;
  } else {
    for (CActor* a = g_Actors; a; a = a->next) {
      a->fade = 1.0f;
      a->tint[3] = 1.0f;
    }
  }
  g_effectiveSkill = 1.0f;
  if (Game_GetNetMode() == kNetOnline) {
    const i32 d = g_Game.lobbyDifficulty;
    g_effectiveSkill = d == 0 ? 0.5f : d == 1 ? 1.0f : 1.5f;
  } else {
    g_effectiveSkill = Game_GetType() == kGameSurvival ? 0.5f : g_Game.skillFactor;
  }
  Enemies_ClearGroundSprites();
}

void Game_ChangeSkill(f32 v) {
  CActor* player = Players_FirstLocalActor();
  if (!player) return;
  v = std::fmin(1.5f, std::fmax(0.5f, v));
  f32 f = 1.0f - (v - g_effectiveSkill);
  if (f < 1.0f) f = 1.0f - (1.0f - f) / 3.0f;
  i32 n = 0;
  if (v < 1.0f && v <= g_effectiveSkill) {
    for (CActor* a = g_Actors; a; a = a->next)
      if (LivingEnemy(a) && Math_Distance3D(a->position, player->position) < 472.4409f) ++n;
  }
  for (CActor* a = g_Actors; a; a = a->next) {
    a->fade = 1.0f;
    a->tint[3] = 1.0f;
  }
  for (i32 i = 0; i < n; ++i) {
    CActor* a = World_FindNearestNonBoss(player->position, nullptr);
    if (!a) break;
    a->fade = 0.99f;
    a->tint[3] = 0.8f;
  }
  if (!Game_IsBarricade() && !Game_IsKingOfTheHill()) {
    for (CActor* a = g_Actors; a; a = a->next) {
      if (!LivingEnemy(a) || a->animationId == 5 || a->instantKill) continue;
      Vec3 dir = a->position - a->prevPosition;
      const f32 len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
      // A standing enemy has no direction to be moved along.
      if (len <= 0) continue;
      dir = dir * (1.0f / len);
      const f32 dist = Math_Distance3D(a->prevPosition, player->position);
      Vec3 p = a->position - dir * (dist * f - dist);
      Actor_SetPosition(a, p);
    }
  }
  Enemies_ColourGroundSprites();
}

void Enemies_PlaceGroundMarkers() {
  CActor* player = Players_FirstLocalActor();
  if (!player) return;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!LivingEnemy(a)) continue;
    Vec3 raise{0, 3.937008f, 0};
    Billboard* b = Billboard_Create(nullptr, 17.716536f, 0.45f, &raise, kSpriteNear, 0);
    if (!b) continue;
    Billboard_SetOwner(b, a);
  }
  Enemies_ColourGroundSprites();
}

void Enemies_ColourGroundSprites() {
  CActor* player = Players_FirstLocalActor();
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!LivingEnemy(a)) continue;
    Billboard* b = Billboard_FindByOwner(a, nullptr);
    if (!b) continue;
    u32 colour = kSpriteFar;
    if (a->fade < 1.0f)
      colour = kSpriteChosen;
    else if (player && Math_Distance3D(a->position, player->position) <= 118.11024f)
      colour = kSpriteNear;
    Billboard_SetColor(b, colour);
  }
}

void Enemies_ClearGroundSprites() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (LivingEnemy(a)) Billboard_RemoveByOwner(a, nullptr);
}
