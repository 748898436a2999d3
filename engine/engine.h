// Engine frame: what the other subsystems may call of it.
//
// The console log, whole-file loading and the one-current-file calls, the
// settings blocks of config.cfg and pcini.txt, the command line, shared maths
// and random helpers, the frame clock and the frame-level flags, and the
// start-up and shut-down of the program.
#pragma once

#include <functional>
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
// Lines ever added (kept or not), and whether a kept line added from that
// running number on contains the text.
u64 Console_GetLinesAdded();
bool Console_ContainsSince(u64 since, std::wstring_view text);
void Console_Clear();
// Each line added is also printed to stdout (the --log option).
void Console_SetEcho(bool on);
// Runs a console command: "doa", or one of the switches "fps" (the frame
// rate), "spawnpoints" (the spawn-point crosses) and "physicsdebug" (the
// physics debug view), each of which flips and logs its state.
void Console_Execute(std::wstring_view command);
bool Console_IsOpen();
void Console_SetOpen(bool open);
// A typed character (WM_CHAR style: Backspace 0x08 and Enter 0x0D come as
// characters too). While the console is open it edits the input line and
// Enter runs it; true when the console took the character.
bool Console_TypeChar(u32 ch);
// Every key press passes here first: the toggle key's own character is
// not typed into the line.
void Console_NoteKeyDown(u8 scanCode);
// Once per frame: the key left of 1 opens and closes the console.
void Console_UpdateToggle();
// The command being typed.
const std::wstring& Console_GetInputLine();
// Console DOA mode, toggled by the "doa" command.
extern u8 g_ConsoleDoaMode;

// ---- Files -----------------------------------------------------------------

// Reads a whole game-data file into a new buffer 1024 bytes larger than the
// file (zero-filled past the end); the caller frees it with delete[].
// Null when the name is null, the file cannot be opened, is empty or cannot
// be read whole. outSize may be null.
u8* File_LoadA(const char* path, u32* outSize);
// Reads a small text file of the host (a script the developer gave); false
// when it cannot be read whole or is larger than maxBytes.
bool File_ReadHostText(const std::string& hostPath, std::string* out, size_t maxBytes);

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
  i32 rate = 19;  // the host's states per second, 8..30 (the network code puts others back to 19)

  // Keyboard bindings: scan codes (mouse buttons 240..244), 255 unbound. The
  // game's own texts name the defaults: E rolls, F locks the weapon, Space
  // pauses for a perk.
  u8 bind_up = 0x11, bind_down = 0x1F, bind_left = 0x1E, bind_right = 0x20;
  u8 bind_jump = 0x12, bind_reload = 0x13, bind_switchweapon = 0x10, bind_fire = 240;
  u8 bind_grenade = 241, bind_weaponhold = 0x21, bind_selectmodifier = 0x39;
  u8 bind_cameraup = 0xC9, bind_cameradown = 0xD1, bind_pushtotalk = 0x2F;
  u8 bind_textchat = 0x14, bind_radialmenu = 0x2E;
  // Pad bindings: pad bind values, 18 unbound.
  u8 bind_jump_controller = 3, bind_reload_controller = 5, bind_switchweapon_controller = 6;
  u8 bind_fire_controller = 2, bind_grenade_controller = 1, bind_weaponhold_controller = 9;
  u8 bind_selectmodifier_controller = 10, bind_cameraup_controller = 11;
  u8 bind_cameradown_controller = 12, bind_pushtotalk_controller = 15;
  u8 bind_radialmenu_controller = 16;

  // Field by field: the record has padding that a byte compare would read.
  bool operator==(const GameSettings&) const = default;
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
// The "globalusecontroller" setting under the name the menus use: the game
// is driven by a pad.
extern u8& g_UseController;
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
// The text Settings_SaveGame writes.
std::string Settings_GameFileText();
// Writes minimalhud as the HUD's pause state: the byte in memory changes,
// config.cfg keeps the value the setting had before the first pause.
void Settings_SetMinimalHudPause(u8 value);
bool Settings_LoadVideo(const std::string& hostPath);
// A software rasteriser by its OpenGL renderer string (llvmpipe, softpipe,
// swrast): no graphics device to carry HDR, shadow maps or multisampling.
bool Settings_IsSoftwareRenderer(std::string_view renderer);
// The first start (no pcini.txt yet) on a software rasteriser takes the low
// settings: shadows and multisampling off at once, HDR off once config.cfg is
// read (Settings_ApplyFirstStartGame). Logs why; false, and nothing changes,
// on any other renderer.
bool Settings_ChooseFirstStartVideo(std::string_view renderer);
void Settings_ApplyFirstStartGame();
bool Settings_SaveVideo(const std::string& hostPath);
// The same from text in memory (cloud copies, tests).
// source: the name of a copy from elsewhere (the cloud's), whose logs name
// it and which, at another version, is dropped with *s untouched; null for
// the local file, which then gives the defaults.
bool Settings_ParseGame(std::string_view text, GameSettings* s, const char* source = nullptr);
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
// The heading in degrees of the ground direction from one point to another:
// atan2(dx, dz) x 57.29578 + 90.
f64 Math_HeadingDegrees(const Vec3& from, const Vec3& to);
f32 Math_Distance3D(const Vec3& a, const Vec3& b);
// A random unit vector inside the cone of the half angle around the axis.
Vec3* Math_RandomDirectionInCone(Vec3* out, const Vec3& axis, f32 halfAngle);

// Copies one line up to "\n" (a "\r" dropped) into target (at most
// targetSize - 1 characters, always terminated); returns the bytes consumed.
i32 Text_ReadLine(const char* src, char* target, i32 bytesLeft, i32 targetSize = 1024);
// Calls fn(lineNumber, line) for every line of a developer script (numbered
// from 1), with a '#' comment and a trailing "\r" cut off.
void Text_ForEachScriptLine(std::string_view text, const std::function<void(int, std::string&)>& fn);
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
// From now on the millisecond clock (weapon timers, menu delays, cool-downs)
// follows the frames instead of the wall clock, so that a run with a fixed
// frame time plays the same however loaded the machine is. Once on, it stays.
void Timer_FollowFrames();
// The game frame's step: at most 1/15 s.
constexpr f32 kMaxFrameTime = 1.0f / 15.0f;
f32 Timer_ClampFrameTime(f32 dt);
// The game tick: u64 ms since start-up from the high-resolution counter,
// taken once per frame.
u64 Engine_GetGameTickMs();

// The frame's hold flags, which the game frame sets each frame; the actor
// pass and the controller moves do nothing while one is set or the game data
// are not loaded.
extern u8 g_HoldConsole;  // the console is open, or a menu over a local game
extern u8 g_HoldPause;    // the game is paused or halted
extern u8 g_GameDataLoaded;
bool Frame_IsHeld();
// Set while the game is paused.
extern u8 g_GamePaused;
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
  std::string showLevel;   // --show-level: a level game path drawn with characters on it
  std::string start;       // --start MODE[:LEVEL]
  std::string scene;       // --scene FILE (host path; needs --start)
  bool bot = false;        // --bot [SEED]: the test player plays every game
  u32 botSeed = 0;         // its seed (the run's seed when none is given)
  bool hasBotSeed = false;
  // The online service starts with the program (RunOptions_Parse turns it
  // on; --offline, and code that never parses options, such as the unit
  // tests, run without it).
  bool service = false;
  u64 onlineId = 0;         // --online-id N: an account number or a whole id
  std::string persona;      // --persona NAME
  std::string discovery;    // --discovery local|lan; empty: lan, local under KORVANE_TEST=1
  std::string lobbyDir;     // --lobby-dir DIR
  std::vector<std::string> peers;  // --peer HOST:PORT (repeatable)
  bool realtime = false;    // --realtime: a frame lasts at least its frame time of real time
};
extern RunOptions g_RunOptions;

// Splits argv into the developer options and the original's command line.
// False with a message for a bad option.
bool RunOptions_Parse(int argc, char** argv, RunOptions* run, std::vector<std::wstring>* gameArgs,
                      std::wstring* error);

// --show-level (engine/showlevel.cpp): loads the level mesh (game path,
// ".map" optional) and stands a few characters on it; false with a log line
// when the level cannot be read. The frame then draws it in place of the
// start-up screen.
bool ShowLevel_Start(const std::string& level);
bool ShowLevel_IsActive();
// One frame's scene (begun and ended here; the main loop presents): the
// level and its characters, animated by dt.
void ShowLevel_RunFrame(f32 dt);
void ShowLevel_Stop();

// --start MODE[:LEVEL] (engine/devstart.cpp): MODE survival, freeplay,
// barricade, missions, practice, stage, koth, tutorial or custom, "-coop"
// after it for local co-op; LEVEL a map index (a mission for missions), a map
// name or game path (".map" optional), or a listed folder for custom; none:
// index 0. Split checks both (false with a message for a bad mode, an index
// out of range or an unsafe path). Begin sets what the menus set and calls
// their game start, so the level loads whole; with --scene it builds only the
// bare stage (game type, playfield, ground plane, the level mesh in its world
// pose and its path map, the in-game flag). It logs "Start: MODE on LEVEL";
// with a fixed frame time the millisecond clock follows the frames. False
// with a log line when the level cannot be read.
bool DevStart_Split(const std::string& arg, std::string* mode, std::string* level, std::wstring* error);
bool DevStart_Begin(const std::string& arg);
// The exit status of a refused start: 2, or 1 for a custom level not listed.
extern i32 g_DevStartFailureStatus;
void DevStart_Stop();
// --start join: each frame, joins the lobby once the lobby list shows it and
// asks for the list again every 2 s until then. --start lobby:N:M: the owner
// in its room with M members presses the room's action button each second
// until the game starts.
void DevStart_RunFrame(f32 dt);

// --scene FILE (engine/devscene.cpp; verbs and the extension point in
// engine/devscene.h): lines "FRAME VERB ARGS" ('#' comments) run before that
// frame's game frame. A line that cannot be read, or whose call made
// nothing, logs "Scene: line N: why" and is skipped. Load is false (a
// start-up error) when the file cannot be read.
bool DevScene_Load(const std::string& hostPath);
bool DevScene_Parse(std::string_view text);
// Runs the lines due by this frame (each once).
void DevScene_RunFrame(u32 frame);
// One line "VERB ARGS" run now, in a whole game too (the input script's
// "scene" lines): "" when it did its work, else why not.
std::string DevScene_RunLine(u32 frame, const std::string& text);
bool DevScene_IsActive();
void DevScene_Clear();

// The exit status of a failed start-up: 2 when a developer option was
// refused (a level that cannot be read), else 1.
i32 Engine_GetStartupFailureStatus();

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

// ---- Input: keyboard and mouse -------------------------------------------------

// This frame's and the previous frame's key state by scan code (the
// DirectInput set), nonzero while held; the five mouse buttons occupy codes
// 240..244 (left, right, middle, 4, 5). A key went down this frame when it is
// set in g_KeyState and clear in g_KeyStatePrev.
extern u8 g_KeyState[256];
extern u8 g_KeyStatePrev[256];
constexpr int kKeyMouseFirst = 240;
constexpr u8 kKeyEscape = 0x01, kKeyEnter = 0x1C, kKeyTab = 0x0F, kKeyLeftShift = 0x2A,
             kKeyRightShift = 0x36, kKeyGrave = 0x29, kKeyUp = 0xC8, kKeyPageUp = 0xC9,
             kKeyLeft = 0xCB, kKeyRight = 0xCD, kKeyDown = 0xD0, kKeyPageDown = 0xD1;

// Starts the keyboard, mouse and pads (devices only when withDevices is set:
// headless runs go without them) and scans the controllers.
bool Input_Init(bool withDevices);
void Input_Shutdown();
// The per-frame poll: keeps the old key state, reads keyboard, mouse and
// pads, advances the cursor idle time and the timed vibrations by dt.
void Input_Update(f32 dt);
bool Input_IsKeyDown(i32 code);
bool Input_WasKeyPressed(i32 code);  // down now, up in the previous frame

// The cursor in back-buffer pixels; the third value is passed back
// unchanged to Input_SetCursorPos.
void Input_GetCursorPos(i32* x, i32* y, u32 flags = 0);
// Moves the cursor (the level load centres it); only when windowed
// (g_DisplayMode not 0).
void Input_SetCursorPos(i32 x, i32 y, u32 flags = 0);
// Seconds since the cursor last moved.
f32 Input_GetCursorIdleTime();
void Input_GetLeftButton(u8* now, u8* before);
void Input_GetRightButton(u8* now, u8* before);
// Wheel movement of this frame, 120 per notch, positive away from the user.
i32 Input_GetWheelDelta();
i32 Mouse_GetWheelDelta();
// Mouse movement since the last poll.
i32 Mouse_GetDeltaX();
i32 Mouse_GetDeltaY();
struct ScreenRect {
  i32 left = 0, top = 0, right = 0, bottom = 0;
};
// Left and top inclusive, right and bottom exclusive.
bool Input_IsCursorInRect(const ScreenRect& r);

// The lowest key code that went down this frame, 0 when none.
i32 Input_GetFirstPressedKey();
bool Input_IsLetterKey(i32 code);
// The key's configuration name ("a", "space", "mouse1"); null for a code
// without a name. Letters are their own name.
const char* Keys_CodeToConfigName(i32 code);
// The reverse (any case); also accepts "0x.." and decimal codes. -1 unknown.
i32 Keys_ConfigNameToCode(std::string_view name);
// Writes the key's display name ("Space", "Left Mouse"); false (and an
// empty string) when the code has no name.
bool Input_GetKeyDisplayName(i32 code, wchar_t* buffer, i32 size, u8 flag = 1);
// The character a virtual key types on a US layout, 0 when none.
wchar_t Keys_VirtualKeyToChar(u32 virtualKey, bool shift);

// The binding byte of g_GameSettings that holds this key code (keyboard
// actions) or this pad button (controller actions); null when none does.
u8* Input_FindButtonBinding(u8 code);
u8* Input_FindControllerBinding(u8 button);
// Binds an action to a key or pad button. Another action of the same kind
// that held it becomes unassigned (255 for keys, 18 for pad buttons).
bool Input_Bind(std::string_view action, u8 value);
// The bound key held, or the first local player's pad holding the bound
// button (with pads in use and the binding not 18).
bool Input_IsPushToTalkHeld();
bool Input_IsCommsMenuHeld();

// The screen the cursor, pad cursors and camera work in: the back buffer,
// or the requested video size while there is no device.
void Input_GetScreenSize(i32* width, i32* height);

// ---- Input: pads and rumble ------------------------------------------------------

constexpr int kMaxPads = 4;
// Pad bind values, as XInput_GetNewButton reports them.
enum PadBind : u8 {
  kBindNone = 0, kBindLeftTrigger = 1, kBindRightTrigger = 2, kBindA = 3, kBindB = 4, kBindX = 5,
  kBindY = 6, kBindStart = 7, kBindBack = 8, kBindLeftShoulder = 9, kBindRightShoulder = 10,
  kBindPadUp = 11, kBindPadDown = 12, kBindPadLeft = 13, kBindPadRight = 14, kBindLeftStick = 15,
  kBindRightStick = 16, kBindGuide = 17, kBindUnassigned = 18,
};
// A trigger counts as pressed above this value (of 255).
constexpr u8 kTriggerThreshold = 30;

// The per-player controller record, as of this frame's poll.
struct PadState {
  u8 connected = 0;
  u8 isXInput = 0;          // a mapped controller (else a generic joystick)
  u16 buttons = 0;          // held now, XInput bits
  u16 buttonsPrev = 0;      // held at the previous poll
  u16 pressed = 0;          // newly pressed at this poll
  u8 leftTrigger = 0, rightTrigger = 0;  // 0..255
  u8 leftTriggerHeld = 0, rightTriggerHeld = 0;        // above 30
  u8 leftTriggerPressed = 0, rightTriggerPressed = 0;  // newly above 30
  i16 thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;  // raw, y positive up
  f32 leftX = 0, leftY = 0, rightX = 0, rightY = 0;        // -1..1 past the dead zone
  f32 cursorX = 0, cursorY = 0;  // the pad-driven cursor, screen pixels
};

// Per slot: the slot holds an XInput pad; the fifth byte is set by the scan
// when any pad or joystick was found.
extern u8 g_PadIsXInput[kMaxPads + 1];
// The pad index the menus use, -1 when none.
extern i32 g_ActivePad;

// Never null: a slot out of range gives an empty record.
PadState* Input_GetPadState(i32 pad);
bool Input_IsPadConnected(i32 pad);
bool Input_IsXInputPad(i32 pad);
i32 Input_CountXInputPads();
// Refreshes g_PadIsXInput and g_ActivePad from the connected devices.
void Input_ScanControllers();
// Controller play (g_UseController) stays on only with a pad to play with:
// without one connected it goes off at the first frame (a pad used in an
// earlier run is not there now), and later at the first key or mouse button
// (a pad unplugged while playing). Logs the change.
void Input_CheckControllerPlay(bool firstFrame);
void Input_GetPadCursor(i32 pad, i32* x, i32* y);
// (Input_GetActivePadIndex, the first local player's pad, is the world's.)
// pad -1 means the active pad.
bool Input_PadDpadLeft(i32 pad);
bool Input_PadDpadRight(i32 pad);
bool Input_PadStickYBeyondNeg(i32 pad);
bool Input_PadStickYBeyondPos(i32 pad);

// The bind value of the first control, in the order Start, Back, A, B, X, Y,
// pad up, pad down, left trigger, right trigger, left shoulder, right
// shoulder, left stick, right stick, that went down at this poll (triggers:
// above 30 now); 0 for none or a pad index outside 0..3.
i32 XInput_GetNewButton(i32 pad);
// The same order over the controls held now.
i32 XInput_GetHeldButton(i32 pad);
// The display name of bind value 1..18 ("Not Assigned" for 18 and unknown
// values); false for an unknown value.
bool XInput_GetButtonName(i32 code, wchar_t* buffer, i32 size, u8 flag = 1);

// One timed vibration.
struct RumbleEntry {
  RumbleEntry* next = nullptr;
  i32 pad = 0;
  u16 low = 0, high = 0;
  f32 timeLeft = 0;
  i32 kind = 0;
};
// On a generic joystick a non-zero kind plays that kind's force-feedback
// effect and nothing else. Otherwise nothing happens while an entry for the
// pad with the same two strengths runs; else a timed entry is added and the
// strengths (capped at 65535) go to the pad at once. Null when no entry
// was added.
RumbleEntry* XInput_StartRumble(i32 pad, u32 low, u32 high, f32 seconds, i32 kind);
// Sets both motors of a pad.
void XInput_SetState(i32 pad, u16 low, u16 high);
// Ages the timed entries; a pad's motors follow its strongest running entry.
void XInput_UpdateRumble(f32 dt);
// Stops and deletes every timed vibration.
void XInput_StopAllRumble();
// Both motors of all four pads to 0.
void XInput_StopMotors();
const RumbleEntry* XInput_GetRumbleList();
// The motor values last sent to a pad (0 when none).
void XInput_GetMotors(i32 pad, u16* low, u16* high);

// Joystick calibration: step s (0..16) asks for the raw button that plays
// bind value s + 1. Draws the step's prompt and returns the next step; 17
// means every step is done.
i32 Input_CalibrationScreen(f32 x, f32 y, i32 step);
void Input_ResetCalibrationMap();
// The raw joystick button of a bind value 1..17, -1 for none.
i32 Input_GetCalibration(i32 bindValue);

// ---- Scripted input -----------------------------------------------------------

// Keys, mouse and pad events by frame number for headless runs and tests.
// One event per line, "<frame> <command> <args>"; '#' starts a comment:
//   <frame> key down|up|tap <key>      key: config name ("w", "space",
//                                      "mouse1"), 0x.. or a decimal code
//   <frame> mouse move <x> <y>
//   <frame> mouse down|up|tap left|right|middle|4|5
//   <frame> mouse wheel <notches>      positive away from the user
//   <frame> pad <0..3> connect|disconnect
//   <frame> pad <n> down|up|tap <button>   a b x y start back lb rb ls rs
//                                          up down left right guide
//   <frame> pad <n> stick left|right <x> <y>   -1..1, y up
//   <frame> pad <n> trigger left|right <0..255>
//   <frame> text <characters>          typed characters (UTF-8)
//   <frame> quit
//   <frame> wait screen <id> [<id>...]  until the menus show one of them
//   <frame> wait log <text>             until a log line with the text comes
//   <frame> wait clock <seconds>        until the game clock reaches them
//   <frame> bot off|on                  the test player (--bot) lets go of
//                                       the controls (as a player who walks
//                                       away) or takes them back
//   <frame> scene <verb> <args>         a --scene line run then, in a whole
//                                       game too ("scene owner 0", "scene
//                                       hitnpc 1000 0")
// Events of frame N reach the game as messages before frame N runs (frames
// count from 0); "tap" releases on the next frame. While a wait holds the
// script's clock stands still: a line 10 frames after a wait comes 10 frames
// after the wait ended. Lines that cannot be read are logged and skipped.
bool InputScript_Load(const std::string& hostPath);
bool InputScript_Parse(std::string_view text);
void InputScript_Clear();
// Queues the events due at this frame; true when any were queued.
bool InputScript_Feed(u32 frame);
bool InputScript_IsActive();
// Events not yet fed, and fed so far.
i32 InputScript_PendingCount();
i32 InputScript_PlayedCount();

// ---- The test player and the end-of-game line ----------------------------------

// --bot [SEED] (engine/bot.cpp): from a game's first frame to its results
// screen a player driver produces the events a person would (keys, mouse,
// pads), one set per frame, from what the game shows; the menus stay with the
// input script. In local co-op the keyboard player and every pad player get
// one each. Deterministic for a seed; it never writes game state.
void Bot_Start(u32 seed);
void Bot_Stop();
bool Bot_IsActive();
// The input script's "bot off" and "bot on": off, the test player lets go of
// every control and does nothing until it is on again (on at the start).
void Bot_SetHandsOn(bool on);
// Queues this frame's events (once per frame); true when any were queued.
bool Bot_Feed(u32 frame);

// The record of one game (engine/playlog.cpp): at its end, or at shut-down
// while it still runs, one line "Play: TYPE on MAP: frames F, clock C s,
// kills K, deaths D, level ups L, perks P, wave W, result R" and one line of
// frame times (median, 99th percentile and maximum of the simulation and of
// the whole game frame, in ms).
void PlayLog_FrameBegin();
void PlayLog_SimulationBegin();
void PlayLog_SimulationEnd();
void PlayLog_FrameEnd();
// Every frame, in a game and out of one: notices a game's start and end.
void PlayLog_Observe();
// Shut-down: a game still running is logged as "running".
void PlayLog_Finish();

// ---- Camera -------------------------------------------------------------------

// Shake amplitude in inches; the camera applies it and lets it decay to 0.
extern f32 g_CameraShake;
// The blend factor of the level camera's opening move: the level load sets
// 0.001, the camera raises it to exactly 1.0.
extern f32 g_LevelIntroTime;

struct CameraState {
  Vec3 eye;
  Vec3 eyeCopies[2];  // the eye of the previous frame, the eye without shake
  Vec3 lookAt;
  Vec3 focus;  // the smoothed point the camera follows
  // The level-start move: the look target and the eye's start and end
  // points, relative to the players' focus point.
  Vec3 levelTarget, levelStart, levelEnd;
  // The mission start move (mission record vectors A, B, C).
  bool missionMove = false;
  Vec3 missionA, missionB, missionC;
  // The end-of-game view.
  bool endView = false;
  Vec3 endLook, endEye;
  f32 minZoom = 413.38583f, maxZoom = 629.9213f;
  f32 zoom = 629.9213f;      // the height the user asked for
  f32 distance = 629.9213f;  // the current height (smoothed)
  f32 smoothed = 629.9213f, smoothedTarget = 629.9213f;
  bool frozen = false;  // the last player died: the smoothed value stays
  Mat4 view, proj;
};
extern CameraState g_Camera;

// The camera step of the game-data load.
void Camera_Init();
// Level load: clears the eye and its copies, the end view and the freeze.
void Camera_ResetForLevel();
// Once per game frame: intro blend, following, zoom input, shake, matrices;
// hands the matrices to the renderer.
void Camera_Update(f32 dt, const Vec3& focus);
// The player's zoom keys, wheel and middle-mouse drag.
void Camera_HandleZoomInput(f32 dt);
bool Camera_IsInTransition();
Vec3* Camera_GetEyePosition(Vec3* out);
// The world ray through a screen point: origin on the near plane (0.25 m in
// front of the eye), unit direction.
void Camera_GetPickRay(f32 sx, f32 sy, Vec3* origin, Vec3* direction);
// Screen pixels of a world point; false when it is not in front of the camera.
bool Camera_WorldToScreen(const Vec3& world, f32* sx, f32* sy);
void Camera_SetMinZoom(f32 height);
void Camera_SetMaxZoom(f32 height);
f32 Camera_GetMaxZoom();
f32 Camera_GetMinZoom();
// Sets the current distance (and the zoom the camera eases to).
void Camera_SetDistance(f32 distance);
f32 Camera_GetDistance();
// By vid_aspectratio: 1 4:3, 2 16:10, 3 1.6842105, 0 the screen's own.
f32 Camera_GetAspectRatio();
// The up direction of the view (the sound listener's too).
Vec3 Camera_GetUp();
// Rebuilds the projection: pi/4 vertical, near 0.25 m, far 75 m.
void Camera_UpdateProjection();
void Camera_SetLevelStartPoints(const Vec3& target, const Vec3& start, const Vec3& end);
void Camera_SetMissionStartMove(const Vec3& a, const Vec3& b, const Vec3& c);
void Camera_ClearMissionStartMove();
void Camera_SetEndView(const Vec3& look, const Vec3& eye);
// The last player died: the smoothed value stops changing.
void Camera_FreezeSmoothing();

// ---- Frame drivers ------------------------------------------------------------

// The game frame: input, players and actors, camera, rules and world
// objects, the draw passes with HUD and menus, the network step and physics,
// in that order; the menu frame instead when no game runs.
void SteamGame_RunFrame();
// The menu frame (no game in progress).
void Frame_RunMenuFrame(f32 dt);
// The round-end countdown (s): the frame starts it (3 s) when the game-over
// flag is raised and counts it down by the game step; the results screen
// opens when it passes 0.
extern f32 g_RoundEndCountdown;
// Frames per second the optional limiter holds the game frame to (0 off;
// the console command "maxfps N" sets it).
extern i32 g_FrameLimitFps;
// The game's slow-motion factor applied to the frame time (1 normal).
f32 Frame_GetTimeScale();
void Frame_SetTimeScale(f32 scale);

// ---- Main loop and window procedure -------------------------------------------

// Window messages as the pump hands them over.
enum class AppMessage : u8 { None, Quit, FocusGained, FocusLost, Resized, Minimized, Restored, KeyDown, Char, DevicesChanged };
struct AppEvent {
  AppMessage type = AppMessage::None;
  u8 scanCode = 0;
  u32 virtualKey = 0;
  u32 character = 0;
  i32 width = 0, height = 0;
};
// Routes one window message: quit, focus, size, device changes; typed
// characters to the open console, else to the profile-name entry; key
// presses to the chat input while the console is closed.
void App_WindowProc(const AppEvent& ev);
// Removes and dispatches one waiting message; false when none waits.
bool App_PumpMessage();
// Waits while updating the sound.
void App_WaitMs(u32 ms);
bool App_IsActive();
// The main loop: one message per pass, else one frame; until quit or the
// frame budget of the run options is used. Returns the exit code.
int MainLoop_Run();
// Forgets a quit request (tests run the loop more than once).
void Engine_CancelQuit();
// Frames run by the main loop so far (the input script counts by it).
u32 MainLoop_GetFrameNumber();
// One pass without a message: device check, the lost and inactive paths,
// a pending settings change, the game frame, present, timer and sound.
void MainLoop_RunFrame();
// Applies the requested display settings to the device.
void OnUserChangeSystemSettings();
// The engine's lost-device and reset-device handlers (through the engine
// object once it exists).
void SteamEngine_OnLostDevice();
void SteamEngine_OnResetDevice();
// The host notification of the engine object: does nothing.
// With the service, on the host or without a game client: passes the value
// to the engine (which does nothing with it); true when it was passed.
bool SteamEngine_HostNotify(i32 value);

// ---- The engine object ---------------------------------------------------------

// What the game client, voice chat, statistics and leaderboards use of the
// engine.
class IGameEngine {
 public:
  virtual ~IGameEngine() = default;
  // Milliseconds since start-up, taken once per frame.
  virtual u64 GetGameTickCount() = 0;
  // Ends the main loop.
  virtual void RequestQuit() = 0;
  // True while the virtual key is in the held-key set.
  virtual bool IsKeyHeld(u32 virtualKey) = 0;
  virtual void SetUnused(i32 value) = 0;
  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
  virtual void HostNotify(i32 value) = 0;
};

class CGameEngineWin32 final : public IGameEngine {
 public:
  CGameEngineWin32();
  u64 GetGameTickCount() override;
  void RequestQuit() override;
  bool IsKeyHeld(u32 virtualKey) override;
  void SetUnused(i32) override {}
  void OnLostDevice() override;
  void OnResetDevice() override;
  void HostNotify(i32) override {}
};

// The engine object; null before start-up and after shut-down.
IGameEngine* SteamGame_GetEngine();
// Creates the engine object and then the game client; a "+connect" naming a
// server ("a.b.c.d:port") connects to it, a lobby id is kept for the menus.
void SteamGame_InitializeGameEngine();
// The frame tick in milliseconds (64-bit) that every send rate is measured by.
u64 SteamApp_GetTickMs();
// Whether the game client's own menus run; only ever cleared.
bool SteamApp_IsSampleUiActive();
// Deletes the game client, then the engine object, then stops the online
// service.
void SteamApp_Shutdown();
// Starts the online service first of all; a failure is tolerated and only
// leaves g_SteamRunning clear.
void SteamApp_Startup();

// The two menu background movies, loaded whole at start-up and kept for the
// life of the program; the menu screens switch between them.
struct MenuMovies {
  u8* menu = nullptr;  // "menu.flm"
  u32 menuSize = 0;
  u8* guib = nullptr;  // "guib.flm"
  u32 guibSize = 0;
};
extern MenuMovies g_MenuMovies;
// Loads both (once) and opens "menu.flm" looping at 24 frames per second.
void MenuMovies_Load();
// Stops the movie and frees both images.
void MenuMovies_Free();

// The lobby a "+connect" on the command line asked to join, for the menus.
struct PendingConnect {
  u8 pending = 0;
  std::wstring lobbyId;
};
extern PendingConnect g_PendingConnect;
// "a.b.c.d:port" -> address (a in the high byte) and port; false otherwise.
bool Connect_ParseServerAddress(const std::wstring& text, u32* address, u16* port);
// Console switches of the game frame: the spawn-point crosses, the frame rate.
extern u8 g_ShowSpawnPoints;
extern u8 g_ShowFrameRate;
// Draws the drop-down console while it is open.
void Console_Draw();
// Scrolls the console by pages of ten lines (positive: older).
void Console_Scroll(i32 pages);
