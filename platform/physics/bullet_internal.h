// The physics layer's Bullet objects, shared by the scene and the
// controller code of this folder.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/physics.h"

namespace phys {

class BtSdk;
class BtScene;
class BtController;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btMatrix3x3 ToBt(const Mat33& m) {
  return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                     m.m[2][2]);
}
inline Mat33 FromBt(const btMatrix3x3& b) {
  Mat33 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] = static_cast<float>(b[r][c]);
  return m;
}
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.R), ToBt(p.t)); }

// A cooked mesh: its own copy of the triangles and the shape built over them.
// Shapes hold a reference; the creator's reference is dropped by
// Sdk::releaseTriangleMesh.
class TriangleMesh {
 public:
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  int refs = 1;
  BtSdk* sdk = nullptr;
  void AddRef() { ++refs; }
  void Release();
};

class BtActor;

class BtShape final : public Shape {
 public:
  BtActor* actor = nullptr;
  ShapeType type = ShapeType::Box;
  std::uint16_t group = 0;
  std::unique_ptr<btCollisionShape> owned;  // null for meshes, whose shape the mesh owns
  btCollisionShape* shape = nullptr;
  TriangleMesh* mesh = nullptr;
  ~BtShape() override;
  Actor& getActor() const override;
  ShapeType getType() const override { return type; }
  void setGroup(std::uint16_t g) override { group = g; }
  std::uint16_t getGroup() const override { return group; }
};

class BtActor final : public Actor {
 public:
  BtScene* scene = nullptr;
  std::vector<std::unique_ptr<BtShape>> shapes;
  std::vector<Shape*> shapePtrs;
  std::unique_ptr<btCompoundShape> compound;  // when there is more than one shape or an offset one
  std::unique_ptr<btRigidBody> body;
  bool dynamic = false;
  std::uint32_t flags = 0;
  std::uint16_t group = 0;
  BtController* controller = nullptr;  // set on a controller's own kinematic actor

  bool isDynamic() const override { return dynamic; }
  float getMass() const override;
  Pose getGlobalPose() const override;
  Vec3 getGlobalPosition() const override;
  void setGlobalPosition(const Vec3& p) override;
  void setGlobalOrientation(const Mat33& R) override;
  Vec3 getLinearVelocity() const override;
  Vec3 getAngularVelocity() const override;
  void addForceAtPos(const Vec3& force, const Vec3& worldPos, ForceMode mode, bool wakeup) override;
  void addForceAtLocalPos(const Vec3& force, const Vec3& localPos, ForceMode mode, bool wakeup) override;
  void raiseBodyFlag(std::uint32_t flag) override;
  void clearBodyFlag(std::uint32_t flag) override;
  bool readBodyFlag(std::uint32_t flag) const override { return (flags & flag) != 0; }
  bool isSleeping() const override;
  std::uint32_t getNbShapes() const override { return static_cast<std::uint32_t>(shapePtrs.size()); }
  Shape* const* getShapes() const override { return shapePtrs.data(); }
  std::uint16_t getGroup() const override { return group; }
  Controller* getController() const override;

  void ApplyFlags();
  void TransformChanged();
  // The shape a query hit, from the child index Bullet reports for compounds.
  BtShape* ShapeForHit(int childIndex) const;
};

class BtMaterial final : public Material {
 public:
  float restitution = 0, staticFriction = 0.5f, dynamicFriction = 0.5f;
  void setRestitution(float r) override { restitution = r; }
  void setStaticFriction(float f) override { staticFriction = f; }
  void setDynamicFriction(float f) override { dynamicFriction = f; }
  float getRestitution() const override { return restitution; }
  float getStaticFriction() const override { return staticFriction; }
  float getDynamicFriction() const override { return dynamicFriction; }
};

class BtDebugDraw final : public btIDebugDraw {
 public:
  DebugRenderable* out = nullptr;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  void drawContactPoint(const btVector3& p, const btVector3& n, btScalar d, int life, const btVector3& color) override;
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe; }
};

class BtScene final : public Scene {
 public:
  explicit BtScene(BtSdk* sdk, const SceneDesc& desc);
  ~BtScene() override;

  Actor* createActor(const ActorDesc& desc) override;
  void releaseActor(Actor& actor) override;
  std::uint32_t getNbActors() const override { return static_cast<std::uint32_t>(actors.size()); }
  Actor** getActors() override { return actors.data(); }
  void setGravity(const Vec3& g) override;
  Vec3 getGravity() const override { return gravity; }
  void setTiming(float maxTimestep, std::uint32_t maxIter, TimeStepMethod method) override;
  void getTiming(float* maxTimestep, std::uint32_t* maxIter, TimeStepMethod* method,
                 std::uint32_t* numSubSteps) const override;
  void simulate(float dt) override;
  void flushStream() override {}
  bool fetchResults(bool) override { return true; }
  void setActorGroupPairFlags(std::uint16_t g1, std::uint16_t g2, std::uint32_t flags) override;
  std::uint32_t getActorGroupPairFlags(std::uint16_t g1, std::uint16_t g2) const override;
  Material* getMaterialFromIndex(std::uint16_t index) override;
  const DebugRenderable* getDebugRenderable() override;

  // The kinematic box that stands for a controller in the simulation.
  BtActor* CreateControllerActor(BtController* controller, const Vec3& halfExtents, const btVector3& centre);
  void ReleaseControllerActor(BtActor* actor);
  void ReportContacts();

  BtSdk* sdk;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<Actor*> actors;
  Vec3 gravity;
  float maxTimestep = 1.0f / 60.0f;
  std::uint32_t maxIter = 8;
  TimeStepMethod method = TimeStepMethod::Fixed;
  std::uint32_t lastSubSteps = 0;
  double clock = 0;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t> pairFlags;
  std::set<std::pair<Actor*, Actor*>> touching;
  UserContactReport* contactReport = nullptr;
  BtMaterial material;
  DebugRenderable debug;
  BtDebugDraw debugDraw;
  int liveControllers = 0;

 private:
  void RemoveActor(BtActor* actor);
};

class BtSdk final : public Sdk {
 public:
  BtSdk(UserAllocator* allocator, UserOutputStream* output) : allocator(allocator), output(output) {}
  ~BtSdk() override;
  bool setParameter(Parameter p, float value) override;
  float getParameter(Parameter p) const override;
  Scene* createScene(const SceneDesc& desc) override;
  void releaseScene(Scene& scene) override;
  TriangleMesh* createTriangleMesh(const Stream& stream) override;
  void releaseTriangleMesh(TriangleMesh& mesh) override;

  void Error(ErrorCode code, const char* message) const;

  UserAllocator* allocator;
  UserOutputStream* output;
  float skinWidth = 0.025f;
  float visualizationScale = 0;
  float visualizeShapes = 0;
  std::vector<BtScene*> scenes;
  std::set<TriangleMesh*> meshes;
};

// Magic of the cooked mesh format.
constexpr std::uint32_t kCookedMeshMagic = 0x314D544B;  // "KTM1"

}  // namespace phys
