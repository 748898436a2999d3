// Worst cases of the path search on the level's 64 x 64 grid.
#include <benchmark/benchmark.h>

#include <cstring>

#include "world/world.h"

namespace {

constexpr f32 kCell = 18.346457f;

void LevelOrigin() {
  Vec3 origin{-32 * kCell, 0, -32 * kCell};
  PathMap_SetOrigin(&origin, kCell);
}

Vec3 Centre(i32 c, i32 r) {
  Vec3 p;
  PathMap_CellToWorld(&p, c, r);
  return p;
}

// Walls across every other row with the gap at alternate ends: the only way
// from the top-left to the bottom-left snakes through the whole map.
void Serpentine() {
  std::memset(g_PathGrid, ' ', 4096);
  for (int r = 1; r < 64; r += 2)
    for (int c = 0; c < 64; ++c) {
      bool gap = (r / 2) % 2 == 0 ? c == 63 : c == 0;
      if (!gap) g_PathGrid[r * 64 + c] = 'X';
    }
  PathMap_ResetSearch();
}

void BM_PathSearchSerpentine(benchmark::State& state) {
  LevelOrigin();
  Serpentine();
  Vec3 from = Centre(0, 0), to = Centre(0, 62);
  for (auto _ : state) benchmark::DoNotOptimize(PathMap_FindPath(from, to));
  state.counters["cells"] = static_cast<double>(PathMap_GetStatePath().size());
}
BENCHMARK(BM_PathSearchSerpentine);

// An open map whose goal is walled in: the search visits every free cell
// before it gives up.
void BM_PathSearchUnreachable(benchmark::State& state) {
  LevelOrigin();
  std::memset(g_PathGrid, ' ', 4096);
  for (int r = 60; r < 64; ++r)
    for (int c = 60; c < 64; ++c) g_PathGrid[r * 64 + c] = (r == 60 || c == 60) ? 'X' : ' ';
  PathMap_ResetSearch();
  Vec3 from = Centre(0, 0), to = Centre(62, 62);
  for (auto _ : state) benchmark::DoNotOptimize(PathMap_FindPath(from, to));
}
BENCHMARK(BM_PathSearchUnreachable);

// The first search after a reset, which also fills the neighbour cache.
void BM_PathSearchAfterReset(benchmark::State& state) {
  LevelOrigin();
  Serpentine();
  Vec3 from = Centre(0, 0), to = Centre(0, 62);
  for (auto _ : state) {
    PathMap_ResetSearch();
    benchmark::DoNotOptimize(PathMap_FindPath(from, to));
  }
}
BENCHMARK(BM_PathSearchAfterReset);

}  // namespace
