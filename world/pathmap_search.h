// A* search over a graph of integer states (MicroPather), used by the path
// map. Nodes are pooled and tagged with the search that last touched them,
// and neighbour lists are cached per node, so that a search allocates
// nothing once the first block of nodes is enough.
#pragma once

#include <cfloat>
#include <memory>
#include <vector>

#include "engine/types.h"

namespace micropather {

constexpr f32 kMaxCost = FLT_MAX;

struct StateCost {
  u32 state;
  f32 cost;
};

class Graph {
 public:
  virtual ~Graph() = default;
  virtual f32 LeastCostEstimate(u32 stateStart, u32 stateEnd) = 0;
  // Appends the neighbours of the state with the cost of the step to each;
  // a cost of kMaxCost lists a neighbour that may not be entered.
  virtual void AdjacentCost(u32 state, std::vector<StateCost>* adjacent) = 0;
  virtual void PrintStateInfo(u32 state) = 0;
};

struct PathNode {
  u32 state;
  f32 costFromStart;
  f32 estToGoal;
  f32 totalCost;
  PathNode* parent;
  u32 frame;
  i32 numAdjacent;  // -1: not yet asked
  i32 cacheIndex;   // -1: neighbours not cached
  PathNode* child[2];  // search tree of the hash bucket
  PathNode* next;      // open queue or free list
  PathNode* prev;
  u8 inOpen;
  u8 inClosed;

  void Init(u32 frameNo, u32 s, f32 cost, f32 estimate, PathNode* from);
  // Fresh costs for a new search; the neighbour cache stays.
  void Reuse(u32 frameNo);
  void CalcTotalCost() {
    totalCost = (costFromStart < kMaxCost && estToGoal < kMaxCost) ? costFromStart + estToGoal : kMaxCost;
  }
};

struct NodeCost {
  PathNode* node;
  f32 cost;
};

class PathNodePool {
 public:
  static constexpr int kBlockSize = 4096;
  static constexpr int kBuckets = 4096;
  static constexpr int kCacheCapacity = 4096 * 8;

  PathNodePool();
  // Finds the node of the state (re-initialised when it belongs to an older
  // search) or makes a new one.
  PathNode* GetPathNode(u32 frame, u32 state, f32 costFromStart, f32 estToGoal, PathNode* parent);
  // Stores the list when there is room for all of it; sets *start.
  bool PushCache(const NodeCost* nodes, int n, i32* start);
  void GetCache(int start, int n, NodeCost* out) const;
  // Keeps the first block only, empties the hash table and the cache.
  void Clear();
  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  int NodesInUse() const { return nodesInUse_; }

 private:
  void AddBlock();
  std::vector<std::unique_ptr<PathNode[]>> blocks_;
  PathNode* freeList_ = nullptr;
  PathNode* hashTable_[kBuckets] = {};
  std::unique_ptr<NodeCost[]> cache_;
  int cacheSize_ = 0;
  int nodesInUse_ = 0;
  int nodesAvailable_ = 0;
};

class MicroPather {
 public:
  enum { SOLVED = 0, NO_SOLUTION = 1, START_END_SAME = 2 };

  explicit MicroPather(Graph* graph) : graph_(graph) {}
  int Solve(u32 startState, u32 endState, std::vector<u32>* path, f32* totalCost);
  void Reset();
  const PathNodePool& Pool() const { return pool_; }

 private:
  void GetNodeNeighbors(PathNode* node, std::vector<NodeCost>* neighbours);
  void GoalReached(PathNode* node, u32 start, u32 end, std::vector<u32>* path);

  PathNodePool pool_;
  Graph* graph_;
  u32 frame_ = 0;
  std::vector<StateCost> stateCostVec_;
  std::vector<NodeCost> nodeCostVec_;
};

}  // namespace micropather
