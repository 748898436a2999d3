// A host and a client of one online game in one process: the sample data's
// objects, the lobby of net_fixture.h (A owns it and hosts, B plays), and a
// switch from the host's world to the client's (the world reset empties the
// one world between them).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "net_fixture.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "world/world.h"
#include "world/zombie_spawn.h"

namespace hoststate_test {

class HostStateBase : public ::testing::Test {
 protected:
  void SetUp() override {
    Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
    if (!RegObject_GetListHead()) {
      ASSERT_GT(RegObject_RegisterObjects("registry.txt"), 0);
      RegObject_LoadAll(false);
    }
    ResetWorld();
    Console_Clear();
  }
  void TearDown() override {
    ResetWorld();
    Net_BindLayerForTests(nullptr);
    Net_SetSession(false, true);
    Peers_Clear();
    g_SteamRunning = 0;
  }

  static void ResetWorld() {
    World_ResetAll();
    Hud_ClearMessages();
    NetState_Reset();
    Net_ResetLevelFlags();
    NetRecords_Reset();
    NetPackets_Clear();
    Transport_ResetCounts();
    g_NetGameCounts = NetGameCounts{};
    g_ClientNetState = ClientNetState{};
    g_NetSessionFlags = NetSessionFlags{};
    g_JoinState = JoinState{};
    g_GamePaused = 0;
    g_Rules = RulesState{};
    // An online free-play round 13 s in, with the service on (the class
    // models are the sample data's).
    netfuzz::OnlineRound();
    g_ActorNextId = 5;
  }

  static net_test::Lobby& lobby() { return net_test::TheLobby(); }
  static u64 A() { return lobby().a()->GetUserId(); }
  static u64 B() { return lobby().b()->GetUserId(); }
  static u64 C() { return lobby().c()->GetUserId(); }

  // This machine as A, the lobby's owner and host, with A in slot 0 and B's
  // remote player in slot 1.
  void AsHost(bool seatB = true) {
    Net_BindLayerForTests(lobby().a());
    Net_SetSession(true, true);
    g_pGameClient->lobbyId = lobby().id;
    Seat(0, A(), true);
    if (seatB) Seat(1, B(), false);
  }
  // The world emptied, and this machine as B, whose game has started, with
  // its own player in slot 0.
  void AsClient() {
    AsMember(lobby().b());
    Seat(0, B(), true);
  }
  // The world emptied, and this machine as a member taking the host's states,
  // nobody seated yet.
  static void AsMember(online::Service* member) {
    World_ResetAll();
    NetState_Reset();
    NetRecords_Reset();
    Net_BindLayerForTests(member);
    Net_SetSession(true, false);
    g_pGameClient->lobbyId = lobby().id;
    g_NetSessionFlags.readyStarted = 1;
  }
  static CActor* Seat(u32 slot, u64 id, bool local) {
    Player_SetSteamId(slot, static_cast<u32>(id), static_cast<u32>(id >> 32));
    if (!Player_Spawn(slot, 0, 1, local)) return nullptr;
    return Player_GetActor(slot);
  }

  // An update of B's machine, in order from the first.
  static ClientUpdatePacket Update() {
    ClientUpdatePacket u{};
    u.perk = 255;
    u.weapon = 1;
    u.previousWeapon = 2;
    u.queuedAnimation = -1;
    u.speedRamp = 1.0f;
    return u;
  }
  static CActor* Zombie(f32 x, f32 z, const char* model = "zombiewhite") {
    const Vec3 p{x, 0, z};
    return World_SpawnZombie(model, &p);
  }
  static HostStatePacket Build() {
    HostStatePacket p;
    Net_HostBuildState(&p);
    return p;
  }
  // A state as the client takes it from the owner.
  static bool Apply(const HostStatePacket& p) { return Net_HandleState(A(), p); }

  static i32 CountActors(const std::function<bool(const CActor*)>& which) {
    i32 n = 0;
    for (CActor* a = Actor_GetListHead(); a; a = a->next)
      if (which(a)) ++n;
    return n;
  }

  // What a state may change on a client: the actors and their values, the
  // roster, the pause, the rules' counts, the unlocked achievements, and
  // whether any actor was made (the running id).
  static std::string Snapshot() {
    std::ostringstream s;
    for (CActor* a = Actor_GetListHead(); a; a = a->next) {
      s << a->id << ':' << a->objectKind << ' ' << a->position.x << ',' << a->position.z << ' ' << a->netPosition.x
        << ',' << a->netPosition.z << ' ' << a->netYaw << ' ' << a->health << ' ' << a->weapon << ' '
        << a->previousWeapon << ' ' << a->xp << ' ' << a->kills << ' ' << a->animationId << ' ';
      for (u8 p : a->perks) s << int(p);
      for (u8 i : a->itemOwned) s << int(i);
      s << '\n';
    }
    for (u32 slot = 0; slot < kPlayerSlots; ++slot)
      s << slot << ' ' << Player_GetSteamId(slot) << ' ' << (Player_GetActor(slot) ? 1 : 0) << '\n';
    s << int(g_GamePaused) << ' ' << g_Game.wave << ' ' << g_RulesKills.barricadeKills << ' '
      << g_RulesKills.spawnedZombies << ' ' << g_Rules.wavePause << ' ' << Achievements_CountUnlocked() << ' '
      << Hud_CountMessages() << ' ' << int(g_HostSharedPerkChoice) << ' ' << g_ActorNextId << '\n';
    return s.str();
  }
};

}  // namespace hoststate_test
