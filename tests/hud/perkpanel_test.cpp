// The perk panel: the offer by what the player may take and the locked
// weapons, taking and cancelling a pick, the pad's A latch, and a held
// number key taking one row only.
#include <algorithm>
#include <cwctype>

#include "hud_fixture.h"

namespace hud_test {
namespace {

class HudPerkPanelTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    g_GameSettings.perk_mode = 0;
    for (i32 i = 0; i < g_WeaponCount; ++i) g_WeaponTable[i].unlocked = 1;
  }
  // Leaves exactly n perks the actor may take (owning all others).
  static void LeaveAvailable(CActor* a, int n) {
    for (u8& p : a->perks) p = 1;
    int left = 0;
    for (int id = 0; id < kPerkCount && left < n; ++id) {
      a->perks[id] = 0;
      if (Actor_IsPerkAvailable(a, id)) ++left;
      else a->perks[id] = 1;
    }
  }
  static bool Sorted() {
    for (int i = 0; i + 1 < g_PerkOfferCount; ++i) {
      std::wstring x = Perk_GetName(g_PerkOffer[i]), y = Perk_GetName(g_PerkOffer[i + 1]);
      for (auto* s : {&x, &y}) std::transform(s->begin(), s->end(), s->begin(), ::towlower);
      if (x > y) return false;
    }
    return true;
  }
  void Frame() {
    Logged([] { Hud_DrawPerkSelect(1.0f / 60); });
    // The key state of this frame becomes the previous one.
    std::copy(std::begin(g_KeyState), std::end(g_KeyState), std::begin(g_KeyStatePrev));
  }
};

TEST_F(HudPerkPanelTest, OfferByWhatThePlayerMayTake) {
  struct Case {
    int available;  // -1: a fresh player
    bool locked;
    int count;
    bool unlockFirstEntry;  // "Unlock Weapon" is offered
  };
  const Case cases[] = {{-1, false, 7, false}, {-1, true, 7, true}, {3, true, 3, true},
                        {0, true, 1, true},    {0, false, 0, false}, {3, false, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.available << " available, locked " << c.locked);
    CActor* a = AddPlayer(0);
    if (c.available >= 0) LeaveAvailable(a, c.available);
    g_WeaponTable[5].unlocked = c.locked ? 0 : 1;
    Math_SeedRandom(1);
    Hud_BuildPerkOffer(0);
    EXPECT_EQ(g_PerkOfferCount, c.count);
    EXPECT_EQ(std::count(g_PerkOffer, g_PerkOffer + 7, 99), c.unlockFirstEntry ? 1 : 0);
    for (int i = 0; i < g_PerkOfferCount; ++i) {
      if (g_PerkOffer[i] == 99) continue;
      EXPECT_FALSE(a->perks[g_PerkOffer[i]]);
      EXPECT_EQ(std::count(g_PerkOffer, g_PerkOffer + 7, g_PerkOffer[i]), 1);
    }
    for (int i = g_PerkOfferCount; i < 7; ++i) EXPECT_EQ(g_PerkOffer[i], -1);
    EXPECT_TRUE(Sorted());
    g_PlayerSlots[0].actor = nullptr;
  }
}

TEST_F(HudPerkPanelTest, TakingAndCancelling) {
  CActor* a = AddPlayer(0);
  a->pendingPerkPicks = 2;
  g_LevelUpPromptShown[0] = 1;
  Press(g_GameSettings.bind_selectmodifier);
  Frame();
  ASSERT_EQ(g_PerkPanelOpen, 1);
  EXPECT_EQ(g_GamePaused, 1);
  EXPECT_EQ(g_GameSettings.minimalhud, 1);
  EXPECT_NE(FindText(L"SELECT A PERK"), nullptr);
  EXPECT_NE(FindText(L"Cancel"), nullptr);
  const i32 perk = g_PerkOffer[1];
  // Key 2 takes the second row.
  ClearKeys();
  Press(0x03);
  Frame();
  EXPECT_EQ(g_PerkPanelOpen, 0);
  EXPECT_EQ(g_GamePaused, 0);
  EXPECT_EQ(g_GameSettings.minimalhud, 0);
  EXPECT_EQ(g_PerkPlayer, -1);
  EXPECT_TRUE(a->perks[perk]);
  EXPECT_EQ(a->pendingPerkPicks, 1);
  EXPECT_EQ(g_LevelUpPromptShown[0], 0);
  EXPECT_EQ(CountSound("ambient\\modifierselect.wav"), 1);
  if (perk != 99) {
    const std::wstring tail = perk <= 3 ? L" given." : (perk == 4 ? L" used." : L" acquired.");
    EXPECT_NE(Hud_FindMessage((std::wstring(Perk_GetName(perk)) + tail).c_str()), nullptr);
  }

  // Cancel gives the pick up without a perk; the panel then stays shut.
  ClearKeys();
  Press(g_GameSettings.bind_selectmodifier);
  Frame();
  ASSERT_EQ(g_PerkPanelOpen, 1);
  int owned = 0;
  for (u8 p : a->perks) owned += p;
  const DrawRecord* cancel = FindText(L"Cancel");
  ASSERT_NE(cancel, nullptr);
  ClearKeys();
  Script("0 mouse move " + std::to_string(static_cast<int>(cancel->x + 4)) + " " +
         std::to_string(static_cast<int>(cancel->y + 4)) + "\n1 mouse down left\n");
  PollInput();
  Frame();
  PollInput();
  Frame();
  EXPECT_EQ(g_PerkPanelOpen, 0);
  EXPECT_EQ(a->pendingPerkPicks, 0);
  int after = 0;
  for (u8 p : a->perks) after += p;
  EXPECT_EQ(after, owned);
  Frame();
  EXPECT_EQ(g_PerkPanelOpen, 0);
  EXPECT_EQ(g_PerkPlayer, -1);
}

TEST_F(HudPerkPanelTest, AHeldNumberKeyTakesOneRow) {
  CActor* a = AddPlayer(0);
  a->pendingPerkPicks = 3;
  Press(g_GameSettings.bind_selectmodifier);
  Press(0x02);
  Frame();  // opens and takes row 1 on the key's down edge
  EXPECT_EQ(a->pendingPerkPicks, 2);
  // Both keys held: the panel reopens, but the held digit takes nothing.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(a->pendingPerkPicks, 2);
  EXPECT_EQ(g_PerkPanelOpen, 1);
}

TEST_F(HudPerkPanelTest, ThePadPressThatOpensDoesNotTake) {
  // The mouse away from the panel (a pad's A also confirms what it is over).
  Script("0 mouse move 780 20\n");
  PollInput();
  CActor* a = AddPlayer(0);
  a->pendingPerkPicks = 1;
  a->netOwner = 0;
  g_GameSettings.usecontroller = 1;
  g_UseController = 1;
  PadState* pad = Input_GetPadState(0);
  *pad = PadState{};
  pad->connected = 1;
  pad->isXInput = 1;
  g_GameSettings.bind_selectmodifier = kUnboundKey;
  g_GameSettings.bind_selectmodifier_controller = kBindA;
  pad->buttons = pad->pressed = kPadA;  // A opens the panel
  Frame();
  ASSERT_EQ(g_PerkPanelOpen, 1);
  EXPECT_EQ(a->pendingPerkPicks, 1);
  EXPECT_EQ(g_PerkPadLatch[0], 0);
  // A frame without a new A sets the latch.
  pad->pressed = 0;
  Frame();
  EXPECT_EQ(g_PerkPadLatch[0], 1);
  EXPECT_EQ(a->pendingPerkPicks, 1);
  *pad = PadState{};
  g_UseController = 0;
}

}  // namespace
}  // namespace hud_test
