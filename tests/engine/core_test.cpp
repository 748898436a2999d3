#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "support/test_support.h"

using testing_support::TempDir;

TEST(Console, KeepsNewest1025Lines) {
  Console_Clear();
  for (int i = 0; i < 1100; ++i) Console_Printf(L"line %d", i);
  EXPECT_EQ(Console_GetLineCount(), 1025);
  EXPECT_EQ(Console_GetLine(0), L"line 75");
  EXPECT_EQ(Console_GetLine(1024), L"line 1099");
  EXPECT_EQ(Console_GetLine(1025), L"");
  Console_Printf(L"%ls and %hs", L"wide", "narrow");
  EXPECT_TRUE(Console_Contains(L"wide and narrow"));
  Console_Clear();
}

TEST(Console, EightBitArgumentsKeepTheWholeLine) {
  struct Case {
    const char* arg;
    const wchar_t* shown;
  } cases[] = {
      {"/home/joe", L"/home/joe"},
      {"/home/j\xF6rg", L"/home/j\u00F6rg"},          // a Latin-1 byte
      {"/home/j\xC3\xB6rg", L"/home/j\u00F6rg"},     // the same as UTF-8
      {"\xE2\x82\xAC \xC3", L"\u20AC \u00C3"},      // a sequence cut short
      {"\xC0\xAF", L"\u00C0\u00AF"},                  // an overlong form
      {"", L""},
  };
  for (const Case& c : cases) {
    Console_Clear();
    Console_Printf(L"[%hs] %d [%s] %5.1f %c%%", c.arg, 42, c.arg, 2.25, 'x');
    const std::wstring want = L"[" + std::wstring(c.shown) + L"] 42 [" + c.shown + L"]   2.2 x%";
    EXPECT_EQ(Console_GetLine(0), want) << c.arg;
  }
  // Widths, precisions from the arguments and the other conversions.
  Console_Clear();
  Console_Printf(L"%-4hs|%*d|%.*ls|%lld|%zu|%04x|%lc|%c|%hs", "ab", 5, 7, 2, L"wide", -9000000000LL,
                 static_cast<size_t>(3), 0xBEEFu, static_cast<wint_t>(L'\u00E9'), 0xE9, static_cast<const char*>(nullptr));
  EXPECT_EQ(Console_GetLine(0), L"ab  |    7|wi|-9000000000|3|beef|\u00E9|\u00E9|(null)");
  // An overlong line keeps what fits, marked.
  Console_Clear();
  const std::string longArg(3000, 'z');
  Console_Printf(L"%hs", longArg.c_str());
  EXPECT_EQ(Console_GetLine(0), std::wstring(2047, L'z') + L"...");
  Console_Clear();
}

TEST(Console, DoaCommandToggles) {
  g_ConsoleDoaMode = 0;
  Console_Execute(L"doa");
  EXPECT_EQ(g_ConsoleDoaMode, 1);
  EXPECT_TRUE(Console_Contains(L"$DOA mode active"));
  Console_Execute(L"doa");
  EXPECT_EQ(g_ConsoleDoaMode, 0);
}

TEST(Console, SwitchesFlipTheirFlags) {
  struct Case {
    const wchar_t* command;
    u8* flag;
    const wchar_t* on;
  } cases[] = {
      {L"fps", &g_ShowFrameRate, L"Frame rate: on"},
      {L" SpawnPoints ", &g_ShowSpawnPoints, L"Spawn points: on"},
      {L"physicsdebug", &g_ShowPhysicsDebug, L"Physics debug view: on"},
  };
  for (const Case& c : cases) {
    *c.flag = 0;
    Console_Clear();
    Console_Execute(c.command);
    EXPECT_EQ(*c.flag, 1) << c.command;
    EXPECT_TRUE(Console_Contains(c.on)) << c.command;
    Console_Execute(c.command);
    EXPECT_EQ(*c.flag, 0) << c.command;
  }
  Console_Clear();
  Console_Execute(L"nosuchthing");
  EXPECT_TRUE(Console_Contains(L"Unknown command: nosuchthing"));
  Console_Clear();
}

TEST(Files, LoadAddsZeroedSlackAndRefusesEmptyFiles) {
  TempDir dir;
  Sys_SetDataDir(dir.path());
  dir.Write("Data/File.bin", "abc");
  dir.Write("empty.bin", "");
  u32 size = 0;
  u8* buf = File_LoadA("data\\file.BIN", &size);
  ASSERT_NE(buf, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(buf[0], 'a');
  for (int i = 3; i < 3 + 1024; ++i) ASSERT_EQ(buf[i], 0);
  delete[] buf;
  EXPECT_EQ(File_LoadA("empty.bin", &size), nullptr);
  EXPECT_EQ(File_LoadA("missing.bin", &size), nullptr);
  EXPECT_EQ(File_LoadA(nullptr, &size), nullptr);
}

TEST(Files, CurrentFileReadsWholeCountsOnly) {
  TempDir dir;
  std::wstring path = Sys_Utf8ToWide(dir.path() + "/save.cfg");
  ASSERT_TRUE(File_OpenWrite(path.c_str()));
  ASSERT_TRUE(File_Write("0123456789", 10));
  File_Close();
  ASSERT_TRUE(File_OpenRead(path.c_str()));
  EXPECT_EQ(File_GetSize(), 10u);
  char b[8] = {};
  ASSERT_TRUE(File_Read(b, 2));
  EXPECT_EQ(b[0], '0');
  File_Skip(3);
  ASSERT_TRUE(File_Read(b, 5));
  EXPECT_EQ(b[0], '5');
  EXPECT_FALSE(File_Read(b, 1));  // nothing left
  File_Close();
  EXPECT_FALSE(File_Read(b, 1));  // no current file
  EXPECT_FALSE(File_OpenRead(L"/nonexistent/x"));
}

TEST(Math, RandMatchesClassicRuntimeSequence) {
  Math_SeedRandom(1);
  // The first values of the classic generator seeded with 1.
  EXPECT_EQ(Math_Rand(), 41);
  EXPECT_EQ(Math_Rand(), 18467);
  EXPECT_EQ(Math_Rand(), 6334);
  Math_SeedRandom(1);
  for (int i = 0; i < 10000; ++i) {
    f32 r = Math_RandomFloat(2.0f, 4.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 4.0f);
  }
}

TEST(Math, AngleDifferenceWrapsIntoHalfOpenRange) {
  struct { f64 a, b, want; } cases[] = {
      {0, 90, 90}, {90, 0, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, -180}, {0, -180, -180}, {0, 540, -180},
  };
  for (auto c : cases) EXPECT_NEAR(Math_AngleDifference(c.a, c.b), c.want, 1e-9) << c.a << " " << c.b;
}

TEST(Math, DistancesAndCone) {
  EXPECT_FLOAT_EQ(Math_Distance2D(0, 0, 3, 4), 5.0f);
  EXPECT_FLOAT_EQ(Math_Distance3D({1, 2, 3}, {1, 2, 5}), 2.0f);
  Math_SeedRandom(7);
  Vec3 axis{0, 0, 1};
  for (int i = 0; i < 1000; ++i) {
    Vec3 d;
    Math_RandomDirectionInCone(&d, axis, 0.2f);
    ASSERT_NEAR(Vec3_Length(d), 1.0f, 1e-4f);
    ASSERT_GE(Vec3_Dot(d, axis), std::cos(0.2f) - 1e-4f);
  }
}

TEST(Text, ReadLineDropsCarriageReturnAndBoundsTarget) {
  const char src[] = "ab\r\ncd";
  char line[8];
  i32 used = Text_ReadLine(src, line, 6, sizeof line);
  EXPECT_EQ(used, 4);
  EXPECT_STREQ(line, "ab");
  used = Text_ReadLine(src + 4, line, 2, sizeof line);
  EXPECT_EQ(used, 2);
  EXPECT_STREQ(line, "cd");
  char tiny[3];
  Text_ReadLine("abcdef\n", tiny, 7, sizeof tiny);
  EXPECT_STREQ(tiny, "ab");
  char p[] = "a/b/c";
  Path_ToBackslashes(p);
  EXPECT_STREQ(p, "a\\b\\c");
}

TEST(Timer, FixedFrameTimeAndClamp) {
  testing_support::FixedTime t(0, 0.5f);
  u32 before = Timer_GetFrameCount();
  Timer_Tick();
  EXPECT_EQ(Timer_GetFrameCount(), before + 1);
  EXPECT_FLOAT_EQ(Timer_GetFrameTime(), 0.5f);
  EXPECT_FLOAT_EQ(Timer_ClampFrameTime(0.5f), kMaxFrameTime);
  EXPECT_FLOAT_EQ(Timer_ClampFrameTime(0.01f), 0.01f);
  EXPECT_FLOAT_EQ(Timer_ClampFrameTime(-1.0f), 0.0f);
}

TEST(CommandLine, OriginalOptions) {
  CommandLine cl;
  std::wstring err;
  ASSERT_TRUE(CommandLine_Parse({L"-w", L"/res", L"800", L"600", L"-Hz", L"75", L"/maxchannels", L"16",
                                 L"+connect", L"1234", L"unknownword"},
                                &cl, &err));
  EXPECT_TRUE(cl.windowed);
  EXPECT_EQ(cl.resWidth, 800);
  EXPECT_EQ(cl.resHeight, 600);
  EXPECT_EQ(cl.refresh, 75);
  EXPECT_EQ(cl.maxchannels, 16);
  EXPECT_TRUE(cl.hasConnect);
  EXPECT_EQ(cl.connectTarget, L"1234");
  for (auto bad : std::vector<std::vector<std::wstring>>{{L"-res", L"800"}, {L"-res", L"x", L"y"},
                                                          {L"-Hz"}, {L"+connect"}, {L"-maxchannels", L"-3"}})
    EXPECT_FALSE(CommandLine_Parse(bad, &cl, &err));
}

// The command line comes after pcini.txt and wins over it.
TEST(CommandLine, AppliedOverTheVideoSettings) {
  const VideoSettings saved = g_VideoSettings;
  const i32 savedMode = g_DisplayMode;
  Settings_ParseVideo("set vid_width \"1024\"\nset vid_height \"768\"\nset vid_windowed \"0\"\n", &g_VideoSettings);
  CommandLine cl;
  std::wstring err;
  ASSERT_TRUE(CommandLine_Parse({L"-res", L"800", L"600", L"/b", L"-Hz", L"50"}, &cl, &err));
  CommandLine_Apply(cl);
  EXPECT_EQ(g_VideoSettings.vid_width, 800);
  EXPECT_EQ(g_VideoSettings.vid_height, 600);
  EXPECT_EQ(g_VideoSettings.vid_refresh, 50);
  EXPECT_EQ(g_VideoSettings.vid_borderless, 1);
  EXPECT_EQ(g_DisplayMode, 2);
  g_VideoSettings = saved;
  g_DisplayMode = savedMode;
}

TEST(CommandLine, DeveloperOptions) {
  const char* argv[] = {"korvane", "--headless", "--frames", "60", "--log", "-w"};
  RunOptions r;
  std::vector<std::wstring> rest;
  std::wstring err;
  ASSERT_TRUE(RunOptions_Parse(6, const_cast<char**>(argv), &r, &rest, &err));
  EXPECT_TRUE(r.headless);
  EXPECT_EQ(r.frames, 60);
  EXPECT_TRUE(r.log);
  EXPECT_EQ(rest, std::vector<std::wstring>{L"-w"});
  const char* bad1[] = {"korvane", "--frames", "x"};
  EXPECT_FALSE(RunOptions_Parse(3, const_cast<char**>(bad1), &r, &rest, &err));
  const char* bad2[] = {"korvane", "--bogus"};
  EXPECT_FALSE(RunOptions_Parse(2, const_cast<char**>(bad2), &r, &rest, &err));
  // --bot takes a seed only when the next word is a number.
  const char* bot1[] = {"korvane", "--bot", "17", "--log"};
  ASSERT_TRUE(RunOptions_Parse(4, const_cast<char**>(bot1), &r, &rest, &err));
  EXPECT_TRUE(r.bot && r.hasBotSeed && r.log);
  EXPECT_EQ(r.botSeed, 17u);
  const char* bot2[] = {"korvane", "--bot", "--log"};
  ASSERT_TRUE(RunOptions_Parse(3, const_cast<char**>(bot2), &r, &rest, &err));
  EXPECT_TRUE(r.bot && r.log);
  EXPECT_FALSE(r.hasBotSeed);
  const char* bot3[] = {"korvane", "--bot", "-w"};
  ASSERT_TRUE(RunOptions_Parse(3, const_cast<char**>(bot3), &r, &rest, &err));
  EXPECT_FALSE(r.hasBotSeed);
  EXPECT_EQ(rest, std::vector<std::wstring>{L"-w"});
}

// The online options, and --start screen:N with the menus' screen ids.
TEST(CommandLine, OnlineOptionsAndStartScreen) {
  RunOptions r;
  std::vector<std::wstring> rest;
  std::wstring err;
  const char* none[] = {"korvane"};
  ASSERT_TRUE(RunOptions_Parse(1, const_cast<char**>(none), &r, &rest, &err));
  EXPECT_TRUE(r.service);  // the program starts the service unless told not to
  const char* on[] = {"korvane", "--online-id", "42", "--persona", "Ann", "--discovery", "lan",
                      "--lobby-dir", "/tmp/x", "--peer", "10.0.0.2:27000", "--peer", "h:1", "--start", "screen:160"};
  ASSERT_TRUE(RunOptions_Parse(15, const_cast<char**>(on), &r, &rest, &err)) << Sys_WideToUtf8(err);
  EXPECT_EQ(r.onlineId, 42u);
  EXPECT_EQ(r.persona, "Ann");
  EXPECT_EQ(r.discovery, "lan");
  EXPECT_EQ(r.lobbyDir, "/tmp/x");
  EXPECT_EQ(r.peers, (std::vector<std::string>{"10.0.0.2:27000", "h:1"}));
  EXPECT_EQ(r.start, "screen:160");
  const char* off[] = {"korvane", "--offline"};
  ASSERT_TRUE(RunOptions_Parse(2, const_cast<char**>(off), &r, &rest, &err));
  EXPECT_FALSE(r.service);
  const std::vector<std::vector<const char*>> bad = {
      {"korvane", "--online-id", "0"},         {"korvane", "--online-id", "-3"},
      {"korvane", "--discovery", "wan"},       {"korvane", "--peer", "host"},
      {"korvane", "--peer", "host:0"},         {"korvane", "--peer", ":80"},
      {"korvane", "--persona", ""},            {"korvane", "--start", "screen:11"},
      {"korvane", "--start", "screen:0"},      {"korvane", "--start", "screen:x"},
      {"korvane", "--start", "screen:160", "--scene", "s.txt"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b[b.size() - 1]);
    EXPECT_FALSE(RunOptions_Parse(static_cast<int>(b.size()), const_cast<char**>(b.data()), &r, &rest, &err));
    EXPECT_FALSE(err.empty());
  }
}

// "+connect" names either a server or a lobby; the engine object answers the
// game client's questions and goes with the online service at shut-down.
TEST(GameEngine, ConnectTargetAndLifetime) {
  struct Case {
    const wchar_t* text;
    bool server;
    u32 address;
    u16 port;
  } cases[] = {
      {L"10.0.0.7:27015", true, 0x0A000007u, 27015}, {L"255.255.255.255:1", true, 0xFFFFFFFFu, 1},
      {L"109775241234", false, 0, 0},                {L"1.2.3.256:80", false, 0, 0},
      {L"1.2.3.4:0", false, 0, 0},                   {L"1.2.3.4:65536", false, 0, 0},
      {L"1.2.3:80", false, 0, 0},                    {L"1..3.4:80", false, 0, 0},
      {L"1.2.3.4:80x", false, 0, 0},                 {L"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Sys_WideToUtf8(c.text));
    u32 address = 0;
    u16 port = 0;
    EXPECT_EQ(Connect_ParseServerAddress(c.text, &address, &port), c.server);
    if (c.server) {
      EXPECT_EQ(address, c.address);
      EXPECT_EQ(port, c.port);
    }
    g_CommandLine = CommandLine{};
    g_CommandLine.hasConnect = true;
    g_CommandLine.connectTarget = c.text;
    SteamGame_InitializeGameEngine();
    ASSERT_NE(SteamGame_GetEngine(), nullptr);
    // A server is connected to at once; anything else waits for the menus.
    EXPECT_EQ(g_PendingConnect.pending, c.server ? 0 : 1);
    if (!c.server) {
      EXPECT_EQ(g_PendingConnect.lobbyId, c.text);
    }
    SteamApp_Shutdown();
    EXPECT_EQ(SteamGame_GetEngine(), nullptr);
    EXPECT_EQ(g_PendingConnect.pending, 0);
  }
  g_CommandLine = CommandLine{};

  SteamApp_Startup();
  EXPECT_FALSE(Steam_IsRunning());  // no online service on this machine
  EXPECT_FALSE(SteamApp_IsSampleUiActive());
  SteamGame_InitializeGameEngine();
  IGameEngine* engine = SteamGame_GetEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetGameTickCount(), SteamApp_GetTickMs());
  EXPECT_FALSE(engine->IsKeyHeld(0x10));
  Engine_CancelQuit();
  engine->RequestQuit();
  EXPECT_TRUE(Engine_QuitRequested());
  Engine_CancelQuit();
  SteamApp_Shutdown();
}
