// A fresh lobby for each test: service A owns it, B (and C when asked for)
// are members. The game client runs over one of them on a fake tick.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/lobbybrowser.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "support/test_support.h"
#include "world/world.h"

namespace lobby_test {

// The engine as the game client sees it, with a tick the test moves.
class FakeEngine : public IGameEngine {
 public:
  u64 tick = 1000000;
  int quits = 0;
  u64 GetGameTickCount() override { return tick; }
  void RequestQuit() override { ++quits; }
  bool IsKeyHeld(u32) override { return false; }
  void SetUnused(i32) override {}
  void OnLostDevice() override {}
  void OnResetDevice() override {}
  void HostNotify(i32) override {}
};

class LobbyTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::TempDir homes[4];
  std::unique_ptr<online::Service> svc[4];
  u64 lobbyId = 0;
  FakeEngine engine;

  online::Service* a() { return svc[0].get(); }
  online::Service* b() { return svc[1].get(); }
  online::Service* c() { return svc[2].get(); }

  online::Service* Make(int i) {
    static const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    online::Options o;
    o.home = homes[i].path();
    o.lobbyDir = dir.path();
    o.persona = names[i];
    o.joinTimeoutMs = 3000;
    // The service's lines on the console, as the program has them.
    o.log = [](const std::string& line) { Console_Printf(L"%ls", Sys_Utf8ToWide(line).c_str()); };
    svc[i] = std::make_unique<online::Service>(o);
    return svc[i].get();
  }
  void Pump() {
    for (auto& s : svc)
      if (s) s->RunCallbacks();
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 6000) {
    return testing_support::PollUntil([this] { Pump(); }, done, ms);
  }
  // A owns a new public lobby; `members` services (B, C) join it.
  void MakeLobby(int members) {
    Make(0);
    online::CallResult made;
    made.Set(a(), a()->CreateLobby(online::kLobbyPublic, 4), [this](const online::Callback& cb) { lobbyId = cb.lobby; });
    ASSERT_TRUE(PumpUntil([this] { return lobbyId != 0; }));
    for (int i = 1; i <= members; ++i) {
      Make(i);
      i32 result = 0;
      online::CallResult joined;
      joined.Set(svc[i].get(), svc[i]->JoinLobby(lobbyId), [&result](const online::Callback& cb) { result = cb.result; });
      ASSERT_TRUE(PumpUntil([&result] { return result != 0; }));
      ASSERT_EQ(result, online::kEnterSuccess);
    }
    ASSERT_TRUE(PumpUntil([&] { return a()->GetNumLobbyMembers(lobbyId) == members + 1; }));
  }
  // The game client over service i, holding the lobby as its entry sets it.
  void ClientOn(int i, bool host) {
    Net_BindLayerForTests(svc[i].get());
    GameClient_Create(&engine);
    Net_SetHost(host);
    g_pGameClient->lobbyId = lobbyId;
  }
  // Sends raw chat bytes from service i and lets the client's lobby read them.
  void Chat(int i, const std::vector<u8>& bytes) {
    ASSERT_TRUE(svc[i]->SendLobbyChatMsg(lobbyId, bytes.data(), static_cast<i32>(bytes.size())));
  }
  static std::vector<u8> Utf16(const std::wstring& text, bool terminator = true) {
    std::vector<u8> out;
    for (wchar_t ch : text) {
      out.push_back(static_cast<u8>(ch & 0xFF));
      out.push_back(static_cast<u8>((ch >> 8) & 0xFF));
    }
    if (terminator) out.insert(out.end(), {0, 0});
    return out;
  }
  std::string Member(int i, u64 member, const char* key) { return svc[i]->GetLobbyMemberData(lobbyId, member, key); }

  void SetUp() override {
    Console_Clear();
    Chat_ClearHistory();
    g_LobbySettings = LobbySettings{};
    g_NetSessionFlags = NetSessionFlags{};
    Peers_Clear();
    ServerList_Clear();
    g_LobbyBrowser = LobbyBrowserState{};
  }
  void TearDown() override {
    GameClient_Delete();
    Net_BindLayerForTests(nullptr);
    Net_SetHost(true);
    Peers_Clear();
    ServerList_Clear();
    g_LobbySettings = LobbySettings{};
    g_NetSessionFlags = NetSessionFlags{};
    g_LobbyBrowser = LobbyBrowserState{};
    Players_Clear();
    Actor_DestroyAll();
    Cal3DActor_FreeAll();
    Game_ResetState();
    Menu_ResetState();
  }
};

}  // namespace lobby_test
