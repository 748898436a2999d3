#include "platform/online/online_service.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <chrono>
#include <cstring>
#include <deque>
#include <random>
#include <set>
#include <type_traits>

#include "platform/online/online_files.h"
#include "platform/online/online_wire.h"
#include "platform/online/voice.h"

namespace online {

// ---- Small helpers ------------------------------------------------------------------

bool IsValidUserId(u64 id) {
  return (id >> 56) == 1 && ((id >> 52) & 0xf) == 1 && ((id >> 32) & 0xfffff) == 1 &&
         (id & 0xffffffffu) != 0;
}

bool IsLobbyId(u64 id) {
  return (id >> 56) == 1 && ((id >> 52) & 0xf) == 8 && ((id >> 32) & 0xfffff) == kLobbyInstanceFlag &&
         (id & 0xffffffffu) != 0;
}

bool ParseNetDrop(const char* text, Options* options) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long pct = std::strtol(text, &end, 10);
  if (end == text || pct < 0 || pct > 100) return false;
  unsigned long seed = 1;
  if (*end == ':') {
    const char* s = end + 1;
    seed = std::strtoul(s, &end, 10);
    if (end == s) return false;
  }
  if (*end != 0) return false;
  options->dropPercent = static_cast<i32>(pct);
  options->dropSeed = static_cast<u32>(seed);
  return true;
}

bool CleanPersonaName(const std::string& in, std::string* out) {
  std::string r;
  std::size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > in.size()) return false;
    u32 cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    static const u32 kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) return false;
    if (r.size() + len > kMaxPersona) break;
    r.append(in, i, len);
    i += len;
  }
  if (r.empty()) return false;
  *out = r;
  return true;
}

namespace {

u64 NowMs() {
  using namespace std::chrono;
  return static_cast<u64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double WallSeconds() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

bool MakeDirs(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  std::string cur;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    cur = path.substr(0, pos);
    if (cur.empty()) continue;
    if (::mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Hex16(u64 v) {
  char b[32];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// Messages between instances (first byte).
enum Msg : u8 {
  kHello = 1,        // magic, version, id, lobby, token, persona, purpose
  kHelloAck = 2,     // id, persona
  kJoinResult = 3,   // response [, snapshot]
  kMemberJoined = 4, // id, name, ip, port
  kMemberLeft = 5,   // id, state
  kLobbyData = 6,    // key, value
  kMemberData = 7,   // member, key, value
  kChat = 8,         // sender, bytes
  kLeave = 9,        // (member to owner)
  kOwnerLeaving = 10,
  kLobbyMeta = 11,   // type, limit, joinable
  kP2P = 12,         // channel, payload
  kBye = 13,         // the connection closes on purpose
};
constexpr u32 kHelloMagic = 0x4e4f564b;  // "KVON"
constexpr u16 kProtocol = 1;
enum Purpose : u8 { kJoin = 1, kLink = 2, kRejoin = 3 };
// ENet channels: control, reliable packets, unreliable packets.
constexpr u8 kChanControl = 0;
constexpr u8 kChanReliable = 1;
constexpr u8 kChanUnreliable = 2;
constexpr char kQueryMagic[8] = {'K', 'V', 'Q', 'U', 'E', 'R', 'Y', '1'};
constexpr char kAnnMagic[8] = {'K', 'V', 'A', 'N', 'N', 'C', '0', '1'};
constexpr u32 kMulticastGroup = 0xefff4d57;  // 239.255.77.87
constexpr u64 kAnnounceEveryMs = 1000;
constexpr double kHeardForS = 3.0;
constexpr std::size_t kMaxFile = 64u << 20;
// A session outlives the game's own silence limits (a host drops a player
// silent for 16 s, a client gives up after 20 s): a program that stands still
// for seconds (a long load, a loaded machine) comes back to its game, and
// the game, not the transport, decides when a peer is gone.
constexpr u32 kPeerTimeoutMinMs = 25000;
constexpr u32 kPeerTimeoutMaxMs = 30000;

struct Member {
  u64 id = 0;
  std::string name;
  u32 ip = 0;  // network order
  u16 port = 0;
  std::vector<std::pair<std::string, std::string>> data;
};

struct ChatEntry {
  u32 id = 0;
  u64 user = 0;
  std::vector<u8> bytes;
};

struct Lobby {
  u64 id = 0;
  u64 owner = 0;
  u64 token = 0;
  i32 type = kLobbyPublic;
  i32 limit = 4;
  bool joinable = true;
  std::vector<std::pair<std::string, std::string>> data;  // insertion order
  std::vector<Member> members;                              // join order
  std::deque<ChatEntry> chat;
  u32 nextChat = 1;
};

struct Conn {
  ENetPeer* peer = nullptr;
  bool outgoing = false;
  u64 expected = 0;  // whom an outgoing connection means to reach
  u64 bound = 0;     // the verified remote, 0 before the handshake
  u8 purpose = 0;
  u64 started = 0;
  bool connected = false;
  bool closing = false;  // closed on purpose: no failure reported
  std::vector<std::pair<u8, std::vector<u8>>> pending;  // (channel, message) until verified
};

struct Packet {
  u64 from = 0;
  std::vector<u8> bytes;
};

struct Heard {
  Announcement a;
  double when = 0;
};

std::string& DataRef(std::vector<std::pair<std::string, std::string>>& kv, const std::string& key) {
  for (auto& p : kv)
    if (p.first == key) return p.second;
  kv.emplace_back(key, std::string());
  return kv.back().second;
}
std::string DataGet(const std::vector<std::pair<std::string, std::string>>& kv, const std::string& key) {
  for (const auto& p : kv)
    if (p.first == key) return p.second;
  return {};
}

std::map<ENetHost*, Service::Impl*>& HostMap() {
  static std::map<ENetHost*, Service::Impl*> m;
  return m;
}

int g_enetUsers = 0;

}  // namespace

struct Service::Impl {
  Options opt;
  bool running = false;
  std::string root;  // <home>/Korvane/online
  std::string lobbyDir;
  u64 id = 0;
  std::string persona;
  int identityLock = -1;
  std::mt19937_64 rng{std::random_device{}()};
  std::mt19937 dropRng;

  // Callbacks.
  std::deque<Callback> queue;
  struct Sub {
    int token;
    CallbackType type;
    CallbackFn fn;
  };
  std::vector<Sub> subs;
  int nextSub = 1;
  std::map<u64, CallbackFn> results;
  u64 nextHandle = 1;

  // Network.
  ENetHost* host = nullptr;
  std::map<ENetPeer*, std::unique_ptr<Conn>> conns;
  std::set<u64> requested;  // remotes whose session request was posted
  std::set<u64> accepted;
  std::map<int, std::deque<Packet>> inbox;
  u32 refusedSends = 0, refusedReceives = 0;
  int mcast = -1;  // multicast listener while a list or a join asks
  std::map<u64, Heard> heard;
  u64 lastAnnounce = 0;

  std::unique_ptr<Lobby> lobby;
  VoiceRecorder recorder;
  VoiceDecoders decoders;
  struct PendingJoin {
    u64 handle = 0;
    u64 lobby = 0;
    u64 started = 0;
    Announcement a;
    bool resolved = false;
    ENetPeer* peer = nullptr;
  };
  std::unique_ptr<PendingJoin> join;
  struct PendingList {
    u64 handle = 0;
    u64 due = 0;
  };
  std::unique_ptr<PendingList> list;
  // The last list's lobbies in order, and what is known of each lobby this
  // instance is not in: the list's snapshot, then the latest data answer.
  std::vector<u64> listed;
  std::map<u64, Announcement> known;
  // Data requests for lobbies this instance is not in.
  struct PendingData {
    u64 lobby = 0;
    double asked = 0;  // wall seconds
    u64 due = 0;
  };
  std::vector<PendingData> dataRequests;
  // The owner's data changed: announce at the next pump.
  bool announceDue = false;

  // Statistics.
  bool statsLoaded = false;
  StatsData stats, storedStats;
  std::set<std::string> unstoredAchievements;
  StoreHook storeHook = StoreHook::None;

  // Leaderboards.
  std::map<u64, std::string> boards;
  std::map<u64, std::vector<std::pair<LeaderboardEntry, std::vector<i32>>>> downloads;
  bool findFails = false;

  // Images.
  struct Image {
    u32 w = 0, h = 0;
    std::vector<u8> rgba;
  };
  std::map<i32, Image> images;
  std::map<u64, i32> avatars;

  // Friends (a test's), in the order given.
  struct Friend {
    u64 id = 0;
    std::string name;
    bool playing = false;
    u32 app = 0;
    u64 lobby = 0;
  };
  std::vector<Friend> friends;
  const Friend* FindFriend(u64 user) const {
    for (const Friend& f : friends)
      if (f.id == user) return &f;
    return nullptr;
  }

  void Log(const std::string& s) const {
    if (opt.log) opt.log(s);
  }
  u64 NewHandle() { return nextHandle++; }
  void Post(Callback cb) { queue.push_back(std::move(cb)); }
  // A lobby's (user = the lobby) or a member's data changed or came.
  void PostDataUpdate(u64 lobbyId, u64 user, i32 result) {
    Callback cb;
    cb.type = CallbackType::LobbyDataUpdate;
    cb.lobby = lobbyId;
    cb.user = user;
    cb.result = result;
    Post(cb);
  }
  // Asks the network for lobbies' announcements: the time their answers
  // take (ms).
  u64 AskNetwork();
  void PostResult(u64 handle, Callback cb) {
    cb.call = handle;
    queue.push_back(std::move(cb));
  }

  // ---- Start-up
  bool Start();
  void LoadIdentity();
  std::string UserDir() const { return root + "/" + std::to_string(id); }
  std::string CloudDir() const { return UserDir() + "/cloud"; }
  std::string BoardDir() const { return root + "/leaderboards"; }

  // ---- Network
  void Pump();
  void HandleEvent(const ENetEvent& ev);
  void HandleMessage(Conn& c, const u8* data, std::size_t size);
  void HandleHello(Conn& c, WireReader& r);
  void Send(Conn& c, u8 channel, const std::vector<u8>& msg, bool reliable = true);
  void SendNow(Conn& c, u8 channel, const std::vector<u8>& msg, bool reliable);
  Conn* BoundConn(u64 user);
  Conn* Connect(u32 ip, u16 port, u64 expected, u8 purpose);
  void SendHello(Conn& c);
  void Verified(Conn& c, u64 remote);
  void CloseConn(Conn& c);
  void ConnLost(Conn& c);
  int Intercept(ENetHost* h);
  void ServeQuery(const ENetAddress& to);
  // Asks every --peer address for its lobbies.
  void QueryPeers();
  void OpenMulticast();
  void CloseMulticastIfIdle();
  void ReadMulticast();
  void Hear(const Announcement& a, u32 sourceIp);

  // ---- Lobbies
  bool InLobby(u64 lobbyId) const { return lobby && lobby->id == lobbyId; }
  bool IsOwner() const { return lobby && lobby->owner == id; }
  Member* FindMember(u64 user) {
    if (!lobby) return nullptr;
    for (auto& m : lobby->members)
      if (m.id == user) return &m;
    return nullptr;
  }
  Announcement MakeAnnouncement(bool forFile) const;
  void Announce(bool force);
  void Unannounce();
  std::string AnnounceFile(u64 lobbyId) const { return lobbyDir + "/" + Hex16(lobbyId) + ".lobby"; }
  bool ReadAnnounceFile(u64 lobbyId, Announcement* out) const;
  std::vector<Announcement> LocalAnnouncements() const;
  void Broadcast(const std::vector<u8>& msg, u64 except = 0);
  std::vector<u8> Snapshot() const;
  bool ReadSnapshot(WireReader& r, Lobby* out) const;
  void AddChat(u64 user, const u8* bytes, std::size_t size);
  void RemoveMember(u64 user, i32 state);
  void Handover(i32 state);
  void FinishJoin(i32 response);
  void StepJoin();
  void StepList();
  void StepData();
  void LeaveLobby();

  // ---- Statistics
  void StatsPath(std::string* p) const { *p = UserDir() + "/stats.bin"; }
  bool LoadStats();

  // ---- Leaderboards
  bool WithBoard(const std::string& name, bool create, i32 sort, i32 display,
                 const std::function<bool(BoardData&)>& fn);
};

// ---- Start-up and identity -------------------------------------------------------------

bool Service::Impl::Start() {
  dropRng.seed(opt.dropSeed);
  if (opt.home.empty()) {
    Log("Online: no home folder; service not started");
    return false;
  }
  root = opt.home + "/Korvane/online";
  if (!MakeDirs(root, 0700)) {
    Log("Online: cannot create " + root);
    return false;
  }
  LoadIdentity();
  MakeDirs(CloudDir(), 0700);
  MakeDirs(BoardDir(), 0700);

  lobbyDir = opt.lobbyDir;
  if (lobbyDir.empty()) {
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    lobbyDir = (rt && *rt) ? std::string(rt) + "/korvane-lobbies"
                           : "/tmp/korvane-lobbies-" + std::to_string(::getuid());
  }
  if (!MakeDirs(lobbyDir, 0700)) Log("Online: cannot create the lobby folder " + lobbyDir);
  ::chmod(lobbyDir.c_str(), 0700);

  if (g_enetUsers++ == 0 && enet_initialize() != 0) {
    Log("Online: network layer failed to start");
    return false;
  }
  ENetAddress addr;
  bool anyAddress = opt.discovery == Discovery::Lan || !opt.peers.empty();
  addr.host = anyAddress ? ENET_HOST_ANY : htonl(INADDR_LOOPBACK);
  addr.port = 0;
  host = enet_host_create(&addr, 32, 3, 0, 0);
  if (!host) {
    Log("Online: cannot open a network socket");
    return false;
  }
  host->checksum = enet_crc32;
  host->intercept = [](ENetHost* h, ENetEvent*) -> int {
    auto it = HostMap().find(h);
    return it == HostMap().end() ? 0 : it->second->Intercept(h);
  };
  HostMap()[host] = this;
  if (anyAddress) {
    u8 ttl = 1, loop = 1;
    ::setsockopt(host->socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    ::setsockopt(host->socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  }
  running = true;
  return true;
}

void Service::Impl::LoadIdentity() {
  std::string path = root + "/identity";
  u64 storedId = 0;
  std::string storedName;
  std::vector<u8> bytes;
  bool tooBig = false;
  if (ReadWholeFile(path, &bytes, 4096, &tooBig)) {
    if (tooBig || !DecodeIdentity(bytes, &storedId, &storedName)) {
      MoveAside(path, opt.log);
      storedId = 0;
      storedName.clear();
    }
  }
  std::string wanted;
  if (!opt.persona.empty() && !CleanPersonaName(opt.persona, &wanted)) {
    Log("Online: persona name refused; using the stored one");
    wanted.clear();
  }
  u64 wantedId = 0;
  if (opt.requestedId != 0) {
    wantedId = opt.requestedId <= 0xffffffffu ? MakeUserId(static_cast<u32>(opt.requestedId)) : opt.requestedId;
    if (!IsValidUserId(wantedId)) {
      Log("Online: id " + std::to_string(opt.requestedId) + " refused");
      wantedId = 0;
    }
  }
  std::string lockPath = root + "/identity.lock";
  identityLock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  bool locked = identityLock >= 0 && ::flock(identityLock, LOCK_EX | LOCK_NB) == 0;
  persona = !wanted.empty() ? wanted : !storedName.empty() ? storedName : std::string("Player");
  if (!locked) {
    if (identityLock >= 0) ::close(identityLock);
    identityLock = -1;
    id = wantedId ? wantedId : MakeUserId(static_cast<u32>(rng() | 1));
    Log("Online: another instance holds " + root + "; using the temporary id " + std::to_string(id));
    return;
  }
  id = wantedId ? wantedId : storedId;
  if (!id) id = MakeUserId(static_cast<u32>(rng() | 1));
  if (id != storedId || persona != storedName) {
    if (!WriteFileAtomic(path, EncodeIdentity(id, persona))) Log("Online: cannot write " + path);
  }
}

// ---- Network ------------------------------------------------------------------------------

int Service::Impl::Intercept(ENetHost* h) {
  if (opt.dropPercent > 0 && static_cast<i32>(dropRng() % 100) < opt.dropPercent) return 1;
  const u8* d = h->receivedData;
  std::size_t n = h->receivedDataLength;
  if (n >= 8 && std::memcmp(d, kQueryMagic, 8) == 0) {
    ServeQuery(h->receivedAddress);
    return 1;
  }
  if (n >= 8 && std::memcmp(d, kAnnMagic, 8) == 0) {
    Announcement a;
    if (DecodeAnnouncement(std::vector<u8>(d + 8, d + n), &a)) Hear(a, h->receivedAddress.host);
    return 1;
  }
  return 0;
}

void Service::Impl::ServeQuery(const ENetAddress& to) {
  if (!IsOwner()) return;
  std::vector<u8> msg(kAnnMagic, kAnnMagic + 8);
  auto body = EncodeAnnouncement(MakeAnnouncement(false));
  msg.insert(msg.end(), body.begin(), body.end());
  ENetBuffer b{msg.data(), msg.size()};
  enet_socket_send(host->socket, &to, &b, 1);
}

void Service::Impl::QueryPeers() {
  for (const auto& p : opt.peers) {
    auto colon = p.rfind(':');
    if (colon == std::string::npos) continue;
    ENetAddress a;
    if (enet_address_set_host(&a, p.substr(0, colon).c_str()) != 0) continue;
    a.port = static_cast<u16>(std::atoi(p.c_str() + colon + 1));
    ENetBuffer b{const_cast<char*>(kQueryMagic), 8};
    enet_socket_send(host->socket, &a, &b, 1);
  }
}

void Service::Impl::Hear(const Announcement& in, u32 sourceIp) {
  Announcement a = in;
  if (a.ip == 0) a.ip = sourceIp;
  heard[a.lobby] = Heard{a, WallSeconds()};
}

void Service::Impl::OpenMulticast() {
  if (opt.discovery != Discovery::Lan || mcast >= 0) return;
  mcast = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (mcast < 0) return;
  int one = 1;
  ::setsockopt(mcast, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(opt.lanPort);
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  ip_mreq mr{};
  mr.imr_multiaddr.s_addr = htonl(kMulticastGroup);
  mr.imr_interface.s_addr = htonl(INADDR_ANY);
  if (::bind(mcast, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::setsockopt(mcast, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mr, sizeof mr) != 0) {
    Log("Online: cannot listen for lobbies on the local network");
    ::close(mcast);
    mcast = -1;
  }
}

void Service::Impl::CloseMulticastIfIdle() {
  if (mcast < 0 || list || !dataRequests.empty() || (join && !join->resolved)) return;
  ::close(mcast);
  mcast = -1;
}

void Service::Impl::ReadMulticast() {
  if (mcast < 0) return;
  u8 buf[2048];
  for (;;) {
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    ssize_t n = ::recvfrom(mcast, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
    if (n <= 0) break;
    if (n < 8 || std::memcmp(buf, kAnnMagic, 8) != 0) continue;
    Announcement a;
    if (DecodeAnnouncement(std::vector<u8>(buf + 8, buf + n), &a)) Hear(a, from.sin_addr.s_addr);
  }
}

void Service::Impl::Pump() {
  if (!host) return;
  ENetEvent ev;
  for (int guard = 0; guard < 4096; ++guard) {
    int r = enet_host_service(host, &ev, 0);
    if (r <= 0) break;
    HandleEvent(ev);
  }
  ReadMulticast();
  u64 now = NowMs();
  // Connections that never finished their handshake.
  std::vector<Conn*> late;
  for (auto& [p, c] : conns)
    if (!c->bound && !c->closing && now - c->started > opt.connectTimeoutMs) late.push_back(c.get());
  for (Conn* c : late) {
    ENetPeer* p = c->peer;
    ConnLost(*c);
    enet_peer_reset(p);
    conns.erase(p);
  }
  if (IsOwner() && (announceDue || now - lastAnnounce >= kAnnounceEveryMs)) Announce(true);
  StepJoin();
  StepList();
  StepData();
  enet_host_flush(host);
}

Conn* Service::Impl::BoundConn(u64 user) {
  for (auto& [p, c] : conns)
    if (c->bound == user && !c->closing) return c.get();
  return nullptr;
}

Conn* Service::Impl::Connect(u32 ip, u16 port, u64 expected, u8 purpose) {
  ENetAddress a;
  a.host = ip;
  a.port = port;
  ENetPeer* p = enet_host_connect(host, &a, 3, 0);
  if (!p) return nullptr;
  enet_peer_timeout(p, 0, kPeerTimeoutMinMs, kPeerTimeoutMaxMs);
  auto c = std::make_unique<Conn>();
  c->peer = p;
  c->outgoing = true;
  c->expected = expected;
  c->purpose = purpose;
  c->started = NowMs();
  Conn* raw = c.get();
  conns[p] = std::move(c);
  return raw;
}

void Service::Impl::SendNow(Conn& c, u8 channel, const std::vector<u8>& msg, bool reliable) {
  if (!c.peer) return;
  u32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
  ENetPacket* pk = enet_packet_create(msg.data(), msg.size(), flags);
  if (pk && enet_peer_send(c.peer, channel, pk) != 0) enet_packet_destroy(pk);
}

void Service::Impl::Send(Conn& c, u8 channel, const std::vector<u8>& msg, bool reliable) {
  if (!c.bound) {
    // Unreliable packets are queued too: the remote is not reachable yet.
    c.pending.emplace_back(static_cast<u8>(channel | (reliable ? 0x80 : 0)), msg);
    return;
  }
  SendNow(c, channel, msg, reliable);
}

void Service::Impl::SendHello(Conn& c) {
  WireWriter w;
  w.U8(kHello);
  w.U32(kHelloMagic);
  w.U16(kProtocol);
  w.U64(id);
  u64 lobbyId = join && join->peer == c.peer ? join->lobby : lobby ? lobby->id : 0;
  u64 token = join && join->peer == c.peer ? join->a.token : lobby ? lobby->token : 0;
  w.U64(lobbyId);
  w.U64(token);
  w.Str(persona);
  w.U8(c.purpose);
  SendNow(c, kChanControl, w.Bytes(), true);
}

void Service::Impl::Verified(Conn& c, u64 remote) {
  c.bound = remote;
  // A connection of our own to the same remote still in its handshake gives
  // way to this one; its queued packets follow on this connection.
  for (auto& [p, o] : conns) {
    if (o.get() == &c || o->bound || o->expected != remote || o->closing) continue;
    for (auto& m : o->pending) c.pending.push_back(std::move(m));
    o->pending.clear();
    CloseConn(*o);
  }
  auto pending = std::move(c.pending);
  c.pending.clear();
  for (auto& [ch, m] : pending) SendNow(c, ch & 0x7f, m, (ch & 0x80) != 0);
}

void Service::Impl::CloseConn(Conn& c) {
  if (c.closing) return;
  c.closing = true;
  c.pending.clear();
  if (!c.peer) return;
  if (c.connected) {
    WireWriter w;
    w.U8(kBye);
    SendNow(c, kChanControl, w.Bytes(), true);
    enet_peer_disconnect_later(c.peer, 0);
  } else {
    enet_peer_disconnect_now(c.peer, 0);
  }
}

void Service::Impl::ConnLost(Conn& c) {
  u64 who = c.bound ? c.bound : c.expected;
  bool failed = !c.closing && who != 0;
  if (join && c.peer && join->peer == c.peer) {
    join->peer = nullptr;
    FinishJoin(kEnterDoesntExist);
    failed = false;
  }
  if (c.bound && lobby) {
    if (c.bound == lobby->owner && !IsOwner()) {
      if (!c.closing) Handover(kChatDisconnected);
    } else if (IsOwner() && FindMember(c.bound) && !c.closing) {
      RemoveMember(c.bound, kChatDisconnected);
    }
  }
  if (failed && (c.outgoing || c.bound)) {
    Callback cb;
    cb.type = CallbackType::P2PSessionConnectFail;
    cb.user = who;
    cb.result = kP2PErrorTimeout;
    Post(cb);
  }
  if (c.bound) requested.erase(c.bound);
}

void Service::Impl::HandleEvent(const ENetEvent& ev) {
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      auto it = conns.find(ev.peer);
      if (it == conns.end()) {
        auto c = std::make_unique<Conn>();
        c->peer = ev.peer;
        c->started = NowMs();
        c->connected = true;
        enet_peer_timeout(ev.peer, 0, kPeerTimeoutMinMs, kPeerTimeoutMaxMs);
        conns[ev.peer] = std::move(c);
      } else {
        it->second->connected = true;
        if (it->second->outgoing && !it->second->closing) SendHello(*it->second);
      }
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      auto it = conns.find(ev.peer);
      if (it != conns.end() && !it->second->closing)
        HandleMessage(*it->second, ev.packet->data, ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      auto it = conns.find(ev.peer);
      if (it != conns.end()) {
        std::unique_ptr<Conn> c = std::move(it->second);
        conns.erase(it);
        ConnLost(*c);
      }
      break;
    }
    default:
      break;
  }
}

void Service::Impl::HandleHello(Conn& c, WireReader& r) {
  u32 magic = r.U32();
  u16 version = r.U16();
  u64 remote = r.U64();
  u64 lobbyId = r.U64();
  u64 token = r.U64();
  std::string name = r.Str(kMaxPersona);
  u8 purpose = r.U8();
  std::string clean;
  if (!r.AtEnd() || magic != kHelloMagic || version != kProtocol || c.outgoing || c.bound) {
    CloseConn(c);
    return;
  }
  if (!name.empty() && CleanPersonaName(name, &clean)) name = clean;
  else name = "Player";
  bool ok = IsValidUserId(remote) && remote != id && lobby && lobby->id == lobbyId &&
            lobby->token == token;
  if (ok) {
    Conn* other = BoundConn(remote);
    if (other) ok = false;  // never an id bound on another connection
  }
  if (ok && purpose == kJoin) {
    if (!IsOwner()) ok = false;
  } else if (ok) {
    ok = (purpose == kLink || purpose == kRejoin) && FindMember(remote) != nullptr;
  }
  if (!ok) {
    Log("Online: connection refused for id " + std::to_string(remote));
    CloseConn(c);
    return;
  }
  if (purpose == kJoin) {
    if (FindMember(remote)) {
      CloseConn(c);
      return;
    }
    if (static_cast<i32>(lobby->members.size()) >= lobby->limit || !lobby->joinable) {
      WireWriter w;
      w.U8(kJoinResult);
      w.U8(kEnterFull);
      SendNow(c, kChanControl, w.Bytes(), true);
      CloseConn(c);
      return;
    }
  }
  // Our own outgoing connection to the same remote, still in its handshake:
  // the one started by the smaller id wins.
  for (auto& [p, o] : conns) {
    if (o.get() != &c && o->outgoing && !o->bound && !o->closing && o->expected == remote && id < remote) {
      CloseConn(c);
      return;
    }
  }
  Verified(c, remote);
  WireWriter ack;
  ack.U8(kHelloAck);
  ack.U64(id);
  ack.Str(persona);
  SendNow(c, kChanControl, ack.Bytes(), true);
  if (requested.insert(remote).second) {
    Callback cb;
    cb.type = CallbackType::P2PSessionRequest;
    cb.user = remote;
    Post(cb);
  }
  if (purpose == kJoin) {
    Member m;
    m.id = remote;
    m.name = name;
    m.ip = c.peer ? c.peer->address.host : 0;
    m.port = c.peer ? c.peer->address.port : 0;
    lobby->members.push_back(m);
    WireWriter w;
    w.U8(kJoinResult);
    w.U8(kEnterSuccess);
    auto snap = Snapshot();
    w.Raw(snap.data(), snap.size());
    SendNow(c, kChanControl, w.Bytes(), true);
    WireWriter j;
    j.U8(kMemberJoined);
    j.U64(m.id);
    j.Str(m.name);
    j.U32(m.ip);
    j.U16(m.port);
    Broadcast(j.Bytes(), remote);
    Callback cb;
    cb.type = CallbackType::LobbyChatUpdate;
    cb.lobby = lobby->id;
    cb.user = remote;
    cb.actor = remote;
    cb.result = kChatEntered;
    Post(cb);
    Announce(true);
  }
}

void Service::Impl::HandleMessage(Conn& c, const u8* data, std::size_t size) {
  WireReader r(data, size);
  u8 kind = r.U8();
  if (!r.ok()) return;
  if (kind == kHello) {
    HandleHello(c, r);
    return;
  }
  if (kind == kJoinResult && join && join->peer == c.peer && c.outgoing) {
    u8 response = r.U8();
    if (!r.ok()) return;
    if (response != kEnterSuccess || !c.bound) {
      FinishJoin(response == kEnterFull ? kEnterFull : kEnterDoesntExist);
      CloseConn(c);
      return;
    }
    auto l = std::make_unique<Lobby>();
    if (!ReadSnapshot(r, l.get()) || !r.AtEnd() || l->id != join->lobby || l->owner != c.bound) {
      Log("Online: damaged lobby snapshot; join abandoned");
      FinishJoin(kEnterDoesntExist);
      CloseConn(c);
      return;
    }
    l->token = join->a.token;
    for (auto& m : l->members)
      if (m.id == l->owner && m.ip == 0) {
        m.ip = join->a.ip;
        m.port = join->a.port;
      }
    lobby = std::move(l);
    FinishJoin(kEnterSuccess);
    return;
  }
  if (kind == kHelloAck) {
    u64 remote = r.U64();
    std::string name = r.Str(kMaxPersona);
    if (!r.AtEnd() || !c.outgoing || c.bound || remote != c.expected || BoundConn(remote)) {
      CloseConn(c);
      return;
    }
    Verified(c, remote);
    return;
  }
  // Nothing but the handshake before the handshake.
  if (!c.bound) return;
  const u64 from = c.bound;
  switch (kind) {
    case kP2P: {
      u8 ch = r.U8();
      std::size_t n = 0;
      const u8* p = r.Rest(&n);
      if (!r.ok()) return;
      if (n > kMaxReceive) {
        ++refusedReceives;
        return;
      }
      inbox[ch].push_back(Packet{from, std::vector<u8>(p, p + n)});
      return;
    }
    case kBye:
      c.closing = true;
      return;
    default:
      break;
  }
  if (!lobby) return;
  const bool fromOwner = from == lobby->owner && !IsOwner();
  const bool fromMember = IsOwner() && FindMember(from);
  switch (kind) {
    case kLobbyData: {
      std::string k = r.Str(kMaxKey), v = r.Str(kMaxValue);
      if (!r.AtEnd() || !fromOwner || k.empty()) return;
      DataRef(lobby->data, k) = v;
      PostDataUpdate(lobby->id, lobby->id, kResultOK);
      return;
    }
    case kLobbyMeta: {
      i32 type = r.I32(), limit = r.I32();
      u8 joinable = r.U8();
      if (!r.AtEnd() || !fromOwner || type < 0 || type > 3 || limit < 1 || limit > 250) return;
      lobby->type = type;
      lobby->limit = limit;
      lobby->joinable = joinable != 0;
      return;
    }
    case kMemberData: {
      u64 who = r.U64();
      std::string k = r.Str(kMaxKey), v = r.Str(kMaxValue);
      if (!r.AtEnd() || k.empty()) return;
      if (fromMember) who = from;  // the owner stamps the sender
      else if (!fromOwner) return;
      Member* m = FindMember(who);
      if (!m) return;
      DataRef(m->data, k) = v;
      if (fromMember) {
        WireWriter w;
        w.U8(kMemberData);
        w.U64(who);
        w.Str(k);
        w.Str(v);
        Broadcast(w.Bytes());
      }
      Callback cb;
      cb.type = CallbackType::LobbyDataUpdate;
      cb.lobby = lobby->id;
      cb.user = who;
      cb.result = 1;
      Post(cb);
      return;
    }
    case kChat: {
      u64 who = r.U64();
      std::size_t n = 0;
      u16 len = r.U16();
      const u8* p = r.Rest(&n);
      if (!r.ok() || len != n || n == 0 || n > kMaxChat) return;
      if (fromMember) who = from;
      else if (!fromOwner || !FindMember(who)) return;
      if (fromMember) {
        WireWriter w;
        w.U8(kChat);
        w.U64(who);
        w.U16(len);
        w.Raw(p, n);
        Broadcast(w.Bytes());
      }
      AddChat(who, p, n);
      return;
    }
    case kMemberJoined: {
      Member m;
      m.id = r.U64();
      m.name = r.Str(kMaxPersona);
      m.ip = r.U32();
      m.port = r.U16();
      if (!r.AtEnd() || !fromOwner || !IsValidUserId(m.id) || FindMember(m.id)) return;
      lobby->members.push_back(m);
      Callback cb;
      cb.type = CallbackType::LobbyChatUpdate;
      cb.lobby = lobby->id;
      cb.user = cb.actor = m.id;
      cb.result = kChatEntered;
      Post(cb);
      return;
    }
    case kMemberLeft: {
      u64 who = r.U64();
      u8 state = r.U8();
      if (!r.AtEnd() || !fromOwner || who == id) return;
      RemoveMember(who, state == kChatDisconnected ? kChatDisconnected : kChatLeft);
      return;
    }
    case kLeave:
      if (fromMember) RemoveMember(from, kChatLeft);
      return;
    case kOwnerLeaving:
      if (fromOwner && r.AtEnd()) {
        c.closing = true;
        Handover(kChatLeft);
      }
      return;
    default:
      return;
  }
}

// ---- Lobbies ------------------------------------------------------------------------------

Announcement Service::Impl::MakeAnnouncement(bool forFile) const {
  Announcement a;
  a.lobby = lobby->id;
  a.owner = id;
  a.token = lobby->token;
  a.ip = forFile ? htonl(INADDR_LOOPBACK) : 0;
  a.port = host->address.port;
  a.listed = lobby->type == kLobbyPublic ? 1 : 0;
  a.members = static_cast<u32>(lobby->members.size());
  a.limit = static_cast<u32>(lobby->joinable ? lobby->limit : 0);
  std::size_t bytes = 0;
  for (const auto& kv : lobby->data) {
    bytes += kv.first.size() + kv.second.size() + 4;
    if (bytes > 1000) break;
    a.data.push_back(kv);
  }
  return a;
}

void Service::Impl::Announce(bool force) {
  if (!IsOwner() || !host) return;
  u64 now = NowMs();
  if (!force && now - lastAnnounce < kAnnounceEveryMs) return;
  lastAnnounce = now;
  announceDue = false;
  WriteFileAtomic(AnnounceFile(lobby->id), EncodeAnnouncement(MakeAnnouncement(true)));
  if (opt.discovery == Discovery::Lan) {
    std::vector<u8> msg(kAnnMagic, kAnnMagic + 8);
    auto body = EncodeAnnouncement(MakeAnnouncement(false));
    msg.insert(msg.end(), body.begin(), body.end());
    ENetAddress to;
    to.host = htonl(kMulticastGroup);
    to.port = opt.lanPort;
    ENetBuffer b{msg.data(), msg.size()};
    enet_socket_send(host->socket, &to, &b, 1);
  }
}

void Service::Impl::Unannounce() {
  if (IsOwner()) std::remove(AnnounceFile(lobby->id).c_str());
}

bool Service::Impl::ReadAnnounceFile(u64 lobbyId, Announcement* out) const {
  std::string path = AnnounceFile(lobbyId);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  double age = WallSeconds() - (st.st_mtim.tv_sec + st.st_mtim.tv_nsec / 1e9);
  if (age > kHeardForS) return false;
  std::vector<u8> bytes;
  bool tooBig = false;
  if (!ReadWholeFile(path, &bytes, 65536, &tooBig) || tooBig) return false;
  return DecodeAnnouncement(bytes, out) && out->lobby == lobbyId;
}

std::vector<Announcement> Service::Impl::LocalAnnouncements() const {
  std::vector<Announcement> out;
  DIR* d = ::opendir(lobbyDir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() != 22 || n.substr(16) != ".lobby") continue;
    u64 v = std::strtoull(n.substr(0, 16).c_str(), nullptr, 16);
    Announcement a;
    if (IsLobbyId(v) && ReadAnnounceFile(v, &a)) out.push_back(std::move(a));
  }
  ::closedir(d);
  return out;
}

void Service::Impl::Broadcast(const std::vector<u8>& msg, u64 except) {
  if (!lobby) return;
  for (const auto& m : lobby->members) {
    if (m.id == id || m.id == except) continue;
    if (Conn* c = BoundConn(m.id)) SendNow(*c, kChanControl, msg, true);
  }
}

std::vector<u8> Service::Impl::Snapshot() const {
  WireWriter w;
  w.U64(lobby->id);
  w.U64(lobby->owner);
  w.I32(lobby->type);
  w.I32(lobby->limit);
  w.U8(lobby->joinable ? 1 : 0);
  w.U16(static_cast<u16>(lobby->data.size()));
  for (const auto& kv : lobby->data) {
    w.Str(kv.first);
    w.Str(kv.second);
  }
  w.U16(static_cast<u16>(lobby->members.size()));
  for (const auto& m : lobby->members) {
    w.U64(m.id);
    w.Str(m.id == id ? persona : m.name);
    w.U32(m.id == id ? 0 : m.ip);
    w.U16(m.id == id ? host->address.port : m.port);
    w.U16(static_cast<u16>(m.data.size()));
    for (const auto& kv : m.data) {
      w.Str(kv.first);
      w.Str(kv.second);
    }
  }
  return w.Bytes();
}

bool Service::Impl::ReadSnapshot(WireReader& r, Lobby* l) const {
  l->id = r.U64();
  l->owner = r.U64();
  l->type = r.I32();
  l->limit = r.I32();
  l->joinable = r.U8() != 0;
  u16 n = r.U16();
  if (!r.ok() || l->type < 0 || l->type > 3 || l->limit < 1 || l->limit > 250 || n > 1024) return false;
  for (u16 i = 0; i < n && r.ok(); ++i) {
    std::string k = r.Str(kMaxKey), v = r.Str(kMaxValue);
    l->data.emplace_back(std::move(k), std::move(v));
  }
  u16 members = r.U16();
  if (!r.ok() || members > 250) return false;
  bool haveOwner = false, haveSelf = false;
  for (u16 i = 0; i < members && r.ok(); ++i) {
    Member m;
    m.id = r.U64();
    m.name = r.Str(kMaxPersona);
    m.ip = r.U32();
    m.port = r.U16();
    u16 k = r.U16();
    if (!r.ok() || k > 1024 || !IsValidUserId(m.id)) return false;
    for (u16 j = 0; j < k && r.ok(); ++j) {
      std::string key = r.Str(kMaxKey), v = r.Str(kMaxValue);
      m.data.emplace_back(std::move(key), std::move(v));
    }
    haveOwner |= m.id == l->owner;
    haveSelf |= m.id == id;
    for (const auto& o : l->members)
      if (o.id == m.id) return false;
    l->members.push_back(std::move(m));
  }
  return r.ok() && haveOwner && haveSelf && IsLobbyId(l->id);
}

void Service::Impl::AddChat(u64 user, const u8* bytes, std::size_t size) {
  ChatEntry e;
  e.id = lobby->nextChat++;
  e.user = user;
  e.bytes.assign(bytes, bytes + size);
  lobby->chat.push_back(std::move(e));
  while (lobby->chat.size() > static_cast<std::size_t>(kChatKept)) lobby->chat.pop_front();
  Callback cb;
  cb.type = CallbackType::LobbyChatMsg;
  cb.lobby = lobby->id;
  cb.user = user;
  cb.chatId = lobby->chat.back().id;
  cb.chatType = 1;
  Post(cb);
}

void Service::Impl::RemoveMember(u64 user, i32 state) {
  auto& ms = lobby->members;
  auto it = std::find_if(ms.begin(), ms.end(), [&](const Member& m) { return m.id == user; });
  if (it == ms.end()) return;
  ms.erase(it);
  if (IsOwner()) {
    WireWriter w;
    w.U8(kMemberLeft);
    w.U64(user);
    w.U8(static_cast<u8>(state));
    Broadcast(w.Bytes(), user);
    Announce(true);
  }
  Callback cb;
  cb.type = CallbackType::LobbyChatUpdate;
  cb.lobby = lobby->id;
  cb.user = cb.actor = user;
  cb.result = state;
  Post(cb);
}

void Service::Impl::Handover(i32 state) {
  u64 old = lobby->owner;
  auto& ms = lobby->members;
  ms.erase(std::remove_if(ms.begin(), ms.end(), [&](const Member& m) { return m.id == old; }), ms.end());
  if (ms.empty()) return;
  // The oldest member takes over from its replica.
  lobby->owner = ms.front().id;
  Callback cb;
  cb.type = CallbackType::LobbyChatUpdate;
  cb.lobby = lobby->id;
  cb.user = cb.actor = old;
  cb.result = state;
  Post(cb);
  Callback du;
  du.type = CallbackType::LobbyDataUpdate;
  du.lobby = du.user = lobby->id;
  du.result = 1;
  Post(du);
  if (IsOwner()) {
    Log("Online: took over lobby " + std::to_string(lobby->id));
    Announce(true);
  } else if (!BoundConn(lobby->owner)) {
    const Member& o = ms.front();
    Connect(o.ip, o.port, o.id, kRejoin);
  }
}

void Service::Impl::FinishJoin(i32 response) {
  if (!join) return;
  Callback cb;
  cb.type = CallbackType::LobbyEnter;
  cb.lobby = join->lobby;
  cb.result = response;
  PostResult(join->handle, cb);
  Post(cb);
  if (response != kEnterSuccess && join->peer) {
    auto it = conns.find(join->peer);
    if (it != conns.end()) CloseConn(*it->second);
  }
  join.reset();
  CloseMulticastIfIdle();
}

void Service::Impl::StepJoin() {
  if (!join) return;
  u64 now = NowMs();
  if (now - join->started > opt.joinTimeoutMs) {
    Log("Online: joining lobby " + std::to_string(join->lobby) + " timed out");
    FinishJoin(kEnterDoesntExist);
    return;
  }
  if (join->resolved) return;
  Announcement a;
  bool found = ReadAnnounceFile(join->lobby, &a);
  if (!found) {
    auto it = heard.find(join->lobby);
    if (it != heard.end() && WallSeconds() - it->second.when <= kHeardForS) {
      a = it->second.a;
      found = true;
    }
  }
  if (!found) {
    // Only the rendezvous folder can answer without a network to listen on.
    if (opt.discovery == Discovery::Local && opt.peers.empty()) FinishJoin(kEnterDoesntExist);
    return;
  }
  if (a.owner == id) {
    FinishJoin(kEnterDoesntExist);
    return;
  }
  join->a = a;
  join->resolved = true;
  CloseMulticastIfIdle();
  Conn* c = Connect(a.ip, a.port, a.owner, kJoin);
  if (!c) {
    FinishJoin(kEnterDoesntExist);
    return;
  }
  join->peer = c->peer;
}

void Service::Impl::StepList() {
  if (!list || NowMs() < list->due) return;
  std::map<u64, Announcement> all;
  for (auto& a : LocalAnnouncements()) all[a.lobby] = a;
  double now = WallSeconds();
  for (auto& [k, h] : heard)
    if (now - h.when <= kHeardForS && !all.count(k)) all[k] = h.a;
  listed.clear();
  known.clear();
  for (auto& [k, a] : all)
    if (a.listed && a.members < a.limit) {
      listed.push_back(k);
      known[k] = a;
    }
  Callback cb;
  cb.type = CallbackType::LobbyMatchList;
  cb.count = static_cast<i32>(listed.size());
  u64 handle = list->handle;
  list.reset();
  PostResult(handle, cb);
  CloseMulticastIfIdle();
}

void Service::Impl::StepData() {
  if (dataRequests.empty()) return;
  const u64 now = NowMs();
  std::vector<PendingData> waiting;
  for (const PendingData& d : dataRequests) {
    // The rendezvous folder answers at once; the network by an announcement
    // heard since the request (an older one may be of a lobby now gone).
    Announcement a;
    bool found = ReadAnnounceFile(d.lobby, &a);
    if (!found) {
      auto it = heard.find(d.lobby);
      if (it != heard.end() && it->second.when >= d.asked) {
        a = it->second.a;
        found = true;
      } else if (now < d.due) {
        waiting.push_back(d);
        continue;
      }
    }
    if (found) known[d.lobby] = a;
    PostDataUpdate(d.lobby, d.lobby, found ? kResultOK : 0);
  }
  dataRequests = std::move(waiting);
  CloseMulticastIfIdle();
}

void Service::Impl::LeaveLobby() {
  if (!lobby) return;
  if (IsOwner()) {
    Unannounce();
    WireWriter w;
    w.U8(kOwnerLeaving);
    Broadcast(w.Bytes());
  } else if (Conn* c = BoundConn(lobby->owner)) {
    WireWriter w;
    w.U8(kLeave);
    SendNow(*c, kChanControl, w.Bytes(), true);
  }
  for (auto& [p, c] : conns) CloseConn(*c);
  lobby.reset();
  requested.clear();
  inbox.clear();
}

// ---- Statistics ------------------------------------------------------------------------------

bool Service::Impl::LoadStats() {
  std::string path;
  StatsPath(&path);
  StatsData d;
  std::vector<u8> bytes;
  bool tooBig = false;
  if (ReadWholeFile(path, &bytes, kMaxFile, &tooBig)) {
    if (tooBig || !DecodeStats(bytes, &d)) {
      MoveAside(path, opt.log);
      d = StatsData();
    }
  }
  stats = d;
  storedStats = d;
  statsLoaded = true;
  return true;
}

// ---- Leaderboards -------------------------------------------------------------------------

namespace {
struct FileLock {
  int fd = -1;
  FileLock(const std::string& path, int how) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::flock(fd, how);
  }
  ~FileLock() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

bool Service::Impl::WithBoard(const std::string& name, bool create, i32 sort, i32 display,
                              const std::function<bool(BoardData&)>& fn) {
  MakeDirs(BoardDir(), 0700);
  FileLock lock(BoardDir() + "/.lock", LOCK_EX);
  std::string path = BoardDir() + "/" + BoardFileName(name);
  BoardData b;
  std::vector<u8> bytes;
  bool tooBig = false;
  bool exists = ReadWholeFile(path, &bytes, kMaxFile, &tooBig);
  if (exists && (tooBig || !DecodeBoard(bytes, &b) || b.name != name)) {
    MoveAside(path, opt.log);
    b = BoardData();
    exists = false;
  }
  if (!exists) {
    if (!create) return false;
    b.name = name;
    b.sort = sort == kSortAscending ? kSortAscending : kSortDescending;
    b.display = display;
    if (!WriteFileAtomic(path, EncodeBoard(b))) {
      Log("Online: cannot write " + path);
      return false;
    }
  }
  if (fn(b) && !WriteFileAtomic(path, EncodeBoard(b))) {
    Log("Online: cannot write " + path);
    return false;
  }
  return true;
}

// ---- The service --------------------------------------------------------------------------

Service::Service(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->opt = std::move(options);
  if (!impl_->Start()) {
    if (impl_->host) {
      HostMap().erase(impl_->host);
      enet_host_destroy(impl_->host);
      impl_->host = nullptr;
    }
  }
}

Service::~Service() { Shutdown(); }

bool Service::IsRunning() const { return impl_->running; }

void Service::Shutdown() {
  Impl& s = *impl_;
  if (s.host) {
    s.LeaveLobby();
    for (auto& [p, c] : s.conns) s.CloseConn(*c);
    // Deliver what is queued, for at most a second.
    u64 until = NowMs() + 1000;
    ENetEvent ev;
    while (!s.conns.empty() && NowMs() < until) {
      int r = enet_host_service(s.host, &ev, 10);
      if (r > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) s.conns.erase(ev.peer);
      if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
    for (auto& [p, c] : s.conns) enet_peer_reset(p);
    s.conns.clear();
    HostMap().erase(s.host);
    enet_host_destroy(s.host);
    s.host = nullptr;
    if (--g_enetUsers == 0) enet_deinitialize();
  }
  if (s.mcast >= 0) ::close(s.mcast);
  s.mcast = -1;
  if (s.identityLock >= 0) ::close(s.identityLock);
  s.identityLock = -1;
  s.running = false;
}

void Service::RunCallbacks() {
  Impl& s = *impl_;
  if (!s.running) return;
  s.Pump();
  std::size_t n = s.queue.size();
  for (std::size_t i = 0; i < n && !s.queue.empty(); ++i) {
    Callback cb = std::move(s.queue.front());
    s.queue.pop_front();
    if (cb.call) {
      auto it = s.results.find(cb.call);
      if (it == s.results.end()) continue;
      CallbackFn fn = std::move(it->second);
      s.results.erase(it);
      fn(cb);
      continue;
    }
    std::vector<std::pair<int, CallbackFn>> fns;
    for (const auto& sub : s.subs)
      if (sub.type == cb.type) fns.emplace_back(sub.token, sub.fn);
    for (auto& [token, fn] : fns) {
      bool still = std::any_of(s.subs.begin(), s.subs.end(), [&](const Impl::Sub& x) { return x.token == token; });
      if (still) fn(cb);
    }
  }
}

int Service::Subscribe(CallbackType type, CallbackFn fn) {
  int t = impl_->nextSub++;
  impl_->subs.push_back(Impl::Sub{t, type, std::move(fn)});
  return t;
}

void Service::Unsubscribe(int token) {
  auto& v = impl_->subs;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Impl::Sub& s) { return s.token == token; }), v.end());
}

void Service::SetCallResult(u64 handle, CallbackFn fn) {
  if (handle) impl_->results[handle] = std::move(fn);
}

void Service::CancelCallResult(u64 handle) { impl_->results.erase(handle); }

u64 Service::GetUserId() const { return impl_->id; }
const std::string& Service::GetPersonaName() const { return impl_->persona; }
u32 Service::GetAppId() const { return impl_->opt.appId; }
u16 Service::GetPort() const { return impl_->host ? impl_->host->address.port : 0; }

std::string Service::GetFriendPersonaName(u64 user) const {
  if (user == impl_->id) return impl_->persona;
  if (const Member* m = impl_->FindMember(user)) return m->name;
  if (const Impl::Friend* f = impl_->FindFriend(user)) return f->name;
  return {};
}

// ---- Lobbies

u64 Service::CreateLobby(i32 type, i32 maxMembers) {
  Impl& s = *impl_;
  if (!s.running) return 0;
  u64 handle = s.NewHandle();
  Callback cb;
  cb.type = CallbackType::LobbyCreated;
  if (maxMembers < 1 || maxMembers > 250 || type < 0 || type > 3) {
    cb.result = kResultFail;
    s.PostResult(handle, cb);
    return handle;
  }
  s.LeaveLobby();
  auto l = std::make_unique<Lobby>();
  // Unique in the low 32 bits among the lobbies of the rendezvous folder.
  for (int tries = 0; tries < 64; ++tries) {
    u32 low = static_cast<u32>(s.rng());
    if (!low) continue;
    l->id = MakeLobbyId(low);
    struct stat st;
    if (::stat(s.AnnounceFile(l->id).c_str(), &st) != 0) break;
  }
  l->owner = s.id;
  l->token = s.rng() | 1;
  l->type = type;
  l->limit = maxMembers;
  Member me;
  me.id = s.id;
  me.name = s.persona;
  l->members.push_back(me);
  s.lobby = std::move(l);
  s.Announce(true);
  s.Log("Lobby created: " + std::to_string(s.lobby->id) + " (join with --start join:" +
        std::to_string(s.lobby->id) + ")");
  cb.result = kResultOK;
  cb.lobby = s.lobby->id;
  s.PostResult(handle, cb);
  Callback enter;
  enter.type = CallbackType::LobbyEnter;
  enter.lobby = s.lobby->id;
  enter.result = kEnterSuccess;
  s.Post(enter);
  return handle;
}

u64 Service::JoinLobby(u64 lobbyId) {
  Impl& s = *impl_;
  if (!s.running) return 0;
  u64 handle = s.NewHandle();
  if (s.join) s.FinishJoin(kEnterDoesntExist);
  s.LeaveLobby();
  s.join = std::make_unique<Impl::PendingJoin>();
  s.join->handle = handle;
  s.join->lobby = lobbyId;
  s.join->started = NowMs();
  if (!IsLobbyId(lobbyId)) {
    s.FinishJoin(kEnterDoesntExist);
    return handle;
  }
  s.OpenMulticast();
  s.QueryPeers();
  return handle;
}

void Service::LeaveLobby(u64 lobbyId) {
  if (impl_->InLobby(lobbyId)) impl_->LeaveLobby();
}

u64 Service::RequestLobbyList() {
  Impl& s = *impl_;
  if (!s.running) return 0;
  u64 handle = s.NewHandle();
  // A new request replaces a pending one, whose result never comes.
  s.list = std::make_unique<Impl::PendingList>();
  s.list->handle = handle;
  s.list->due = NowMs() + s.AskNetwork();
  return handle;
}

u64 Service::Impl::AskNetwork() {
  u64 wait = 0;
  if (opt.discovery == Discovery::Lan) {
    OpenMulticast();
    wait = 1100;  // one round of announcements
  }
  if (!opt.peers.empty()) {
    QueryPeers();
    wait = std::max<u64>(wait, 300);
  }
  return wait;
}

u64 Service::GetLobbyByIndex(i32 index) const {
  if (index < 0 || index >= static_cast<i32>(impl_->listed.size())) return 0;
  return impl_->listed[index];
}

bool Service::RequestLobbyData(u64 lobbyId) {
  Impl& s = *impl_;
  if (!s.running || !IsLobbyId(lobbyId)) return false;
  if (s.InLobby(lobbyId)) {
    // A member's data is current already.
    s.PostDataUpdate(lobbyId, lobbyId, kResultOK);
    return true;
  }
  for (const Impl::PendingData& d : s.dataRequests)
    if (d.lobby == lobbyId) return true;
  const u64 wait = s.AskNetwork();
  s.dataRequests.push_back(Impl::PendingData{lobbyId, WallSeconds(), NowMs() + wait});
  return true;
}

namespace {
const Announcement* FindListed(const std::map<u64, Announcement>& known, u64 lobbyId) {
  auto it = known.find(lobbyId);
  return it == known.end() ? nullptr : &it->second;
}
}  // namespace

std::string Service::GetLobbyData(u64 lobbyId, const std::string& key) const {
  if (impl_->InLobby(lobbyId)) return DataGet(impl_->lobby->data, key);
  if (const Announcement* a = FindListed(impl_->known, lobbyId)) return DataGet(a->data, key);
  return {};
}

bool Service::SetLobbyData(u64 lobbyId, const std::string& key, const std::string& value) {
  Impl& s = *impl_;
  if (!s.InLobby(lobbyId) || !s.IsOwner() || key.empty() || key.size() > kMaxKey || value.size() > kMaxValue)
    return false;
  DataRef(s.lobby->data, key) = value;
  s.announceDue = true;
  WireWriter w;
  w.U8(kLobbyData);
  w.Str(key);
  w.Str(value);
  s.Broadcast(w.Bytes());
  s.PostDataUpdate(lobbyId, lobbyId, kResultOK);
  return true;
}

i32 Service::GetLobbyDataCount(u64 lobbyId) const {
  if (impl_->InLobby(lobbyId)) return static_cast<i32>(impl_->lobby->data.size());
  if (const Announcement* a = FindListed(impl_->known, lobbyId)) return static_cast<i32>(a->data.size());
  return 0;
}

bool Service::GetLobbyDataByIndex(u64 lobbyId, i32 index, std::string* key, std::string* value) const {
  const std::vector<std::pair<std::string, std::string>>* kv = nullptr;
  if (impl_->InLobby(lobbyId)) kv = &impl_->lobby->data;
  else if (const Announcement* a = FindListed(impl_->known, lobbyId)) kv = &a->data;
  if (!kv || index < 0 || index >= static_cast<i32>(kv->size())) return false;
  if (key) *key = (*kv)[index].first;
  if (value) *value = (*kv)[index].second;
  return true;
}

bool Service::SetLobbyMemberData(u64 lobbyId, const std::string& key, const std::string& value) {
  Impl& s = *impl_;
  if (!s.InLobby(lobbyId) || key.empty() || key.size() > kMaxKey || value.size() > kMaxValue) return false;
  Member* me = s.FindMember(s.id);
  if (!me) return false;
  DataRef(me->data, key) = value;  // readable back at once
  WireWriter w;
  w.U8(kMemberData);
  w.U64(s.id);
  w.Str(key);
  w.Str(value);
  if (s.IsOwner()) {
    s.Broadcast(w.Bytes());
    Callback cb;
    cb.type = CallbackType::LobbyDataUpdate;
    cb.lobby = lobbyId;
    cb.user = s.id;
    cb.result = 1;
    s.Post(cb);
  } else if (Conn* c = s.BoundConn(s.lobby->owner)) {
    s.SendNow(*c, kChanControl, w.Bytes(), true);
  }
  return true;
}

std::string Service::GetLobbyMemberData(u64 lobbyId, u64 member, const std::string& key) const {
  if (!impl_->InLobby(lobbyId)) return {};
  const Member* m = impl_->FindMember(member);
  return m ? DataGet(m->data, key) : std::string();
}

i32 Service::GetNumLobbyMembers(u64 lobbyId) const {
  if (impl_->InLobby(lobbyId)) return static_cast<i32>(impl_->lobby->members.size());
  if (const Announcement* a = FindListed(impl_->known, lobbyId)) return static_cast<i32>(a->members);
  return 0;
}

u64 Service::GetLobbyMemberByIndex(u64 lobbyId, i32 index) const {
  if (!impl_->InLobby(lobbyId) || index < 0 || index >= static_cast<i32>(impl_->lobby->members.size())) return 0;
  return impl_->lobby->members[index].id;
}

u64 Service::GetLobbyOwner(u64 lobbyId) const {
  if (impl_->InLobby(lobbyId)) return impl_->lobby->owner;
  if (const Announcement* a = FindListed(impl_->known, lobbyId)) return a->owner;
  return 0;
}

i32 Service::GetLobbyMemberLimit(u64 lobbyId) const {
  if (impl_->InLobby(lobbyId)) return impl_->lobby->limit;
  if (const Announcement* a = FindListed(impl_->known, lobbyId)) return static_cast<i32>(a->limit);
  return 0;
}

namespace {
void SendMeta(Service::Impl& s) {
  WireWriter w;
  w.U8(kLobbyMeta);
  w.I32(s.lobby->type);
  w.I32(s.lobby->limit);
  w.U8(s.lobby->joinable ? 1 : 0);
  s.Broadcast(w.Bytes());
  s.Announce(true);
}
}  // namespace

bool Service::SetLobbyMemberLimit(u64 lobbyId, i32 limit) {
  Impl& s = *impl_;
  if (!s.InLobby(lobbyId) || !s.IsOwner() || limit < 1 || limit > 250) return false;
  s.lobby->limit = limit;
  SendMeta(s);
  return true;
}

bool Service::SetLobbyJoinable(u64 lobbyId, bool joinable) {
  Impl& s = *impl_;
  if (!s.InLobby(lobbyId) || !s.IsOwner()) return false;
  s.lobby->joinable = joinable;
  SendMeta(s);
  return true;
}

bool Service::SetLobbyType(u64 lobbyId, i32 type) {
  Impl& s = *impl_;
  if (!s.InLobby(lobbyId) || !s.IsOwner() || type < 0 || type > 3) return false;
  s.lobby->type = type;
  SendMeta(s);
  return true;
}

bool Service::SendLobbyChatMsg(u64 lobbyId, const void* data, i32 size) {
  Impl& s = *impl_;
  if (!s.InLobby(lobbyId) || !data || size <= 0 || static_cast<u32>(size) > kMaxChat) return false;
  const u8* p = static_cast<const u8*>(data);
  WireWriter w;
  w.U8(kChat);
  w.U64(s.id);
  w.U16(static_cast<u16>(size));
  w.Raw(p, static_cast<std::size_t>(size));
  if (s.IsOwner()) {
    s.Broadcast(w.Bytes());
    s.AddChat(s.id, p, static_cast<std::size_t>(size));
    return true;
  }
  Conn* c = s.BoundConn(s.lobby->owner);
  if (!c) return false;
  s.SendNow(*c, kChanControl, w.Bytes(), true);
  return true;
}

i32 Service::GetLobbyChatEntry(u64 lobbyId, u32 chatId, u64* user, void* data, i32 size, u8* type) const {
  if (!impl_->InLobby(lobbyId)) return 0;
  for (const auto& e : impl_->lobby->chat) {
    if (e.id != chatId) continue;
    if (user) *user = e.user;
    if (type) *type = 1;
    i32 n = std::min<i32>(std::max(size, 0), static_cast<i32>(e.bytes.size()));
    if (!data) n = 0;
    if (n > 0) std::memcpy(data, e.bytes.data(), static_cast<std::size_t>(n));
    return n;
  }
  return 0;
}

u64 Service::GetLobbyToken(u64 lobbyId) const {
  return impl_->InLobby(lobbyId) ? impl_->lobby->token : 0;
}

// ---- Peer-to-peer

bool Service::SendP2PPacket(u64 remote, const void* data, u32 size, i32 sendType, i32 channel) {
  Impl& s = *impl_;
  if (!s.running || !data || size == 0 || channel < 0 || channel > 255 || sendType < 0 || sendType > 3) return false;
  if (size > kMaxSend) {
    ++s.refusedSends;
    return false;
  }
  if (remote == s.id) return false;
  WireWriter w;
  w.U8(kP2P);
  w.U8(static_cast<u8>(channel));
  w.Raw(data, size);
  bool reliable = sendType >= kSendReliable;
  u8 ch = reliable ? kChanReliable : kChanUnreliable;
  if (Conn* c = s.BoundConn(remote)) {
    s.SendNow(*c, ch, w.Bytes(), reliable);
    return true;
  }
  for (auto& [p, c] : s.conns) {
    if (c->outgoing && !c->bound && !c->closing && c->expected == remote) {
      s.Send(*c, ch, w.Bytes(), reliable);
      return true;
    }
  }
  Member* m = s.FindMember(remote);
  if (!m || !m->port) return false;
  Conn* c = s.Connect(m->ip ? m->ip : htonl(INADDR_LOOPBACK), m->port, remote, kLink);
  if (!c) return false;
  s.Send(*c, ch, w.Bytes(), reliable);
  return true;
}

bool Service::IsP2PPacketAvailable(u32* size, i32 channel) {
  Impl& s = *impl_;
  if (!s.running) return false;
  s.Pump();
  auto it = s.inbox.find(channel);
  if (it == s.inbox.end() || it->second.empty()) return false;
  if (size) *size = static_cast<u32>(it->second.front().bytes.size());
  return true;
}

bool Service::ReadP2PPacket(void* data, u32 size, u32* outSize, u64* remote, i32 channel) {
  Impl& s = *impl_;
  auto it = s.inbox.find(channel);
  if (it == s.inbox.end() || it->second.empty() || !data) return false;
  Packet& p = it->second.front();
  u32 n = std::min<u32>(size, static_cast<u32>(p.bytes.size()));
  std::memcpy(data, p.bytes.data(), n);
  if (outSize) *outSize = n;
  if (remote) *remote = p.from;
  it->second.pop_front();
  return true;
}

bool Service::AcceptP2PSessionWithUser(u64 remote) {
  if (!impl_->BoundConn(remote)) return false;
  impl_->accepted.insert(remote);
  return true;
}

bool Service::CloseP2PSessionWithUser(u64 remote) {
  Impl& s = *impl_;
  s.accepted.erase(remote);
  if (s.lobby && (remote == s.lobby->owner || s.IsOwner())) return true;  // the lobby's link stays
  if (Conn* c = s.BoundConn(remote)) {
    s.CloseConn(*c);
    return true;
  }
  return false;
}

u32 Service::RefusedSends() const { return impl_->refusedSends; }
u32 Service::RefusedReceives() const { return impl_->refusedReceives; }

// ---- Statistics and achievements

bool Service::RequestCurrentStats() {
  Impl& s = *impl_;
  if (!s.running) return false;
  s.LoadStats();
  Callback cb;
  cb.type = CallbackType::UserStatsReceived;
  cb.user = s.id;
  cb.result = kResultOK;
  s.Post(cb);
  return true;
}

namespace {
// A stat of the wanted type: false before the stats arrived or for the other
// type; 0 for a stat never set.
template <typename T>
bool ReadStat(const StatsData& stats, bool loaded, const std::string& name, T* value) {
  constexpr bool wantFloat = std::is_same_v<T, float>;
  if (!loaded || !value || name.empty()) return false;
  auto it = stats.stats.find(name);
  if (it == stats.stats.end()) {
    *value = 0;
    return true;
  }
  if (it->second.isFloat != wantFloat) return false;
  if constexpr (wantFloat) *value = it->second.f;
  else *value = it->second.i;
  return true;
}
}  // namespace

bool Service::GetStat(const std::string& name, i32* value) const {
  return ReadStat(impl_->stats, impl_->statsLoaded, name, value);
}

bool Service::GetStat(const std::string& name, float* value) const {
  return ReadStat(impl_->stats, impl_->statsLoaded, name, value);
}

namespace {
template <typename T>
bool WriteStat(StatsData& stats, bool loaded, const std::string& name, T value) {
  constexpr bool isFloat = std::is_same_v<T, float>;
  if (!loaded || name.empty() || name.size() > kMaxKey) return false;
  if constexpr (isFloat) {
    if (!std::isfinite(value)) return false;
  }
  auto it = stats.stats.find(name);
  if (it != stats.stats.end() && it->second.isFloat != isFloat) return false;
  StatValue v;
  v.isFloat = isFloat;
  if constexpr (isFloat) v.f = value;
  else v.i = value;
  stats.stats[name] = v;
  return true;
}
}  // namespace

bool Service::SetStat(const std::string& name, i32 value) {
  return WriteStat(impl_->stats, impl_->statsLoaded, name, value);
}

bool Service::SetStat(const std::string& name, float value) {
  return WriteStat(impl_->stats, impl_->statsLoaded, name, value);
}

bool Service::GetAchievement(const std::string& name, bool* achieved, u32* unlockTime) const {
  const Impl& s = *impl_;
  if (!s.statsLoaded || name.empty()) return false;
  auto it = s.stats.achievements.find(name);
  if (achieved) *achieved = it != s.stats.achievements.end() && it->second.achieved;
  if (unlockTime) *unlockTime = it != s.stats.achievements.end() ? it->second.time : 0;
  return true;
}

bool Service::SetAchievement(const std::string& name) {
  Impl& s = *impl_;
  if (!s.statsLoaded || name.empty() || name.size() > kMaxKey) return false;
  auto& a = s.stats.achievements[name];
  if (!a.achieved) {
    a.achieved = true;
    a.time = static_cast<u32>(std::time(nullptr));
    s.unstoredAchievements.insert(name);
  }
  return true;
}

bool Service::ClearAchievement(const std::string& name) {
  Impl& s = *impl_;
  if (!s.statsLoaded || name.empty()) return false;
  s.stats.achievements[name] = AchievementValue();
  s.unstoredAchievements.erase(name);
  return true;
}

bool Service::StoreStats() {
  Impl& s = *impl_;
  if (!s.statsLoaded) return false;
  if (s.storeHook == StoreHook::Fail) return false;
  Callback cb;
  cb.type = CallbackType::UserStatsStored;
  if (s.storeHook == StoreHook::Revert) {
    // The store refused the new values: they go back to the stored ones.
    s.stats = s.storedStats;
    s.unstoredAchievements.clear();
    cb.result = kResultInvalidParam;
    s.Post(cb);
    return true;
  }
  std::string path;
  s.StatsPath(&path);
  MakeDirs(s.UserDir(), 0700);
  if (!WriteFileAtomic(path, EncodeStats(s.stats))) {
    s.Log("Online: cannot write " + path);
    cb.result = kResultFail;
    s.Post(cb);
    return true;
  }
  s.storedStats = s.stats;
  cb.result = kResultOK;
  s.Post(cb);
  for (const auto& name : s.unstoredAchievements) {
    Callback a;
    a.type = CallbackType::UserAchievementStored;
    a.name = name;
    s.Post(a);
  }
  s.unstoredAchievements.clear();
  return true;
}

void Service::SetStoreHookForTests(StoreHook hook) { impl_->storeHook = hook; }

// ---- Leaderboards

namespace {
u64 FindBoard(Service::Impl& s, const std::string& name, bool create, i32 sort, i32 display) {
  if (!s.running) return 0;
  u64 handle = s.NewHandle();
  Callback cb;
  cb.type = CallbackType::LeaderboardFindResult;
  bool ok = !s.findFails && !name.empty() && name.size() <= kMaxName &&
            s.WithBoard(name, create, sort, display, [](BoardData&) { return false; });
  if (ok) {
    u64 board = 0;
    for (const auto& [h, n] : s.boards)
      if (n == name) board = h;
    if (!board) {
      board = 0x1000 + s.boards.size();
      s.boards[board] = name;
    }
    cb.board = board;
    cb.found = true;
  }
  s.PostResult(handle, cb);
  return handle;
}
}  // namespace

u64 Service::FindOrCreateLeaderboard(const std::string& name, i32 sort, i32 display) {
  return FindBoard(*impl_, name, true, sort, display);
}

u64 Service::FindLeaderboard(const std::string& name) { return FindBoard(*impl_, name, false, 0, 0); }

std::string Service::GetLeaderboardName(u64 board) const {
  auto it = impl_->boards.find(board);
  return it == impl_->boards.end() ? std::string() : it->second;
}

i32 Service::GetLeaderboardEntryCount(u64 board) const {
  auto it = impl_->boards.find(board);
  if (it == impl_->boards.end()) return 0;
  i32 n = 0;
  impl_->WithBoard(it->second, false, 0, 0, [&](BoardData& b) {
    n = static_cast<i32>(b.rows.size());
    return false;
  });
  return n;
}

u64 Service::UploadLeaderboardScore(u64 board, i32 method, i32 score, const i32* details, i32 count) {
  Impl& s = *impl_;
  if (!s.running) return 0;
  u64 handle = s.NewHandle();
  Callback cb;
  cb.type = CallbackType::LeaderboardScoreUploaded;
  cb.board = board;
  cb.score = score;
  auto it = s.boards.find(board);
  if (it != s.boards.end() && count >= 0 && count <= kMaxDetails && (count == 0 || details) &&
      (method == kUploadKeepBest || method == kUploadForceUpdate)) {
    bool ok = s.WithBoard(it->second, false, 0, 0, [&](BoardData& b) {
      cb.rankOld = BoardRank(b, s.id);
      cb.changed = BoardUpload(&b, s.id, method, score, details, count);
      cb.rankNew = BoardRank(b, s.id);
      return cb.changed;
    });
    cb.result = ok ? 1 : 0;
  }
  s.PostResult(handle, cb);
  return handle;
}

u64 Service::DownloadLeaderboardEntries(u64 board, i32 request, i32 start, i32 end) {
  Impl& s = *impl_;
  if (!s.running) return 0;
  u64 handle = s.NewHandle();
  Callback cb;
  cb.type = CallbackType::LeaderboardScoresDownloaded;
  cb.board = board;
  auto it = s.boards.find(board);
  if (it != s.boards.end()) {
    std::vector<std::pair<LeaderboardEntry, std::vector<i32>>> rows;
    s.WithBoard(it->second, false, 0, 0, [&](BoardData& b) {
      std::int64_t n = static_cast<std::int64_t>(b.rows.size());
      std::int64_t lo = 1, hi = 0;
      if (request == kRequestGlobal) {
        lo = std::max<std::int64_t>(1, start);
        hi = std::min<std::int64_t>(n, end);
      } else if (request == kRequestAroundUser) {
        std::int64_t r = BoardRank(b, s.id);
        if (r > 0) {
          lo = std::max<std::int64_t>(1, r + start);
          hi = std::min<std::int64_t>(n, r + end);
        }
      } else if (request == kRequestFriends) {
        std::int64_t r = BoardRank(b, s.id);
        if (r > 0) lo = hi = r;
      }
      for (std::int64_t k = lo; k <= hi; ++k) {
        const BoardRow& row = b.rows[static_cast<std::size_t>(k - 1)];
        LeaderboardEntry e;
        e.user = row.user;
        e.rank = static_cast<i32>(k);
        e.score = row.score;
        e.detailCount = static_cast<i32>(row.details.size());
        rows.emplace_back(e, row.details);
      }
      return false;
    });
    cb.entries = 0x100000 + handle;
    cb.count = static_cast<i32>(rows.size());
    s.downloads[cb.entries] = std::move(rows);
    // Only the latest few downloads are kept.
    while (s.downloads.size() > 32) s.downloads.erase(s.downloads.begin());
  }
  s.PostResult(handle, cb);
  return handle;
}

bool Service::GetDownloadedLeaderboardEntry(u64 entries, i32 index, LeaderboardEntry* entry, i32* details,
                                            i32 maxDetails) const {
  auto it = impl_->downloads.find(entries);
  if (it == impl_->downloads.end() || index < 0 || index >= static_cast<i32>(it->second.size())) return false;
  const auto& [e, d] = it->second[static_cast<std::size_t>(index)];
  if (entry) *entry = e;
  if (details && maxDetails > 0) {
    i32 n = std::min<i32>(maxDetails, static_cast<i32>(d.size()));
    std::copy(d.begin(), d.begin() + n, details);
  }
  return true;
}

void Service::SetFindFailsForTests(bool fail) { impl_->findFails = fail; }

// ---- Cloud files

bool Service::FileWrite(const std::string& name, const void* data, i32 size) {
  Impl& s = *impl_;
  if (!s.running || !IsSafeCloudName(name) || size < 0 || (size > 0 && !data) ||
      static_cast<std::size_t>(size) > kMaxFile) {
    if (!IsSafeCloudName(name)) s.Log("Online: cloud file name refused");
    return false;
  }
  MakeDirs(s.CloudDir(), 0700);
  const u8* p = static_cast<const u8*>(data);
  std::vector<u8> bytes(p, p + size);
  return WriteFileAtomic(s.CloudDir() + "/" + name, bytes);
}

i32 Service::FileRead(const std::string& name, void* data, i32 size) {
  Impl& s = *impl_;
  if (!s.running || !IsSafeCloudName(name) || size <= 0 || !data) return 0;
  std::vector<u8> bytes;
  bool tooBig = false;
  if (!ReadWholeFile(s.CloudDir() + "/" + name, &bytes, kMaxFile, &tooBig) || tooBig) return 0;
  i32 n = std::min<i32>(size, static_cast<i32>(bytes.size()));
  std::memcpy(data, bytes.data(), static_cast<std::size_t>(n));
  return n;
}

i32 Service::GetFileSize(const std::string& name) const {
  const Impl& s = *impl_;
  if (!s.running || !IsSafeCloudName(name)) return 0;
  struct stat st;
  std::string path = s.CloudDir() + "/" + name;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kMaxFile)) return 0;
  return static_cast<i32>(st.st_size);
}

bool Service::FileExists(const std::string& name) const {
  const Impl& s = *impl_;
  if (!s.running || !IsSafeCloudName(name)) return false;
  struct stat st;
  std::string path = s.CloudDir() + "/" + name;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- Friends

i32 Service::GetFriendCount(i32 flags) const {
  return flags & kFriendFlagImmediate ? static_cast<i32>(impl_->friends.size()) : 0;
}

u64 Service::GetFriendByIndex(i32 index, i32 flags) const {
  if (!(flags & kFriendFlagImmediate) || index < 0 || index >= static_cast<i32>(impl_->friends.size())) return 0;
  return impl_->friends[index].id;
}

bool Service::GetFriendGamePlayed(u64 user, u32* appId, u64* lobby) const {
  const Impl::Friend* f = impl_->FindFriend(user);
  if (!f || !f->playing) return false;
  if (appId) *appId = f->app;
  if (lobby) *lobby = f->lobby;
  return true;
}

void Service::SetFriendForTests(u64 user, const std::string& name, bool playing, u32 appId, u64 lobby) {
  const Impl::Friend f{user, name, playing, appId, lobby};
  for (Impl::Friend& old : impl_->friends)
    if (old.id == user) {
      old = f;
      return;
    }
  impl_->friends.push_back(f);
}

// ---- Images, overlay, servers

i32 Service::GetAvatar(u64 user) const {
  auto it = impl_->avatars.find(user);
  return it == impl_->avatars.end() ? 0 : it->second;
}

bool Service::GetImageSize(i32 image, u32* width, u32* height) const {
  auto it = impl_->images.find(image);
  if (it == impl_->images.end()) return false;
  if (width) *width = it->second.w;
  if (height) *height = it->second.h;
  return true;
}

bool Service::GetImageRGBA(i32 image, u8* data, i32 size) const {
  auto it = impl_->images.find(image);
  if (it == impl_->images.end() || !data || size < static_cast<i32>(it->second.rgba.size())) return false;
  std::memcpy(data, it->second.rgba.data(), it->second.rgba.size());
  return true;
}

i32 Service::SetAvatarForTests(u64 user, u32 width, u32 height, const std::vector<u8>& rgba) {
  if (width == 0 || height == 0 || width > 1024 || height > 1024 || rgba.size() != std::size_t{width} * height * 4)
    return 0;
  i32 handle = static_cast<i32>(impl_->images.size()) + 1;
  impl_->images[handle] = Impl::Image{width, height, rgba};
  impl_->avatars[user] = handle;
  return handle;
}

void Service::ActivateOverlay(const std::string& dialog, u64 user) {
  impl_->Log("Online: no overlay here (\"" + dialog + "\"" +
             (user ? " for " + std::to_string(user) : std::string()) + ")");
}

u64 Service::RequestServerList() {
  Impl& s = *impl_;
  if (!s.running) return 0;
  u64 handle = s.NewHandle();
  Callback cb;
  cb.type = CallbackType::ServerListDone;
  cb.count = 0;
  s.PostResult(handle, cb);
  return handle;
}

void Service::StartVoiceRecording() {
  Impl& s = *impl_;
  if (!s.running) return;
  if (!s.recorder.HasSource()) s.recorder.SetSource(MakeVoiceSource(s.opt.log));
  s.recorder.Start();
}
void Service::StopVoiceRecording() { impl_->recorder.Stop(); }
i32 Service::GetAvailableVoice(u32* size) { return impl_->recorder.Available(size); }
i32 Service::GetVoice(void* data, u32 capacity, u32* written) { return impl_->recorder.Take(data, capacity, written); }
i32 Service::DecompressVoice(u64 sender, const void* data, u32 size, void* out, u32 capacity, u32* written,
                             u32 rate) {
  return impl_->decoders.Decode(sender, data, size, out, capacity, written, rate);
}
void Service::SetInGameVoiceSpeaking(bool speaking) { impl_->recorder.SetSpeaking(speaking); }
bool Service::IsVoiceSpeaking() const { return impl_->recorder.IsSpeaking(); }
void Service::SetVoiceSourceForTests(std::unique_ptr<VoiceSource> source) {
  impl_->recorder.SetSource(std::move(source));
}

// ---- The fuzz harness's way in

void FuzzMessage(Service& service, const u8* data, std::size_t size) {
  Service::Impl& s = *service.impl_;
  Conn c;
  c.bound = MakeUserId(77);
  // The remote is a member of the lobby the service owns, for this message.
  if (s.lobby && !s.FindMember(c.bound)) {
    Member m;
    m.id = c.bound;
    s.lobby->members.push_back(m);
  }
  s.HandleMessage(c, data, size);
  if (s.lobby) s.RemoveMember(c.bound, kChatLeft);
  s.inbox.clear();
  s.queue.clear();
}

}  // namespace online
