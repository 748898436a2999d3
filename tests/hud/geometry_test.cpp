// Where the HUD's pieces stand: the bars by screen width, mode and player
// count, the weapon panel, the chat backdrop, and the skill panel's slider.
#include "hud_fixture.h"

namespace hud_test {
namespace {

class HudGeometryTest : public HudTest {};

TEST_F(HudGeometryTest, BarsByWidthModeAndPlayers) {
  struct Case {
    int w, h;
    int mode, players, slot;
    f32 healthScale, staminaScale;  // 0: not drawn
    f32 centre;                     // of the bar, as a share of the width
    f32 lift;                       // the online offset
  };
  const Case cases[] = {
      {800, 600, kNetSingle, 1, 0, 1.0f, 0.75f, 0.5f, 0},
      {801, 600, kNetSingle, 1, 0, 1.5f, 1.0f, 0.5f, 0},
      {1920, 1080, kNetOnline, 1, 0, 1.5f, 1.0f, 0.5f, 107.5f},
      {1280, 720, kNetLocalCoop, 2, 1, 1.5f, 1.0f, 0.66f, 0},
      {1280, 720, kNetLocalCoop, 3, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " wide, mode " << c.mode << ", " << c.players << " players");
    Resize(c.w, c.h);
    for (int s = 0; s < c.players; ++s) AddPlayer(s);
    Game_SetNetMode(c.mode);
    Net_SetSession(c.mode == kNetOnline, true);
    Logged([&] {
      Hud_DrawHealthBar(c.slot);
      Hud_DrawStaminaBar(c.slot);
    });
    const auto frames = Sprites(kInterface, 83, 106);
    if (c.healthScale == 0) {
      EXPECT_TRUE(frames.empty());
    } else {
      ASSERT_EQ(frames.size(), 2u);
      EXPECT_FLOAT_EQ(frames[0].sx, c.healthScale);
      EXPECT_FLOAT_EQ(frames[1].sx, c.staminaScale);
      EXPECT_NEAR(frames[0].x + 169 * c.healthScale / 2, c.centre * c.w, 0.01f);
      EXPECT_FLOAT_EQ(frames[0].y, c.h - c.lift - 90);
      EXPECT_FLOAT_EQ(frames[1].y, c.h - c.lift - 64);
    }
    for (int s = 0; s < kPlayerSlots; ++s) g_PlayerSlots[s].actor = nullptr;
    Net_SetSession(false, false);
  }
}

TEST_F(HudGeometryTest, StaminaBelowHalfIsGrey) {
  AddPlayer(0)->stamina = 0.4f;
  Logged([] { Hud_DrawStaminaBar(0); });
  const auto fill = Sprites(kInterface, 84, 81);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0].colour, 0x95666666u);
  EXPECT_EQ(fill[0].source.right, 84 + 67);
}

TEST_F(HudGeometryTest, PlayerPanelPositions) {
  Resize(1280, 720);
  AddPlayer(0);
  AddPlayer(1);
  Game_SetNetMode(kNetLocalCoop);
  Vec2 p;
  Hud_GetPlayerPanelPos(1, &p);
  EXPECT_FLOAT_EQ(p.x, 1280 - 480);
  EXPECT_FLOAT_EQ(p.y, 0.075f * 720 - 8);
  Resize(800, 600);
  Hud_GetPlayerPanelPos(1, &p);
  EXPECT_FLOAT_EQ(p.x, 800 - 330);
  Hud_GetPlayerPanelPos(0, &p);
  EXPECT_FLOAT_EQ(p.x, 40);
}

TEST_F(HudGeometryTest, WeaponPanelAt1280And1920) {
  struct Case {
    int w, h, position;
    f32 x, width;
  };
  const Case cases[] = {{1280, 720, 0, 40, 256}, {1280, 720, 1, 336, 256}, {1920, 1080, 0, 40, 320}};
  for (const Case& c : cases) {
    Resize(c.w, c.h);
    CActor* a = AddPlayer(0);
    a->reloadTimer = 0.5f;
    a->clipAmmo = 7;
    Logged([&] { Hud_DrawWeaponPanel(0, c.position); });
    const auto back = Sprites(kLobbyBack, 0, 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FLOAT_EQ(back[0].x, c.x);
    EXPECT_FLOAT_EQ(back[0].sx * 256, c.width);
    // A reloading player shows an empty magazine.
    EXPECT_NE(FindText(L"0/" + std::to_wstring(Actor_GetClipSize(a, false))), nullptr);
    g_PlayerSlots[0].actor = nullptr;
  }
}

TEST_F(HudGeometryTest, ChatBackdropAt1280And1920) {
  struct Case {
    int w, h;
    f32 x, width;
  };
  const Case cases[] = {{1280, 720, 160, 960}, {1024, 768, 32, 960}, {1023, 768, 121.5f, 780}, {1920, 1080, 368, 960}};
  for (const Case& c : cases) {
    Resize(c.w, c.h);
    g_ChatState[0] = 1;
    Logged([] { Hud_DrawChatInput(); });
    const auto back = Sprites(kLobbyBack, 0, 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FLOAT_EQ(back[0].x, c.x);
    EXPECT_FLOAT_EQ(back[0].sx * 256, c.width);
    EXPECT_NE(FindText(L"SAY: _"), nullptr);
  }
  // Escape empties and closes the line.
  g_ChatInput[0] = L'x';
  g_ChatInput[1] = 0;
  g_ChatCursor = 1;
  Press(kKeyEscape);
  Logged([] { Hud_DrawChatInput(); });
  EXPECT_EQ(g_ChatState[0], 0);
  EXPECT_EQ(g_ChatInput[0], 0);
  EXPECT_EQ(g_ChatCursor, 0);
  EXPECT_TRUE(DrawLog_Records().empty());
}

TEST_F(HudGeometryTest, SkillPanelKeysDragAndValues) {
  Resize(1280, 720);
  AddPlayer(0);
  g_Game.skillFactor = 1.0f;
  Hold(kKeyRight);
  for (int i = 0; i < 60; ++i) InScene([] { Hud_DrawSkillPanel(1.0f / 60); });
  EXPECT_NEAR(g_Game.skillFactor, 1.3f, 1e-3f);
  for (int i = 0; i < 120; ++i) InScene([] { Hud_DrawSkillPanel(1.0f / 60); });
  EXPECT_FLOAT_EQ(g_Game.skillFactor, 1.5f);
  ClearKeys();
  // Grab the knob and drag far past either end.
  const f32 x0 = 640 - 256, ky = 720 - 200 - 8;
  Script("0 mouse move " + std::to_string(static_cast<int>(x0 + 512 + 4)) + " " + std::to_string(static_cast<int>(ky + 4)) +
         "\n1 mouse down left\n2 mouse move 1270 500\n3 mouse move 5 500\n4 mouse up left\n");
  PollInput();
  PollInput();
  InScene([] { Hud_DrawSkillPanel(1.0f / 60); });
  EXPECT_EQ(g_SkillDragging, 1);
  PollInput();
  InScene([] { Hud_DrawSkillPanel(1.0f / 60); });
  EXPECT_FLOAT_EQ(g_Game.skillFactor, 1.5f);
  PollInput();
  InScene([] { Hud_DrawSkillPanel(1.0f / 60); });
  EXPECT_FLOAT_EQ(g_Game.skillFactor, 0.5f);
  PollInput();
  InScene([] { Hud_DrawSkillPanel(1.0f / 60); });
  EXPECT_EQ(g_SkillDragging, 0);
  struct Value {
    f32 factor;
    const wchar_t* text;
  };
  for (const Value& v : {Value{1.0f, L"50 (NORMAL)"}, Value{0.5f, L"0 (VERY EASY)"}, Value{1.5f, L"100 (SEVERE)"},
                         Value{1.25f, L"75 (HARD)"}, Value{0.75f, L"25 (EASY)"}}) {
    wchar_t text[64];
    Hud_FormatSkillValue(v.factor, text, 64);
    EXPECT_STREQ(text, v.text);
  }
}

}  // namespace
}  // namespace hud_test
