// The physics layer: a small rigid-body SDK with one kind of scene, rigid
// actors built from descriptors, triangle-mesh cooking and box character
// controllers, running over the Bullet library.
//
// Units are metres and seconds, Y is up. Rotations are 3x3 matrices for
// column vectors (v' = R v). Nothing here includes game code; the game hands
// in its own allocator, output stream and callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace phys {

constexpr std::uint32_t kSdkVersion = 0x02080400;

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct DVec3 {
  double x = 0, y = 0, z = 0;
};

struct Mat33 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

struct Pose {
  Mat33 R;
  Vec3 t;
};

// ---- Callbacks the program supplies ------------------------------------------

// Memory for the library's own structures. The library may call it from any
// thread; an implementation must lock what it shares.
class UserAllocator {
 public:
  virtual ~UserAllocator() = default;
  virtual void* mallocDebug(std::size_t size, const char* fileName, int line, const char* className,
                            int memoryType) = 0;
  virtual void* mallocDebugOld(std::size_t size, const char* fileName, int line) = 0;
  virtual void* malloc(std::size_t size, int memoryType) = 0;
  virtual void* mallocOld(std::size_t size) = 0;
  virtual void* realloc(void* block, std::size_t size) = 0;
  virtual void free(void* block) = 0;
  virtual void checkDebug() = 0;
};

enum class ErrorCode {
  NoError = 0,
  InvalidParameter,
  InvalidOperation,
  OutOfMemory,
  InternalError,
  Assertion,
  DebugInfo,
  DebugWarning,
};

enum class AssertResponse { Continue = 0, Ignore = 1, Breakpoint = 2 };

// Where the library reports problems.
class UserOutputStream {
 public:
  virtual ~UserOutputStream() = default;
  virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
  virtual AssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
  virtual void print(const char* message) = 0;
};

class Actor;
class Shape;
class Controller;

// Actor-group pair flags (setActorGroupPairFlags).
constexpr std::uint32_t kNotifyOnStartTouch = 2;
constexpr std::uint32_t kNotifyOnEndTouch = 4;

class UserContactReport {
 public:
  virtual ~UserContactReport() = default;
  virtual void onContactNotify(Actor& a, Actor& b, std::uint32_t events) = 0;
};

// A byte stream for cooked data. Reads past the end give zeroes.
class Stream {
 public:
  virtual ~Stream() = default;
  virtual std::uint8_t readByte() const = 0;
  virtual std::uint16_t readWord() const = 0;
  virtual std::uint32_t readDword() const = 0;
  virtual float readFloat() const = 0;
  virtual double readDouble() const = 0;
  virtual void readBuffer(void* buffer, std::uint32_t size) const = 0;
  virtual Stream& storeByte(std::uint8_t b) = 0;
  virtual Stream& storeWord(std::uint16_t w) = 0;
  virtual Stream& storeDword(std::uint32_t d) = 0;
  virtual Stream& storeFloat(float f) = 0;
  virtual Stream& storeDouble(double f) = 0;
  virtual Stream& storeBuffer(const void* buffer, std::uint32_t size) = 0;
};

// ---- Descriptors ---------------------------------------------------------------

class TriangleMesh;

enum class ShapeType { Box, Sphere, Capsule, Plane, Mesh };

struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Vec3 halfExtents{1, 1, 1};   // box
  float radius = 1;            // sphere, capsule
  float height = 1;            // capsule: distance between the two sphere centres, along Y
  Vec3 normal{0, 1, 0};        // plane: points with dot(normal, p) = d
  float d = 0;
  TriangleMesh* mesh = nullptr;  // mesh
  std::uint16_t group = 0;
  Pose localPose;

  static ShapeDesc Box(Vec3 halfExtents) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    return s;
  }
  static ShapeDesc Sphere(float radius) {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
  }
  static ShapeDesc Capsule(float radius, float height) {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
  }
  static ShapeDesc Plane() {
    ShapeDesc s;
    s.type = ShapeType::Plane;
    return s;
  }
  static ShapeDesc MeshShape(TriangleMesh* mesh) {
    ShapeDesc s;
    s.type = ShapeType::Mesh;
    s.mesh = mesh;
    return s;
  }
};

// Body flags (raiseBodyFlag).
constexpr std::uint32_t kBodyDisableGravity = 0x1;
constexpr std::uint32_t kBodyFrozenPosX = 0x2;
constexpr std::uint32_t kBodyFrozenPosY = 0x4;
constexpr std::uint32_t kBodyFrozenPosZ = 0x8;
constexpr std::uint32_t kBodyFrozenRotX = 0x10;
constexpr std::uint32_t kBodyFrozenRotY = 0x20;
constexpr std::uint32_t kBodyFrozenRotZ = 0x40;
constexpr std::uint32_t kBodyFrozenRot = 0x70;
constexpr std::uint32_t kBodyKinematic = 0x80;

struct BodyDesc {
  float mass = 0;  // 0: from the actor's density and shapes
  float linearDamping = 0;
  float angularDamping = 0.05f;  // fraction of angular velocity removed per second (approx.)
  Vec3 linearVelocity;
  Vec3 angularVelocity;
  std::uint32_t flags = 0;
};

// A static actor has no body. A dynamic one needs a density or a mass.
struct ActorDesc {
  std::vector<ShapeDesc> shapes;
  const BodyDesc* body = nullptr;
  float density = 0;
  Pose globalPose;
  std::uint16_t group = 0;  // actor group, for contact reports
  void* userData = nullptr;
  // The checks createActor applies: at least one shape; planes and meshes on
  // static (or kinematic) actors only; positive sizes; a dynamic actor has a
  // positive density or mass.
  bool isValid() const;
};

// Triangle-mesh source for cooking.
constexpr std::uint32_t kMeshIndices16Bit = 0x2;

struct TriangleMeshDesc {
  std::uint32_t numVertices = 0;
  std::uint32_t numTriangles = 0;
  std::uint32_t pointStrideBytes = 12;
  std::uint32_t triangleStrideBytes = 12;
  const void* points = nullptr;     // position first (3 floats) in each stride
  const void* triangles = nullptr;  // three 32-bit indices (or 16-bit with the flag)
  std::uint32_t flags = 0;
  float convexEdgeThreshold = 0.001f;
  // Counts and strides set, pointers present, every index below numVertices.
  bool isValid() const;
};

// ---- Objects -----------------------------------------------------------------

class Shape {
 public:
  virtual ~Shape() = default;
  virtual Actor& getActor() const = 0;
  virtual ShapeType getType() const = 0;
  virtual void setGroup(std::uint16_t group) = 0;
  virtual std::uint16_t getGroup() const = 0;
};

enum class ForceMode { Force, Impulse, VelocityChange };

class Actor {
 public:
  virtual ~Actor() = default;
  virtual bool isDynamic() const = 0;
  virtual float getMass() const = 0;
  virtual Pose getGlobalPose() const = 0;
  virtual Vec3 getGlobalPosition() const = 0;
  virtual void setGlobalPosition(const Vec3& p) = 0;
  virtual void setGlobalOrientation(const Mat33& R) = 0;
  virtual Vec3 getLinearVelocity() const = 0;
  virtual Vec3 getAngularVelocity() const = 0;
  virtual void addForceAtPos(const Vec3& force, const Vec3& worldPos, ForceMode mode, bool wakeup = true) = 0;
  virtual void addForceAtLocalPos(const Vec3& force, const Vec3& localPos, ForceMode mode,
                                  bool wakeup = true) = 0;
  virtual void raiseBodyFlag(std::uint32_t flag) = 0;
  virtual void clearBodyFlag(std::uint32_t flag) = 0;
  virtual bool readBodyFlag(std::uint32_t flag) const = 0;
  virtual bool isSleeping() const = 0;
  virtual std::uint32_t getNbShapes() const = 0;
  virtual Shape* const* getShapes() const = 0;
  virtual std::uint16_t getGroup() const = 0;
  // The controller whose kinematic actor this is, else null. Such an actor
  // goes with its controller; Scene::releaseActor refuses it.
  virtual Controller* getController() const = 0;
  void* userData = nullptr;
};

class Material {
 public:
  virtual ~Material() = default;
  virtual void setRestitution(float r) = 0;
  virtual void setStaticFriction(float f) = 0;
  virtual void setDynamicFriction(float f) = 0;
  virtual float getRestitution() const = 0;
  virtual float getStaticFriction() const = 0;
  virtual float getDynamicFriction() const = 0;
};

std::uint32_t constexpr kDebugColorRed = 0xFFFF0000;

// What debug drawing collects, in metres; colours are 0xAARRGGBB.
struct DebugPoint {
  Vec3 p;
  std::uint32_t color;
};
struct DebugLine {
  Vec3 p0, p1;
  std::uint32_t color;
};
struct DebugTriangle {
  Vec3 p0, p1, p2;
  std::uint32_t color;
};
struct DebugRenderable {
  std::vector<DebugPoint> points;
  std::vector<DebugLine> lines;
  std::vector<DebugTriangle> triangles;
};

enum class TimeStepMethod { Fixed, Variable };

struct SceneDesc {
  Vec3 gravity;
  UserContactReport* userContactReport = nullptr;
  bool hardware = false;  // only software simulation exists
};

class Scene {
 public:
  virtual ~Scene() = default;
  // Null when the descriptor is not valid.
  virtual Actor* createActor(const ActorDesc& desc) = 0;
  virtual void releaseActor(Actor& actor) = 0;
  // Every actor of the scene, the controllers' own kinematic actors included.
  virtual std::uint32_t getNbActors() const = 0;
  virtual Actor** getActors() = 0;
  virtual void setGravity(const Vec3& g) = 0;
  virtual Vec3 getGravity() const = 0;
  // Fixed timing: each simulate(dt) adds dt to the scene's own clock and runs
  // as many steps of maxTimestep as fit, at most maxIter (the rest is
  // dropped). Variable timing runs one step of dt.
  virtual void setTiming(float maxTimestep, std::uint32_t maxIter, TimeStepMethod method) = 0;
  // numSubSteps: the steps the last simulate call ran.
  virtual void getTiming(float* maxTimestep, std::uint32_t* maxIter, TimeStepMethod* method,
                         std::uint32_t* numSubSteps) const = 0;
  virtual void simulate(float dt) = 0;
  virtual void flushStream() = 0;
  // Results are ready when simulate returns; always true.
  virtual bool fetchResults(bool block) = 0;
  virtual void setActorGroupPairFlags(std::uint16_t group1, std::uint16_t group2, std::uint32_t flags) = 0;
  virtual std::uint32_t getActorGroupPairFlags(std::uint16_t group1, std::uint16_t group2) const = 0;
  // Index 0 is the default material every shape uses.
  virtual Material* getMaterialFromIndex(std::uint16_t index) = 0;
  // Rebuilt on each call while collision-shape drawing is on (SDK
  // parameter), else empty.
  virtual const DebugRenderable* getDebugRenderable() = 0;
};

// SDK parameters.
enum class Parameter {
  SkinWidth = 1,
  VisualizationScale = 9,
  VisualizeCollisionShapes = 39,
};

struct SdkDesc {
  std::uint32_t hwPageSize = 65536;
  std::uint32_t hwPageMax = 256;
  std::uint32_t hwConvexMax = 2048;
  std::uint32_t cookerThreadMask = 0;
  std::uint32_t flags = 0;
  std::uint32_t gpuHeapSize = 32;
  std::uint32_t meshCacheSize = 0xFFFFFFFF;
};

class Sdk {
 public:
  virtual ~Sdk() = default;
  virtual bool setParameter(Parameter p, float value) = 0;
  virtual float getParameter(Parameter p) const = 0;
  virtual Scene* createScene(const SceneDesc& desc) = 0;
  virtual void releaseScene(Scene& scene) = 0;
  // Reads a cooked mesh. The mesh is reference counted: shapes keep it alive,
  // releaseTriangleMesh drops the creator's reference.
  virtual TriangleMesh* createTriangleMesh(const Stream& stream) = 0;
  virtual void releaseTriangleMesh(TriangleMesh& mesh) = 0;
};

// Null (and *errorCode set) on a wrong version or when a test asked for a
// failure. The allocator receives the library's own allocations until
// ReleaseSdk; it must outlive the SDK.
Sdk* CreatePhysicsSdk(std::uint32_t version, UserAllocator* allocator, UserOutputStream* output,
                      const SdkDesc& desc, ErrorCode* errorCode);
void ReleasePhysicsSdk(Sdk* sdk);

// ---- Cooking -----------------------------------------------------------------

class Cooking {
 public:
  virtual ~Cooking() = default;
  virtual bool initCooking(UserAllocator* allocator, UserOutputStream* output) = 0;
  virtual void closeCooking() = 0;
  // Writes the mesh in the library's own format; false for an invalid
  // descriptor (reported to the output stream) or before initCooking.
  virtual bool cookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream) = 0;
};

// Null only for a wrong version.
Cooking* GetCookingLib(std::uint32_t version);

// ---- Character controllers ---------------------------------------------------

enum class ControllerAction { None, Push };

struct ControllerShapeHit {
  Controller* controller = nullptr;
  Shape* shape = nullptr;
  DVec3 worldPos;
  Vec3 worldNormal;
  Vec3 dir;  // unit direction of the motion that met the shape
  float length = 0;  // length of that motion
};

struct ControllersHit {
  Controller* controller = nullptr;
  Controller* other = nullptr;
};

class UserControllerHitReport {
 public:
  virtual ~UserControllerHitReport() = default;
  virtual ControllerAction onShapeHit(const ControllerShapeHit& hit) = 0;
  virtual ControllerAction onControllerHit(const ControllersHit& hit) = 0;
};

// Collision flags of a move.
constexpr std::uint32_t kCollisionSides = 1;
constexpr std::uint32_t kCollisionUp = 2;
constexpr std::uint32_t kCollisionDown = 4;

enum class InteractionMode { Include = 0, Exclude = 1 };

struct BoxControllerDesc {
  DVec3 position;  // centre of the box
  int upDirection = 1;  // Y
  float slopeLimit = 0.707f;  // cosine of the steepest walkable slope; 0 walks any slope
  float skinWidth = 0.1f;
  float stepOffset = 0.5f;
  UserControllerHitReport* callback = nullptr;
  InteractionMode interactionFlag = InteractionMode::Include;
  void* userData = nullptr;
  Vec3 extents{0.5f, 1, 0.5f};  // half extents
  bool isValid() const;
};

// A box that moves by sweeps, never by the simulation: each move happens at
// the call, sliding along what it meets, climbing steps up to the step
// offset, refusing slopes steeper than the slope limit and keeping a skin
// width of space around itself. It meets shapes of the groups in the move's
// mask, and other controllers unless its interaction mode excludes them.
// Its kinematic actor, which pushes dynamic bodies, follows it at
// ControllerManager::updateControllers.
class Controller {
 public:
  virtual ~Controller() = default;
  virtual void move(const Vec3& disp, std::uint32_t activeGroups, float minDist, std::uint32_t* collisionFlags,
                    float sharpness = 1.0f) = 0;
  virtual bool setPosition(const DVec3& centre) = 0;
  virtual const DVec3& getPosition() const = 0;
  virtual const DVec3& getFilteredPosition() const = 0;
  virtual Vec3 getExtents() const = 0;
  virtual float getSkinWidth() const = 0;
  virtual float getStepOffset() const = 0;
  virtual Actor* getActor() const = 0;
  void* userData = nullptr;
};

class ControllerManager {
 public:
  virtual ~ControllerManager() = default;
  // Null for an invalid descriptor or a null scene.
  virtual Controller* createController(Scene* scene, const BoxControllerDesc& desc) = 0;
  virtual void releaseController(Controller& controller) = 0;
  virtual void purgeControllers() = 0;
  virtual std::uint32_t getNbControllers() const = 0;
  // Moves every controller's kinematic actor to the controller.
  virtual void updateControllers() = 0;
};

ControllerManager* CreateControllerManager(UserAllocator* allocator);
void ReleaseControllerManager(ControllerManager* manager);

// ---- Tests -------------------------------------------------------------------

// Makes the next CreatePhysicsSdk calls fail (as a missing runtime would).
void Test_FailSdkCreation(bool fail);

}  // namespace phys
