// The A* search of the path map.
#include "world/pathmap_search.h"

namespace micropather {

void PathNode::Init(u32 frameNo, u32 s, f32 cost, f32 estimate, PathNode* from) {
  state = s;
  costFromStart = cost;
  estToGoal = estimate;
  CalcTotalCost();
  parent = from;
  frame = frameNo;
  numAdjacent = -1;
  cacheIndex = -1;
  child[0] = child[1] = nullptr;
  next = prev = nullptr;
  inOpen = inClosed = 0;
}

void PathNode::Reuse(u32 frameNo) {
  costFromStart = estToGoal = totalCost = kMaxCost;
  parent = nullptr;
  frame = frameNo;
  inOpen = inClosed = 0;
}

// ---- Node pool ---------------------------------------------------------------

PathNodePool::PathNodePool() : cache_(new NodeCost[kCacheCapacity]) { AddBlock(); }

void PathNodePool::AddBlock() {
  blocks_.emplace_back(new PathNode[kBlockSize]);
  PathNode* block = blocks_.back().get();
  for (int i = 0; i < kBlockSize; ++i) {
    block[i].next = i + 1 < kBlockSize ? &block[i + 1] : freeList_;
  }
  freeList_ = block;
  nodesAvailable_ += kBlockSize;
}

void PathNodePool::Clear() {
  blocks_.resize(1);
  PathNode* block = blocks_[0].get();
  for (int i = 0; i < kBlockSize; ++i) block[i].next = i + 1 < kBlockSize ? &block[i + 1] : nullptr;
  freeList_ = block;
  for (auto& root : hashTable_) root = nullptr;
  cacheSize_ = 0;
  nodesInUse_ = 0;
  nodesAvailable_ = kBlockSize;
}

PathNode* PathNodePool::GetPathNode(u32 frame, u32 state, f32 costFromStart, f32 estToGoal, PathNode* parent) {
  PathNode** link = &hashTable_[state % (kBuckets - 1)];
  while (*link) {
    PathNode* n = *link;
    if (n->state == state) {
      if (n->frame != frame) {
        n->Reuse(frame);
        n->costFromStart = costFromStart;
        n->estToGoal = estToGoal;
        n->CalcTotalCost();
        n->parent = parent;
      }
      return n;
    }
    link = &n->child[state < n->state ? 0 : 1];
  }
  if (!freeList_) AddBlock();
  PathNode* n = freeList_;
  freeList_ = n->next;
  --nodesAvailable_;
  ++nodesInUse_;
  n->Init(frame, state, costFromStart, estToGoal, parent);
  *link = n;
  return n;
}

bool PathNodePool::PushCache(const NodeCost* nodes, int n, i32* start) {
  *start = -1;
  if (n > kCacheCapacity - cacheSize_) return false;
  *start = cacheSize_;
  for (int i = 0; i < n; ++i) cache_[cacheSize_ + i] = nodes[i];
  cacheSize_ += n;
  return true;
}

void PathNodePool::GetCache(int start, int n, NodeCost* out) const {
  for (int i = 0; i < n; ++i) out[i] = cache_[start + i];
}

// ---- Open queue ----------------------------------------------------------------

namespace {

// Doubly linked list around a sentinel, in ascending total cost. New nodes
// usually cost as much as the dearest ones and a lowered cost stays near the
// old one, so the places are found by walking from the back and from the
// node itself: the same places a walk from the front finds.
class OpenQueue {
 public:
  OpenQueue() {
    sentinel_.next = sentinel_.prev = &sentinel_;
    sentinel_.totalCost = kMaxCost;
  }
  bool Empty() const { return sentinel_.next == &sentinel_; }

  // Behind every node of equal cost.
  void Push(PathNode* node) {
    node->inOpen = 1;
    PathNode* iter = sentinel_.prev;
    while (iter != &sentinel_ && iter->totalCost > node->totalCost) iter = iter->prev;
    InsertBefore(node, iter->next);
  }

  PathNode* Pop() {
    PathNode* node = sentinel_.next;
    Unlink(node);
    node->inOpen = 0;
    return node;
  }

  // After the node's cost fell: when its predecessor costs more, ahead of
  // every node that costs as much or more (the first of its equals);
  // otherwise it stays, behind its equals.
  void Update(PathNode* node) {
    if (node->prev == &sentinel_ || node->prev->totalCost <= node->totalCost) return;
    PathNode* iter = node->prev;
    while (iter != &sentinel_ && iter->totalCost >= node->totalCost) iter = iter->prev;
    Unlink(node);
    InsertBefore(node, iter->next);
  }

 private:
  static void Unlink(PathNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = nullptr;
  }
  static void InsertBefore(PathNode* node, PathNode* at) {
    node->next = at;
    node->prev = at->prev;
    at->prev->next = node;
    at->prev = node;
  }
  PathNode sentinel_{};
};

}  // namespace

// ---- Search --------------------------------------------------------------------

void MicroPather::Reset() {
  pool_.Clear();
  frame_ = 0;
}

void MicroPather::GetNodeNeighbors(PathNode* node, std::vector<NodeCost>* neighbours) {
  neighbours->clear();
  if (node->numAdjacent == 0) return;
  if (node->cacheIndex < 0) {
    stateCostVec_.clear();
    graph_->AdjacentCost(node->state, &stateCostVec_);
    node->numAdjacent = static_cast<i32>(stateCostVec_.size());
    neighbours->resize(stateCostVec_.size());
    for (size_t i = 0; i < stateCostVec_.size(); ++i) {
      (*neighbours)[i].node = pool_.GetPathNode(frame_, stateCostVec_[i].state, kMaxCost, kMaxCost, nullptr);
      (*neighbours)[i].cost = stateCostVec_[i].cost;
    }
    pool_.PushCache(neighbours->data(), node->numAdjacent, &node->cacheIndex);
    return;
  }
  neighbours->resize(static_cast<size_t>(node->numAdjacent));
  pool_.GetCache(node->cacheIndex, node->numAdjacent, neighbours->data());
  for (NodeCost& nc : *neighbours)
    if (nc.node->frame != frame_) nc.node->Reuse(frame_);
}

void MicroPather::GoalReached(PathNode* node, u32 start, u32 end, std::vector<u32>* path) {
  int count = 1;
  for (PathNode* it = node->parent; it; it = it->parent) ++count;
  path->clear();
  if (count < 3) {
    path->push_back(start);
    path->push_back(end);
    return;
  }
  path->resize(static_cast<size_t>(count));
  (*path)[0] = start;
  (*path)[count - 1] = end;
  int i = count - 2;
  for (PathNode* it = node->parent; it && i > 0; it = it->parent) (*path)[i--] = it->state;
}

int MicroPather::Solve(u32 startState, u32 endState, std::vector<u32>* path, f32* totalCost) {
  *totalCost = 0;
  if (startState == endState) return START_END_SAME;
  ++frame_;
  OpenQueue open;
  PathNode* first = pool_.GetPathNode(frame_, startState, 0, graph_->LeastCostEstimate(startState, endState), nullptr);
  open.Push(first);
  while (!open.Empty()) {
    PathNode* node = open.Pop();
    if (node->state == endState) {
      GoalReached(node, startState, endState, path);
      *totalCost = node->costFromStart;
      return SOLVED;
    }
    node->inClosed = 1;
    GetNodeNeighbors(node, &nodeCostVec_);
    for (const NodeCost& nc : nodeCostVec_) {
      if (nc.cost == kMaxCost) continue;
      f32 newCost = node->costFromStart + nc.cost;
      PathNode* child = nc.node;
      const bool seen = child->inOpen || child->inClosed;
      if (seen && child->costFromStart <= newCost) continue;
      child->parent = node;
      child->costFromStart = newCost;
      child->estToGoal = graph_->LeastCostEstimate(child->state, endState);
      child->CalcTotalCost();
      // A cheaper way to a closed node is kept but not searched again.
      if (child->inOpen) open.Update(child);
      else if (!seen) open.Push(child);
    }
  }
  return NO_SOLUTION;
}

}  // namespace micropather
