#include <gtest/gtest.h>

#include "platform/system/system.h"
#include "support/test_support.h"

using testing_support::TempDir;

TEST(System, GamePathsMapBelowDataFolderIgnoringCase) {
  TempDir dir;
  dir.Write("Levels/GasStation.map", "x");
  Sys_SetDataDir(dir.path());
  EXPECT_EQ(Sys_ResolvePath("levels\\gasstation.MAP"), dir.path() + "/Levels/GasStation.map");
  EXPECT_TRUE(Sys_FileExists("LEVELS\\GASSTATION.MAP"));
  // A missing file keeps its name so it can be created.
  EXPECT_EQ(Sys_ResolvePath("levels\\new.map"), dir.path() + "/Levels/new.map");
  EXPECT_FALSE(Sys_FileExists("levels\\new.map"));
}

TEST(System, UnsafeNamesAreRefused) {
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:x", "a\nb"}) EXPECT_FALSE(Sys_IsSafeName(bad)) << bad;
  EXPECT_TRUE(Sys_IsSafeName("my level 2"));
  for (const char* bad : {"..\\secret", "custom\\..\\..\\x", "/etc/passwd", "c:\\x", ""})
    EXPECT_FALSE(Sys_IsSafeRelativePath(bad)) << bad;
  EXPECT_TRUE(Sys_IsSafeRelativePath("custom\\mylevel\\map.txt"));
}

TEST(System, AtomicWriteReplacesWholeFile) {
  TempDir dir;
  std::string p = dir.path() + "/f.txt";
  ASSERT_TRUE(Sys_WriteFileAtomic(p, "first", 5));
  ASSERT_TRUE(Sys_WriteFileAtomic(p, "2", 1));
  EXPECT_EQ(testing_support::ReadFile(p), "2");
  EXPECT_FALSE(Sys_FileExists(p + ".tmp"));
  EXPECT_FALSE(Sys_WriteFileAtomic(dir.path() + "/no/such/dir/f", "x", 1));
}

TEST(System, AppDataOverrideAndRegistryStore) {
  TempDir dir;
  Sys_SetAppDataOverride(dir.path());
  EXPECT_EQ(Sys_GetGameHomeDir(), dir.path() + "/Korvane");
  std::uint32_t v = 7;
  EXPECT_FALSE(Sys_RegGetDword("Software\\x\\Y\\", "Enable", &v));
  ASSERT_TRUE(Sys_RegSetDword("Software\\x\\Y\\", "Enable", 1));
  ASSERT_TRUE(Sys_RegGetDword("software\\X\\y", "enable", &v));
  EXPECT_EQ(v, 1u);
  Sys_SetAppDataOverride("");
}

TEST(System, FakeClockDrivesBothCounters) {
  Sys_UseFakeClock(true, 0xFFFFFFF0u);
  EXPECT_EQ(Sys_TimeGetTime(), 0xFFFFFFF0u);
  Sys_AdvanceFakeClock(0x20);
  EXPECT_EQ(Sys_TimeGetTime(), 0x10u);  // wraps like timeGetTime
  std::uint64_t c = Sys_QueryPerformanceCounter();
  Sys_AdvanceFakeClock(1000);
  EXPECT_EQ(Sys_QueryPerformanceCounter() - c, Sys_QueryPerformanceFrequency());
  Sys_UseFakeClock(false);
}

TEST(System, CommandLineSplitting) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> want;
  } cases[] = {
      {L"a b  c", {L"a", L"b", L"c"}},
      {L"\"two words\" x", {L"two words", L"x"}},
      {L"a\\\"b", {L"a\"b"}},
      {L"a\\\\\"b c\"", {L"a\\b c"}},
      {L"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Sys_SplitCommandLine(c.line), c.want) << Sys_WideToUtf8(c.line);
}

TEST(System, TextConversionsRoundTrip) {
  std::wstring w = L"K\u00f6rvane \u4e2d \U0001F600";
  EXPECT_EQ(Sys_Utf8ToWide(Sys_WideToUtf8(w)), w);
  EXPECT_EQ(Sys_Utf16ToWide(Sys_WideToUtf16(w)), w);
  EXPECT_EQ(Sys_WideToUtf16(L"\U0001F600").size(), 2u);
  // Broken UTF-8 becomes replacement characters, never a crash.
  EXPECT_EQ(Sys_Utf8ToWide("\xC3"), L"\xFFFD");
}
