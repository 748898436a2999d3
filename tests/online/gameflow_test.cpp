// Whole online games between programs on this machine: a lobby started by
// its owner, players joining before and during the game, talking, leaving,
// a lobby member sending what no honest peer sends, and a long game over a
// lossy network.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instances.h"
#include "online/netmsg.h"
#include "online/netpacket.h"
#include "platform/online/online_service.h"
#include "support/test_support.h"

namespace {

using instances::Has;
using instances::HasLine;
using instances::Instance;
using instances::ReadLast;
using testing_support::TempDir;

// A small frame: the software rasteriser's time is most of a frame's.
const std::string kSmallFrame = " -res 640 360";
// Bob must leave while the round still runs (the host frees a slot only in
// a running game), and idle players lose a round in under a minute of game
// clock: test players defend them, and the small frame keeps a loaded
// machine near the real-time rate.
const std::string kDefended = " --bot 1" + kSmallFrame;

// The arguments every program of one test shares, and one program's own.
struct Table {
  TempDir lobbies, files;
  std::vector<std::unique_ptr<TempDir>> homes;
  std::string Args(const std::string& persona, int frames, const std::string& start) {
    homes.push_back(std::make_unique<TempDir>());
    return "--frames " + std::to_string(frames) + " --home " + homes.back()->path() +
           " --discovery local --lobby-dir " + lobbies.path() + " --persona " + persona + " --start " + start;
  }
};

// A line "Online game started: ..., N players".
bool Started(const std::string& out, int players) {
  size_t at = 0;
  const std::string tail = ", " + std::to_string(players) + " players";
  while ((at = out.find("Online game started: ", at)) != std::string::npos) {
    const std::string line = out.substr(at, out.find('\n', at) - at);
    if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) return true;
    ++at;
  }
  return false;
}

struct NetGame {
  unsigned applied = 0, stale = 0, updates = 0;
};
NetGame NetGameLine(const std::string& out) {
  NetGame g;
  EXPECT_TRUE(ReadLast(out, "Net game: ", "states applied %u, stale %u, client updates applied %u", &g.applied,
                       &g.stale, &g.updates))
      << out;
  return g;
}

// The transport's refusals of the run.
unsigned Refused(const std::string& out) {
  unsigned read = 0, consumed = 0, refused = ~0u;
  EXPECT_TRUE(ReadLast(out, "Net: read ", "%u, consumed %u, refused %u", &read, &consumed, &refused)) << out;
  return refused;
}

// None refused; otherwise the lines that name what was.
void ExpectNoRefusals(const std::string& out) {
  std::string named;
  for (size_t at = 0; (at = out.find("Net: refused ", at)) != std::string::npos; ++at)
    named += out.substr(at, out.find('\n', at) - at) + "\n";
  EXPECT_EQ(Refused(out), 0u) << named;
}

void ExpectClean(const Instance& r, const std::string& out) {
  EXPECT_EQ(r.status(), 0) << out;
  EXPECT_FALSE(Has(out, "runtime error:")) << out;
  EXPECT_FALSE(Has(out, "Sanitizer")) << out;
}

TEST(GameFlow, TwoPlayersPlayTalkAndLeave) {
  Table t;
  // Alice holds push-to-talk from frame 30 on; her microphone is a tone.
  const std::string ptt = t.files.Write("ptt.txt", "30 key down v\n");
  Instance a(t.Args("Alice", 4500, "lobby:0:2") + kDefended + " --input " + ptt, "KORVANE_VOICE_INPUT=tone");
  // Alice's test player keeps the round running; Bob stands as the Done-when has him.
  Instance b(t.Args("Bob", 3000, "join") + kSmallFrame, "ALSOFT_DRIVERS=null");
  const std::string& outB = b.Wait();
  const std::string& outA = a.Wait();
  ExpectClean(a, outA);
  ExpectClean(b, outB);
  EXPECT_TRUE(Started(outA, 2)) << outA;
  EXPECT_TRUE(Started(outB, 2)) << outB;
  EXPECT_GE(NetGameLine(outB).applied, 300u);
  EXPECT_GE(NetGameLine(outA).updates, 300u);
  unsigned sent = 0, received = 0, played = 0;
  EXPECT_TRUE(ReadLast(outB, "Voice: ", "sent %u, received %u, %u samples played", &sent, &received, &played)) << outB;
  EXPECT_GT(played, 0u) << outB;
  // Bob's program ends first: the host frees his slot.
  EXPECT_TRUE(Has(outA, "Online: player Bob left")) << outA;
  ExpectNoRefusals(outA);
  ExpectNoRefusals(outB);
  // Nor anything of the host's states, also once the lost round's results
  // are up.
  EXPECT_FALSE(Has(outB, "of the host state refused")) << outB;
}

// Carol's `--start join` finds the lobby's game running and asks to join it:
// the host seats her in the next slot with item 9 (the joiner's cloak), and
// her game starts with the host's states, in which she finds the character
// she drives.
TEST(GameFlow, ThirdPlayerJoinsTheRunningGame) {
  Table t;
  Instance a(t.Args("Alice", 5400, "lobby:0:2"));
  Instance b(t.Args("Bob", 5000, "join"));
  ASSERT_TRUE(a.WaitFor("Online game started: ", 240)) << a.Wait();
  Instance c(t.Args("Carol", 2400, "join") + " --bot 3");
  const std::string& outC = c.Wait();
  const std::string& outB = b.Wait();
  const std::string& outA = a.Wait();
  for (const auto& [r, out] : {std::pair{&a, &outA}, {&b, &outB}, {&c, &outC}}) ExpectClean(*r, *out);
  EXPECT_TRUE(Has(outC, "Start: the lobby's game runs; asking to join it")) << outC;
  EXPECT_TRUE(Has(outC, "Online game started: ")) << outC;
  EXPECT_TRUE(Has(outA, "Lobby chat: Carol has joined the game.")) << outA;
  // The test player's beats show Carol's player holding item 9.
  bool cloaked = false;
  for (size_t at = 0; (at = outC.find(" items", at)) != std::string::npos; ++at) {
    const size_t end = outC.find_first_of(",\n", at);
    cloaked = cloaked || Has(outC.substr(at, end - at) + " ", " 9 ");
  }
  EXPECT_TRUE(cloaked) << outC;
  EXPECT_GE(NetGameLine(outC).applied, 100u);
  for (const std::string* out : {&outA, &outB, &outC}) ExpectNoRefusals(*out);
  for (const std::string* out : {&outB, &outC}) EXPECT_FALSE(Has(*out, "of the host state refused")) << *out;
}

// ---- A lobby member that sends what no honest peer sends --------------------------

template <typename T>
std::vector<u8> Bytes(const T& v) {
  const u8* p = reinterpret_cast<const u8*>(&v);
  return std::vector<u8>(p, p + sizeof v);
}

std::vector<u8> VoiceBlob(u32 claimed, u32 carried) {
  std::vector<u8> v(8 + carried, 0x5a);
  const u32 type = 702;
  std::memcpy(v.data(), &type, 4);
  std::memcpy(v.data() + 4, &claimed, 4);
  return v;
}

// One bad message: where it goes (the owner or the other player) and on
// which channel.
struct BadKind {
  const char* name;
  bool toOwner;
  i32 channel;
  std::vector<u8> bytes;
};

std::vector<BadKind> BadKinds(u64 lobby) {
  std::vector<BadKind> kinds;
  HostStatePacket state{};
  state.stateCode = 1;
  state.sequence = 0xFFFFFFFFu;
  state.objectStart = 27;
  state.players[0].classAndLevel = 0x1F;  // class 15
  state.objects[0].actorId = 999;
  state.objects[0].definition = 200;
  kinds.push_back({"a host state from a member, sequence 0xFFFFFFFF, chunk 27", false, kGameChannel, Bytes(state)});
  state.objectStart = 255;
  state.stateCode = 6;
  kinds.push_back({"a host state from a member, chunk 255", false, kGameChannel, Bytes(state)});
  std::vector<u8> packed(200, 0x11);
  std::memcpy(packed.data(), kCompressedMarker, 4);
  kinds.push_back({"a compressed host state from a member", false, kGameChannel, packed});
  StartInfoPacket info{};
  info.magic = kStartMagic;
  kinds.push_back({"start information from a member", false, kGameChannel, Bytes(info)});
  StartAckPacket ack{};
  ack.magic = kStartMagic;
  kinds.push_back({"an acknowledgement from a member not taking part", true, kGameChannel, Bytes(ack)});
  KickPacket kick{};
  kick.magic = kKickMagic;
  kick.lobby = lobby;
  kinds.push_back({"a kick from a member", false, kGameChannel, Bytes(kick)});
  JoinRequestPacket join{};
  join.magic = kJoinRequestMagic;
  join.lobby = lobby + 1;
  kinds.push_back({"a join request naming another lobby", true, kGameChannel, Bytes(join)});
  ClientUpdatePacket update{};
  update.posX = 1e30f;
  kinds.push_back({"a client update from a member without a slot", true, kGameChannel, Bytes(update)});
  kinds.push_back({"13 bytes of no message", true, kGameChannel, std::vector<u8>(13, 0xee)});
  for (bool owner : {true, false}) {
    kinds.push_back({"voice whose length runs past the packet", owner, kVoiceChannel, VoiceBlob(500, 20)});
    kinds.push_back({"voice of length 0xFFFFFFFF", owner, kVoiceChannel, VoiceBlob(0xFFFFFFFFu, 20)});
    kinds.push_back({"voice over 1024 bytes", owner, kVoiceChannel, VoiceBlob(1100, 1100)});
    std::vector<u8> bare(4);
    const u32 type = 702;
    std::memcpy(bare.data(), &type, 4);
    kinds.push_back({"a bare voice type word", owner, kVoiceChannel, bare});
  }
  return kinds;
}

// Mallory: a lobby member made in this process from the service alone.
class TestPeer {
 public:
  explicit TestPeer(const std::string& lobbyDir) {
    online::Options o;
    o.home = home_.path();
    o.lobbyDir = lobbyDir;
    o.persona = "Mallory";
    o.log = [](const std::string&) {};
    service_ = std::make_unique<online::Service>(o);
  }
  online::Service* operator->() { return service_.get(); }
  // Runs the service's callbacks and drops what arrives, for `ms` or until
  // `done` holds.
  template <typename F>
  bool PumpUntil(int ms, F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      service_->RunCallbacks();
      u8 buf[2048];
      u32 size = 0, got = 0;
      u64 from = 0;
      for (i32 ch : {kGameChannel, kVoiceChannel})
        while (service_->IsP2PPacketAvailable(&size, ch)) service_->ReadP2PPacket(buf, sizeof buf, &got, &from, ch);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  u64 JoinFirstLobby() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      i32 count = -1;
      service_->SetCallResult(service_->RequestLobbyList(), [&](const online::Callback& cb) { count = cb.count; });
      PumpUntil(3000, [&] { return count >= 0; });
      if (count > 0) {
        const u64 lobby = service_->GetLobbyByIndex(0);
        i32 result = 0;
        service_->SetCallResult(service_->JoinLobby(lobby), [&](const online::Callback& cb) { result = cb.result; });
        PumpUntil(8000, [&] { return result != 0; });
        if (result == online::kEnterSuccess) return lobby;
      }
      PumpUntil(1000, [] { return false; });
    }
    return 0;
  }

 private:
  TempDir home_;
  std::unique_ptr<online::Service> service_;
};

TEST(GameFlow, BadPacketsFromALobbyMemberChangeNothing) {
  Table t;
  // Alice plays on for 30 s after Bob's last frame: the host frees a slot
  // silent for 16 s.
  Instance a(t.Args("Alice", 5400, "lobby:0:2") + kDefended);
  Instance b(t.Args("Bob", 3600, "join") + kDefended);
  ASSERT_TRUE(b.WaitFor("Online game started: ", 240)) << b.Wait();
  TestPeer mallory(t.lobbies.path());
  const u64 lobby = mallory.JoinFirstLobby();
  ASSERT_NE(lobby, 0u);
  const u64 owner = mallory->GetLobbyOwner(lobby);
  u64 other = 0;
  for (i32 i = 0; i < mallory->GetNumLobbyMembers(lobby); ++i) {
    const u64 m = mallory->GetLobbyMemberByIndex(lobby, i);
    if (m != owner && m != mallory->GetUserId()) other = m;
  }
  ASSERT_NE(other, 0u);
  const std::vector<BadKind> kinds = BadKinds(lobby);
  unsigned toOwner = 0, toOther = 0;
  // Ten rounds, half a second apart, while both play on.
  for (int round = 0; round < 10; ++round) {
    for (const BadKind& k : kinds) {
      ASSERT_TRUE(mallory->SendP2PPacket(k.toOwner ? owner : other, k.bytes.data(), static_cast<u32>(k.bytes.size()),
                                         online::kSendReliable, k.channel))
          << k.name;
      if (k.channel == kGameChannel) ++(k.toOwner ? toOwner : toOther);
    }
    mallory.PumpUntil(500, [] { return false; });
  }
  mallory->LeaveLobby(lobby);
  mallory.PumpUntil(1000, [] { return false; });
  const std::string& outB = b.Wait();
  const std::string& outA = a.Wait();
  ExpectClean(a, outA);
  ExpectClean(b, outB);
  // Every bad game message was refused; none reached a handler.
  EXPECT_GE(Refused(outA), toOwner);
  EXPECT_GE(Refused(outB), toOther);
  EXPECT_FALSE(Has(outB, "Handled lobby kick/disconnect msg")) << outB;
  EXPECT_FALSE(Has(outA, "Mallory has joined the game")) << outA;
  EXPECT_FALSE(Has(outA, "Online: player Mallory")) << outA;
  // Host and client went on applying each other's packets to the end.
  EXPECT_GE(NetGameLine(outB).applied, 300u);
  EXPECT_GE(NetGameLine(outA).updates, 300u);
  EXPECT_TRUE(Has(outA, "Online: player Bob left")) << outA;
}

// ---- Four players over a lossy network ----------------------------------------------

// The "states applied" figures of a program's test-player beats, in order.
std::vector<unsigned> AppliedBeats(const std::string& out) {
  std::vector<unsigned> v;
  size_t at = 0;
  while ((at = out.find(", states applied ", at)) != std::string::npos) {
    at += std::strlen(", states applied ");
    v.push_back(static_cast<unsigned>(std::strtoul(out.c_str() + at, nullptr, 10)));
  }
  return v;
}

// Each program loses one received datagram in twenty (KORVANE_NET_DROP=5:1).
// The game lasts KORVANE_SOAK_SECONDS (default 60; scripts/soak.sh --online
// MINUTES runs it longer by hand). Four programs under the sanitizers on a
// busy machine stand still for seconds now and then: their sessions and
// their places in the game outlast that.
TEST(GameFlow, FourPlayersOverALossyNetwork) {
  const char* env = std::getenv("KORVANE_SOAK_SECONDS");
  const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 60;
  // About 25 s from the first start to the game (the joins, the two presses
  // and the forced countdown), then the game itself at 60 frames a second.
  const int frames = (25 + seconds) * 60;
  Table t;
  const std::string drop = "KORVANE_NET_DROP=5:1 ALSOFT_DRIVERS=null";
  Instance a(t.Args("Alice", frames + 600, "lobby:0:4") + " --bot 1" + kSmallFrame, drop);
  std::vector<std::unique_ptr<Instance>> clients;
  int seed = 2;
  for (const char* name : {"Bob", "Carol", "Dave"})
    clients.push_back(std::make_unique<Instance>(
        t.Args(name, frames, "join") + " --bot " + std::to_string(seed++) + kSmallFrame, drop));
  for (auto& c : clients) {
    const std::string& out = c->Wait();
    // The end of the log tells why a client stopped.
    SCOPED_TRACE(out.substr(out.size() > 3000 ? out.size() - 3000 : 0));
    ExpectClean(*c, out);
    EXPECT_TRUE(Has(out, "Online game started: ")) << out;
    EXPECT_TRUE(Has(out, "KORVANE_NET_DROP: 5% of received datagrams dropped, seed 1"));
    // The owner plays on past every client: a client that takes the lobby
    // over has lost its connection to a running host.
    EXPECT_FALSE(Has(out, "Online: took over lobby")) << out;
    // Still rising: every ten beats (ten seconds or more) of the game add
    // states, to the last one.
    const std::vector<unsigned> beats = AppliedBeats(out);
    ASSERT_GE(beats.size(), 20u);
    size_t first = 0;
    while (first < beats.size() && beats[first] == 0) ++first;
    size_t stalled = beats.size();
    for (size_t i = first; i + 10 < beats.size() && stalled == beats.size(); ++i)
      if (beats[i + 10] <= beats[i]) stalled = i;
    EXPECT_EQ(stalled, beats.size()) << "no state applied from beat " << stalled << " on, at " << beats[stalled];
    EXPECT_GE(NetGameLine(out).applied, static_cast<unsigned>(seconds * 19 / 2));
  }
  const std::string& outA = a.Wait();
  ExpectClean(a, outA);
  EXPECT_TRUE(Has(outA, "Online game started: ")) << outA;
  EXPECT_GE(NetGameLine(outA).updates, static_cast<unsigned>(3 * seconds * 17 / 2));
}

}  // namespace
