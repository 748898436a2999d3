#include "test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "engine/engine.h"
#include "online/gameclient.h"
#include "platform/system/system.h"

namespace {

// Mesa's software rasteriser would start a thread per core in every test
// program that draws (and in every game a test runs), and the suite runs
// many of them at once.
const bool g_rasteriserThreads = [] { return setenv("LP_NUM_THREADS", "2", 0) == 0; }();
// Nor may SDL reach a desktop message bus: without a session, libdbus
// launches a bus daemon through the X display that the tests share, and the
// leak checker then crashed at the exit of a test program after every test
// had passed.
const bool g_noMessageBus = [] { return setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0; }();

}  // namespace

// The leak checker's scan at exit crashed ("Tracer caught signal 11") on a
// dynamic TLS range it had noted from a loaded driver's __tls_get_addr,
// depending only on how the test program happened to be laid out; without
// that noting it scans the threads' own TLS and stacks as before.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::filesystem::path base = std::filesystem::path(KORVANE_BINARY_DIR) / "test-tmp";
  path_ = (base / ("t" + std::to_string(getpid()) + "_" + std::to_string(counter++))).string();
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

FixedTime::FixedTime(unsigned startMs, float frameTime, unsigned seed) {
  Sys_UseFakeClock(true, startMs);
  Timer_SetFixedFrameTime(frameTime);
  Math_SeedRandom(seed);
}

FixedTime::~FixedTime() {
  Sys_UseFakeClock(false);
  Timer_SetFixedFrameTime(0);
}

void FixedTime::AdvanceMs(unsigned ms) { Sys_AdvanceFakeClock(ms); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

int LitPixels(const std::string& path, int x0, int y0, int x1, int y1, int* width, int* height, int above) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return -1;
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  if (width) *width = w;
  if (height) *height = h;
  int lit = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
      lit += p[0] > above && p[1] > above && p[2] > above;
    }
  return lit;
}

void StartOnline(const std::string& persona, const std::string& lobbyDir) {
  g_RunOptions = RunOptions{};
  g_RunOptions.service = true;
  g_RunOptions.persona = persona;
  g_RunOptions.discovery = "local";
  g_RunOptions.lobbyDir = lobbyDir;
  SteamApp_Startup();
  ASSERT_TRUE(Steam_IsRunning());
  SteamGame_InitializeGameEngine();
  ASSERT_NE(g_pGameClient, nullptr);
}

void StopOnline() {
  SteamApp_Shutdown();
  g_RunOptions = RunOptions{};
}

}  // namespace testing_support

namespace testing_support {

bool PollUntil(const std::function<void()>& pump, const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace testing_support
