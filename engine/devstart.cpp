// The developer option --start MODE[:LEVEL]: a bare game stage without the
// menus: the game type, one player's game on the default playfield, the
// physics ground plane, the level mesh in its world pose with its path map,
// and the in-game flag.
#include <strings.h>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr const char* kDefaultLevel = "levels\\gasstation";
// Where the fake clock starts, so that every stamp is well past zero.
constexpr u32 kFakeClockStartMs = 100000;

LevelMesh* g_mesh = nullptr;

struct ModeRow {
  const char* name;
  i32 type;
  u8 barricade;
};
constexpr ModeRow kModes[] = {
    {"survival", kGameSurvival, 0},
    {"freeplay", kGameFreePlay, 0},
    {"barricade", kGameFreePlay, 1},
};

const ModeRow* FindMode(const std::string& name) {
  for (const ModeRow& m : kModes)
    if (strcasecmp(m.name, name.c_str()) == 0) return &m;
  return nullptr;
}

void ReleaseMesh() {
  if (!g_mesh) return;
  if (LevelRender_GetMesh() == g_mesh) LevelRender_SetMesh(nullptr);
  LevelMesh_Release(g_mesh);
  delete g_mesh;
  g_mesh = nullptr;
}

}  // namespace

bool DevStart_Split(const std::string& spec, std::string* mode, std::string* level, std::wstring* error) {
  const size_t colon = spec.find(':');
  std::string m = spec.substr(0, colon);
  std::string l = colon == std::string::npos ? std::string(kDefaultLevel) : spec.substr(colon + 1);
  if (!FindMode(m)) {
    *error = L"--start: unknown mode " + Sys_Utf8ToWide(m) + L" (survival, freeplay or barricade)";
    return false;
  }
  Path_ToBackslashes(l.data());
  if (l.size() > 4 && strcasecmp(l.c_str() + l.size() - 4, ".map") == 0) l.resize(l.size() - 4);
  if (l.empty() || !Sys_IsSafeRelativePath(l)) {
    *error = L"--start: refused level path " + Sys_Utf8ToWide(l);
    return false;
  }
  *mode = m;
  *level = l;
  return true;
}

bool DevStart_Begin(const std::string& spec) {
  std::string modeName, level;
  std::wstring error;
  if (!DevStart_Split(spec, &modeName, &level, &error)) {
    Console_Printf(L"%ls", error.c_str());
    return false;
  }
  const ModeRow* mode = FindMode(modeName);
  ReleaseMesh();
  g_mesh = LevelMesh_Load((level + ".map").c_str(), 1);
  if (!g_mesh) {
    Console_Printf(L"Start: cannot read %hs.map", level.c_str());
    return false;
  }

  Game_SetType(mode->type);
  Game_SetBarricade(mode->barricade);
  Game_SetNetMode(kNetSingle);
  Level_SetDefaultPlayfield();
  Physics_CreateGroundPlane();

  // The level's world pose: a quarter turn about the vertical, then the
  // world offset.
  Vec3 offset;
  Level_GetWorldOffset(&offset);
  g_mesh->world = Mat4_Multiply(Mat4_RotationY(1.5707964f), Mat4_Translation(offset.x, offset.y, offset.z));
  LevelRender_SetMesh(g_mesh);

  PathMap_Clear();
  if (PathMap_Create((level + ".des").c_str()) || PathMap_Create((level + ".tga").c_str())) {
    const i32 s = PathMap_GetSize();
    const f32 c = 128.0f / static_cast<f32>(s) * 9.173228f;
    const Vec3 origin{-(s / 2) * c, 0, -(s / 2) * c};
    PathMap_SetOrigin(&origin, c);
  }

  // With a fixed frame time the millisecond clock follows the frames, so a
  // headless game plays the same every time.
  if (g_RunOptions.fixedFrameTime > 0 && !Sys_IsFakeClock()) Sys_UseFakeClock(true, kFakeClockStartMs);

  // Ids 1 to 4 belong to the player slots, as after a level load.
  g_ActorNextId = 5;
  g_LevelIntroTime = 1.0f;
  // The game-wide values of the kill handler, as the level loader resets them.
  Combat_ResetLevelValues();
  Game_SetInGame(1);
  Menu_SetScreen(0);  // a game start closes the menus
  Console_Printf(L"Start: %hs on %hs", mode->name, level.c_str());
  return true;
}

void DevStart_Stop() { ReleaseMesh(); }
