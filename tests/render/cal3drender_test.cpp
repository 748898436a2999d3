// Skinned characters on screen: where Gfx_WorldToScreen puts them, their
// animation, submesh visibility, the alternate technique, the colour pulse,
// the overhead label and the sky; and a headless run of --show-level.
#include <png.h>

#include <cal3d/cal3d.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "levelrender_fixture.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

class Cal3DRenderTest : public WorldDrawTest {
 protected:
  void SetUp() override {
    WorldDrawTest::SetUp();
    WriteCharacter("box", 0xFF00FF00, 0xFFFF0000);
    tmpl_ = Cal3DActor_FindByName("box");
    ASSERT_NE(tmpl_, nullptr);
    ASSERT_NE(tmpl_->renderable, nullptr);
    // From the front and a little above, looking at the character's middle.
    LookAt(Vec3{0, 60, -250}, Vec3{0, 35, 0});
  }
  CActor* Make() {
    CActor* a = Actor_Create(Gfx_GetDevice(), tmpl_);
    EXPECT_NE(a, nullptr);
    a->yaw = 3.14159265f;  // model x along world x
    Actor_UpdateAnimation(a, 0.0f);
    return a;
  }
  // Where a model-space point of the actor lands on screen.
  static Vec2 Screen(CActor* a, const Vec3& model) {
    Vec2 s;
    EXPECT_TRUE(Gfx_WorldToScreen(nullptr, Vec3_TransformCoord(model, Actor_GetWorldMatrix(a)), &s));
    return s;
  }
  bool IsGreen(const Vec2& s) const {
    const u8* p = Px(static_cast<int>(s.x), static_cast<int>(s.y));
    return p[1] > 60 && p[0] < 40 && p[2] < 40;
  }
  int CountRed() const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += Px(x, y)[0] > 60 && Px(x, y)[1] < 40;
    return n;
  }
  Cal3DActor* tmpl_ = nullptr;
};

TEST_F(Cal3DRenderTest, CharacterIsDrawnWhereWorldToScreenPutsItAndAnimates) {
  LevelMesh* ground = BuildLevel("ground", GroundObj(400, "grey"), "newmtl grey\nKd 0.4 0.4 0.4\n");
  ASSERT_NE(ground, nullptr);
  CActor* a = Make();
  a->position = Vec3{30, 0, 20};
  Actor_PlayAnimation(a, 0, false, 0.0f, true, 1.0f);
  Actor_UpdateAnimation(a, 0.0f);
  auto frame = [&] {
    Frame([&] {
      LevelRender_Draw(ground);
      Actor_Render(a);
    });
  };
  frame();
  const Vec2 chest = Screen(a, Vec3{0, 0, 35});
  EXPECT_TRUE(IsGreen(chest)) << chest.x << " " << chest.y;
  // Beside the character the ground shows.
  const Vec2 beside = Screen(a, Vec3{-45, 0, 10});
  EXPECT_FALSE(IsGreen(beside));
  EXPECT_GT(Px(static_cast<int>(beside.x), static_cast<int>(beside.y))[0], 20);

  // Half a second into the animation the bone has moved 20 inches along x:
  // the body follows it.
  Actor_UpdateAnimation(a, 0.5f / 8);
  for (int i = 1; i < 8; ++i) Actor_UpdateAnimation(a, 0.5f / 8);
  frame();
  EXPECT_TRUE(IsGreen(Screen(a, Vec3{20, 0, 35})));
  EXPECT_FALSE(IsGreen(Screen(a, Vec3{-8, 0, 35})));
  LevelMesh_Release(ground);
  delete ground;
}

TEST_F(Cal3DRenderTest, SubmeshesCanBeHidden) {
  CActor* a = Make();
  Frame([&] { Actor_Render(a); });
  EXPECT_GT(CountRed(), 20) << "the side box shows";
  Actor_ShowSubmesh(a, 1, false);
  EXPECT_FALSE(Cal3DRenderer_IsSubmeshVisible(tmpl_->renderable, 1));
  Frame([&] { Actor_Render(a); });
  EXPECT_EQ(CountRed(), 0);
  EXPECT_TRUE(IsGreen(Screen(a, Vec3{0, 0, 35})));
  // Bad indices are ignored.
  Cal3DRenderer_SetSubmeshVisible(tmpl_->renderable, 2, false);
  Cal3DRenderer_SetSubmeshVisible(tmpl_->renderable, -1, false);
  Cal3DRenderer_SetSubmeshVisible(nullptr, 0, false);
  Actor_ShowSubmesh(a, 1, true);
  Frame([&] { Actor_Render(a); });
  EXPECT_GT(CountRed(), 20);
}

TEST_F(Cal3DRenderTest, AlternateTechniqueDarkensAndPulseColourGlows) {
  CActor* a = Make();
  auto green = [&] {
    Frame([&] { Actor_Render(a); });
    const Vec2 s = Screen(a, Vec3{0, 0, 35});
    const u8* p = Px(static_cast<int>(s.x), static_cast<int>(s.y));
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto alive = green();
  EXPECT_EQ(Cal3DRenderable_GetAltTechnique(tmpl_->renderable), 0);
  EXPECT_GT(alive[1], 60);

  // Dead actors, victims and bosses at or below 75 % health are drawn with
  // the alternate technique, chosen at each draw.
  struct Case {
    const char* what;
    f32 health;
    i32 kind;
    u32 enemyType;
    i32 alt;
  };
  const Case cases[] = {
      {"dead", 0, kKindCharacter, kZombieWhite, 1},      {"victim", 100, kKindVictimNpc, kZombieWhite, 1},
      {"weak boss", 75, kKindCharacter, kBossAxe, 1},    {"strong boss", 76, kKindCharacter, kBossAxe, 0},
      {"weak zombie", 10, kKindCharacter, kZombieWhite, 0},
  };
  for (const Case& c : cases) {
    a->health = c.health;
    a->objectKind = c.kind;
    a->enemyType = c.enemyType;
    const auto seen = green();
    EXPECT_EQ(Cal3DRenderable_GetAltTechnique(tmpl_->renderable), c.alt) << c.what;
    if (c.alt) {
      EXPECT_LT(seen[1], alive[1] * 6 / 10) << c.what;
    } else {
      EXPECT_NEAR(seen[1], alive[1], 3) << c.what;
    }
  }
  a->health = 100;
  a->objectKind = kKindCharacter;
  a->enemyType = kZombieWhite;

  // The pulse colour adds a glow on top of the lit colour.
  Cal3DRenderable_SetColor(tmpl_->renderable, 1, 0, 1);
  const auto glowing = green();
  EXPECT_GT(glowing[0], alive[0] + 80);
  EXPECT_GT(glowing[2], alive[2] + 80);
  Cal3DRenderable_SetColor(tmpl_->renderable, 0, 0, 0);

  // The tint's alpha fades the character out over what lies behind it.
  a->tint[3] = 0.0f;
  const auto faded = green();
  EXPECT_LT(faded[1], 10);
  a->tint[3] = 1.0f;

  // The fence drawing flag keeps the model drawn like any other.
  Cal3DRenderable_SetFenceFlag(tmpl_->renderable, 1);
  EXPECT_NEAR(green()[1], alive[1], 3);
}

// The same posed model skinned by the device and by the processor: the
// pixels agree within a small tolerance (a rounding of the edge here and
// there), and the posed bone moved what both draw.
TEST_F(Cal3DRenderTest, HardwareAndSoftwareSkinningAgree) {
  ASSERT_TRUE(Cal3DRenderable_IsHardware(tmpl_->renderable)) << "USEHWSKINNING is on by default";
  LevelMesh* ground = BuildLevel("ground", GroundObj(400, "grey"), "newmtl grey\nKd 0.4 0.4 0.4\n");
  ASSERT_NE(ground, nullptr);
  CActor* a = Make();
  a->position = Vec3{-10, 0, 10};
  Actor_PlayAnimation(a, 0, false, 0.0f, true, 1.0f);
  Actor_UpdateAnimation(a, 0.0f);
  for (int i = 0; i < 6; ++i) Actor_UpdateAnimation(a, 0.05f);
  std::vector<u8> images[2];
  for (int hw = 0; hw < 2; ++hw) {
    Cal3DRenderer_SetHardwareSkinning(hw == 1);
    Frame([&] {
      LevelRender_Draw(ground);
      Actor_Render(a);
    });
    images[hw] = pixels_;
  }
  Cal3DRenderer_SetHardwareSkinning(true);
  int off = 0, green = 0;
  for (size_t i = 0; i < images[0].size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(images[0][i + c] - images[1][i + c]));
    off += d > 8;
    green += images[1][i + 1] > 60 && images[1][i] < 40;
  }
  EXPECT_GT(green, 200) << "the character is drawn";
  EXPECT_LT(off, 40) << "pixels that differ";
  // The bone has moved the body 12 inches along x: both drew it there.
  EXPECT_TRUE(IsGreen(Screen(a, Vec3{12, 0, 35})));
  LevelMesh_Release(ground);
  delete ground;
}

// USEPERPIXELLIGHTING lights the model per pixel. The box's corner normals
// point away from its centre: lit per vertex, the middle of a face mixes the
// corners' dimmer light; lit per pixel it has the face's own normal there
// and is brighter.
TEST_F(Cal3DRenderTest, PerPixelLightingTakesTheNormalOfEachPixel) {
  const std::string reg = "[boxppl]\nOBJECTNAME=boxppl;\nFILENAME=models\\box\\box;\nUSEPERPIXELLIGHTING=1;\n";
  RegObject_ParseBuffer(reg.data(), reg.size(), "test");
  RegObject_LoadAll(false);
  Cal3DActor* ppl = Cal3DActor_FindByName("boxppl");
  ASSERT_NE(ppl, nullptr);
  ASSERT_NE(ppl->regObject, nullptr);
  EXPECT_EQ(ppl->regObject->perPixelLighting, 1);
  Render_SetLightVector(0.3f, -0.5f, 0.8f, 0);
  std::array<int, 3> seen[2];
  for (int i = 0; i < 2; ++i) {
    CActor* a = Actor_Create(Gfx_GetDevice(), i ? ppl : tmpl_);
    ASSERT_NE(a, nullptr);
    a->yaw = 3.14159265f;
    Actor_UpdateAnimation(a, 0.0f);
    Frame([&] { Actor_Render(a); });
    const Vec2 s = Screen(a, Vec3{0, 0, 35});
    const u8* p = Px(static_cast<int>(s.x), static_cast<int>(s.y));
    seen[i] = {p[0], p[1], p[2]};
    Actor_Destroy(a);
    delete a;
  }
  EXPECT_GT(seen[0][1], 60);
  EXPECT_GT(seen[1][1], seen[0][1] + 20);
  EXPECT_LT(seen[1][0], 40) << "still the green body";
  EXPECT_LT(seen[1][2], 40);
}

// A template with morph targets, and any model when the device has no
// skinning program, is skinned on the processor (one log line) and drawn.
TEST_F(Cal3DRenderTest, MorphTargetsAndMissingProgramTakeTheSoftwarePath) {
  Cal3DActor* morph = Cal3DActor_Create(Gfx_GetDevice(), "models\\box\\box.cfg", "boxmorph", 1, 2);
  ASSERT_NE(morph, nullptr);
  ASSERT_NE(morph->renderable, nullptr);
  EXPECT_FALSE(Cal3DRenderable_IsHardware(morph->renderable));

  Console_Clear();
  Gfx_GetDevice()->LimitFeatures(16, true, true, false);
  Cal3DActor* plain = Cal3DActor_Create(Gfx_GetDevice(), "models\\box\\box.cfg", "boxsoft", 1, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(Cal3DRenderable_IsHardware(plain->renderable));
  EXPECT_TRUE(Console_Contains(L"hardware skinning not available"));
  CActor* a = Actor_Create(Gfx_GetDevice(), plain);
  ASSERT_NE(a, nullptr);
  a->yaw = 3.14159265f;
  Actor_UpdateAnimation(a, 0.0f);
  Frame([&] { Actor_Render(a); });
  EXPECT_TRUE(IsGreen(Screen(a, Vec3{0, 0, 35})));
}

TEST_F(Cal3DRenderTest, ActorPassesSplitPlayersFromTheRest) {
  CActor* zombie = Make();
  CActor* player = Make();
  player->flags |= kActorFlagPlayer;
  player->position = Vec3{-60, 0, 0};
  zombie->position = Vec3{60, 0, 0};
  zombie->onScreen = 1;
  const Vec2 zs = Screen(zombie, Vec3{0, 0, 35}), ps = Screen(player, Vec3{0, 0, 35});
  Frame([] { Actors_Render(0); });
  EXPECT_TRUE(IsGreen(zs));
  EXPECT_FALSE(IsGreen(ps));
  Frame([] { Actors_Render(1); });
  EXPECT_FALSE(IsGreen(zs));
  EXPECT_TRUE(IsGreen(ps));
  // Off screen (the visibility pass) is not drawn.
  zombie->onScreen = 0;
  Frame([] { Actors_Render(0); });
  EXPECT_FALSE(IsGreen(zs));
}

TEST_F(Cal3DRenderTest, FogReachesCharactersUnlessTheirObjectRefusesIt) {
  CActor* a = Make();
  GfxDevice* dev = Gfx_GetDevice();
  dev->SetRenderState(kGfxRsFogColor, 0xFF0000FF);
  dev->SetRenderStateF(kGfxRsFogStart, 10.0f);
  dev->SetRenderStateF(kGfxRsFogEnd, 20.0f);
  auto blue = [&] {
    Frame([&] { Actor_Render(a); });
    const Vec2 s = Screen(a, Vec3{0, 0, 35});
    return static_cast<int>(Px(static_cast<int>(s.x), static_cast<int>(s.y))[2]);
  };
  EXPECT_LT(blue(), 20);
  LevelRender_SetFogEnabled(1);
  EXPECT_GT(blue(), 200);
  Actor_GetDefinition(a)->flags |= kRegNoFog;
  EXPECT_LT(blue(), 20);
}

TEST_F(Cal3DRenderTest, OverheadLabelIsDrawnAboveTheActor) {
  CActor* a = Make();
  std::wcscpy(a->displayName, L"MEDKIT");
  a->position = Vec3{0, 0, 0};
  Vec2 s;
  ASSERT_TRUE(Gfx_WorldToScreen(nullptr, Vec3{0, 1, 0}, &s));
  Frame([&] { Actor_DrawOverheadText(a); });
  const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  EXPECT_GT(Lit(x, y, std::min(kW, x + 80), std::min(kH, y + 20)), 10);
  EXPECT_EQ(Lit(0, 0, kW, std::max(0, y - 20)), 0) << "nothing far above the label";
}

TEST_F(Cal3DRenderTest, SkyIsChosenByDuskAndSeaAndDrawnAtItsHeight) {
  // No sky model: nothing is made.
  EXPECT_EQ(Sky_Create(false, false), nullptr);
  EXPECT_TRUE(Console_Contains(L"\"sky\""));

  WriteCharacter("sky", 0xFF00FF00, 0xFF00FF00);
  WriteCharacter("skysea", 0xFF0000FF, 0xFF0000FF);
  CActor* sky = Sky_Create(false, false);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->objectKind, kKindSky);
  EXPECT_EQ(Sky_GetActor(), sky);
  CActor* sea = Sky_Create(false, true);
  ASSERT_NE(sea, nullptr);
  EXPECT_EQ(sea->modelTemplate, Cal3DActor_FindByName("skysea"));
  int skies = 0;
  for (CActor* a = g_Actors; a; a = a->next) skies += a->objectKind == kKindSky;
  EXPECT_EQ(skies, 1) << "the old sky goes";
  // Dusk asks for "skydusk", which is missing: no sky is left.
  EXPECT_EQ(Sky_Create(true, true), nullptr);
  EXPECT_EQ(Sky_GetActor(), nullptr);

  ASSERT_NE(Sky_Create(false, false), nullptr);
  auto lowestRow = [&] {
    Frame([] { Sky_Render(); });
    for (int y = kH - 1; y >= 0; --y)
      if (Lit(0, y, kW, y + 1) > 0) return y;
    return -1;
  };
  g_SkyHeight = 0;
  const int atZero = lowestRow();
  ASSERT_GT(atZero, 0);
  g_SkyHeight = -20;
  EXPECT_GT(lowestRow(), atZero + 5) << "a lower sky reaches further down the screen";
}

// Reads an 8-bit RGB(A) PNG as R, G, B, A pixels.
bool ReadPng(const std::string& path, int* w, int* h, std::vector<u8>* rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  rgba->resize(PNG_IMAGE_SIZE(image));
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
}

// The whole program: --show-level draws a level built by the converter with
// box figures standing on it (no registry here), and the screenshot shows
// each figure where the log says it stands, with blood on the ground, a glow
// above it and a blob shadow under the first figure.
TEST_F(Cal3DRenderTest, ShowLevelRunDrawsCharactersOnTheLevel) {
  testing_support::TempDir dir;
  Sys_SetDataDir(dir.path());
  {
    LevelMesh* m = BuildLevel("yard", GroundObj(800, "grey"), "newmtl grey\nKd 0.5 0.5 0.5\n", 1, &dir);
    ASSERT_NE(m, nullptr);
    LevelMesh_Release(m);
    delete m;
  }
  const std::string shot = dir.path() + "/shot.png", log = dir.path() + "/log.txt";
  const std::string cmd = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 ") + KORVANE_BINARY_DIR +
                          "/korvane --headless --frames 3 --log -res 640 360 --show-level levels\\\\yard --home " +
                          dir.path() + " --data " + dir.path() + " --screenshot " + shot + " > " + log + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::ReadFile(log);
  const std::string text = testing_support::ReadFile(log);
  int w = 0, h = 0;
  std::vector<u8> px;
  ASSERT_TRUE(ReadPng(shot, &w, &h, &px));
  int figures = 0;
  std::map<std::string, const u8*> effects;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    char colour[32] = {};
    int x = -1, y = -1;
    if (std::sscanf(l.c_str(), "ShowLevel: effect %31s at screen %d %d", colour, &x, &y) == 3) {
      ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << l;
      effects[colour] = &px[(static_cast<size_t>(y) * w + x) * 4];
      continue;
    }
    if (std::sscanf(l.c_str(), "ShowLevel: showlevel_%31s at screen %d %d", colour, &x, &y) != 3) continue;
    ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << x << " " << y;
    const u8* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    const std::string name = colour;
    const int want = name == "red" ? 0 : name == "green" ? 1 : 2;
    for (int c = 0; c < 3; ++c) {
      if (c != want) {
        EXPECT_GT(p[want], p[c] + 40) << name << " figure at " << x << " " << y;
      }
    }
    ++figures;
  }
  EXPECT_EQ(figures, 3) << text;
  ASSERT_EQ(effects.size(), 4u) << text;
  const u8* ground = effects["ground"];
  const int g = ground[0] + ground[1] + ground[2];
  EXPECT_GT(g, 150) << "the grey level";
  const u8* blood = effects["blood"];
  EXPECT_GT(blood[0], blood[1] + 30) << "blood lies red on the ground";
  const u8* glow = effects["glow"];
  EXPECT_GT(glow[0] + glow[1] + glow[2], g + 90) << "the glow brightens";
  const u8* shadow = effects["shadow"];
  EXPECT_LT(shadow[0] + shadow[1] + shadow[2], g * 3 / 4) << "the shadow darkens";
}

}  // namespace
