// Three service instances on loopback in one lobby (A owns it, B and C are
// members), made once for the test program, and a roster of player
// characters made from one-bone templates.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "fuzz/netpacket_world.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "support/test_support.h"
#include "world/world.h"

namespace net_test {

constexpr u64 kStranger = online::MakeUserId(4242);

struct Lobby {
  testing_support::TempDir dir;
  testing_support::TempDir homes[3];
  std::unique_ptr<online::Service> svc[3];
  u64 id = 0;

  online::Service* a() { return svc[0].get(); }
  online::Service* b() { return svc[1].get(); }
  online::Service* c() { return svc[2].get(); }

  void Pump() {
    for (auto& s : svc) s->RunCallbacks();
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 6000) {
    return testing_support::PollUntil([this] { Pump(); }, done, ms);
  }

  Lobby() {
    const char* names[3] = {"Alice", "Bob", "Carol"};
    for (int i = 0; i < 3; ++i) {
      online::Options o;
      o.home = homes[i].path();
      o.lobbyDir = dir.path();
      o.persona = names[i];
      svc[i] = std::make_unique<online::Service>(o);
    }
    const u64 h = a()->CreateLobby(online::kLobbyPublic, 4);
    a()->SetCallResult(h, [this](const online::Callback& cb) { id = cb.lobby; });
    PumpUntil([this] { return id != 0; });
    for (int i = 1; i < 3; ++i) {
      i32 result = 0;
      const u64 j = svc[i]->JoinLobby(id);
      svc[i]->SetCallResult(j, [&result](const online::Callback& cb) { result = cb.result; });
      PumpUntil([&result] { return result != 0; });
    }
    PumpUntil([this] { return a()->GetNumLobbyMembers(id) == 3 && b()->GetNumLobbyMembers(id) == 3; });
  }
  // Reads away every packet waiting at any of the three.
  void Drain() {
    PumpUntil([] { return false; }, 100);
    std::vector<u8> buffer(4096);
    for (auto& s : svc)
      for (i32 channel : {kGameChannel, kVoiceChannel}) {
        u32 size = 0, got = 0;
        u64 from = 0;
        while (s->IsP2PPacketAvailable(&size, channel) &&
               s->ReadP2PPacket(buffer.data(), static_cast<u32>(buffer.size()), &got, &from, channel)) {
        }
      }
  }
  bool Ready() { return id && a()->GetNumLobbyMembers(id) == 3 && b()->GetNumLobbyMembers(id) == 3; }
};

// The process's one lobby (made at first use, kept to the end).
inline Lobby& TheLobby() {
  static Lobby* lobby = new Lobby;
  return *lobby;
}

// A clean world and session for each test; the roster is seated on demand.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Actor_DestroyAll();
    Cal3DActor_FreeAll();
    Players_Clear();
    netfuzz::OnlineRound();
    NetRecords_Reset();
    NetPackets_Clear();
    Transport_ResetCounts();
    g_NetGameCounts = NetGameCounts{};
    Peers_Clear();
    g_NetSessionFlags = NetSessionFlags{};
    Console_Clear();
  }
  void TearDown() override {
    Net_BindLayerForTests(nullptr);
    Net_SetSession(false, true);
    NetPackets_Clear();
    Players_Clear();
    Actor_DestroyAll();
    Cal3DActor_FreeAll();
    Game_ResetState();
    g_NetSessionFlags = NetSessionFlags{};
    Peers_Clear();
    g_SteamRunning = 0;
  }
  // A player in the slot with the given id.
  CActor* Seat(u32 slot, u64 id, bool local) {
    Player_SetSteamId(slot, static_cast<u32>(id), static_cast<u32>(id >> 32));
    if (!Player_Spawn(slot, 0, 1, local)) return nullptr;
    return Player_GetActor(slot);
  }
  // This machine as the lobby's owner and host (A), or as a member and
  // client (B) whose game has started or not.
  // The game client holds the lobby, as its lobby-entered handler sets it.
  void AsHost() {
    Net_BindLayerForTests(lobby().a());
    Net_SetSession(true, true);
    g_pGameClient->lobbyId = lobby().id;
  }
  void AsClient(bool started = true) {
    Net_BindLayerForTests(lobby().b());
    Net_SetSession(true, false);
    g_pGameClient->lobbyId = lobby().id;
    g_NetSessionFlags.readyStarted = started ? 1 : 0;
  }
  template <class T>
  static std::vector<u8> Bytes(const T& t) {
    return netfuzz::Bytes(t);
  }
  static Lobby& lobby() { return TheLobby(); }
};

}  // namespace net_test
