// The frame's scene target and post-processing chain, and the shadow-map
// shadows, through Mesa's pixels: shadows on the ground beside a character
// and their filters, multisampled edges, the glow of bright sprites, the
// motion trail, HDR's tone mapping, settings changed between frames and a
// device that lacks a feature.
#include <algorithm>
#include <cmath>

#include "levelrender_fixture.h"
#include "world/world.h"

namespace {

struct ScreenVertex {
  f32 x, y, z, rhw;
  u32 colour;
};

class PostProcessTest : public WorldDrawTest {
 protected:
  void SetUp() override {
    WorldDrawTest::SetUp();
    saved_video_ = g_VideoSettings;
    saved_game_ = g_GameSettings;
    g_VideoSettings.vid_antialiasing = 0;
    g_VideoSettings.shadowquality = 0;
    g_GameSettings.hdr = 0;
    g_GameSettings.imageblur = 0;
    PostProcess_SetGlowEnabled(true);
    SoftShadows_SetShadowMapEnabled(1);
  }
  void TearDown() override {
    g_VideoSettings = saved_video_;
    g_GameSettings = saved_game_;
    WorldDrawTest::TearDown();
  }

  // One game-style frame: targets and shadow map first, then the scene and
  // the chain.
  void PostFrame(const std::function<void()>& draw, u32 background = 0xFF000000) {
    Render_SetupFrameTargets();
    Shadows_RenderMap();
    Frame(
        [&] {
          draw();
          PostProcess_Run(1.0f / 60);
        },
        background);
  }

  // A screen-space quad or triangle of one colour, blended by the pair.
  static void Screen(const std::vector<Vec2>& corners, u32 argb, bool additive) {
    GfxDevice* dev = Gfx_GetDevice();
    std::vector<ScreenVertex> v;
    for (const Vec2& c : corners) v.push_back(ScreenVertex{c.x, c.y, 0.5f, 1.0f, argb});
    dev->SetTexture(0, nullptr);
    dev->SetRenderState(kGfxRsZEnable, 0);
    dev->SetRenderState(kGfxRsLighting, 0);
    dev->SetRenderState(kGfxRsAlphaBlendEnable, 1);
    dev->SetRenderState(kGfxRsSrcBlend, additive ? kGfxBlendOne : kGfxBlendSrcAlpha);
    dev->SetRenderState(kGfxRsDestBlend, additive ? kGfxBlendOne : kGfxBlendInvSrcAlpha);
    dev->SetFVF(kGfxFvfXyzRhw | kGfxFvfDiffuse);
    if (v.size() == 3) dev->DrawPrimitiveUP(kGfxTriangleList, 1, v.data(), sizeof(ScreenVertex));
    else dev->DrawPrimitiveUP(kGfxTriangleStrip, 2, v.data(), sizeof(ScreenVertex));
    dev->SetRenderState(kGfxRsZEnable, 1);
  }
  static void Rect(f32 x0, f32 y0, f32 x1, f32 y1, u32 argb, bool additive = false) {
    Screen({{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, argb, additive);
  }
  int Sum(int x, int y) const { return Px(x, y)[0] + Px(x, y)[1] + Px(x, y)[2]; }
  static int LogCount(std::wstring_view text) {
    int n = 0;
    for (int i = 0; i < Console_GetLineCount(); ++i) n += Console_GetLine(i).find(text) != std::wstring::npos;
    return n;
  }

  VideoSettings saved_video_;
  GameSettings saved_game_;
};

// ---- Shadow-map shadows ----------------------------------------------------

class ShadowTest : public PostProcessTest {
 protected:
  void SetUp() override {
    PostProcessTest::SetUp();
    WriteCharacter("caster", 0xFF00FF00, 0xFF00FF00);
    RegObject* def = RegObject_FindByName("caster");
    ASSERT_NE(def, nullptr);
    def->flags |= kRegShadowCaster;
    ground_ = BuildLevel("ground", GroundObj(600, "grey"), "newmtl grey\nKd 0.6 0.6 0.6\n");
    ASSERT_NE(ground_, nullptr);
    actor_ = Actor_Create(Gfx_GetDevice(), Cal3DActor_FindByName("caster"));
    ASSERT_NE(actor_, nullptr);
    actor_->yaw = 3.14159265f;
    Actor_UpdateAnimation(actor_, 0.0f);
    // The light comes down from -x at 60 degrees: shadows fall toward +x.
    Render_SetLightVector(0.5f, -0.8660254f, 0, 0);
    LookAt(Vec3{0, 500, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1});
  }
  void TearDown() override {
    LevelMesh_Release(ground_);
    delete ground_;
    PostProcessTest::TearDown();
  }
  void Draw() {
    PostFrame([&] {
      LevelRender_Draw(ground_);
      Actor_Render(actor_);
    });
  }
  // The ground at a world point.
  int GroundAt(f32 x, f32 z) {
    Vec2 s;
    EXPECT_TRUE(Gfx_WorldToScreen(nullptr, Vec3{x, 0, z}, &s));
    return Sum(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // Brightness of the ground along x at z = 0, screen pixel by pixel.
  std::vector<int> Row() {
    Vec2 s;
    EXPECT_TRUE(Gfx_WorldToScreen(nullptr, Vec3{0, 0, 0}, &s));
    std::vector<int> out;
    for (int x = 0; x < kW; ++x) out.push_back(Sum(x, static_cast<int>(s.y)));
    return out;
  }
  LevelMesh* ground_ = nullptr;
  CActor* actor_ = nullptr;
};

TEST_F(ShadowTest, CharactersShadowTheGroundAwayFromTheLightOnlyWhenOn) {
  ASSERT_TRUE(SoftShadows_IsEnabled());
  for (i32 quality : {1, 2, 3}) {
    g_VideoSettings.shadowquality = quality;
    Draw();
    EXPECT_EQ(Shadows_GetMode(), quality);
    const int open = GroundAt(-150, 100), beside = GroundAt(42, 0), lightSide = GroundAt(-28, 0);
    EXPECT_LT(beside, open * 3 / 4) << "quality " << quality;
    EXPECT_GT(lightSide, open * 9 / 10) << "quality " << quality;
  }
  g_VideoSettings.shadowquality = 0;
  Draw();
  EXPECT_EQ(Shadows_GetMode(), 0);
  EXPECT_FALSE(Shadows_IsDrawn());
  EXPECT_GT(GroundAt(42, 0), GroundAt(-150, 100) * 9 / 10);

  // The options screens' switch of the map pass turns them off as well.
  g_VideoSettings.shadowquality = 2;
  SoftShadows_SetShadowMapEnabled(0);
  Draw();
  EXPECT_EQ(Shadows_GetMode(), 0);
  EXPECT_GT(GroundAt(42, 0), GroundAt(-150, 100) * 9 / 10);
}

TEST_F(ShadowTest, HardAndSoftFiltersDifferAtTheShadowEdge) {
  // Pixels between lit and shadowed ground along the row through the
  // shadow: a hard edge has next to none, a soft one a ramp.
  auto between = [&](i32 quality) {
    g_VideoSettings.shadowquality = quality;
    Draw();
    std::vector<int> row = Row();
    const int lit = GroundAt(-150, 0), dark = GroundAt(42, 0);
    int n = 0;
    for (int x = kW / 2 + 20; x < kW; ++x) n += row[x] > dark + 6 && row[x] < lit - 6;
    return n;
  };
  const int hard = between(1), soft = between(2);
  EXPECT_LE(hard, 2);
  EXPECT_GT(soft, hard + 3);
}

TEST_F(ShadowTest, BlobShadowsOfCastersGiveWayToTheMap) {
  BlobShadow_SetOwner(BlobShadow_Create(nullptr, 80.0f, 1.0f, &actor_->position, 0), actor_);
  auto under = [&] {
    PostFrame([&] {
      LevelRender_Draw(ground_);
      BlobShadows_Update(0);
      BlobShadows_Draw();
    });
    return GroundAt(-30, 0);  // inside the blob, on the light side
  };
  g_VideoSettings.shadowquality = 0;
  const int blob = under();
  g_VideoSettings.shadowquality = 2;
  const int mapped = under();
  EXPECT_LT(blob, mapped * 3 / 4);
  BlobShadows_Clear();
}

// ---- Scene target, antialiasing, glow, trail, HDR ----------------------------

TEST_F(PostProcessTest, NoPassAskedDrawsStraightToTheBackBuffer) {
  PostFrame([&] { Rect(10, 10, 50, 50, 0xFFFF0000); });
  EXPECT_FALSE(PostProcess_IsSceneTargetActive());
  EXPECT_EQ(Rgb(30, 30), 0xFF0000u);
}

TEST_F(PostProcessTest, MultisamplingSoftensASlantedEdge) {
  if (!g_VideoSettings.multisample2x) GTEST_SKIP() << "no multisampling on this device";
  auto between = [&] {
    PostFrame([&] { Screen({{40, 20}, {290, 60}, {60, 220}}, 0xFFFFFFFF, false); });
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += Px(x, y)[0] > 0 && Px(x, y)[0] < 255;
    return n;
  };
  EXPECT_EQ(between(), 0) << "the plain target draws two colours";
  g_VideoSettings.vid_antialiasing = 1;
  const int soft = between();
  EXPECT_EQ(PostProcess_GetSceneSamples(), g_VideoSettings.multisample4x ? 4 : 2);
  EXPECT_GT(soft, 100);
  // Switched off again, the next frame is plain.
  g_VideoSettings.vid_antialiasing = 0;
  EXPECT_EQ(between(), 0);
  EXPECT_FALSE(PostProcess_IsSceneTargetActive());
}

TEST_F(PostProcessTest, GlowBrightensAroundABrightSprite) {
  g_GameSettings.hdr = 1;
  auto around = [&](bool glow) {
    PostProcess_SetGlowEnabled(glow);
    // Three additive layers: brighter than white in the floating-point target.
    PostFrame([&] {
      for (int i = 0; i < 3; ++i) Rect(150, 110, 170, 130, 0xFFFFFFFF, true);
    });
    return Sum(176, 120) + Sum(160, 136) + Sum(144, 120);
  };
  const int off = around(false), on = around(true);
  EXPECT_TRUE(PostProcess_IsHdrActive());
  EXPECT_EQ(off, 0);
  EXPECT_GT(on, 60);
  EXPECT_EQ(Sum(160, 120), 765) << "the sprite itself stays white";
  EXPECT_EQ(Sum(20, 20), 0) << "far away nothing glows";
}

TEST_F(PostProcessTest, MovingQuadLeavesATrailOnlyWithImageBlur) {
  auto trail = [&](i32 blur, bool reset) {
    g_GameSettings.imageblur = blur;
    PostFrame([&] { Rect(20, 100, 60, 140, 0xFFFFFFFF); });
    if (reset) PostProcess_ResetTrail();
    PostFrame([&] { Rect(200, 100, 240, 140, 0xFFFFFFFF); });
    EXPECT_GT(Sum(220, 120), 140) << "the new place shows the quad";
    return Sum(40, 120);
  };
  EXPECT_EQ(trail(0, false), 0);
  const int strong = trail(100, false);
  EXPECT_GT(strong, 500);
  const int weak = trail(30, false);
  EXPECT_GT(weak, 0);
  EXPECT_LT(weak, strong);
  EXPECT_EQ(trail(100, true), 0) << "a reset trail starts afresh";
}

TEST_F(PostProcessTest, HdrOnAndOffGiveASaneImage) {
  LevelMesh* ground = BuildLevel("grey", GroundObj(400, "grey"), "newmtl grey\nKd 0.7 0.6 0.5\n");
  ASSERT_NE(ground, nullptr);
  LookAt(Vec3{0, 300, -200}, Vec3{0, 0, 0});
  Render_SetLightVector(0.3f, -0.9f, 0.3f, 0);
  std::vector<u8> images[2];
  for (u8 hdr : {0, 1}) {
    g_GameSettings.hdr = hdr;
    PostFrame([&] {
      LevelRender_Draw(ground);
      Rect(20, 20, 80, 80, 0xFFFFFFFF, true);
      Rect(20, 20, 80, 80, 0xFFFFFFFF, true);
    }, 0xFF203040);
    EXPECT_EQ(PostProcess_IsHdrActive(), hdr == 1);
    for (int c = 0; c < 3; ++c) {
      int low = 0, high = 0;
      for (int i = 0; i < kW * kH; ++i) {
        low += pixels_[static_cast<size_t>(i) * 4 + c] == 0;
        high += pixels_[static_cast<size_t>(i) * 4 + c] == 255;
      }
      EXPECT_LT(low, kW * kH / 2) << "channel " << c << " hdr " << int(hdr);
      EXPECT_LT(high, kW * kH / 2) << "channel " << c << " hdr " << int(hdr);
    }
    images[hdr] = pixels_;
  }
  // Ordinary surfaces look the same with and without it.
  const int mid = (kH / 2 * kW + kW / 2) * 4;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(images[0][mid + c], images[1][mid + c], 3);
  LevelMesh_Release(ground);
  delete ground;
}

TEST_F(PostProcessTest, DeviceWithoutAFeatureDropsOnlyThatPass) {
  g_GameSettings.hdr = 1;
  g_VideoSettings.vid_antialiasing = 1;
  g_VideoSettings.multisample2x = 1;  // as if offered, so that the device refuses it
  g_VideoSettings.shadowquality = 2;
  g_GameSettings.imageblur = 20;  // the trail keeps the chain on
  PostProcess_ReleaseTargets();
  Shadows_ReleaseMap();
  Gfx_GetDevice()->LimitFeatures(1, false, false);
  for (int i = 0; i < 2; ++i) PostFrame([&] { Rect(10, 10, 50, 50, 0xFFFF0000); });
  EXPECT_EQ(Rgb(30, 30), 0xFF0000u) << "still drawing";
  EXPECT_TRUE(PostProcess_IsSceneTargetActive()) << "the 8-bit chain stays";
  EXPECT_FALSE(PostProcess_IsHdrActive());
  EXPECT_EQ(PostProcess_GetSceneSamples(), 1);
  EXPECT_FALSE(SoftShadows_IsEnabled());
  EXPECT_EQ(Shadows_GetMode(), 0);
  EXPECT_EQ(LogCount(L"PostProcess: HDR off"), 1);
  EXPECT_EQ(LogCount(L"PostProcess: antialiasing off"), 1);
  EXPECT_EQ(LogCount(L"Soft shadows: not available"), 1);
}

}  // namespace
