// Level-ups as the score panel notices them: the start delay, several
// levels at once, Strategic Mode's limit, the automatic pick, the
// select-key pause with what config.cfg keeps of it.
#include <fstream>
#include <sstream>

#include "hud_fixture.h"
#include "online/netmsg.h"

namespace hud_test {
namespace {

class HudLevelUpTest : public HudTest {
 protected:
  void Panel() {
    Logged([] { Hud_DrawScorePanel(1.0f / 60, 0); });
  }
  static void SetGameClock(f32 seconds) { Game_SetClock(seconds + 3); }
};

TEST_F(HudLevelUpTest, LevelsAreBankedAfterTheStartDelayAllAtOnce) {
  struct Case {
    u32 xp;
    f32 clock;
    i32 picks;
  };
  const Case cases[] = {{29999, 10, 0}, {30000, 10, 1}, {75000, 10, 2}, {75000, 2.9f, 0}, {75000, 3.1f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xp << " xp at " << c.clock << " s");
    CActor* a = AddPlayer(0);
    a->xp = c.xp;
    a->isHillLeader = 1;
    SetGameClock(c.clock);
    sounds_.clear();
    Hud_ClearMessages();
    g_HudLastNoticeText[0] = 0;
    Panel();
    EXPECT_EQ(a->pendingPerkPicks, c.picks);
    // One king point, one badge and one sound however many levels.
    EXPECT_EQ(a->kingPoints, c.picks ? 1 : 0);
    EXPECT_FLOAT_EQ(a->levelUpBadgeTimer > 0 ? 1.0f : 0.0f, c.picks ? 1.0f : 0.0f);
    EXPECT_EQ(CountSound("ambient\\levelup.wav"), c.picks ? 1 : 0);
    EXPECT_EQ(g_LevelUpPromptShown[0], c.picks ? 1 : 0);
    // The first notice of the round carries the hint.
    EXPECT_EQ(Hud_FindMessage(L"LEVEL UP: SELECT PERK (HIT SPACE TO PAUSE)") != nullptr, c.picks > 0);
    // The next frame notices nothing new and sounds nothing.
    Panel();
    EXPECT_EQ(a->pendingPerkPicks, c.picks);
    EXPECT_EQ(CountSound("ambient\\levelup.wav"), c.picks ? 1 : 0);
    g_PlayerSlots[0].actor = nullptr;
    g_LevelUpPromptShown[0] = 0;
  }
}

// In an online game the host keeps the king's points: a client's own
// level-up as king adds none (its points come in the host's records; one
// counted here too ended its game before the host's).
TEST_F(HudLevelUpTest, OnlineOnlyTheHostCountsTheKingsPoint) {
  Game_SetKingOfTheHill(1);
  Game_SetNetMode(kNetOnline);
  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "client");
    Net_SetSession(true, host);
    ASSERT_TRUE(Net_IsOnlineGame());
    CActor* a = AddPlayer(0);
    a->xp = 200000;  // levels on either curve
    if (host) {
      // The host crowns the player standing on the hill.
      a->kingPoints = 9;
      Logged([] { Game_UpdateKingOfTheHill(1.0f / 60); });
    } else {
      // A client's king and points come in the host's record.
      PlayerStateRecord r{};
      r.health = 100;
      r.pickupWeapon = 255;
      r.weaponAndTakeUp = 6;
      r.perk = 255;
      for (u8& item : r.items) item = 0x80;
      r.reviveAndLeader = 0x80;
      r.grenadesAndHud = 9 << 4;
      r.xp = a->xp;
      ASSERT_TRUE(Player_ApplyStateRecord(0, &r));
    }
    ASSERT_EQ(a->isHillLeader, 1);
    ASSERT_EQ(a->kingPoints, 9);
    SetGameClock(10);
    Panel();
    EXPECT_GE(a->pendingPerkPicks, 1);
    EXPECT_EQ(a->kingPoints, host ? 10 : 9);
    g_PlayerSlots[0].actor = nullptr;
    g_LevelUpPromptShown[0] = 0;
  }
  // The client leaves: its game ends, and the world's reset frees the players.
  Net_SetSession(false, false);
  actors_.clear();
  Game_SetKingOfTheHill(0);
}

TEST_F(HudLevelUpTest, StrategicModeWithTwentyFivePerksNoticesNothing) {
  g_GameSettings.perk_mode = 1;
  CActor* a = AddPlayer(0);
  for (int p = 0; p < 25; ++p) a->perks[p] = 1;
  a->xp = 30000;
  Panel();
  EXPECT_EQ(a->pendingPerkPicks, 0);
  EXPECT_EQ(a->lastNoticedLevel, 0);
  a->perks[24] = 0;
  Panel();
  EXPECT_EQ(a->pendingPerkPicks, 1);
  EXPECT_EQ(a->lastNoticedLevel, 1);
}

TEST_F(HudLevelUpTest, AutoPerkModeTakesThePickAtOnce) {
  g_GameSettings.perk_mode = 2;
  CActor* a = AddPlayer(0);
  a->xp = 30000;
  const i32 list = static_cast<i32>(AutoPerk_GetListIndex() % kAutoPerkListCount);
  for (u8& b : g_AutoPerkListsActive[list]) b = 0;
  g_AutoPerkListsActive[list][41] = 1;  // the first the choice looks for
  Math_SeedRandom(1);
  Panel();
  EXPECT_EQ(a->pendingPerkPicks, 0);
  EXPECT_FLOAT_EQ(a->autoPerkWait, 5.0f);
  EXPECT_EQ(g_PerkPlayer, -1);
  if (a->perks[41]) {
    EXPECT_EQ(g_AutoPerkListsActive[list][41], 0);
    EXPECT_EQ(CountSound("ambient\\modifierselect.wav"), 1);
    std::wstring msg = std::wstring(Perk_GetName(41)) + L" acquired.";
    EXPECT_NE(Hud_FindMessage(msg.c_str()), nullptr);
  }
  // No prompt in Auto Perk Mode.
  EXPECT_EQ(g_LevelUpPromptShown[0], 0);
}

TEST_F(HudLevelUpTest, TheSelectKeyPauseStaysOutOfConfigCfg) {
  g_GameSettings.perk_mode = 2;
  AddPlayer(0);
  Press(g_GameSettings.bind_selectmodifier);
  Logged([] { Hud_Draw(1.0f / 60, 1.0f / 60); });
  EXPECT_EQ(g_GameSettings.minimalhud, 1);
  EXPECT_EQ(g_GamePaused, 1);
  // Saved while paused: the file keeps the setting's own value.
  const std::string path = home_.path() + "/config.cfg";
  ASSERT_TRUE(Settings_SaveGame(path));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("minimalhud \"0\""), std::string::npos) << text.str();
  ASSERT_TRUE(Settings_LoadGame(path));
  EXPECT_EQ(g_GameSettings.minimalhud, 0);
  // The key again unpauses.
  g_GameSettings.perk_mode = 2;
  g_GameSettings.minimalhud = 1;
  Press(g_GameSettings.bind_selectmodifier);
  Logged([] { Hud_Draw(1.0f / 60, 1.0f / 60); });
  EXPECT_EQ(g_GameSettings.minimalhud, 0);
  EXPECT_EQ(g_GamePaused, 0);
  EXPECT_FLOAT_EQ(g_MenuAnim.pulse, 0.3f);
}

}  // namespace
}  // namespace hud_test
