// Clocks: timeGetTime's and the high-resolution counter's stand-ins, with a
// fake clock that tests and reproducible runs can drive.
#include "platform/system/system.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_start = Clock::now();
bool g_fake = false;
std::uint64_t g_fakeMs = 0;

}  // namespace

std::uint32_t Sys_TimeGetTime() {
  if (g_fake) return static_cast<std::uint32_t>(g_fakeMs);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
  return static_cast<std::uint32_t>(ms);
}

std::uint64_t Sys_QueryPerformanceCounter() {
  if (g_fake) return g_fakeMs * 1000000ull;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - g_start).count());
}

std::uint64_t Sys_QueryPerformanceFrequency() { return 1000000000ull; }

void Sys_Sleep(std::uint32_t ms) {
  if (g_fake) {
    g_fakeMs += ms;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Sys_UseFakeClock(bool on, std::uint32_t startMs) {
  g_fake = on;
  g_fakeMs = startMs;
}

bool Sys_IsFakeClock() { return g_fake; }

void Sys_AdvanceFakeClock(std::uint32_t ms) { g_fakeMs += ms; }
