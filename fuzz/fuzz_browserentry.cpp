// Lobby list rows from what other machines publish: the first byte is the
// pair count (up to 16 taken) and the friend flag, then a name of up to 255
// bytes ending at a zero, then the raw 128-byte key/value pairs (neither
// half need be terminated); a game server's map text from the same bytes.
// Every row read back is terminated, and the sorts keep every row.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "online/lobby.h"
#include "platform/online/online_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const i32 pairCount = data[0] & 0x1F;
  const u8 friendPresent = data[0] >> 7;
  size_t at = 1;
  std::string name;
  while (at < size && data[at] && name.size() < 255) name.push_back(static_cast<char>(data[at++]));
  if (at < size) ++at;
  std::vector<BrowserPair> pairs(static_cast<size_t>(pairCount));
  for (BrowserPair& p : pairs) {
    const size_t n = std::min(sizeof p, size - std::min(at, size));
    std::memcpy(&p, data + at, n);
    at += n;
  }
  if (ServerList_GetCount() >= kBrowserLobbyRows + kBrowserServerRows - 2) ServerList_Clear();
  Lobby_ParseBrowserEntry(name.c_str(), online::MakeLobbyId(static_cast<u32>(size)), friendPresent, pairCount,
                          pairs.data());
  char map[kBrowserMapBytes + 8] = {};
  std::memcpy(map, name.data(), std::min(name.size(), sizeof map - 1));
  ServerList_AddGameServer(name.c_str(), map, online::MakeUserId(static_cast<u32>(size) + 1), 20, data[0] & 3, 4);
  const i32 count = ServerList_GetCount();
  for (i32 i = 0; i < count; ++i) {
    const LobbyBrowserEntry* e = ServerList_GetEntry(i);
    if (!e || !std::memchr(e->name, 0, sizeof e->name) || !std::memchr(e->map, 0, sizeof e->map)) __builtin_trap();
    if (e->difficulty < 0 || e->difficulty > 2 || e->friendlyFire < 0 || e->friendlyFire > 2) __builtin_trap();
    if (e->pairCount < 0 || e->pairCount > kBrowserPairs) __builtin_trap();
    (void)Level_GetNameByIndex(e->gameType);
  }
  ServerList_SortByGame();
  ServerList_SortByDifficulty();
  if (ServerList_GetCount() != count) __builtin_trap();
  return 0;
}
