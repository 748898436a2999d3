// A small online game for feeding packets to the read loop: three service
// instances on loopback in one lobby (A owns it and hosts, B plays in slot 1,
// C is a member without a slot), and a generator of mutated packets of every
// kind. Shared by the fuzz harness, its test and the benchmark.
//
// A packet the dispatch refuses, or one for the other role, changes nothing
// of the players.
//
// One input: byte 0 the role (bits 0-1: host, started client, client not
// started) and the channel (bit 2: voice), byte 1 the sender (bits 0-2:
// the owner, B, C, a stranger, no one, this machine, a lobby, or the id in
// bytes 2-9), then the packet.
#pragma once

#include <cal3d/cal3d.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "world/world.h"

namespace netfuzz {

// A model template with a one-bone skeleton, enough for a player character.
inline void Template(const char* name) {
  if (Cal3DActor_FindByName(name)) return;
  Cal3DActor* t = Cal3DActor_Construct(name);
  CalCoreSkeletonPtr skel = new CalCoreSkeleton;
  CalCoreBone* bone = new CalCoreBone("root");
  bone->setParentId(-1);
  bone->setCoreSkeleton(skel.get());
  skel->addCoreBone(bone);
  skel->getVectorRootCoreBoneId().push_back(0);
  t->coreModel->setCoreSkeleton(skel.get());
}

// An online free-play round 13 s in, with the service on (the slots keep
// their ids only with it) and the class templates; no players yet.
inline void OnlineRound() {
  g_SteamRunning = 1;
  Game_ResetState();
  Game_SetType(kGameFreePlay);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  Game_SetClock(13.0f);
  Level_SetDefaultPlayfield();
  g_WeaponCount = WeaponTable_Init();
  for (int c = 0; c < kClassCount; ++c) Template(Class_GetModel(c));
}

template <class T>
std::vector<u8> Bytes(const T& t) {
  std::vector<u8> v(sizeof t);
  std::memcpy(v.data(), &t, sizeof t);
  return v;
}

class World {
 public:
  static World& Get() {
    static World* w = new World;
    return *w;
  }
  bool ready() const { return ready_; }
  online::Service* svc(int i) { return svc_[i].get(); }
  u64 id(int i) const { return ids_[i]; }
  u64 lobby() const { return lobby_; }

  // One input through the read loop; traps when something changed that the
  // dispatch refused, or a player's values stopped being numbers.
  void Feed(const u8* data, size_t size) {
    if (!ready_ || size < 2) return;
    const int role = data[0] & 3;
    const i32 channel = (data[0] & 4) ? kVoiceChannel : kGameChannel;
    u64 sender = 0;
    size_t skip = 2;
    switch (data[1] & 7) {
      case 0: sender = ids_[0]; break;
      case 1: sender = ids_[1]; break;
      case 2: sender = ids_[2]; break;
      case 3: sender = online::MakeUserId(4242); break;
      case 4: sender = 0; break;
      case 5: sender = role == 0 ? ids_[0] : ids_[1]; break;
      case 6: sender = lobby_; break;
      default:
        if (size < 10) return;
        std::memcpy(&sender, data + 2, 8);
        skip = 10;
        break;
    }
    if (role == 0) {
      Net_BindLayerForTests(svc(0));
      Net_SetSession(true, true);
    } else {
      Net_BindLayerForTests(svc(1));
      Net_SetSession(true, false);
    }
    g_NetSessionFlags.readyStarted = role == 1 ? 1 : 0;
    g_pGameClient->lobbyId = lobby_;  // as the client's lobby-entered handler sets it
    const u8* packet = data + skip;
    const u32 length = static_cast<u32>(size - skip);
    const NetRoute route = channel == kGameChannel ? Net_RoutePacket(sender, packet, length) : NetRoute::Refused;
    const bool mayChange = route != NetRoute::Refused && route != NetRoute::OtherRole;
    const std::string before = Snapshot();
    // A kick leaves the lobby through the game client's own service: B's.
    if (route == NetRoute::Kick) ClientOverB();
    const f32 silence = Player_GetSilenceTime(1);
    const TransportCounts was = Transport_GetCounts();
    One source(channel, sender, packet, length);
    Transport_ReadAll(source);
    // A kick the client took sent it out of the lobby and its game: back in.
    if (route == NetRoute::Kick && !g_pGameClient->HasLobby()) Rejoin();
    const TransportCounts now = Transport_GetCounts();
    if (now.read != was.read + 1 || now.consumed + now.refused != was.consumed + was.refused + 1) __builtin_trap();
    if (!mayChange && (Snapshot() != before || Player_GetSilenceTime(1) != silence)) __builtin_trap();
    Check(Player_GetActor(1));
    Player_AddSilenceTime(1, 1.0f);
    // The console keeps a bounded log; refusals must not fill it for good.
    if (Console_GetLineCount() > 512) Console_Clear();
  }

  // A packet of a random kind, made valid first and then damaged a little
  // (or not), behind a random role, channel and sender.
  std::vector<u8> Mutated(std::mt19937& rng) {
    std::vector<u8> out(2);
    out[0] = static_cast<u8>(rng() & 7);
    out[1] = static_cast<u8>(rng() % 7);
    std::vector<u8> p = Valid(rng);
    switch (rng() % 6) {
      case 0: break;  // as sent
      case 1:
      case 2:
        for (u32 n = 1 + rng() % 4; n > 0 && !p.empty(); --n) p[rng() % p.size()] ^= static_cast<u8>(1u << (rng() % 8));
        break;
      case 3:
        if (!p.empty()) p.resize(rng() % p.size());
        break;
      case 4:
        for (u32 n = 1 + rng() % 8; n > 0; --n) p.push_back(static_cast<u8>(rng()));
        break;
      default:
        for (u8& b : p)
          if (rng() % 8 == 0) b = static_cast<u8>(rng());
        break;
    }
    out.insert(out.end(), p.begin(), p.end());
    return out;
  }

 private:
  class One : public PacketSource {
   public:
    One(i32 channel, u64 sender, const u8* data, u32 size) : channel_(channel), sender_(sender), data_(data), size_(size) {}
    bool IsPacketAvailable(u32* size, i32 channel) override {
      if (done_ || channel != channel_) return false;
      *size = size_;
      return true;
    }
    bool ReadPacket(void* data, u32 size, u32* outSize, u64* sender, i32 channel) override {
      if (done_ || channel != channel_) return false;
      const u32 n = size < size_ ? size : size_;
      if (n) std::memcpy(data, data_, n);
      *outSize = n;
      *sender = sender_;
      done_ = true;
      return true;
    }

   private:
    i32 channel_;
    u64 sender_;
    const u8* data_;
    u32 size_;
    bool done_ = false;
  };

  World() {
    char dir[] = "/tmp/korvane-netfuzz-XXXXXX";
    if (!mkdtemp(dir)) return;
    home_ = dir;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(World::Get().home_, ec);
    });
    const char* names[3] = {"Alice", "Bob", "Carol"};
    for (int i = 0; i < 3; ++i) {
      online::Options o;
      o.home = home_ + "/" + names[i];
      o.lobbyDir = home_ + "/lobbies";
      o.persona = names[i];
      svc_[i] = std::make_unique<online::Service>(o);
      if (!svc_[i]->IsRunning()) return;
      ids_[i] = svc_[i]->GetUserId();
    }
    const u64 h = svc(0)->CreateLobby(online::kLobbyPublic, 4);
    svc(0)->SetCallResult(h, [this](const online::Callback& cb) { lobby_ = cb.lobby; });
    if (!PumpUntil([this] { return lobby_ != 0; })) return;
    for (int i = 1; i < 3; ++i) {
      svc(i)->JoinLobby(lobby_);
      if (!PumpUntil([this, i] { return svc(i)->GetNumLobbyMembers(lobby_) == i + 1; })) return;
    }
    if (!PumpUntil([this] { return svc(0)->GetNumLobbyMembers(lobby_) == 3 && svc(1)->GetNumLobbyMembers(lobby_) == 3; }))
      return;
    if (!Seat()) return;
    Net_InitCompression();
    ready_ = true;
  }

  // The game: an online free-play round, A in slot 0, B in slot 1.
  bool Seat() {
    OnlineRound();
    for (u32 slot = 0; slot < 2; ++slot) {
      Player_SetSteamId(slot, static_cast<u32>(ids_[slot]), static_cast<u32>(ids_[slot] >> 32));
      if (!Player_Spawn(slot, 0, 1, slot == 0)) return false;
    }
    Peers_Clear();
    g_Peers[0].id = ids_[1];
    g_Peers[0].present = 1;
    g_Peers[1].id = ids_[2];
    return true;
  }

  void ClientOverB() {
    Net_SetHost(true);  // as a host, its going ends no game
    GameClient_Delete();
    GameClient_Create(nullptr);
    Net_SetHost(false);
    g_pGameClient->lobbyId = lobby_;
  }

  void Rejoin() {
    svc(1)->JoinLobby(lobby_);
    g_pGameClient->lobbyId = lobby_;
    if (!PumpUntil([this] { return svc(0)->GetNumLobbyMembers(lobby_) == 3 && svc(1)->GetNumLobbyMembers(lobby_) == 3; }) ||
        !Seat())
      __builtin_trap();
  }

  bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& s : svc_) s->RunCallbacks();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // The fields a client update may write.
  static std::string Snapshot() {
    const CActor* a = Player_GetActor(1);
    if (!a) return "none";
    std::string s;
    auto add = [&](const auto& v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); };
    add(a->netPosition), add(a->moveTarget), add(a->netAimVector), add(a->netYaw), add(a->inputBits);
    add(a->weapon), add(a->previousWeapon), add(a->clipAmmo), add(a->perks), add(a->reloadTimer);
    add(a->rollTimer), add(a->speedRamp), add(a->moveSpeed), add(a->queuedAnimation), add(a->trackedAchievement);
    return s;
  }

  static void Check(const CActor* a) {
    if (!a) __builtin_trap();
    for (f32 v : {a->netPosition.x, a->netPosition.z, a->netYaw, a->moveSpeed, a->speedRamp, a->reloadTimer})
      if (!std::isfinite(v)) __builtin_trap();
    if (!WeaponTable_IsValidIndex(a->weapon) || !WeaponTable_IsValidIndex(a->previousWeapon)) __builtin_trap();
  }

  std::vector<u8> Valid(std::mt19937& rng) {
    switch (rng() % 10) {
      case 0: {
        ClientUpdatePacket u{};
        u.sequence = rng() % 64;
        u.perk = 255;
        u.weapon = static_cast<u8>(rng() % 8);
        u.previousWeapon = 4;
        u.posX = static_cast<f32>(rng() % 400) - 200;
        u.speedRamp = 1;
        u.animation = static_cast<u8>(rng() % 24);
        return Bytes(u);
      }
      case 1: {
        HostStatePacket s{};
        s.stateCode = 1;
        s.sequence = rng();
        return Bytes(s);
      }
      case 2: {
        HostStatePacket s{};
        s.stateCode = static_cast<u16>(rng() % 8);
        s.objectStart = static_cast<u8>(26 * (rng() % 3));
        s.objects[rng() % kNetObjectsPerState].actorId = rng();
        CompressedHostState c;
        const u32 n = Net_CompressState(reinterpret_cast<const u8*>(&s), sizeof s, &c);
        std::vector<u8> v(n);
        std::memcpy(v.data(), &c, n);
        return v;
      }
      case 3: return Bytes(NetMsg_StartAck());
      case 4: {
        const u64 ids[4] = {ids_[0], ids_[1], 0, 0};
        return Bytes(NetMsg_StartInfo(ids, nullptr));
      }
      case 5: return Bytes(NetMsg_Kick(rng() % 2 ? lobby_ : online::MakeLobbyId(rng())));
      case 6: return Bytes(NetMsg_JoinRequest(rng() % 2 ? lobby_ : online::MakeLobbyId(rng())));
      case 7: {
        std::vector<u8> v(4 + rng() % 60, 0);
        const u32 type = 601;
        std::memcpy(v.data(), &type, 4);
        return v;
      }
      case 8: {
        std::vector<u8> v(rng() % 2 ? 64 : 772);
        for (u8& b : v) b = static_cast<u8>(rng());
        const u32 type = rng() % 2 ? kVoiceDataType : kVoiceKeepAliveType;
        std::memcpy(v.data(), &type, 4);
        return v;
      }
      default: {
        std::vector<u8> v(rng() % 1100);
        for (u8& b : v) b = static_cast<u8>(rng());
        return v;
      }
    }
  }

  std::string home_;
  std::unique_ptr<online::Service> svc_[3];
  u64 ids_[3] = {};
  u64 lobby_ = 0;
  bool ready_ = false;
};

}  // namespace netfuzz
