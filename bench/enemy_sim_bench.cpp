// A survival game on the sample cemetery: four players and 500 zombies
// hunting them over the level's path map (their path searches counted and
// printed), run headless at the fixed 1/60 s step without drawing, sound or
// input. Reports the median, 99th-percentile and largest cost of one game
// frame's simulation (the actor passes with the enemy behaviour and its path
// searches, the rules, the world objects, the physics step), in wall time
// and in the thread's own processor time, and the slowest path search on the
// level's map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr f32 kStep = 1.0f / 60.0f;
constexpr int kFrames = 3000;
constexpr int kZombies = 500;

bool g_ready = false;

// The registry, the weapons, the physics scene with the level's collision
// scene, and the path map: once for every benchmark.
bool LoadLevel() {
  if (g_ready) return true;
  Console_SetEcho(false);
  Sys_SetDataDir(KORVANE_BENCH_DATA_DIR);
  Sys_UseFakeClock(true, 1000);
  Timer_SetFixedFrameTime(kStep);
  if (RegObject_RegisterObjects("registry.txt") <= 0) return false;
  RegObject_LoadAll(false);
  g_WeaponCount = WeaponTable_Init();
  PhysicsInitialize(-9.8f, 1, 0);
  Physics_CreateGroundPlane();
  Level_SetDefaultCollision("levels\\cemetery_col.map");
  if (!PathMap_Create("levels\\cemetery.tga")) return false;
  const i32 s = PathMap_GetSize();
  const f32 cell = 128.0f / static_cast<f32>(s) * 9.173228f;
  const Vec3 origin{-(s / 2) * cell, 0, -(s / 2) * cell};
  PathMap_SetOrigin(&origin, cell);
  // As the level loader leaves an image path map: spawned zombies search
  // their paths on it.
  g_LevelEntities.pathMapReady = 1;
  g_ready = true;
  return true;
}

bool Free(const Vec3& p) { return Level_IsInsideBounds(p.x, 0, p.z) && PathMap_GetCell(p) == ' '; }

// Four players near the middle and the zombies spread over the free cells
// of the playfield, made by the game's own zombie spawner.
void StartGame() {
  Players_Clear();
  Actor_DestroyAll();
  g_ActorNextId = 5;
  Math_SeedRandom(1);
  Game_ResetState();
  Game_SetType(kGameSurvival);
  Game_SetNetMode(kNetSingle);
  Game_SetInGame(1);
  Level_SetDefaultPlayfield();
  Game_ResetLevelRules();
  Game_SetClock(3.0f);
  g_GameDataLoaded = 1;
  g_LevelIntroTime = 1.0f;
  Enemies_ResetLevelState();
  PathMap_ResetSearch();
  Game_ResetStartStamp();

  const Vec3 seats[4] = {{-60, 0, -60}, {60, 0, -60}, {-60, 0, 60}, {60, 0, 60}};
  for (u32 s = 0; s < 4; ++s) {
    if (!Player_Spawn(s, static_cast<i32>(s % 2), 0, true)) continue;
    CActor* p = Player_GetActor(s);
    Vec3 at = seats[s];
    const f32 cell = PathMap_GetCellSize();
    for (int k = 0; k < 64 && !Free(at); ++k) at.x += cell;
    Actor_SetPosition(p, at);
    if (p->controller) Physics_SetControllerPosition(p->controller, at);
  }
  const char* const types[] = {"zombiewhite", "zombiefat", "zombieoverall", "zombiethin",
                               "zombieold",   "zombieblack", "zombiewoman", "zombiebomber"};
  int made = 0;
  for (int tries = 0; made < kZombies && tries < 100000; ++tries) {
    const Vec3 p{Math_RandomFloat(-390, 360), 0, Math_RandomFloat(-440, 440)};
    if (!Free(p)) continue;
    if (!World_SpawnZombie(types[made % 8], &p, 1.0f)) break;
    ++made;
  }
}

// One game frame's simulation, in the order of the game frame.
void GameFrame() {
  Actors_UpdateVisibility();
  Players_UpdateActors(kStep);
  Actors_UpdateAll(kStep);
  Game_UpdateRules(kStep);
  Projectile_UpdateAll(kStep);
  Explosions_Update(kStep);
  Thumper_Update(kStep);
  Chickens_Update(kStep);
  Saw_UpdateAll(kStep);
  Turbine_UpdateAll(kStep);
  Turret_UpdateAll(kStep);
  HomingShot_UpdateAll(kStep);
  Mine_UpdateAll(kStep);
  Bolt_UpdateAll(kStep);
  Seeker_UpdateAll(kStep);
  Actors_MoveControllers();
  Physics_Step(kStep);
  Physics_UpdateControllers();
  Players_SyncFromPhysics();
}

// A fingerprint of where every actor stands and what it does at the end: a
// speed change that keeps the game's behaviour keeps it.
u32 StateFingerprint() {
  u32 h = 2166136261u;
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  };
  for (CActor* a = g_Actors; a; a = a->next) {
    mix(&a->position, sizeof(a->position));
    mix(&a->yaw, sizeof(a->yaw));
    mix(&a->health, sizeof(a->health));
    mix(&a->animationId, sizeof(a->animationId));
    const f32 t = Actor_GetMixerTime(a);
    mix(&t, sizeof(t));
  }
  return h;
}

// The thread's own processor time in ms: what a frame costs when the
// thread is not waiting for a core, so a loaded machine stretches it less.
f64 ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) * 1e3 + static_cast<f64>(t.tv_nsec) * 1e-6;
}

f64 Percentile(std::vector<f64> v, f64 q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<f64>(v.size() - 1))];
}

void BM_SurvivalFrame500Zombies(benchmark::State& state) {
  if (!LoadLevel()) {
    state.SkipWithError("no sample data");
    return;
  }
  std::vector<f64> frames, cpu;
  i32 living = 0;
  u32 searches = 0;
  for (auto _ : state) {
    StartGame();
    living = World_CountLivingEnemies();
    const u32 searchesBefore = g_PathSearchCount;
    u32 ms = 0;
    for (int f = 0; f < kFrames; ++f) {
      const u32 next = static_cast<u32>((f + 1) * 1000 / 60);
      Sys_AdvanceFakeClock(next - ms);
      ms = next;
      Timer_Tick();
      const auto t0 = Clock::now();
      const f64 c0 = ThreadMs();
      GameFrame();
      frames.push_back(std::chrono::duration<f64, std::milli>(Clock::now() - t0).count());
      cpu.push_back(ThreadMs() - c0);
    }
    searches += g_PathSearchCount - searchesBefore;
  }
  state.counters["zombies"] = living;
  state.counters["living_at_end"] = World_CountLivingEnemies();
  std::printf("BM_SurvivalFrame500Zombies: end-state fingerprint %08x, path searches %u\n", StateFingerprint(),
              searches);
  state.counters["path_searches"] = searches;
  state.counters["median_ms"] = Percentile(frames, 0.5);
  state.counters["p99_ms"] = Percentile(frames, 0.99);
  state.counters["max_ms"] = Percentile(frames, 1.0);
  state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
  Game_SetInGame(0);
}
BENCHMARK(BM_SurvivalFrame500Zombies)->Iterations(1)->Unit(benchmark::kMillisecond);

// The slowest search between random free cells of the cemetery. A loaded
// machine stretches single timings, so the ten slowest pairs of a first
// round are timed again 20 times each and keep their fastest time; the
// slowest of those is the worst case.
void BM_CemeteryWorstPathSearch(benchmark::State& state) {
  if (!LoadLevel()) {
    state.SkipWithError("no sample data");
    return;
  }
  PathMap_Create("levels\\cemetery.tga");
  Math_SeedRandom(3);
  std::vector<Vec3> cells;
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c)
      if (g_PathGrid[r * 64 + c] == ' ') {
        Vec3 p;
        PathMap_CellToWorld(&p, c, r);
        cells.push_back(p);
      }
  auto time = [](const Vec3& a, const Vec3& b) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(PathMap_FindPath(a, b));
    return std::chrono::duration<f64, std::micro>(Clock::now() - t0).count();
  };
  struct Pair {
    f64 us;
    size_t a, b;
  };
  f64 worst = 0, total = 0;
  int searches = 0;
  for (auto _ : state) {
    std::vector<Pair> pairs;
    for (int i = 0; i < 4000; ++i) {
      const size_t a = static_cast<size_t>(Math_Rand()) % cells.size();
      const size_t b = static_cast<size_t>(Math_Rand()) % cells.size();
      pairs.push_back({time(cells[a], cells[b]), a, b});
      total += pairs.back().us;
      ++searches;
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.us > y.us; });
    for (size_t k = 0; k < 10 && k < pairs.size(); ++k) {
      f64 best = pairs[k].us;
      for (int round = 0; round < 20; ++round) best = std::min(best, time(cells[pairs[k].a], cells[pairs[k].b]));
      worst = std::max(worst, best);
    }
  }
  state.counters["worst_us"] = worst;
  state.counters["mean_us"] = searches ? total / searches : 0;
}
BENCHMARK(BM_CemeteryWorstPathSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
