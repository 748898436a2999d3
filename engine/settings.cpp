// The settings files: config.cfg (game settings and bindings) and pcini.txt
// (video settings), one "set" or "bind" statement per line.
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "world/world.h"

GameSettings g_GameSettings;
u8& g_UseController = g_GameSettings.globalusecontroller;
VideoSettings g_VideoSettings;
i32 g_MaxChannels = 0;

namespace {

enum class Kind { U8, I32, U32 };

constexpr long long kAny = -1;  // as hi: no range

// lo..hi is what the options menus can set; values used as counts and loop
// bounds (detail levels, bodies, volumes) are held inside it when read, and
// weapon rows inside the weapon table.
struct Key {
  const char* name;
  size_t offset;
  Kind kind;
  long long lo = 0, hi = kAny;
};

#define GKEY(field, kind, ...) {#field, offsetof(GameSettings, field), Kind::kind, __VA_ARGS__}
#define VKEY(field, kind, ...) {#field, offsetof(VideoSettings, field), Kind::kind, __VA_ARGS__}

// offsetof on these standard-layout-enough records is what the table needs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Key kGameKeys[] = {
    GKEY(version, I32), GKEY(brightness, I32, 0, 100), GKEY(imageblur, I32, 0, 100), GKEY(hdr, U8),
    GKEY(fx_volume, I32, 0, 100), GKEY(music_volume, I32, 0, 100), GKEY(voice_volume, I32, 0, 100),
    GKEY(voiceenable, U8), GKEY(pushtotalkenable, U8), GKEY(randomizemusic, U8),
    GKEY(sound_3d, U8), GKEY(showplayerindicator, U8), GKEY(numpatches, I32, 0, 100),
    GKEY(reloadiconatcursor, U8), GKEY(showsecondaryweapon, U8),
    GKEY(defaultmeleeweapon, I32, 0, kWeaponRows - 1),
    GKEY(overheadcam, U8), GKEY(cameranudge, U8), GKEY(videogui, U8), GKEY(steamcloud, U8),
    GKEY(sensitivity, I32, 0, 100), GKEY(jumpinmovementdir, U8), GKEY(autofiremouse, U8),
    GKEY(enablecommsmenu, U8), GKEY(usecontroller, U8), GKEY(globalusecontroller, U8),
    GKEY(forcefeedback, U8), GKEY(autofire, U8), GKEY(showcrosshair, U8),
    GKEY(swapjoystickyaxis, U8), GKEY(perk_mode, I32, 0, 2), GKEY(minimalhud, U8), GKEY(sharedxp, U8),
    GKEY(localcoopusekb, U8), GKEY(config_flags, U32), GKEY(effectsdetail, I32, 0, 2),
    GKEY(vibration1, U8), GKEY(vibration2, U8), GKEY(secondweapon, I32, 0, kWeaponRows - 1),
    GKEY(survivalstartweapon, I32, 0, kWeaponRows - 1), GKEY(rate, I32),
};

const Key kVideoKeys[] = {
    VKEY(vid_width, I32), VKEY(vid_height, I32), VKEY(vid_refresh, I32), VKEY(vid_adapter, I32),
    VKEY(vid_windowed, U8), VKEY(vid_borderless, U8), VKEY(vid_vsync, U8),
    VKEY(vid_antialiasing, U8), VKEY(vid_aspectratio, I32, 0, 3), VKEY(vid_clipcursor, U8),
    VKEY(shadowquality, I32, 0, 3), VKEY(particledetail, U32, 0, 2), VKEY(corpsesdetail, I32, 0, 100),
    VKEY(crosshaircolor, I32, 0, 100),
};

struct Binding {
  const char* action;
  size_t offset;
};
#define BIND(name, field) {name, offsetof(GameSettings, field)}
const Binding kBindings[] = {
    BIND("+up", bind_up), BIND("+down", bind_down), BIND("+left", bind_left),
    BIND("+right", bind_right), BIND("+jump", bind_jump), BIND("+reload", bind_reload),
    BIND("+switchweapon", bind_switchweapon), BIND("+fire", bind_fire),
    BIND("+grenade", bind_grenade), BIND("+weaponhold", bind_weaponhold),
    BIND("+selectmodifier", bind_selectmodifier), BIND("+cameraup", bind_cameraup),
    BIND("+cameradown", bind_cameradown), BIND("+pushtotalk", bind_pushtotalk),
    BIND("+textchat", bind_textchat), BIND("+radialmenu", bind_radialmenu),
    BIND("+jump_controller", bind_jump_controller),
    BIND("+reload_controller", bind_reload_controller),
    BIND("+switchweapon_controller", bind_switchweapon_controller),
    BIND("+fire_controller", bind_fire_controller),
    BIND("+grenade_controller", bind_grenade_controller),
    BIND("+weaponhold_controller", bind_weaponhold_controller),
    BIND("+selectmodifier_controller", bind_selectmodifier_controller),
    BIND("+cameraup_controller", bind_cameraup_controller),
    BIND("+cameradown_controller", bind_cameradown_controller),
    BIND("+pushtotalk_controller", bind_pushtotalk_controller),
    BIND("+radialmenu_controller", bind_radialmenu_controller),
};
#pragma GCC diagnostic pop

// Keys that older files or other writers used for the same value.
struct Alias {
  const char* alias;
  const char* key;
};
const Alias kGameAliases[] = {{"mouseautofire", "autofiremouse"}};

const char kTutorialKey[] = "Software\\rerorarizir\\TutorialMode\\";

// Stores a value read from `file`, held inside the key's range (with a log
// line) when it has one.
void Store(void* base, const Key& k, long long v, const char* file) {
  if (k.hi != kAny && (v < k.lo || v > k.hi)) {
    const long long held = v < k.lo ? k.lo : k.hi;
    Console_Printf(L"%hs: %hs %lld out of range %lld..%lld, using %lld", file, k.name, v, k.lo, k.hi, held);
    v = held;
  }
  u8* p = static_cast<u8*>(base) + k.offset;
  switch (k.kind) {
    case Kind::U8: *p = static_cast<u8>(v); break;
    case Kind::I32: { i32 x = static_cast<i32>(v); std::memcpy(p, &x, 4); break; }
    case Kind::U32: { u32 x = static_cast<u32>(v); std::memcpy(p, &x, 4); break; }
  }
}

long long Load(const void* base, const Key& k) {
  const u8* p = static_cast<const u8*>(base) + k.offset;
  switch (k.kind) {
    case Kind::U8: return *p;
    case Kind::I32: { i32 x; std::memcpy(&x, p, 4); return x; }
    case Kind::U32: { u32 x; std::memcpy(&x, p, 4); return x; }
  }
  return 0;
}

template <size_t N>
const Key* FindKey(const Key (&table)[N], std::string_view name) {
  for (const Key& k : table)
    if (name == k.name) return &k;
  return nullptr;
}

// One statement: a verb, then a key, then a quoted value. Returns false for
// a line that is not a statement (comments and blanks are not errors).
bool SplitStatement(std::string_view line, std::string* verb, std::string* key, std::string* value,
                    bool* malformed) {
  *malformed = false;
  size_t i = 0;
  auto skip = [&] { while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i; };
  auto word = [&](std::string* out) {
    out->clear();
    skip();
    if (i < line.size() && line[i] == '"') {
      ++i;
      size_t end = line.find('"', i);
      if (end == std::string_view::npos) return false;
      out->assign(line.substr(i, end - i));
      i = end + 1;
      return true;
    }
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) *out += line[i++];
    return !out->empty();
  };
  skip();
  if (i >= line.size() || line.substr(i, 2) == "//") return false;
  if (!word(verb) || !word(key) || !word(value)) {
    *malformed = true;
    return false;
  }
  return true;
}

// Runs fn(verb, key, value) on every statement of a settings file; returns
// the number of lines that were malformed or that fn refused.
template <typename Fn>
int ForEachStatement(std::string_view text, Fn fn) {
  int bad = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    std::string verb, key, value;
    bool malformed;
    if (!SplitStatement(line, &verb, &key, &value, &malformed)) {
      bad += malformed;
      continue;
    }
    if (!fn(verb, key, value)) ++bad;
  }
  return bad;
}

bool ParseNumber(const std::string& s, long long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end) return false;
  *out = v;
  return true;
}

std::string ReadWhole(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream os;
  if (*ok) os << in.rdbuf();
  return os.str();
}

bool WriteText(const std::string& path, const std::string& text) {
  if (path.empty()) return false;
  return Sys_WriteFileAtomic(path, text.data(), text.size());
}

std::string Header() { return "//generated by korvane. do not modify\n"; }

}  // namespace

void Settings_SetGameDefaults(GameSettings* s) { *s = GameSettings{}; }

void Settings_SetVideoDefaults(VideoSettings* s) {
  std::vector<DisplayMode> modes = std::move(s->modes);
  i32 index = s->modeIndex;
  u8 ms4 = s->multisample4x, ms2 = s->multisample2x;
  *s = VideoSettings{};
  s->modes = std::move(modes);
  s->modeIndex = index;
  s->multisample4x = ms4;
  s->multisample2x = ms2;
}

void Settings_ResetSection(int section) {
  GameSettings d;
  if (section == 9) {
    GameSettings& g = g_GameSettings;
    g.usecontroller = d.usecontroller;
    g.globalusecontroller = d.globalusecontroller;
    g.forcefeedback = d.forcefeedback;
    g.autofire = d.autofire;
    g.swapjoystickyaxis = d.swapjoystickyaxis;
    g.vibration1 = d.vibration1;
    g.vibration2 = d.vibration2;
    for (const Binding& b : kBindings)
      if (Settings_IsControllerAction(b.action))
        *(reinterpret_cast<u8*>(&g) + b.offset) = *(reinterpret_cast<const u8*>(&d) + b.offset);
  }
}

bool Settings_IsControllerAction(std::string_view action) {
  constexpr std::string_view suffix = "_controller";
  return action.size() > suffix.size() && action.substr(action.size() - suffix.size()) == suffix;
}

u8* Settings_FindBinding(std::string_view action) {
  for (const Binding& b : kBindings)
    if (action == b.action) return reinterpret_cast<u8*>(&g_GameSettings) + b.offset;
  return nullptr;
}

const std::vector<std::string>& Settings_BindingActions() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Binding& b : kBindings) v.push_back(b.action);
    return v;
  }();
  return names;
}

u32 Settings_GetConfigFlags() { return g_GameSettings.config_flags; }

bool Settings_ParseGame(std::string_view text, GameSettings* s, const char* source) {
  const char* file = source ? source : "config.cfg";
  GameSettings parsed;
  bool versionSeen = false;
  // Particle and corpse detail live in pcini.txt; older config files carry
  // them too and are honoured once the file is accepted.
  std::vector<std::pair<const Key*, long long>> videoValues;
  int bad = ForEachStatement(text, [&](const std::string& verb, std::string key, const std::string& value) {
    long long v;
    if (verb == "set") {
      if (!ParseNumber(value, &v)) return false;
      for (const Alias& a : kGameAliases)
        if (key == a.alias) key = a.key;
      if (const Key* k = FindKey(kGameKeys, key)) {
        Store(&parsed, *k, v, file);
        if (key == "version") versionSeen = true;
        return true;
      }
      const Key* vk = FindKey(kVideoKeys, key);
      if (!vk || (key != "particledetail" && key != "corpsesdetail")) return false;
      videoValues.emplace_back(vk, v);
      return true;
    }
    if (verb != "bind") return false;
    // bind <key code> "<action>"
    if (!ParseNumber(key, &v) || v < 0 || v > 255) return false;
    size_t off = SIZE_MAX;
    for (const Binding& b : kBindings)
      if (value == b.action) off = b.offset;
    if (off == SIZE_MAX) return false;
    u8 code = static_cast<u8>(v);
    // Pad actions store 18 for "unbound"; files written with 255 mean the same.
    if (Settings_IsControllerAction(value) && code == kUnboundKey) code = kUnboundPad;
    *(reinterpret_cast<u8*>(&parsed) + off) = code;
    return true;
  });
  if (!versionSeen || parsed.version != kConfigVersion) {
    // A copy from elsewhere is dropped; the local file gives the defaults.
    Console_Printf(source ? L"%hs: version %d is not %d; dropped" : L"%hs: version %d is not %d, using defaults", file,
                   versionSeen ? parsed.version : 0, kConfigVersion);
    if (!source) *s = GameSettings{};
    return false;
  }
  if (bad) Console_Printf(L"%hs: %d unreadable lines ignored", file, bad);
  for (auto& [k, v] : videoValues) Store(&g_VideoSettings, *k, v, file);
  parsed.size = sizeof(GameSettings);
  *s = parsed;
  return true;
}

std::string Settings_FormatGame(const GameSettings& s) {
  std::ostringstream os;
  os << Header();
  for (const Key& k : kGameKeys) os << "set " << k.name << " \"" << Load(&s, k) << "\"\n";
  for (const Binding& b : kBindings)
    os << "bind " << static_cast<int>(*(reinterpret_cast<const u8*>(&s) + b.offset)) << " \"" << b.action
       << "\"\n";
  return os.str();
}

bool Settings_ParseVideo(std::string_view text, VideoSettings* s) {
  VideoSettings parsed;
  Settings_SetVideoDefaults(&parsed);
  parsed.modes = s->modes;
  parsed.modeIndex = s->modeIndex;
  int bad = ForEachStatement(text, [&](const std::string& verb, const std::string& key, const std::string& value) {
    long long v;
    const Key* k = verb == "set" ? FindKey(kVideoKeys, key) : nullptr;
    if (!k || !ParseNumber(value, &v)) return false;
    Store(&parsed, *k, v, "pcini.txt");
    return true;
  });
  if (bad) Console_Printf(L"pcini.txt: %d unreadable lines ignored", bad);
  parsed.size = sizeof(VideoSettings);
  parsed.multisample4x = s->multisample4x;
  parsed.multisample2x = s->multisample2x;
  *s = std::move(parsed);
  return bad == 0;
}

std::string Settings_FormatVideo(const VideoSettings& s) {
  std::ostringstream os;
  os << Header();
  for (const Key& k : kVideoKeys) os << "set " << k.name << " \"" << Load(&s, k) << "\"\n";
  return os.str();
}

namespace {
// The HUD's pauses live in minimalhud in memory; the file keeps the setting's
// own value, so quitting while paused does not start the next run paused.
u8 g_minimalHudOwn = 0;
bool g_minimalHudPaused = false;
}  // namespace

bool Settings_LoadGame(const std::string& hostPath) {
  bool ok;
  std::string text = ReadWhole(hostPath, &ok);
  if (!ok) {
    Console_Printf(L"config.cfg not found, using defaults");
    g_GameSettings = GameSettings{};
    g_minimalHudPaused = false;
    return false;
  }
  g_minimalHudPaused = false;
  return Settings_ParseGame(text, &g_GameSettings);
}

void Settings_SetMinimalHudPause(u8 value) {
  if (!g_minimalHudPaused) {
    g_minimalHudOwn = g_GameSettings.minimalhud;
    g_minimalHudPaused = true;
  }
  g_GameSettings.minimalhud = value;
}

std::string Settings_GameFileText() {
  GameSettings saved = g_GameSettings;
  if (g_minimalHudPaused) saved.minimalhud = g_minimalHudOwn;
  return Settings_FormatGame(saved);
}

bool Settings_SaveGame(const std::string& hostPath) {
  bool ok = WriteText(hostPath, Settings_GameFileText());
  if (!ok) Console_Printf(L"Failed to write %hs", hostPath.c_str());
  return ok;
}

bool Settings_LoadVideo(const std::string& hostPath) {
  bool ok;
  std::string text = ReadWhole(hostPath, &ok);
  if (!ok) {
    Console_Printf(L"pcini.txt not found, using defaults");
    Settings_SetVideoDefaults(&g_VideoSettings);
    return false;
  }
  return Settings_ParseVideo(text, &g_VideoSettings);
}

bool Settings_IsSoftwareRenderer(std::string_view renderer) {
  std::string r(renderer);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

namespace {
bool g_firstStartLow = false;
}  // namespace

bool Settings_ChooseFirstStartVideo(std::string_view renderer) {
  g_firstStartLow = Settings_IsSoftwareRenderer(renderer);
  if (!g_firstStartLow) return false;
  g_VideoSettings.shadowquality = 0;
  g_VideoSettings.vid_antialiasing = 0;
  Console_Printf(L"First start on a software rasteriser (%hs): HDR, shadows and multisampling off",
                 std::string(renderer).c_str());
  return true;
}

void Settings_ApplyFirstStartGame() {
  if (g_firstStartLow) g_GameSettings.hdr = 0;
}

bool Settings_SaveVideo(const std::string& hostPath) {
  bool ok = WriteText(hostPath, Settings_FormatVideo(g_VideoSettings));
  if (!ok) Console_Printf(L"Failed to write %hs", hostPath.c_str());
  return ok;
}

std::string Settings_GamePath() {
  std::string home = Sys_GetGameHomeDir();
  return home.empty() ? std::string() : home + "/config.cfg";
}

std::string Settings_VideoPath() {
  std::string home = Sys_GetGameHomeDir();
  return home.empty() ? std::string() : home + "/pcini.txt";
}

void Settings_SetTutorialMode(u32 value) {
  if (!Sys_RegSetDword(kTutorialKey, "Enable", value)) Console_Printf(L"Tutorial Key could not be written");
}

bool Settings_GetTutorialMode(u32* value) { return Sys_RegGetDword(kTutorialKey, "Enable", value); }
