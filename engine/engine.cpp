// Start-up, the main loop and shut-down of the program.
#include "engine/engine.h"
#include "platform/system/system.h"

namespace {

std::wstring g_appDataFolder;
bool g_quit = false;
bool g_started = false;

void LogBanner() {
  Console_Printf(L"Korvane");
  Console_Printf(L"------------------------------------------");
}

// The application-data folder is found or created; without it the game still
// runs but saves nothing.
void FindAppDataFolder() {
  std::string base = Sys_GetAppDataDir();
  std::string home = Sys_GetGameHomeDir();
  if (base.empty() || home.empty()) {
    g_appDataFolder.clear();
    Console_Printf(L"Application data folder not found; settings will not be saved");
    return;
  }
  g_appDataFolder = Sys_Utf8ToWide(base);
  Console_Printf(L"Application data folder: %ls", Sys_Utf8ToWide(home).c_str());
}

// The game-data load: each subsystem adds its step in the documented order.
bool Engine_Init() {
  Console_Printf(L"---- Loading game settings ----");
  std::string cfg = Settings_GamePath();
  if (!cfg.empty()) Settings_LoadGame(cfg);
  // (sound and timer go here)
  Camera_Init();
  g_GameDataLoaded = 1;
  return true;
}

}  // namespace

const std::wstring& Engine_GetAppDataFolder() { return g_appDataFolder; }

void Engine_RequestQuit() { g_quit = true; }

bool Engine_QuitRequested() { return g_quit; }

void Engine_CancelQuit() { g_quit = false; }

bool Engine_Startup(const std::vector<std::wstring>& gameArgs) {
  g_quit = false;
  Sys_DebugOutput("Korvane: start-up");
  Settings_SetVideoDefaults(&g_VideoSettings);
  LogBanner();
  FindAppDataFolder();

  std::string ini = Settings_VideoPath();
  if (!ini.empty()) Settings_LoadVideo(ini);

  std::wstring error;
  if (!CommandLine_Parse(gameArgs, &g_CommandLine, &error)) {
    Console_Printf(L"Command line: %ls", error.c_str());
    return false;
  }
  CommandLine_Apply(g_CommandLine);

  Math_SeedRandom(g_RunOptions.hasSeed ? g_RunOptions.seed : Sys_TimeGetTime());
  if (g_RunOptions.fixedFrameTime > 0) Timer_SetFixedFrameTime(g_RunOptions.fixedFrameTime);

  // Input starts once the window and device exist; headless runs go
  // without devices, so no pad or joystick is ever found there.
  if (!Input_Init(!g_RunOptions.headless)) return false;
  if (!g_RunOptions.inputScript.empty() && !InputScript_Load(g_RunOptions.inputScript)) return false;

  if (!Engine_Init()) return false;
  Console_Printf(L"Engine_Init(): OK");
  g_started = true;
  return true;
}

int Engine_Run() { return MainLoop_Run(); }

void Engine_Shutdown() {
  if (!g_started) return;
  g_started = false;
  // (sound shuts down here, then input; config.cfg is written after them)
  Input_Shutdown();
  InputScript_Clear();
  std::string ini = Settings_VideoPath();
  if (!ini.empty()) Settings_SaveVideo(ini);
  std::string cfg = Settings_GamePath();
  if (!cfg.empty()) Settings_SaveGame(cfg);
  Console_Printf(L"Engine_Shutdown(): OK");
  g_GameDataLoaded = 0;
}
