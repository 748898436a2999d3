// Start-up, the main loop and shut-down of the program.
#include <chrono>
#include <filesystem>
#include <random>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "movie/movie.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "platform/window/window.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

std::wstring g_appDataFolder;
bool g_quit = false;
bool g_started = false;
i32 g_startupFailureStatus = 1;

// A seed that differs between launches: the process clock starts near 0 at
// every launch, so the seed comes from the system's entropy and the wall
// clock instead.
u32 LaunchSeed() {
  u32 seed = static_cast<u32>(std::chrono::system_clock::now().time_since_epoch().count());
  try {
    std::random_device entropy;
    seed ^= entropy();
  } catch (...) {
    // No entropy source: the wall clock alone.
  }
  return seed;
}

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
  // The cloud copy wins over the local file, before any setting is used.
  Settings_LoadGameFromCloud("config.cfg");
  Settings_ApplyFirstStartGame();
  // The profiles (and their cloud copy) right after the settings.
  SaveFiles_LoadProfiles();
  // Sound: the volumes of the settings just read.
  Sound_ApplyVolumes();
  // (the timer goes here)
  Camera_Init();

  // Physics comes before the object registry, whose objects may make bodies.
  // A failed start leaves physics off; every physics call then does nothing.
  Console_Printf(L"---- Initializing Physics ----");
  PhysicsInitialize(-9.8f, 1, 0);

  // The HUD textures; without them the game runs on with less drawn.
  Hud_LoadTextures();
  Hud_SetFadeLevel(255);
  // The achievements' icon cache and their not-achieved icon.
  SteamGame_InitializeAchievements();

  // The object registry and the model template of every object; a missing
  // registry leaves the world without objects but the game still runs.
  Console_Printf(L"---- Loading Registry ----");
  int registered = RegObject_RegisterObjects("registry.txt");
  Console_Printf(L"NumRegistered: %d", registered);
  int loaded = RegObject_LoadAll(true);
  Console_Printf(L"Num game objects loaded: %d", loaded);
  Gibs_LoadModels();
  // The menu system, with the auto-perk lists over their defaults (without
  // that read the shut-down save would overwrite the player's lists); its
  // failure is logged and the game runs on.
  gui_initialize();
  Gui_ResetFriendsTicker();
  // The particle templates, then the decal pool's budget and lifetime.
  Effects_CreateTemplates();
  World_SetDecalLimits();
  // The user-made levels under "custom\".
  Level_ScanCustomLevels();

  // The weapon table (filled in code).
  World_ClearPlayerSlotTable();
  g_WeaponCount = WeaponTable_Init();
  // The score tables and mission scores need the weapon table (the perk
  // snapshot); the mission table comes after them.
  SaveFiles_LoadScores();
  Missions_Init();

  Level_ClearWallTable();
  // The menus' background movies and the menu music.
  MenuMovies_Load();
  Music_Play("main.wav", 1);
  // The tutorial preference is read (and written when missing) once here.
  Tutorial_IsEnabled();
  // No game in progress and not paused.
  World_InitFlags();
  // Gamma: the brightness setting (+ 20) applied to the display's ramp.
  Gfx_SetBrightness(g_GameSettings.brightness + 20);
  // The LZO check: without it host states go out uncompressed.
  Net_InitCompression();
  g_GameDataLoaded = 1;
  return true;
}

}  // namespace

MenuMovies g_MenuMovies;

void MenuMovies_Load() {
  // Loaded once: the movie player may hold on to an image.
  if (!g_MenuMovies.menu) g_MenuMovies.menu = File_LoadA("menu.flm", &g_MenuMovies.menuSize);
  if (!g_MenuMovies.guib) g_MenuMovies.guib = File_LoadA("guib.flm", &g_MenuMovies.guibSize);
  if (!g_MenuMovies.menu) Console_Printf(L"menu.flm: cannot be read; the menus have no background movie");
  if (!g_MenuMovies.guib) Console_Printf(L"guib.flm: cannot be read; the menus have no background movie");
  // Flags 5: from memory, looping.
  if (g_MenuMovies.menu && Flm_Open(g_MenuMovies.menu, 5, g_MenuMovies.menuSize)) Flm_SetFrameRate(24);
}

void MenuMovies_Free() {
  // The player may be reading one of the images.
  Flm_ForgetImage(g_MenuMovies.menu);
  Flm_ForgetImage(g_MenuMovies.guib);
  delete[] g_MenuMovies.menu;
  delete[] g_MenuMovies.guib;
  g_MenuMovies = {};
}

const std::wstring& Engine_GetAppDataFolder() { return g_appDataFolder; }

void Engine_RequestQuit() { g_quit = true; }

bool Engine_QuitRequested() { return g_quit; }

void Engine_CancelQuit() { g_quit = false; }

i32 Engine_GetStartupFailureStatus() { return g_startupFailureStatus; }

bool Engine_Startup(const std::vector<std::wstring>& gameArgs) {
  g_quit = false;
  g_startupFailureStatus = 1;
  Sys_DebugOutput("Korvane: start-up");
  // The online service first; the game runs offline without it.
  SteamApp_Startup();
  Settings_SetVideoDefaults(&g_VideoSettings);
  LogBanner();
  FindAppDataFolder();

  std::string ini = Settings_VideoPath();
  const bool firstStart = ini.empty() || !std::filesystem::exists(ini);
  if (!ini.empty()) Settings_LoadVideo(ini);

  std::wstring error;
  if (!CommandLine_Parse(gameArgs, &g_CommandLine, &error)) {
    Console_Printf(L"Command line: %ls", error.c_str());
    return false;
  }
  CommandLine_Apply(g_CommandLine);

  // The window (hidden and off screen with --headless).
  if (!Gfx_OpenWindow(g_RunOptions.headless)) return false;

  const u32 seed = g_RunOptions.hasSeed ? g_RunOptions.seed : LaunchSeed();
  Math_SeedRandom(seed);
  Console_Printf(L"Random seed: %u", seed);
  // A fixed frame time: the whole run, menus included, on the frame clock.
  if (g_RunOptions.fixedFrameTime > 0) {
    Timer_SetFixedFrameTime(g_RunOptions.fixedFrameTime);
    Timer_FollowFrames();
  }
  if (g_RunOptions.bot) Bot_Start(g_RunOptions.hasBotSeed ? g_RunOptions.botSeed : seed);

  // The graphics device (a fatal failure when missing).
  if (!Gfx_CreateDevice()) return false;
  if (firstStart) Settings_ChooseFirstStartVideo(Gfx_GetRendererName());

  // Input starts once the window and device exist; headless runs go
  // without devices, so no pad or joystick is ever found there.
  if (!Input_Init(!g_RunOptions.headless)) return false;
  if (!g_RunOptions.inputScript.empty() && !InputScript_Load(g_RunOptions.inputScript)) return false;
  // The engine object, then the game client over it.
  SteamGame_InitializeGameEngine();

  // Start-up sequence: fonts and the gamma probe, the sound driver, then the
  // splash while the game data load, faded out at the end.
  if (!Font_Init()) Console_Printf(L"...text will not be drawn");
  Gfx_ProbeGamma();

  // The sound driver: without a device the game runs silent.
  Console_Printf(L"---- Initializing Sound ----");
  Sound_Init();

  // The movie texture (1024 x 512, else the screen's size), then the logo
  // movie played modally.
  if (!Flm_CreateDecompressTexture(1024, 512) &&
      !Flm_CreateDecompressTexture(static_cast<u32>(Gfx_GetScreenWidth()), static_cast<u32>(Gfx_GetScreenHeight()))) {
    Console_Printf(L"Flm_CreateDecompressTexture(): Failed");
    Window_FatalError("Error", "Error: Flm_CreateDecompressTexture(): Failed");
    Sound_Shutdown();
    return false;
  }
  Console_Printf(L"Flm_CreateDecompressTexture(): OK");
  Console_Printf(L"---- Logo sequence ----");
  // A headless run shows nothing: the logo's frames are all decoded, but
  // without waiting for the display's pace.
  Flm_PlayModal("dlogo.flm", g_RunOptions.headless ? 1000 : 24, false);

  Splash_Load();
  Gfx_DrawLoadingProgress(L"", 0, 0);

  if (!Engine_Init()) {
    Sound_Shutdown();
    return false;
  }
  Console_Printf(L"Engine_Init(): OK");
  Splash_FadeOut();
  // --show-level: a level with characters on it in place of the game.
  if (!g_RunOptions.showLevel.empty()) ShowLevel_Start(g_RunOptions.showLevel);
  // --start: a bare game stage; --scene: its script of world calls.
  if (!g_RunOptions.start.empty() && !DevStart_Begin(g_RunOptions.start)) {
    g_startupFailureStatus = g_DevStartFailureStatus;
    Sound_Shutdown();
    return false;
  }
  if (!g_RunOptions.scene.empty() && !DevScene_Load(g_RunOptions.scene)) {
    Sound_Shutdown();
    return false;
  }
  g_started = true;
  return true;
}

int Engine_Run() {
  int rc = MainLoop_Run();
  PlayLog_Finish();
  // --screenshot: the last presented frame.
  if (!g_RunOptions.screenshot.empty()) Gfx_SaveScreenshot(g_RunOptions.screenshot);
  return rc;
}

void Engine_Shutdown() {
  if (!g_started) {
    // A failed start-up saves nothing; only input, the movie buffers, the
    // window and the device go.
    Input_Shutdown();
    Flm_Release();
    Gfx_Shutdown();
    SteamApp_Shutdown();
    return;
  }
  g_started = false;
  // What changed of the statistics goes out before anything else stops.
  Stats_StoreNow();
  // The movies stop before anything is saved.
  Flm_Stop();
  SaveFiles_SaveAll();
  std::string ini = Settings_VideoPath();
  if (!ini.empty()) Settings_SaveVideo(ini);
  // The world: the kill log, queued game events, every actor (their loop
  // sounds stop here), then the model templates and the object definitions.
  KillLog_Clear();
  NetEvents_Clear();
  // What the online game's packets came to.
  if (Steam_IsRunning()) {
    Transport_LogTotals();
    Net_LogGameTotals();
  }
  ShowLevel_Stop();
  DevScene_Clear();
  // The world-object lists (each frees its model actors), then the actors.
  Projectile_ClearAll();
  Mine_ClearAll();
  HomingShot_DeleteAll();
  Chickens_DeleteAll();
  Effects_Clear();
  // Every world list, the roster, the walls and the physics actors.
  World_ResetAll();
  Actor_DestroyAll();
  // The roster held pointers into the list just freed.
  Players_Clear();
  // The renderer's effect lists (the actors took theirs with them).
  Effects_ReleaseAll();
  // The menu and HUD textures and the HUD's message list.
  Menu_FreeTextures();
  Hud_FreeTextures();
  Hud_ClearMessages();
  Cal3DActor_FreeAll();
  RegObject_FreeAll();
  // Physics goes last of the world, after every actor released its bodies.
  Physics_Shutdown();
  DevStart_Stop();
  // The templates' renderables (their textures go with the texture cache).
  Cal3DRenderableActor_FreeAll();
  // Sound and input go down before config.cfg is written.
  Sound_Shutdown();
  Input_Shutdown();
  InputScript_Clear();
  std::string cfg = Settings_GamePath();
  if (!cfg.empty()) Settings_SaveGame(cfg);
  Settings_SaveGameToCloud("config.cfg");
  // The log is cleared; the movie texture, the device objects, the device
  // and the window go last.
  Console_Clear();
  Flm_Release();
  MenuMovies_Free();
  Gfx_Shutdown();
  Console_Printf(L"Engine_Shutdown(): OK");
  g_GameDataLoaded = 0;
  // The game client and the engine object go after the window; the online
  // service stops last.
  SteamApp_Shutdown();
}
