// A level's entity nodes and a user-made level's "map.txt". The first byte
// picks the form of the rest: 0 an entity scene file (a level chunk file,
// as "*_npc.map" is) read by the level loader; 1 lines "NAME X Y Z YAW" made
// into a scene's named points, so that names such as "spawn07d30w4" are
// reached at once; 2 a "map.txt". Every node reader then runs over the
// scene. Spawn points, the target, the players' spawn point and the camera
// points must be finite, the spawn table within its size, the delays within
// the readers allow, and the light colours finite.
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Named points from text lines; missing numbers stay 0.
void FillHelpers(LevelMesh* m, const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && m->helpers.size() < 64) {
    std::istringstream words(line);
    LevelHelper h;
    std::string name;
    if (!(words >> name)) continue;
    std::strncpy(h.name, name.c_str(), sizeof h.name - 1);
    words >> h.position.x >> h.position.y >> h.position.z >> h.rotation.y;
    m->helpers.push_back(h);
  }
}

void RunNodeReaders(const LevelMesh* scene) {
  g_SpawnTable = SpawnTable{};
  g_LevelEntities = LevelEntities{};
  Level_SetEntityScene(scene);
  Level_ReadSpawnPoints();
  Level_ReadTarget();
  Level_ReadPlayerSpawn();
  Level_ReadCameraPath();
  const std::vector<Vec3> guns = Level_CollectSentryGuns();
  Level_PlaceBarricades();
  Level_PlaceNpcSoldiers();
  for (i32 k = 0; k < 10; ++k) Level_FindSpawnHelper(scene, k);
  Level_SetEntityScene(nullptr);

  if (g_SpawnTable.count < 0 || g_SpawnTable.count > kSpawnTableSize) __builtin_trap();
  for (i32 i = 0; i < g_SpawnTable.count; ++i) {
    const SpawnPoint& p = g_SpawnTable.points[i];
    if (!Finite(p.position) || !std::isfinite(p.delay) || p.delay < 0 || p.delay > 1.0e6f || p.waveDelay < 0)
      __builtin_trap();
  }
  for (const Vec3& v : guns)
    if (!Finite(v)) __builtin_trap();
  if (!Finite(g_LevelEntities.target) || !Finite(g_LevelEntities.playerSpawn) ||
      !Finite(g_LevelEntities.cameraStart) || !Finite(g_LevelEntities.cameraEnd) ||
      !Finite(g_LevelEntities.cameraTarget))
    __builtin_trap();
  Vec3 v;
  if (Level_GetSpawnPoint(&v, 0) && !Finite(v)) __builtin_trap();
  for (CActor* a = Actor_GetListHead(); a; a = a->next)
    if (!Finite(a->position) || !std::isfinite(a->yaw)) __builtin_trap();
  Actor_DestroyAll();
  World_ResetAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  LevelMesh_SetLoadTextures(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const u8 form = data[0] % 3;
  if (form == 0) {
    fuzz::WriteScratch("levels/fuzz_npc.map", data + 1, size - 1);
    LevelMesh* m = LevelMesh_Load("levels\\fuzz_npc.map", 1);
    RunNodeReaders(m);
    if (m) {
      LevelMesh_Release(m);
      delete m;
    }
  } else if (form == 1) {
    LevelMesh m;
    FillHelpers(&m, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    RunNodeReaders(&m);
  } else {
    fuzz::WriteScratch("custom/fuzz/map.txt", data + 1, size - 1);
    LevelRender_ResetLight();
    Level_ParseMapTxt("custom\\fuzz\\map.txt");
    for (int i = 0; i < 4; ++i)
      if (!std::isfinite(g_LevelLight.ambient[i]) || !std::isfinite(g_LevelLight.directional[i])) __builtin_trap();
  }
  // Nothing an input logged outlives it (libFuzzer scans for leaks when an
  // input leaves allocations behind).
  Console_Clear();
  return 0;
}
