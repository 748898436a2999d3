// The aiming overlay's reach colours and reload clock, the communication
// menu's sectors and its one message on release, the ground rings' turn
// and the device states they leave behind.
#include <cmath>

#include "hud_fixture.h"

namespace hud_test {
namespace {

class HudOverlayTest : public HudTest {};

TEST_F(HudOverlayTest, CornersTurnRedWithinReach) {
  CActor* a = AddPlayer(0);
  const f32 range = g_WeaponTable[a->weapon].range;
  CActor* target = AddPlayer(2);
  g_PlayerSlots[2].actor = nullptr;  // an actor under the cursor, not a player
  g_VideoSettings.crosshaircolor = 0;
  const u32 own = Crosshair_ColorFromSetting(0);
  struct Case {
    int slot;
    f32 distance;  // in ranges; 0: no target
    u32 colour;
    f32 pulse;
  };
  const Case cases[] = {{0, 1.4f, 0xFFFF0505, -1}, {0, 1.6f, own, 1}, {0, 0, own, 1}};
  for (const Case& c : cases) {
    target->position = Vec3{c.distance * range, 0, 0};
    g_CursorTargets[c.slot] = c.distance > 0 ? target : nullptr;
    Logged([&] { Hud_UpdatePlayerOverlay(c.slot, 1.0f / 60); });
    const auto corners = Sprites(kTarget1);
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_EQ(corners[0].colour, c.colour);
    EXPECT_FLOAT_EQ(g_PulseParams[1], c.pulse);
  }
  // Forgetting the actor clears it from the cursor targets.
  g_CursorTargets[1] = target;
  Hud_ForgetActor(target);
  EXPECT_EQ(g_CursorTargets[0], nullptr);
  EXPECT_EQ(g_CursorTargets[1], nullptr);
}

TEST_F(HudOverlayTest, ReloadClockFrames) {
  struct Case {
    f32 timer, time;
    i32 frame, percent;
  };
  // A timer above the reload time shows the first frame, not a negative one.
  const Case cases[] = {{1.0f, 2.0f, 5, 50}, {2.5f, 2.0f, 0, 0}, {0.0001f, 2.0f, 9, 99}, {1.0f, 0.0f, 0, 0}};
  for (const Case& c : cases) {
    i32 percent = -1;
    EXPECT_EQ(Hud_ReloadClockFrame(c.timer, c.time, &percent), c.frame);
    EXPECT_EQ(percent, c.percent);
  }
  CActor* a = AddPlayer(0);
  a->reloadTimer = 1.0f;
  a->reloadDuration = 2.0f;
  Logged([] { Hud_UpdatePlayerOverlay(0, 1.0f / 60); });
  const auto clock = Sprites("textures\\gui\\reload.tga");
  ASSERT_EQ(clock.size(), 1u);
  EXPECT_EQ(clock[0].source.left, 64);  // frame 5: column 1, row 1
  EXPECT_EQ(clock[0].source.top, 64);
  EXPECT_NE(FindText(L"50"), nullptr);
}

TEST_F(HudOverlayTest, DeadPlayersAndRemotesDrawNoOverlay) {
  AddPlayer(0)->health = 0;
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, true);
  AddPlayer(1, true);
  Logged([] {
    Hud_UpdatePlayerOverlay(0, 1.0f / 60);
    Hud_UpdatePlayerOverlay(1, 1.0f / 60);
  });
  EXPECT_TRUE(Sprites(kTarget1).empty());
  Net_SetSession(false, false);
}

TEST_F(HudOverlayTest, CommsSectorsAndBorders) {
  struct Case {
    f32 angle;
    i32 phrase;
  };
  const Case cases[] = {{0, 5},    {30, 5},   {30.1f, 4}, {90, 4},   {90.1f, 3}, {150, 3}, {151, 2},
                        {210, 2},  {211, 1},  {270, 1},   {270.1f, 0}, {330, 0}, {331, 5}, {360, 5}};
  for (const Case& c : cases) EXPECT_EQ(Hud_CommsSector(c.angle), c.phrase) << c.angle;
}

TEST_F(HudOverlayTest, CommsReleaseSendsOneMessage) {
  AddPlayer(0);
  i32 bytes = 0, sends = 0;
  Lobby_LastSentChat(&bytes, &sends);
  const i32 before = sends;
  const u8 key = g_GameSettings.bind_radialmenu;
  auto frame = [&](bool held, int x, int y) {
    g_KeyStatePrev[key] = g_KeyState[key];
    g_KeyState[key] = held;
    if (x >= 0) Input_SetCursorPos(x, y);
    Logged([] { Hud_DrawCommsMenu(1.0f / 60); });
  };
  // Offline the key does nothing.
  frame(true, -1, 0);
  frame(false, -1, 0);
  Lobby_LastSentChat(&bytes, &sends);
  EXPECT_EQ(sends, before);

  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, true);
  frame(true, -1, 0);  // opens around the centre
  EXPECT_TRUE(Hud_IsCommsMenuOpen());
  EXPECT_NE(FindText(L"Need Help!"), nullptr);
  frame(true, 400, 100);  // straight up: "Need Help!"
  frame(true, 400, 100);
  Lobby_LastSentChat(&bytes, &sends);
  EXPECT_EQ(sends, before);  // nothing while held
  frame(false, 400, 100);
  const std::wstring& sent = Lobby_LastSentChat(&bytes, &sends);
  EXPECT_EQ(sends, before + 1);
  EXPECT_EQ(sent, L"RDC5");
  EXPECT_EQ(bytes, 10);
  frame(false, 400, 100);
  Lobby_LastSentChat(&bytes, &sends);
  EXPECT_EQ(sends, before + 1);
  // Released inside the centre: nothing.
  frame(true, -1, 0);
  frame(false, 410, 305);
  Lobby_LastSentChat(&bytes, &sends);
  EXPECT_EQ(sends, before + 1);
  Net_SetSession(false, false);
}

TEST_F(HudOverlayTest, RingsTurnOnceInNineSecondsAndRestoreTheDevice) {
  AddPlayer(0);
  g_RingSpin = 0;
  for (int i = 0; i < 270; ++i) InScene([] { Hud_DrawPlayerMarkers(1.0f / 60); });
  EXPECT_NEAR(g_RingSpin, 180, 0.5f);
  for (int i = 0; i < 270; ++i) InScene([] { Hud_DrawPlayerMarkers(1.0f / 60); });
  EXPECT_TRUE(g_RingSpin < 0.5f || g_RingSpin > 359.5f) << g_RingSpin;
  GfxDevice* dev = Gfx_GetDevice();
  EXPECT_EQ(dev->GetRenderState(kGfxRsZEnable), 1u);
  EXPECT_EQ(dev->GetRenderState(kGfxRsZWriteEnable), 1u);
  EXPECT_EQ(dev->GetRenderState(kGfxRsAlphaBlendEnable), 0u);
  EXPECT_EQ(dev->GetTexture(0), nullptr);
}

}  // namespace
}  // namespace hud_test
