// Whole-file loading and the one current file.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/engine.h"
#include "platform/system/system.h"

namespace {

std::FILE* g_current = nullptr;

std::FILE* OpenWide(const wchar_t* path, const char* mode) {
  if (!path) return nullptr;
  return Sys_OpenFile(Sys_WideToUtf8(path), mode);
}

}  // namespace

bool File_ReadHostText(const std::string& hostPath, std::string* out, size_t maxBytes) {
  std::FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buf[4096];
  size_t n;
  bool tooLong = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    if (text.size() > maxBytes) {
      tooLong = true;
      break;
    }
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || tooLong) return false;
  *out = std::move(text);
  return true;
}

u8* File_LoadA(const char* path, u32* outSize) {
  if (outSize) *outSize = 0;
  if (!path) return nullptr;
  std::FILE* f = Sys_OpenFile(path, "rb");
  if (!f) return nullptr;
  u8* buf = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && size < 0x7FFFFFFF - 1024 && std::fseek(f, 0, SEEK_SET) == 0) {
    buf = new (std::nothrow) u8[static_cast<size_t>(size) + 1024];
    if (buf) {
      std::memset(buf + size, 0, 1024);
      if (std::fread(buf, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
        delete[] buf;
        buf = nullptr;
      }
    }
  }
  std::fclose(f);
  if (buf && outSize) *outSize = static_cast<u32>(size);
  return buf;
}

bool File_OpenWrite(const wchar_t* path) {
  File_Close();
  g_current = OpenWide(path, "w+b");
  return g_current != nullptr;
}

bool File_OpenRead(const wchar_t* path) {
  File_Close();
  g_current = OpenWide(path, "rb");
  return g_current != nullptr;
}

bool File_Write(const void* data, u32 n) {
  if (!g_current || (!data && n)) return false;
  return std::fwrite(data, 1, n, g_current) == n;
}

bool File_Read(void* buffer, u32 n) {
  if (!g_current || (!buffer && n)) return false;
  return std::fread(buffer, 1, n, g_current) == n;
}

u32 File_GetSize() {
  if (!g_current) return 0;
  std::fseek(g_current, 0, SEEK_END);
  long size = std::ftell(g_current);
  std::fseek(g_current, 0, SEEK_SET);
  return size > 0 ? static_cast<u32>(size) : 0;
}

void File_Skip(u32 n) {
  if (g_current) std::fseek(g_current, static_cast<long>(n), SEEK_CUR);
}

void File_Close() {
  if (g_current) std::fclose(g_current);
  g_current = nullptr;
}
