// The options hub, the in-game menu and its end-game confirmation, and the
// side effects of the Video, Audio and Other screens over whole frames.
#include <gtest/gtest.h>

#include <cstdlib>

#include "menu/menu_internal.h"
#include "menu_fixture.h"
#include "online/online.h"
#include "sound/sound.h"

namespace {

class MenuOptionsTest : public menu_test::MenuScreenTest {
 protected:
  void TearDown() override {
    g_SteamRunning = 0;
    MenuScreenTest::TearDown();
  }
};

TEST_F(MenuOptionsTest, HubOffersTheControllerOnlyWithAPad) {
  OpenScreen(kScreenOptions, 0);
  EXPECT_EQ(CountText(L"Adjust video options"), 0);
  EXPECT_EQ(CountText(L"Control") + CountText(L"Audio"), 2);
  EXPECT_EQ(CountText(L"Controller"), 0);
  EXPECT_EQ(Menu_GetItemCount(kScreenOptions), 4);
  frame_ = 0;
  Script("0 pad 0 connect\n");
  DrawLog_Start();
  RunFrame();
  EXPECT_EQ(CountText(L"Controller"), 1);
  EXPECT_EQ(Menu_GetItemCount(kScreenOptions), 5);
}

TEST_F(MenuOptionsTest, InGameMenuTitlesAndItemsByGame) {
  struct Case {
    i32 type;
    u8 barricade, koth, net;
    const wchar_t* title;
    const wchar_t* end;
    i32 items;
  };
  const Case cases[] = {
      {kGameTutorial, 0, 0, kNetSingle, L"TUTORIAL", L"End Tutorial", 3},
      {kGameFreePlay, 0, 0, kNetSingle, L"FREEPLAY", L"End Game", 3},
      {kGameFreePlay, 1, 0, kNetSingle, L"BARRICADE", L"End Game", 3},
      {kGameSurvival, 0, 0, kNetSingle, L"SURVIVAL", L"End Game", 3},
      {kGameFallback, 0, 1, kNetSingle, L"KING OF THE HILL", L"End Game", 3},
      {kGameSurvival, 0, 0, kNetOnline, L"ONLINE GAME", L"End Game", 2},
  };
  // The in-game menu opens only in a game.
  Game_SetInGame(1);
  for (const Case& c : cases) {
    Game_SetType(c.type);
    Game_SetBarricade(c.barricade);
    Game_SetKingOfTheHill(c.koth);
    Game_SetNetMode(c.net);
    OpenScreen(kScreenInGameMenu, 0);
    EXPECT_EQ(CountText(c.title), 1) << c.type;
    EXPECT_EQ(CountText(L"Back to Game"), 1) << c.type;
    EXPECT_EQ(CountText(c.end), 1) << c.type;
    EXPECT_EQ(CountText(L"Options"), c.items == 3 ? 1 : 0) << c.type;
    // Without the service: no achievements and no board.
    EXPECT_EQ(CountText(L"Achievements"), 0) << c.type;
    EXPECT_EQ(Menu_GetItemCount(kScreenInGameMenu), c.items) << c.type;
  }
  Game_SetInGame(0);
}

TEST_F(MenuOptionsTest, InGameMenuSelectsTheGamesBoardOnlyWhenItDiffers) {
  g_SteamRunning = 1;
  struct Case {
    i32 type;
    u8 barricade, koth;
    i32 net, board;
  };
  for (Case c : {Case{kGameFreePlay, 0, 0, kNetSingle, 2}, Case{kGameFreePlay, 1, 0, kNetSingle, 5},
                 Case{kGameSurvival, 0, 0, kNetSingle, 9}, Case{kGameFreePlay, 0, 0, kNetLocalCoop, 4},
                 Case{kGameFreePlay, 1, 0, kNetLocalCoop, 6}, Case{kGameSurvival, 0, 0, kNetLocalCoop, 11},
                 Case{kGameSurvival, 0, 1, kNetSingle, 16}}) {
    Leaderboards_Select(0);
    Game_SetType(c.type);
    Game_SetBarricade(c.barricade);
    Game_SetKingOfTheHill(c.koth);
    Game_SetNetMode(c.net);
    OpenScreen(kScreenInGameMenu, 0);
    EXPECT_EQ(Leaderboards_GetSelected(), c.board) << c.type << " " << c.net;
    EXPECT_EQ(CountText(L"Achievements"), 1);
  }
  // Missions show no board: the one chosen stays.
  Leaderboards_Select(15);
  Game_SetType(kGameMissions);
  OpenScreen(kScreenInGameMenu, 0);
  EXPECT_EQ(Leaderboards_GetSelected(), 15);
}

TEST_F(MenuOptionsTest, ConfirmEndTitlesAndDescriptions) {
  Game_SetType(kGameTutorial);
  OpenScreen(kScreenConfirmEndGame, 0);
  EXPECT_EQ(CountText(L"CONFIRM END TUTORIAL"), 1);
  EXPECT_NE(Hud_FindMessage(L"Confirm to end current game and return to main menu"), nullptr);
  Game_SetType(kGameSurvival);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  OpenScreen(kScreenConfirmEndGame, 0);
  EXPECT_EQ(CountText(L"CONFIRM END GAME"), 1);
  EXPECT_NE(Hud_FindMessage(L"Go back to the lobby"), nullptr);
  Game_SetInGame(0);
}

TEST_F(MenuOptionsTest, MusicVolumeStopsAtZeroAndStartsANewTrackRisingFromIt) {
  // The sound layer on OpenAL's null back end.
  setenv("ALSOFT_DRIVERS", "null", 1);
  ASSERT_TRUE(Sound_Init());
  g_GameSettings.music_volume = 30;
  Sound_ApplyVolumes();
  Music_Play("2.wav", 1);
  ASSERT_TRUE(Music_IsPlaying());
  struct Step {
    i32 to;
    bool playing;
    i32 streamVolume;
  };
  // Rising from 0 plays at value x 255 / 100; between two values only the
  // volumes are reapplied (half of that scale).
  for (Step s : {Step{0, false, 0}, Step{30, true, 76}, Step{40, true, 51}}) {
    const i32 before = g_GameSettings.music_volume;
    g_GameSettings.music_volume = s.to;
    SettingsScreens_MusicVolumeChanged(before);
    EXPECT_EQ(Music_IsPlaying(), s.playing) << s.to;
    i32 volume = -1;
    if (s.playing) {
      ASSERT_TRUE(Sound_GetMusicVolume(&volume));
      EXPECT_EQ(volume, s.streamVolume) << s.to;
    }
  }
  // On the Audio screen a step of the row reapplies the volumes.
  OpenScreen(kScreenAudio, 1);
  Tap("left");
  EXPECT_EQ(g_GameSettings.music_volume, 39);
  i32 volume = 0;
  ASSERT_TRUE(Sound_GetMusicVolume(&volume));
  EXPECT_EQ(volume, 39 * 255 / 100 / 2);
  Sound_Shutdown();
}

TEST_F(MenuOptionsTest, BrightnessIsSentOncePerChange) {
  g_GameSettings.brightness = 50;
  OpenScreen(kScreenVideo, 3);
  EXPECT_EQ(Gfx_GetBrightness(), 70);
  Tap("right");
  EXPECT_EQ(g_GameSettings.brightness, 51);
  EXPECT_EQ(Gfx_GetBrightness(), 71);
  // Frames without a change send nothing.
  Gfx_SetBrightness(5);
  RunFrames(3);
  EXPECT_EQ(Gfx_GetBrightness(), 5);
  Tap("right");
  EXPECT_EQ(Gfx_GetBrightness(), 72);
}

TEST_F(MenuOptionsTest, AspectRowSetsTheDevicesProjection) {
  g_VideoSettings.vid_aspectratio = 0;
  OpenScreen(kScreenVideo, 4);
  Tap("right");
  ASSERT_EQ(g_VideoSettings.vid_aspectratio, 1);
  GfxMatrix m;
  Gfx_GetDevice()->GetTransform(kGfxProjection, &m);
  const Mat4 want = Render_MakeProjection(0.785398f, 4.0f / 3.0f, 9.84252f, 2952.76f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], want.m[i / 4][i % 4], 1e-4f) << i;
}

TEST_F(MenuOptionsTest, SteamCloudOnReloadsOnlyWithTheServiceAndPutsTheSettingsIntoEffect) {
  // Without the service only the option is stored.
  g_GameSettings.steamcloud = 0;
  OpenScreen(kScreenOther, 12);
  Console_Clear();
  Tap("enter");
  EXPECT_EQ(g_GameSettings.steamcloud, 1);
  EXPECT_FALSE(Console_Contains(L"Steam Cloud is Enabled"));
  // With it, off and on again reads the five files in order and applies
  // what was read (here: a brightness no screen has sent).
  g_SteamRunning = 1;
  Tap("enter");
  ASSERT_EQ(g_GameSettings.steamcloud, 0);
  g_GameSettings.brightness = 80;
  Console_Clear();
  Tap("enter");
  EXPECT_EQ(g_GameSettings.steamcloud, 1);
  EXPECT_EQ(Gfx_GetBrightness(), 100);
  std::vector<std::wstring> lines;
  for (int i = 0; i < Console_GetLineCount(); ++i) lines.push_back(Console_GetLine(i));
  auto at = [&](const std::wstring& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::wstring::npos) return static_cast<int>(i);
    return -1;
  };
  const int enabled = at(L"Steam Cloud is Enabled"), profiles = at(L"profiles.cfg"), scores = at(L"scores.cfg"),
            missions = at(L"scoresmission.cfg"), modlist = at(L"modlist.cfg");
  ASSERT_GE(enabled, 0);
  EXPECT_LT(enabled, profiles);
  EXPECT_LT(profiles, scores);
  EXPECT_LT(scores, missions);
  EXPECT_LT(missions, modlist);
}

}  // namespace
