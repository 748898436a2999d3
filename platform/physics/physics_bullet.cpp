// The SDK, scenes, rigid actors and cooking of the physics layer over Bullet.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/bullet_internal.h"

namespace phys {

namespace {

bool g_failSdkCreation = false;
bool g_sdkAlive = false;
UserAllocator* g_allocator = nullptr;

// Bullet's own allocations go through the program's allocator while an SDK
// lives, so its accounting sees them.
void* BulletAlloc(size_t size) { return g_allocator->malloc(size, 0); }
void BulletFree(void* block) { g_allocator->free(block); }

constexpr float kPi = 3.14159265358979f;

bool Positive(float v) { return std::isfinite(v) && v > 0; }

bool ShapeDescValid(const ShapeDesc& s) {
  switch (s.type) {
    case ShapeType::Box:
      return Positive(s.halfExtents.x) && Positive(s.halfExtents.y) && Positive(s.halfExtents.z);
    case ShapeType::Sphere:
      return Positive(s.radius);
    case ShapeType::Capsule:
      return Positive(s.radius) && std::isfinite(s.height) && s.height >= 0;
    case ShapeType::Plane:
      return std::isfinite(s.d) && (s.normal.x * s.normal.x + s.normal.y * s.normal.y + s.normal.z * s.normal.z) > 0;
    case ShapeType::Mesh:
      return s.mesh != nullptr;
  }
  return false;
}

float ShapeVolume(const ShapeDesc& s) {
  switch (s.type) {
    case ShapeType::Box:
      return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeType::Sphere:
      return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeType::Capsule:
      return kPi * s.radius * s.radius * s.height + 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    default:
      return 0;
  }
}

bool IsIdentity(const Pose& p) {
  static const Mat33 kIdentity;
  return p.t.x == 0 && p.t.y == 0 && p.t.z == 0 && std::memcmp(&p.R, &kIdentity, sizeof(Mat33)) == 0;
}

// Convex margins stay small against the shape so that small debris keeps
// its size.
void SetMargin(btCollisionShape* shape, float skin, float smallest) {
  shape->setMargin(std::max(0.0005f, std::min(skin, 0.2f * smallest)));
}

// Corner k of triangle t, from 16-bit or 32-bit indices.
std::uint32_t TriangleIndex(const TriangleMeshDesc& d, std::uint32_t t, int k) {
  const auto* row = static_cast<const std::uint8_t*>(d.triangles) + static_cast<std::size_t>(t) * d.triangleStrideBytes;
  if (d.flags & kMeshIndices16Bit) {
    std::uint16_t v;
    std::memcpy(&v, row + 2 * k, 2);
    return v;
  }
  std::uint32_t v;
  std::memcpy(&v, row + 4 * k, 4);
  return v;
}

}  // namespace

void Test_FailSdkCreation(bool fail) { g_failSdkCreation = fail; }

// ---- Descriptor checks -------------------------------------------------------

bool ActorDesc::isValid() const {
  if (shapes.empty()) return false;
  for (const ShapeDesc& s : shapes) {
    if (!ShapeDescValid(s)) return false;
    bool staticOnly = s.type == ShapeType::Plane || s.type == ShapeType::Mesh;
    if (staticOnly && body && !(body->flags & kBodyKinematic)) return false;
  }
  if (body) {
    bool hasMass = Positive(body->mass) || Positive(density);
    if (!hasMass) return false;
    if (!std::isfinite(body->angularDamping) || body->angularDamping < 0) return false;
  } else if (density < 0) {
    return false;
  }
  return true;
}

bool TriangleMeshDesc::isValid() const {
  if (numVertices == 0 || numTriangles == 0 || !points || !triangles) return false;
  if (pointStrideBytes < 12) return false;
  bool small = (flags & kMeshIndices16Bit) != 0;
  if (triangleStrideBytes < (small ? 6u : 12u)) return false;
  if (small && numVertices > 65536) return false;
  for (std::uint32_t t = 0; t < numTriangles; ++t)
    for (int k = 0; k < 3; ++k)
      if (TriangleIndex(*this, t, k) >= numVertices) return false;
  return true;
}

bool BoxControllerDesc::isValid() const {
  return Positive(extents.x) && Positive(extents.y) && Positive(extents.z) && skinWidth >= 0 &&
         stepOffset >= 0 && upDirection == 1 && std::isfinite(position.x) && std::isfinite(position.y) &&
         std::isfinite(position.z);
}

// ---- Meshes and shapes ---------------------------------------------------------

void TriangleMesh::Release() {
  if (--refs > 0) return;
  if (sdk) sdk->meshes.erase(this);
  delete this;
}

BtShape::~BtShape() {
  if (mesh) mesh->Release();
}

Actor& BtShape::getActor() const { return *actor; }

// ---- Actors ------------------------------------------------------------------

float BtActor::getMass() const {
  if (!dynamic) return 0;
  btScalar inv = body->getInvMass();
  return inv > 0 ? static_cast<float>(1.0 / inv) : 0;
}

Pose BtActor::getGlobalPose() const {
  const btTransform& t = body->getWorldTransform();
  return {FromBt(t.getBasis()), FromBt(t.getOrigin())};
}

Vec3 BtActor::getGlobalPosition() const { return FromBt(body->getWorldTransform().getOrigin()); }

void BtActor::TransformChanged() {
  body->setInterpolationWorldTransform(body->getWorldTransform());
  if (scene) scene->world->updateSingleAabb(body.get());
  if (dynamic) body->activate(true);
}

void BtActor::setGlobalPosition(const Vec3& p) {
  body->getWorldTransform().setOrigin(ToBt(p));
  TransformChanged();
}

void BtActor::setGlobalOrientation(const Mat33& R) {
  body->getWorldTransform().setBasis(ToBt(R));
  TransformChanged();
}

Vec3 BtActor::getLinearVelocity() const { return FromBt(body->getLinearVelocity()); }
Vec3 BtActor::getAngularVelocity() const { return FromBt(body->getAngularVelocity()); }

void BtActor::addForceAtPos(const Vec3& force, const Vec3& worldPos, ForceMode mode, bool wakeup) {
  if (!dynamic || (flags & kBodyKinematic)) return;
  btVector3 rel = ToBt(worldPos) - body->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body->applyForce(f, rel);
      break;
    case ForceMode::Impulse:
      body->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      body->setLinearVelocity(body->getLinearVelocity() + f);
      break;
  }
  if (wakeup) body->activate(true);
}

void BtActor::addForceAtLocalPos(const Vec3& force, const Vec3& localPos, ForceMode mode, bool wakeup) {
  btVector3 world = body->getWorldTransform() * ToBt(localPos);
  addForceAtPos(force, FromBt(world), mode, wakeup);
}

void BtActor::ApplyFlags() {
  if (!dynamic) return;
  btVector3 ang(flags & kBodyFrozenRotX ? 0 : 1, flags & kBodyFrozenRotY ? 0 : 1, flags & kBodyFrozenRotZ ? 0 : 1);
  btVector3 lin(flags & kBodyFrozenPosX ? 0 : 1, flags & kBodyFrozenPosY ? 0 : 1, flags & kBodyFrozenPosZ ? 0 : 1);
  body->setAngularFactor(ang);
  body->setLinearFactor(lin);
  if (ang.isZero()) body->setAngularVelocity(btVector3(0, 0, 0));
  if (flags & kBodyDisableGravity) {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  } else {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (scene) body->setGravity(scene->world->getGravity());
  }
  if (flags & kBodyKinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
  }
  body->activate(true);
}

void BtActor::raiseBodyFlag(std::uint32_t flag) {
  flags |= flag;
  ApplyFlags();
}

void BtActor::clearBodyFlag(std::uint32_t flag) {
  flags &= ~flag;
  ApplyFlags();
}

bool BtActor::isSleeping() const { return dynamic && !body->isActive(); }

BtShape* BtActor::ShapeForHit(int childIndex) const {
  if (shapes.empty()) return nullptr;
  if (compound && childIndex >= 0 && childIndex < static_cast<int>(shapes.size())) return shapes[childIndex].get();
  return shapes[0].get();
}

// ---- Debug drawing -----------------------------------------------------------

namespace {
std::uint32_t Argb(const btVector3& c) {
  auto ch = [](btScalar v) { return static_cast<std::uint32_t>(std::clamp(v, btScalar(0), btScalar(1)) * 255.0f + 0.5f); };
  return 0xFF000000u | (ch(c.x()) << 16) | (ch(c.y()) << 8) | ch(c.z());
}
}  // namespace

void BtDebugDraw::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  out->lines.push_back({FromBt(from), FromBt(to), Argb(color)});
}

void BtDebugDraw::drawContactPoint(const btVector3& p, const btVector3&, btScalar, int, const btVector3& color) {
  out->points.push_back({FromBt(p), Argb(color)});
}

// ---- Scenes ------------------------------------------------------------------

BtScene::BtScene(BtSdk* s, const SceneDesc& desc) : sdk(s), gravity(desc.gravity), contactReport(desc.userContactReport) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  debugDraw.out = &debug;
  world->setDebugDrawer(&debugDraw);
}

BtScene::~BtScene() {
  while (!actors.empty()) RemoveActor(static_cast<BtActor*>(actors.back()));
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
}

Actor* BtScene::createActor(const ActorDesc& desc) {
  if (!desc.isValid()) {
    sdk->Error(ErrorCode::InvalidParameter, "createActor: invalid actor descriptor");
    return nullptr;
  }
  auto actor = std::make_unique<BtActor>();
  actor->scene = this;
  actor->group = desc.group;
  actor->userData = desc.userData;
  actor->dynamic = desc.body != nullptr;

  float mass = 0;
  bool needCompound = desc.shapes.size() > 1 || !IsIdentity(desc.shapes[0].localPose);
  for (const ShapeDesc& s : desc.shapes) {
    auto shape = std::make_unique<BtShape>();
    shape->actor = actor.get();
    shape->type = s.type;
    shape->group = s.group;
    switch (s.type) {
      case ShapeType::Box: {
        shape->owned = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
        float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        SetMargin(shape->owned.get(), sdk->skinWidth, smallest);
        break;
      }
      case ShapeType::Sphere:
        shape->owned = std::make_unique<btSphereShape>(s.radius);
        break;
      case ShapeType::Capsule:
        shape->owned = std::make_unique<btCapsuleShape>(s.radius, s.height);
        SetMargin(shape->owned.get(), sdk->skinWidth, s.radius);
        break;
      case ShapeType::Plane: {
        btVector3 n = ToBt(s.normal);
        btScalar len = n.length();
        shape->owned = std::make_unique<btStaticPlaneShape>(n / len, s.d / len);
        break;
      }
      case ShapeType::Mesh:
        shape->mesh = s.mesh;
        s.mesh->AddRef();
        break;
    }
    shape->shape = shape->owned ? shape->owned.get() : shape->mesh->shape.get();
    if (desc.body && desc.body->mass <= 0) mass += desc.density * ShapeVolume(s);
    actor->shapePtrs.push_back(shape.get());
    actor->shapes.push_back(std::move(shape));
  }
  if (desc.body && desc.body->mass > 0) mass = desc.body->mass;

  btCollisionShape* root = actor->shapes[0]->shape;
  if (needCompound) {
    actor->compound = std::make_unique<btCompoundShape>(false);
    for (std::size_t i = 0; i < desc.shapes.size(); ++i)
      actor->compound->addChildShape(ToBt(desc.shapes[i].localPose), actor->shapes[i]->shape);
    root = actor->compound.get();
  }

  bool kinematic = desc.body && (desc.body->flags & kBodyKinematic);
  btScalar bodyMass = (desc.body && !kinematic) ? mass : 0;
  btVector3 inertia(0, 0, 0);
  if (bodyMass > 0) root->calculateLocalInertia(bodyMass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(bodyMass, nullptr, root, inertia);
  info.m_startWorldTransform = ToBt(desc.globalPose);
  info.m_restitution = material.restitution;
  info.m_friction = material.dynamicFriction;
  if (desc.body) {
    // The descriptor's damping is a rate per second; Bullet's is the fraction
    // kept per second subtracted from 1.
    info.m_linearDamping = 1.0f - std::exp(-desc.body->linearDamping);
    info.m_angularDamping = 1.0f - std::exp(-desc.body->angularDamping);
  }
  actor->body = std::make_unique<btRigidBody>(info);
  actor->body->setUserPointer(actor.get());
  if (desc.body) {
    actor->body->setLinearVelocity(ToBt(desc.body->linearVelocity));
    actor->body->setAngularVelocity(ToBt(desc.body->angularVelocity));
    actor->flags = desc.body->flags;
  }
  world->addRigidBody(actor->body.get());
  actor->ApplyFlags();
  actors.push_back(actor.get());
  return actor.release();
}

void BtScene::RemoveActor(BtActor* actor) {
  world->removeRigidBody(actor->body.get());
  for (auto it = touching.begin(); it != touching.end();) {
    if (it->first == actor || it->second == actor)
      it = touching.erase(it);
    else
      ++it;
  }
  actors.erase(std::remove(actors.begin(), actors.end(), actor), actors.end());
  delete actor;
}

void BtScene::releaseActor(Actor& a) {
  auto* actor = static_cast<BtActor*>(&a);
  if (std::find(actors.begin(), actors.end(), actor) == actors.end()) {
    sdk->Error(ErrorCode::InvalidParameter, "releaseActor: actor is not in this scene");
    return;
  }
  if (actor->controller) {
    sdk->Error(ErrorCode::InvalidOperation, "releaseActor: a controller's actor goes with its controller");
    return;
  }
  RemoveActor(actor);
}

BtActor* BtScene::CreateControllerActor(BtController* controller, const Vec3& halfExtents, const btVector3& centre) {
  ActorDesc desc;
  desc.shapes.push_back(ShapeDesc::Box(halfExtents));
  BodyDesc body;
  body.mass = 1;
  body.flags = kBodyKinematic | kBodyDisableGravity;
  desc.body = &body;
  desc.globalPose.t = FromBt(centre);
  auto* actor = static_cast<BtActor*>(createActor(desc));
  if (actor) actor->controller = controller;
  return actor;
}

void BtScene::ReleaseControllerActor(BtActor* actor) {
  if (actor) RemoveActor(actor);
}

void BtScene::setGravity(const Vec3& g) {
  gravity = g;
  world->setGravity(ToBt(g));
}

void BtScene::setTiming(float step, std::uint32_t iter, TimeStepMethod m) {
  if (Positive(step)) maxTimestep = step;
  maxIter = std::max<std::uint32_t>(1, iter);
  method = m;
  clock = 0;
}

void BtScene::getTiming(float* step, std::uint32_t* iter, TimeStepMethod* m, std::uint32_t* subSteps) const {
  if (step) *step = maxTimestep;
  if (iter) *iter = maxIter;
  if (m) *m = method;
  if (subSteps) *subSteps = lastSubSteps;
}

void BtScene::simulate(float dt) {
  lastSubSteps = 0;
  if (!(dt > 0) || !std::isfinite(dt)) return;
  if (method == TimeStepMethod::Variable) {
    world->stepSimulation(dt, 0);
    lastSubSteps = 1;
    ReportContacts();
    return;
  }
  // The clock keeps what is left of a step; a tiny tolerance absorbs the
  // rounding of repeated float additions of the step itself.
  clock += dt;
  const double step = maxTimestep;
  while (clock >= step * (1.0 - 1e-5) && lastSubSteps < maxIter) {
    world->stepSimulation(maxTimestep, 0);
    clock -= step;
    ++lastSubSteps;
    ReportContacts();
  }
  if (clock < 0) clock = 0;
  if (clock >= step * (1.0 - 1e-5)) clock = 0;  // beyond maxIter: dropped
}

void BtScene::ReportContacts() {
  if (!contactReport || pairFlags.empty()) return;
  std::set<std::pair<Actor*, Actor*>> now;
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    auto* a = static_cast<BtActor*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<BtActor*>(m->getBody1()->getUserPointer());
    if (!a || !b) continue;
    if (b < a) std::swap(a, b);
    if (getActorGroupPairFlags(a->group, b->group) & (kNotifyOnStartTouch | kNotifyOnEndTouch)) now.insert({a, b});
  }
  for (const auto& p : now)
    if (!touching.count(p) && (getActorGroupPairFlags(p.first->getGroup(), p.second->getGroup()) & kNotifyOnStartTouch))
      contactReport->onContactNotify(*p.first, *p.second, kNotifyOnStartTouch);
  for (const auto& p : touching)
    if (!now.count(p) && (getActorGroupPairFlags(p.first->getGroup(), p.second->getGroup()) & kNotifyOnEndTouch))
      contactReport->onContactNotify(*p.first, *p.second, kNotifyOnEndTouch);
  touching.swap(now);
}

void BtScene::setActorGroupPairFlags(std::uint16_t g1, std::uint16_t g2, std::uint32_t flags) {
  pairFlags[{std::min(g1, g2), std::max(g1, g2)}] = flags;
}

std::uint32_t BtScene::getActorGroupPairFlags(std::uint16_t g1, std::uint16_t g2) const {
  auto it = pairFlags.find({std::min(g1, g2), std::max(g1, g2)});
  return it == pairFlags.end() ? 0 : it->second;
}

Material* BtScene::getMaterialFromIndex(std::uint16_t index) { return index == 0 ? &material : nullptr; }

const DebugRenderable* BtScene::getDebugRenderable() {
  debug.points.clear();
  debug.lines.clear();
  debug.triangles.clear();
  if (sdk->visualizationScale > 0 && sdk->visualizeShapes > 0) world->debugDrawWorld();
  return &debug;
}

// ---- SDK ---------------------------------------------------------------------

BtSdk::~BtSdk() {
  while (!scenes.empty()) releaseScene(*scenes.back());
  // Meshes nobody released: the SDK owns what is left.
  for (TriangleMesh* m : std::vector<TriangleMesh*>(meshes.begin(), meshes.end())) {
    m->sdk = nullptr;
    delete m;
  }
  meshes.clear();
}

void BtSdk::Error(ErrorCode code, const char* message) const {
  if (output) output->reportError(code, message, __FILE__, __LINE__);
}

bool BtSdk::setParameter(Parameter p, float value) {
  switch (p) {
    case Parameter::SkinWidth:
      if (!(value >= 0)) return false;
      skinWidth = value;
      return true;
    case Parameter::VisualizationScale:
      visualizationScale = value;
      return true;
    case Parameter::VisualizeCollisionShapes:
      visualizeShapes = value;
      return true;
  }
  return false;
}

float BtSdk::getParameter(Parameter p) const {
  switch (p) {
    case Parameter::SkinWidth:
      return skinWidth;
    case Parameter::VisualizationScale:
      return visualizationScale;
    case Parameter::VisualizeCollisionShapes:
      return visualizeShapes;
  }
  return 0;
}

Scene* BtSdk::createScene(const SceneDesc& desc) {
  auto* scene = new BtScene(this, desc);
  scenes.push_back(scene);
  return scene;
}

void BtSdk::releaseScene(Scene& s) {
  auto* scene = static_cast<BtScene*>(&s);
  auto it = std::find(scenes.begin(), scenes.end(), scene);
  if (it == scenes.end()) return;
  if (scene->liveControllers > 0) {
    Error(ErrorCode::InvalidOperation, "releaseScene: controllers still live in the scene");
    return;
  }
  scenes.erase(it);
  delete scene;
}

TriangleMesh* BtSdk::createTriangleMesh(const Stream& stream) {
  if (stream.readDword() != kCookedMeshMagic) {
    Error(ErrorCode::InvalidParameter, "createTriangleMesh: not a cooked mesh");
    return nullptr;
  }
  std::uint32_t nv = stream.readDword();
  std::uint32_t nt = stream.readDword();
  constexpr std::uint32_t kMax = 1u << 24;
  if (nv == 0 || nt == 0 || nv > kMax || nt > kMax) {
    Error(ErrorCode::InvalidParameter, "createTriangleMesh: bad counts");
    return nullptr;
  }
  auto mesh = std::make_unique<TriangleMesh>();
  mesh->vertices.resize(static_cast<std::size_t>(nv) * 3);
  for (auto& v : mesh->vertices) v = stream.readFloat();
  mesh->indices.resize(static_cast<std::size_t>(nt) * 3);
  for (auto& i : mesh->indices) {
    std::uint32_t v = stream.readDword();
    if (v >= nv) {
      Error(ErrorCode::InvalidParameter, "createTriangleMesh: index out of range");
      return nullptr;
    }
    i = static_cast<int>(v);
  }
  mesh->array = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(nt), mesh->indices.data(),
                                                             3 * static_cast<int>(sizeof(int)), static_cast<int>(nv),
                                                             mesh->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
  mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
  mesh->sdk = this;
  meshes.insert(mesh.get());
  return mesh.release();
}

void BtSdk::releaseTriangleMesh(TriangleMesh& mesh) { mesh.Release(); }

Sdk* CreatePhysicsSdk(std::uint32_t version, UserAllocator* allocator, UserOutputStream* output, const SdkDesc&,
                      ErrorCode* errorCode) {
  if (errorCode) *errorCode = ErrorCode::NoError;
  if (version != kSdkVersion || g_failSdkCreation || g_sdkAlive) {
    if (errorCode) *errorCode = g_sdkAlive ? ErrorCode::InvalidOperation : ErrorCode::InternalError;
    return nullptr;
  }
  if (allocator) {
    g_allocator = allocator;
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
  }
  g_sdkAlive = true;
  return new BtSdk(allocator, output);
}

void ReleasePhysicsSdk(Sdk* sdk) {
  if (!sdk) return;
  delete static_cast<BtSdk*>(sdk);
  if (g_allocator) {
    btAlignedAllocSetCustom(nullptr, nullptr);
    g_allocator = nullptr;
  }
  g_sdkAlive = false;
}

// ---- Cooking -----------------------------------------------------------------

namespace {

class BtCooking final : public Cooking {
 public:
  bool initCooking(UserAllocator*, UserOutputStream* out) override {
    output = out;
    ready = true;
    return true;
  }
  void closeCooking() override { ready = false; }
  bool cookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream) override {
    if (!ready) return false;
    if (!desc.isValid()) {
      if (output) output->reportError(ErrorCode::InvalidParameter, "cookTriangleMesh: invalid mesh descriptor", __FILE__, __LINE__);
      return false;
    }
    stream.storeDword(kCookedMeshMagic).storeDword(desc.numVertices).storeDword(desc.numTriangles);
    const auto* pts = static_cast<const std::uint8_t*>(desc.points);
    for (std::uint32_t i = 0; i < desc.numVertices; ++i) {
      float p[3];
      std::memcpy(p, pts + static_cast<std::size_t>(i) * desc.pointStrideBytes, sizeof(p));
      stream.storeFloat(p[0]).storeFloat(p[1]).storeFloat(p[2]);
    }
    for (std::uint32_t t = 0; t < desc.numTriangles; ++t)
      for (int k = 0; k < 3; ++k) stream.storeDword(TriangleIndex(desc, t, k));
    return true;
  }

 private:
  UserOutputStream* output = nullptr;
  bool ready = false;
};

BtCooking g_cooking;

}  // namespace

Cooking* GetCookingLib(std::uint32_t version) { return version == kSdkVersion ? &g_cooking : nullptr; }

}  // namespace phys
