// A* search over the level's 64 x 64 walk grid (state = row * 64 + column).
// The open list is kept in one exact order: ascending total cost, and among
// equal costs the order of the rules below. Which of several equal-cost paths
// the search returns depends on that order, and enemies' routes (and the
// recorded scenes that replay them) depend on the path returned:
// - a new node goes behind every node that costs as much or less;
// - the front is taken next;
// - a node whose cost fell goes ahead of every node that costs as much or
//   more when the node before it costs more than its new cost, and otherwise
//   stays where it is;
// - a cheaper way to a node already taken is recorded but not searched again.
// The list is split into buckets by cost so that these places are found by
// short walks; the order is the one a single sorted list would have.
//
// A cell's neighbours are read from the grid the first time the cell is
// expanded and kept until Reset, so the grid's owner resets after changing it.
#pragma once

#include <memory>
#include <vector>

#include "engine/types.h"

class PathSearch {
 public:
  enum { SOLVED = 0, NO_SOLUTION = 1, START_END_SAME = 2 };
  static constexpr int kSide = 64;
  static constexpr int kCells = kSide * kSide;

  PathSearch();
  // grid holds kCells cells: ' ' is free, 'D' is free only when
  // closedPassable, anything else is blocked. The path (start first, end
  // last) is written only when one is found.
  int Solve(const char* grid, bool closedPassable, u32 start, u32 end, std::vector<u32>* path, f32* totalCost);
  // Forgets the neighbours read from the grid.
  void Reset();

 private:
  static constexpr u16 kNone = 0xFFFF;
  // Buckets split each doubling of the cost from 0.5 up into 2^17 steps
  // (finer buckets measured faster: shorter walks outweigh the larger table);
  // dearer costs share the last bucket (no path on the grid costs that much).
  static constexpr u32 kBucketShift = 6;
  static constexpr u32 kOctaves = 15;
  static constexpr u32 kBuckets = kOctaves << (23 - kBucketShift);
  static constexpr u32 kWords = kBuckets / 64;

  struct Node {
    f32 costFromStart;
    f32 totalCost;
    u32 mark;  // 2 * search while open, 2 * search + 1 once taken
    u16 prev, next;
  };
  struct Bucket {
    u16 head, tail;
  };

  static u32 BucketOf(f32 cost);
  u32 Neighbours(const char* grid, bool closedPassable, u32 state);
  bool IsUsed(u32 bucket) const;
  void Link(u32 n, u32 bucket, u16 after);
  void Unlink(u32 n, u32 bucket);
  // The highest used bucket from floor up to below (not included).
  bool HighestUsedBelow(u32 below, u32 floor, u32* found) const;
  void Push(u32 n);
  u32 Pop();
  void Lowered(u32 n, f32 oldCost);
  void EmptyBuckets();

  std::unique_ptr<Node[]> nodes_;  // by state
  std::unique_ptr<u16[]> parent_;
  std::unique_ptr<u16[]> neighbours_;  // kNone: not read yet, else a mask of the eight steps
  std::unique_ptr<f32[]> estimate_;
  std::unique_ptr<Bucket[]> buckets_;
  std::unique_ptr<u64[]> used_;  // one bit per bucket that holds nodes
  u32 search_ = 0;
  u32 low_ = kBuckets - 1, high_ = 0;  // every used bucket lies in [low_, high_]
  u32 openCount_ = 0;
};
