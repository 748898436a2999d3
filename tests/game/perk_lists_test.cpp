// Perk names and descriptions, the prerequisite closures of the auto-perk
// lists, the default lists and the range check of the current list index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"

namespace {

class PerkLists : public ::testing::Test {
 protected:
  void SetUp() override { SaveFiles_Reset(); }
  void TearDown() override { SaveFiles_Reset(); }

  std::vector<i32> Listed(u32 list) const {
    std::vector<i32> out;
    for (i32 p = 0; p < kPerkListSize; ++p)
      if (g_AutoPerkLists[list][p]) out.push_back(p);
    return out;
  }
};

TEST_F(PerkLists, NamesAndDescriptions) {
  EXPECT_EQ(std::wstring(Perk_GetName(0)), L"AP: Cripple");
  EXPECT_EQ(std::wstring(Perk_GetName(79)), L"Wrath of God");
  EXPECT_EQ(std::wstring(Perk_GetName(80)), L"");
  EXPECT_EQ(std::wstring(Perk_GetName(98)), L"");
  EXPECT_EQ(std::wstring(Perk_GetName(-1)), L"");
  EXPECT_EQ(std::wstring(Perk_GetName(99)), L"Unlock Weapon");
  EXPECT_EQ(std::wstring(Perk_GetName(17)), L"Death Clock");
  EXPECT_EQ(std::wstring(Perk_GetDescription(17)), L"");
  EXPECT_EQ(std::wstring(Perk_GetDescription(80)), L"");
  EXPECT_EQ(std::wstring(Perk_GetDescription(99)), L"");
  // Every other perk has a sentence; the anti-perks say so.
  for (i32 p = 0; p < kPerkListSize; ++p) {
    if (p == 17) continue;
    const std::wstring d = Perk_GetDescription(p);
    EXPECT_FALSE(d.empty()) << p;
    EXPECT_EQ(d.rfind(L"AntiPerk: ", 0) == 0, p <= 4) << p;
    EXPECT_EQ(std::wstring(Perk_GetName(p)).rfind(L"AP: ", 0) == 0, p <= 4) << p;
  }
}

TEST_F(PerkLists, SelectAndDeselectClosures) {
  struct Case {
    i32 preset[4];  // -1 ends
    bool select;
    i32 id;
    std::vector<i32> after;
  };
  const Case cases[] = {
      {{-1}, true, 8, {26, 79}},
      {{8, 26, 79, 11}, false, 26, {11, 26}},  // the caller clears 26 itself
      {{44, 21, 57, -1}, false, 57, {57}},
      {{-1}, true, 44, {21, 57}},
      {{-1}, true, 47, {}},
      {{10, 29, -1}, false, 47, {10, 29}},
  };
  for (const Case& c : cases) {
    std::memset(g_AutoPerkLists, 0, sizeof g_AutoPerkLists);
    for (i32 p : c.preset) {
      if (p < 0) break;
      g_AutoPerkLists[0][p] = 1;
    }
    if (c.select)
      AutoPerk_Select(c.id);
    else
      AutoPerk_Deselect(c.id);
    EXPECT_EQ(Listed(0), c.after) << (c.select ? "select " : "deselect ") << c.id;
  }
}

TEST_F(PerkLists, EditsOnlyTheCurrentList) {
  g_MissionFlags.autoPerkList = 2;
  AutoPerk_Select(8);
  EXPECT_TRUE(Listed(0).empty());
  EXPECT_EQ(Listed(2), (std::vector<i32>{26, 79}));
  AutoPerk_Select(-1);
  AutoPerk_Select(99);
  AutoPerk_Deselect(80);
  EXPECT_EQ(Listed(2), (std::vector<i32>{26, 79}));
}

TEST_F(PerkLists, DefaultsAndCheckedIndex) {
  AutoPerk_InstallDefaults();
  EXPECT_EQ(Listed(0), (std::vector<i32>{10, 11, 23, 26, 47, 49, 56, 59, 62, 66}));
  EXPECT_TRUE(Listed(1).empty());
  EXPECT_TRUE(Listed(2).empty());
  g_AutoPerkListsActive[1][5] = 1;
  g_MissionFlags.autoPerkList = 1;
  EXPECT_EQ(Perks_GetCurrentRow(), g_AutoPerkListsActive[1]);
  // Out of range reads list 0 rather than memory past the lists.
  g_MissionFlags.autoPerkList = 3;
  EXPECT_EQ(AutoPerk_GetListIndex(), 0u);
  EXPECT_EQ(Perks_GetCurrentRow(), g_AutoPerkListsActive[0]);
  g_MissionFlags.autoPerkList = 0xFFFFFFFFu;
  AutoPerk_Select(44);
  EXPECT_EQ(Listed(0), (std::vector<i32>{10, 11, 21, 23, 26, 47, 49, 56, 57, 59, 62, 66}));
}

}  // namespace
