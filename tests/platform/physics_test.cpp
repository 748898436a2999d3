// The physics layer over Bullet: scene stepping, rigid bodies, cooking and
// the box character controller.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/physics/physics.h"

namespace {

using phys::Vec3;

class CountingAllocator final : public phys::UserAllocator {
 public:
  std::atomic<long> live{0}, total{0};
  void* mallocDebug(std::size_t n, const char*, int, const char*, int t) override { return malloc(n, t); }
  void* mallocDebugOld(std::size_t, const char*, int) override { return nullptr; }
  void* malloc(std::size_t n, int) override {
    ++live;
    ++total;
    return std::malloc(n);
  }
  void* mallocOld(std::size_t) override { return nullptr; }
  void* realloc(void* p, std::size_t n) override { return std::realloc(p, n); }
  void free(void* p) override {
    if (!p) return;
    --live;
    std::free(p);
  }
  void checkDebug() override {}
};

class VectorStream final : public phys::Stream {
 public:
  std::vector<std::uint8_t> data;
  mutable std::size_t at = 0;
  template <typename T>
  T Read() const {
    T v{};
    if (at + sizeof(T) <= data.size()) std::memcpy(&v, data.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
  template <typename T>
  Stream& Store(T v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    data.insert(data.end(), p, p + sizeof(T));
    return *this;
  }
  std::uint8_t readByte() const override { return Read<std::uint8_t>(); }
  std::uint16_t readWord() const override { return Read<std::uint16_t>(); }
  std::uint32_t readDword() const override { return Read<std::uint32_t>(); }
  float readFloat() const override { return Read<float>(); }
  double readDouble() const override { return Read<double>(); }
  void readBuffer(void* b, std::uint32_t n) const override {
    for (std::uint32_t i = 0; i < n; ++i) static_cast<std::uint8_t*>(b)[i] = Read<std::uint8_t>();
  }
  Stream& storeByte(std::uint8_t b) override { return Store(b); }
  Stream& storeWord(std::uint16_t w) override { return Store(w); }
  Stream& storeDword(std::uint32_t d) override { return Store(d); }
  Stream& storeFloat(float f) override { return Store(f); }
  Stream& storeDouble(double f) override { return Store(f); }
  Stream& storeBuffer(const void* b, std::uint32_t n) override {
    const auto* p = static_cast<const std::uint8_t*>(b);
    data.insert(data.end(), p, p + n);
    return *this;
  }
};

class RecordingHits final : public phys::UserControllerHitReport {
 public:
  std::vector<phys::ControllerShapeHit> shapeHits;
  int controllerHits = 0;
  phys::ControllerAction onShapeHit(const phys::ControllerShapeHit& h) override {
    shapeHits.push_back(h);
    return phys::ControllerAction::None;
  }
  phys::ControllerAction onControllerHit(const phys::ControllersHit&) override {
    ++controllerHits;
    return phys::ControllerAction::None;
  }
};

// The game's controller: 0.225 x 0.91 x 0.225 m half extents, skin 0.05 m,
// step 0.35 m, slope limit cos 60 degrees.
constexpr float kSkin = 0.05f;
constexpr Vec3 kExtents{0.225f, 0.91f, 0.225f};

class PhysicsLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk = phys::CreatePhysicsSdk(phys::kSdkVersion, &alloc, nullptr, phys::SdkDesc{}, nullptr);
    ASSERT_NE(sdk, nullptr);
    phys::SceneDesc sd;
    sd.gravity = {0, -9.81f, 0};
    scene = sdk->createScene(sd);
    scene->setTiming(1.0f / 60.0f, 4, phys::TimeStepMethod::Fixed);
    manager = phys::CreateControllerManager(&alloc);
    phys::ActorDesc ground;
    ground.shapes.push_back(phys::ShapeDesc::Plane());
    ground.shapes[0].group = 1;
    ASSERT_NE(scene->createActor(ground), nullptr);
  }
  void TearDown() override {
    phys::ReleaseControllerManager(manager);
    if (scene) sdk->releaseScene(*scene);
    phys::ReleasePhysicsSdk(sdk);
    EXPECT_EQ(alloc.live.load(), 0) << "every Bullet allocation went back through the allocator";
  }

  phys::Controller* MakeController(float x, float footY, float z, Vec3 extents = kExtents) {
    phys::BoxControllerDesc d;
    d.position = {x, footY + extents.y, z};
    d.extents = extents;
    d.skinWidth = kSkin;
    d.stepOffset = 0.35f;
    d.slopeLimit = 0.5f;
    d.callback = &hits;
    return manager->createController(scene, d);
  }

  phys::Actor* StaticBox(Vec3 centre, Vec3 half, std::uint16_t group) {
    phys::ActorDesc d;
    d.shapes.push_back(phys::ShapeDesc::Box(half));
    d.shapes[0].group = group;
    d.globalPose.t = centre;
    return scene->createActor(d);
  }

  static double Foot(const phys::Controller* c) { return c->getPosition().y - c->getExtents().y; }

  // Walks n moves of the displacement, with the game's 1 cm pull.
  std::uint32_t Walk(phys::Controller* c, Vec3 step, int n) {
    std::uint32_t flags = 0;
    for (int i = 0; i < n; ++i) {
      Vec3 d = step;
      d.y -= 0.01f;
      c->move(d, 6, 0.0001f, &flags, 0.5f);
    }
    return flags;
  }

  CountingAllocator alloc;
  phys::Sdk* sdk = nullptr;
  phys::Scene* scene = nullptr;
  phys::ControllerManager* manager = nullptr;
  RecordingHits hits;
};

TEST_F(PhysicsLayer, BulletAllocationsGoThroughTheAllocator) { EXPECT_GT(alloc.total.load(), 0); }

TEST_F(PhysicsLayer, ControllerFallsToTheGroundAndStandsOnIt) {
  phys::Controller* c = MakeController(0, 0.5f, 0);
  ASSERT_NE(c, nullptr);
  Walk(c, {}, 40);
  EXPECT_LT(Foot(c), 0.5 - 0.39);  // 1 cm per move while airborne
  std::uint32_t flags = Walk(c, {}, 100);
  EXPECT_TRUE(flags & phys::kCollisionDown);
  EXPECT_NEAR(Foot(c), kSkin, 0.003);
  // Standing still for long does not sink or creep.
  Walk(c, {}, 300);
  EXPECT_NEAR(Foot(c), kSkin, 0.003);
  EXPECT_NEAR(c->getPosition().x, 0, 1e-6);
}

TEST_F(PhysicsLayer, ControllerSlidesAlongAWallAndStopsAtIt) {
  // A wall whose face is at x = 2.
  ASSERT_NE(StaticBox({2.5f, 1, 0}, {0.5f, 1, 5}, 2), nullptr);
  phys::Controller* c = MakeController(0, kSkin, 0);
  // Diagonally into the wall: x stops at the face, z goes on.
  std::uint32_t flags = Walk(c, {0.05f, 0, 0.05f}, 80);
  EXPECT_TRUE(flags & phys::kCollisionSides);
  double faceGap = 2.0 - (c->getPosition().x + kExtents.x);
  EXPECT_NEAR(faceGap, kSkin, 0.004);
  EXPECT_GT(c->getPosition().z, 3.5);
  EXPECT_NEAR(Foot(c), kSkin, 0.003);
  // Straight in: it stays where it is.
  double x = c->getPosition().x, z = c->getPosition().z;
  Walk(c, {0.05f, 0, 0}, 20);
  EXPECT_NEAR(c->getPosition().x, x, 1e-3);
  EXPECT_NEAR(c->getPosition().z, z, 1e-3);
  bool wallHit = false;
  for (const auto& h : hits.shapeHits) wallHit |= h.shape->getGroup() == 2 && h.worldNormal.x < -0.99f;
  EXPECT_TRUE(wallHit);
}

TEST_F(PhysicsLayer, ControllerClimbsALowStepButNotAHighOne) {
  struct Case {
    float height;
    bool climbs;
  };
  for (Case k : {Case{0.2f, true}, Case{0.3f, true}, Case{0.5f, false}, Case{0.9f, false}}) {
    phys::Actor* step = StaticBox({2.5f, k.height / 2, 0}, {0.5f, k.height / 2, 2}, 1);
    phys::Controller* c = MakeController(0, kSkin, 0);
    Walk(c, {0.04f, 0, 0}, 75);
    if (k.climbs) {
      EXPECT_GT(c->getPosition().x, 2.2) << k.height;
      EXPECT_NEAR(Foot(c), k.height + kSkin, 0.004) << k.height;
    } else {
      EXPECT_NEAR(c->getPosition().x + kExtents.x, 2.0 - kSkin, 0.004) << k.height;
      EXPECT_NEAR(Foot(c), kSkin, 0.004) << k.height;
    }
    manager->releaseController(*c);
    scene->releaseActor(*step);
  }
}

TEST_F(PhysicsLayer, ControllerWalksUpAGentleRampButNotASteepOne) {
  // Ramps as cooked meshes rising along +x from x = 1.
  phys::Cooking* cooking = phys::GetCookingLib(phys::kSdkVersion);
  ASSERT_TRUE(cooking->initCooking(&alloc, nullptr));
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case k : {Case{20, true}, Case{70, false}}) {
    float rise = 3.0f * std::tan(k.degrees * 3.14159265f / 180.0f);
    float v[] = {1, 0, -3, 1, 0, 3, 4, rise, -3, 4, rise, 3};
    std::uint32_t tri[] = {0, 1, 2, 2, 1, 3};
    phys::TriangleMeshDesc md;
    md.numVertices = 4;
    md.numTriangles = 2;
    md.points = v;
    md.triangles = tri;
    VectorStream s;
    ASSERT_TRUE(cooking->cookTriangleMesh(md, s));
    phys::TriangleMesh* mesh = sdk->createTriangleMesh(s);
    ASSERT_NE(mesh, nullptr);
    phys::ActorDesc ad;
    ad.shapes.push_back(phys::ShapeDesc::MeshShape(mesh));
    ad.shapes[0].group = 1;
    phys::Actor* ramp = scene->createActor(ad);
    sdk->releaseTriangleMesh(*mesh);  // the shape keeps it
    ASSERT_NE(ramp, nullptr);
    phys::Controller* c = MakeController(0, kSkin, 0);
    Walk(c, {0.04f, 0, 0}, 50);
    if (k.climbs) {
      EXPECT_GT(c->getPosition().x, 1.6) << k.degrees;
      EXPECT_GT(Foot(c), 0.15) << k.degrees;
    } else {
      EXPECT_LT(c->getPosition().x, 1.2) << k.degrees;
      EXPECT_LT(Foot(c), 0.1) << k.degrees;
    }
    manager->releaseController(*c);
    scene->releaseActor(*ramp);
  }
  cooking->closeCooking();
}

TEST_F(PhysicsLayer, ControllersMeetOnlyTheGroupsOfTheirMask) {
  StaticBox({1.5f, 0.5f, 0}, {0.25f, 0.5f, 1}, 0);  // debris group: walked through
  StaticBox({4.5f, 0.5f, 0}, {0.25f, 0.5f, 1}, 2);  // a wall
  phys::Controller* c = MakeController(0, kSkin, 0);
  Walk(c, {0.05f, 0, 0}, 120);
  EXPECT_NEAR(c->getPosition().x + kExtents.x, 4.25 - kSkin, 0.004);
  for (const auto& h : hits.shapeHits) EXPECT_NE(h.shape->getGroup(), 0);
  // Side hits come with a level direction.
  bool sawSideHit = false;
  for (const auto& h : hits.shapeHits)
    if (h.shape->getGroup() == 2) {
      sawSideHit = true;
      EXPECT_EQ(h.dir.y, 0.0f);
      EXPECT_NEAR(h.dir.x, 1.0f, 1e-5);
    }
  EXPECT_TRUE(sawSideHit);
}

TEST_F(PhysicsLayer, ControllersBlockEachOtherAndKeepTheirOwnSizes) {
  phys::Controller* big = MakeController(3, kSkin, 0, {0.4f, 1.2f, 0.4f});
  phys::Controller* small = MakeController(0, kSkin, 0, {0.2f, 0.5f, 0.2f});
  Walk(big, {}, 5);
  Walk(small, {0.05f, 0, 0}, 80);
  EXPECT_GT(hits.controllerHits, 0);
  EXPECT_NEAR(small->getPosition().x, 3 - 0.4 - 0.2 - kSkin, 0.004);
  EXPECT_NEAR(Foot(small), kSkin, 0.003);
  EXPECT_NEAR(Foot(big), kSkin, 0.003);
  EXPECT_EQ(scene->getNbActors(), 3u);  // the plane and two controller actors
}

TEST_F(PhysicsLayer, DroppedBoxComesToRestOnThePlane) {
  phys::ActorDesc d;
  d.shapes.push_back(phys::ShapeDesc::Box({0.3f, 0.2f, 0.4f}));
  phys::BodyDesc body;
  body.angularDamping = 0.5f;
  d.body = &body;
  d.density = 10;
  d.globalPose.t = {0, 3, 0};
  phys::Actor* box = scene->createActor(d);
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->getMass(), 10 * 0.6f * 0.4f * 0.8f, 1e-4);
  for (int i = 0; i < 400; ++i) scene->simulate(1.0f / 60.0f);
  EXPECT_NEAR(box->getGlobalPosition().y, 0.2f, 0.01f);
  Vec3 v = box->getLinearVelocity();
  EXPECT_LT(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 0.01f);
  // An impulse wakes it and moves it.
  box->addForceAtPos({5, 0, 0}, box->getGlobalPosition(), phys::ForceMode::Impulse, true);
  EXPECT_NEAR(box->getLinearVelocity().x, 5 / box->getMass(), 1e-3);
}

TEST_F(PhysicsLayer, ContactReportTellsTheStartOfATouchOnce) {
  struct Recorder final : phys::UserContactReport {
    int starts = 0;
    void onContactNotify(phys::Actor&, phys::Actor&, std::uint32_t events) override {
      if (events & phys::kNotifyOnStartTouch) ++starts;
    }
  } recorder;
  phys::SceneDesc sd;
  sd.gravity = {0, -9.81f, 0};
  sd.userContactReport = &recorder;
  phys::Scene* s = sdk->createScene(sd);
  phys::ActorDesc ground;
  ground.shapes.push_back(phys::ShapeDesc::Plane());
  s->createActor(ground);
  phys::ActorDesc d;
  d.shapes.push_back(phys::ShapeDesc::Box({0.2f, 0.2f, 0.2f}));
  phys::BodyDesc body;
  d.body = &body;
  d.density = 5;
  d.globalPose.t = {0, 1, 0};
  s->createActor(d);
  for (int i = 0; i < 120; ++i) s->simulate(1.0f / 60.0f);
  EXPECT_EQ(recorder.starts, 0) << "no pair flags, no reports";
  s->setActorGroupPairFlags(0, 0, phys::kNotifyOnStartTouch);
  phys::Actor* second = s->createActor(d);
  for (int i = 0; i < 120; ++i) s->simulate(1.0f / 60.0f);
  EXPECT_GE(recorder.starts, 2);  // the box on the plane, and the second box landing on it
  int settled = recorder.starts;
  for (int i = 0; i < 60; ++i) s->simulate(1.0f / 60.0f);
  EXPECT_EQ(recorder.starts, settled) << "a lasting touch is told once";
  s->releaseActor(*second);
  sdk->releaseScene(*s);
}

TEST_F(PhysicsLayer, FrozenRotationAndNoGravityFlags) {
  phys::ActorDesc d;
  d.shapes.push_back(phys::ShapeDesc::Sphere(0.2f));
  phys::BodyDesc body;
  d.body = &body;
  d.density = 1;
  d.globalPose.t = {0, 5, 0};
  phys::Actor* a = scene->createActor(d);
  a->raiseBodyFlag(phys::kBodyDisableGravity | phys::kBodyFrozenRot);
  for (int i = 0; i < 60; ++i) scene->simulate(1.0f / 60.0f);
  EXPECT_NEAR(a->getGlobalPosition().y, 5, 1e-5);
  a->addForceAtPos({0, 0, 1}, {0.2f, 5, 0}, phys::ForceMode::Impulse, true);  // off-centre
  scene->simulate(1.0f / 60.0f);
  Vec3 w = a->getAngularVelocity();
  EXPECT_EQ(w.x * w.x + w.y * w.y + w.z * w.z, 0.0f);
}

TEST_F(PhysicsLayer, FixedTimingRunsWholeStepsUpToTheLimit) {
  std::uint32_t sub = 99;
  struct Case {
    float dt;
    std::uint32_t steps;
  };
  for (Case k : {Case{1.0f / 60, 1}, Case{1.0f / 120, 0}, Case{1.0f / 120, 1}, Case{1.0f / 30, 2},
                 Case{1.0f, 4}, Case{0.001f, 0}}) {
    scene->simulate(k.dt);
    scene->getTiming(nullptr, nullptr, nullptr, &sub);
    EXPECT_EQ(sub, k.steps) << k.dt;
  }
  // Many frames of exactly one step never drift into a skipped step.
  for (int i = 0; i < 10000; ++i) {
    scene->simulate(1.0f / 60.0f);
    scene->getTiming(nullptr, nullptr, nullptr, &sub);
    ASSERT_EQ(sub, 1u) << i;
  }
}

TEST_F(PhysicsLayer, InvalidDescriptorsAreRefused) {
  phys::ActorDesc none;
  EXPECT_FALSE(none.isValid());
  EXPECT_EQ(scene->createActor(none), nullptr);
  phys::ActorDesc dynPlane;
  dynPlane.shapes.push_back(phys::ShapeDesc::Plane());
  phys::BodyDesc body;
  dynPlane.body = &body;
  dynPlane.density = 1;
  EXPECT_EQ(scene->createActor(dynPlane), nullptr);
  phys::ActorDesc noMass;
  noMass.shapes.push_back(phys::ShapeDesc::Box({1, 1, 1}));
  noMass.body = &body;
  EXPECT_EQ(scene->createActor(noMass), nullptr);
  EXPECT_EQ(scene->getNbActors(), 1u);
  phys::BoxControllerDesc cd;
  cd.extents = {0, 1, 1};
  EXPECT_EQ(manager->createController(scene, cd), nullptr);
}

TEST_F(PhysicsLayer, CookingChecksTheMeshAndTheReaderChecksTheStream) {
  phys::Cooking* cooking = phys::GetCookingLib(phys::kSdkVersion);
  EXPECT_EQ(phys::GetCookingLib(1), nullptr);
  float v[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::uint16_t bad[] = {0, 1, 3};
  phys::TriangleMeshDesc md;
  md.numVertices = 3;
  md.numTriangles = 1;
  md.points = v;
  md.triangles = bad;
  md.triangleStrideBytes = 6;
  md.flags = phys::kMeshIndices16Bit;
  VectorStream s;
  ASSERT_TRUE(cooking->initCooking(&alloc, nullptr));
  EXPECT_FALSE(cooking->cookTriangleMesh(md, s));
  std::uint16_t good[] = {0, 1, 2};
  md.triangles = good;
  ASSERT_TRUE(cooking->cookTriangleMesh(md, s));
  cooking->closeCooking();
  EXPECT_FALSE(cooking->cookTriangleMesh(md, s)) << "closed";
  // Damaged cooked data: a wrong magic, an index past the vertices, a cut stream.
  VectorStream wrong = s;
  wrong.data[0] ^= 0xFF;
  EXPECT_EQ(sdk->createTriangleMesh(wrong), nullptr);
  VectorStream index = s;
  index.data[index.data.size() - 4] = 7;
  EXPECT_EQ(sdk->createTriangleMesh(index), nullptr);
  VectorStream cut = s;
  cut.data.resize(8);
  EXPECT_EQ(sdk->createTriangleMesh(cut), nullptr);
  phys::TriangleMesh* mesh = sdk->createTriangleMesh(s);
  ASSERT_NE(mesh, nullptr);
  sdk->releaseTriangleMesh(*mesh);
}

TEST_F(PhysicsLayer, DebugRenderableFollowsTheVisualisationSwitch) {
  StaticBox({0, 1, 0}, {1, 1, 1}, 2);
  EXPECT_TRUE(scene->getDebugRenderable()->lines.empty());
  sdk->setParameter(phys::Parameter::VisualizationScale, 1);
  sdk->setParameter(phys::Parameter::VisualizeCollisionShapes, 1);
  EXPECT_GE(scene->getDebugRenderable()->lines.size(), 12u);
}

TEST(PhysicsLayerSdk, FailedOrSecondCreationGivesNull) {
  phys::ErrorCode err;
  EXPECT_EQ(phys::CreatePhysicsSdk(1, nullptr, nullptr, {}, &err), nullptr);
  phys::Test_FailSdkCreation(true);
  EXPECT_EQ(phys::CreatePhysicsSdk(phys::kSdkVersion, nullptr, nullptr, {}, &err), nullptr);
  EXPECT_NE(err, phys::ErrorCode::NoError);
  phys::Test_FailSdkCreation(false);
  phys::Sdk* a = phys::CreatePhysicsSdk(phys::kSdkVersion, nullptr, nullptr, {}, &err);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(phys::CreatePhysicsSdk(phys::kSdkVersion, nullptr, nullptr, {}, &err), nullptr);
  phys::ReleasePhysicsSdk(a);
}

}  // namespace
