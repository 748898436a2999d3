// Paths and files: Windows-style game paths mapped onto the host file system.
#include "platform/system/system.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_dataDir;

std::string DefaultDataDir() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n > 0) {
    exe[n] = 0;
    std::string dir(exe);
    dir = dir.substr(0, dir.find_last_of('/'));
    std::string beside = dir + "/data";
    struct stat st;
    if (stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return beside;
  }
  return "data";
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

// Finds an entry of `dir` equal to `name` ignoring case.
bool FindNoCase(const std::string& dir, std::string_view name, std::string* found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    if (EqualsNoCase(e->d_name, name)) {
      *found = e->d_name;
      ok = true;
      break;
    }
  }
  closedir(d);
  return ok;
}

std::string ToSlashes(std::string_view p) {
  std::string s(p);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

void Sys_SetDataDir(const std::string& dir) {
  g_dataDir = dir;
  while (g_dataDir.size() > 1 && g_dataDir.back() == '/') g_dataDir.pop_back();
}

const std::string& Sys_GetDataDir() {
  if (g_dataDir.empty()) g_dataDir = DefaultDataDir();
  return g_dataDir;
}

std::string Sys_ResolvePath(std::string_view gamePath) {
  std::string p = ToSlashes(gamePath);
  std::string root;
  std::string rest;
  if (!p.empty() && p[0] == '/') {
    root = "/";
    rest = p.substr(1);
  } else {
    root = Sys_GetDataDir();
    rest = p;
  }
  std::string exact = root == "/" ? p : root + "/" + rest;
  if (Exists(exact)) return exact;

  // Walk component by component, matching each ignoring case.
  std::string cur = root == "/" ? "" : root;
  size_t pos = 0;
  bool matching = true;
  while (pos <= rest.size()) {
    size_t next = rest.find('/', pos);
    if (next == std::string::npos) next = rest.size();
    std::string comp = rest.substr(pos, next - pos);
    pos = next + 1;
    if (comp.empty()) {
      if (next == rest.size()) break;
      continue;
    }
    std::string candidate = cur + "/" + comp;
    if (matching && !Exists(candidate)) {
      std::string found;
      if (FindNoCase(cur.empty() ? "/" : cur, comp, &found))
        candidate = cur + "/" + found;
      else
        matching = false;
    }
    cur = candidate;
    if (next == rest.size()) break;
  }
  if (cur.empty()) return exact;
  return cur;
}

bool Sys_IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 32) return false;
  }
  return true;
}

bool Sys_IsSafeRelativePath(std::string_view gamePath) {
  std::string p = ToSlashes(gamePath);
  if (p.empty() || p[0] == '/') return false;
  if (p.find(':') != std::string::npos) return false;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string_view comp(p.data() + pos, next - pos);
    if (comp == "..") return false;
    for (char c : comp)
      if (static_cast<unsigned char>(c) < 32) return false;
    pos = next + 1;
  }
  return true;
}

std::FILE* Sys_OpenFile(std::string_view gamePath, const char* mode) {
  std::string host = Sys_ResolvePath(gamePath);
  return std::fopen(host.c_str(), mode);
}

bool Sys_FileExists(std::string_view gamePath) {
  struct stat st;
  return stat(Sys_ResolvePath(gamePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Sys_IsDirectory(std::string_view gamePath) {
  struct stat st;
  return stat(Sys_ResolvePath(gamePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Sys_CreateDirectories(const std::string& hostPath) {
  std::error_code ec;
  std::filesystem::create_directories(hostPath, ec);
  return std::filesystem::is_directory(hostPath, ec);
}

std::vector<std::string> Sys_ListDirectory(std::string_view gamePath, bool foldersOnly) {
  std::vector<std::string> out;
  std::string host = Sys_ResolvePath(gamePath);
  DIR* d = opendir(host.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (foldersOnly) {
      struct stat st;
      if (stat((host + "/" + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    }
    out.push_back(name);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

bool Sys_WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size) {
  std::string tmp = hostPath + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), hostPath.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
