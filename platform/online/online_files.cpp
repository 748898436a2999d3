#include "platform/online/online_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/online/online_wire.h"

namespace online {

namespace {

constexpr u32 kIdentityMagic = 0x4449564b;  // "KVID"
constexpr u32 kStatsMagic = 0x5453564b;     // "KVST"
constexpr u32 kBoardMagic = 0x424c564b;     // "KVLB"
constexpr u32 kAnnounceMagic = 0x4e41564b;  // "KVAN"
constexpr u16 kVersion = 1;
constexpr u32 kMaxStats = 4096;
constexpr u32 kMaxRows = 100000;
constexpr u32 kMaxAnnounceData = 64;

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<u8>* out, std::size_t cap, bool* tooBig) {
  if (tooBig) *tooBig = false;
  out->clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  u8 buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out->size() + n > cap) {
      if (tooBig) *tooBig = true;
      out->clear();
      break;
    }
    out->insert(out->end(), buf, buf + n);
  }
  std::fclose(f);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::vector<u8>& bytes) {
  // A temporary name of this writer's own, so that two processes or two
  // instances writing one file never share a half-written temporary.
  static u32 counter = 0;
  // Beside the file but with a short name: the file's own may use the whole
  // name length.
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  std::string tmp = dir + "/.tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

void MoveAside(const std::string& path, const LogFn& log) {
  std::string aside = path + ".damaged";
  for (int n = 1; Exists(aside) && n < 1000; ++n) aside = path + ".damaged." + std::to_string(n);
  if (Exists(aside) || std::rename(path.c_str(), aside.c_str()) != 0) {
    if (log) log("Online: damaged file " + path + " could not be moved aside; ignoring it");
    return;
  }
  if (log) log("Online: damaged file " + path + " moved to " + aside + "; read as empty");
}

// ---- Identity -------------------------------------------------------------------

bool DecodeIdentity(const std::vector<u8>& bytes, u64* id, std::string* persona) {
  WireReader r(bytes);
  if (r.U32() != kIdentityMagic || r.U16() != kVersion) return false;
  u64 v = r.U64();
  std::string name = r.Str(kMaxPersona);
  if (!r.AtEnd() || !IsValidUserId(v)) return false;
  std::string clean;
  if (!name.empty() && (!CleanPersonaName(name, &clean) || clean != name)) return false;
  *id = v;
  *persona = name;
  return true;
}

std::vector<u8> EncodeIdentity(u64 id, const std::string& persona) {
  WireWriter w;
  w.U32(kIdentityMagic);
  w.U16(kVersion);
  w.U64(id);
  w.Str(persona);
  return w.Bytes();
}

bool ParseIdentityFile(const std::vector<u8>& bytes, u64* id, std::string* persona) {
  return DecodeIdentity(bytes, id, persona);
}

// ---- Statistics -----------------------------------------------------------------

bool DecodeStats(const std::vector<u8>& bytes, StatsData* out) {
  WireReader r(bytes);
  if (r.U32() != kStatsMagic || r.U16() != kVersion) return false;
  StatsData d;
  u32 n = r.U32();
  if (!r.ok() || n > kMaxStats) return false;
  for (u32 i = 0; i < n && r.ok(); ++i) {
    std::string name = r.Str(kMaxKey);
    StatValue v;
    u8 kind = r.U8();
    if (kind > 1) return false;
    v.isFloat = kind == 1;
    if (v.isFloat) {
      u32 bits = r.U32();
      std::memcpy(&v.f, &bits, 4);
      if (!std::isfinite(v.f)) return false;
    } else {
      v.i = r.I32();
    }
    if (name.empty() || !d.stats.emplace(name, v).second) return false;
  }
  n = r.U32();
  if (!r.ok() || n > kMaxStats) return false;
  for (u32 i = 0; i < n && r.ok(); ++i) {
    std::string name = r.Str(kMaxKey);
    AchievementValue a;
    u8 achieved = r.U8();
    if (achieved > 1) return false;
    a.achieved = achieved == 1;
    a.time = r.U32();
    if (name.empty() || !d.achievements.emplace(name, a).second) return false;
  }
  if (!r.AtEnd()) return false;
  *out = std::move(d);
  return true;
}

std::vector<u8> EncodeStats(const StatsData& d) {
  WireWriter w;
  w.U32(kStatsMagic);
  w.U16(kVersion);
  w.U32(static_cast<u32>(d.stats.size()));
  for (const auto& [name, v] : d.stats) {
    w.Str(name);
    w.U8(v.isFloat ? 1 : 0);
    if (v.isFloat) {
      u32 bits;
      std::memcpy(&bits, &v.f, 4);
      w.U32(bits);
    } else {
      w.I32(v.i);
    }
  }
  w.U32(static_cast<u32>(d.achievements.size()));
  for (const auto& [name, a] : d.achievements) {
    w.Str(name);
    w.U8(a.achieved ? 1 : 0);
    w.U32(a.time);
  }
  return w.Bytes();
}

bool ParseStatsFile(const std::vector<u8>& bytes) {
  StatsData d;
  return DecodeStats(bytes, &d);
}

// ---- Leaderboards ----------------------------------------------------------------

bool DecodeBoard(const std::vector<u8>& bytes, BoardData* out) {
  WireReader r(bytes);
  if (r.U32() != kBoardMagic || r.U16() != kVersion) return false;
  BoardData b;
  b.name = r.Str(kMaxName);
  b.sort = r.I32();
  b.display = r.I32();
  u32 n = r.U32();
  if (!r.ok() || n > kMaxRows || (b.sort != kSortAscending && b.sort != kSortDescending)) return false;
  for (u32 i = 0; i < n && r.ok(); ++i) {
    BoardRow row;
    row.user = r.U64();
    row.score = r.I32();
    u8 k = r.U8();
    if (k > kMaxDetails || !IsValidUserId(row.user)) return false;
    for (u8 j = 0; j < k; ++j) row.details.push_back(r.I32());
    b.rows.push_back(std::move(row));
  }
  if (!r.AtEnd()) return false;
  // Kept sorted and one row per user by the writer; a file that breaks
  // either is damaged.
  for (std::size_t i = 1; i < b.rows.size(); ++i) {
    bool worse = b.sort == kSortDescending ? b.rows[i].score > b.rows[i - 1].score
                                           : b.rows[i].score < b.rows[i - 1].score;
    if (worse) return false;
  }
  std::vector<u64> users;
  for (const auto& row : b.rows) users.push_back(row.user);
  std::sort(users.begin(), users.end());
  if (std::adjacent_find(users.begin(), users.end()) != users.end()) return false;
  *out = std::move(b);
  return true;
}

std::vector<u8> EncodeBoard(const BoardData& b) {
  WireWriter w;
  w.U32(kBoardMagic);
  w.U16(kVersion);
  w.Str(b.name);
  w.I32(b.sort);
  w.I32(b.display);
  w.U32(static_cast<u32>(b.rows.size()));
  for (const auto& row : b.rows) {
    w.U64(row.user);
    w.I32(row.score);
    w.U8(static_cast<u8>(row.details.size()));
    for (i32 v : row.details) w.I32(v);
  }
  return w.Bytes();
}

bool ParseBoardFile(const std::vector<u8>& bytes) {
  BoardData b;
  return DecodeBoard(bytes, &b);
}

std::string BoardFileName(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + ".board";
}

bool BoardUpload(BoardData* b, u64 user, i32 method, i32 score, const i32* details, i32 count) {
  auto better = [&](i32 a, i32 c) { return b->sort == kSortDescending ? a > c : a < c; };
  auto it = std::find_if(b->rows.begin(), b->rows.end(), [&](const BoardRow& r) { return r.user == user; });
  if (it != b->rows.end()) {
    if (method == kUploadKeepBest && !better(score, it->score)) return false;
    b->rows.erase(it);
  }
  BoardRow row;
  row.user = user;
  row.score = score;
  if (details && count > 0) row.details.assign(details, details + std::min(count, kMaxDetails));
  // After every row at least as good: ties keep the older row first.
  auto pos = std::find_if(b->rows.begin(), b->rows.end(), [&](const BoardRow& r) { return better(score, r.score); });
  b->rows.insert(pos, std::move(row));
  return true;
}

i32 BoardRank(const BoardData& b, u64 user) {
  for (std::size_t i = 0; i < b.rows.size(); ++i)
    if (b.rows[i].user == user) return static_cast<i32>(i + 1);
  return 0;
}

// ---- Announcements ---------------------------------------------------------------

bool DecodeAnnouncement(const std::vector<u8>& bytes, Announcement* out) {
  WireReader r(bytes);
  if (r.U32() != kAnnounceMagic || r.U16() != kVersion) return false;
  Announcement a;
  a.lobby = r.U64();
  a.owner = r.U64();
  a.token = r.U64();
  a.ip = r.U32();
  a.port = r.U16();
  a.listed = r.U8();
  a.members = r.U32();
  a.limit = r.U32();
  u32 n = r.U32();
  if (!r.ok() || n > kMaxAnnounceData || !IsLobbyId(a.lobby) || !IsValidUserId(a.owner) ||
      a.listed > 1)
    return false;
  for (u32 i = 0; i < n && r.ok(); ++i) {
    std::string k = r.Str(kMaxKey);
    std::string v = r.Str(kMaxValue);
    a.data.emplace_back(std::move(k), std::move(v));
  }
  if (!r.AtEnd()) return false;
  *out = std::move(a);
  return true;
}

std::vector<u8> EncodeAnnouncement(const Announcement& a) {
  WireWriter w;
  w.U32(kAnnounceMagic);
  w.U16(kVersion);
  w.U64(a.lobby);
  w.U64(a.owner);
  w.U64(a.token);
  w.U32(a.ip);
  w.U16(a.port);
  w.U8(a.listed);
  w.U32(a.members);
  w.U32(a.limit);
  u32 n = static_cast<u32>(std::min<std::size_t>(a.data.size(), kMaxAnnounceData));
  w.U32(n);
  for (u32 i = 0; i < n; ++i) {
    w.Str(a.data[i].first);
    w.Str(a.data[i].second);
  }
  return w.Bytes();
}

bool ParseAnnouncement(const std::vector<u8>& bytes) {
  Announcement a;
  return DecodeAnnouncement(bytes, &a);
}

bool IsSafeCloudName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

}  // namespace online
