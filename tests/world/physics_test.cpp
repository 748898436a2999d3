// The physics glue: start-up, the fixed step and its accumulator, the
// controllers in world units, bodies, the level's collision mesh, the hit
// report and the program's allocator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "world/physics_internal.h"
#include "world/world.h"

namespace {

constexpr f32 kInch = 39.370079f;
const Vec3 kPlayerHalf{8.858268f, 35.826775f, 8.858268f};

class PhysicsGlue : public ::testing::Test {
 protected:
  void SetUp() override {
    Console_Clear();
    g_PhysicsStepAccumulator = 0;
    PhysicsInitialize(-9.8f, 1, 0);
    ASSERT_NE(g_PhysicsScene, nullptr);
  }
  void TearDown() override {
    Physics_Shutdown();
    phys::Test_FailSdkCreation(false);
  }
  // Runs frames of dt and counts the steps.
  static int Frames(f32 dt, int n) {
    int steps = 0;
    for (int i = 0; i < n; ++i) {
      Physics_Step(dt);
      steps += g_PhysicsSteppedThisFrame ? 1 : 0;
      Physics_UpdateControllers();
    }
    return steps;
  }
  static NxActor* FloorMesh(f32 heightInches, u16 group) {
    // A 10 m square, two triangles, at the height.
    static f32 v[12];
    const f32 e = 5 * kInch;
    f32 pts[12] = {-e, heightInches, -e, e, heightInches, -e, -e, heightInches, e, e, heightInches, e};
    std::copy(pts, pts + 12, v);
    static const u16 idx[6] = {0, 2, 1, 1, 2, 3};
    CollisionMeshSource src;
    src.vertices = v;
    src.vertexCount = 4;
    src.vertexStride = 12;
    src.indices = idx;
    src.faceCount = 2;
    src.attributeCount = 1;
    return Physics_CreateCollisionMeshFromCal3D(nullptr, &src, group);
  }
};

TEST_F(PhysicsGlue, StartUpLogsItsStepsAndSetsTheScene) {
  EXPECT_TRUE(Console_Contains(L"PhysX: PhysicsInitialize()"));
  EXPECT_TRUE(Console_Contains(L"PhysX - using PhysX software emulation"));
  EXPECT_TRUE(Console_Contains(L"PhysX: CreatePhysicsSDK(): OK"));
  phys::Vec3 g = g_PhysicsScene->getGravity();
  EXPECT_FLOAT_EQ(g.y, -9.81f);
  f32 step = 0;
  u32 iter = 0;
  phys::TimeStepMethod method;
  g_PhysicsScene->getTiming(&step, &iter, &method, nullptr);
  EXPECT_FLOAT_EQ(step, 1.0f / 60.0f);
  EXPECT_EQ(iter, 4u);
  EXPECT_EQ(method, phys::TimeStepMethod::Fixed);
  EXPECT_FLOAT_EQ(g_PhysicsScene->getMaterialFromIndex(0)->getRestitution(), 0.1f);
  EXPECT_EQ(g_PhysicsScene->getActorGroupPairFlags(0, 0), phys::kNotifyOnStartTouch);
  EXPECT_EQ(Physics_GetSceneActorCount(), 0u);
}

TEST_F(PhysicsGlue, AccumulatorRunsOneStepPerSixtiethAndNeverTwoInAFrame) {
  EXPECT_EQ(Frames(1.0f / 60.0f, 600), 600);
  EXPECT_EQ(Frames(1.0f / 120.0f, 600), 300);
  // At 30 frames a second: one step a frame, 1/60 s left over, no more.
  g_PhysicsStepAccumulator = 0;
  Physics_Step(1.0f / 30.0f);
  EXPECT_TRUE(g_PhysicsSteppedThisFrame);
  EXPECT_NEAR(g_PhysicsStepAccumulator, 1.0f / 60.0f, 1e-7);
  EXPECT_EQ(Frames(1.0f / 30.0f, 100), 100);
  EXPECT_LE(g_PhysicsStepAccumulator, kPhysicsStep);
  // A slow spell leaves one step of backlog, which is not caught up faster
  // than real time afterwards.
  g_PhysicsStepAccumulator = 0;
  Physics_Step(0.5f);
  EXPECT_FLOAT_EQ(g_PhysicsStepAccumulator, kPhysicsStep);
  EXPECT_EQ(Frames(1.0f / 60.0f, 60), 60);
  EXPECT_LE(g_PhysicsStepAccumulator, kPhysicsStep + 1e-6f);
  // At 120 frames a second the owed step is made up once, then every other
  // frame steps: a second of play after the spell is 60 steps and that one.
  g_PhysicsStepAccumulator = 0;
  Physics_Step(0.5f);
  EXPECT_EQ(Frames(1.0f / 120.0f, 120), 61);
  // Nonsense frame times add nothing.
  g_PhysicsStepAccumulator = 0;
  Physics_Step(NAN);
  Physics_Step(-1);
  EXPECT_EQ(g_PhysicsStepAccumulator, 0.0f);
}

TEST_F(PhysicsGlue, ControllersFollowIntoTheSimulationOnlyAfterAStep) {
  Physics_CreateGroundPlane();
  Vec3 at{0, 0, 0};
  NxController* c = Physics_CreateCharacterController(&at, &kPlayerHalf);
  ASSERT_NE(c, nullptr);
  phys::Actor* kinematic = c->getActor();
  Physics_MoveController(c, {20, 0, 0});
  Physics_Step(1.0f / 120.0f);  // no step this frame
  Physics_UpdateControllers();
  EXPECT_NEAR(kinematic->getGlobalPosition().x, 0, 1e-6);
  Physics_Step(1.0f / 120.0f);
  Physics_UpdateControllers();
  EXPECT_NEAR(kinematic->getGlobalPosition().x, 20 / kInch, 1e-3);
  // The debris limits count every actor, the controller's own included.
  EXPECT_EQ(Physics_GetSceneActorCount(), 2u);
  Physics_ReleaseController(c);
  EXPECT_EQ(Physics_GetSceneActorCount(), 1u);
}

TEST_F(PhysicsGlue, FailedStartMakesEveryCallASafeNoOp) {
  Physics_Shutdown();
  phys::Test_FailSdkCreation(true);
  Console_Clear();
  PhysicsInitialize(-9.8f, 1, 0);
  EXPECT_TRUE(Console_Contains(L"PhysX: NxCreatePhysicsSDK(): Failed"));
  EXPECT_EQ(g_PhysicsScene, nullptr);
  g_PhysicsStepAccumulator = 0;
  Physics_Step(1.0f / 120.0f);
  EXPECT_FLOAT_EQ(g_PhysicsStepAccumulator, 1.0f / 120.0f);  // still adds up
  Physics_Step(1.0f / 60.0f);
  EXPECT_FALSE(g_PhysicsSteppedThisFrame);
  Physics_UpdateControllers();
  Physics_DebugRender();
  Physics_CreateGroundPlane();
  Vec3 p{1, 2, 3};
  EXPECT_EQ(Physics_CreateCharacterController(&p, &kPlayerHalf), nullptr);
  EXPECT_EQ(Physics_CreateActor(&p, nullptr, kPhysicsShapeBox, 1, 10, 10, 10, 0), nullptr);
  EXPECT_EQ(FloorMesh(0, 1), nullptr);
  EXPECT_EQ(Physics_GetSceneActorCount(), 0u);
  EXPECT_EQ(Physics_MoveController(nullptr, p), 0u);
  Vec3 out{9, 9, 9};
  Physics_GetControllerPosition(&out, nullptr);
  EXPECT_EQ(out, Vec3{});
  Physics_SetControllerPosition(nullptr, p);
  Physics_AddForceAtPos(nullptr, &p, nullptr);
  Mat4 m;
  m.m[0][1] = 5;
  Physics_GetActorWorldMatrix(&m, nullptr);
  EXPECT_EQ(m.m[0][1], 0.0f);
  Physics_ReleaseActor(nullptr);
  Physics_ReleaseController(nullptr);
  Physics_ReleaseAllActors();
}

TEST_F(PhysicsGlue, ControllersOfDifferentSizesKeepTheirOwnFeet) {
  Physics_CreateGroundPlane();
  Vec3 a{0, 0, 0}, b{100, 0, 0};
  Vec3 bigHalf{20, 60, 20};
  NxController* player = Physics_CreateCharacterController(&a, &kPlayerHalf);
  NxController* big = Physics_CreateCharacterController(&b, &bigHalf);
  ASSERT_TRUE(player && big);
  Vec3 foot;
  // Put below the ground, each foot comes to 0.01 m.
  Physics_SetControllerPosition(player, {0, -50, 0});
  Physics_SetControllerPosition(big, {100, -50, 0});
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, player)->y, 0.3937f, 1e-3);
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, big)->y, 0.3937f, 1e-3);
  for (int i = 0; i < 30; ++i) {
    Physics_MoveController(player, {1, 0, 0});
    Physics_MoveController(big, {-1, 0, 0});
  }
  // Both stand on the ground, a skin width (5 cm) up, whatever their size.
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, player)->y, 0.05f * kInch, 0.15f);
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, big)->y, 0.05f * kInch, 0.15f);
  EXPECT_NEAR(foot.x, 70, 0.1);
  EXPECT_NEAR(player->getPosition().y - player->getExtents().y, 0.05, 0.004);
}

TEST_F(PhysicsGlue, DownwardPullOnlyWhileAirborne) {
  Physics_CreateGroundPlane();
  Vec3 at{0, 20, 0};
  NxController* c = Physics_CreateCharacterController(&at, &kPlayerHalf);
  Vec3 foot;
  Physics_MoveController(c, {0, 0, 0});
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, c)->y, 20 - 0.3937f, 1e-3);  // 1 cm a move
  // At the floor clamp (0.01 m) there is no pull, so a still move touches nothing.
  Physics_SetControllerPosition(c, {0, 0, 0});
  EXPECT_EQ(Physics_MoveController(c, {0, 0, 0}), 0u);
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, c)->y, 0.3937f, 1e-4);
  // A small extra lift in metres is added to the move.
  Physics_MoveControllerMasked(c, {0, 0, 0}, 6, 0.1f);
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, c)->y, 0.11f * kInch, 1e-2);
}

TEST_F(PhysicsGlue, WalkingPushesDynamicBlocksLevelAndPassesThroughDebris) {
  Physics_CreateGroundPlane();
  // Taller than the step offset, so that they are met and not climbed.
  Vec3 debrisAt{60, 20, 0}, blockAt{60, 20, 150};
  NxActor* debris = Physics_CreateActor(&debrisAt, nullptr, kPhysicsShapeBox, 10, 20, 40, 20, 0);
  NxActor* block = Physics_CreateActor(&blockAt, nullptr, kPhysicsShapeBox, 10, 20, 40, 20, 1);
  ASSERT_TRUE(debris && block);
  for (int i = 0; i < 60; ++i) Frames(1.0f / 60.0f, 1);  // let them settle
  Vec3 s1{0, 0, 0}, s2{0, 0, 150};
  NxController* a = Physics_CreateCharacterController(&s1, &kPlayerHalf);
  NxController* b = Physics_CreateCharacterController(&s2, &kPlayerHalf);
  for (int i = 0; i < 120; ++i) {
    Physics_MoveController(a, {1.5f, 0, 0});
    Physics_MoveController(b, {1.5f, 0, 0});
    Frames(1.0f / 60.0f, 1);
  }
  Vec3 foot;
  // Debris never blocks a player.
  EXPECT_GT(Physics_GetControllerPosition(&foot, a)->x, 150);
  // The block was pushed along x only.
  phys::Vec3 bp = block->getGlobalPosition();
  EXPECT_GT(bp.x * kInch, blockAt.x + 10);
  EXPECT_NEAR(bp.z * kInch, blockAt.z, 3);
}

TEST_F(PhysicsGlue, LevelCollisionMeshIsStaticAndCarriesBodiesAndWalkers) {
  NxActor* level = FloorMesh(40, kPhysicsGroupLevel);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(Console_Contains(L"2 4 1"));
  EXPECT_FALSE(level->isDynamic());
  EXPECT_EQ(level->getShapes()[0]->getGroup(), kPhysicsGroupLevel);
  Vec3 dropAt{0, 200, 0};
  NxActor* heavy = Physics_CreateActor(&dropAt, nullptr, kPhysicsShapeBox, 500, 30, 30, 30, 0);
  for (int i = 0; i < 240; ++i) Frames(1.0f / 60.0f, 1);
  // The heavy box rests on the mesh and the mesh has not moved.
  EXPECT_NEAR(heavy->getGlobalPosition().y * kInch, 40 + 15, 1.0);
  phys::Vec3 lp = level->getGlobalPosition();
  EXPECT_EQ(lp.x, 0.0f);
  EXPECT_EQ(lp.y, 0.0f);
  Physics_AddForceAtPos(level, &dropAt, nullptr);  // ignored by a static actor
  EXPECT_EQ(level->getGlobalPosition().y, 0.0f);
  // A controller lands on it.
  Vec3 at{-100, 80, 0};
  NxController* c = Physics_CreateCharacterController(&at, &kPlayerHalf);
  for (int i = 0; i < 150; ++i) Physics_MoveController(c, {0, 0, 0});
  Vec3 foot;
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, c)->y, 40 + 0.05f * kInch, 0.2);
}

TEST_F(PhysicsGlue, UnusableCollisionTrianglesAreRefused) {
  f32 v[9] = {0, 0, 0, 10, 0, 0, 0, 0, 10};
  u16 bad[3] = {0, 1, 9};
  CollisionMeshSource src;
  src.vertices = v;
  src.vertexCount = 3;
  src.indices = bad;
  src.faceCount = 1;
  EXPECT_EQ(Physics_CreateCollisionMeshFromCal3D(nullptr, &src, 1), nullptr);
  EXPECT_TRUE(Console_Contains(L"   Physics_CreateCollisionMeshFromCal3D(): CookTriangleMesh failed"));
  EXPECT_EQ(Physics_CreateCollisionMeshFromCal3D(nullptr, nullptr, 1), nullptr);
  EXPECT_EQ(Physics_GetSceneActorCount(), 0u);
}

TEST_F(PhysicsGlue, BodiesFromShapeKinds) {
  Vec3 at{0, 100, 0};
  struct Case {
    i32 kind;
    f32 density;
    bool made;
    bool dynamic;
  };
  for (Case k : {Case{kPhysicsShapeBox, 0, true, false}, Case{kPhysicsShapeBox, 2, true, true},
                 Case{kPhysicsShapeSphere, 2, true, true}, Case{kPhysicsShapeCapsule, 2, true, true}}) {
    NxActor* a = Physics_CreateActor(&at, nullptr, k.kind, k.density, 10, 20, 10, 0);
    ASSERT_EQ(a != nullptr, k.made) << k.kind;
    EXPECT_EQ(a->isDynamic(), k.dynamic) << k.kind;
    EXPECT_EQ(a->getShapes()[0]->getGroup(), kPhysicsGroupDebris);
  }
  Console_Clear();
  EXPECT_EQ(Physics_CreateActor(&at, nullptr, 3, 2, 10, 10, 10, 0), nullptr);
  EXPECT_TRUE(Console_Contains(L"   Warning: Invalid actor desc"));
  EXPECT_EQ(Physics_CreateActor(nullptr, nullptr, 0, 2, 10, 10, 10, 0), nullptr);
  NxActor* wall = Physics_CreateActor(&at, nullptr, kPhysicsShapeBox, 0, 10, 10, 10, 1);
  EXPECT_EQ(wall->getShapes()[0]->getGroup(), kPhysicsGroupBlocks);
  // The level reset releases every body.
  Physics_ReleaseAllActors();
  EXPECT_EQ(Physics_GetSceneActorCount(), 0u);
}

TEST_F(PhysicsGlue, WorldMatrixStandsTheModelUpright) {
  Vec3 at{10, 20, 30};
  Mat4 yaw = Mat4_RotationY(0.5f);
  NxActor* a = Physics_CreateActor(&at, &yaw, kPhysicsShapeBox, 0, 10, 10, 10, 0);
  Mat4 m;
  Physics_GetActorWorldMatrix(&m, a);
  Mat4 expect = Mat4_Multiply(Mat4_RotationX(1.5707964f), yaw);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], expect.m[i][j], 1e-5) << i << j;
  EXPECT_NEAR(m.m[3][0], 10, 1e-3);
  EXPECT_NEAR(m.m[3][1], 20, 1e-3);
  EXPECT_NEAR(m.m[3][2], 30, 1e-3);
  EXPECT_EQ(m.m[3][3], 1.0f);
}

std::string Slurp(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
  return s;
}

TEST(PhysicsAllocator, AccountsForBlocksAndRefusesForeignOnes) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  {
    UserAllocator a(out, err);
    void* p = a.malloc(100, 0);
    void* q = a.malloc(28, 0);
    EXPECT_EQ(a.currentBytes, 128u);
    EXPECT_EQ(a.allocCount, 2u);
    EXPECT_EQ(a.liveAllocs, 2);
    q = a.realloc(q, 300);
    EXPECT_EQ(a.currentBytes, 400u);
    EXPECT_EQ(a.peakBytes, 400u);
    EXPECT_EQ(a.reallocCount, 1);
    a.free(q);
    EXPECT_EQ(a.currentBytes, 100u);
    EXPECT_EQ(a.peakBytes, 400u);
    // Blocks it never handed out are reported and left alone.
    alignas(8) unsigned char foreign[64] = {};
    a.free(foreign + 8);
    EXPECT_EQ(a.realloc(foreign + 8, 10), nullptr);
    EXPECT_EQ(a.currentBytes, 100u);
    EXPECT_EQ(a.liveAllocs, 1);
    EXPECT_EQ(a.malloc(0, 0), nullptr);
    EXPECT_EQ(a.mallocOld(10), nullptr);
    a.free(nullptr);
    a.free(p);
  }
  std::string o = Slurp(out), e = Slurp(err);
  EXPECT_NE(e.find("Oops: free unknown memory!!\n"), std::string::npos);
  EXPECT_NE(e.find("Error: realloc unknown memory!!\n"), std::string::npos);
  EXPECT_NE(o.find("Warning: trying to allocate 0 bytes\n"), std::string::npos);
  EXPECT_NE(o.find("Obsolete code called!\n"), std::string::npos);
  EXPECT_NE(o.find("Warning: trying to free null pointer\n"), std::string::npos);
  // Everything was freed: only the three statistics lines.
  EXPECT_EQ(o.find("Memory leak"), std::string::npos);
  EXPECT_EQ(o.find("Remaining allocs"), std::string::npos);
  EXPECT_NE(o.find("Nb alloc: 2\nNb realloc: 1\nHigh water mark: 0 Kb\n"), std::string::npos);
  std::fclose(out);
  std::fclose(err);

  std::FILE* leakOut = std::tmpfile();
  {
    UserAllocator a(leakOut, leakOut);
    void* p = a.malloc(2048, 0);
    (void)p;  // left over on purpose, freed below by hand
    std::free(static_cast<unsigned char*>(p) - 8);
  }
  std::string l = Slurp(leakOut);
  EXPECT_NE(l.find("Memory leak detected: 2048 bytes non released\nRemaining allocs: 1\n"), std::string::npos);
  EXPECT_NE(l.find("High water mark: 2 Kb\n"), std::string::npos);
  std::fclose(leakOut);
}

TEST(PhysicsStreams, ReadBufferStopsAtTheEnd) {
  MemoryWriteBuffer w;
  w.storeDword(0x11223344).storeFloat(2.5f);
  for (int i = 0; i < 5000; ++i) w.storeByte(static_cast<u8>(i));
  EXPECT_EQ(w.currentSize, 5008u);
  EXPECT_GE(w.maxSize, w.currentSize);
  EXPECT_EQ(w.readDword(), 0u);
  MemoryReadBuffer r(w.data, 8);
  EXPECT_EQ(r.readDword(), 0x11223344u);
  EXPECT_EQ(r.readFloat(), 2.5f);
  EXPECT_EQ(r.readDword(), 0u);  // past the end
  EXPECT_EQ(r.readDouble(), 0.0);
}

}  // namespace
