// The A* search of the path map.
#include "world/pathmap_search.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// The eight steps in the order they are tried, as (column, row) offsets.
constexpr i32 kStepColumn[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr i32 kStepRow[8] = {0, 1, 1, 1, 0, -1, -1, -1};

}  // namespace

PathSearch::PathSearch()
    : nodes_(new Node[kCells]()),
      parent_(new u16[kCells]()),
      neighbours_(new u16[kCells]),
      estimate_(new f32[kCells]),
      buckets_(new Bucket[kBuckets]),  // read only while its bit is set
      used_(new u64[kWords]()) {
  // The straight-line distance, indexed by |row difference| * 64 + |column difference|.
  for (int dr = 0; dr < kSide; ++dr)
    for (int dc = 0; dc < kSide; ++dc) {
      const f32 r = static_cast<f32>(dr), c = static_cast<f32>(dc);
      estimate_[dr * kSide + dc] = std::sqrt(r * r + c * c);
    }
  Reset();
}

void PathSearch::Reset() {
  for (int i = 0; i < kCells; ++i) neighbours_[i] = kNone;
}

// Non-negative floats order as their bit patterns do.
inline u32 PathSearch::BucketOf(f32 cost) {
  constexpr u32 kHalf = 0x3F000000u;  // 0.5f
  const u32 bits = std::bit_cast<u32>(cost);
  if (bits < kHalf) return 0;
  const u32 bucket = (bits - kHalf) >> kBucketShift;
  return bucket < kBuckets ? bucket : kBuckets - 1;
}

inline u32 PathSearch::Neighbours(const char* grid, bool closedPassable, u32 state) {
  if (neighbours_[state] != kNone) return neighbours_[state];
  const i32 c = static_cast<i32>(state % kSide), r = static_cast<i32>(state / kSide);
  u16 mask = 0;
  for (int i = 0; i < 8; ++i) {
    const i32 nc = c + kStepColumn[i], nr = r + kStepRow[i];
    if (nc < 0 || nc >= kSide || nr < 0 || nr >= kSide) continue;
    const char cell = grid[nr * kSide + nc];
    if (cell == ' ' || (cell == 'D' && closedPassable)) mask = static_cast<u16>(mask | (1u << i));
  }
  neighbours_[state] = mask;
  return mask;
}

// ---- Open list ------------------------------------------------------------------

inline bool PathSearch::IsUsed(u32 bucket) const { return (used_[bucket / 64] >> (bucket % 64)) & 1; }

// Puts the node behind `after` (kNone: at the front) in the bucket.
inline void PathSearch::Link(u32 n, u32 bucket, u16 after) {
  Node& node = nodes_[n];
  Bucket& b = buckets_[bucket];
  u64& word = used_[bucket / 64];
  const u64 bit = u64{1} << (bucket % 64);
  if (!(word & bit)) {
    word |= bit;
    node.prev = node.next = kNone;
    b.head = b.tail = static_cast<u16>(n);
    if (bucket < low_) low_ = bucket;
    if (bucket > high_) high_ = bucket;
    return;
  }
  node.prev = after;
  node.next = after == kNone ? b.head : nodes_[after].next;
  if (node.next == kNone) b.tail = static_cast<u16>(n);
  else nodes_[node.next].prev = static_cast<u16>(n);
  if (after == kNone) b.head = static_cast<u16>(n);
  else nodes_[after].next = static_cast<u16>(n);
}

inline void PathSearch::Unlink(u32 n, u32 bucket) {
  const Node& node = nodes_[n];
  Bucket& b = buckets_[bucket];
  if (node.prev == kNone) {
    if (node.next == kNone) {
      used_[bucket / 64] &= ~(u64{1} << (bucket % 64));
      return;
    }
    b.head = node.next;
  } else {
    nodes_[node.prev].next = node.next;
  }
  if (node.next == kNone) b.tail = node.prev;
  else nodes_[node.next].prev = node.prev;
}

bool PathSearch::HighestUsedBelow(u32 below, u32 floor, u32* found) const {
  if (floor < low_) floor = low_;
  if (below <= floor) return false;
  const u32 last = below - 1;
  u32 w = last / 64;
  u64 bits = used_[w] & (~u64{0} >> (63 - last % 64));
  for (;;) {
    if (bits) {
      const u32 at = w * 64 + 63 - static_cast<u32>(std::countl_zero(bits));
      if (at < floor) return false;
      *found = at;
      return true;
    }
    if (w == floor / 64) return false;
    bits = used_[--w];
  }
}

// Behind every node that costs as much or less. Push and Lowered stay out of
// the eight steps of the search loop: copied into each, the loop runs slower.
[[gnu::noinline]] void PathSearch::Push(u32 n) {
  const f32 cost = nodes_[n].totalCost;
  const u32 bucket = BucketOf(cost);
  u16 after = kNone;
  if (IsUsed(bucket)) {
    after = buckets_[bucket].tail;
    while (after != kNone && nodes_[after].totalCost > cost) after = nodes_[after].prev;
  }
  Link(n, bucket, after);
  ++openCount_;
}

inline u32 PathSearch::Pop() {
  u32 w = low_ / 64;
  u64 bits = used_[w] & (~u64{0} << (low_ % 64));
  while (!bits) bits = used_[++w];
  low_ = w * 64 + static_cast<u32>(std::countr_zero(bits));
  Bucket& b = buckets_[low_];
  const u32 n = b.head;
  const u16 next = nodes_[n].next;
  if (next == kNone) {
    used_[w] &= ~(u64{1} << (low_ % 64));
  } else {
    b.head = next;
    nodes_[next].prev = kNone;
  }
  --openCount_;
  return n;
}

// After the node's cost fell: when the node before it costs more than its
// new cost, ahead of every node that costs as much or more; otherwise it
// stays, behind every node that costs as much or less.
[[gnu::noinline]] void PathSearch::Lowered(u32 n, f32 oldCost) {
  const f32 cost = nodes_[n].totalCost;
  const u32 from = BucketOf(oldCost), to = BucketOf(cost);
  const u16 prev = nodes_[n].prev;
  bool moves;
  if (prev != kNone) {
    moves = nodes_[prev].totalCost > cost;
  } else {
    // Before the first of a bucket comes the last of the nearest lower used
    // bucket; one below `to` costs less than the new cost.
    u32 before = 0;
    moves = HighestUsedBelow(from, to, &before) && nodes_[buckets_[before].tail].totalCost > cost;
  }
  if (!moves) {
    if (from == to) return;
    Unlink(n, from);
    Link(n, to, IsUsed(to) ? buckets_[to].tail : kNone);
    return;
  }
  Unlink(n, from);
  u16 after = kNone;
  if (IsUsed(to)) {
    u16 first = buckets_[to].head;
    while (first != kNone && nodes_[first].totalCost < cost) first = nodes_[first].next;
    after = first == kNone ? buckets_[to].tail : nodes_[first].prev;
  }
  Link(n, to, after);
}

void PathSearch::EmptyBuckets() {
  if (low_ <= high_)
    for (u32 w = low_ / 64; w <= high_ / 64; ++w) used_[w] = 0;
  low_ = kBuckets - 1;
  high_ = 0;
  openCount_ = 0;
}

// ---- Search ---------------------------------------------------------------------

int PathSearch::Solve(const char* grid, bool closedPassable, u32 start, u32 end, std::vector<u32>* path,
                      f32* totalCost) {
  *totalCost = 0;
  if (start == end) return START_END_SAME;
  if (start >= static_cast<u32>(kCells) || end >= static_cast<u32>(kCells)) return NO_SOLUTION;
  if (++search_ >= 0x7FFFFFFFu) {
    for (int i = 0; i < kCells; ++i) nodes_[i].mark = 0;
    search_ = 1;
  }
  const u32 search = search_, open = search * 2, taken = open + 1;
  // The estimate table's index in a part by row and one by column.
  u16 byRow[kSide], byColumn[kSide];
  const i32 endRow = static_cast<i32>(end / kSide), endColumn = static_cast<i32>(end % kSide);
  for (i32 i = 0; i < kSide; ++i) {
    byRow[i] = static_cast<u16>(std::abs(i - endRow) * kSide);
    byColumn[i] = static_cast<u16>(std::abs(i - endColumn));
  }
  auto estimate = [&](u32 s) { return estimate_[byRow[s / kSide] + byColumn[s % kSide]]; };

  Node& first = nodes_[start];
  first.costFromStart = 0;
  first.totalCost = 0 + estimate(start);
  first.mark = open;
  parent_[start] = kNone;
  Push(start);
  while (openCount_) {
    const u32 n = Pop();
    if (n == end) {
      size_t count = 0;
      for (u32 s = n; s != kNone; s = parent_[s]) ++count;
      path->resize(count);
      for (u32 s = n; s != kNone; s = parent_[s]) (*path)[--count] = s;
      *totalCost = nodes_[n].costFromStart;
      EmptyBuckets();
      return SOLVED;
    }
    nodes_[n].mark = taken;
    const f32 cost = nodes_[n].costFromStart;
    auto step = [&](u32 s, f32 stepCost) {
      const f32 newCost = cost + stepCost;
      Node& child = nodes_[s];
      const bool seen = (child.mark >> 1) == search;
      if (seen && child.costFromStart <= newCost) return;
      const f32 oldTotal = child.totalCost;
      parent_[s] = static_cast<u16>(n);
      child.costFromStart = newCost;
      child.totalCost = newCost + estimate(s);
      // A cheaper way to a taken node is kept but not searched again.
      if (!seen) {
        child.mark = open;
        Push(s);
      } else if (child.mark == open) {
        Lowered(s, oldTotal);
      }
    };
    // The eight steps in the order of kStepColumn and kStepRow; a diagonal costs 1.41.
    const u32 steps = Neighbours(grid, closedPassable, n);
    if (steps & 0x01) step(n + 1, 1.0f);
    if (steps & 0x02) step(n + kSide + 1, 1.41f);
    if (steps & 0x04) step(n + kSide, 1.0f);
    if (steps & 0x08) step(n + kSide - 1, 1.41f);
    if (steps & 0x10) step(n - 1, 1.0f);
    if (steps & 0x20) step(n - kSide - 1, 1.41f);
    if (steps & 0x40) step(n - kSide, 1.0f);
    if (steps & 0x80) step(n - kSide + 1, 1.41f);
  }
  EmptyBuckets();
  return NO_SOLUTION;
}
