// The online service layer: two (or three) instances in one process, over
// loopback and a private rendezvous folder.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/online/online_files.h"
#include "platform/online/online_service.h"
#include "platform/online/online_wire.h"
#include "support/test_support.h"

using namespace online;
using testing_support::TempDir;

namespace {

struct Instance {
  TempDir home;
  std::vector<std::string> log;
  std::vector<Callback> seen;  // every callback, in delivery order
  std::unique_ptr<Service> svc;

  Instance(const std::string& lobbyDir, i32 drop = 0, const std::string& name = "Tester") {
    Start(lobbyDir, drop, name, home.path());
  }
  Instance(const std::string& lobbyDir, const std::string& homePath) { Start(lobbyDir, 0, "Tester", homePath); }
  // Asking these HOST:PORT addresses for lobbies too.
  Instance(const std::string& lobbyDir, const std::vector<std::string>& peers) {
    Start(lobbyDir, 0, "Tester", home.path(), peers);
  }
  void Start(const std::string& lobbyDir, i32 drop, const std::string& name, const std::string& homePath,
             const std::vector<std::string>& peers = {}) {
    Options o;
    o.home = homePath;
    o.lobbyDir = lobbyDir;
    o.peers = peers;
    o.persona = name;
    o.dropPercent = drop;
    o.dropSeed = 7;
    o.joinTimeoutMs = 4000;
    o.log = [this](const std::string& s) { log.push_back(s); };
    svc = std::make_unique<Service>(o);
    for (int t = 0; t <= static_cast<int>(CallbackType::ServerListDone); ++t)
      svc->Subscribe(static_cast<CallbackType>(t), [this](const Callback& cb) { seen.push_back(cb); });
  }
  Service* operator->() { return svc.get(); }
  bool Logged(const std::string& part) const {
    for (const auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  int Count(CallbackType t, u64 user = 0) const {
    int n = 0;
    for (const auto& c : seen)
      if (c.type == t && (user == 0 || c.user == user)) ++n;
    return n;
  }
};

// Runs both instances' callbacks until the condition holds (false after 5 s).
bool PumpUntil(std::initializer_list<Instance*> all, const std::function<bool()>& done, int ms = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    for (Instance* i : all) (*i)->RunCallbacks();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void PumpFor(std::initializer_list<Instance*> all, int ms) {
  PumpUntil(all, [] { return false; }, ms);
}

// Creates a lobby on the owner and returns its id.
u64 Create(Instance& owner, i32 type, i32 limit) {
  u64 lobby = 0;
  u64 h = owner->CreateLobby(type, limit);
  owner->SetCallResult(h, [&](const Callback& cb) { lobby = cb.lobby; });
  PumpUntil({&owner}, [&] { return lobby != 0; });
  return lobby;
}

i32 Join(Instance& joiner, std::initializer_list<Instance*> others, u64 lobby) {
  i32 result = 0;
  u64 h = joiner->JoinLobby(lobby);
  joiner->SetCallResult(h, [&](const Callback& cb) { result = cb.result; });
  std::vector<Instance*> all(others);
  all.push_back(&joiner);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (result == 0 && std::chrono::steady_clock::now() < until) {
    for (Instance* i : all) (*i)->RunCallbacks();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return result;
}

class OnlineServiceTest : public ::testing::Test {
 protected:
  TempDir lobbies;
};

}  // namespace

TEST(OnlineServiceIds, ValidityRules) {
  EXPECT_TRUE(IsValidUserId(MakeUserId(5)));
  EXPECT_FALSE(IsValidUserId(MakeUserId(0)));
  EXPECT_FALSE(IsValidUserId(MakeUserId(5) & ~(u64{1} << 32)));  // instance 0
  EXPECT_TRUE(IsLobbyId(MakeLobbyId(9)));
  EXPECT_FALSE(IsLobbyId(MakeUserId(9)));
  EXPECT_EQ((MakeLobbyId(9) >> 32) & 0xfffff, 0x40000u);

  std::string out;
  struct Case {
    const char* in;
    bool ok;
    std::string want;
  } cases[] = {
      {"Ann", true, "Ann"},
      {"", false, ""},
      {"bad\nname", false, ""},
      {"\xc3\x28", false, ""},
      {"\xc0\xaf", false, ""},  // overlong
      {"\xc2\x85x", false, ""},  // C1 control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanPersonaName(c.in, &out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(out, c.want);
    }
  }
  // Cut to 63 bytes without splitting a character.
  std::string longName(62, 'a');
  longName += "\xc3\xa9\xc3\xa9";
  ASSERT_TRUE(CleanPersonaName(longName, &out));
  EXPECT_EQ(out, std::string(62, 'a'));

  Options o;
  EXPECT_TRUE(ParseNetDrop("20:5", &o));
  EXPECT_EQ(o.dropPercent, 20);
  EXPECT_EQ(o.dropSeed, 5u);
  EXPECT_FALSE(ParseNetDrop("101", &o));
  EXPECT_FALSE(ParseNetDrop("5x", &o));
  EXPECT_FALSE(ParseNetDrop("5:", &o));
}

TEST_F(OnlineServiceTest, CallbacksOnlyInsideRunCallbacksInOrder) {
  Instance a(lobbies.path());
  u64 first = a->CreateLobby(kLobbyPublic, 4);
  EXPECT_NE(first, 0u);
  std::vector<std::string> order;
  a->SetCallResult(first, [&](const Callback& cb) {
    order.push_back("created");
    EXPECT_EQ(cb.result, kResultOK);
    // A call made inside a callback is not answered inside it.
    a->RequestLobbyList();
    EXPECT_EQ(a.Count(CallbackType::LobbyMatchList), 0);
  });
  a->Subscribe(CallbackType::LobbyEnter, [&](const Callback&) { order.push_back("enter"); });
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(a.seen.empty());
  a->RunCallbacks();
  EXPECT_EQ(order, (std::vector<std::string>{"created", "enter"}));

  // A new Set replaces the pending one: only the last call's result arrives.
  CallResult r;
  int got = 0;
  u64 lastHandle = 0;
  r.Set(a.svc.get(), a->RequestServerList(), [&](const Callback&) { got = 1; });
  lastHandle = a->RequestServerList();
  r.Set(a.svc.get(), lastHandle, [&](const Callback& cb) {
    got = 2;
    EXPECT_EQ(cb.call, lastHandle);
    EXPECT_EQ(cb.count, 0);
  });
  a->RunCallbacks();
  EXPECT_EQ(got, 2);
  EXPECT_FALSE(r.IsActive());
}

TEST_F(OnlineServiceTest, CreateListJoinDataChatLimitAndHandover) {
  Instance a(lobbies.path(), 0, "Owner"), b(lobbies.path(), 0, "Joiner"), c(lobbies.path(), 0, "Third");
  u64 lobby = Create(a, kLobbyPublic, 2);
  ASSERT_NE(lobby, 0u);
  EXPECT_TRUE(a.Logged("Lobby created: " + std::to_string(lobby)));
  // Data set before the join arrives in insertion order.
  ASSERT_TRUE(a->SetLobbyData(lobby, "zeta", "1"));
  ASSERT_TRUE(a->SetLobbyData(lobby, "alpha", "2"));
  EXPECT_FALSE(b->SetLobbyData(lobby, "x", "y"));  // not a member, not the owner
  PumpFor({&a}, 1100);  // the next announcement carries the data

  i32 count = -1;
  b->SetCallResult(b->RequestLobbyList(), [&](const Callback& cb) { count = cb.count; });
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return count >= 0; }));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(b->GetLobbyByIndex(0), lobby);
  EXPECT_EQ(b->GetLobbyData(lobby, "alpha"), "2");

  ASSERT_EQ(Join(b, {&a}, lobby), kEnterSuccess);
  std::string k, v;
  ASSERT_TRUE(b->GetLobbyDataByIndex(lobby, 0, &k, &v));
  EXPECT_EQ(k, "zeta");
  ASSERT_EQ(b->GetNumLobbyMembers(lobby), 2);
  EXPECT_EQ(b->GetLobbyOwner(lobby), a->GetUserId());
  EXPECT_EQ(b->GetLobbyMemberByIndex(lobby, 0), a->GetUserId());
  EXPECT_EQ(b->GetFriendPersonaName(a->GetUserId()), "Owner");
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a->GetNumLobbyMembers(lobby) == 2; }));
  EXPECT_EQ(a->GetFriendPersonaName(b->GetUserId()), "Joiner");
  EXPECT_EQ(a.Count(CallbackType::LobbyChatUpdate, b->GetUserId()), 1);
  EXPECT_EQ(a.Count(CallbackType::P2PSessionRequest, b->GetUserId()), 1);

  // Member data both ways, readable back at once; updates reach every member.
  ASSERT_TRUE(b->SetLobbyMemberData(lobby, "class", "3"));
  EXPECT_EQ(b->GetLobbyMemberData(lobby, b->GetUserId(), "class"), "3");
  ASSERT_TRUE(a->SetLobbyMemberData(lobby, "class", "1"));
  ASSERT_TRUE(a->SetLobbyData(lobby, "map", "Gasstation"));
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a->GetLobbyMemberData(lobby, b->GetUserId(), "class") == "3" &&
           b->GetLobbyMemberData(lobby, a->GetUserId(), "class") == "1" && b->GetLobbyData(lobby, "map") == "Gasstation" &&
           b.Count(CallbackType::LobbyDataUpdate, b->GetUserId()) == 1;
  }));
  EXPECT_EQ(a.Count(CallbackType::LobbyDataUpdate, b->GetUserId()), 1);
  EXPECT_GE(a.Count(CallbackType::LobbyDataUpdate, a->GetUserId()), 1);
  EXPECT_GE(b.Count(CallbackType::LobbyDataUpdate, lobby), 1);

  // Chat is echoed to its sender with the id the owner bound.
  ASSERT_TRUE(b->SendLobbyChatMsg(lobby, "hello", 6));
  EXPECT_FALSE(b->SendLobbyChatMsg(lobby, std::string(5000, 'x').data(), 5000));
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a.Count(CallbackType::LobbyChatMsg) == 1 && b.Count(CallbackType::LobbyChatMsg) == 1;
  }));
  for (Instance* i : {&a, &b}) {
    const Callback* msg = nullptr;
    for (const auto& cb : i->seen)
      if (cb.type == CallbackType::LobbyChatMsg) msg = &cb;
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->user, b->GetUserId());
    char buf[3] = {};
    u64 from = 0;
    EXPECT_EQ((*i)->GetLobbyChatEntry(lobby, msg->chatId, &from, buf, 3, nullptr), 3);  // cut to the buffer
    EXPECT_EQ(std::string(buf, 3), "hel");
    EXPECT_EQ(from, b->GetUserId());
  }

  // The member limit holds on join.
  EXPECT_EQ(Join(c, {&a, &b}, lobby), kEnterFull);
  EXPECT_EQ(a->GetNumLobbyMembers(lobby), 2);

  // The owner leaves: the oldest member takes over from its replica.
  a->LeaveLobby(lobby);
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b->GetLobbyOwner(lobby) == b->GetUserId(); }));
  EXPECT_EQ(b->GetNumLobbyMembers(lobby), 1);
  EXPECT_EQ(b->GetLobbyData(lobby, "map"), "Gasstation");
  EXPECT_TRUE(b->SetLobbyData(lobby, "map", "Farm"));
  // The new owner announces it and serves joiners.
  PumpFor({&b}, 1100);
  ASSERT_EQ(Join(c, {&b}, lobby), kEnterSuccess);
  EXPECT_EQ(c->GetLobbyData(lobby, "map"), "Farm");
  EXPECT_EQ(c->GetLobbyOwner(lobby), b->GetUserId());
}

TEST_F(OnlineServiceTest, NotListedLobbyJoinedById) {
  Instance a(lobbies.path()), b(lobbies.path());
  u64 lobby = Create(a, kLobbyFriendsOnly, 4);
  i32 count = -1;
  b->SetCallResult(b->RequestLobbyList(), [&](const Callback& cb) { count = cb.count; });
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return count >= 0; }));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Join(b, {&a}, lobby), kEnterSuccess);
  // A lobby no one announces is gone.
  EXPECT_EQ(Join(b, {&a}, MakeLobbyId(12345)), kEnterDoesntExist);
}

// The data of a lobby this instance is not in, asked for, comes from the
// shared folder or from the owner's answer to a query of its address: the
// owner's data at the time, one update a request (asked twice or not), and
// "not found" once the lobby is gone.
TEST_F(OnlineServiceTest, LobbyDataOfALobbyNotJoined) {
  for (bool byAddress : {false, true}) {
    SCOPED_TRACE(byAddress ? "by address" : "by folder");
    TempDir ownFolder;
    Instance a(lobbies.path(), 0, "Owner");
    const u64 lobby = Create(a, kLobbyFriendsOnly, 4);
    ASSERT_TRUE(a->SetLobbyData(lobby, "numplayers", "1"));
    std::unique_ptr<Instance> asker =
        byAddress ? std::make_unique<Instance>(ownFolder.path(), std::vector<std::string>{"127.0.0.1:" +
                                                                                           std::to_string(a->GetPort())})
                  : std::make_unique<Instance>(lobbies.path());
    Instance& b = *asker;
    EXPECT_FALSE(b->RequestLobbyData(a->GetUserId())) << "no lobby's id";
    ASSERT_TRUE(a->SetLobbyData(lobby, "numplayers", "3"));
    auto answers = [&] { return b.Count(CallbackType::LobbyDataUpdate, lobby); };
    ASSERT_TRUE(b->RequestLobbyData(lobby));
    ASSERT_TRUE(b->RequestLobbyData(lobby));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return answers() == 1; }));
    PumpFor({&a, &b}, 400);
    EXPECT_EQ(answers(), 1);
    EXPECT_EQ(b.seen.back().result, kResultOK);
    EXPECT_EQ(b->GetLobbyData(lobby, "numplayers"), "3");
    EXPECT_EQ(b->GetLobbyOwner(lobby), a->GetUserId());
    EXPECT_EQ(b->GetNumLobbyMembers(lobby), 1);

    a->LeaveLobby(lobby);
    ASSERT_TRUE(b->RequestLobbyData(lobby));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return answers() == 2; }));
    EXPECT_EQ(b.seen.back().result, 0);
  }
}

namespace {

// A raw connection speaking the service's handshake by hand.
struct RawPeer {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  RawPeer(u16 port) {
    enet_initialize();
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    host = enet_host_create(&any, 1, 3, 0, 0);
    host->checksum = enet_crc32;
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = port;
    peer = enet_host_connect(host, &to, 3, 0);
  }
  ~RawPeer() {
    enet_host_destroy(host);
    enet_deinitialize();
  }
  void Send(const std::vector<u8>& bytes, u8 channel) {
    enet_peer_send(peer, channel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  void Service() {
    ENetEvent ev;
    while (enet_host_service(host, &ev, 0) > 0)
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
};

std::vector<u8> Hello(u64 id, u64 lobby, u64 token, u8 purpose) {
  WireWriter w;
  w.U8(1);
  w.U32(0x4e4f564b);
  w.U16(1);
  w.U64(id);
  w.U64(lobby);
  w.U64(token);
  w.Str("Raw");
  w.U8(purpose);
  return w.Bytes();
}

std::vector<u8> P2P(const char* text) {
  WireWriter w;
  w.U8(12);
  w.U8(0);
  w.Raw(text, std::strlen(text));
  return w.Bytes();
}

}  // namespace

TEST_F(OnlineServiceTest, HandshakeRefusalsLetNothingThrough) {
  Instance a(lobbies.path()), b(lobbies.path());
  u64 lobby = Create(a, kLobbyPublic, 8);
  ASSERT_EQ(Join(b, {&a}, lobby), kEnterSuccess);
  u64 token = a->GetLobbyToken(lobby);
  ASSERT_NE(token, 0u);
  struct Case {
    const char* what;
    u64 id;
    u64 token;
    u8 purpose;
  } cases[] = {
      {"wrong token", MakeUserId(901), token ^ 1, 1},
      {"unlisted id", MakeUserId(902), token, 2},
      {"id bound elsewhere", b->GetUserId(), token, 2},
      {"no handshake", 0, 0, 0},
  };
  for (const auto& c : cases) {
    RawPeer raw(a->GetPort());
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    bool sent = false;
    while (std::chrono::steady_clock::now() < until) {
      raw.Service();
      if (!sent && raw.peer->state == ENET_PEER_STATE_CONNECTED) {
        if (c.id) raw.Send(Hello(c.id, lobby, c.token, c.purpose), 0);
        raw.Send(P2P("sneaky"), 1);
        sent = true;
      }
      a->RunCallbacks();
      b->RunCallbacks();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(sent) << c.what;
    u32 size = 0;
    EXPECT_FALSE(a->IsP2PPacketAvailable(&size, 0)) << c.what;
  }
  EXPECT_EQ(a->GetNumLobbyMembers(lobby), 2);
  // The member's own link still works.
  ASSERT_TRUE(b->SendP2PPacket(a->GetUserId(), "ok", 2, kSendReliable, 0));
  u32 size = 0;
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a->IsP2PPacketAvailable(&size, 0); }));
  char buf[4];
  u64 from = 0;
  ASSERT_TRUE(a->ReadP2PPacket(buf, sizeof buf, &size, &from, 0));
  EXPECT_EQ(from, b->GetUserId());
}

TEST_F(OnlineServiceTest, ReliableOrderKeptWithDatagramLoss) {
  Instance a(lobbies.path(), 20), b(lobbies.path(), 20), c(lobbies.path(), 20);
  u64 lobby = Create(a, kLobbyPublic, 4);
  ASSERT_EQ(Join(b, {&a}, lobby), kEnterSuccess);
  ASSERT_EQ(Join(c, {&a, &b}, lobby), kEnterSuccess);
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return b->GetNumLobbyMembers(lobby) == 3; }));
  const int kCount = 150;
  // Member to member: the link is opened on the first send.
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(b->SendP2PPacket(c->GetUserId(), &i, 4, kSendReliable, 0));
  ASSERT_TRUE(b->SendP2PPacket(c->GetUserId(), "x", 1, kSendReliable, 1));
  std::vector<u8> big(1201, 1);
  EXPECT_FALSE(b->SendP2PPacket(c->GetUserId(), big.data(), 1201, kSendReliable, 0));
  EXPECT_EQ(b->RefusedSends(), 1u);
  std::vector<int> got;
  u32 size = 0;
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] {
    while (c->IsP2PPacketAvailable(&size, 0)) {
      int v = -1;
      u64 from = 0;
      c->ReadP2PPacket(&v, 4, &size, &from, 0);
      EXPECT_EQ(from, b->GetUserId());
      got.push_back(v);
    }
    return static_cast<int>(got.size()) == kCount;
  }, 15000));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[i], i);
  // Each channel has its own queue.
  ASSERT_TRUE(c->IsP2PPacketAvailable(&size, 1));
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(c.Count(CallbackType::P2PSessionRequest, b->GetUserId()), 1);
}

// A member whose program stands still for seconds (a long load on a loaded
// machine) keeps its place and its sessions: what the owner sent meanwhile
// arrives, and the member is heard again.
TEST_F(OnlineServiceTest, AMemberStandingStillTenSecondsKeepsItsSession) {
  Instance a(lobbies.path()), b(lobbies.path());
  u64 lobby = Create(a, kLobbyPublic, 4);
  ASSERT_EQ(Join(b, {&a}, lobby), kEnterSuccess);
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a->GetNumLobbyMembers(lobby) == 2; }));
  const u64 idA = a->GetUserId(), idB = b->GetUserId();
  int sent = 0;
  // B runs nothing for 10 s while A sends to it on.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < until;) {
    ASSERT_TRUE(a->SendP2PPacket(idB, &sent, 4, kSendReliable, 0));
    ++sent;
    PumpFor({&a}, 100);
  }
  ASSERT_TRUE(b->SendP2PPacket(idA, "b", 1, kSendReliable, 0));
  int got = 0;
  u32 size = 0;
  bool heard = false;
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    while (b->IsP2PPacketAvailable(&size, 0)) {
      int v = -1;
      u64 from = 0;
      b->ReadP2PPacket(&v, 4, &size, &from, 0);
      EXPECT_EQ(v, got);
      ++got;
    }
    heard = heard || a->IsP2PPacketAvailable(&size, 0);
    return got == sent && heard;
  }));
  EXPECT_EQ(a->GetNumLobbyMembers(lobby), 2);
  EXPECT_EQ(b->GetLobbyOwner(lobby), idA);
  EXPECT_EQ(a.Count(CallbackType::P2PSessionConnectFail), 0);
  EXPECT_EQ(b.Count(CallbackType::P2PSessionConnectFail), 0);
}

TEST_F(OnlineServiceTest, IdentityKeptLockedAndDamagedFilesMovedAside) {
  TempDir home;
  u64 first = 0;
  {
    Instance a(lobbies.path(), home.path());
    first = a->GetUserId();
    EXPECT_TRUE(IsValidUserId(first));
    // A second instance on the same folder takes a temporary id.
    Instance b(lobbies.path(), home.path());
    EXPECT_NE(b->GetUserId(), first);
    EXPECT_TRUE(IsValidUserId(b->GetUserId()));
    EXPECT_TRUE(b.Logged("temporary id"));

  }
  Instance again(lobbies.path(), home.path());
  EXPECT_EQ(again->GetUserId(), first);
  EXPECT_EQ(again->GetPersonaName(), "Tester");

  // A damaged identity is moved aside, never overwritten.
  again.svc.reset();
  std::string idPath = home.path() + "/Korvane/online/identity";
  { std::ofstream(idPath, std::ios::binary) << "garbage"; }
  Instance fresh(lobbies.path(), home.path());
  EXPECT_TRUE(fresh.Logged("damaged file"));
  struct stat st;
  EXPECT_EQ(::stat((idPath + ".damaged").c_str(), &st), 0);
  EXPECT_TRUE(IsValidUserId(fresh->GetUserId()));
}

TEST_F(OnlineServiceTest, StatsAchievementsStoredAndReadBack) {
  TempDir home;
  u64 id = 0;
  {
    Instance a(lobbies.path(), home.path());
    id = a->GetUserId();
    i32 v = -1;
    EXPECT_FALSE(a->SetStat("Kills", 3));  // before the request
    ASSERT_TRUE(a->RequestCurrentStats());
    EXPECT_EQ(a.Count(CallbackType::UserStatsReceived), 0);
    a->RunCallbacks();
    EXPECT_EQ(a.Count(CallbackType::UserStatsReceived), 1);
    ASSERT_TRUE(a->GetStat("Kills", &v));
    EXPECT_EQ(v, 0);  // zeros at the first request
    ASSERT_TRUE(a->SetStat("Kills", 42));
    ASSERT_TRUE(a->SetStat("MetersTraveled", 12.5f));
    EXPECT_FALSE(a->SetStat("Kills", 1.0f));  // one type per stat
    ASSERT_TRUE(a->SetAchievement("ACH_O50"));
    ASSERT_TRUE(a->StoreStats());
    a->RunCallbacks();
    EXPECT_EQ(a.Count(CallbackType::UserStatsStored), 1);
    EXPECT_EQ(a.seen.back().type, CallbackType::UserAchievementStored);
    EXPECT_EQ(a.seen.back().name, "ACH_O50");

    // Reverted by the store: result 8 and the stored values back.
    a->SetStoreHookForTests(StoreHook::Revert);
    ASSERT_TRUE(a->SetStat("Kills", 99));
    ASSERT_TRUE(a->StoreStats());
    a->RunCallbacks();
    EXPECT_EQ(a.seen.back().result, kResultInvalidParam);
    ASSERT_TRUE(a->GetStat("Kills", &v));
    EXPECT_EQ(v, 42);
    a->SetStoreHookForTests(StoreHook::Fail);
    EXPECT_FALSE(a->StoreStats());
  }
  {
    Instance b(lobbies.path(), home.path());
    ASSERT_EQ(b->GetUserId(), id);
    ASSERT_TRUE(b->RequestCurrentStats());
    i32 v = 0;
    float f = 0;
    bool got = false;
    ASSERT_TRUE(b->GetStat("Kills", &v));
    EXPECT_EQ(v, 42);
    ASSERT_TRUE(b->GetStat("MetersTraveled", &f));
    EXPECT_FLOAT_EQ(f, 12.5f);
    ASSERT_TRUE(b->GetAchievement("ACH_O50", &got));
    EXPECT_TRUE(got);
    ASSERT_TRUE(b->GetAchievement("ACH_PYRO", &got));
    EXPECT_FALSE(got);
  }
  // A damaged statistics file is moved aside and read as empty.
  std::string path = home.path() + "/Korvane/online/" + std::to_string(id) + "/stats.bin";
  {
    std::vector<u8> bytes;
    ASSERT_TRUE(ReadWholeFile(path, &bytes, 1 << 20, nullptr));
    bytes.resize(bytes.size() - 3);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Instance c(lobbies.path(), home.path());
  ASSERT_TRUE(c->RequestCurrentStats());
  i32 v = -1;
  ASSERT_TRUE(c->GetStat("Kills", &v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(c.Logged("damaged file"));
  struct stat st;
  EXPECT_EQ(::stat((path + ".damaged").c_str(), &st), 0);
}

TEST_F(OnlineServiceTest, CloudFilesSafeNamesAndRoundTrip) {
  Instance a(lobbies.path());
  const char data[] = "settings bytes";
  ASSERT_TRUE(a->FileWrite("config.cfg", data, sizeof data));
  EXPECT_EQ(a->GetFileSize("config.cfg"), static_cast<i32>(sizeof data));
  char back[64] = {};
  EXPECT_EQ(a->FileRead("config.cfg", back, sizeof back), static_cast<i32>(sizeof data));
  EXPECT_STREQ(back, data);
  EXPECT_EQ(a->GetFileSize("missing"), 0);
  for (const char* bad : {"", "a/b", "a\\b", "..", "x..y", "tab\tname", "c:d"})
    EXPECT_FALSE(a->FileWrite(bad, data, 3)) << bad;
  EXPECT_FALSE(a->FileWrite(std::string(256, 'n'), data, 3));
  EXPECT_TRUE(a->FileWrite(std::string(255, 'n'), data, 3));
}

TEST_F(OnlineServiceTest, LeaderboardsKeepBestForceRanksAndShareTheFolder) {
  TempDir home;
  Instance a(lobbies.path(), home.path()), b(lobbies.path(), home.path());  // b: temporary id
  auto find = [](Instance& i, const std::string& name, i32 sort) {
    u64 board = 0;
    i->SetCallResult(i->FindOrCreateLeaderboard(name, sort, 1), [&](const Callback& cb) { board = cb.board; });
    i->RunCallbacks();
    return board;
  };
  auto upload = [](Instance& i, u64 board, i32 method, i32 score) {
    Callback res;
    i32 details[3] = {score, 2, 3};
    i->SetCallResult(i->UploadLeaderboardScore(board, method, score, details, 3), [&](const Callback& cb) { res = cb; });
    i->RunCallbacks();
    return res;
  };
  u64 ba = find(a, "Survival Single Player", kSortDescending);
  u64 bb = find(b, "Survival Single Player", kSortDescending);
  ASSERT_NE(ba, 0u);
  ASSERT_NE(bb, 0u);
  Callback r = upload(a, ba, kUploadKeepBest, 100);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.rankNew, 1);
  EXPECT_FALSE(upload(a, ba, kUploadKeepBest, 50).changed);
  r = upload(b, bb, kUploadKeepBest, 200);
  EXPECT_EQ(r.rankNew, 1);
  EXPECT_EQ(a->GetLeaderboardEntryCount(ba), 2);  // no row lost between the two
  r = upload(a, ba, kUploadForceUpdate, 10);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.rankOld, 2);
  EXPECT_EQ(r.rankNew, 2);

  // An ascending board keeps the lowest.
  u64 asc = find(a, "Fastest", kSortAscending);
  upload(a, asc, kUploadKeepBest, 500);
  EXPECT_TRUE(upload(a, asc, kUploadKeepBest, 400).changed);
  EXPECT_FALSE(upload(a, asc, kUploadKeepBest, 450).changed);

  Callback dl;
  a->SetCallResult(a->DownloadLeaderboardEntries(ba, kRequestAroundUser, -5, 4), [&](const Callback& cb) { dl = cb; });
  a->RunCallbacks();
  ASSERT_EQ(dl.count, 2);
  LeaderboardEntry e;
  i32 details[8] = {};
  ASSERT_TRUE(a->GetDownloadedLeaderboardEntry(dl.entries, 1, &e, details, 8));
  EXPECT_EQ(e.user, a->GetUserId());
  EXPECT_EQ(e.rank, 2);
  EXPECT_EQ(e.detailCount, 3);
  EXPECT_EQ(details[0], 10);
  EXPECT_FALSE(a->GetDownloadedLeaderboardEntry(dl.entries, -1, &e, details, 8));
  EXPECT_FALSE(a->GetDownloadedLeaderboardEntry(dl.entries, 2, &e, details, 8));

  // A failing find (test hook) finds nothing.
  a->SetFindFailsForTests(true);
  Callback fr;
  fr.found = true;
  a->SetCallResult(a->FindLeaderboard("Fastest"), [&](const Callback& cb) { fr = cb; });
  a->RunCallbacks();
  EXPECT_FALSE(fr.found);
}

TEST(OnlineServiceFiles, DecodersRefuseDamage) {
  BoardData b;
  b.name = "x";
  BoardUpload(&b, MakeUserId(1), kUploadKeepBest, 5, nullptr, 0);
  BoardUpload(&b, MakeUserId(2), kUploadKeepBest, 9, nullptr, 0);
  auto bytes = EncodeBoard(b);
  BoardData out;
  ASSERT_TRUE(DecodeBoard(bytes, &out));
  EXPECT_EQ(out.rows[0].user, MakeUserId(2));
  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(DecodeBoard(std::vector<u8>(bytes.begin(), bytes.begin() + cut), &out)) << cut;
  bytes.push_back(0);
  EXPECT_FALSE(DecodeBoard(bytes, &out));
  StatsData d;
  d.stats["a"].i = 1;
  auto sb = EncodeStats(d);
  StatsData ds;
  for (std::size_t cut = 0; cut < sb.size(); ++cut)
    EXPECT_FALSE(DecodeStats(std::vector<u8>(sb.begin(), sb.begin() + cut), &ds)) << cut;
}
