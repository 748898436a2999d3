// Box character controllers of the physics layer: moves by sweeps against
// the scene (Bullet convex casts) and against the other controllers' boxes.
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_internal.h"

namespace phys {

namespace {

// How far a move stops short of what it meets, on top of the skin width.
constexpr btScalar kContactGap = 0.001f;
constexpr int kMaxSlideIterations = 8;

struct SweepHit {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
  BtShape* shape = nullptr;
  BtController* other = nullptr;
};

}  // namespace

class BtControllerManager;

class BtController final : public Controller {
 public:
  BtController(BtControllerManager* manager, BtScene* scene, const BoxControllerDesc& desc);
  ~BtController() override;

  void move(const Vec3& disp, std::uint32_t activeGroups, float minDist, std::uint32_t* collisionFlags,
            float sharpness) override;
  bool setPosition(const DVec3& centre) override;
  const DVec3& getPosition() const override { return position_; }
  const DVec3& getFilteredPosition() const override { return position_; }
  Vec3 getExtents() const override { return extents_; }
  float getSkinWidth() const override { return skin_; }
  float getStepOffset() const override { return stepOffset_; }
  Actor* getActor() const override { return actor_; }

  void SyncActor();
  BtScene* scene() const { return scene_; }
  InteractionMode interaction() const { return interaction_; }

 private:
  btVector3 Centre() const {
    return btVector3(static_cast<btScalar>(position_.x), static_cast<btScalar>(position_.y),
                     static_cast<btScalar>(position_.z));
  }
  void SetCentre(const btVector3& c) { position_ = {c.x(), c.y(), c.z()}; }
  SweepHit Sweep(const btVector3& from, const btVector3& motion, std::uint32_t groups) const;
  void SweepControllers(const btVector3& from, const btVector3& motion, SweepHit* best) const;
  void Report(const SweepHit& h, const btVector3& motion);
  // One try of a move from the current position; returns the ground normal
  // of the down pass (y = -2 when nothing was landed on).
  btScalar MoveOnce(const btVector3& disp, std::uint32_t groups, btScalar minDist, btScalar lift, std::uint32_t* flags);
  // Moves pos up or down (dir) by amount, stopping short of what it meets
  // (the hit in *h); returns the distance moved.
  btScalar MoveVertical(btVector3* pos, const btVector3& dir, btScalar amount, std::uint32_t groups, SweepHit* h);

  BtControllerManager* manager_;
  BtScene* scene_;
  DVec3 position_;
  Vec3 extents_;
  float skin_, stepOffset_, slopeLimit_;
  UserControllerHitReport* callback_;
  InteractionMode interaction_;
  btBoxShape sweepShape_;
  BtActor* actor_ = nullptr;
};

class BtControllerManager final : public ControllerManager {
 public:
  ~BtControllerManager() override { purgeControllers(); }
  Controller* createController(Scene* scene, const BoxControllerDesc& desc) override {
    if (!scene || !desc.isValid()) return nullptr;
    auto* c = new BtController(this, static_cast<BtScene*>(scene), desc);
    if (!c->getActor()) {
      delete c;
      return nullptr;
    }
    controllers.push_back(c);
    return c;
  }
  void releaseController(Controller& controller) override {
    auto it = std::find(controllers.begin(), controllers.end(), &controller);
    if (it == controllers.end()) return;
    controllers.erase(it);
    delete static_cast<BtController*>(&controller);
  }
  void purgeControllers() override {
    while (!controllers.empty()) releaseController(*controllers.back());
  }
  std::uint32_t getNbControllers() const override { return static_cast<std::uint32_t>(controllers.size()); }
  void updateControllers() override {
    for (BtController* c : controllers) c->SyncActor();
  }
  std::vector<BtController*> controllers;
};

BtController::BtController(BtControllerManager* manager, BtScene* scene, const BoxControllerDesc& desc)
    : manager_(manager),
      scene_(scene),
      position_(desc.position),
      extents_(desc.extents),
      skin_(desc.skinWidth),
      stepOffset_(desc.stepOffset),
      slopeLimit_(desc.slopeLimit),
      callback_(desc.callback),
      interaction_(desc.interactionFlag),
      sweepShape_(btVector3(desc.extents.x + desc.skinWidth, desc.extents.y + desc.skinWidth,
                            desc.extents.z + desc.skinWidth)) {
  userData = desc.userData;
  sweepShape_.setMargin(0.001f);
  actor_ = scene->CreateControllerActor(this, extents_, Centre());
  if (actor_) ++scene->liveControllers;
}

BtController::~BtController() {
  if (actor_) {
    scene_->ReleaseControllerActor(actor_);
    --scene_->liveControllers;
  }
}

void BtController::SyncActor() {
  if (!actor_) return;
  actor_->body->getWorldTransform().setOrigin(Centre());
  scene_->world->updateSingleAabb(actor_->body.get());
}

bool BtController::setPosition(const DVec3& centre) {
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return false;
  position_ = centre;
  if (actor_) {
    // A teleport: no velocity for the kinematic actor.
    SyncActor();
    actor_->body->setInterpolationWorldTransform(actor_->body->getWorldTransform());
  }
  return true;
}

namespace {

// Convex cast that keeps the closest hit among the shapes of the given
// groups, skipping every controller's own actor.
struct GroupSweepCallback final : btCollisionWorld::ConvexResultCallback {
  std::uint32_t groups;
  btVector3 motion;
  SweepHit best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* actor = static_cast<const BtActor*>(obj->getUserPointer());
    if (!actor || actor->controller) return false;
    for (const auto& s : actor->shapes)
      if (groups & (1u << (s->group & 31))) return true;
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const auto* actor = static_cast<const BtActor*>(r.m_hitCollisionObject->getUserPointer());
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    BtShape* shape = actor->ShapeForHit(child);
    if (!shape || !(groups & (1u << (shape->group & 31)))) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.fuzzyZero()) return m_closestHitFraction;
    n.normalize();
    if (n.dot(motion) > 0) n = -n;  // the normal faces the mover
    if (r.m_hitFraction < best.fraction || !best.hit) {
      best.hit = true;
      best.fraction = r.m_hitFraction;
      best.normal = n;
      best.point = r.m_hitPointLocal;
      best.shape = shape;
      m_closestHitFraction = r.m_hitFraction;
    }
    return r.m_hitFraction;
  }
};

}  // namespace

SweepHit BtController::Sweep(const btVector3& from, const btVector3& motion, std::uint32_t groups) const {
  SweepHit none;
  if (motion.length2() < 1e-14f) return none;
  GroupSweepCallback cb;
  cb.groups = groups;
  cb.motion = motion;
  btTransform a(btMatrix3x3::getIdentity(), from), b(btMatrix3x3::getIdentity(), from + motion);
  scene_->world->convexSweepTest(&sweepShape_, a, b, cb, 0);
  SweepHit best = cb.best;
  if (interaction_ == InteractionMode::Include) SweepControllers(from, motion, &best);
  return best;
}

// The boxes never turn, so meeting another controller is a moving point
// against the sum of the two boxes.
void BtController::SweepControllers(const btVector3& from, const btVector3& motion, SweepHit* best) const {
  for (BtController* other : manager_->controllers) {
    if (other == this || other->scene_ != scene_ || other->interaction_ == InteractionMode::Exclude) continue;
    Vec3 oe = other->extents_;
    btVector3 half(extents_.x + skin_ + oe.x, extents_.y + skin_ + oe.y, extents_.z + skin_ + oe.z);
    btVector3 rel = from - other->Centre();
    btScalar tEnter = 0, tExit = 1;
    int axis = -1;
    bool inside = true;
    btScalar leastDepth = BT_LARGE_FLOAT;
    int leastAxis = 0;
    bool miss = false;
    for (int k = 0; k < 3 && !miss; ++k) {
      btScalar p = rel[k], v = motion[k], h = half[k];
      btScalar depth = h - std::fabs(p);
      if (depth <= 0) inside = false;
      if (depth < leastDepth) {
        leastDepth = depth;
        leastAxis = k;
      }
      if (std::fabs(v) < 1e-9f) {
        if (std::fabs(p) >= h) miss = true;
        continue;
      }
      btScalar t0 = (-h - p) / v, t1 = (h - p) / v;
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > tEnter) {
        tEnter = t0;
        axis = k;
      }
      tExit = std::min(tExit, t1);
      if (tEnter > tExit) miss = true;
    }
    if (miss) continue;
    btVector3 n(0, 0, 0);
    btScalar t;
    if (inside) {
      // Already overlapping: only a move deeper along the shallowest axis stops.
      n[leastAxis] = rel[leastAxis] >= 0 ? 1 : -1;
      if (motion.dot(n) >= 0) continue;
      t = 0;
    } else {
      if (axis < 0 || tEnter >= 1) continue;
      n[axis] = motion[axis] > 0 ? -1 : 1;
      t = tEnter;
    }
    if (!best->hit || t < best->fraction) {
      best->hit = true;
      best->fraction = t;
      best->normal = n;
      best->point = from + motion * t;
      best->shape = nullptr;
      best->other = other;
    }
  }
}

void BtController::Report(const SweepHit& h, const btVector3& motion) {
  if (!callback_) return;
  if (h.other) {
    ControllersHit hit;
    hit.controller = this;
    hit.other = h.other;
    callback_->onControllerHit(hit);
    return;
  }
  if (!h.shape) return;
  ControllerShapeHit hit;
  hit.controller = this;
  hit.shape = h.shape;
  hit.worldPos = {h.point.x(), h.point.y(), h.point.z()};
  hit.worldNormal = FromBt(h.normal);
  btScalar len = motion.length();
  hit.dir = len > 0 ? FromBt(motion / len) : Vec3{};
  hit.length = static_cast<float>(len);
  callback_->onShapeHit(hit);
}

btScalar BtController::MoveVertical(btVector3* pos, const btVector3& dir, btScalar amount, std::uint32_t groups,
                                    SweepHit* h) {
  const btVector3 m = dir * amount;
  *h = Sweep(*pos, m, groups);
  btScalar moved = amount;
  if (h->hit) {
    moved = std::max<btScalar>(0, h->fraction * amount - kContactGap);
    Report(*h, m);
  }
  *pos += dir * moved;
  return moved;
}

btScalar BtController::MoveOnce(const btVector3& disp, std::uint32_t groups, btScalar minDist, btScalar lift,
                                std::uint32_t* flags) {
  const btVector3 up(0, 1, 0);
  btVector3 pos = Centre();
  btVector3 side(disp.x(), 0, disp.z());
  btScalar vUp = std::max<btScalar>(disp.y(), 0), vDown = std::max<btScalar>(-disp.y(), 0);
  if (side.length() <= minDist) lift = 0;

  // Up: the upward part of the move plus the step lift.
  btScalar lifted = 0;
  btScalar upAmount = vUp + lift;
  if (upAmount > 0) {
    SweepHit h;
    btScalar moved = MoveVertical(&pos, up, upAmount, groups, &h);
    if (h.hit && vUp > 0 && moved < vUp) *flags |= kCollisionUp;
    lifted = std::max<btScalar>(0, moved - vUp);
  }

  // Sides: slide along what is met. Slopes too steep to walk act as walls.
  btVector3 remaining = side;
  for (int iter = 0; iter < kMaxSlideIterations; ++iter) {
    btScalar len = remaining.length();
    if (len <= minDist) break;
    SweepHit h = Sweep(pos, remaining, groups);
    if (!h.hit) {
      pos += remaining;
      break;
    }
    btScalar adv = std::max<btScalar>(0, h.fraction * len - kContactGap) / len;
    pos += remaining * adv;
    Report(h, remaining);
    btVector3 n = h.normal;
    if (h.other || n.y() < slopeLimit_) {
      n.setY(0);
      if (n.length2() < 1e-8f) break;
      n.normalize();
      *flags |= kCollisionSides;
    }
    btVector3 rest = remaining * (1 - adv);
    remaining = rest - n * rest.dot(n);
    if (remaining.dot(side) <= 0) break;  // no turning back into a corner
  }

  // Down: undo the lift and apply the downward part of the move.
  btScalar groundY = -2;
  btScalar downAmount = lifted + vDown;
  if (downAmount > 0) {
    SweepHit h;
    MoveVertical(&pos, -up, downAmount, groups, &h);
    if (h.hit) {
      *flags |= kCollisionDown;
      groundY = h.normal.y();
    }
  }
  SetCentre(pos);
  return groundY;
}

void BtController::move(const Vec3& d, std::uint32_t groups, float minDist, std::uint32_t* collisionFlags, float) {
  std::uint32_t flags = 0;
  btVector3 disp = ToBt(d);
  if (!std::isfinite(disp.x()) || !std::isfinite(disp.y()) || !std::isfinite(disp.z())) {
    if (collisionFlags) *collisionFlags = 0;
    return;
  }
  DVec3 start = position_;
  btScalar ground = MoveOnce(disp, groups, minDist, stepOffset_, &flags);
  // Climbing onto a slope too steep to walk is refused: move again without
  // the step lift, so that the slope acts as a wall.
  if (ground > -2 && ground < slopeLimit_ && position_.y > start.y + 1e-4) {
    position_ = start;
    flags = 0;
    MoveOnce(disp, groups, minDist, 0, &flags);
  }
  if (collisionFlags) *collisionFlags = flags;
}

Controller* BtActor::getController() const { return controller; }

ControllerManager* CreateControllerManager(UserAllocator*) { return new BtControllerManager(); }

void ReleaseControllerManager(ControllerManager* manager) { delete static_cast<BtControllerManager*>(manager); }

}  // namespace phys
