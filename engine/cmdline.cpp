// The command line: the original's options and the developer options.
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "engine/engine.h"
#include "platform/system/system.h"

CommandLine g_CommandLine;
RunOptions g_RunOptions;

namespace {

bool ToInt(const std::wstring& s, i32* out) {
  if (s.empty()) return false;
  wchar_t* end = nullptr;
  long v = std::wcstol(s.c_str(), &end, 10);
  if (*end || v < -2147483647L || v > 2147483647L) return false;
  *out = static_cast<i32>(v);
  return true;
}

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  return wcscasecmp(a.c_str(), b) == 0;
}

}  // namespace

bool CommandLine_Parse(const std::vector<std::wstring>& args, CommandLine* out, std::wstring* error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    if (a == L"+connect") {
      if (i + 1 >= args.size()) {
        *error = L"+connect needs a lobby or address";
        return false;
      }
      cl.hasConnect = true;
      cl.connectTarget = args[++i];
      continue;
    }
    if (a.size() < 2 || (a[0] != L'/' && a[0] != L'-')) continue;
    std::wstring opt = a.substr(1);
    auto needInt = [&](i32* dst, const wchar_t* what) {
      if (i + 1 >= args.size() || !ToInt(args[i + 1], dst)) {
        *error = std::wstring(L"option ") + a + L" needs " + what;
        return false;
      }
      ++i;
      return true;
    };
    if (EqualsNoCase(opt, L"w")) cl.windowed = true;
    else if (EqualsNoCase(opt, L"b")) cl.borderless = true;
    else if (EqualsNoCase(opt, L"clipcursor")) cl.clipcursor = true;
    else if (EqualsNoCase(opt, L"d")) cl.debug = true;
    else if (EqualsNoCase(opt, L"legacy")) cl.legacy = true;
    else if (EqualsNoCase(opt, L"res")) {
      if (!needInt(&cl.resWidth, L"a width and a height") || !needInt(&cl.resHeight, L"a width and a height"))
        return false;
      if (cl.resWidth <= 0 || cl.resHeight <= 0) {
        *error = L"option " + a + L" needs a positive width and height";
        return false;
      }
    } else if (EqualsNoCase(opt, L"adapter")) {
      if (!needInt(&cl.adapter, L"an adapter number")) return false;
    } else if (EqualsNoCase(opt, L"Hz")) {
      if (!needInt(&cl.refresh, L"a refresh rate")) return false;
    } else if (EqualsNoCase(opt, L"maxchannels")) {
      if (!needInt(&cl.maxchannels, L"a channel count")) return false;
      if (cl.maxchannels < 0) {
        *error = L"option " + a + L" needs a channel count of 0 or more";
        return false;
      }
    }
  }
  *out = cl;
  return true;
}

void CommandLine_Apply(const CommandLine& cl) {
  VideoSettings& v = g_VideoSettings;
  if (cl.windowed) v.vid_windowed = 1;
  if (cl.borderless) v.vid_borderless = 1;
  if (cl.clipcursor) v.vid_clipcursor = 1;
  if (cl.resWidth > 0 && cl.resHeight > 0) {
    v.vid_width = cl.resWidth;
    v.vid_height = cl.resHeight;
  }
  if (cl.adapter >= 0) v.vid_adapter = cl.adapter;
  if (cl.refresh > 0) v.vid_refresh = cl.refresh;
  if (cl.maxchannels > 0) g_MaxChannels = cl.maxchannels;
  if (cl.debug) Console_Printf(L"Debug mode requested (no effect)");
  if (cl.legacy) Console_Printf(L"Legacy mode requested (no effect)");
  g_DisplayMode = v.vid_borderless ? 2 : (v.vid_windowed ? 1 : 0);
}

bool RunOptions_Parse(int argc, char** argv, RunOptions* run, std::vector<std::wstring>* gameArgs,
                      std::wstring* error) {
  RunOptions r;
  r.service = true;
  std::vector<std::wstring> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    auto value = [&](std::string* dst) {
      if (i + 1 >= argc) {
        *error = Sys_Utf8ToWide(a) + L" needs a value";
        return false;
      }
      *dst = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") r.headless = true;
    else if (a == "--log") r.log = true;
    else if (a == "--frames") {
      if (!value(&v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n < 0 || n > 100000000) {
        *error = L"--frames needs a frame count of 0 or more";
        return false;
      }
      r.frames = static_cast<i32>(n);
    } else if (a == "--screenshot") {
      if (!value(&r.screenshot)) return false;
    } else if (a == "--show-level") {
      if (!value(&r.showLevel)) return false;
    } else if (a == "--start") {
      if (!value(&r.start)) return false;
    } else if (a == "--scene") {
      if (!value(&r.scene)) return false;
    } else if (a == "--data") {
      if (!value(&r.dataDir)) return false;
    } else if (a == "--home") {
      if (!value(&r.homeDir)) return false;
    } else if (a == "--bot") {
      r.bot = true;
      // An optional seed: the next word when it is a number.
      if (i + 1 < argc && argv[i + 1] && *argv[i + 1] && std::strspn(argv[i + 1], "0123456789") == std::strlen(argv[i + 1])) {
        r.botSeed = static_cast<u32>(std::strtoul(argv[++i], nullptr, 10));
        r.hasBotSeed = true;
      }
    } else if (a == "--input") {
      if (!value(&r.inputScript)) return false;
    } else if (a == "--seed") {
      if (!value(&v)) return false;
      char* end = nullptr;
      unsigned long n = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end) {
        *error = L"--seed needs a number";
        return false;
      }
      r.hasSeed = true;
      r.seed = static_cast<u32>(n);
    } else if (a == "--frame-time") {
      if (!value(&v)) return false;
      char* end = nullptr;
      double t = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || !(t > 0) || t > 1) {
        *error = L"--frame-time needs seconds between 0 and 1";
        return false;
      }
      r.fixedFrameTime = static_cast<f32>(t);
    } else if (a == "--realtime") {
      r.realtime = true;
    } else if (a == "--offline") {
      r.service = false;
    } else if (a == "--online-id") {
      if (!value(&v)) return false;
      char* end = nullptr;
      const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end || v[0] == '-' || n == 0) {
        *error = L"--online-id needs a number above 0";
        return false;
      }
      r.onlineId = n;
    } else if (a == "--persona") {
      if (!value(&r.persona)) return false;
      if (r.persona.empty()) {
        *error = L"--persona needs a name";
        return false;
      }
    } else if (a == "--discovery") {
      if (!value(&r.discovery)) return false;
      if (r.discovery != "local" && r.discovery != "lan") {
        *error = L"--discovery needs local or lan";
        return false;
      }
    } else if (a == "--lobby-dir") {
      if (!value(&r.lobbyDir)) return false;
      if (r.lobbyDir.empty()) {
        *error = L"--lobby-dir needs a folder";
        return false;
      }
    } else if (a == "--peer") {
      if (!value(&v)) return false;
      const size_t colon = v.rfind(':');
      char* end = nullptr;
      const long port = colon == std::string::npos ? 0 : std::strtol(v.c_str() + colon + 1, &end, 10);
      if (colon == 0 || colon == std::string::npos || colon + 1 == v.size() || *end || port <= 0 || port > 65535) {
        *error = L"--peer needs HOST:PORT";
        return false;
      }
      r.peers.push_back(v);
    } else if (a.rfind("--", 0) == 0) {
      *error = L"unknown option " + Sys_Utf8ToWide(a);
      return false;
    } else {
      rest.push_back(Sys_Utf8ToWide(a));
    }
  }
  if (!r.start.empty()) {
    std::string mode, level;
    if (!DevStart_Split(r.start, &mode, &level, error)) return false;
    if (mode == "screen" && !r.scene.empty()) {
      *error = L"--start screen:N and --scene cannot be used together";
      return false;
    }
    if (!r.showLevel.empty()) {
      *error = L"--start and --show-level cannot be used together";
      return false;
    }
    if ((mode == "lobby" || mode == "join") && !r.service) {
      *error = L"--start " + Sys_Utf8ToWide(mode) + L" needs the online service (not --offline)";
      return false;
    }
    if ((mode == "lobby" || mode == "join") && !r.scene.empty()) {
      *error = L"--start " + Sys_Utf8ToWide(mode) + L" and --scene cannot be used together";
      return false;
    }
  }
  if (!r.scene.empty() && r.start.empty()) {
    *error = L"--scene needs --start";
    return false;
  }
  std::wstring cmdError;
  CommandLine probe;
  if (!CommandLine_Parse(rest, &probe, &cmdError)) {
    *error = cmdError;
    return false;
  }
  *run = r;
  *gameArgs = std::move(rest);
  return true;
}
