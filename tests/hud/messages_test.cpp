// The HUD message list: notices and their de-duplication, replacement by
// type, the column caps, fading and rising, and what shows with a menu open.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_fixture.h"

namespace {

class HudMessagesTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    g_HudLastNoticeText[0] = 0;
  }
  // Advances the list by dt without a scene (nothing drawn).
  static void Step(f32 dt, int times = 1) {
    for (int i = 0; i < times; ++i) Hud_UpdateMessages(dt);
  }
};

TEST_F(HudMessagesTest, NoticesAreAddedOnceAcrossCaseAndClearing) {
  HudMessage* first = Hud_AddMessage(L"Quit to desktop", 5, 4.0f);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->duration, 30.0f);  // type 5 always stays 30 s
  EXPECT_EQ(Hud_AddMessage(L"Quit to desktop", 5, 4.0f), nullptr);
  EXPECT_EQ(Hud_AddMessage(L"QUIT TO DESKTOP", 5, 4.0f), nullptr);
  Hud_ClearMessages();
  // The last notice text survives the clearing.
  EXPECT_EQ(Hud_AddMessage(L"quit to desktop", 5, 4.0f), nullptr);
  EXPECT_EQ(Hud_CountMessages(), 0);
  ASSERT_NE(Hud_AddMessage(L"Manage Profiles", 5, 4.0f), nullptr);
  EXPECT_NE(Hud_AddMessage(L"Quit to desktop", 5, 4.0f), nullptr);
  EXPECT_EQ(Hud_CountMessagesOfType(5), 1);  // a new tooltip replaces the old
}

TEST_F(HudMessagesTest, ListedNoticeTextIsReturnedNotAdded) {
  HudMessage* hint = Hud_AddMessage(L"Same text", 15, 10.0f);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(Hud_AddMessage(L"same TEXT", 3, 4.0f), hint);
  EXPECT_EQ(Hud_CountMessages(), 1);
}

TEST_F(HudMessagesTest, ReplacementByType) {
  struct Case {
    i32 first, second;
    bool firstStays;
  };
  const Case cases[] = {
      {3, 12, false}, {12, 3, false}, {3, 20, false}, {5, 22, false}, {15, 3, true}, {22, 5, true},
  };
  for (const Case& c : cases) {
    Hud_ClearMessages();
    g_HudLastNoticeText[0] = 0;
    HudMessage* a = Hud_AddMessage(L"first", c.first, 4.0f);
    ASSERT_NE(a, nullptr);
    const u32 id = a->id;
    HudMessage* b = Hud_AddMessage(L"second", c.second, 8.0f);
    ASSERT_NE(b, nullptr);
    bool stays = false;
    for (HudMessage* m = g_HudMessages; m; m = m->next) stays |= m->id == id;
    EXPECT_EQ(stays, c.firstStays) << c.first << " then " << c.second;
    if (c.second == 22) {
      EXPECT_EQ(b->duration, 8.0f);
    }
  }
}

TEST_F(HudMessagesTest, TypeElevenIsStoredAsFifteenAndTheColumnsAreCapped) {
  HudMessage* m = Hud_AddMessage(L"hint", 11, 4.0f);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 15);
  // Six in one frame (all of age 0) all stay.
  Hud_ClearMessages();
  for (int i = 0; i < 6; ++i) Hud_AddMessage((L"line " + std::to_wstring(i)).c_str(), 15, 10.0f);
  EXPECT_EQ(Hud_CountMessagesOfType(15), 6);
  // Added in later frames, the sixth removes the oldest.
  Hud_ClearMessages();
  for (int i = 0; i < 5; ++i) {
    Hud_AddMessage((L"hint " + std::to_wstring(i)).c_str(), 15, 10.0f);
    Step(0.1f);
  }
  Hud_AddMessage(L"other column", 16, 10.0f);
  Hud_AddMessage(L"hint 5", 15, 10.0f);
  EXPECT_EQ(Hud_CountMessagesOfType(15), 5);
  EXPECT_EQ(Hud_FindMessage(L"hint 0"), nullptr);
  EXPECT_NE(Hud_FindMessage(L"hint 1"), nullptr);
  EXPECT_EQ(Hud_CountMessagesOfType(16), 1);
}

TEST_F(HudMessagesTest, LongTextIsCut) {
  std::wstring text(300, L'x');
  HudMessage* m = Hud_AddMessage(text.c_str(), 9, 1.0f);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::wstring(m->text).size(), 255u);
  EXPECT_EQ(Hud_AddMessage(nullptr, 9, 1.0f), nullptr);
}

TEST_F(HudMessagesTest, DamageNumberFadesRisesAndShrinks) {
  HudMessage* m = Hud_AddMessage(L"-12", 13, 0.5f);
  ASSERT_NE(m, nullptr);
  const u32 id = m->id;
  const f32 y0 = m->y;
  const f32 dt = 0.0025f;
  int steps = 0;
  // 169 steps of 2.5 ms: 0.4225 s.
  for (; steps < 169; ++steps) Step(dt);
  EXPECT_NEAR(m->scaleY, 0.5525f, 1e-4f);
  EXPECT_EQ(m->scaleX, 0.8f);
  for (; steps < 200; ++steps) Step(dt);
  EXPECT_NEAR(m->opacity, 0.75f, 3e-3f);
  EXPECT_NEAR(y0 - m->y, 6.0f, 1e-2f);
  for (; steps < 510; ++steps) Step(dt);  // 1.275 s
  bool listed = false;
  for (HudMessage* h = g_HudMessages; h; h = h->next) listed |= h->id == id;
  EXPECT_FALSE(listed);
}

TEST_F(HudMessagesTest, WithAMenuOpenOnlyTooltipsAndLobbyNoticesDraw) {
  Menu_SetScreen(kScreenMainMenu);
  Hud_AddMessage(L"tooltip", 5, 4.0f);
  Hud_AddMessage(L"kicked", 22, 8.0f);
  Hud_AddMessage(L"hint", 15, 10.0f);
  Hud_AddMessage(L"announce", 12, 4.0f);
  DrawLog_Start();
  InScene([] { Hud_UpdateMessages(0.01f); });
  EXPECT_EQ(CountText(L"kicked"), 1);
  EXPECT_EQ(CountText(L"hint"), 0);
  EXPECT_EQ(CountText(L"announce"), 0);
  // The type-22 notice removed the tooltip.
  EXPECT_EQ(CountText(L"tooltip"), 0);
  const DrawRecord* r = FindText(L"kicked");
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->x, 0.13203125f * kW);
  EXPECT_FLOAT_EQ(r->y, 0.8506944f * kH);
}

TEST_F(HudMessagesTest, ThreeHintsDrawOnRowsThreeToFiveNewestFirst) {
  Hud_AddMessage(L"a", 15, 10.0f);
  Hud_AddMessage(L"b", 15, 10.0f);
  Hud_AddMessage(L"c", 15, 10.0f);
  g_LevelIntroTime = 1.0f;
  DrawLog_Start();
  InScene([] { Hud_UpdateMessages(0.01f); });
  const f32 base = 0.25f * kH - 12;
  const wchar_t* order[3] = {L"c", L"b", L"a"};
  for (int r = 0; r < 3; ++r) {
    const DrawRecord* rec = FindText(order[r]);
    ASSERT_NE(rec, nullptr);
    EXPECT_FLOAT_EQ(rec->y, base + (3 + r) * 40.0f) << r;
  }
}

TEST_F(HudMessagesTest, ProgressLineOnlyInMissions) {
  Game_SetType(kGameSurvival);
  Hud_ShowProgressMessage();
  EXPECT_EQ(Hud_CountMessages(), 0);
  Game_SetType(kGameMissions);
  Hud_ShowProgressMessage();
  HudMessage* m = Hud_FindMessage(L"PROGRESS");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 14);
  EXPECT_FLOAT_EQ(m->y, kH / 1200.0f * 8.0f + 32.0f);
}

}  // namespace
