// Cloud copies of the save files and of config.cfg, the friends list and
// avatar textures, with the service the program starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "online/online.h"
#include "platform/gfx/gfx_device.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace {

class CloudOn : public ::testing::Test {
 protected:
  void SetUp() override {
    Sys_SetAppDataOverride(home_.path());
    g_RunOptions = RunOptions{};
    g_RunOptions.service = true;
    g_RunOptions.discovery = "local";
    SteamApp_Startup();
    ASSERT_TRUE(Steam_IsRunning());
  }
  void TearDown() override {
    Friends_SetPlayingForTests({});
    SteamApp_Shutdown();
    g_RunOptions = RunOptions{};
    Sys_SetAppDataOverride("");
  }
  testing_support::TempDir home_;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST_F(CloudOn, SaveFilesRoundTripOnlyAtTheirExactSize) {
  const char* names[] = {"profiles.cfg", "scores.cfg", "scoresmission.cfg", "modlist.cfg", "config.cfg"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    std::vector<u8> bytes(static_cast<size_t>(40 + 13 * i));
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<u8>(k * 7 + i);
    const i32 n = static_cast<i32>(bytes.size());
    ASSERT_TRUE(Cloud_FileWrite(names[i], bytes.data(), n));
    EXPECT_EQ(Cloud_GetFileSize(names[i]), n);
    std::vector<u8> back(bytes.size());
    EXPECT_EQ(Cloud_FileRead(names[i], back.data(), n), n);
    EXPECT_EQ(back, bytes);
    // The stored copy is one byte shorter than asked: nothing is read.
    std::vector<u8> longer(bytes.size() + 1, 0xAB);
    EXPECT_EQ(Cloud_FileRead(names[i], longer.data(), n + 1), 0);
    EXPECT_EQ(longer, std::vector<u8>(bytes.size() + 1, 0xAB));
  }
  const u8 b[4] = {1, 2, 3, 4};
  u8 out[4] = {};
  for (const std::string& bad : {std::string(), std::string(".."), std::string("../profiles.cfg"),
                                 std::string("a/b"), std::string("a\\b"), std::string("a\nb"), std::string(256, 'a')}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Cloud_FileWrite(bad.c_str(), b, 4));
    EXPECT_EQ(Cloud_GetFileSize(bad.c_str()), 0);
    EXPECT_EQ(Cloud_FileRead(bad.c_str(), out, 4), 0);
  }
  EXPECT_FALSE(Cloud_FileWrite(nullptr, b, 4));
  EXPECT_EQ(Cloud_FileRead(nullptr, out, 4), 0);
  // Without the service nothing is read or written.
  g_SteamRunning = 0;
  EXPECT_FALSE(Cloud_FileWrite("profiles.cfg", b, 4));
  EXPECT_EQ(Cloud_GetFileSize("profiles.cfg"), 0);
  g_SteamRunning = 1;
}

// The settings' cloud copy is read through the settings parser into a copy:
// a copy of another version is dropped and the settings stay as they were.
TEST_F(CloudOn, ConfigCopyIsTakenOnlyAtItsVersionAndWithTheSetting) {
  g_GameSettings = GameSettings{};
  GameSettings cloud;
  cloud.fx_volume = 7;
  std::string text = Settings_FormatGame(cloud);
  ASSERT_TRUE(Cloud_FileWrite("config.cfg", text.data(), static_cast<i32>(text.size())));
  g_GameSettings.steamcloud = 0;
  EXPECT_FALSE(Settings_LoadGameFromCloud("config.cfg"));
  EXPECT_FALSE(Settings_SaveGameToCloud("config.cfg"));
  EXPECT_EQ(g_GameSettings.fx_volume, GameSettings{}.fx_volume);
  g_GameSettings.steamcloud = 1;
  EXPECT_TRUE(Settings_LoadGameFromCloud("config.cfg"));
  EXPECT_EQ(g_GameSettings.fx_volume, 7);
  const std::string old = Replace(Settings_FormatGame(GameSettings{}), "set version \"103\"", "set version \"102\"");
  ASSERT_TRUE(Cloud_FileWrite("config.cfg", old.data(), static_cast<i32>(old.size())));
  Console_Clear();
  EXPECT_FALSE(Settings_LoadGameFromCloud("config.cfg"));
  EXPECT_EQ(g_GameSettings.fx_volume, 7);
  EXPECT_TRUE(Console_Contains(L"Steam Cloud copy of config.cfg: version 102 is not 103"));
  // The copy written is the local file's text.
  ASSERT_TRUE(Settings_SaveGameToCloud("config.cfg"));
  text = Settings_GameFileText();
  std::string back(text.size(), '\0');
  EXPECT_EQ(Cloud_FileRead("config.cfg", back.data(), static_cast<i32>(back.size())), static_cast<i32>(text.size()));
  EXPECT_EQ(back, text);
  g_GameSettings = GameSettings{};
}

TEST_F(CloudOn, AvatarImageBecomesATextureWithItsTexels) {
  g_VideoSettings.vid_width = 64;
  g_VideoSettings.vid_height = 64;
  ASSERT_TRUE(Gfx_OpenWindow(true));
  ASSERT_TRUE(Gfx_CreateDevice());
  const std::vector<u8> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 10, 20, 30, 0};
  const i32 image = OnlineService_Layer()->SetAvatarForTests(online::MakeUserId(9), 2, 2, rgba);
  ASSERT_NE(image, 0);
  i32 w = 0, h = 0;
  GfxTexture* t = Steam_AvatarToTexture(image, &w, &h);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  GfxLockedRect r;
  ASSERT_TRUE(t->LockRect(&r));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const u8* px = static_cast<const u8*>(r.bits) + y * r.pitch + x * 4;  // B, G, R, A
      const u8* want = &rgba[static_cast<size_t>(y * 2 + x) * 4];
      EXPECT_EQ((std::vector<u8>{px[2], px[1], px[0], px[3]}), (std::vector<u8>{want[0], want[1], want[2], want[3]}))
          << x << "," << y;
    }
  t->UnlockRect();
  Texture_Release(t);
  w = h = -1;
  EXPECT_EQ(Steam_AvatarToTexture(image + 100, &w, &h), nullptr);
  EXPECT_EQ(w, -1);
  Gfx_Shutdown();
}

// The friends list is rebuilt from the service every 10 s; indexes outside
// it answer nothing at both ends.
TEST_F(CloudOn, FriendsRebuildEveryTenSecondsAndCheckTheirIndex) {
  Friends_SetPlayingForTests({L"Ann", L"Bob"});
  EXPECT_EQ(Friends_GetCount(), 2);
  EXPECT_EQ(Friends_GetSteamID(1), online::MakeUserId(1001));
  for (i32 bad : {-1, 2}) {
    EXPECT_EQ(Friends_GetName(bad), nullptr);
    EXPECT_EQ(Friends_GetSteamID(bad), 0u);
    EXPECT_EQ(Friends_GetAvatarTexture(bad), nullptr);
    EXPECT_EQ(Friends_GetAvatarWidth(bad), 0);
  }
  const i32 calls = Friends_RefreshCallsForTests();
  Friends_UpdateTimed(0.1f);  // the first frame rebuilds: the service knows no friends
  EXPECT_EQ(Friends_RefreshCallsForTests(), calls + 1);
  EXPECT_EQ(Friends_GetCount(), 0);
  Friends_UpdateTimed(9.8f);
  EXPECT_EQ(Friends_RefreshCallsForTests(), calls + 1);
  Friends_UpdateTimed(0.3f);
  EXPECT_EQ(Friends_RefreshCallsForTests(), calls + 2);
}

// The friend in a lobby comes from what the service tells of the friends'
// games: it tells none, so no friend of the list is in any lobby, and an id
// that is no lobby's never names one.
TEST_F(CloudOn, FriendInLobbyOnlyFromTheFriendsGames) {
  Friends_SetPlayingForTests({L"Ann", L"Bob"});
  const u64 ids[] = {0, online::MakeUserId(1000), online::MakeLobbyId(0), online::MakeLobbyId(7),
                     online::MakeLobbyId(1000)};
  for (u64 id : ids) EXPECT_EQ(Friends_FindInLobby(id), -1) << id;
  SteamApp_Shutdown();
  EXPECT_EQ(Friends_FindInLobby(online::MakeLobbyId(7)), -1);
}

// The program's start-up takes the cloud copy of config.cfg over the local
// file, and its shut-down leaves both copies byte-identical.
TEST(CloudProgram, ConfigCopyAtStartUpAndShutDown) {
  testing_support::TempDir home;
  const std::string local = home.path() + "/Korvane/config.cfg";
  const std::string cloud =
      home.path() + "/Korvane/online/" + std::to_string(online::MakeUserId(5)) + "/cloud/config.cfg";
  const std::string args = "--frames 2 --online-id 5 --home " + home.path();
  std::string log = testing_support::RunGame(args + " --start screen:160");
  EXPECT_NE(log.find("Start: menu screen 160"), std::string::npos) << log;
  const std::string first = testing_support::ReadFile(local);
  ASSERT_FALSE(first.empty()) << log;
  EXPECT_EQ(testing_support::ReadFile(cloud), first);

  // A cloud copy with another volume wins; the next run reads it back whole.
  const std::string volume = "set fx_volume \"" + std::to_string(GameSettings{}.fx_volume) + "\"";
  ASSERT_NE(first.find(volume), std::string::npos);
  home.Write("Korvane/online/" + std::to_string(online::MakeUserId(5)) + "/cloud/config.cfg",
             Replace(first, volume, "set fx_volume \"7\""));
  log = testing_support::RunGame(args);
  std::string now = testing_support::ReadFile(local);
  EXPECT_NE(now.find("set fx_volume \"7\""), std::string::npos) << log;
  EXPECT_EQ(testing_support::ReadFile(cloud), now);
  EXPECT_EQ(log.find("damaged"), std::string::npos) << log;

  // A copy of version 102 is dropped; shut-down writes the local bytes over it.
  home.Write("Korvane/online/" + std::to_string(online::MakeUserId(5)) + "/cloud/config.cfg",
             Replace(Replace(now, "set version \"103\"", "set version \"102\""), "set fx_volume \"7\"",
                     "set fx_volume \"3\""));
  log = testing_support::RunGame(args);
  EXPECT_NE(log.find("Steam Cloud copy of config.cfg: version 102 is not 103"), std::string::npos) << log;
  now = testing_support::ReadFile(local);
  EXPECT_NE(now.find("set fx_volume \"7\""), std::string::npos);
  EXPECT_EQ(testing_support::ReadFile(cloud), now);

  // With steamcloud 0 the copy is neither read nor written; --offline plays
  // without the service.
  const std::string off = Replace(now, "set steamcloud \"1\"", "set steamcloud \"0\"");
  ASSERT_NE(off, now);
  home.Write("Korvane/config.cfg", off);
  const std::string other = Replace(now, "set fx_volume \"7\"", "set fx_volume \"3\"");
  home.Write("Korvane/online/" + std::to_string(online::MakeUserId(5)) + "/cloud/config.cfg", other);
  log = testing_support::RunGame(args);
  EXPECT_EQ(testing_support::ReadFile(local), off) << log;
  EXPECT_EQ(testing_support::ReadFile(cloud), other);
  log = testing_support::RunGame(args + " --offline");
  EXPECT_NE(log.find("Online service not available; playing offline"), std::string::npos) << log;
  EXPECT_EQ(log.find("Online service: id"), std::string::npos);
}
