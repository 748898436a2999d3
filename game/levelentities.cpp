// The level's entity nodes, a user-made level's "map.txt" and the list of
// user-made levels.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

LevelEntities g_LevelEntities;
std::string g_LevelNameOverride;
i32 g_CustomLevelCount = 0;
// Where the enemies walk to; the unset value means none (the enemy code reads it).
Vec3 g_TargetPoint{kTargetPointUnset, 0, kTargetPointUnset};
wchar_t g_CustomLevels[kCustomLevelSlots][kCustomLevelNameLength] = {};

namespace {

const LevelMesh* g_scene = nullptr;
constexpr f32 kNodeTurn = 1.5707964f;

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// Runs f(helper, world point) for each node whose name starts with prefix.
template <typename F>
void ForEachNode(const char* prefix, F f) {
  if (!g_scene) return;
  for (const LevelHelper& h : g_scene->helpers) {
    if (!StartsWith(h.name, prefix)) continue;
    Vec3 p;
    Level_TransformNode(h.position + g_scene->origin, &p);
    f(h, p);
  }
}

f32 NodeYaw(const LevelHelper& h) { return h.rotation.y * 0.017453292f; }

// Digits at s read as a number no larger than limit; 0 with a log line
// past it. *end gets the first character after the digits.
i64 ReadBounded(const char* s, i64 limit, const char* what, const char** end) {
  i64 v = 0;
  bool over = false;
  while (std::isdigit(static_cast<unsigned char>(*s))) {
    if (!over) {
      v = v * 10 + (*s - '0');
      if (v > limit) over = true;
    }
    ++s;
  }
  if (end) *end = s;
  if (over) {
    Console_Printf(L"Level: %hs past %lld read as 0", what, static_cast<long long>(limit));
    return 0;
  }
  return v;
}

}  // namespace

Mat4 Level_NodeWorldMatrix() {
  Vec3 offset;
  Level_GetWorldOffset(&offset);
  return Mat4_Multiply(Mat4_RotationY(kNodeTurn), Mat4_Translation(offset.x, 0, offset.z));
}

Vec3* Level_TransformNode(const Vec3& local, Vec3* out) {
  *out = Vec3_TransformCoord(local, Level_NodeWorldMatrix());
  out->y = 0;
  return out;
}

i32 Level_ReadCount(const char* digits) {
  return static_cast<i32>(ReadBounded(digits, 999, "group count", nullptr));
}

const LevelHelper* Level_FindSpawnHelper(const LevelMesh* mesh, i32 k) {
  if (!mesh) return nullptr;
  char want[24];
  std::snprintf(want, sizeof want, "spawn%d", k);
  const size_t n = std::strlen(want);
  for (const LevelHelper& h : mesh->helpers)
    if (strncasecmp(h.name, want, n) == 0 && (h.name[n] == 0 || h.name[n] == '_')) return &h;
  return nullptr;
}

void Level_SetEntityScene(const LevelMesh* scene) { g_scene = scene; }

void Level_PlaceBarricades() {
  ForEachNode("barricade",
              [](const LevelHelper& h, const Vec3& p) { World_SpawnBarricadeBlock(&p, 1, NodeYaw(h) + kNodeTurn, 1); });
}

std::vector<Vec3> Level_CollectSentryGuns() {
  std::vector<Vec3> points;
  ForEachNode("sentrygun", [&](const LevelHelper&, const Vec3& p) { points.push_back(p); });
  return points;
}

i32 Level_PlaceNpcSoldiers() {
  i32 n = 0;
  ForEachNode("npcsoldier", [&](const LevelHelper& h, const Vec3& p) {
    World_SpawnMedicNpc(&p, NodeYaw(h) * 57.29578f + 90.0f);
    ++n;
  });
  return n;
}

void Level_ReadSpawnPoints() {
  i32 found = 0, dropped = 0;
  SpawnPoint table[kSpawnTableSize];
  ForEachNode("spawn", [&](const LevelHelper& h, const Vec3& p) {
    if (found == kSpawnTableSize) {
      ++dropped;
      return;
    }
    SpawnPoint sp;
    sp.position = p;
    const char* rest = h.name + 5;
    if (const char* d = std::strchr(rest, 'd'))
      sp.delay = static_cast<f32>(ReadBounded(d + 1, 99999, "spawn delay", nullptr));
    if (const char* w = std::strchr(rest, 'w')) {
      const char* end = nullptr;
      sp.waveDelay = static_cast<i32>(ReadBounded(w + 1, 99999, "wave delay", &end));
      if (end == w + 1)
        Console_Printf(L"found wave delay");
      else
        Console_Printf(L"found wave delay: %d", sp.waveDelay);
    }
    table[found++] = sp;
  });
  if (dropped) Console_Printf(L"Level: %d spawn nodes past %d dropped", dropped, kSpawnTableSize);
  if (!found) return;
  for (i32 i = 0; i < found; ++i) g_SpawnTable.points[i] = table[i];
  g_SpawnTable.count = found;
  g_SpawnTable.fromScene = 1;
}

void Level_ReadTarget() {
  ForEachNode("target", [](const LevelHelper&, const Vec3& p) {
    g_LevelEntities.target = p;
    g_TargetPoint = p;
  });
}

void Level_ReadPlayerSpawn() {
  ForEachNode("playerspawn", [](const LevelHelper&, const Vec3& p) {
    g_LevelEntities.playerSpawn = p;
    g_LevelEntities.hasPlayerSpawn = 1;
  });
}

void Level_ReadCameraPath() {
  bool start = false;
  ForEachNode("camerastart", [&](const LevelHelper&, const Vec3& p) {
    g_LevelEntities.cameraStart = p;
    start = true;
  });
  if (!start) return;
  ForEachNode("cameraend", [](const LevelHelper&, const Vec3& p) { g_LevelEntities.cameraEnd = p; });
  ForEachNode("cameratarget", [](const LevelHelper&, const Vec3& p) { g_LevelEntities.cameraTarget = p; });
}

bool Level_GetPlayerSpawn(Vec3* out) {
  if (!g_LevelEntities.hasPlayerSpawn) return false;
  if (out) *out = g_LevelEntities.playerSpawn;
  return true;
}

Vec3* Level_GetTargetPoint(Vec3* out) {
  *out = g_LevelEntities.target;
  return out;
}

bool Level_IsPathMapReady() { return g_LevelEntities.pathMapReady != 0; }
bool Level_IsPathMapFromImage() { return Level_IsPathMapReady(); }
Vec3 Level_GetDefaultGroupPoint() { return {}; }

bool Level_GetCustomTint(f32 out[8]) {
  if (!Game_IsCustomLevel()) return false;
  for (i32 i = 0; i < 4; ++i) {
    out[i] = g_LevelLight.ambient[i];
    out[4 + i] = g_LevelLight.directional[i];
  }
  return true;
}

void Level_ParseMapTxt(const char* path) {
  u32 size = 0;
  u8* data = File_LoadA(path, &size);
  if (!data) return;
  std::string text(reinterpret_cast<const char*>(data), size);
  delete[] data;
  Console_Printf(L"...parsing: %hs", path);
  struct Key {
    const char* name;
    f32* component;
  };
  const Key keys[] = {
      {"AMBIENTR", &g_LevelLight.ambient[0]},         {"AMBIENTG", &g_LevelLight.ambient[1]},
      {"AMBIENTB", &g_LevelLight.ambient[2]},         {"DIRECTIONALR", &g_LevelLight.directional[0]},
      {"DIRECTIONALG", &g_LevelLight.directional[1]}, {"DIRECTIONALB", &g_LevelLight.directional[2]},
  };
  size_t pos = 0;
  for (i32 number = 1; pos <= text.size(); ++number) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '/' || line[0] == '#' || line[0] == '[') {
      if (eol == text.size()) break;
      continue;
    }
    const size_t semi = line.find(';');
    if (semi == std::string::npos)
      Console_Printf(L"Missing semicolon in line: %d %hs parsing: %hs", number, line.c_str(), path);
    else
      line.erase(semi, 1);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      Console_Printf(L"No data or corrupted data found in line: %d'%hs' parsing: %hs", number, line.c_str(), path);
      continue;
    }
    const std::string key = line.substr(0, eq);
    const char* value = line.c_str() + eq + 1;
    const u32 v = std::isdigit(static_cast<unsigned char>(*value))
                      ? static_cast<u32>(ReadBounded(value, UINT_MAX, "map.txt value", nullptr))
                      : 0;
    bool known = false;
    for (const Key& k : keys)
      if (strcasecmp(key.c_str(), k.name) == 0) {
        *k.component = static_cast<f32>(v) / 255.0f;
        known = true;
      }
    if (strcasecmp(key.c_str(), "ISBARRICADELEVEL") == 0) {
      g_LevelEntities.barricadeLevel = v != 0;
      known = true;
    }
    if (!known)
      Console_Printf(L"Unknown assignment data found in line: %d'%hs' parsing: %hs", number, line.c_str(), path);
  }
}

void Level_ScanCustomLevels() {
  std::memset(g_CustomLevels, 0, sizeof g_CustomLevels);
  g_CustomLevelCount = 0;
  Console_Printf(L"Scanning for custom levels...");
  const std::vector<std::string> names = Sys_ListDirectory("custom", true);
  if (names.empty()) {
    Console_Printf(L"...No levels found");
    return;
  }
  for (const std::string& name : names) {
    if (g_CustomLevelCount == kCustomLevelSlots) break;
    if (name.empty() || name[0] == '.') continue;
    if (!Sys_IsSafeName(name)) {
      Console_Printf(L"...skipped custom level folder %hs", name.c_str());
      continue;
    }
    const std::wstring wide = Sys_Utf8ToWide(name);
    // The loader opens the folder by the listed name: one that does not
    // come back byte for byte (not UTF-8) could be shown but never loaded.
    if (Sys_WideToUtf8(wide) != name) {
      Console_Printf(L"...skipped custom level folder %ls: the name is not UTF-8", wide.c_str());
      continue;
    }
    if (wide.size() >= kCustomLevelNameLength) continue;
    std::wcsncpy(g_CustomLevels[g_CustomLevelCount++], wide.c_str(), kCustomLevelNameLength - 1);
  }
  Console_Printf(L"...%d maps found.", g_CustomLevelCount);
}

const char* Level_GetCustomLevelName(i32 index) {
  static std::string name;
  if (index < 0 || index >= g_CustomLevelCount) return nullptr;
  name = Sys_WideToUtf8(g_CustomLevels[index]);
  return name.c_str();
}

i32 Level_FindCustomLevel(const char* name) {
  for (i32 i = 0; i < g_CustomLevelCount; ++i)
    if (Sys_WideToUtf8(g_CustomLevels[i]) == name) return i;
  return -1;
}
