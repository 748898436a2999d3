// The chat input and history, the profile-name entry, and the profile
// screens' create, load and delete.
#include <gtest/gtest.h>

#include <string>

#include "online/online.h"
#include "support/screen_fixture.h"

namespace {

constexpr u32 kVkBack = 0x08, kVkReturn = 0x0D, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkDelete = 0x2E;

class MenuChatTest : public testing_support::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Menu_SetScreen(kScreenLobbyRoom);
    Chat_TypeKey(kVkHome);  // the first key ever clears the line
    g_ChatInput[0] = 0;
    g_ChatCursor = 0;
  }
  static void Type(const std::string& keys) {
    for (char c : keys) Chat_TypeKey(static_cast<u32>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
};

TEST_F(MenuChatTest, LineHoldsAtMost72Characters) {
  Type(std::string(72, 'a'));
  EXPECT_EQ(std::wstring(g_ChatInput).size(), 72u);
  Type("b");
  EXPECT_EQ(std::wstring(g_ChatInput), std::wstring(72, L'a'));
  Chat_TypeKey(kVkHome);
  Type("b");  // nor inserted
  EXPECT_EQ(std::wstring(g_ChatInput), std::wstring(72, L'a'));
}

TEST_F(MenuChatTest, EditingKeys) {
  Type("abc");
  Chat_TypeKey(kVkDelete);  // at the end: nothing
  EXPECT_EQ(std::wstring(g_ChatInput), L"abc");
  Chat_TypeKey(kVkHome);
  Chat_TypeKey(kVkBack);  // at 0: nothing
  EXPECT_EQ(std::wstring(g_ChatInput), L"abc");
  Chat_TypeKey(kVkDelete);
  EXPECT_EQ(std::wstring(g_ChatInput), L"bc");
  Type("x");
  EXPECT_EQ(std::wstring(g_ChatInput), L"xbc");
  Chat_TypeKey(kVkEnd);
  Chat_TypeKey(kVkLeft);
  Chat_TypeKey(kVkBack);
  EXPECT_EQ(std::wstring(g_ChatInput), L"xc");
  EXPECT_EQ(g_ChatCursor, 1);
  // Outside the lobby room and online games nothing is typed.
  Menu_SetScreen(kScreenMainMenu);
  Type("z");
  EXPECT_EQ(std::wstring(g_ChatInput), L"xc");
}

TEST_F(MenuChatTest, EnterOnlineSendsOneLineAndClosesTheInput) {
  Menu_SetScreen(kScreenNone);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  g_ChatState[0] = 1;
  i32 bytes = 0, sends = 0, before = 0;
  Lobby_LastSentChat(nullptr, &before);
  Chat_TypeKey(kVkReturn);  // empty: nothing
  Type("hi there");
  Chat_TypeKey(kVkReturn);
  wchar_t persona[257] = {};
  Steam_GetPersonaName(persona, 257);
  const std::wstring line = std::wstring(persona) + L": hi there";
  EXPECT_EQ(Lobby_LastSentChat(&bytes, &sends), line);
  EXPECT_EQ(sends, before + 1);
  EXPECT_EQ(bytes, static_cast<i32>((line.size() + 1) * 2));  // UTF-16 with its terminator
  EXPECT_EQ(g_ChatInput[0], 0);
  EXPECT_EQ(g_ChatState[0], 0);
  EXPECT_EQ(g_ChatState[1], 1);
  Game_SetInGame(0);
  Game_SetNetMode(kNetSingle);
}

TEST_F(MenuChatTest, HistoryKeeps16LinesAndCutsLongOnes) {
  for (int i = 0; i < 17; ++i) Chat_AddLine(1, 0, (L"line " + std::to_wstring(i)).c_str());
  EXPECT_EQ(g_ChatLineCount, 16);
  EXPECT_EQ(std::wstring(g_ChatHistory[0].text), L"line 16");
  EXPECT_EQ(std::wstring(g_ChatHistory[15].text), L"line 1");
  std::wstring flood(300, L'w');
  g_ChatScroll = 2;
  Chat_AddLine(2, 0, flood.c_str());
  EXPECT_EQ(std::wstring(g_ChatHistory[0].text), std::wstring(kChatHistoryChars - 1, L'w'));
  EXPECT_EQ(g_ChatScroll, 0);
  EXPECT_EQ(g_ChatDisplayTimer, 15.0f);
  Chat_AddLine(3, 0, L"");
  Chat_AddLine(3, 0, nullptr);
  EXPECT_EQ(std::wstring(g_ChatHistory[0].text).size(), static_cast<size_t>(kChatHistoryChars - 1));
}

TEST_F(MenuChatTest, ProfileNameEntry) {
  for (u32 c : {u32('A'), u32('n'), u32('n'), 0x08u}) Menu_TypeProfileName(c);
  EXPECT_EQ(std::wstring(g_ProfileNameEntry), L"An");
  EXPECT_EQ(g_ProfileNameLength, 2);
  for (u32 c : {0x0Du, 0x1Bu, 0x7Fu, 0x09u}) Menu_TypeProfileName(c);
  EXPECT_EQ(g_ProfileNameLength, 2);
  for (int i = 0; i < 20; ++i) Menu_TypeProfileName('x');
  EXPECT_EQ(g_ProfileNameLength, 15);
  for (int i = 0; i < 20; ++i) Menu_TypeProfileName(0x08);
  EXPECT_EQ(g_ProfileNameLength, 0);
}

class ProfileScreensTest : public testing_support::ScreenFixture {
 protected:
  static void Enter(const wchar_t* name) {
    Menu_SetScreen(kScreenProfile);
    Menu_Activate(0);
    ASSERT_EQ(Menu_GetScreen(), kScreenNewProfile);
    for (const wchar_t* c = name; *c; ++c) Menu_TypeProfileName(static_cast<u32>(*c));
    Menu_Activate(0);
  }
  static std::u16string Slot(int i) {
    std::u16string s;
    for (int k = 0; k < kProfileNameLength && g_ProfileData.names[i][k]; ++k) s += g_ProfileData.names[i][k];
    return s;
  }
};

TEST_F(ProfileScreensTest, CreateExistsFullLoadAndDelete) {
  Enter(L"Ann");
  EXPECT_EQ(Menu_GetScreen(), kScreenProfile);
  EXPECT_EQ(Slot(0), u"Ann");
  Enter(L"Bob");
  EXPECT_EQ(Slot(0), u"Bob");  // the new profile is current
  EXPECT_EQ(Slot(1), u"Ann");
  Enter(L"aNN");
  EXPECT_EQ(Menu_GetScreen(), kScreenProfileExists);
  Menu_Activate(0);
  EXPECT_EQ(Menu_GetScreen(), kScreenNewProfile);
  for (int i = 0; i < 3; ++i) Menu_TypeProfileName(0x08);
  Menu_Activate(0);  // an empty name does nothing
  EXPECT_EQ(Menu_GetScreen(), kScreenNewProfile);
  for (const wchar_t* n : {L"Cy", L"Di", L"Ed"}) Enter(n);
  Enter(L"Fay");
  EXPECT_EQ(Menu_GetScreen(), kScreenProfilesFull);
  Menu_Activate(0);
  EXPECT_EQ(Menu_GetScreen(), kScreenProfile);
  // Load: the chosen slot becomes slot 0.
  const std::u16string chosen = Slot(3);
  Menu_SetScreen(kScreenLoadProfile);
  Menu_Activate(3);
  EXPECT_EQ(Menu_GetScreen(), kScreenProfile);
  EXPECT_EQ(Slot(0), chosen);
  // Delete with "No", then "Yes".
  Menu_SetScreen(kScreenDeleteProfile);
  Menu_Activate(2);
  ASSERT_EQ(Menu_GetScreen(), kScreenConfirmDelete);
  const std::u16string doomed = Slot(2);
  Menu_Activate(1);
  EXPECT_EQ(Menu_GetScreen(), kScreenDeleteProfile);
  EXPECT_EQ(Slot(2), doomed);
  Menu_Activate(2);
  Menu_Activate(0);
  EXPECT_EQ(Menu_GetScreen(), kScreenDeleteProfile);
  EXPECT_EQ(Slot(2), u"");
  // Each change was written.
  const std::string file = testing_support::ReadFile(home_.path() + "/Korvane/profiles.cfg");
  EXPECT_EQ(file.size(), kProfilesFileSize);
}

TEST_F(ProfileScreensTest, FullSixteenCharacterNamesAreReadBounded) {
  LoadMenus();
  for (int k = 0; k < kProfileNameLength; ++k) g_ProfileData.names[1][k] = u'Q';
  g_ProfileData.reserved = 0x00410041;  // what follows the names is not a terminator
  Menu_SetScreen(kScreenLoadProfile);
  DrawLog_Start();
  RunFrame();
  EXPECT_EQ(CountText(std::wstring(16, L'Q')), 1);
  EXPECT_EQ(CountText(L"Empty Profile"), 4);
  g_ProfileDeleteSlot = 1;
  Menu_SetScreen(kScreenConfirmDelete);
  DrawLog_Start();
  RunFrame();
  EXPECT_EQ(CountText(L"CONFIRM DELETE PROFILE: " + std::wstring(16, L'Q')), 1);
}

}  // namespace
