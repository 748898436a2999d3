// The path map: the image loader and its checks, world/cell conversions,
// the A* search and the reduction of a path to its turning points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <queue>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

using testing_support::TempDir;

constexpr f32 kLevelCell = 18.346457f;

// A TGA image; rows[stored row][column] is true for a blocked (white) pixel.
std::string MakeTga(int width, int height, const std::vector<std::string>& blockedStoredRows = {}, int imageType = 2,
                    int bits = 24, int idLength = 0) {
  std::string f(18, '\0');
  f[0] = static_cast<char>(idLength);
  f[2] = static_cast<char>(imageType);
  f[12] = static_cast<char>(width & 0xFF);
  f[13] = static_cast<char>(width >> 8);
  f[14] = static_cast<char>(height & 0xFF);
  f[15] = static_cast<char>(height >> 8);
  f[16] = static_cast<char>(bits);
  f += std::string(idLength, 'i');
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      bool blocked = r < static_cast<int>(blockedStoredRows.size()) && c < static_cast<int>(blockedStoredRows[r].size()) &&
                     blockedStoredRows[r][c] == 'X';
      char v = blocked ? static_cast<char>(0xFF) : 0;
      f += std::string(bits / 8, v);
    }
  return f;
}

void SetLevelOrigin() {
  Vec3 origin{-32 * kLevelCell, 0, -32 * kLevelCell};
  PathMap_SetOrigin(&origin, kLevelCell);
}

// Grid from text rows, row 0 first; missing cells are free.
void SetGrid(const std::vector<std::string>& rows) {
  PathMap_Clear();
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) g_PathGrid[r * 64 + c] = rows[r][c];
  PathMap_ResetSearch();
}

Vec3 CellCentre(i32 c, i32 r) {
  Vec3 p;
  PathMap_CellToWorld(&p, c, r);
  return p;
}

// Cost of the cheapest 8-connected path with the search's step costs.
f32 ReferenceCost(i32 c0, i32 r0, i32 c1, i32 r1) {
  std::vector<f32> dist(4096, 1e30f);
  using Item = std::pair<f32, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  dist[r0 * 64 + c0] = 0;
  open.push({0, r0 * 64 + c0});
  while (!open.empty()) {
    auto [d, s] = open.top();
    open.pop();
    if (d > dist[s]) continue;
    int c = s % 64, r = s / 64;
    for (int dc = -1; dc <= 1; ++dc)
      for (int dr = -1; dr <= 1; ++dr) {
        if (!dc && !dr) continue;
        int nc = c + dc, nr = r + dr;
        if (nc < 0 || nc > 63 || nr < 0 || nr > 63 || g_PathGrid[nr * 64 + nc] != ' ') continue;
        f32 nd = d + (dc && dr ? 1.41f : 1.0f);
        if (nd < dist[nr * 64 + nc]) {
          dist[nr * 64 + nc] = nd;
          open.push({nd, nr * 64 + nc});
        }
      }
  }
  return dist[r1 * 64 + c1];
}

f32 StatePathCost(const std::vector<u32>& states) {
  f32 total = 0;
  for (size_t i = 1; i < states.size(); ++i) {
    int dc = std::abs(static_cast<int>(states[i] % 64) - static_cast<int>(states[i - 1] % 64));
    int dr = std::abs(static_cast<int>(states[i] / 64) - static_cast<int>(states[i - 1] / 64));
    EXPECT_LE(dc, 1);
    EXPECT_LE(dr, 1);
    EXPECT_EQ(g_PathGrid[states[i]], ' ');
    total += (dc && dr) ? 1.41f : 1.0f;
  }
  return total;
}

class PathMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Console_Clear();
    SetLevelOrigin();
    PathMap_Clear();
    PathMap_ResetSearch();
  }
};

TEST_F(PathMapTest, ImageRowsAreStoredBottomUp) {
  TempDir dir;
  std::vector<std::string> stored(64);
  stored[0] = "X";          // first stored row: grid row 63, column 0
  stored[63] = "   X";      // last stored row: grid row 0, column 3
  std::string path = dir.Write("level.tga", MakeTga(64, 64, stored));
  ASSERT_TRUE(PathMap_Create(path.c_str()));
  EXPECT_EQ(g_PathGrid[63 * 64 + 0], 'X');
  EXPECT_EQ(g_PathGrid[0 * 64 + 3], 'X');
  int blocked = 0;
  for (int i = 0; i < 4096; ++i) blocked += g_PathGrid[i] == 'X';
  EXPECT_EQ(blocked, 2);
  EXPECT_EQ(g_PathGrid[4096], 0);
  // An identification field is skipped.
  std::string withId = dir.Write("id.tga", MakeTga(64, 64, stored, 2, 24, 7));
  ASSERT_TRUE(PathMap_Create(withId.c_str()));
  EXPECT_EQ(g_PathGrid[63 * 64 + 0], 'X');
}

TEST_F(PathMapTest, DamagedImagesAreRefusedAndLeaveAnOpenMap) {
  TempDir dir;
  std::vector<std::string> stored(64, std::string(64, 'X'));
  std::string full = MakeTga(64, 64, stored);
  struct Case {
    const char* name;
    std::string bytes;
    const wchar_t* log;
  };
  std::vector<Case> cases = {
      {"short", full.substr(0, 10), L"too short"},
      {"size", MakeTga(32, 64, stored), L"Create path map: invalid map size (32x64)"},
      {"rle", MakeTga(64, 64, stored, 10), L"not an uncompressed 24-bit image"},
      {"depth", MakeTga(64, 64, stored, 2, 32), L"not an uncompressed 24-bit image"},
      {"cut", full.substr(0, full.size() - 1), L"cut short"},
      {"idcut", MakeTga(64, 64, stored, 2, 24, 200).substr(0, full.size()), L"cut short"},
  };
  for (const Case& k : cases) {
    std::memset(g_PathGrid, 'X', 4096);
    Console_Clear();
    std::string path = dir.Write(std::string(k.name) + ".tga", k.bytes);
    EXPECT_FALSE(PathMap_Create(path.c_str())) << k.name;
    EXPECT_TRUE(Console_Contains(k.log)) << k.name;
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(g_PathGrid[i], ' ') << k.name;
  }
  // A missing image says nothing.
  Console_Clear();
  EXPECT_FALSE(PathMap_Create((dir.path() + "/none.tga").c_str()));
  EXPECT_EQ(Console_GetLineCount(), 0);
}

TEST_F(PathMapTest, WorldAndCellsConvertBothWays) {
  for (i32 r = 0; r < 64; ++r)
    for (i32 c = 0; c < 64; ++c) {
      PathCell back = PathMap_WorldToCell(CellCentre(c, r));
      ASSERT_EQ(back.column, c);
      ASSERT_EQ(back.row, r);
    }
  EXPECT_EQ(PathMap_WorldToCell({-1e6f, 0, 0}).row, 63);
  EXPECT_EQ(PathMap_WorldToCell({1e6f, 0, 0}).row, 0);
  EXPECT_EQ(PathMap_WorldToCell({0, 0, -1e6f}).column, 63);
  EXPECT_EQ(PathMap_WorldToCell({0, 0, 1e6f}).column, 0);
  EXPECT_EQ(PathMap_WorldToCell({NAN, 0, INFINITY}).row, 32);
  EXPECT_EQ(PathMap_WorldToCell({NAN, 0, INFINITY}).column, 0);
  Vec3 lo, hi;
  PathMap_CellBounds(&lo, &hi);
  EXPECT_NEAR(lo.x, -587.0866f + 1.5f * kLevelCell, 1e-3);
  EXPECT_NEAR(hi.z, -587.0866f + 64.5f * kLevelCell, 1e-3);
  // A cell size of 0 or less is ignored.
  PathMap_SetOrigin(nullptr, -1);
  EXPECT_FLOAT_EQ(PathMap_GetCellSize(), kLevelCell);
  EXPECT_EQ(PathMap_GetSize(), 64);
}

TEST_F(PathMapTest, ShortestPathGoesAroundAnObstacle) {
  // A wall across rows 10..50 of column 30; the way round is at its ends.
  std::vector<std::string> rows(64, std::string(64, ' '));
  for (int r = 10; r <= 50; ++r) rows[r][30] = 'X';
  SetGrid(rows);
  ASSERT_EQ(PathMap_FindPath(CellCentre(20, 30), CellCentre(40, 34)), kPathFound);
  const std::vector<u32>& states = PathMap_GetStatePath();
  EXPECT_EQ(states.front(), 30u * 64 + 20);
  EXPECT_EQ(states.back(), 34u * 64 + 40);
  f32 cost = StatePathCost(states);
  EXPECT_NEAR(cost, ReferenceCost(20, 30, 40, 34), 0.05f);
  EXPECT_GT(cost, 40.0f);  // well round the wall, not through it
  // The reduced path starts and ends with the path and keeps only turns.
  ASSERT_GE(PathMap_GetPathLength(), 3);
  PathCell cells[kMaxPathCells];
  i32 n = PathMap_CopyPath(cells, kMaxPathCells);
  EXPECT_EQ(cells[0].column, 20);
  EXPECT_EQ(cells[n - 1].column, 40);
  EXPECT_EQ(cells[n - 1].row, 34);
  EXPECT_LT(n, static_cast<i32>(states.size()));
  EXPECT_EQ(PathMap_CopyPath(cells, 2), 2);
}

TEST_F(PathMapTest, PathResultsAndReductionShapes) {
  SetGrid({});
  EXPECT_EQ(PathMap_FindPath(CellCentre(5, 5), CellCentre(5, 5)), kPathSameCell);
  ASSERT_EQ(PathMap_FindPath(CellCentre(5, 5), CellCentre(6, 5)), kPathFound);
  EXPECT_EQ(PathMap_GetPathLength(), 2);
  // A straight corridor reduces to its two ends.
  ASSERT_EQ(PathMap_FindPath(CellCentre(5, 5), CellCentre(25, 5)), kPathFound);
  EXPECT_EQ(PathMap_GetPathLength(), 2);
  // An L-shaped corridor: diagonal steps may pass blocked corners, so the
  // corner is cut and both of its sides are turns.
  std::vector<std::string> rows(64, std::string(64, 'X'));
  for (int c = 5; c <= 20; ++c) rows[5][c] = ' ';
  for (int r = 5; r <= 30; ++r) rows[r][20] = ' ';
  SetGrid(rows);
  ASSERT_EQ(PathMap_FindPath(CellCentre(5, 5), CellCentre(20, 30)), kPathFound);
  ASSERT_EQ(PathMap_GetPathLength(), 4);
  EXPECT_EQ(g_LastPathCells[1].column, 19);
  EXPECT_EQ(g_LastPathCells[1].row, 5);
  EXPECT_EQ(g_LastPathCells[2].column, 20);
  EXPECT_EQ(g_LastPathCells[2].row, 6);
  // A diagonal corridor that turns straight down: three cells.
  std::vector<std::string> bend(64, std::string(64, 'X'));
  for (int i = 0; i <= 10; ++i) bend[5 + i][5 + i] = ' ';
  for (int j = 0; j <= 10; ++j) bend[15 + j][15] = ' ';
  SetGrid(bend);
  ASSERT_EQ(PathMap_FindPath(CellCentre(5, 5), CellCentre(15, 25)), kPathFound);
  ASSERT_EQ(PathMap_GetPathLength(), 3);
  EXPECT_EQ(g_LastPathCells[1].column, 15);
  EXPECT_EQ(g_LastPathCells[1].row, 15);
}

TEST_F(PathMapTest, WalledInGoalIsRefusedAndKeepsTheLastPath) {
  std::vector<std::string> rows(64, std::string(64, ' '));
  for (int r = 36; r <= 44; ++r)
    for (int c = 36; c <= 44; ++c) rows[r][c] = (r == 36 || r == 44 || c == 36 || c == 44) ? 'X' : ' ';
  SetGrid(rows);
  ASSERT_EQ(PathMap_FindPath(CellCentre(2, 2), CellCentre(10, 2)), kPathFound);
  i32 before = PathMap_GetPathLength();
  EXPECT_EQ(PathMap_FindPath(CellCentre(2, 2), CellCentre(40, 40)), kPathNone);
  EXPECT_EQ(PathMap_GetPathLength(), before);
  EXPECT_EQ(g_LastPathCells[before - 1].column, 10);
  // A start with no free cell near it.
  std::vector<std::string> solid(64, std::string(64, 'X'));
  SetGrid(solid);
  EXPECT_EQ(PathMap_FindPath(CellCentre(30, 30), CellCentre(31, 31)), kPathNone);
}

TEST_F(PathMapTest, ClosedCellsBlockAndResetSearchSeesChangedCells) {
  std::vector<std::string> rows(64, std::string(64, 'X'));
  for (int c = 0; c < 64; ++c) rows[20][c] = ' ';
  SetGrid(rows);
  ASSERT_EQ(PathMap_FindPath(CellCentre(1, 20), CellCentre(60, 20)), kPathFound);
  // A barricade closes the corridor.
  PathMap_SetCell(CellCentre(30, 20), 'D');
  EXPECT_EQ(PathMap_GetCell(CellCentre(30, 20)), 'D');
  PathMap_ResetSearch();
  EXPECT_EQ(PathMap_FindPath(CellCentre(1, 20), CellCentre(60, 20)), kPathNone);
  // A detour row opens: the path takes it and never crosses the closed cell.
  for (int c = 25; c <= 35; ++c) g_PathGrid[21 * 64 + c] = ' ';
  PathMap_ResetSearch();
  ASSERT_EQ(PathMap_FindPath(CellCentre(1, 20), CellCentre(60, 20)), kPathFound);
  for (u32 s : PathMap_GetStatePath()) EXPECT_NE(s, 20u * 64 + 30);
}

TEST_F(PathMapTest, FreeCellNearFollowsItsCandidateOrder) {
  std::vector<std::string> rows(64, std::string(64, 'X'));
  rows[10][8] = ' ';   // column -2: never tried
  rows[10][13] = ' ';  // column +3
  SetGrid(rows);
  i32 c = 10, r = 10;
  ASSERT_TRUE(PathMap_FindFreeCellNear(&c, &r));
  EXPECT_EQ(c, 13);
  EXPECT_EQ(r, 10);
  rows[10][13] = 'X';
  SetGrid(rows);
  c = 10;
  r = 10;
  EXPECT_FALSE(PathMap_FindFreeCellNear(&c, &r));
  EXPECT_EQ(c, 10);
  // Candidates outside the grid are skipped.
  rows[0][1] = ' ';
  SetGrid(rows);
  c = 0;
  r = 0;
  ASSERT_TRUE(PathMap_FindFreeCellNear(&c, &r));
  EXPECT_EQ(c, 1);
}

TEST_F(PathMapTest, ProbeWestFindsTheFirstBlockedCell) {
  SetGrid({});
  Vec3 p = CellCentre(10, 20), out;
  EXPECT_FALSE(PathMap_ProbeBlockedWest(p, &out));
  g_PathGrid[25 * 64 + 10] = 'X';  // five rows on (towards -x)
  ASSERT_TRUE(PathMap_ProbeBlockedWest(p, &out));
  EXPECT_NEAR(out.x, p.x - 5 * kLevelCell, 1e-3);
  EXPECT_EQ(out.z, p.z);
}

TEST_F(PathMapTest, PathWithMoreTurnsThanTheCellListKeepsItsStart) {
  // Five zigzag strips joined end to end: every cell of a strip is a turn.
  std::vector<std::string> rows(64, std::string(64, 'X'));
  for (int k = 0; k < 5; ++k) {
    for (int c = 0; c < 64; ++c) rows[3 * k + (c % 2)][c] = ' ';
    rows[3 * k + 2][k % 2 == 0 ? 63 : 0] = ' ';
  }
  SetGrid(rows);
  ASSERT_EQ(PathMap_FindPath(CellCentre(0, 0), CellCentre(63, 13)), kPathFound);
  EXPECT_GT(PathMap_GetStatePath().size(), 300u);
  EXPECT_EQ(PathMap_GetPathLength(), kMaxPathCells);
  EXPECT_EQ(g_LastPathCells[0].column, 0);
  EXPECT_EQ(g_LastPathCells[1].column, 1);
  EXPECT_EQ(g_LastPathCells[1].row, 1);
}

// The search's choice between paths of equal cost is behaviour (enemies walk
// the same ways on every machine): many searches over a seeded maze of
// walls and blocks, some to walled-in goals, always give the same state
// paths. The fingerprint was taken from the search as first built.
TEST_F(PathMapTest, EqualCostChoicesStayTheSame) {
  u32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  std::vector<std::string> rows(64, std::string(64, ' '));
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c)
      if (next() % 100 < 18) rows[r][c] = 'X';
  for (int w = 0; w < 12; ++w) {
    const int at = static_cast<int>(next() % 60), from = static_cast<int>(next() % 40), length = 10 + static_cast<int>(next() % 20);
    for (int i = from; i < from + length && i < 64; ++i) (w % 2 ? rows[i][at] : rows[at][i]) = 'X';
  }
  for (int r = 50; r < 56; ++r)
    for (int c = 50; c < 56; ++c) rows[r][c] = (r == 50 || r == 55 || c == 50 || c == 55) ? 'X' : ' ';
  SetGrid(rows);
  u64 hash = 1469598103934665603ull;
  auto mix = [&hash](u64 v) { hash = (hash ^ v) * 1099511628211ull; };
  int found = 0;
  for (int i = 0; i < 600; ++i) {
    const i32 c0 = static_cast<i32>(next() % 64), r0 = static_cast<i32>(next() % 64);
    const i32 c1 = i % 10 == 0 ? 52 : static_cast<i32>(next() % 64), r1 = i % 10 == 0 ? 53 : static_cast<i32>(next() % 64);
    const i32 result = PathMap_FindPath(CellCentre(c0, r0), CellCentre(c1, r1));
    mix(static_cast<u64>(result));
    if (result != kPathFound) continue;
    ++found;
    for (u32 state : PathMap_GetStatePath()) mix(state);
  }
  EXPECT_GT(found, 400);
  std::printf("path fingerprint %llx\n", static_cast<unsigned long long>(hash));
  EXPECT_EQ(hash, 0x3d87abeed1ec722cull);
}

}  // namespace

namespace {

// The sample data's path images all load (the data tool builds them into the
// build tree).
TEST(PathMapData, SampleLevelImagesLoad) {
  std::string folder = std::string(KORVANE_BINARY_DIR) + "/data/levels";
  std::vector<std::string> names;
  for (const std::string& n : Sys_ListDirectory(folder, false))
    if (n.size() > 4 && n.substr(n.size() - 4) == ".tga") names.push_back(n);
  if (names.empty()) GTEST_SKIP() << "no sample data in " << folder;
  for (const std::string& n : names) {
    Console_Clear();
    EXPECT_TRUE(PathMap_Create((folder + "/" + n).c_str())) << n;
    int blocked = 0;
    for (int i = 0; i < 4096; ++i) blocked += g_PathGrid[i] == 'X';
    EXPECT_GT(blocked, 0) << n;
    EXPECT_LT(blocked, 4096) << n;
  }
}

}  // namespace
