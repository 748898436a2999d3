// The level loader: turns the menus' choices into a running level.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>
#include <algorithm>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/turret.h"
#include "world/zombie_spawn.h"

namespace {

LevelMesh* g_levelMesh = nullptr;
std::string g_loadedBase;

}  // namespace

// The map name of the menus' choice; "gasstation" where no entry exists.
const char* Level_ChooseMapName() {
  static const char* const kSurvival[3][4] = {
      {"warehouse_wide", "shed_wide", "roadworks", "cemetery"},
      {"warehouse_wide", "shed_wide", "cemetery", "gasstation"},
      {"warehouse_wide", "shed_wide", "cemetery", "cemetery"},
  };
  static const char* const kBarricadeSingle[8] = {"firebase", "bridge",    "oilplatform", "thefarm",
                                                  "prison",   "asylumb",   "cemeteryb",   "thefield"};
  static const char* const kBarricadeShared[8] = {"bootcamp", "oilplatform", "thefarm",   "bridge_coop",
                                                  "prison",   "asylumb_coop", "cemeteryb", "thefield"};
  const i32 type = Game_GetType();
  const i32 mode = Game_GetNetMode();
  const i32 i = Game_GetMapIndex();
  if (type == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    return m && m->map[0] ? m->map : "gasstation";
  }
  if (type == kGameTutorial) return "shed_wide";
  if (type == kGameFreePlay && Game_IsBarricade()) {
    if (i < 0 || i > 7) return "gasstation";
    return mode == kNetSingle ? kBarricadeSingle[i] : kBarricadeShared[i];
  }
  if (type == kGameSurvival || type == kGameFreePlay) {
    if (mode == kNetOnline && i >= 2) return "cemetery";
    if (i == 0 && mode != kNetSingle && Game_IsKingOfTheHill()) return "kingofthehill";
    if (i < 0 || i > 3 || mode < 0 || mode > 2) return "gasstation";
    return kSurvival[mode][i];
  }
  return "gasstation";
}

namespace {

void ReleaseLevelMesh() {
  if (!g_levelMesh) return;
  if (LevelRender_GetMesh() == g_levelMesh) LevelRender_SetMesh(nullptr);
  LevelMesh_Release(g_levelMesh);
  delete g_levelMesh;
  g_levelMesh = nullptr;
}

i32 CountEnemies() {
  i32 n = 0;
  for (CActor* a = Actor_GetListHead(); a; a = a->next) n += Actor_IsEnemy(a) && a->health > 0;
  return n;
}

// The mesh's "spawnK" points of a mission (K from 1, at most the table).
void ReadMeshSpawnPoints(const LevelMesh* mesh) {
  const MissionRecord* m = Mission_GetCurrent();
  const f32 factor = m ? m->spawnNodeFactor : 0.0f;
  i32 found = 0;
  for (i32 k = 1;; ++k) {
    Vec3 p;
    const LevelHelper* h = Level_FindSpawnHelper(mesh, k);
    if (!h) break;
    if (found == kSpawnTableSize) {
      Console_Printf(L"Level_Load: spawn points past %d dropped", kSpawnTableSize);
      break;
    }
    Level_TransformNode(h->position, &p);
    SpawnPoint& sp = g_SpawnTable.points[found];
    sp = SpawnPoint{};
    sp.position = p;
    const char* under = std::strchr(h->name, '_');
    const i32 count = under ? Level_ReadCount(under + 1) : 0;
    sp.groupCount = static_cast<i32>(static_cast<f32>(count) * factor);
    ++found;
  }
  if (found > 0) {
    g_SpawnTable.count = found;
    g_SpawnTable.fromScene = 1;
  }
}

void SetDefaultSpawnPoints() {
  constexpr f32 r = 570.8662f;
  static const Vec3 kPoints[kSpawnTableSize] = {{r, 0, r},  {-r, 0, r}, {-r, 0, -r}, {r, 0, -r},
                                                {0, 0, -r}, {r, 0, 0},  {0, 0, r},   {-r, 0, 0}};
  for (i32 i = 0; i < kSpawnTableSize; ++i) {
    g_SpawnTable.points[i] = SpawnPoint{};
    g_SpawnTable.points[i].position = kPoints[i];
    g_SpawnTable.points[i].groupCount = 1;
  }
  g_SpawnTable.count = kSpawnTableSize;
  g_SpawnTable.fromScene = 0;
}

void PlaceCamera() {
  Vec3 target, start, end;
  switch (Game_GetType()) {
    case kGameSurvival:
      target = {728.34644f, 3.937008f, 0.39370078f};
      start = {-39.37008f, 39.37008f, -79.13386f};
      end = {-59.05512f, 98.4252f, 79.13386f};
      break;
    case kGameFreePlay:
      if (Game_IsBarricade()) {
        target = {885.8268f, 39.37008f, 0.39370078f};
        start = {-39.37008f, 68.89764f, -79.13386f};
        end = {-177.16536f, 78.74016f, 79.13386f};
      } else {
        target = {885.8268f, 29.52756f, 0.39370078f};
        start = {39.37008f, 39.37008f, -79.13386f};
        end = {-59.05512f, 59.05512f, 79.13386f};
      }
      break;
    case kGameTutorial:
      target = {393.7008f, 39.37008f, 0};
      start = {-39.37008f, 39.37008f, -19.68504f};
      end = {-59.05512f, 68.89764f, 19.68504f};
      break;
    default: {
      const MissionRecord* m = Mission_GetCurrent();
      if (m) {
        target = m->cameraA;
        start = m->cameraB;
        end = m->cameraC;
      }
      break;
    }
  }
  auto apply = [](const Vec3& stored, Vec3* v) {
    if (stored.x != 0 && stored.y != 0 && stored.z != 0) *v = stored;
  };
  apply(g_LevelEntities.cameraTarget, &target);
  apply(g_LevelEntities.cameraStart, &start);
  apply(g_LevelEntities.cameraEnd, &end);
  Camera_SetLevelStartPoints(target, start, end);
}

// The opening enemies of each game type.
void SpawnOpeningZombies(bool isCustom) {
  const i32 type = Game_GetType();
  const i32 mode = Game_GetNetMode();
  if (type == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    if (!m || m->startGroupsDelay != 0) return;
    // The record is the group: its start zombies shared over its groups, in
    // its formation, from its group offset.
    ZombieGroupEntity group;
    group.centre = m->groupOffset;
    group.count = m->startZombies;
    group.divisor = m->groupCount;
    group.type = m->formation;
    group.leader = m->leaderType != 0;
    group.leaderType = m->leaderType;
    if (m->allGroupsAtOnce) {
      for (i32 i = 0; i < m->groupCount; ++i) World_SpawnZombies(&group, i);
    } else if (!g_SpawnTable.fromScene || m->formation != 0) {
      if (m->groupCount > 0) World_SpawnZombies(&group, m->formation == 10 ? 0 : 2);
    } else {
      for (i32 i = 0; i < g_SpawnTable.count; ++i) {
        const i32 k = g_SpawnTable.points[i].groupCount;
        Vec3 base;
        if (k <= 0 || !Level_GetSpawnPoint(&base, i)) continue;
        for (i32 j = 0; j < k; ++j) {
          Vec3 p = base;
          if (!m->soldiers) {
            p.x += static_cast<f32>(j) * 11.811024f;
            p.z += (j % 2 == 0) ? 15.748032f : -15.748032f;
          } else {
            p.z += static_cast<f32>(k) * 25.590551f - Math_RandomFloat(0.8f, 1.2f) * 25.590551f * static_cast<f32>(j);
            p.x += Math_RandomFloat(-1.5f, 1.5f) * 39.37008f;
          }
          World_SpawnZombie(Zombie_TypeName(Zombie_PickType(0)), &p, 1.0f);
        }
      }
    }
    return;
  }
  if (type == kGameSurvival) {
    if (mode == kNetOnline)
      Zombie_SpawnGroup(32, 472.4409f);
    else
      Zombie_SpawnGroup(50, 511.811f);
    return;
  }
  if (type == kGameTutorial) {
    Zombie_SpawnColumnPositiveX(12);
    g_PickupDropCursor = 0;
    return;
  }
  if (type != kGameFreePlay || isCustom) return;
  if (Game_IsKingOfTheHill()) {
    Zombie_SpawnAround(42, Vec3{0, 0, 0}, 480.0f);
    return;
  }
  if (Game_IsBarricade()) {
    Zombie_SpawnColumnPositiveX(16);
    g_RulesKills.spawnedZombies = 16;
    return;
  }
  if (Game_IsPractice()) {
    const i32 n = std::min(10 * g_Game.optNumberOfZombies, 24);
    Zombie_SpawnColumnPositiveX(n);
    Zombie_SpawnColumnNegativeX(n / 2);
  } else if (mode == kNetOnline) {
    Zombie_SpawnColumnPositiveX(24);
    Zombie_SpawnColumnNegativeX(4);
  } else {
    Zombie_SpawnColumnPositiveX(static_cast<i32>(Game_GetSkillFactor() * 48.0f));
    Zombie_SpawnColumnNegativeX(4);
  }
  Zombie_SpawnRowNegativeZ(4);
  Zombie_SpawnRowPositiveZ(4);
}

f32 IntervalFactor() {
  const i32 type = Game_GetType();
  const i32 mode = Game_GetNetMode();
  if (type == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    return m ? m->spawnFactor : 1.0f;
  }
  if (type == kGameSurvival) return mode == kNetSingle ? 0.4f : 0.1f;
  if (type == kGameTutorial) return 0.8f;
  if (type == kGameFreePlay) {
    if (Game_IsKingOfTheHill()) return 0.25f;
    if (mode != kNetSingle) return 0.5f;
    const f32 s = Game_GetSkillFactor();
    return s > 0 ? std::min(1.0f, 0.6f / s) : 1.0f;
  }
  return 1.0f;
}

}  // namespace

LevelMesh* Level_GetLoadedMesh() { return g_levelMesh; }
const char* Level_GetLoadedBase() { return g_loadedBase.c_str(); }
void Level_ReleaseLoaded() { ReleaseLevelMesh(); }

void Level_Load(i32 arg) {
  const bool isCustom = arg != 0;
  // 1. The slots' per-level values.
  for (i32 s = 0; s < kPlayerSlots; ++s) {
    ClassSelect_DestroyPreviewActor(s);
    Hud_SetLevelUpPrompt(s, 0);
    Player_ClearAimHold(static_cast<u32>(s));
  }
  NetRecords_Reset();
  // 2. The blood layer, the camera eye, the sent achievements, the rules.
  static bool bloodLayerMade = false;
  if (g_GameSettings.numpatches == 100 && !bloodLayerMade) bloodLayerMade = BloodLayer_Create();
  BloodLayer_Clear();
  Camera_ResetForLevel();
  AchievementSends_Clear();
  Game_ResetLevelRules();
  // A halt or a results countdown of the last game does not carry over.
  Game_SetHalted(0);
  g_RoundEndCountdown = 0;
  g_LevelEntities = LevelEntities{};
  g_TargetPoint = Vec3{kTargetPointUnset, 0, kTargetPointUnset};
  g_ActorNextId = 5;
  // 3-5.
  Game_SetInGame(1);
  LevelRender_ResetLight();
  Level_SetDefaultPlayfield();
  std::memcpy(g_AutoPerkListsActive, g_AutoPerkLists, sizeof g_AutoPerkListsActive);
  // 6. Empty the world.
  ReleaseLevelMesh();
  Explosions_Clear();
  World_ResetAll();
  Fx_FreeBuffer();
  Hud_ClearMessages();
  KillLog_Clear();
  Camera_SetMinZoom(413.38583f);
  if (Game_GetType() != kGameFreePlay) Game_SetPractice(0);

  // 7. The file names.
  std::string folder, base;
  if (isCustom) {
    const char* name = Level_GetCustomLevelName(Game_GetCustomLevelIndex());
    if (!name) {
      Console_Printf(L"Level_Load: no custom level %d, loading gasstation", Game_GetCustomLevelIndex());
      folder = "levels\\";
      base = "levels\\gasstation";
    } else {
      folder = std::string("custom\\") + name + "\\";
      base = folder + name;
    }
  } else {
    folder = "levels\\";
    base = folder + Level_ChooseMapName();
  }
  if (!g_LevelNameOverride.empty()) {
    Console_Printf(L"Level_Load: %hs replaces %hs", g_LevelNameOverride.c_str(), base.c_str());
    base = g_LevelNameOverride;
    const size_t cut = base.find_last_of('\\');
    folder = cut == std::string::npos ? std::string() : base.substr(0, cut + 1);
  }
  g_loadedBase = base;
  Console_Printf(L"Level_Load: %hs (type %d, mode %d, index %d)", base.c_str(), Game_GetType(), Game_GetNetMode(),
                 isCustom ? Game_GetCustomLevelIndex() : Game_GetMapIndex());

  // 8.
  Camera_SetMaxZoom(629.9213f);
  g_Game.viewRange = 787.4016f;
  SetDefaultSpawnPoints();

  // 9. The mesh, in the pose of the collision scene and the nodes.
  std::string meshPath = base + ".map";
  g_levelMesh = LevelMesh_Load(meshPath.c_str(), 1);
  if (!g_levelMesh) {
    meshPath = folder + "gasstation" + ".map";  // the fallback of every folder
    g_levelMesh = LevelMesh_Load(meshPath.c_str(), 1);
    Console_Printf(L"...mesh: %hs (fallback)", meshPath.c_str());
  } else {
    Console_Printf(L"...mesh: %hs", meshPath.c_str());
  }
  if (g_levelMesh) {
    g_levelMesh->flags |= 4;
    g_levelMesh->farDistance = 3937.0078f;
    g_levelMesh->world = Level_NodeWorldMatrix();
    LevelRender_SetMesh(g_levelMesh);
    if (Game_GetType() == kGameMissions) ReadMeshSpawnPoints(g_levelMesh);
  }

  // 10. The entity scene (sentry guns wait for the players).
  LevelMesh_SetLoadTextures(0);
  if (isCustom) Level_ParseMapTxt((folder + "map.txt").c_str());
  const std::string scenePath = base + "_npc.map";
  LevelMesh* scene = LevelMesh_Load(scenePath.c_str(), 0);
  i32 pendingSentries = 0;
  std::vector<Vec3> sentryPoints;
  if (scene) {
    Console_Printf(L"...entity scene: %hs, %d nodes", scenePath.c_str(), static_cast<i32>(scene->helpers.size()));
    if (isCustom) Game_SetBarricade(g_LevelEntities.barricadeLevel);
    Level_SetEntityScene(scene);
    Level_PlaceBarricades();
    sentryPoints = Level_CollectSentryGuns();
    pendingSentries = static_cast<i32>(sentryPoints.size());
    g_NpcSoldierCount = Level_PlaceNpcSoldiers();
    Level_ReadSpawnPoints();
    Level_ReadTarget();
    Level_ReadPlayerSpawn();
    Level_ReadCameraPath();
    Level_SetEntityScene(nullptr);
    LevelMesh_Release(scene);
    delete scene;
  } else if (!isCustom && ((Game_GetType() == kGameFreePlay && Game_IsBarricade()) || Game_IsKingOfTheHill())) {
    Console_Printf(L"...built-in layout");
    Level_PlaceBuiltinBarricades();
  } else {
    Console_Printf(L"...no entity scene");
  }

  // 11. Collision, or the boundary walls on a built-in level.
  std::string colPath = base + "_col.map";
  if (!Level_SetDefaultCollision(colPath.c_str())) {
    colPath = base + "_col.gls";
    if (!Level_SetDefaultCollision(colPath.c_str())) colPath.clear();
  }
  if (!colPath.empty()) {
    Console_Printf(L"...collision: %hs", colPath.c_str());
  } else if (!isCustom) {
    Level_CreateBoundaryWalls();
    Console_Printf(L"...boundary walls: %d", Level_CountWalls());
  } else {
    Console_Printf(L"...boundary walls: 0");
  }
  LevelMesh_SetLoadTextures(1);

  // 12. The path map.
  PathMap_Clear();
  g_LevelEntities.pathMapReady = 0;
  std::string pathMap = base + ".des";
  bool havePathMap = Sys_FileExists(pathMap) && PathMap_Create(pathMap.c_str());
  if (!havePathMap) {
    pathMap = base + ".tga";
    havePathMap = Sys_FileExists(pathMap) && PathMap_Create(pathMap.c_str());
  }
  if (havePathMap) {
    const i32 s = PathMap_GetSize();
    const f32 c = 128.0f / static_cast<f32>(s) * 9.173228f;
    const Vec3 origin{-static_cast<f32>(s / 2) * c, 0, -static_cast<f32>(s / 2) * c};
    PathMap_SetOrigin(&origin, c);
    g_LevelEntities.pathMapReady = 1;
    Console_Printf(L"...path map: %hs", pathMap.c_str());
  } else {
    Console_Printf(L"...no path map");
  }

  // 13. Sky.
  Sky_Create(Level_IsDuskMap(), Game_GetType() == kGameFreePlay && Game_IsBarricade() && Game_GetMapIndex() == 2);

  // 14. Players, then the scene's sentry guns for the first local player.
  Players_SpawnLocal();
  WeaponTable_ResetUnlocks();
  if (pendingSentries > 0) {
    const i32 first = Players_FirstLocalIndex();
    CActor* owner = first >= 0 ? Player_GetActor(static_cast<u32>(first)) : nullptr;
    i32 owned = 0;
    for (const Vec3& p : sentryPoints) {
      const CTurret* t = Turret_Deploy(&p, owner, 0, 0.0f);
      owned += t && owner && t->owner == owner;
    }
    Console_Printf(L"...sentry guns: %d, owned by slot %d: %d", pendingSentries, first, owned);
  }

  // 15. Fade, sky offset, camera, cursor.
  g_LevelIntroTime = 0.001f;
  if (Game_GetType() == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    g_SkyHeight = m ? m->skyOffset : -39.37008f;
  } else {
    g_SkyHeight = Game_GetType() == kGameTutorial ? -9.8425f : -39.37008f;
  }
  PlaceCamera();
  i32 sw = 0, sh = 0;
  Input_GetScreenSize(&sw, &sh);
  Input_SetCursorPos(sw / 2, sh / 2);

  // 16. Clock, counters and timers.
  Game_SetClock(0);
  g_Game.wave = 1;
  g_Game.skillSamples = 0;
  g_Game.skillSum = 0;
  Game_SetKills(0);
  Game_SetKillTarget(0);
  Game_ResetStartStamp();
  Combat_ResetLevelValues();
  Enemies_ResetLevelState();
  g_CombatLevel.dropCooldown = Game_GetType() == kGameTutorial ? 30.0f : 5.0f;
  g_Rules.medkitTimer = 120.0f;
  Settings_SetTutorialMode(0);
  if ((Game_GetType() == kGameFreePlay && Game_IsBarricade()) || Game_GetNetMode() == kNetOnline) Game_SetPractice(0);

  // 17. The openings.
  const i32 before = CountEnemies();
  if (Game_GetType() == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    if (m) {
      g_Rules.pendingWeapon = m->weaponPickup;
      Level_SetPlayfield(std::min(m->boundsMin.x, m->boundsMax.x), std::max(m->boundsMin.x, m->boundsMax.x),
                         std::min(m->boundsMin.z, m->boundsMax.z), std::max(m->boundsMin.z, m->boundsMax.z));
      Game_SetKillTarget(m->killTarget);
      if (m->victim) World_SpawnVictimNpc(&m->victimPosition, 0.0f);
      const i32 stars = Mission_GetStars(static_cast<i32>(Mission_GetIndex()));
      g_Boss.missionCountdown = stars > 5 ? m->bossTimer / (static_cast<f32>(stars) / 5.0f) : m->bossTimer;
    }
  }
  if (Game_GetType() == kGameFreePlay && Game_IsBarricade() && !isCustom && !scene) Level_PlaceBuiltinNpcs();
  SpawnOpeningZombies(isCustom);
  g_Rules.intervalFactor = IntervalFactor();
  if (Game_GetType() == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    if (m) {
      wchar_t text[128];
      std::swprintf(text, 128, L"%ls %d: %ls", L"DAY", static_cast<i32>(Mission_GetIndex()) + 1, m->title);
      Hud_AddMessage(text, 19, 6.0f);
    }
  }

  // 18-19. Music and the HUD.
  if (Game_GetType() == kGameMissions && Mission_GetCurrent() && Mission_GetCurrent()->music[0])
    Music_Play(Mission_GetCurrent()->music, 1);
  else if (const char* track = Music_NextTrackName(1))
    Music_Play(track, 1);
  g_HudFlag = 1;
  Hud_SetPanelOpen(0, 0);

  // 20. Props and objective, or the fog.
  if (Game_GetType() == kGameMissions) {
    const MissionRecord* m = Mission_GetCurrent();
    if (m) {
      World_SpawnTires(m->levelFlags);
      // A mission whose boss never comes on a timer (mission 8 has the
      // butcher in its mask but no boss time) shows its objective now too.
      if ((m->enemyMask & kBossTypeMask) == 0 || m->bossTimer < 0) {
        Mission_ShowObjective();
        const wchar_t* objective = Mission_GetObjectiveText(Mission_GetIndex());
        if (std::wcslen(objective) > 2) Console_Printf(L"...objective: %ls", objective);
      }
    }
  } else {
    Level_SetupFog();
  }
  // 21. The scarecrow.
  if (Game_GetType() == kGameFreePlay && Game_IsBarricade() && Level_GetMapId() == 5 && Net_IsHost())
    Level_SpawnScarecrow(Vec3{-20.0f, 0, 50.0f});

  // 22. Camera distance, ground, volumes; the online layer's level flags.
  Net_ResetLevelFlags();
  Camera_SetDistance(Camera_GetMaxZoom());
  Physics_CreateGroundPlane();
  Sound_ApplyVolumes();

  Console_Printf(L"...playfield: x %.1f to %.1f, z %.1f to %.1f", g_Game.minX, g_Game.maxX, g_Game.minZ, g_Game.maxZ);
  Console_Printf(L"...players: %d, opening zombies: %d", Players_Count(), CountEnemies() - before);
}
