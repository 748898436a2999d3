// The class table: factors, weapons, models and texts, with the fallback row
// an out-of-range class (a corrupt profile) reads; the class selection
// screen: its layout, panel, clicks, drag and preview character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/gfx/gfx_device.h"
#include "sound/sound.h"
#include "support/screen_fixture.h"
#include "world/world.h"

namespace {

TEST(Classes, FactorWeaponAndModelTable) {
  struct Row {
    i32 playerClass;
    f32 speed, healing, accuracy, armour, reload;
    i32 primary, secondary;
    const char* model;
    const wchar_t* name;
  };
  const Row rows[] = {
      {0, 1.1f, 0.9f, 1.2f, 0.8f, 1.0f, 8, 21, "hero", L"Sniper"},
      {1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 22, 15, "tyler", L"Gunner"},
      {2, 0.8f, 1.2f, 0.8f, 1.2f, 1.0f, 18, 6, "medic", L"Medic"},
      {3, 1.2f, 0.8f, 1.1f, 0.8f, 1.1f, 14, 19, "scout", L"Scout"},
      {7, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 18, 13, "hero", L"Sniper"},
      {-1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 18, 13, "hero", L"Sniper"},
  };
  for (const Row& r : rows) {
    const i32 c = r.playerClass;
    EXPECT_FLOAT_EQ(Class_GetSpeedFactor(c), r.speed) << c;
    EXPECT_FLOAT_EQ(Class_GetHealingFactor(c), r.healing) << c;
    EXPECT_FLOAT_EQ(Class_GetAccuracyFactor(c), r.accuracy) << c;
    EXPECT_FLOAT_EQ(Class_GetArmorFactor(c), r.armour) << c;
    EXPECT_FLOAT_EQ(Class_GetReloadFactor(c), r.reload) << c;
    const f32 bars[kClassFactorCount] = {r.speed, r.healing, r.accuracy, r.armour, r.reload};
    for (i32 f = 0; f < kClassFactorCount; ++f) EXPECT_FLOAT_EQ(Class_GetFactor(c, f), bars[f]) << c << " " << f;
    EXPECT_EQ(Class_GetPrimaryWeapon(c), r.primary) << c;
    EXPECT_EQ(Class_GetSecondaryWeapon(c), r.secondary) << c;
    EXPECT_STREQ(Class_GetModel(c), r.model) << c;
    EXPECT_EQ(std::wstring(Class_GetName(c)), r.name) << c;
    EXPECT_FALSE(std::wstring(Class_GetDescription(c)).empty()) << c;
    EXPECT_FALSE(std::wstring(Class_GetAbilityText(c)).empty()) << c;
  }
  // The fallback shows the Sniper's texts.
  EXPECT_EQ(std::wstring(Class_GetDescription(7)), Class_GetDescription(0));
  EXPECT_EQ(std::wstring(Class_GetAbilityText(7)), L"Cloak: +50% weapon range and damage");
  EXPECT_FLOAT_EQ(Class_GetFactor(0, 5), 1.0f);
  EXPECT_FLOAT_EQ(Class_GetFactor(0, -1), 1.0f);
  EXPECT_EQ(std::wstring(Class_GetFactorLabel(2)), L"Targeting Accuracy");
  EXPECT_EQ(std::wstring(Class_GetFactorLabel(5)), L"");
  EXPECT_EQ(std::wstring(Class_GetFactorHelp(4)), L"Affects the default player weapon reload speed.");
}

TEST(Classes, ModelNamesMapBack) {
  EXPECT_EQ(Class_FromModel("hero"), 0);
  EXPECT_EQ(Class_FromModel("Tyler"), 1);
  EXPECT_EQ(Class_FromModel("medic"), 2);
  EXPECT_EQ(Class_FromModel("SCOUT"), 3);
  EXPECT_EQ(Class_FromModel("zombiefat"), -1);
  EXPECT_EQ(Class_FromModel(nullptr), -1);
}

}  // namespace

// ---- The class selection screen -----------------------------------------------------

namespace {

constexpr const char* kButtonTextures[4] = {"textures\\classsniper.tga", "textures\\classgunner.tga",
                                            "textures\\classmedic.tga", "textures\\classscout.tga"};

class ClassScreenTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    LoadMenus();
    ASSERT_GT(RegObject_RegisterObjects("registry.txt"), 0);
    RegObject_LoadAll(false);
    g_WeaponCount = WeaponTable_Init();
    g_ProfileData.words[0] = 0;
    g_PackedClasses = 0;
    Sound_SetPlayRecord(&sounds_);
  }
  void TearDown() override {
    Sound_SetPlayRecord(nullptr);
    for (i32 s = 0; s < 4; ++s) ClassSelect_DestroyPreviewActor(s);
    Actor_DestroyAll();
    Cal3DActor_FreeAll();
    RegObject_FreeAll();
    Cal3DRenderableActor_FreeAll();
    ScreenFixture::TearDown();
  }
  static std::vector<DrawRecord> Sprites(const char* texture) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : DrawLog_Records())
      if (r.kind == DrawKind::Sprite && r.texture == texture) out.push_back(r);
    return out;
  }
  // One frame of the class screen's own drawing with the frame's input.
  void Buttons() {
    PollInput();
    InScene([] { ClassSelect_DrawButtons(1.0f / 60.0f, 0); });
  }
  int SetSounds() const {
    return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(),
                                          [](const SoundPlayRecord& r) { return r.name == "gui\\set.wav"; }));
  }
  // The centre of class c's button (the layout of the button row).
  static Vec2 ButtonCentre(i32 c) {
    const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), unit = W / 1680.0f;
    return Vec2{W * 0.125f + c * 144.0f * unit + 64.0f * unit,
                static_cast<f32>(Gfx_GetScreenHeight()) * 0.43809524f + 64.0f * unit};
  }
  void Click(const Vec2& p) {
    Script("0 mouse move " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y)) +
           "\n1 mouse down left\n3 mouse up left\n");
    frame_ = 0;
  }
  std::vector<SoundPlayRecord> sounds_;
};

TEST_F(ClassScreenTest, ButtonLayoutAt1680x1050) {
  Gfx_OnWindowResized(1680, 1050);
  ASSERT_EQ(Gfx_GetScreenWidth(), 1680);
  Menu_SetScreen(kScreenProfile);
  DrawLog_Start();
  Buttons();
  for (i32 c = 0; c < 4; ++c) {
    const std::vector<DrawRecord> b = Sprites(kButtonTextures[c]);
    ASSERT_EQ(b.size(), 1u) << c;
    EXPECT_NEAR(b[0].x, 210.0f + 144.0f * c, 0.01f) << c;
    EXPECT_NEAR(b[0].y, 460.0f, 0.01f) << c;
    EXPECT_NEAR(b[0].sx * 128.0f, 128.0f, 0.01f) << c;  // the textures are 128 wide
    // The selected class (the profile's, 0) is white and framed.
    EXPECT_EQ(b[0].colour, c == 0 ? 0xFFFFFFFFu : 0xBFFFFFFFu) << c;
  }
  const std::vector<DrawRecord> frames = Sprites("textures\\classselection.tga");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NEAR(frames[0].x, 210.0f, 0.01f);
  EXPECT_EQ(frames[0].colour, 0xFFFF780Eu);
}

TEST_F(ClassScreenTest, ActiveOnItsScreensOnly) {
  struct Case {
    i32 screen;
    bool buttons, panel;
  } cases[] = {{kScreenProfile, true, true},     {kScreenNewProfile, false, false}, {kScreenCoopClasses, false, false},
               {kScreenLobbyRoom, false, false}, {kScreenMainMenu, false, false},   {kScreenOptions, false, false}};
  for (const Case& c : cases) {
    Menu_SetScreen(c.screen);
    DrawLog_Start();
    Buttons();
    EXPECT_EQ(Sprites(kButtonTextures[3]).size(), c.buttons ? 1u : 0u) << c.screen;
    EXPECT_EQ(FindText(L"Weaponry") != nullptr, c.panel) << c.screen;
    DrawLog_Stop();
  }
}

TEST_F(ClassScreenTest, ProfileWordPicksThePanelAndKeepsTheRank) {
  Menu_SetScreen(kScreenProfile);
  g_ProfileData.words[0] = 0x0302;  // Medic, rank 3
  DrawLog_Start();
  Buttons();
  EXPECT_NE(FindText(L"Medic"), nullptr);
  EXPECT_NE(FindText(L"Primary: M4A1 Carbine"), nullptr);
  EXPECT_NE(FindText(L"+10% Damage"), nullptr);
  EXPECT_NE(FindText(L"Special Ability"), nullptr);
  EXPECT_NE(FindText(L"Shield: +100% more damage dealt"), nullptr);
  EXPECT_NE(FindText(L"120/100%"), nullptr);  // healing and armour
  EXPECT_EQ(g_ProfileData.words[0], 0x0302u);
  EXPECT_EQ(g_SelectedClass, 2u);

  // A corrupt class byte shows the Sniper's panel with the fallback weapons.
  g_ProfileData.words[0] = 0x0507;
  DrawLog_Start();
  Buttons();
  EXPECT_NE(FindText(L"Sniper"), nullptr);
  EXPECT_NE(FindText(L"Primary: M4A1 Carbine"), nullptr);
  EXPECT_NE(FindText(L"+10% Damage"), nullptr);
  EXPECT_EQ(g_ProfileData.words[0] >> 8, 5u);
}

TEST_F(ClassScreenTest, ClickingTheSelectedClassRebuildsThePreviewAndPlays) {
  Menu_SetScreen(kScreenProfile);
  ASSERT_TRUE(ClassSelect_CreatePreviewActor(0, 0));
  const u32 firstId = g_CharacterModels[0]->id;
  Click(ButtonCentre(0));
  for (int i = 0; i < 4; ++i) Buttons();
  ASSERT_NE(g_CharacterModels[0], nullptr);
  EXPECT_NE(g_CharacterModels[0]->id, firstId);
  // The press counts on its down edge only: holding the button adds nothing.
  EXPECT_EQ(SetSounds(), 1);
  EXPECT_EQ(g_ProfileData.words[0] & 0xFF, 0u);
  EXPECT_EQ(ClassSelect_GetPreviewClass(0), 0);
}

TEST_F(ClassScreenTest, SecondPlayerChangesItsOwnSlotOnly) {
  Menu_SetScreen(kScreenCoopClasses);
  g_PackedClasses = 0x02010000;  // slots 2 and 3 hold 1 and 2
  const Vec2 p = ButtonCentre(3);
  Click(p);
  bool clicked = false;
  for (int i = 0; i < 3; ++i) {
    PollInput();
    InScene([&] { clicked |= ClassSelect_DrawClassButton(p.x - 64.0f * 800 / 1680, p.y - 64.0f * 800 / 1680, 1, 3); });
  }
  EXPECT_TRUE(clicked);
  EXPECT_EQ(g_PackedClasses, 0x02010300u);
  EXPECT_EQ(Player_GetClass(1), 3);
  EXPECT_EQ(ClassSelect_GetPreviewClass(1), 3);
  EXPECT_EQ(g_ProfileData.words[0], 0u);
}

TEST_F(ClassScreenTest, DragTurnsThePreviewWithinItsRange) {
  Menu_SetScreen(kScreenProfile);
  ASSERT_TRUE(ClassSelect_CreatePreviewActor(0, 1));
  CActor* a = g_CharacterModels[0];
  EXPECT_FLOAT_EQ(a->yaw, 4.537856f);
  // The preview sits in the middle of the screen; the button is held there
  // while the mouse moves right for 1 s, then left for 2 s.
  std::string script = "0 mouse move 330 200\n0 mouse down left\n";
  for (int f = 1; f <= 180; ++f)
    script += std::to_string(f) + " mouse move " + std::to_string(f <= 60 ? 330 + f : 450 - f) + " 200\n";
  Script(script);
  frame_ = 0;
  f32 highest = 0, lowest = 10;
  for (int f = 0; f <= 180; ++f) {
    Buttons();
    if (f <= 60) highest = std::max(highest, a->yaw);
    else lowest = std::min(lowest, a->yaw);
  }
  EXPECT_GT(highest, 5.5f);
  EXPECT_LE(highest, 5.5850534f);
  EXPECT_LT(lowest, 3.2f);
  EXPECT_GE(lowest, 3.14159265f);
  EXPECT_EQ(ClassSelect_GetPreviewClass(0), 1);
}

TEST_F(ClassScreenTest, WorldResetWithAPreviewLeavesNoDanglingSlot) {
  Menu_SetScreen(kScreenProfile);
  ASSERT_TRUE(ClassSelect_CreatePreviewActor(0, 2));
  ASSERT_TRUE(World_PlayerModelsExist());
  World_ResetAll();
  EXPECT_EQ(g_CharacterModels[0], nullptr);
  EXPECT_FALSE(World_PlayerModelsExist());
  // The next frame and the next destroy find nothing to touch.
  Buttons();
  ClassSelect_DestroyPreviewActor(0);
  EXPECT_EQ(ClassSelect_GetPreviewClass(0), 0);
}

// The whole menu frame through the real device: the buttons, the panel and
// the preview character reach the pixels, and a click on the Scout button
// chooses the Scout.
TEST_F(ClassScreenTest, ProfileScreenDrawnAndClickedThroughTheDevice) {
  Menu_SetScreen(kScreenProfile);
  std::vector<u8> withPreview, without;
  RunFrames(2);
  ASSERT_TRUE(Gfx_GetDevice()->ReadBackBuffer(&without));
  ASSERT_TRUE(ClassSelect_CreatePreviewActor(0, 0));
  RunFrames(2);
  ASSERT_TRUE(Gfx_GetDevice()->ReadBackBuffer(&withPreview));
  const int W = Gfx_GetScreenWidth(), H = Gfx_GetScreenHeight();
  ASSERT_EQ(withPreview.size(), static_cast<size_t>(W) * H * 4);
  auto rgb = [&](const std::vector<u8>& px, int x, int y) {
    const u8* p = &px[(static_cast<size_t>(y) * W + x) * 4];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  // Each button's square is drawn (its label texture is not black).
  for (i32 c = 0; c < 4; ++c) {
    const Vec2 centre = ButtonCentre(c);
    int lit = 0;
    for (int dy = -20; dy <= 20; ++dy)
      for (int dx = -20; dx <= 20; ++dx) lit += rgb(withPreview, static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy) != 0;
    EXPECT_GT(lit, 200) << c;
  }
  // The panel's texts on the right.
  int panel = 0;
  for (int y = static_cast<int>(H * 0.38f); y < H - 10; ++y)
    for (int x = static_cast<int>(W * 0.66f); x < W - 5; ++x) panel += rgb(withPreview, x, y) != rgb(without, x, y) || rgb(withPreview, x, y) != 0;
  EXPECT_GT(panel, 500);
  // The character changes the middle of the screen.
  int changed = 0;
  for (int y = H / 8; y < H * 7 / 8; ++y)
    for (int x = W * 3 / 10; x < W * 62 / 100; ++x) changed += rgb(withPreview, x, y) != rgb(without, x, y);
  EXPECT_GT(changed, 500);

  Click(ButtonCentre(3));
  RunFrames(4);
  EXPECT_EQ(g_ProfileData.words[0] & 0xFF, 3u);
  EXPECT_EQ(g_SelectedClass, 3u);
  EXPECT_EQ(ClassSelect_GetPreviewClass(0), 3);
  EXPECT_EQ(SetSounds(), 1);
}

TEST_F(ClassScreenTest, ThePointerOverThePreviewShowsTheDragArrows) {
  // The main menu's "Profile" item opens the class screen with its preview.
  Menu_SetScreen(kScreenMainMenu);
  Menu_Activate(4);
  ASSERT_EQ(Menu_GetScreen(), kScreenProfile);
  ASSERT_NE(g_CharacterModels[0], nullptr);
  struct Case {
    int x, y;
    const char* pointer;
  };
  // Over the preview with the button up; then off it, right of the preview.
  const Case cases[] = {{400, 300, "textures\\gui\\dualarrows.tga"}, {700, 300, "textures\\gui\\pointer.tga"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    Script("0 mouse move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    frame_ = 0;
    DrawLog_Start();
    RunFrame();
    const auto pointers = Sprites(c.pointer);
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_FLOAT_EQ(pointers[0].x, static_cast<f32>(c.x));
    DrawLog_Stop();
  }
}

}  // namespace
