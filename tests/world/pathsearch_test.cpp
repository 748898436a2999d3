// The path search against a plain copy of the list-based search it replaced:
// the same result, state path and total cost, bit for bit, on many grids and
// many searches in a row. Enemies' routes (and the recorded scenes that
// replay them) depend on which of several equal-cost paths comes out.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "world/pathmap_search.h"
#include "world/world.h"

namespace {

constexpr u32 kCells = 4096;

// The list-based search, written plainly. One list holds the open nodes in
// ascending total cost; a new node goes behind every node that costs as much
// or less; a node whose cost fell moves ahead of every node that costs as
// much or more only when the node before it costs more than its new cost; a
// cheaper way to a closed node is recorded but the node is not reopened. A
// cell's steps are read from the grid when it is first expanded after a reset.
class ListSearch {
 public:
  ListSearch() { Reset(); }
  void Reset() {
    known_.assign(kCells, false);
    steps_.assign(kCells, {});
  }

  int Solve(const char* grid, bool closedPassable, u32 start, u32 end, std::vector<u32>* path, f32* total) {
    *total = 0;
    if (start == end) return PathSearch::START_END_SAME;
    struct Node {
      f32 g = FLT_MAX, f = FLT_MAX;
      int parent = -1;
      bool open = false, closed = false;
    };
    std::vector<Node> n(kCells);
    std::vector<u32> open;
    auto estimate = [end](u32 s) {
      f32 dr = static_cast<f32>(static_cast<i32>(s / 64) - static_cast<i32>(end / 64));
      f32 dc = static_cast<f32>(static_cast<i32>(s % 64) - static_cast<i32>(end % 64));
      return std::sqrt(dr * dr + dc * dc);
    };
    auto push = [&](u32 s) {
      size_t at = open.size();
      while (at > 0 && n[open[at - 1]].f > n[s].f) --at;
      open.insert(open.begin() + static_cast<std::ptrdiff_t>(at), s);
      n[s].open = true;
    };
    auto lowered = [&](u32 s) {
      size_t at = 0;
      while (open[at] != s) ++at;
      if (at == 0 || n[open[at - 1]].f <= n[s].f) return;
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
      while (at > 0 && n[open[at - 1]].f >= n[s].f) --at;
      open.insert(open.begin() + static_cast<std::ptrdiff_t>(at), s);
    };
    n[start].g = 0;
    n[start].f = 0 + estimate(start);
    push(start);
    while (!open.empty()) {
      const u32 s = open.front();
      open.erase(open.begin());
      n[s].open = false;
      if (s == end) {
        path->clear();
        for (int at = static_cast<int>(s); at >= 0; at = n[at].parent)
          path->insert(path->begin(), static_cast<u32>(at));
        *total = n[s].g;
        return PathSearch::SOLVED;
      }
      n[s].closed = true;
      for (const auto& [t, step] : Steps(grid, closedPassable, s)) {
        const f32 g = n[s].g + step;
        const bool seen = n[t].open || n[t].closed;
        if (seen && n[t].g <= g) continue;
        n[t].parent = static_cast<int>(s);
        n[t].g = g;
        n[t].f = g + estimate(t);
        if (n[t].open) lowered(t);
        else if (!seen) push(t);
      }
    }
    return PathSearch::NO_SOLUTION;
  }

 private:
  const std::vector<std::pair<u32, f32>>& Steps(const char* grid, bool closedPassable, u32 s) {
    if (!known_[s]) {
      known_[s] = true;
      static const int kSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
      const int c = static_cast<int>(s % 64), r = static_cast<int>(s / 64);
      for (int i = 0; i < 8; ++i) {
        const int nc = c + kSteps[i][0], nr = r + kSteps[i][1];
        if (nc < 0 || nc > 63 || nr < 0 || nr > 63) continue;
        const char cell = grid[nr * 64 + nc];
        if (cell == ' ' || (cell == 'D' && closedPassable))
          steps_[s].push_back({static_cast<u32>(nr * 64 + nc), i % 2 ? 1.41f : 1.0f});
      }
    }
    return steps_[s];
  }
  std::vector<bool> known_;
  std::vector<std::vector<std::pair<u32, f32>>> steps_;
};

struct Random {
  u32 seed;
  u32 Next() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  }
  u32 Cell() { return Next() % kCells; }
};

// Cell kinds of the random grids.
struct GridKind {
  const char* name;
  int wallPercent;
  int closedPercent;  // 'D' cells
  bool closedPassable;
  int longWalls;
  bool walledGoals;  // boxes with a free inside, often chosen as goals
};

std::string MakeGrid(const GridKind& kind, Random& rnd, std::vector<u32>* insides) {
  std::string grid(kCells, ' ');
  for (char& cell : grid) {
    const int v = static_cast<int>(rnd.Next() % 100);
    if (v < kind.wallPercent) cell = 'X';
    else if (v < kind.wallPercent + kind.closedPercent) cell = 'D';
  }
  for (int w = 0; w < kind.longWalls; ++w) {
    const u32 at = rnd.Next() % 64, from = rnd.Next() % 50, length = 5 + rnd.Next() % 30;
    for (u32 i = from; i < from + length && i < 64; ++i) grid[w % 2 ? i * 64 + at : at * 64 + i] = 'X';
  }
  if (kind.walledGoals)
    for (int b = 0; b < 3; ++b) {
      const u32 r0 = rnd.Next() % 58, c0 = rnd.Next() % 58;
      for (u32 r = r0; r < r0 + 5; ++r)
        for (u32 c = c0; c < c0 + 5; ++c) grid[r * 64 + c] = (r == r0 || r == r0 + 4 || c == c0 || c == c0 + 4) ? 'X' : ' ';
      insides->push_back((r0 + 2) * 64 + c0 + 2);
    }
  return grid;
}

u32 FreeCell(const std::string& grid, Random& rnd) {
  for (;;) {
    const u32 s = rnd.Cell();
    if (grid[s] == ' ') return s;
  }
}

void ExpectSame(int codeA, int codeB, const std::vector<u32>& pathA, const std::vector<u32>& pathB, f32 costA,
                f32 costB, const std::string& where) {
  ASSERT_EQ(codeA, codeB) << where;
  ASSERT_EQ(pathA, pathB) << where;
  ASSERT_EQ(std::bit_cast<u32>(costA), std::bit_cast<u32>(costB)) << where << " cost " << costA << " / " << costB;
}

TEST(PathSearch, MatchesTheListSearchOnRandomGrids) {
  const GridKind kinds[] = {
      {"open: many equal-cost ties", 0, 0, false, 0, false},
      {"scattered blocks", 12, 0, false, 0, false},
      {"dense blocks", 35, 0, false, 0, false},
      {"long walls", 8, 0, false, 16, false},
      {"closed cells shut", 10, 6, false, 6, false},
      {"closed cells open", 10, 6, true, 6, false},
      {"walled-in goals", 10, 0, false, 4, true},
  };
  Random rnd{20240601};
  for (const GridKind& kind : kinds) {
    std::vector<u32> insides;
    std::string grid = MakeGrid(kind, rnd, &insides);
    bool closedPassable = kind.closedPassable;
    PathSearch search;
    ListSearch reference;
    std::vector<u32> pathA{7}, pathB{7};
    for (int q = 0; q < 160; ++q) {
      if (q % 40 == 39) {
        // Cells change; the owner resets after some changes and not after
        // others, and both searches must keep the neighbours they read.
        for (int k = 0; k < 25; ++k) grid[rnd.Cell()] = " XD"[rnd.Next() % 3];
        if (q % 80 == 39) {
          search.Reset();
          reference.Reset();
        } else {
          closedPassable = !closedPassable;
        }
      }
      u32 from = FreeCell(grid, rnd), to = FreeCell(grid, rnd);
      if (q % 11 == 0) from = to;
      if (q % 7 == 0) to = rnd.Cell();  // any cell, blocked ones too
      if (!insides.empty() && q % 3 == 0) to = insides[q % insides.size()];
      f32 costA = -1, costB = -1;
      const int a = search.Solve(grid.data(), closedPassable, from, to, &pathA, &costA);
      const int b = reference.Solve(grid.data(), closedPassable, from, to, &pathB, &costB);
      ExpectSame(a, b, pathA, pathB, costA, costB,
                 std::string(kind.name) + " search " + std::to_string(q) + " " + std::to_string(from) + " -> " +
                     std::to_string(to));
    }
  }
}

// The level's own search through the path map, over the sample cemetery's
// path image when the data tool has built it, else over a seeded maze.
TEST(PathSearch, PathMapFindsTheListSearchPaths) {
  const f32 cell = 18.346457f;
  const Vec3 origin{-32 * cell, 0, -32 * cell};
  PathMap_SetOrigin(&origin, cell);
  Console_SetEcho(false);
  const std::string image = std::string(KORVANE_BINARY_DIR) + "/data/levels/cemetery.tga";
  Random rnd{777};
  if (!PathMap_Create(image.c_str())) {
    std::vector<u32> insides;
    const std::string maze = MakeGrid({"maze", 15, 0, false, 20, true}, rnd, &insides);
    std::memcpy(g_PathGrid, maze.data(), kCells);
    PathMap_ResetSearch();
  }
  const std::string grid(g_PathGrid, kCells);
  ListSearch reference;
  std::vector<u32> expected{7};
  bool found = false;  // a failed search keeps the last path found
  for (int q = 0; q < 1200; ++q) {
    const u32 from = FreeCell(grid, rnd), to = FreeCell(grid, rnd);
    Vec3 a, b;
    PathMap_CellToWorld(&a, static_cast<i32>(from % 64), static_cast<i32>(from / 64));
    PathMap_CellToWorld(&b, static_cast<i32>(to % 64), static_cast<i32>(to / 64));
    const i32 result = PathMap_FindPath(a, b);
    f32 cost = 0;
    const int code = reference.Solve(grid.data(), false, from, to, &expected, &cost);
    const i32 want = code == PathSearch::SOLVED ? kPathFound : code == PathSearch::START_END_SAME ? kPathSameCell : kPathNone;
    ASSERT_EQ(result, want) << from << " -> " << to;
    found = found || result == kPathFound;
    if (found) {
      ASSERT_EQ(PathMap_GetStatePath(), expected) << from << " -> " << to;
    }
    if (q == 600) {
      PathMap_ResetSearch();
      reference.Reset();
    }
  }
  PathMap_Clear();
  PathMap_ResetSearch();
}

}  // namespace
