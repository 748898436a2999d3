// Lobby chat entries from other members: the first byte picks the sender
// (the lobby's owner, a member holding a player slot, one without, an
// invalid id); the rest is the entry as the service hands it over, read
// into the lobby's 512-byte buffer (comms phrases, quitting, the force-ready
// countdown, chat lines).
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/online.h"
#include "platform/online/online_service.h"

namespace {

std::string g_home;

// A service owning a lobby, and the game client holding it.
online::Service& Lobby() {
  static online::Service* service = [] {
    char dir[] = "/tmp/korvane-fuzz-lobbychat-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    g_home = dir;
    std::atexit([] {
      GameClient_Delete();
      std::error_code ec;
      std::filesystem::remove_all(g_home, ec);
    });
    online::Options o;
    o.home = g_home;
    o.lobbyDir = g_home + "/lobbies";
    auto* s = new online::Service(o);
    u64 lobby = 0;
    online::CallResult made;
    made.Set(s, s->CreateLobby(online::kLobbyPublic, 4), [&lobby](const online::Callback& cb) { lobby = cb.lobby; });
    s->RunCallbacks();
    Net_BindLayerForTests(s);
    GameClient_Create(nullptr);
    g_pGameClient->lobbyId = lobby;
    g_SteamRunning = 1;
    const u64 member = online::MakeUserId(77);
    Player_SetSteamId(1, static_cast<u32>(member), static_cast<u32>(member >> 32));
    g_SteamRunning = 0;
    return s;
  }();
  return *service;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  online::Service& s = Lobby();
  const u64 senders[4] = {s.GetUserId(), online::MakeUserId(77), online::MakeUserId(78), 0};
  const u64 sender = senders[data[0] % 4];
  // The lobby reads at most 512 bytes of an entry.
  const size_t n = size - 1 > 512 ? 512 : size - 1;
  Lobby_OnChatMessage(sender, data + 1, static_cast<i32>(n));
  if (g_ChatLineCount > 0 && g_ChatHistory[0].text[kChatHistoryChars - 1] != 0) __builtin_trap();
  s.SetLobbyMemberData(g_pGameClient->lobbyId, "ready", "0");
  s.RunCallbacks();
  return 0;
}
