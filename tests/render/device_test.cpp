// The device layer, the texture cache, the camera and the frustum tests.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "platform/system/system.h"
#include "platform/window/window.h"
#include "render_fixture.h"
#include "support/test_support.h"

namespace {

std::string Tga2x2Red() {
  std::string b(18, '\0');
  b[2] = 2;
  b[12] = 2;
  b[14] = 2;
  b[16] = 24;
  for (int i = 0; i < 4; ++i) b += std::string("\x00\x00\xff", 3);
  return b;
}

// A camera at (0, 0, -100) looking down +z.
void LookDownZ() {
  Render_SetViewProjection(Mat4_LookAtLH({0, 0, -100}, {0, 0, 0}, {0, 1, 0}),
                           Mat4_PerspectiveFovLH(kPi / 2, 4.0f / 3.0f, 1.0f, 1000.0f));
}

}  // namespace

TEST_F(RenderTest, ScreenSizeFormatAndScenes) {
  EXPECT_EQ(Gfx_GetScreenWidth(), kW);
  EXPECT_EQ(Gfx_GetScreenHeight(), kH);
  u32 fmt = 1234;
  ASSERT_TRUE(Gfx_GetBackBufferFormat(&fmt));
  EXPECT_EQ(fmt, static_cast<u32>(kGfxFmtX8R8G8B8));
  EXPECT_FALSE(Gfx_EndScene()) << "no scene open";
  ASSERT_TRUE(Gfx_BeginScene());
  EXPECT_FALSE(Gfx_BeginScene()) << "a scene is already open";
  EXPECT_TRUE(Gfx_EndScene());
  const u32 before = Gfx_GetPresentCount();
  EXPECT_EQ(Gfx_Present(0), kGfxOk);
  EXPECT_EQ(Gfx_GetPresentCount(), before + 1);
  // Drawing outside a scene is refused.
  const f32 v[7] = {0, 0, 0, 1, 0, 0, 0};
  Gfx_GetDevice()->SetFVF(kGfxFvfXyzRhw | kGfxFvfDiffuse | kGfxFvfTex1);
  EXPECT_EQ(Gfx_GetDevice()->DrawPrimitiveUP(kGfxPointList, 1, v, 28), kGfxFailed);
}

TEST_F(RenderTest, LostDeviceIsAStateTheLoopCanTest) {
  GfxDevice* dev = Gfx_GetDevice();
  EXPECT_EQ(dev->TestCooperativeLevel(), kGfxOk);
  dev->SetLost(true);
  EXPECT_EQ(dev->TestCooperativeLevel(), kGfxDeviceNotReset);
  EXPECT_FALSE(Gfx_BeginScene());
  EXPECT_EQ(Gfx_Present(0), kGfxDeviceLost);
  // A reset brings it back, here with a new back-buffer size.
  EXPECT_EQ(dev->Reset(400, 300), kGfxOk);
  EXPECT_EQ(dev->TestCooperativeLevel(), kGfxOk);
  EXPECT_EQ(Gfx_GetScreenWidth(), 400);
  EXPECT_EQ(Gfx_GetScreenHeight(), 300);
  ASSERT_TRUE(Gfx_BeginScene());
  EXPECT_EQ(dev->Reset(0, 0), kGfxFailed) << "no reset inside a scene";
  Gfx_EndScene();
}

TEST_F(RenderTest, RenderStatesKeepTheirValues) {
  GfxDevice* dev = Gfx_GetDevice();
  dev->SetRenderState(kGfxRsFogEnable, 1);
  dev->SetRenderStateF(kGfxRsFogEnd, 2559.0552f);
  EXPECT_EQ(dev->GetRenderState(kGfxRsFogEnable), 1u);
  const u32 bits = dev->GetRenderState(kGfxRsFogEnd);
  f32 end;
  std::memcpy(&end, &bits, 4);
  EXPECT_FLOAT_EQ(end, 2559.0552f);
  // The menus switch fog off as state 28.
  dev->SetRenderState(static_cast<GfxRenderState>(28), 0);
  EXPECT_EQ(dev->GetRenderState(kGfxRsFogEnable), 0u);
  Gfx_SetDefaultRenderStates(dev);
  EXPECT_EQ(dev->GetRenderState(kGfxRsLighting), 0u);
  EXPECT_EQ(dev->GetRenderState(kGfxRsAlphaBlendEnable), 1u);
  EXPECT_EQ(dev->GetSamplerState(0, kGfxSampMagFilter), static_cast<u32>(kGfxFilterLinear));
}

TEST_F(RenderTest, TextureCacheLoadsOnceAndReleases) {
  testing_support::TempDir dir;
  Sys_SetDataDir(dir.path());
  dir.Write("textures/gui/Red.tga", Tga2x2Red());
  dir.Write("textures/bad.tga", "not a tga");
  dir.Write("textures/pic.jpg", "\xff\xd8\xff");
  TextureHandle t = Texture_Load("textures\\gui\\red.tga");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Texture_Load("TEXTURES/GUI/RED.TGA"), t) << "one cache record per name";
  EXPECT_EQ(Texture_GetCachedCount(), 1);
  i32 w = 0, h = 0;
  ASSERT_TRUE(Texture_GetSize(t, &w, &h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  Frame([&] {
    const Vec2 scale{8, 8};
    Sprite_DrawTexture(t, 0, 0, &scale, nullptr, 0xFFFFFFFF, 0, 0);
  });
  EXPECT_EQ(Rgb(8, 8), 0xFF0000u);

  Console_Clear();
  EXPECT_EQ(Texture_Load("textures\\missing.tga"), nullptr);
  EXPECT_TRUE(Console_Contains(L"missing.tga"));
  EXPECT_EQ(Texture_Load("textures\\bad.tga"), nullptr);
  EXPECT_TRUE(Console_Contains(L"bad.tga"));
  EXPECT_EQ(Texture_Load("textures\\pic.jpg"), nullptr) << "a damaged JPEG gives no texture";
  EXPECT_EQ(Texture_Load(nullptr), nullptr);
  EXPECT_EQ(Texture_GetCachedCount(), 1);

  const u32 live = Gfx_GetDevice()->LiveTextureCount();
  Texture_Release(t);
  EXPECT_EQ(Texture_GetCachedCount(), 0);
  EXPECT_EQ(Gfx_GetDevice()->LiveTextureCount(), live - 1);
  EXPECT_FALSE(Texture_GetSize(t, &w, &h));
  Sys_SetDataDir("");
}

TEST_F(RenderTest, TextureDetailDivisorShrinksWhenOptionIsOn) {
  testing_support::TempDir dir;
  Sys_SetDataDir(dir.path());
  dir.Write("a.tga", Tga2x2Red());
  dir.Write("b.tga", Tga2x2Red());
  Texture_SetDetailDivisor(2);
  Texture_SetOption(1);
  i32 w = 0, h = 0;
  ASSERT_TRUE(Texture_GetSize(Texture_Load("a.tga"), &w, &h));
  EXPECT_EQ(w, 1);
  Texture_SetOption(0);
  ASSERT_TRUE(Texture_GetSize(Texture_Load("b.tga"), &w, &h));
  EXPECT_EQ(w, 2);
  Texture_SetOption(1);
  Texture_SetDetailDivisor(1);
  Sys_SetDataDir("");
}

TEST_F(RenderTest, CreateFromRgbaPixels) {
  const u8 rgba[4] = {255, 0, 0, 255};
  TextureHandle t = Texture_CreateFromPixels(nullptr, 1, 1, rgba, true);
  ASSERT_NE(t, nullptr);
  Frame([&] {
    const Vec2 scale{4, 4};
    Sprite_DrawTexture(t, 0, 0, &scale, nullptr, 0xFFFFFFFF, 0, 0);
  });
  EXPECT_EQ(Rgb(2, 2), 0xFF0000u);
  EXPECT_EQ(Texture_CreateFromPixels(nullptr, 0, 1, rgba, true), nullptr);
  EXPECT_EQ(Texture_CreateFromPixels(nullptr, 1, 1, nullptr, true), nullptr);
}

TEST_F(RenderTest, WorldToScreenFollowsTheCamera) {
  LookDownZ();
  Vec2 s;
  ASSERT_TRUE(Gfx_WorldToScreen(nullptr, {0, 0, 0}, &s));
  EXPECT_NEAR(s.x, kW / 2.0f, 0.01);
  EXPECT_NEAR(s.y, kH / 2.0f, 0.01);
  // Up in the world is up on the screen; right is right (left-handed).
  ASSERT_TRUE(Gfx_WorldToScreen(nullptr, {10, 10, 0}, &s));
  EXPECT_GT(s.x, kW / 2.0f);
  EXPECT_LT(s.y, kH / 2.0f);
  EXPECT_FALSE(Gfx_WorldToScreen(nullptr, {0, 0, -200}, &s)) << "behind the camera";
  const Mat4 shift = Mat4_Translation(0, 0, -200);
  EXPECT_FALSE(Gfx_WorldToScreen(&shift, {0, 0, 0}, nullptr));
  EXPECT_TRUE(Gfx_WorldToScreen(nullptr, {0, 0, 0}, nullptr));
}

TEST_F(RenderTest, FrustumSphereTests) {
  LookDownZ();
  struct Case {
    Vec3 c;
    f32 r;
    bool visible, inside;
  } cases[] = {
      {{0, 0, 0}, 10, true, true},          // in the middle
      {{0, 0, -300}, 10, false, false},     // behind the eye
      {{0, 0, 2000}, 10, false, false},     // past the far plane
      {{0, 0, 900}, 10, true, false},       // across the far plane (z 900)
      {{1000, 0, 0}, 10, false, false},     // far to the right
      {{100, 0, 0}, 50, true, false},       // across the right plane (x = 133 at z 0)
      {{0, 0, -99.5f}, 0.1f, false, false}, // before the near plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c.x << "," << c.c.y << "," << c.c.z << " r " << c.r);
    EXPECT_EQ(Frustum_IsSphereVisible(c.c, c.r), c.visible);
    EXPECT_EQ(Frustum_IsSphereInside(c.c, c.r), c.inside);
  }
}

// World-space lines go through the device's view and projection.
TEST_F(RenderTest, WorldLinesAndAdditiveSegment) {
  LookDownZ();
  GfxDevice* dev = Gfx_GetDevice();
  dev->SetRenderState(kGfxRsZEnable, 0);
  Frame([] { Gfx_DrawAdditiveQuad({-50, 0, 0}, {50, 0, 0}, 0xFFFF0000); }, 0xFF0000FF);
  // Additive: red over blue gives magenta along the middle row.
  EXPECT_EQ(Rgb(kW / 2, kH / 2), 0xFF00FFu);
  EXPECT_EQ(Rgb(kW / 2, kH / 2 - 10), 0x0000FFu);
  EXPECT_EQ(dev->GetRenderState(kGfxRsZWriteEnable), 1u) << "states restored";
  EXPECT_EQ(dev->GetRenderState(kGfxRsDestBlend), static_cast<u32>(kGfxBlendInvSrcAlpha));

  Frame([] { Gfx_DrawCross({0, 0, 0}, 20, 0xFF00FF00); });
  // A cross in the x-z plane seen edge on: one horizontal line through the centre.
  EXPECT_EQ(Rgb(kW / 2, kH / 2), 0x00FF00u);
  EXPECT_TRUE(IsBlack(kW / 2, kH / 2 - 20));
}

// Draws go through the device's own linked program, and its lighting and
// fog follow the light, material and fog states.
TEST_F(RenderTest, DrawsGoThroughTheDevicesProgram) {
  GfxDevice* dev = Gfx_GetDevice();
  ASSERT_NE(dev->GlProgram(), 0u);
  GLint linked = GL_FALSE;
  glGetProgramiv(dev->GlProgram(), GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);

  LookDownZ();
  struct V {
    f32 x, y, z, nx, ny, nz;
    u32 colour;
  };
  // A square at z 0 facing the camera, 100 units away.
  const V quad[4] = {{-20, -20, 0, 0, 0, -1, 0xFF808080},
                     {-20, 20, 0, 0, 0, -1, 0xFF808080},
                     {20, 20, 0, 0, 0, -1, 0xFF808080},
                     {20, -20, 0, 0, 0, -1, 0xFF808080}};
  struct Case {
    const char* what;
    bool lighting, fog;
    f32 lightZ;  // the direction the light travels along z
    f32 scale;   // of the world transform; normals stay unit length
    u32 want;
  } cases[] = {
      // colour 0.5 * (ambient 0.125 + light (1, 0.5, 0)), plus the glow (0, 0, 0.25)
      {"unlit", false, false, 1, 1, 0x808080},
      {"lit", true, false, 1, 1, 0x905050},
      {"lit, scaled", true, false, 1, 3, 0x905050},
      {"light from behind", true, false, -1, 1, 0x101050},
      // half way from fog start 50 to end 150: half green
      {"lit and fogged", true, true, 1, 1, 0x48A828},
  };
  dev->SetRenderState(kGfxRsZEnable, 0);
  dev->SetRenderState(kGfxRsCullMode, kGfxCullNone);
  dev->SetRenderState(kGfxRsAlphaBlendEnable, 0);
  dev->SetRenderState(kGfxRsAmbient, 0xFF202020);
  dev->SetRenderState(kGfxRsFogColor, 0xFF00FF00);
  dev->SetRenderStateF(kGfxRsFogStart, 50);
  dev->SetRenderStateF(kGfxRsFogEnd, 150);
  GfxMaterial glow;
  glow.emissive[2] = 0.25f;
  dev->SetMaterial(glow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GfxLight light;
    light.diffuse[0] = 1;
    light.diffuse[1] = 0.5f;
    light.diffuse[2] = 0;
    light.direction[1] = 0;
    light.direction[2] = c.lightZ;
    dev->SetLight(0, light);
    dev->LightEnable(0, true);
    dev->SetRenderState(kGfxRsLighting, c.lighting);
    dev->SetRenderState(kGfxRsFogEnable, c.fog);
    GfxMatrix world{};
    for (int i = 0; i < 3; ++i) world.m[i][i] = c.scale;
    world.m[3][3] = 1;
    dev->SetTransform(kGfxWorld, world);
    Frame([&] {
      dev->SetTexture(0, nullptr);
      dev->SetFVF(kGfxFvfXyz | kGfxFvfNormal | kGfxFvfDiffuse);
      ASSERT_EQ(dev->DrawPrimitiveUP(kGfxTriangleFan, 2, quad, sizeof(V)), kGfxOk);
      GLint current = 0;
      glGetIntegerv(GL_CURRENT_PROGRAM, &current);
      EXPECT_EQ(static_cast<GLuint>(current), dev->GlProgram());
    });
    const u8* p = Px(kW / 2, kH / 2);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(p[k], static_cast<int>((c.want >> (16 - 8 * k)) & 255), 2) << "channel " << k;
  }
  dev->SetTransform(kGfxWorld, GfxMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  dev->SetMaterial(GfxMaterial{});
  dev->LightEnable(0, false);
}

TEST_F(RenderTest, BrightnessWithoutGammaIsStoredOnly) {
  EXPECT_FALSE(Gfx_ProbeGamma()) << "no full-screen gamma off screen";
  Gfx_SetBrightness(90);
  EXPECT_EQ(Gfx_GetBrightness(), 90);
  u16 ramp[256];
  Gfx_BuildGammaRamp(70, ramp);
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[128], 32896);
  EXPECT_EQ(ramp[255], 65535);
  u16 bright[256];
  Gfx_BuildGammaRamp(120, bright);
  EXPECT_GT(bright[128], ramp[128]);
}

// Under Xvfb a real window draws the same; skipped without a display.
TEST(RenderWindow, VisibleWindowPresents) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  SetVisibleWindowSettings();
  ASSERT_TRUE(Gfx_OpenWindow(false));
  EXPECT_FALSE(Window_IsHeadless());
  ASSERT_TRUE(Gfx_CreateDevice());
  Window_ShowCursor(false);
  EXPECT_FALSE(Window_IsCursorShown());
  Window_ClipCursor(true);
  EXPECT_TRUE(Window_IsCursorClipped());
  ASSERT_TRUE(Gfx_BeginScene());
  Gfx_GetDevice()->Clear(kGfxClearTarget, 0xFF000000, 1, 0);
  Quad_DrawColored(0, 0, 10, 10, 0xFFFF0000);
  Gfx_EndScene();
  EXPECT_EQ(Gfx_Present(0), kGfxOk);
  std::vector<u8> px;
  ASSERT_TRUE(Gfx_GetDevice()->ReadBackBuffer(&px));
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[(20 * 320 + 20) * 4], 0);
  Gfx_Shutdown();
  EXPECT_FALSE(Window_IsOpen());
}
