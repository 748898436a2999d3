// The service's files: the identity, the statistics and achievements of one
// id, the leaderboards shared by every id of a folder, and the safe handling
// of each (atomic writes, damaged files moved aside).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/online/online_service.h"

namespace online {

using LogFn = std::function<void(const std::string&)>;

// Reads a whole file; false when it cannot be opened (missing). Files over
// `cap` bytes are read as damaged (true with *tooBig set).
bool ReadWholeFile(const std::string& path, std::vector<u8>* out, std::size_t cap, bool* tooBig);
bool WriteFileAtomic(const std::string& path, const std::vector<u8>& bytes);
// Moves a damaged file to "<path>.damaged" (or ".damaged.N", never over an
// older one) and logs it.
void MoveAside(const std::string& path, const LogFn& log);

struct StatValue {
  bool isFloat = false;
  i32 i = 0;
  float f = 0;
};
struct AchievementValue {
  bool achieved = false;
  u32 time = 0;
};
struct StatsData {
  std::map<std::string, StatValue> stats;
  std::map<std::string, AchievementValue> achievements;
};
bool DecodeStats(const std::vector<u8>& bytes, StatsData* out);
std::vector<u8> EncodeStats(const StatsData& data);

bool DecodeIdentity(const std::vector<u8>& bytes, u64* id, std::string* persona);
std::vector<u8> EncodeIdentity(u64 id, const std::string& persona);

struct BoardRow {
  u64 user = 0;
  i32 score = 0;
  std::vector<i32> details;
};
struct BoardData {
  std::string name;
  i32 sort = kSortDescending;
  i32 display = 0;
  std::vector<BoardRow> rows;  // best first
};
bool DecodeBoard(const std::vector<u8>& bytes, BoardData* out);
std::vector<u8> EncodeBoard(const BoardData& board);
// A board's file name: its name with every byte outside [A-Za-z0-9_-] as %XX.
std::string BoardFileName(const std::string& name);
// Inserts or replaces the user's row by the rule; true when the stored row
// changed. Rows stay sorted best first, ties in upload order.
bool BoardUpload(BoardData* board, u64 user, i32 method, i32 score, const i32* details,
                 i32 count);
// 1-based rank of the user, 0 when absent.
i32 BoardRank(const BoardData& board, u64 user);

// The lobby announcement: what an owner tells the machine or network.
struct Announcement {
  u64 lobby = 0;
  u64 owner = 0;
  u64 token = 0;
  u32 ip = 0;   // network order
  u16 port = 0;
  u8 listed = 0;
  u32 members = 0;
  u32 limit = 0;
  std::vector<std::pair<std::string, std::string>> data;
};
bool DecodeAnnouncement(const std::vector<u8>& bytes, Announcement* out);
std::vector<u8> EncodeAnnouncement(const Announcement& a);

}  // namespace online
