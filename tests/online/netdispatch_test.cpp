// The game messages' way in: which handler a packet reaches by its channel,
// length, leading bytes, this machine's role and who sent it; the silence
// timer; decompression of hostile bodies; the send rates and the host's
// queue; the read loop over packets of every size.
#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "net_fixture.h"

using net_test::kStranger;

namespace {

class NetDispatch : public net_test::NetTest {
 protected:
  static std::vector<u8> Update(u32 sequence) {
    ClientUpdatePacket u{};
    u.sequence = sequence;
    u.perk = 255;
    u.weapon = 6;
    u.previousWeapon = 4;
    u.posX = 10;
    u.posZ = -10;
    u.speedRamp = 1;
    return Bytes(u);
  }
  static std::vector<u8> Compressed(const HostStatePacket& s) {
    EXPECT_TRUE(Net_InitCompression());
    CompressedHostState c;
    const u32 n = Net_CompressState(reinterpret_cast<const u8*>(&s), sizeof s, &c);
    EXPECT_GT(n, 4u);
    std::vector<u8> v(n);
    std::memcpy(v.data(), &c, n);
    return v;
  }
  static std::vector<u8> Sized(u32 n, u32 word) {
    std::vector<u8> v(n, 0xA5);
    if (n >= 4) std::memcpy(v.data(), &word, 4);
    return v;
  }
};

// Packets read from a queue of their own: sizes the service would never
// deliver, and a read that fails on demand.
class FakeSource : public PacketSource {
 public:
  struct Packet {
    i32 channel;
    u64 sender;
    std::vector<u8> bytes;
  };
  std::deque<Packet> queue;
  std::vector<u32> capacities;  // the buffer size of each read
  int failAt = -1;              // this read fails (counting from 0)
  int reads = 0;

  void Add(i32 channel, u64 sender, std::vector<u8> bytes) { queue.push_back({channel, sender, std::move(bytes)}); }
  bool IsPacketAvailable(u32* size, i32 channel) override {
    for (const Packet& p : queue)
      if (p.channel == channel) {
        *size = static_cast<u32>(p.bytes.size());
        return true;
      }
    return false;
  }
  bool ReadPacket(void* data, u32 size, u32* outSize, u64* sender, i32 channel) override {
    if (reads++ == failAt) return false;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (it->channel != channel) continue;
      const u32 n = std::min<u32>(size, static_cast<u32>(it->bytes.size()));
      if (n) std::memcpy(data, it->bytes.data(), n);
      *outSize = n;
      *sender = it->sender;
      capacities.push_back(size);
      queue.erase(it);
      return true;
    }
    return false;
  }
};

const char* Name(NetRoute r) {
  switch (r) {
    case NetRoute::Refused: return "refused";
    case NetRoute::OtherRole: return "other role";
    case NetRoute::Departed: return "departed";
    case NetRoute::Compressed: return "compressed";
    case NetRoute::ClientUpdate: return "client update";
    case NetRoute::HostState: return "host state";
    case NetRoute::StartAck: return "start ack";
    case NetRoute::StartInfo: return "start info";
    case NetRoute::Kick: return "kick";
    case NetRoute::JoinRequest: return "join request";
  }
  return "?";
}

}  // namespace

TEST_F(NetDispatch, SenderTableByRoleLengthAndLeadingBytes) {
  ASSERT_TRUE(lobby().Ready());
  const u64 A = lobby().a()->GetUserId(), B = lobby().b()->GetUserId(), C = lobby().c()->GetUserId();
  const u64 here = lobby().id, elsewhere = online::MakeLobbyId(0x777);
  HostStatePacket state{};
  state.stateCode = 1;
  const std::vector<u8> update = Update(0), raw = Bytes(state), packed = Compressed(state);
  std::vector<u8> markedState = raw;  // a state whose first bytes are the marker
  std::memcpy(markedState.data(), kCompressedMarker, 4);
  const std::vector<u8> marker5 = {0x17, 0x08, 0x30, 0x10, 0x00};
  StartAckPacket badAck = NetMsg_StartAck();
  badAck.magic ^= 1;
  const std::vector<u8> ack = Bytes(NetMsg_StartAck()), ackBad = Bytes(badAck);
  const u64 ids[4] = {A, B, 0, 0};
  const std::vector<u8> info = Bytes(NetMsg_StartInfo(ids, nullptr));
  const std::vector<u8> kick = Bytes(NetMsg_Kick(here)), kickElsewhere = Bytes(NetMsg_Kick(elsewhere));
  const std::vector<u8> join = Bytes(NetMsg_JoinRequest(here)), joinElsewhere = Bytes(NetMsg_JoinRequest(elsewhere));
  const std::vector<u8> server503 = Sized(72, 503), voice64 = Sized(64, kVoiceDataType);

  enum Role { Host, Client, Unstarted };
  struct Case {
    Role role;
    const char* what;
    u64 sender;
    const std::vector<u8>* bytes;
    NetRoute route;
    bool forceReady = false;  // the host's countdown runs
  };
  using R = NetRoute;
  const Case cases[] = {
      // The host: B plays in slot 1, C is a member without a slot.
      {Host, "update from the slot's member", B, &update, R::ClientUpdate},
      {Host, "voice-sized update from the slot's member", B, &voice64, R::ClientUpdate},
      {Host, "update from a member without slot", C, &update, R::Refused},
      {Host, "update from a stranger", kStranger, &update, R::Refused},
      {Host, "update from this machine", A, &update, R::Refused},
      {Host, "update from no one", 0, &update, R::Refused},
      {Host, "state", B, &raw, R::OtherRole},
      {Host, "compressed state", B, &packed, R::Refused},
      {Host, "ack from a present peer", B, &ack, R::StartAck},
      {Host, "ack with a wrong word", B, &ackBad, R::Refused},
      {Host, "ack from a member not present", C, &ack, R::Refused},
      {Host, "ack from a member not present while force-ready runs", C, &ack, R::StartAck, true},
      {Host, "ack from a stranger while force-ready runs", kStranger, &ack, R::Refused, true},
      {Host, "ack from a stranger", kStranger, &ack, R::Refused},
      {Host, "start info", B, &info, R::OtherRole},
      {Host, "kick from a member", B, &kick, R::Refused},
      {Host, "join request from a member", C, &join, R::JoinRequest},
      {Host, "join request naming another lobby", C, &joinElsewhere, R::Refused},
      {Host, "join request from a stranger", kStranger, &join, R::Refused},
      {Host, "type-503 message", B, &server503, R::Refused},
      // A client whose game has started: A owns the lobby.
      {Client, "update", A, &update, R::OtherRole},
      {Client, "state from the owner", A, &raw, R::HostState},
      {Client, "state from a member", C, &raw, R::Refused},
      {Client, "state from a stranger", kStranger, &raw, R::Refused},
      {Client, "compressed from the owner", A, &packed, R::Compressed},
      {Client, "compressed from a member", C, &packed, R::Refused},
      {Client, "772 bytes with the marker", A, &markedState, R::Compressed},
      {Client, "5 bytes with the marker", A, &marker5, R::Compressed},
      {Client, "ack", A, &ack, R::OtherRole},
      {Client, "start info from the owner", A, &info, R::StartInfo},
      {Client, "start info from a member", C, &info, R::Refused},
      {Client, "kick from the owner", A, &kick, R::Kick},
      {Client, "kick naming another lobby", A, &kickElsewhere, R::Refused},
      {Client, "kick from a member", C, &kick, R::Refused},
      {Client, "kick from a stranger", kStranger, &kick, R::Refused},
      {Client, "join request", C, &join, R::OtherRole},
      // A client that is not ready yet takes start info but no state.
      {Unstarted, "state from the owner", A, &raw, R::Refused},
      {Unstarted, "compressed from the owner", A, &packed, R::Refused},
      {Unstarted, "start info from the owner", A, &info, R::StartInfo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Players_Clear();
    Actor_DestroyAll();
    Peers_Clear();
    if (c.role == Host) {
      AsHost();
      ASSERT_NE(Seat(0, A, true), nullptr);
      ASSERT_NE(Seat(1, B, false), nullptr);
      g_Peers[0].id = B;
      g_Peers[0].present = 1;
      g_Peers[1].id = C;
    } else {
      AsClient(c.role == Client);
    }
    g_NetSessionFlags.forceReady = c.forceReady ? 1 : 0;
    const NetRoute r = Net_RoutePacket(c.sender, c.bytes->data(), static_cast<u32>(c.bytes->size()));
    EXPECT_EQ(Name(r), std::string(Name(c.route)));
    // A kick taken sends this machine out of the lobby the whole program
    // shares; the session tests take one.
    if (r == R::Kick) continue;
    const bool taken = Net_HandlePacket(c.sender, c.bytes->data(), static_cast<u32>(c.bytes->size()));
    EXPECT_EQ(taken, c.route != R::Refused && c.bytes != &marker5 && c.bytes != &markedState);
  }
}

TEST_F(NetDispatch, OnlyAnAppliedUpdateResetsTheSilenceTimer) {
  ASSERT_TRUE(lobby().Ready());
  const u64 A = lobby().a()->GetUserId(), B = lobby().b()->GetUserId();
  AsHost();
  ASSERT_NE(Seat(0, A, true), nullptr);
  CActor* b = Seat(1, B, false);
  ASSERT_NE(b, nullptr);
  std::vector<u8> garbled = Update(9);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  std::memcpy(garbled.data() + offsetof(ClientUpdatePacket, yaw), &nan, 4);
  struct {
    const char* what;
    u64 sender;
    std::vector<u8> bytes;
    bool taken;
    bool heard;
  } cases[] = {
      {"applied", B, Update(5), true, true},
      {"stale", B, Update(3), true, false},
      {"refused by the player", B, garbled, true, false},
      {"the same from a stranger", kStranger, Update(6), false, false},
      {"applied again", B, Update(6), true, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Player_AddSilenceTime(1, 5.0f);
    const f32 before = Player_GetSilenceTime(1);
    EXPECT_EQ(Net_HandlePacket(c.sender, c.bytes.data(), static_cast<u32>(c.bytes.size())), c.taken);
    EXPECT_FLOAT_EQ(Player_GetSilenceTime(1), c.heard ? 0.0f : before);
    EXPECT_TRUE(std::isfinite(b->netYaw));
  }
}

// A client's last updates can reach the host after its leaving: in the same
// pump, or later. They are taken without effect while the slot is held,
// and refused once it is freed.
TEST_F(NetDispatch, UpdatesOnTheWayFromAPlayerWhoLeftAreTakenWithoutEffect) {
  net_test::Lobby room;  // of its own: B leaves it
  // The session's game client holds the room's service: it ends first.
  struct EndSession {
    ~EndSession() {
      Net_SetSession(false, true);
      Net_BindLayerForTests(nullptr);
    }
  } endSession;
  ASSERT_TRUE(room.Ready());
  const u64 A = room.a()->GetUserId(), B = room.b()->GetUserId();
  Net_BindLayerForTests(room.a());
  Net_SetSession(true, true);
  g_pGameClient->lobbyId = room.id;
  ASSERT_NE(Seat(0, A, true), nullptr);
  CActor* b = Seat(1, B, false);
  ASSERT_NE(b, nullptr);
  const Vec3 at = b->position;
  auto send = [&](u32 sequence) {
    const std::vector<u8> u = Update(sequence);
    ASSERT_TRUE(room.b()->SendP2PPacket(A, u.data(), static_cast<u32>(u.size()), online::kSendReliable, kGameChannel));
  };
  send(5);
  room.b()->LeaveLobby(room.id);
  ASSERT_TRUE(room.PumpUntil([&] {
    u32 size = 0;
    return room.a()->GetNumLobbyMembers(room.id) == 2 && room.a()->IsP2PPacketAvailable(&size, kGameChannel);
  }));
  Player_AddSilenceTime(1, 5.0f);
  CVexleyClient_ReceiveNetworkData();
  TransportCounts n = Transport_GetCounts();
  EXPECT_EQ(n.read, 1u);
  EXPECT_EQ(n.consumed, 1u);
  EXPECT_EQ(n.refused, 0u);
  EXPECT_FLOAT_EQ(Player_GetSilenceTime(1), 5.0f) << "not heard: the silence drop still frees the slot";
  EXPECT_EQ(b->position.x, at.x);
  EXPECT_EQ(b->position.z, at.z);
  EXPECT_EQ(g_NetGameCounts.clientUpdatesApplied, 0u);
  // Once the slot is freed (as the silence drop frees it), the same is refused.
  const std::vector<u8> u = Update(6);
  Player_Remove(1);
  EXPECT_EQ(Net_RoutePacket(B, u.data(), static_cast<u32>(u.size())), NetRoute::Refused);
}

TEST_F(NetDispatch, DecompressionTakesExactlyOneState) {
  ASSERT_TRUE(lobby().Ready());
  const u64 A = lobby().a()->GetUserId();
  AsClient();
  HostStatePacket state{};
  state.stateCode = 1;
  state.sequence = 77;
  for (int i = 0; i < kNetObjectsPerState; ++i) state.objects[i].actorId = static_cast<u32>(i * 31 + 1);
  const std::vector<u8> good = Compressed(state);
  HostStatePacket back;
  ASSERT_TRUE(Net_DecompressState(good.data() + 4, static_cast<u32>(good.size() - 4), &back));
  EXPECT_EQ(std::memcmp(&back, &state, sizeof state), 0);

  // Other sizes, compressed with the same library.
  static unsigned char work[LZO1X_1_MEM_COMPRESS];
  auto packOf = [](u32 n) {
    std::vector<u8> in(n);
    for (u32 i = 0; i < n; ++i) in[i] = static_cast<u8>(i * 7 / 5);
    std::vector<u8> out(4 + n + n / 16 + 64 + 3);
    std::memcpy(out.data(), kCompressedMarker, 4);
    lzo_uint got = out.size() - 4;
    EXPECT_EQ(lzo1x_1_compress(in.data(), n, out.data() + 4, &got, work), LZO_E_OK);
    out.resize(4 + got);
    return out;
  };
  std::vector<u8> truncated(good.begin(), good.end() - 1), overlong = good, garbage(200);
  overlong.push_back(0);
  std::mt19937 rng(3);
  for (u8& g : garbage) g = static_cast<u8>(rng());
  std::memcpy(garbage.data(), kCompressedMarker, 4);
  struct {
    const char* what;
    std::vector<u8> bytes;
    bool taken;
  } cases[] = {
      {"a real state", good, true},
      {"truncated", truncated, false},
      {"a byte too many", overlong, false},
      {"garbage", garbage, false},
      {"771 bytes", packOf(771), false},
      {"773 bytes", packOf(773), false},
      {"65536 bytes", packOf(65536), false},
      {"the marker alone and one byte", {0x17, 0x08, 0x30, 0x10, 0x11}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Net_HandlePacket(A, c.bytes.data(), static_cast<u32>(c.bytes.size())), c.taken);
  }
}

TEST_F(NetDispatch, RatesOnAFakeTick) {
  struct {
    f32 rate;
    f64 ms;
  } rates[] = {{7.9f, 52.6316}, {8, 125}, {19, 52.6316}, {30, 33.3333}, {30.1f, 52.6316}, {std::nanf(""), 52.6316}};
  for (auto r : rates) EXPECT_NEAR(Net_PacketIntervalMs(r.rate), r.ms, 1e-3) << r.rate;

  testing_support::FixedTime time(10000);
  struct {
    i32 setting;
    i32 kept;
    u32 wait;  // whole ms until the next state is due
  } settings[] = {{7, 19, 53}, {8, 8, 125}, {19, 19, 53}, {30, 30, 34}, {31, 19, 53}};
  for (auto s : settings) {
    SCOPED_TRACE(s.setting);
    const std::string cfg = "set version \"103\"\nset rate \"" + std::to_string(s.setting) + "\"\n";
    ASSERT_TRUE(Settings_ParseGame(cfg, &g_GameSettings));
    ASSERT_EQ(g_GameSettings.rate, s.setting) << "config.cfg keeps what it reads";
    time.AdvanceMs(1000);
    Timer_Tick();
    ASSERT_TRUE(Net_HostStateDue());
    EXPECT_EQ(g_GameSettings.rate, s.kept);
    time.AdvanceMs(s.wait - 1);
    Timer_Tick();
    EXPECT_FALSE(Net_HostStateDue());
    time.AdvanceMs(1);
    Timer_Tick();
    EXPECT_TRUE(Net_HostStateDue());
  }
  g_GameSettings = GameSettings{};
  EXPECT_EQ(g_GameSettings.rate, kDefaultPacketRate);
  // The client's update and the join request: 58.82 ms apart, one timer.
  time.AdvanceMs(1000);
  Timer_Tick();
  ASSERT_TRUE(Net_ClientSendDue());
  time.AdvanceMs(58);
  Timer_Tick();
  EXPECT_FALSE(Net_ClientSendDue());
  time.AdvanceMs(1);
  Timer_Tick();
  EXPECT_TRUE(Net_ClientSendDue());
  EXPECT_FALSE(Net_ClientSendDue()) << "the other sender of the timer waits";
}

TEST_F(NetDispatch, FlushSendsTheHeadUntilTheBacklogCoversTheRoster) {
  HostStatePacket state{};
  for (int clients = 1; clients <= 3; ++clients) {
    SCOPED_TRACE(clients);
    Players_Clear();
    Actor_DestroyAll();
    ASSERT_NE(Seat(0, online::MakeUserId(1), true), nullptr);
    for (int c = 1; c <= clients; ++c) ASSERT_NE(Seat(c, online::MakeUserId(10 + c), false), nullptr);
    auto build = [&] {
      for (int c = 1; c <= clients; ++c) NetPacket_Queue(online::MakeUserId(10 + c), &state, sizeof state);
    };
    std::vector<i32> sent;
    for (int step = 0; step < 4; ++step) {
      if (step % 2 == 0) build();
      sent.push_back(NetPacket_Flush());
    }
    const std::vector<std::vector<i32>> expected = {{1, 0, 1, 0}, {1, 1, 1, 1}, {1, 1, 4, 0}};
    EXPECT_EQ(sent, expected[clients - 1]);
    NetPackets_Clear();
    EXPECT_EQ(NetPackets_Count(), 0);
  }
  EXPECT_FALSE(Net_SendTo(0, &state, sizeof state));
  EXPECT_FALSE(Net_SendTo(online::MakeUserId(0), &state, sizeof state));
  EXPECT_FALSE(Net_SendTo(online::MakeLobbyId(5), &state, sizeof state));
  EXPECT_TRUE(Net_SendTo(online::MakeUserId(5), &state, sizeof state));
}

TEST_F(NetDispatch, ReadLoopOverEverySize) {
  FakeSource src;
  for (u32 n : {0u, 3u, 4u, 1024u, 1025u, 2000u, 3000u}) src.Add(kGameChannel, kStranger, Sized(n, kAuthMessageType));
  Transport_ReadAll(src);
  EXPECT_TRUE(src.queue.empty());
  EXPECT_EQ(src.capacities, (std::vector<u32>{1024, 1024, 1024, 1024, 1025, 2000, 1024}));
  TransportCounts n = Transport_GetCounts();
  EXPECT_EQ(n.read, 7u);
  EXPECT_EQ(n.consumed, 4u) << "601 from 4 to 2000 bytes";
  EXPECT_EQ(n.refused, 3u) << "0 and 3 bytes have no type word; 3000 is too large";

  // A failed read ends this frame's loop; the rest waits for the next.
  Transport_ResetCounts();
  for (int i = 0; i < 3; ++i) src.Add(kGameChannel, kStranger, Sized(8, kAuthMessageType));
  src.failAt = src.reads + 1;
  Transport_ReadAll(src);
  EXPECT_EQ(Transport_GetCounts().consumed, 1u);
  EXPECT_EQ(src.queue.size(), 2u);
  Transport_ReadAll(src);
  EXPECT_EQ(Transport_GetCounts().consumed, 3u);

  // Voice on its own channel reaches only the voice handler; other types
  // there are dropped, as is voice on the game channel.
  Transport_ResetCounts();
  src.Add(kVoiceChannel, kStranger, Sized(64, kVoiceDataType));
  src.Add(kVoiceChannel, kStranger, Sized(772, kVoiceKeepAliveType));
  src.Add(kVoiceChannel, kStranger, Sized(8, kAuthMessageType));
  src.Add(kVoiceChannel, kStranger, Sized(3, kVoiceDataType));
  src.Add(kGameChannel, kStranger, Sized(40, kVoiceDataType));
  Transport_ReadAll(src);
  n = Transport_GetCounts();
  EXPECT_EQ(n.consumed, 2u);
  EXPECT_EQ(n.refused, 3u);
  Transport_LogTotals();
  EXPECT_TRUE(Console_Contains(L"Net: read 5, consumed 2, refused 3"));
  EXPECT_TRUE(Console_Contains(L"Net: refused 3000 bytes (type word 00000259) on the game channel from"));

  // Each refusal is named, the first eight only: garbage cannot flood the log.
  Transport_ResetCounts();
  Console_Clear();
  for (int i = 0; i < 20; ++i) src.Add(kGameChannel, kStranger, Sized(40, 0xBAD));
  Transport_ReadAll(src);
  EXPECT_EQ(Transport_GetCounts().refused, 20u);
  int named = 0;
  for (int i = 0; i < Console_GetLineCount(); ++i)
    named += Console_GetLine(i).find(L"Net: refused 40 bytes (type word 00000bad)") != std::wstring::npos;
  EXPECT_EQ(named, 8);
  EXPECT_TRUE(Console_Contains(L"no lobby member, slot -1"));
  EXPECT_TRUE(Console_Contains(L"Net: further refusals are only counted"));
}

TEST_F(NetDispatch, UpdatesAndVoiceOverLoopback) {
  ASSERT_TRUE(lobby().Ready());
  lobby().Drain();  // what earlier tests of this program sent
  const u64 A = lobby().a()->GetUserId(), B = lobby().b()->GetUserId();
  AsHost();
  CActor* mine = Seat(0, A, true);
  CActor* theirs = Seat(1, B, false);
  ASSERT_TRUE(mine && theirs);
  mine->position = Vec3{40, 0, -30};
  mine->weapon = 6;
  mine->previousWeapon = 4;
  Player_AddSilenceTime(1, 5.0f);

  // B's voice packet of an update's size, then B's update, from B's machine
  // (one roster in this process: B sends slot 0's player).
  testing_support::FixedTime time(5000);
  Timer_Tick();
  Net_BindLayerForTests(lobby().b());
  const std::vector<u8> voice = Sized(64, kVoiceDataType);
  ASSERT_TRUE(Transport_SendVoice(A, voice.data(), 64, true));
  lobby().PumpUntil([] { return false; }, 150);
  AsHost();
  CVexleyClient_ReceiveNetworkData();
  EXPECT_EQ(Transport_GetCounts().consumed, 1u);
  EXPECT_FLOAT_EQ(Player_GetSilenceTime(1), 5.0f) << "voice is not an update";
  EXPECT_NE(theirs->netPosition.x, 40.0f);

  Net_BindLayerForTests(lobby().b());
  Net_SetSession(true, false);
  ASSERT_TRUE(Net_ClientBuildUpdate());
  AsHost();
  u32 size = 0;
  ASSERT_TRUE(lobby().PumpUntil([&] { return lobby().a()->IsP2PPacketAvailable(&size, kGameChannel); }));
  EXPECT_EQ(size, 64u);
  CVexleyClient_ReceiveNetworkData();
  EXPECT_EQ(Transport_GetCounts().consumed, 2u);
  EXPECT_EQ(Transport_GetCounts().refused, 0u);
  EXPECT_FLOAT_EQ(theirs->netPosition.x, 40.0f);
  EXPECT_FLOAT_EQ(Player_GetSilenceTime(1), 0.0f);
  EXPECT_EQ(g_NetGameCounts.clientUpdatesApplied, 1u);
}
