// The program's entry.
#include <cstdio>

#include "engine/engine.h"
#include "platform/system/system.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> gameArgs;
  std::wstring error;
  if (!RunOptions_Parse(argc, argv, &g_RunOptions, &gameArgs, &error)) {
    std::fprintf(stderr, "korvane: %s\n", Sys_WideToUtf8(error).c_str());
    std::fprintf(stderr,
                 "usage: korvane [--headless] [--frames N] [--log] [--screenshot FILE] [--data DIR]\n"
                 "               [--home DIR] [--input FILE] [--seed N] [--frame-time S] [--realtime]\n"
                 "               [--show-level LEVEL] [--start MODE[:LEVEL] | --start screen:N] [--scene FILE]\n"
                 "               [--start lobby:N[:M] | --start join[:LOBBYID]]\n"
                 "               [--bot [SEED]] [--offline] [--online-id N] [--persona NAME]\n"
                 "               [--discovery local|lan] [--lobby-dir DIR] [--peer HOST:PORT]\n"
                 "               [-w] [-b] [-clipcursor] [-res W H] [-adapter N] [-Hz N] [-maxchannels N]\n");
    return 2;
  }
  Console_SetEcho(g_RunOptions.log);
  if (!g_RunOptions.dataDir.empty()) Sys_SetDataDir(g_RunOptions.dataDir);
  if (!g_RunOptions.homeDir.empty()) Sys_SetAppDataOverride(g_RunOptions.homeDir);

  if (!Engine_Startup(gameArgs)) {
    std::fprintf(stderr, "korvane: start-up failed\n");
    const int status = Engine_GetStartupFailureStatus();
    Engine_Shutdown();
    return status;
  }
  int rc = Engine_Run();
  Engine_Shutdown();
  return rc;
}
