// The Flm movie player against a fake texture and a fake clock.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "jpg_test_util.h"
#include "movie/flm_target.h"
#include "movie/movie.h"
#include "platform/system/system.h"
#include "support/test_support.h"

using namespace jpgtest;
using testing_support::FixedTime;

namespace {

// A fake renderer: one texture kept in memory with guard bytes after it.
struct Fake {
  u32 width = 0, height = 0, format = kFlmFormatA8R8G8B8;
  i32 pitch = 0;
  std::vector<u8> texels;
  int creates = 0, releases = 0, locks = 0, draws = 0, passes = 0, skipAfter = -1, stops = 0;
  bool refuseArgb = false;
  f32 lastU = 0, lastV = 0, lastW = 0;
  u32 msPerPass = 10;
} g_Fake;

constexpr int kGuard = 64;

FlmTarget MakeFake() {
  FlmTarget t{};
  t.CreateTexture = [](u32 w, u32 h, u32 format, void** tex) {
    if (g_Fake.refuseArgb && format == kFlmFormatA8R8G8B8) return false;
    ++g_Fake.creates;
    g_Fake.width = w, g_Fake.height = h, g_Fake.format = format;
    g_Fake.pitch = i32(w * 4 + 8);
    g_Fake.texels.assign(std::size_t(g_Fake.pitch) * h + kGuard, 0);
    *tex = &g_Fake;
    return true;
  };
  t.ReleaseTexture = [](void*) { ++g_Fake.releases; };
  t.GetLevelDesc = [](void*, u32* w, u32* h, u32* f) {
    *w = g_Fake.width, *h = g_Fake.height, *f = g_Fake.format;
    return true;
  };
  t.Lock = [](void*, u8** bits, i32* pitch) {
    ++g_Fake.locks;
    *bits = g_Fake.texels.data();
    *pitch = g_Fake.pitch;
    return true;
  };
  t.Unlock = [](void*) {};
  t.GetBackBufferFormat = [](u32* f) {
    *f = kFlmFormatX8R8G8B8;
    return true;
  };
  t.ScreenWidth = [] { return 800u; };
  t.ScreenHeight = [] { return 600u; };
  t.DrawQuad = [](void*, f32, f32, f32 w, f32, f32, f32 u1, f32, f32 v1, u32) {
    ++g_Fake.draws;
    g_Fake.lastU = u1, g_Fake.lastV = v1, g_Fake.lastW = w;
  };
  t.BeginScene = [] { return true; };
  t.EndScene = [] { return true; };
  t.Present = [] { Sys_AdvanceFakeClock(g_Fake.msPerPass); };
  t.PumpMessage = [] { return false; };
  t.InputUpdate = [](f32) { ++g_Fake.passes; };
  t.SkipPressed = [] { return g_Fake.skipAfter >= 0 && g_Fake.passes >= g_Fake.skipAfter; };
  t.SoundUpdate = [] {};
  t.SoundStopMusic = [] { ++g_Fake.stops; };
  return t;
}

const FlmTarget kFake = MakeFake();

void PutLe32(Bytes* b, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = u8(v >> (8 * i));
}

// A movie image from fixture frames.
Bytes MakeFlm(u32 width, u32 height, u32 count, i32 msPerFrame, const std::vector<std::string>& frames) {
  Bytes b(kFlmHeaderBytes, 0);
  PutLe32(&b, 12, width);
  PutLe32(&b, 16, height);
  PutLe32(&b, 20, count);
  PutLe32(&b, 24, u32(msPerFrame));
  for (const std::string& f : frames) {
    Bytes jpeg = Fixture(f);
    const std::size_t at = b.size();
    b.resize(at + 4);
    PutLe32(&b, at, u32(jpeg.size()));
    b.insert(b.end(), jpeg.begin(), jpeg.end());
  }
  return b;
}

// The texture shows the fixture's decode (clipped to the texture).
bool TextureShows(const std::string& fixture) {
  Image img;
  if (Decode(Fixture(fixture), &img) != 0) return false;
  const u32 cols = std::min<u32>(u32(img.width), g_Fake.width), rows = std::min<u32>(u32(img.height), g_Fake.height);
  for (u32 y = 0; y < rows; ++y)
    for (u32 x = 0; x < cols; ++x) {
      const u8* src = &img.pixels[(std::size_t(y) * img.width + x) * 3];
      const u8* dst = &g_Fake.texels[std::size_t(y) * g_Fake.pitch + x * 4];
      if (dst[0] != src[2] || dst[1] != src[1] || dst[2] != src[0]) return false;
    }
  return true;
}

class Flm : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Fake = Fake{};
    Flm_SetTarget(&kFake);
  }
  void TearDown() override {
    Flm_Stop();
    Flm_Release();
    Flm_SetTarget(nullptr);
    for (int i = 0; i < kGuard; ++i) EXPECT_EQ(g_Fake.texels.empty() ? 0 : g_Fake.texels[g_Fake.texels.size() - 1 - i], 0);
  }
  FixedTime clock{1000};
};

}  // namespace

TEST_F(Flm, PlaysFramesInOrderByWallClock) {
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  EXPECT_TRUE(Console_Contains(L"Flm_CreateDecompressTexture(64x64): OK"));
  Bytes movie = MakeFlm(64, 48, 3, 41, {"s420.jpg", "s444.jpg", "s422.jpg"});
  ASSERT_TRUE(Flm_Open(movie.data(), kFlmFromMemory, u32(movie.size())));
  ASSERT_TRUE(Flm_SetFrameRate(24));  // 41 ms per frame
  EXPECT_EQ(Flm_GetMemoryData(), movie.data());
  EXPECT_EQ(Flm_Advance(), 0u);  // the first frame is due at once
  EXPECT_TRUE(TextureShows("s420.jpg"));
  clock.AdvanceMs(40);
  EXPECT_EQ(Flm_Advance(), 0u);
  EXPECT_EQ(g_Fake.locks, 1);
  clock.AdvanceMs(1);
  EXPECT_EQ(Flm_Advance(), 0u);
  EXPECT_TRUE(TextureShows("s444.jpg"));
  EXPECT_TRUE(Flm_Draw());
  EXPECT_FLOAT_EQ(g_Fake.lastU, 1.0f);
  EXPECT_FLOAT_EQ(g_Fake.lastV, 0.75f);
  EXPECT_FLOAT_EQ(g_Fake.lastW, 800.0f);
  clock.AdvanceMs(41);
  EXPECT_EQ(Flm_Advance(), 1u);  // the last frame ends the movie
  EXPECT_TRUE(TextureShows("s422.jpg"));
  EXPECT_FALSE(Flm_IsPlaying());
  EXPECT_FALSE(Flm_Draw());
  EXPECT_EQ(Flm_DecodeFrame(), 3);
}

TEST_F(Flm, LongStallDecodesOneFrameAndWaitsAtMostAnInterval) {
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  Bytes movie = MakeFlm(64, 48, 3, 41, {"s420.jpg", "s444.jpg", "s422.jpg"});
  ASSERT_TRUE(Flm_Open(movie.data(), kFlmFromMemory, u32(movie.size())));
  Flm_Advance();
  clock.AdvanceMs(5000);
  EXPECT_EQ(Flm_Advance(), 0u);
  EXPECT_EQ(g_Fake.locks, 2);
  EXPECT_EQ(Flm_Advance(), 0u);
  EXPECT_EQ(g_Fake.locks, 2);
  clock.AdvanceMs(41);
  Flm_Advance();
  EXPECT_EQ(g_Fake.locks, 3);
}

TEST_F(Flm, LoopingShowsEveryFrameInEveryLap) {
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  // Only the low 16 bits of the count word count.
  Bytes movie = MakeFlm(64, 48, 0x50002, 41, {"s420.jpg", "s444.jpg"});
  ASSERT_TRUE(Flm_Open(movie.data(), kFlmFromMemory | kFlmLoop, u32(movie.size())));
  std::vector<std::string> shown;
  for (int i = 0; i < 6; ++i) {
    Flm_Advance();
    shown.push_back(TextureShows("s420.jpg") ? "a" : TextureShows("s444.jpg") ? "b" : "?");
    clock.AdvanceMs(41);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
  EXPECT_TRUE(Flm_IsPlaying());
  EXPECT_EQ(Flm_Restart(), 0u);
}

TEST_F(Flm, LargerMovieIsClippedAndOddWidthsCopyCorrectly) {
  ASSERT_TRUE(Flm_CreateDecompressTexture(16, 16));
  Bytes movie = MakeFlm(15, 17, 1, 41, {"odd15x17_420.jpg"});
  ASSERT_TRUE(Flm_Open(movie.data(), kFlmFromMemory, u32(movie.size())));
  EXPECT_EQ(Flm_DecodeFrame(), 0);
  EXPECT_TRUE(TextureShows("odd15x17_420.jpg"));
  // Texels outside the movie are never written.
  EXPECT_EQ(g_Fake.texels[15 * 4], 0);
}

TEST_F(Flm, TextureFormatFallsBack) {
  g_Fake.refuseArgb = true;
  ASSERT_TRUE(Flm_CreateDecompressTexture(32, 32));
  EXPECT_EQ(g_Fake.format, kFlmFormatX8R8G8B8);
}

TEST_F(Flm, DamagedMoviesAreRefusedNotDividedBy) {
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  Bytes movie = MakeFlm(64, 48, 3, 0, {"s420.jpg"});
  EXPECT_FALSE(Flm_Open(nullptr, kFlmFromMemory, 500));
  EXPECT_FALSE(Flm_Open(movie.data(), kFlmFromMemory, kFlmHeaderBytes - 1));
  // A zero period: played at a clamped rate.
  ASSERT_TRUE(Flm_Open(movie.data(), kFlmFromMemory, u32(movie.size())));
  EXPECT_FALSE(Flm_SetFrameRate(0));
  EXPECT_EQ(Flm_Advance(), 0u);
  EXPECT_TRUE(TextureShows("s420.jpg"));
  // The second record is missing: refused, the texture keeps the frame.
  clock.AdvanceMs(100);
  EXPECT_EQ(Flm_DecodeFrame(), 1);
  // A record that claims more bytes than the image holds.
  Bytes lying = movie;
  PutLe32(&lying, kFlmHeaderBytes, u32(lying.size()));
  ASSERT_TRUE(Flm_Open(lying.data(), kFlmFromMemory, u32(lying.size())));
  EXPECT_EQ(Flm_DecodeFrame(), 1);
  // A header whose frame does not fit the RGB buffer.
  Bytes huge = MakeFlm(4096, 4096, 1, 41, {"s420.jpg"});
  ASSERT_TRUE(Flm_Open(huge.data(), kFlmFromMemory, u32(huge.size())));
  EXPECT_EQ(Flm_DecodeFrame(), 1);
  // A period longer than a second still gives one frame a second.
  Bytes slow = MakeFlm(64, 48, 2, 5000, {"s420.jpg", "s444.jpg"});
  ASSERT_TRUE(Flm_Open(slow.data(), kFlmFromMemory, u32(slow.size())));
  Flm_Advance();
  clock.AdvanceMs(999);
  Flm_Advance();
  EXPECT_TRUE(TextureShows("s420.jpg"));
  clock.AdvanceMs(1);
  Flm_Advance();
  EXPECT_TRUE(TextureShows("s444.jpg"));
}

TEST_F(Flm, PlaysFromAFile) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  Bytes movie = MakeFlm(64, 48, 3, 41, {"s420.jpg", "s444.jpg", "s422.jpg"});
  PutLe32(&movie, kFlmHeaderBytes + 4 + Fixture("s420.jpg").size(), kFlmFrameBufferBytes + 1);
  std::string path = dir.Write("m.flm", std::string(movie.begin(), movie.end()));
  ASSERT_TRUE(Flm_Open(path.c_str(), 0));
  EXPECT_EQ(Flm_DecodeFrame(), 0);
  EXPECT_TRUE(TextureShows("s420.jpg"));
  EXPECT_EQ(Flm_DecodeFrame(), 1);  // larger than the frame buffer
  EXPECT_EQ(Flm_Restart(), 0u);
  EXPECT_EQ(Flm_DecodeFrame(), 0);
  EXPECT_FALSE(Flm_Open((dir.path() + "/missing.flm").c_str(), 0));
}

TEST_F(Flm, LoopingFileMovieStartsAgainByName) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  Bytes movie = MakeFlm(64, 48, 2, 41, {"s420.jpg", "s444.jpg"});
  std::string path = dir.Write("loop.flm", std::string(movie.begin(), movie.end()));
  ASSERT_TRUE(Flm_Open(path.c_str(), kFlmLoop));
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    Flm_Advance();
    shown.push_back(TextureShows("s420.jpg") ? "a" : TextureShows("s444.jpg") ? "b" : "?");
    clock.AdvanceMs(41);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
  EXPECT_TRUE(Flm_IsPlaying());
}

TEST_F(Flm, ModalPlayEndsAtTheLastFrameOrOnSkip) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  Bytes movie = MakeFlm(64, 48, 3, 41, {"s420.jpg", "s444.jpg", "s422.jpg"});
  std::string path = dir.Write("dlogo.flm", std::string(movie.begin(), movie.end()));
  EXPECT_TRUE(Flm_PlayModal(path.c_str(), 24, false));
  EXPECT_EQ(g_Fake.locks, 3);
  EXPECT_TRUE(TextureShows("s422.jpg"));
  EXPECT_GT(g_Fake.draws, 3);
  EXPECT_EQ(Flm_GetMemoryData(), nullptr);
  // Looping, skipped after five passes.
  g_Fake.passes = 0;
  g_Fake.skipAfter = 5;
  EXPECT_TRUE(Flm_PlayModal(path.c_str(), 24, true));
  EXPECT_EQ(g_Fake.passes, 5);
  EXPECT_EQ(g_Fake.stops, 1);
  EXPECT_FALSE(Flm_IsPlaying());
  EXPECT_FALSE(Flm_PlayModal((dir.path() + "/missing.flm").c_str(), 24, false));
}

// Start-up keeps both menu movies in memory and loops "menu.flm" from its
// image; a missing one is logged and leaves the menus without it.
TEST_F(Flm, MenuMoviesAreLoadedOnceAndMenuLoops) {
  testing_support::TempDir dir;
  const std::string oldData = Sys_GetDataDir();
  Sys_SetDataDir(dir.path());
  ASSERT_TRUE(Flm_CreateDecompressTexture(64, 64));
  Bytes movie = MakeFlm(64, 48, 2, 41, {"s420.jpg", "s444.jpg"});
  dir.Write("MENU.FLM", std::string(movie.begin(), movie.end()));
  Console_Clear();
  MenuMovies_Load();
  ASSERT_NE(g_MenuMovies.menu, nullptr);
  EXPECT_EQ(g_MenuMovies.menuSize, movie.size());
  EXPECT_EQ(g_MenuMovies.guib, nullptr);
  EXPECT_TRUE(Console_Contains(L"guib.flm: cannot be read; the menus have no background movie"));
  EXPECT_EQ(Flm_GetMemoryData(), g_MenuMovies.menu);
  EXPECT_TRUE(Flm_IsPlaying());
  // Looping from memory at 24 frames per second: the second frame is
  // followed by the first again.
  std::string shown;
  for (int i = 0; i < 3; ++i) {
    Flm_Advance();
    shown += TextureShows("s420.jpg") ? "a" : TextureShows("s444.jpg") ? "b" : "?";
    clock.AdvanceMs(42);
  }
  EXPECT_EQ(shown, "aba");
  u8* first = g_MenuMovies.menu;
  MenuMovies_Load();
  EXPECT_EQ(g_MenuMovies.menu, first);
  MenuMovies_Free();
  EXPECT_EQ(g_MenuMovies.menu, nullptr);
  EXPECT_FALSE(Flm_IsPlaying());
  // The freed image is forgotten: a game ending later restarts nothing
  // instead of reading freed memory.
  EXPECT_EQ(Flm_GetMemoryData(), nullptr);
  EXPECT_EQ(Flm_Restart(), 1u);
  EXPECT_FALSE(Flm_IsPlaying());
  Sys_SetDataDir(oldData);
}
