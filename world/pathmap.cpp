// The level's 64 x 64 walk grid, conversions between world points and
// cells, and path search with the reduction of a path to its turning points.
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "render/render.h"
#include "world/pathmap_search.h"
#include "world/world.h"

u32 g_PathSearchCount = 0;

namespace {

constexpr int kGrid = kPathGridSize;

// The search over the grid, its last state path and cost.
struct PathMap {
  std::vector<u32> path;
  f32 pathCost = 0;
  u8 closedPassable = 0;
  PathSearch search;
};

PathMap g_PathMap;
f32 g_PathCellSize = 1.0f;

bool InGrid(i32 c, i32 r) { return c >= 0 && c < kGrid && r >= 0 && r < kGrid; }

// 32 - trunc((v - half cell) / cell size), clamped to the grid; a value
// that is not a number counts as 0. The point CellToWorld gives lies on a
// boundary of this mapping, so values within a hair of a whole number are
// taken as that number: rounding must not move a cell's point to the next
// cell.
i32 AxisToCell(f32 v) {
  f64 t = (static_cast<f64>(v) - g_PathCellSize * 0.5) / g_PathCellSize;
  if (!std::isfinite(t)) t = std::isnan(t) ? 0.0 : (t > 0 ? 1e6 : -1e6);
  f64 nearest = std::round(t);
  if (std::fabs(t - nearest) < 1e-4) t = nearest;
  if (t > 1e6) t = 1e6;
  if (t < -1e6) t = -1e6;
  i32 cell = 32 - static_cast<i32>(std::trunc(t));
  return cell < 0 ? 0 : (cell > kGrid - 1 ? kGrid - 1 : cell);
}

void StoreCell(i32 c, i32 r) {
  if (g_LastPathCellCount >= kMaxPathCells) return;  // the rest of a very long path is dropped
  g_LastPathCells[g_LastPathCellCount++] = {c, r};
}

void StoreLastPath(const std::vector<u32>& states) {
  g_LastPathCellCount = 0;
  auto col = [&](size_t i) { return static_cast<i32>(states[i] % kGrid); };
  auto row = [&](size_t i) { return static_cast<i32>(states[i] / kGrid); };
  if (states.size() < 3) {
    for (size_t i = 0; i < states.size(); ++i) StoreCell(col(i), row(i));
    return;
  }
  StoreCell(col(0), row(0));
  for (size_t i = 1; i + 1 < states.size(); ++i) {
    i32 dc0 = col(i) - col(i - 1), dr0 = row(i) - row(i - 1);
    i32 dc1 = col(i + 1) - col(i), dr1 = row(i + 1) - row(i);
    if (dc0 != dc1 || dr0 != dr1) StoreCell(col(i), row(i));
  }
  StoreCell(col(states.size() - 1), row(states.size() - 1));
}

void OpenMap() {
  std::memset(g_PathGrid, ' ', kGrid * kGrid);
  g_PathGrid[kGrid * kGrid] = 0;
}

u16 ReadU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

}  // namespace

char g_PathGrid[kPathGridSize * kPathGridSize + 1] = {};
Vec3 g_PathMapOrigin;
PathCell g_LastPathCells[kMaxPathCells] = {};
i32 g_LastPathCellCount = 0;

void PathMap_Clear() { OpenMap(); }

bool PathMap_Create(const char* fileName) {
  u32 size = 0;
  u8* data = File_LoadA(fileName, &size);
  if (!data) return false;
  // The image must be an uncompressed 24-bit true-colour TGA of 64 x 64
  // pixels; anything else leaves an open map.
  constexpr u32 kHeader = 18;
  bool ok = false;
  if (size < kHeader) {
    Console_Printf(L"Create path map: %hs is too short (%u bytes)", fileName, size);
  } else {
    u32 idLength = data[0];
    u8 colourMapType = data[1], imageType = data[2], bits = data[16];
    u16 width = ReadU16(data + 12), height = ReadU16(data + 14);
    u32 pixels = kHeader + idLength;
    if (width != kGrid || height != kGrid) {
      Console_Printf(L"Create path map: invalid map size (%dx%d)", width, height);
    } else if (colourMapType != 0 || imageType != 2 || bits != 24) {
      Console_Printf(L"Create path map: %hs is not an uncompressed 24-bit image (type %d, %d bits)", fileName,
                     imageType, bits);
    } else if (size < pixels + kGrid * kGrid * 3) {
      Console_Printf(L"Create path map: %hs is cut short (%u bytes)", fileName, size);
    } else {
      ok = true;
      std::memset(g_PathGrid, 0, sizeof(g_PathGrid));
      const u8* px = data + pixels;
      for (int stored = 0; stored < kGrid; ++stored) {
        int row = kGrid - 1 - stored;
        for (int c = 0; c < kGrid; ++c, px += 3)
          g_PathGrid[row * kGrid + c] = (px[0] | px[1] | px[2]) ? 'X' : ' ';
      }
    }
  }
  delete[] data;
  if (!ok) OpenMap();
  g_PathMap.search.Reset();
  return ok;
}

void PathMap_SetOrigin(const Vec3* origin, f32 cellSize) {
  if (origin) g_PathMapOrigin = *origin;
  if (cellSize > 0) g_PathCellSize = cellSize;
}

i32 PathMap_GetSize() { return kGrid; }

f32 PathMap_GetCellSize() { return g_PathCellSize; }

PathCell PathMap_WorldToCell(const Vec3& position) { return {AxisToCell(position.z), AxisToCell(position.x)}; }

Vec3* PathMap_CellToWorld(Vec3* out, i32 column, i32 row) {
  f32 half = g_PathCellSize * 0.5f;
  out->x = static_cast<f32>(kGrid - row) * g_PathCellSize + half + g_PathMapOrigin.x;
  out->y = g_PathMapOrigin.y;
  out->z = static_cast<f32>(kGrid - column) * g_PathCellSize + half + g_PathMapOrigin.z;
  return out;
}

void PathMap_CellBounds(Vec3* outMin, Vec3* outMax) {
  if (outMin)
    *outMin = {g_PathMapOrigin.x + 1.5f * g_PathCellSize, g_PathMapOrigin.y, g_PathMapOrigin.z + 1.5f * g_PathCellSize};
  if (outMax)
    *outMax = {g_PathMapOrigin.x + 64.5f * g_PathCellSize, g_PathMapOrigin.y,
               g_PathMapOrigin.z + 64.5f * g_PathCellSize};
}

char PathMap_GetCell(const Vec3& position) {
  PathCell c = PathMap_WorldToCell(position);
  return g_PathGrid[c.row * kGrid + c.column];
}

void PathMap_SetCell(const Vec3& position, char value) {
  PathCell c = PathMap_WorldToCell(position);
  g_PathGrid[c.row * kGrid + c.column] = value;
}

void PathMap_ClearArea(const Vec3& centre, char cell, i32 rows, i32 columns) {
  const f32 size = g_PathCellSize;
  for (i32 i = 0; i < rows; ++i) {
    Vec3 p{0, centre.y, centre.z - static_cast<f32>(rows) * size / 2 + static_cast<f32>(i) * size};
    p.x = centre.x + static_cast<f32>(columns) * size / 2;
    for (i32 j = 0; j < columns; ++j, p.x -= size) PathMap_SetCell(p, cell);
  }
}

bool PathMap_FindFreeCellNear(i32* column, i32* row) {
  // Column -2 is not among the candidates.
  static const i32 kOffsets[12][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1},  {2, 0},
                                      {0, -2}, {0, 2}, {-3, 0}, {3, 0}, {0, -3}, {0, 3}};
  for (const auto& o : kOffsets) {
    i32 c = *column + o[0], r = *row + o[1];
    if (InGrid(c, r) && g_PathGrid[r * kGrid + c] == ' ') {
      *column = c;
      *row = r;
      return true;
    }
  }
  return false;
}

i32 PathMap_FindPath(const Vec3& start, const Vec3& end) {
  PathCell s = PathMap_WorldToCell(start), e = PathMap_WorldToCell(end);
  if (!PathMap_FindFreeCellNear(&s.column, &s.row)) return kPathNone;
  if (!PathMap_FindFreeCellNear(&e.column, &e.row)) return kPathNone;
  u32 from = static_cast<u32>(s.row * kGrid + s.column), to = static_cast<u32>(e.row * kGrid + e.column);
  ++g_PathSearchCount;
  // The state path is written only when a path is found.
  int result = g_PathMap.search.Solve(g_PathGrid, g_PathMap.closedPassable != 0, from, to, &g_PathMap.path,
                                      &g_PathMap.pathCost);
  if (result == PathSearch::START_END_SAME) return kPathSameCell;
  if (result != PathSearch::SOLVED) return kPathNone;
  StoreLastPath(g_PathMap.path);
  return kPathFound;
}

i32 PathMap_GetPathLength() { return g_LastPathCellCount; }

i32 PathMap_CopyPath(PathCell* out, i32 maxCount) {
  i32 n = g_LastPathCellCount < maxCount ? g_LastPathCellCount : maxCount;
  if (!out || n <= 0) return 0;
  for (i32 i = 0; i < n; ++i) out[i] = g_LastPathCells[i];
  return n;
}

bool PathMap_ProbeBlockedWest(const Vec3& position, Vec3* out) {
  Vec3 p = position;
  for (int i = 0; i < 21; ++i) {
    p.x -= g_PathCellSize;
    if (PathMap_GetCell(p) != ' ') {
      if (out) *out = p;
      return true;
    }
  }
  return false;
}

void PathMap_ResetSearch() { g_PathMap.search.Reset(); }

const std::vector<u32>& PathMap_GetStatePath() { return g_PathMap.path; }

void PathMap_DebugDraw() {
  Gfx_SetDefaultRenderStates(Gfx_GetDevice());
  f32 h = g_PathCellSize * 0.5f;
  f32 y = g_PathMapOrigin.y + g_PathCellSize * 0.25f;
  auto drawCell = [&](i32 c, i32 r, u32 argb) {
    Vec3 centre;
    PathMap_CellToWorld(&centre, c, r);
    Gfx_DrawAdditiveQuad({centre.x - h, y, centre.z - h}, {centre.x + h, y, centre.z + h}, argb, 0, 0);
    Gfx_DrawAdditiveQuad({centre.x - h, y, centre.z + h}, {centre.x + h, y, centre.z - h}, argb, 0, 0);
  };
  for (i32 r = 0; r < kGrid; ++r)
    for (i32 c = 0; c < kGrid; ++c)
      if (g_PathGrid[r * kGrid + c] == 'X') drawCell(c, r, 0xFFFF0000);
  const std::vector<u32>& states = g_PathMap.path;
  for (size_t i = 0; i < states.size(); ++i) {
    u32 colour = i == 0 ? 0xFF0000FF : (i + 1 == states.size() ? 0xFF00FF00 : 0xFFD8D8D8);
    drawCell(static_cast<i32>(states[i] % kGrid), static_cast<i32>(states[i] / kGrid), colour);
  }
  for (i32 i = 0; i < g_LastPathCellCount; ++i)
    drawCell(g_LastPathCells[i].column, g_LastPathCells[i].row, 0xFFFFFFFF);
}
