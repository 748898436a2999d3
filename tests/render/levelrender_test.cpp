// The level mesh on screen: material colours and textures, the level light
// and fog.
#include "levelrender_fixture.h"

namespace {

constexpr const char* kMtl =
    "newmtl red\nKd 1 0 0\n"
    "newmtl tex\nKd 1 1 1\nmap_Kd textures\\levels\\green.tga\n"
    "newmtl grey\nKd 0.5 0.5 0.5\n";

// Two squares side by side seen from above: red on the left (x < 0), the
// green texture on the right.
std::string TwoSquares() {
  return "mtllib t.mtl\n"
         "v -200 0 -100\nv 0 0 -100\nv 0 0 100\nv -200 0 100\n"
         "v 0 0 -100\nv 200 0 -100\nv 200 0 100\nv 0 0 100\n"
         "vn 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
         "usemtl red\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
         "usemtl tex\nf 5/1/1 6/2/1 7/3/1 8/4/1\n";
}

class LevelRenderTest : public WorldDrawTest {
 protected:
  void SetUp() override {
    WorldDrawTest::SetUp();
    data_.Write("textures/levels/green.tga", Tga(0xFF00FF00));
    // From straight above; screen up is +z, so -x is the left half.
    LookAt(Vec3{0, 400, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1});
  }
  void Draw(LevelMesh* mesh, u32 background = 0xFF000000) {
    Frame([&] { LevelRender_Draw(mesh); }, background);
  }
  static void Free(LevelMesh* mesh) {
    LevelMesh_Release(mesh);
    delete mesh;
  }
};

TEST_F(LevelRenderTest, MaterialsShowTheirColourAndTexture) {
  LevelMesh* mesh = BuildLevel("two", TwoSquares(), kMtl);
  ASSERT_NE(mesh, nullptr);
  Draw(mesh);
  const u8* left = Px(kW / 4, kH / 2);
  const u8* right = Px(kW * 3 / 4, kH / 2);
  EXPECT_GT(left[0], 200) << "red material";
  EXPECT_LT(left[1], 40);
  EXPECT_LT(right[0], 40) << "green texture";
  EXPECT_GT(right[1], 200);
  EXPECT_NE(mesh->gpu, nullptr);
  // A released mesh is empty: its device buffers go and nothing is drawn.
  LevelMesh_Release(mesh);
  EXPECT_EQ(mesh->gpu, nullptr);
  Draw(mesh);
  EXPECT_EQ(Lit(0, 0, kW, kH), 0);
  Free(mesh);

  // Without its loadMaterials flag the mesh draws its materials' colours:
  // the textured square is white.
  LevelMesh* plain = BuildLevel("plain", TwoSquares(), kMtl, 0);
  ASSERT_NE(plain, nullptr);
  Draw(plain);
  right = Px(kW * 3 / 4, kH / 2);
  EXPECT_GT(right[0], 200);
  EXPECT_GT(right[2], 200);
  Free(plain);

  // A missing texture logs a line and the material's colour is drawn.
  LevelMesh* missing = BuildLevel("missing", GroundObj(200, "tex"), "newmtl tex\nKd 0 0 1\nmap_Kd no\\such.tga\n");
  ASSERT_NE(missing, nullptr);
  Draw(missing);
  EXPECT_GT(Px(kW / 2, kH / 2)[2], 200);
  EXPECT_TRUE(Console_Contains(L"such.tga"));
  Free(missing);
}

// The level's world pose (a quarter turn about the vertical and a shift, as
// the level loader places a level) moves what is drawn to where
// Gfx_WorldToScreen puts the placed points.
TEST_F(LevelRenderTest, WorldPosePlacesTheLevel) {
  LevelMesh* mesh = BuildLevel("placed", TwoSquares(), kMtl);
  ASSERT_NE(mesh, nullptr);
  mesh->world = Mat4_Multiply(Mat4_RotationY(kPi / 2), Mat4_Translation(50, 0, 0));
  Draw(mesh);
  auto at = [&](const Mat4* pose, const Vec3& p) {
    Vec2 s;
    EXPECT_TRUE(Gfx_WorldToScreen(pose, p, &s));
    return Px(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  const u8* red = at(&mesh->world, Vec3{-100, 0, 0});
  const u8* green = at(&mesh->world, Vec3{100, 0, 0});
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[1], 40);
  EXPECT_GT(green[1], 200);
  EXPECT_LT(green[0], 40);
  const u8* unplaced = at(nullptr, Vec3{-100, 0, 0});
  EXPECT_EQ(unplaced[0] | unplaced[1] | unplaced[2], 0) << "nothing left where the unplaced red square lay";
  GfxMatrix after;
  Gfx_GetDevice()->GetTransform(kGfxWorld, &after);
  EXPECT_EQ(after.m[3][0], 0.0f);
  Free(mesh);
}

TEST_F(LevelRenderTest, TheLevelLightLightsTheGround) {
  LevelMesh* mesh = BuildLevel("lit", GroundObj(300, "grey"), kMtl);
  ASSERT_NE(mesh, nullptr);
  auto centre = [&] {
    Draw(mesh);
    return static_cast<int>(Px(kW / 2, kH / 2)[0]);
  };
  // Default light from above: directional 1.0 red plus ambient 0.1, times 0.5.
  const int full = centre();
  EXPECT_NEAR(full, 140, 8);
  // Light from below leaves only the ambient part.
  Render_SetLightVector(0, 1, 0, 0);
  const int below = centre();
  EXPECT_NEAR(below, 13, 6);
  // A brighter ambient colour brightens the unlit ground.
  g_LevelLight.ambient[0] = 1.0f;
  EXPECT_NEAR(centre(), 128, 8);
  // Light at 60 degrees gives half the directional part.
  LevelRender_ResetLight();
  Render_SetLightVector(0.8660254f, -0.5f, 0, 0);
  EXPECT_NEAR(centre(), (full + below) / 2, 8);
  Free(mesh);
}

TEST_F(LevelRenderTest, FogTurnsFarPixelsToTheFogColour) {
  // A long red strip looked along: the top of the picture is far away.
  LevelMesh* mesh = BuildLevel("long", GroundObj(400, "red", -100, 4000), kMtl);
  ASSERT_NE(mesh, nullptr);
  LookAt(Vec3{0, 60, -100}, Vec3{0, 0, 400});
  GfxDevice* dev = Gfx_GetDevice();
  dev->SetRenderState(kGfxRsFogColor, 0xFF0000FF);
  dev->SetRenderStateF(kGfxRsFogStart, 200.0f);
  dev->SetRenderStateF(kGfxRsFogEnd, 900.0f);

  auto sample = [&](int y) {
    const u8* p = Px(kW / 2, y);
    return std::pair<int, int>(p[0], p[2]);
  };
  // Find the horizon: the highest row that is drawn.
  Draw(mesh);
  int top = 0;
  while (top < kH && IsBlack(kW / 2, top)) ++top;
  ASSERT_LT(top, kH - 40);
  const int far = top + 3, near = kH - 5;
  auto [farRed, farBlue] = sample(far);
  auto [nearRed, nearBlue] = sample(near);
  EXPECT_GT(farRed, 100);
  EXPECT_LT(farBlue, 20) << "no fog yet";

  LevelRender_SetFogEnabled(1);
  Draw(mesh);
  std::tie(farRed, farBlue) = sample(far);
  EXPECT_LT(farRed, 30) << "far pixels take the fog colour";
  EXPECT_GT(farBlue, 200);
  std::tie(nearRed, nearBlue) = sample(near);
  EXPECT_GT(nearRed, 100) << "near pixels keep the ground";
  EXPECT_LT(nearBlue, 60);
  Free(mesh);
}

TEST_F(LevelRenderTest, FrameLevelIsDrawnUntilItsMeshIsReleased) {
  LevelMesh* mesh = BuildLevel("frame", GroundObj(300, "red"), kMtl);
  ASSERT_NE(mesh, nullptr);
  Frame([] { LevelRender_Draw(); });
  EXPECT_EQ(Lit(0, 0, kW, kH), 0) << "no level set";
  LevelRender_SetMesh(mesh);
  Frame([] { LevelRender_Draw(); });
  EXPECT_GT(Px(kW / 2, kH / 2)[0], 100);
  Free(mesh);
  EXPECT_EQ(LevelRender_GetMesh(), nullptr);
  Frame([] { LevelRender_Draw(); });
  EXPECT_EQ(Lit(0, 0, kW, kH), 0);
}

TEST_F(LevelRenderTest, NothingIsDrawnWithoutMeshOrDevice) {
  Frame([] { LevelRender_Draw(nullptr); });
  EXPECT_EQ(Lit(0, 0, kW, kH), 0);
  LevelMesh empty;
  Frame([&] { LevelRender_Draw(&empty); });
  EXPECT_EQ(Lit(0, 0, kW, kH), 0);
  LevelMeshGpu_Release(&empty);
}

}  // namespace
