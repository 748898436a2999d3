// The online service's own files and messages: the identity, statistics,
// leaderboard and lobby-announcement readers, and every message an instance
// may receive from a bound remote (the owner's side of a lobby).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/online/online_files.h"
#include "platform/online/online_service.h"

namespace {

std::string g_home;

online::Service& FuzzService() {
  static online::Service* service = [] {
    char dir[] = "/tmp/korvane-fuzz-online-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    g_home = dir;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(g_home, ec);
    });
    const std::string home = g_home;
    online::Options o;
    o.home = home;
    o.lobbyDir = home + "/lobbies";
    auto* s = new online::Service(o);
    s->CreateLobby(online::kLobbyPublic, 4);
    s->RunCallbacks();
    return s;
  }();
  return *service;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  switch (data[0] % 5) {
    case 0: {
      uint64_t id = 0;
      std::string name;
      if (online::DecodeIdentity(bytes, &id, &name) && online::EncodeIdentity(id, name) != bytes)
        __builtin_trap();
      break;
    }
    case 1: {
      online::StatsData stats, again;
      if (online::DecodeStats(bytes, &stats) && !online::DecodeStats(online::EncodeStats(stats), &again))
        __builtin_trap();
      break;
    }
    case 2: {
      online::BoardData board;
      if (online::DecodeBoard(bytes, &board) && online::EncodeBoard(board) != bytes) __builtin_trap();
      break;
    }
    case 3: {
      online::Announcement a, again;
      if (online::DecodeAnnouncement(bytes, &a) && !online::DecodeAnnouncement(online::EncodeAnnouncement(a), &again))
        __builtin_trap();
      break;
    }
    default:
      online::FuzzMessage(FuzzService(), bytes.data(), bytes.size());
      break;
  }
  return 0;
}
