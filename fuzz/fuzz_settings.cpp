// The settings files: config.cfg and pcini.txt text, and the round trip of
// whatever was accepted through the writer and back.
#include <string_view>

#include "engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GameSettings game;
  if (Settings_ParseGame(text, &game)) {
    GameSettings again;
    if (!Settings_ParseGame(Settings_FormatGame(game), &again)) __builtin_trap();
    if (Settings_FormatGame(again) != Settings_FormatGame(game)) __builtin_trap();
  }
  VideoSettings video;
  Settings_ParseVideo(text, &video);
  // Counts read from outside stay inside what the menus can set.
  if (video.particledetail > 2 || video.corpsesdetail < 0 || video.corpsesdetail > 100) __builtin_trap();
  if (g_VideoSettings.particledetail > 2 || g_VideoSettings.corpsesdetail > 100) __builtin_trap();
  VideoSettings again;
  if (!Settings_ParseVideo(Settings_FormatVideo(video), &again)) __builtin_trap();
  if (Settings_FormatVideo(again) != Settings_FormatVideo(video)) __builtin_trap();
  return 0;
}
