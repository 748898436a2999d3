// Drawing of the world effects and the device's render targets, headless.
#include <cmath>

#include "levelrender_fixture.h"
#include "render/effects.h"
#include "render/fxdraw.h"
#include "render_fixture.h"
#include "support/test_support.h"

namespace {

struct ScreenVertex {
  f32 x, y, z, rhw;
  u32 colour;
};

// A camera high above the origin looking down at the ground, slightly
// tilted so that screen up is world +z.
void LookDownAtGround() {
  Render_SetViewProjection(Mat4_LookAtLH({0, 700, -60}, {0, 0, 0}, {0, 1, 0}),
                           Mat4_PerspectiveFovLH(kPi / 4, 320.0f / 240.0f, 10.0f, 5000.0f));
}

void ClearEffects() {
  Effects_ReleaseAll();
  Decals_SetMax(320);
  Decals_SetLifetime(8);
  Explosions_Clear();
}

void DrawAllEffects() {
  BloodLayer_Draw();
  Decals_Draw();
  BlobShadows_Draw();
  Billboards_Draw();
  DamageIndicators_Draw();
  Explosions_Draw();
  Effects_Draw();
}

// The effects over a level built by the level converter: a grey ground.
class FxDrawTest : public WorldDrawTest {
 protected:
  void SetUp() override {
    WorldDrawTest::SetUp();
    Effects_CreateTemplates();
    ClearEffects();
    g_GameSettings = GameSettings{};
    level_ = BuildLevel("fxground", GroundObj(600, "grey"), "newmtl grey\nKd 0.5 0.5 0.5\n");
    ASSERT_NE(level_, nullptr);
    LookDownAtGround();
  }
  void TearDown() override {
    ClearEffects();
    if (level_) {
      LevelMesh_Release(level_);
      delete level_;
    }
    WorldDrawTest::TearDown();
  }
  void DrawGround() { LevelRender_Draw(level_); }
  LevelMesh* level_ = nullptr;
  // The pixel of a world point (the top-left one when it is off screen).
  const u8* PxAt(const Vec3& p) {
    Vec2 s;
    EXPECT_TRUE(Gfx_WorldToScreen(nullptr, p, &s));
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    const bool inside = x >= 0 && x < kW && y >= 0 && y < kH;
    EXPECT_TRUE(inside) << p.x << " " << p.z;
    return inside ? Px(x, y) : Px(0, 0);
  }
  testing_support::FixedTime time_;
};

}  // namespace

TEST_F(RenderTest, RenderTargetsTakeDrawsTopRowFirst) {
  GfxDevice* dev = Gfx_GetDevice();
  GfxTexture* rt = dev->CreateRenderTarget(64, 32);
  ASSERT_NE(rt, nullptr);
  EXPECT_TRUE(rt->IsRenderTarget());
  Frame([&] {
    ASSERT_EQ(dev->SetRenderTarget(rt), kGfxOk);
    EXPECT_EQ(dev->GetViewport().width, 64);
    EXPECT_EQ(dev->GetViewport().height, 32);
    dev->Clear(kGfxClearTarget, 0xFF0000FFu, 1.0f, 0);
    // A red block in the top-left quarter, in the target's own pixels.
    Gfx_SetDefaultRenderStates(dev);
    dev->SetTexture(0, nullptr);
    dev->SetFVF(kGfxFvfXyzRhw | kGfxFvfDiffuse);
    const u32 red = 0xFFFF0000u;
    const ScreenVertex v[4] = {{0, 0, 0, 1, red}, {32, 0, 0, 1, red}, {32, 16, 0, 1, red}, {0, 16, 0, 1, red}};
    const u16 idx[6] = {0, 1, 2, 0, 2, 3};
    dev->DrawIndexedPrimitiveUP(kGfxTriangleList, 4, 2, idx, v, sizeof(ScreenVertex));
    ASSERT_EQ(dev->SetRenderTarget(nullptr), kGfxOk);
    EXPECT_EQ(dev->GetViewport().width, kW);
  });
  // The back buffer saw none of it.
  EXPECT_TRUE(IsBlack(5, 5));
  EXPECT_TRUE(IsBlack(kW - 5, kH - 5));
  GfxLockedRect r;
  ASSERT_TRUE(rt->LockRect(&r));
  auto texel = [&](int x, int y) {
    const u8* p = static_cast<const u8*>(r.bits) + y * r.pitch + x * 4;
    return (u32(p[3]) << 24) | (u32(p[2]) << 16) | (u32(p[1]) << 8) | p[0];
  };
  EXPECT_EQ(texel(2, 2), 0xFFFF0000u);    // top left: the block
  EXPECT_EQ(texel(60, 2), 0xFF0000FFu);   // top right: the clear colour
  EXPECT_EQ(texel(2, 28), 0xFF0000FFu);   // bottom left
  rt->UnlockRect();
  // Drawing the target as a texture shows the block at the top of the quad.
  Frame([&] {
    Gfx_SetDefaultRenderStates(dev);
    Vec2 pos{0, 0}, size{128, 64};
    Quad_DrawRotated(rt, &pos, &size, 0, 1, 0, 1, 0, 0xFFFFFFFFu, 0, 0, 0);
  });
  EXPECT_EQ(Rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(10, 55), 0x0000FFu);
  // A released target stops being the draw target.
  ASSERT_EQ(dev->SetRenderTarget(rt), kGfxOk);
  rt->Release();
  EXPECT_EQ(dev->GetRenderTarget(), nullptr);
  EXPECT_EQ(dev->GetViewport().width, kW);
}

TEST_F(FxDrawTest, ParticlesDecalsAndShadowOnTheGround) {
  const Vec3 shadowAt{-150, 0, 0}, splatAt{150, 0, 0}, glowAt{0, 40, 80}, smokeAt{0, 20, -120};
  ASSERT_NE(BlobShadow_Create(nullptr, 50, 1, &shadowAt, 0), nullptr);
  Decals_Add(splatAt, 0.5f, 50, 0, 0xFFFFFFFFu);
  const Vec3 footAt{200, 0, -150};
  Fx_SpawnFootprint(&footAt, 0.0f);
  ASSERT_NE(Effects_Spawn(kFxGlow, 0, &glowAt, nullptr, nullptr, 2.0f), nullptr);  // additive
  ASSERT_NE(Effects_Spawn(kFxSmoke, 0, &smokeAt, nullptr, nullptr, 2.0f), nullptr);  // alpha

  Frame([&] {
    DrawGround();
    DrawAllEffects();
  });
  std::string shot = std::string(KORVANE_BINARY_DIR) + "/fx_effects_on_level.png";
  ASSERT_TRUE(GfxPng_Write(shot, kW, kH, pixels_.data()));

  const u8* ground = PxAt({-300, 0, -200});
  const int g = ground[0];
  EXPECT_GT(g, 60) << "the level is drawn";
  const u8* shadow = PxAt(shadowAt);
  EXPECT_LT(shadow[0], g * 0.55) << "the shadow darkens the ground";
  EXPECT_LT(shadow[2], ground[2] * 0.55) << "in every channel";
  const u8* splat = PxAt(splatAt);
  EXPECT_GT(splat[0], splat[1] + 10) << "blood is red";
  EXPECT_LT(splat[1], 60);
  const u8* glow = PxAt(glowAt);
  EXPECT_GT(glow[0] + glow[1] + glow[2], 3 * g + 60) << "an additive glow brightens";
  // The smoke particle blends toward its own colour (white at half alpha).
  const u8* smoke = PxAt(smokeAt);
  EXPECT_GT(smoke[0], g + 8);
  EXPECT_LT(smoke[0], 250);
  // States are back to the defaults.
  EXPECT_EQ(Gfx_GetDevice()->GetRenderState(kGfxRsZWriteEnable), 1u);
  EXPECT_EQ(Gfx_GetDevice()->GetTexture(0), nullptr);
}

TEST_F(FxDrawTest, UnlimitedPatchesPaintTheBloodLayerForGood) {
  ASSERT_TRUE(BloodLayer_Create());
  GfxTexture* layer = BloodLayer_GetTexture();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Width(), 2048u);
  EXPECT_EQ(layer->Height(), 2048u);
  ASSERT_TRUE(BloodLayer_Create());
  EXPECT_EQ(BloodLayer_GetTexture(), layer) << "made once";
  g_GameSettings.numpatches = 100;
  ASSERT_TRUE(BloodLayer_IsActive());
  const Vec3 at{-200, 0, 100}, dir{0, 0, 1};
  Fx_SpawnBloodSplats(&at, &dir, 6, 0.6f, 0, 5);
  EXPECT_EQ(Decals_GetCount(), 0) << "no decals: the splats go into the layer";
  EXPECT_EQ(BloodLayer_GetPendingCount(), 6);

  Frame([&] {
    DrawGround();
    DrawAllEffects();
  });
  EXPECT_EQ(BloodLayer_GetPendingCount(), 0);
  const u8* blood = PxAt({-200, 0, 100});
  EXPECT_GT(blood[0], blood[1] + 20) << "the layer shows on the ground";
  const u8* ground = PxAt({200, 0, -100});
  const int g = ground[0];
  // The splats stay: another frame without new ones still shows them.
  Frame([&] {
    DrawGround();
    DrawAllEffects();
  });
  blood = PxAt({-200, 0, 100});
  EXPECT_GT(blood[0], blood[1] + 20);
  // The texel under the point (1 per inch, x right, z up the texture).
  GfxLockedRect r;
  ASSERT_TRUE(layer->LockRect(&r));
  const u8* t = static_cast<const u8*>(r.bits) + (1024 - 100) * r.pitch + (1024 - 200) * 4;
  EXPECT_GT(t[3], 100) << "painted";
  EXPECT_GT(t[2], t[1]) << "red";
  layer->UnlockRect();

  BloodLayer_Clear();
  Frame([&] {
    DrawGround();
    DrawAllEffects();
  });
  blood = PxAt({-200, 0, 100});
  EXPECT_NEAR(blood[0], g, 2) << "cleared";
  // Other settings keep splats as decals, layer or not.
  g_GameSettings.numpatches = 50;
  Fx_SpawnBloodSplats(&at, &dir, 2, 0.2f, 0, 5);
  EXPECT_EQ(Decals_GetCount(), 2);
}
