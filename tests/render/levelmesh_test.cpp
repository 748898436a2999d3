#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/engine.h"
#include "levelconv.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "support/test_support.h"
#include "world/world.h"

using testing_support::TempDir;

namespace {

// A floor quad in two materials' worth of faces plus a wall triangle.
const char kObj[] =
    "mtllib level.mtl\n"
    "v -100 0 -100\nv 100 0 -100\nv 100 0 100\nv -100 0 100\nv 0 50 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "usemtl ground\n"
    "f 1/1 2/2 3/3 4/4\n"
    "usemtl wall\n"
    "f 1 2 5\n";
const char kMtl[] = "newmtl ground\nKd 0.5 0.5 0.5\nmap_Kd textures\\ground.tga\nnewmtl wall\nKd 1 0 0\n";
const char kPoints[] =
    "# entity nodes\n"
    "spawn01d30w4 100 0 200\n"
    "Spawn02 -100 0 200 0 90 0\n"
    "target 0 0 0\n"
    "barricade_a 10 0 10 15 30 45\n";

struct Built {
  std::string meshPath, scenePath;
};

Built BuildLevel(const TempDir& dir) {
  LevelConvertOptions opt;
  opt.origin = {5, 0, -5};
  LevelMesh mesh;
  std::string err;
  auto load = [](const std::string& name, std::string* body) {
    if (name != "level.mtl") return false;
    *body = kMtl;
    return true;
  };
  EXPECT_TRUE(LevelConvert_ParseObj(kObj, opt, load, &mesh, &err)) << err;
  EXPECT_TRUE(LevelConvert_ParsePoints(kPoints, opt, &mesh, &err)) << err;
  Built b{dir.path() + "/levels/test.map", dir.path() + "/levels/test_npc.map"};
  Sys_CreateDirectories(dir.path() + "/levels");
  EXPECT_TRUE(LevelMesh_Save(mesh, b.meshPath, &err)) << err;
  LevelMesh scene;
  EXPECT_TRUE(LevelConvert_ParsePoints(kPoints, opt, &scene, &err)) << err;
  scene.origin = opt.origin;
  EXPECT_TRUE(LevelMesh_Save(scene, b.scenePath, &err)) << err;
  return b;
}

class LevelMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sys_SetDataDir(dir_.path());
    BuildLevel(dir_);
  }
  TempDir dir_;
};

}  // namespace

TEST_F(LevelMeshTest, ConvertedObjLoadsWithMaterialsAndTriangles) {
  LevelMesh* m = LevelMesh_Load("Levels\\TEST.map", 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->indices.size(), 9u);  // quad as two triangles + one
  ASSERT_EQ(m->materials.size(), 2u);
  EXPECT_EQ(m->materials[0].texture, "textures\\ground.tga");
  EXPECT_EQ(m->materials[1].diffuse, 0xFFFF0000u);
  ASSERT_EQ(m->submeshes.size(), 2u);
  EXPECT_EQ(m->submeshes[1].indexCount, 3u);
  // A floor facing up gets an upward normal even though the OBJ gave none.
  EXPECT_GT(std::fabs(m->vertices[m->indices[0]].normal.y), 0.9f);
  LevelCollisionView v = LevelMesh_GetCollisionView(m);
  EXPECT_EQ(v.faceCount, 3u);
  EXPECT_EQ(v.vertexStride, 32u);
  EXPECT_FLOAT_EQ(v.positions[0], -100.0f);
  LevelMesh_Release(m);
  delete m;
}

TEST_F(LevelMeshTest, NamedPointsByPrefixAndByName) {
  LevelMesh* s = LevelMesh_Load("levels\\test_npc.map", 0);
  ASSERT_NE(s, nullptr);
  // Prefixes match case as written.
  EXPECT_EQ(LevelMesh_CollectHelpersByPrefix(s, "spawn"), 1);
  EXPECT_STREQ(LevelMesh_GetCollectedName(0), "spawn01d30w4");
  EXPECT_EQ(LevelMesh_GetCollectedName(1), nullptr);
  // Names match ignoring case; the origin is added back.
  Vec3 p;
  EXPECT_EQ(LevelMesh_GetHelperPosition(s, "SPAWN02", &p, -1), 1);
  EXPECT_FLOAT_EQ(p.x, -100.0f);
  EXPECT_FLOAT_EQ(p.z, 200.0f);
  // Only the first n characters when n is given.
  EXPECT_EQ(LevelMesh_GetHelperPosition(s, "spawn0", &p, 6), 0);
  EXPECT_EQ(LevelMesh_GetHelperPosition(s, "spawn0", &p, -1), -1);
  EXPECT_EQ(LevelMesh_GetHelperPosition(s, "nothing", &p, -1), -1);
  // Rotations come back in radians with x negated.
  Vec3 r;
  ASSERT_EQ(LevelMesh_GetHelperRotation(s, "barricade_a", &r, -1), 3);
  EXPECT_NEAR(r.x, -15 * kDegToRad, 1e-6);
  EXPECT_NEAR(r.y, 30 * kDegToRad, 1e-6);
  EXPECT_NEAR(r.z, 45 * kDegToRad, 1e-6);
  ASSERT_NE(LevelMesh_GetHelper(s, 2), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(LevelMesh_GetHelper(s, 2)), "target");  // name first
  EXPECT_EQ(LevelMesh_GetHelper(s, 4), nullptr);
  EXPECT_EQ(LevelMesh_GetHelper(s, -1), nullptr);
  delete s;
}

TEST_F(LevelMeshTest, GlsRetryAndMissingFiles) {
  std::rename((dir_.path() + "/levels/test.map").c_str(), (dir_.path() + "/levels/test.gls").c_str());
  LevelMesh* m = LevelMesh_Load("levels\\test.map", 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->path, "levels\\test.gls");
  delete m;
  EXPECT_EQ(LevelMesh_Load("levels\\none.map", 1), nullptr);
  EXPECT_EQ(LevelMesh_Load(nullptr, 1), nullptr);
}

TEST_F(LevelMeshTest, FreeAllEmptiesLiveMeshes) {
  LevelMesh* m = LevelMesh_Load("levels\\test.map", 1);
  ASSERT_NE(m, nullptr);
  LevelMesh_FreeAll();
  EXPECT_TRUE(m->vertices.empty());
  EXPECT_EQ(LevelMesh_GetHelperPosition(m, "target", nullptr, -1), -1);
  delete m;
}

TEST_F(LevelMeshTest, DamagedFilesAreRefused) {
  std::string good = testing_support::ReadFile(dir_.path() + "/levels/test.map");
  ASSERT_GT(good.size(), 100u);
  auto put = [&](const std::string& bytes) {
    std::ofstream(dir_.path() + "/levels/bad.map", std::ios::binary) << bytes;
  };
  auto setU32 = [](std::string s, size_t at, u32 v) {
    std::memcpy(&s[at], &v, 4);
    return s;
  };
  // Every truncation is refused.
  for (size_t n = 0; n < good.size(); n += 7) {
    put(good.substr(0, n));
    ASSERT_EQ(LevelMesh_Load("levels\\bad.map", 1), nullptr) << n;
  }
  std::string cases[] = {
      "XXXX" + good.substr(4),   // magic
      setU32(good, 4, 2),        // format version
      setU32(good, 8, 1000),     // more chunks than there are
      setU32(good, 16 + 8, 0xFFFFFFF0u),  // first chunk body larger than the file
  };
  for (const std::string& c : cases) {
    put(c);
    EXPECT_EQ(LevelMesh_Load("levels\\bad.map", 1), nullptr);
  }
  // An index that points past the vertices: find the INDX chunk and corrupt its first index.
  size_t at = good.find("INDX");
  ASSERT_NE(at, std::string::npos);
  std::string badIndex = good;
  badIndex[at + 12 + 4] = '\xFF';
  badIndex[at + 12 + 5] = '\xFF';
  put(badIndex);
  EXPECT_EQ(LevelMesh_Load("levels\\bad.map", 1), nullptr);
  EXPECT_TRUE(Console_Contains(L"index past the vertex list"));
  // Places that are not numbers would reach the physics cooking and the
  // entity placement: a vertex x, a named point's y, a rotation.
  const u32 nan = 0x7FC00000u, inf = 0x7F800000u;
  ASSERT_NE(good.find("VERT"), std::string::npos);
  ASSERT_NE(good.find("NPTS"), std::string::npos);
  const size_t vert = good.find("VERT") + 12 + 4, points = good.find("NPTS") + 12 + 4 + 256;
  for (auto [offset, bits] : {std::pair<size_t, u32>{vert, nan}, {points + 4, inf}, {points + 16, nan}}) {
    Console_Clear();
    put(setU32(good, offset, bits));
    EXPECT_EQ(LevelMesh_Load("levels\\bad.map", 1), nullptr) << offset;
    EXPECT_TRUE(Console_Contains(L"not a number"));
  }
}

// A collision scene made by the converter is cooked as the level loader does
// it: a quarter turn about the vertical, moved by the world offset, group 1.
// Controllers land on it where the turned platform lies and fall past where
// it would lie unturned.
TEST_F(LevelMeshTest, CollisionSceneFeedsThePhysicsCooking) {
  LevelConvertOptions opt;
  opt.collisionOnly = true;
  LevelMesh built;
  std::string err;
  const char kPlatform[] = "v -200 40 -100\nv 200 40 -100\nv 200 40 100\nv -200 40 100\nf 4 3 2 1\n";
  auto none = [](const std::string&, std::string*) { return false; };
  ASSERT_TRUE(LevelConvert_ParseObj(kPlatform, opt, none, &built, &err)) << err;
  ASSERT_TRUE(LevelMesh_Save(built, dir_.path() + "/levels/test_col.map", &err)) << err;
  LevelMesh* scene = LevelMesh_Load("levels\\test_col.map", 1);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->materials.empty());

  const LevelCollisionView view = LevelMesh_GetCollisionView(scene);
  CollisionMeshSource src;
  src.vertices = view.positions;
  src.vertexCount = view.vertexCount;
  src.vertexStride = view.vertexStride;
  src.indices = view.indices;
  src.faceCount = view.faceCount;
  src.attributeCount = view.attributeCount;
  PhysicsInitialize(-9.8f, 1, 0);
  const Vec3 offset{669.2913f, 0, 0};
  const Mat4 pose = Mat4_Multiply(Mat4_RotationY(1.5707964f), Mat4_Translation(offset.x, offset.y, offset.z));
  Console_Clear();
  ASSERT_NE(Physics_CreateCollisionMeshFromCal3D(&pose, &src, kPhysicsGroupLevel), nullptr);
  EXPECT_TRUE(Console_Contains(L"2 4 0"));
  // The physics keeps its own copy: the scene goes at once, as the loader does.
  LevelMesh_Release(scene);
  delete scene;

  // Turned, the 400 x 200 platform spans 200 in x and 400 in z.
  const Vec3 half{8.858268f, 35.826775f, 8.858268f};
  const Vec3 onTurned{offset.x, 100, 150}, offTurned{offset.x + 150, 100, 0};
  NxController* on = Physics_CreateCharacterController(&onTurned, &half);
  NxController* off = Physics_CreateCharacterController(&offTurned, &half);
  ASSERT_TRUE(on && off);
  for (int i = 0; i < 40; ++i) {
    Physics_MoveController(on, Vec3{0, -5, 0});
    Physics_MoveController(off, Vec3{0, -5, 0});
  }
  Vec3 foot;
  EXPECT_NEAR(Physics_GetControllerPosition(&foot, on)->y, 40, 3);
  EXPECT_LT(Physics_GetControllerPosition(&foot, off)->y, 1);
  Physics_ReleaseController(on);
  Physics_ReleaseController(off);
  Physics_Shutdown();
}
