// The application-data folder and the preference store kept in it.
#include "platform/system/system.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string g_override;

std::string RegistryPath() {
  std::string home = Sys_GetGameHomeDir();
  if (home.empty()) return {};
  return home + "/registry.txt";
}

// Key names compare without regard to case, as the registry's do.
std::string NormaliseKey(std::string_view key, std::string_view value) {
  std::string k;
  for (char c : key) k += (c == '/') ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!k.empty() && k.back() == '\\') k.pop_back();
  k += '|';
  for (char c : value) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

std::map<std::string, std::uint32_t> ReadStore() {
  std::map<std::string, std::uint32_t> out;
  std::string path = RegistryPath();
  if (path.empty()) return out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.rfind('=');
    if (eq == std::string::npos || eq == 0) continue;
    char* end = nullptr;
    unsigned long v = std::strtoul(line.c_str() + eq + 1, &end, 10);
    if (end == line.c_str() + eq + 1) continue;
    out[line.substr(0, eq)] = static_cast<std::uint32_t>(v);
  }
  return out;
}

}  // namespace

void Sys_SetAppDataOverride(const std::string& dir) { g_override = dir; }

std::string Sys_GetAppDataDir() {
  if (!g_override.empty()) return g_override;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
  return {};
}

std::string Sys_GetGameHomeDir() {
  std::string base = Sys_GetAppDataDir();
  if (base.empty()) return {};
  std::string dir = base + "/Korvane";
  if (!Sys_CreateDirectories(dir)) return {};
  return dir;
}

bool Sys_RegGetDword(std::string_view key, std::string_view value, std::uint32_t* out) {
  auto store = ReadStore();
  auto it = store.find(NormaliseKey(key, value));
  if (it == store.end()) return false;
  if (out) *out = it->second;
  return true;
}

bool Sys_RegSetDword(std::string_view key, std::string_view value, std::uint32_t data) {
  std::string path = RegistryPath();
  if (path.empty()) return false;
  auto store = ReadStore();
  store[NormaliseKey(key, value)] = data;
  std::ostringstream os;
  for (auto& [k, v] : store) os << k << '=' << v << '\n';
  std::string s = os.str();
  return Sys_WriteFileAtomic(path, s.data(), s.size());
}
