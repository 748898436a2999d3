// Engine frame: what the other subsystems may call of it.
//
// The console log, whole-file loading and the one-current-file calls, the
// settings blocks of config.cfg and pcini.txt, the command line, shared maths
// and random helpers, the frame clock and the frame-level flags, and the
// start-up and shut-down of the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

// ---- Console ---------------------------------------------------------------

// The one log routine. Wide printf format: "%ls" for wide strings, "%hs" or
// "%s" for 8-bit ones. Appends one line (the log keeps the newest 1025).
void Console_Printf(const wchar_t* fmt, ...);
constexpr int kConsoleMaxLines = 1025;
int Console_GetLineCount();
// Line i, 0 the oldest kept; empty past the end.
std::wstring Console_GetLine(int i);
// True when some kept line contains the text.
bool Console_Contains(std::wstring_view text);
void Console_Clear();
// Each line added is also printed to stdout (the --log option).
void Console_SetEcho(bool on);
// Runs a console command such as "doa".
void Console_Execute(std::wstring_view command);
bool Console_IsOpen();
void Console_SetOpen(bool open);
// Console DOA mode, toggled by the "doa" command.
extern u8 g_ConsoleDoaMode;

// ---- Files -----------------------------------------------------------------

// Reads a whole game-data file into a new buffer 1024 bytes larger than the
// file (zero-filled past the end); the caller frees it with delete[].
// Null when the name is null, the file cannot be opened, is empty or cannot
// be read whole. outSize may be null.
u8* File_LoadA(const char* path, u32* outSize);

// The one current file. Paths are game paths (backslashes, any case) or
// absolute host paths such as the application-data folder's.
bool File_OpenWrite(const wchar_t* path);  // mode "w+b"
bool File_OpenRead(const wchar_t* path);   // mode "rb"
bool File_Write(const void* data, u32 n);  // true only when all n were written
bool File_Read(void* buffer, u32 n);       // true only when all n were read
u32 File_GetSize();                        // the position is at the start afterwards
void File_Skip(u32 n);
void File_Close();

// The application-data folder (wide, without a trailing separator); empty
// when it cannot be found. Save files live in "\Korvane\" below it.
const std::wstring& Engine_GetAppDataFolder();

// ---- Settings --------------------------------------------------------------

constexpr u8 kUnboundKey = 255;   // a keyboard action with no key
constexpr u8 kUnboundPad = 18;    // a pad action with no button ("Not Assigned")
constexpr i32 kConfigVersion = 103;

// The config.cfg block. Field names are the file's keys.
struct GameSettings {
  u32 size = sizeof(GameSettings);
  i32 version = kConfigVersion;
  i32 brightness = 50;
  i32 imageblur = 0;
  u8 hdr = 1;
  i32 fx_volume = 100;
  i32 music_volume = 70;
  i32 voice_volume = 100;
  u8 voiceenable = 1;
  u8 pushtotalkenable = 1;
  u8 randomizemusic = 0;
  u8 sound_3d = 1;
  u8 showplayerindicator = 1;
  i32 numpatches = 100;
  u8 reloadiconatcursor = 1;
  u8 showsecondaryweapon = 1;
  i32 defaultmeleeweapon = 0;
  u8 overheadcam = 0;
  u8 cameranudge = 1;
  u8 videogui = 1;
  u8 steamcloud = 1;
  i32 sensitivity = 50;
  u8 jumpinmovementdir = 0;
  u8 autofiremouse = 0;  // also read as "mouseautofire"
  u8 enablecommsmenu = 1;
  u8 usecontroller = 0;
  u8 globalusecontroller = 0;
  u8 forcefeedback = 1;
  u8 autofire = 0;
  u8 showcrosshair = 1;
  u8 swapjoystickyaxis = 0;
  i32 perk_mode = 0;  // 0 random, 1 strategic, 2 automatic
  u8 minimalhud = 0;
  u8 sharedxp = 0;
  u8 localcoopusekb = 1;
  u32 config_flags = 0;
  i32 effectsdetail = 2;  // 0..2
  u8 vibration1 = 1;      // the two pad vibration switches
  u8 vibration2 = 1;
  i32 secondweapon = 0;         // weapon row given to a spawned player as second weapon
  i32 survivalstartweapon = 0;  // weapon row a survival game starts with

  // Keyboard bindings: scan codes (mouse buttons 240..244), 255 unbound.
  u8 bind_up = 0x11, bind_down = 0x1F, bind_left = 0x1E, bind_right = 0x20;
  u8 bind_jump = 0x39, bind_reload = 0x13, bind_switchweapon = 0x10, bind_fire = 240;
  u8 bind_grenade = 241, bind_weaponhold = 0x2A, bind_selectmodifier = 0x1D;
  u8 bind_cameraup = 0xC9, bind_cameradown = 0xD1, bind_pushtotalk = 0x2F;
  u8 bind_textchat = 0x14, bind_radialmenu = 0x2E;
  // Pad bindings: pad bind values, 18 unbound.
  u8 bind_jump_controller = 3, bind_reload_controller = 5, bind_switchweapon_controller = 6;
  u8 bind_fire_controller = 2, bind_grenade_controller = 1, bind_weaponhold_controller = 9;
  u8 bind_selectmodifier_controller = 10, bind_cameraup_controller = 11;
  u8 bind_cameradown_controller = 12, bind_pushtotalk_controller = 15;
  u8 bind_radialmenu_controller = 16;
};

// One display mode of the video settings' list.
struct DisplayMode {
  i32 width = 0;
  i32 height = 0;
  i32 refresh = 0;
};

// The pcini.txt block. Field names are the file's keys.
struct VideoSettings {
  u32 size = sizeof(VideoSettings);
  i32 vid_width = 1280;
  i32 vid_height = 720;
  i32 vid_refresh = 60;
  i32 vid_adapter = 0;
  u8 vid_windowed = 1;
  u8 vid_borderless = 0;
  u8 vid_vsync = 1;
  u8 vid_antialiasing = 0;
  i32 vid_aspectratio = 0;  // 0 the screen's own, 1 4:3, 2 16:10, 3 1.6842105
  u8 vid_clipcursor = 0;
  i32 shadowquality = 1;
  u32 particledetail = 1;  // also accepted from config.cfg
  i32 corpsesdetail = 50;  // also accepted from config.cfg
  i32 crosshaircolor = 0;
  // Not keys: filled by the device set-up and the mode list.
  u8 multisample4x = 0;
  u8 multisample2x = 0;
  std::vector<DisplayMode> modes;
  i32 modeIndex = 0;
};

extern GameSettings g_GameSettings;
extern VideoSettings g_VideoSettings;
// The requested maximum number of sound channels ("maxchannels"), 0 = default.
extern i32 g_MaxChannels;

// Whole-block defaults.
void Settings_SetGameDefaults(GameSettings* s);
void Settings_SetVideoDefaults(VideoSettings* s);
// Restores one section's defaults (9: controller settings and bindings).
void Settings_ResetSection(int section);

// Reads and writes the settings files. A missing, damaged or partial file
// gives defaults (for the lines it lacks) and a log line; config.cfg is
// discarded unless its version is 103. Writes go through a temporary file.
bool Settings_LoadGame(const std::string& hostPath);
bool Settings_SaveGame(const std::string& hostPath);
bool Settings_LoadVideo(const std::string& hostPath);
bool Settings_SaveVideo(const std::string& hostPath);
// The same from text in memory (cloud copies, tests).
bool Settings_ParseGame(std::string_view text, GameSettings* s);
std::string Settings_FormatGame(const GameSettings& s);
bool Settings_ParseVideo(std::string_view text, VideoSettings* s);
std::string Settings_FormatVideo(const VideoSettings& s);

// <game home>/config.cfg and <game home>/pcini.txt; empty without a home.
std::string Settings_GamePath();
std::string Settings_VideoPath();

// Binding lookups by action name ("+fire", "+fire_controller"): the byte in
// g_GameSettings, or null for an unknown action.
u8* Settings_FindBinding(std::string_view action);
// All binding action names, keyboard ones first.
const std::vector<std::string>& Settings_BindingActions();
// True for an action name that ends in "_controller".
bool Settings_IsControllerAction(std::string_view action);

u32 Settings_GetConfigFlags();

// The tutorial-mode preference (value "Enable" under
// "Software\rerorarizir\TutorialMode\").
void Settings_SetTutorialMode(u32 value);
// False when the preference was never written.
bool Settings_GetTutorialMode(u32* value);

// ---- Command line ------------------------------------------------------------

// The original's options ("/" or "-"): w, b, clipcursor, res W H, adapter n,
// Hz n, maxchannels n, d, legacy. Applied after pcini.txt is read.
struct CommandLine {
  bool windowed = false;
  bool borderless = false;
  bool clipcursor = false;
  i32 resWidth = 0, resHeight = 0;
  i32 adapter = -1;
  i32 refresh = 0;
  i32 maxchannels = 0;
  bool debug = false;
  bool legacy = false;
  // "+connect <lobby or address>": the pending join.
  bool hasConnect = false;
  std::wstring connectTarget;
};
// Parses the original's options; unknown words are ignored as the original
// did. False with a message in *error for a malformed known option.
bool CommandLine_Parse(const std::vector<std::wstring>& args, CommandLine* out, std::wstring* error);
// Applies them to g_VideoSettings and g_MaxChannels and logs "d"/"legacy".
void CommandLine_Apply(const CommandLine& cl);
extern CommandLine g_CommandLine;

// ---- Maths and random ------------------------------------------------------

// The run-time rand: the classic C library sequence, 0..32767, seedable, so
// the order of draws (which the rules depend on) is reproducible.
i32 Math_Rand();
void Math_SeedRandom(u32 seed);
// low + (high - low) * rand() / 32767: both ends can occur.
f32 Math_RandomFloat(f32 low, f32 high);
f32 Math_RandomFloat01();
// b - a wrapped into [-180, 180).
f64 Math_AngleDifference(f64 a, f64 b);
f32 Math_Distance2D(f32 x1, f32 z1, f32 x2, f32 z2);
f32 Math_Distance3D(const Vec3& a, const Vec3& b);
// A random unit vector inside the cone of the half angle around the axis.
Vec3* Math_RandomDirectionInCone(Vec3* out, const Vec3& axis, f32 halfAngle);

// Copies one line up to "\n" (a "\r" dropped) into target (at most
// targetSize - 1 characters, always terminated); returns the bytes consumed.
i32 Text_ReadLine(const char* src, char* target, i32 bytesLeft, i32 targetSize = 1024);
void Path_ToBackslashes(char* path);

// ---- Frame clock and frame-level state ---------------------------------------

// Timer ticks (frames) since start-up.
u32 Timer_GetFrameCount();
// Advances the frame clock: measures the time since the last tick (or takes
// the fixed frame time), counts the frame.
void Timer_Tick();
// The last frame's time step in seconds, unclamped.
f32 Timer_GetFrameTime();
// A fixed frame time for tests and reproducible runs (0 turns it off).
void Timer_SetFixedFrameTime(f32 seconds);
// The game frame's step: at most 1/15 s.
constexpr f32 kMaxFrameTime = 1.0f / 15.0f;
f32 Timer_ClampFrameTime(f32 dt);
// The game tick: u64 ms since start-up from the high-resolution counter,
// taken once per frame.
u64 Engine_GetGameTickMs();

// The frame's hold flags; the actor pass and the controller moves do nothing
// while one is set or the game data are not loaded.
extern u8 g_HoldConsole;      // a console or menu hold
extern u8 g_HoldPause;        // a pause hold
extern u8 g_HoldLevelChange;  // a level-change hold
extern u8 g_GameDataLoaded;
bool Frame_IsHeld();
// Set while the game is paused.
extern u8 g_GamePaused;
// The in-game panel's open flag (one of the two tutorial pause flags; the
// other is g_GameSettings.minimalhud).
extern u8 g_PanelOpen;
extern u8 g_ShowPhysicsDebug;
// Frame flags; while the second byte is set the menus draw only the
// backdrop and the lobby screens.
extern u8 g_FrameFlags[4];
// 0 fullscreen, 1 windowed, 2 borderless.
extern i32 g_DisplayMode;
extern u8 g_DeviceLost;
// Set once Steam (here: the online service) started.
extern u8 g_SteamRunning;
bool Steam_IsRunning();

// ---- Camera --------------------------------------------------------------------

// Writes the camera's eye position into *out and returns out.
Vec3* Camera_GetEyePosition(Vec3* out);

// ---- Program -----------------------------------------------------------------

// Developer options of the executable.
struct RunOptions {
  bool headless = false;
  i32 frames = -1;  // -1 runs until quit
  bool log = false;
  std::string screenshot;
  std::string dataDir;
  std::string homeDir;
  std::string inputScript;
  bool hasSeed = false;
  u32 seed = 0;
  f32 fixedFrameTime = 0;  // 0: real time
};
extern RunOptions g_RunOptions;

// Splits argv into the developer options and the original's command line.
// False with a message for a bad option.
bool RunOptions_Parse(int argc, char** argv, RunOptions* run, std::vector<std::wstring>* gameArgs,
                      std::wstring* error);

// Start-up in the documented order, as far as the subsystems exist: banner,
// application-data folder, pcini.txt, command line, then the game data.
bool Engine_Startup(const std::vector<std::wstring>& gameArgs);
// Runs the main loop until quit or the frame budget is used; returns the
// exit code.
int Engine_Run();
// Shut-down in the documented order; writes the settings files.
void Engine_Shutdown();
void Engine_RequestQuit();
bool Engine_QuitRequested();

// ---- Not built yet: placeholders (engine/placeholders.cpp) ------------------------

// The level camera's opening-move blend (0..1).
extern f32 g_LevelIntroTime;
bool Input_IsPadConnected(i32 player);
void Input_GetCursorPos(i32* x, i32* y);
void Input_GetPadCursor(i32 pad, i32* x, i32* y);
// The world ray through a screen point (origin, unit direction).
void Camera_GetPickRay(f32 x, f32 y, Vec3* origin, Vec3* direction);
// The current camera distance.
f32 Camera_GetDistance();
