// The online service: identities, lobbies, peer-to-peer packets, statistics,
// achievements, leaderboards and cloud files, shaped after the calls the game
// makes of a matchmaking service. One object is one instance of the service;
// several may live in one process (the tests run two side by side).
//
// Instances find each other's lobbies through a rendezvous folder on this
// machine ("local") or UDP multicast on the local network ("lan"), and talk
// over ENet. Everything the service keeps lives in files below
// <home>/Korvane/online/. Nothing runs on a thread of its own: the network is
// pumped in RunCallbacks and IsP2PPacketAvailable, and every callback and call
// result is delivered from RunCallbacks only, in posting order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace online {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;

class VoiceSource;

// ---- Ids ----------------------------------------------------------------------

// An individual user's id: universe 1, account type 1, instance 1.
constexpr u64 MakeUserId(u32 account) {
  return (u64{1} << 56) | (u64{1} << 52) | (u64{1} << 32) | account;
}
// A lobby's id: universe 1, chat account type (8), lobby instance flag.
constexpr u32 kLobbyInstanceFlag = 0x40000;
constexpr u64 MakeLobbyId(u32 low) {
  return (u64{1} << 56) | (u64{8} << 52) | (u64{kLobbyInstanceFlag} << 32) | low;
}
// The game's validity rules: universe 1, individual, instance 1, account != 0.
bool IsValidUserId(u64 id);
bool IsLobbyId(u64 id);

// ---- Callbacks ----------------------------------------------------------------

enum class CallbackType : u8 {
  LobbyCreated,           // result, lobby
  LobbyEnter,             // lobby, result (1 entered, 2 gone, 4 full)
  LobbyMatchList,         // count
  LobbyDataUpdate,        // lobby, user (the lobby itself or a member), result 1 (0: not found)
  LobbyChatUpdate,        // lobby, user (changed), actor (making the change), result (state)
  LobbyChatMsg,           // lobby, user (sender), chatId, chatType
  P2PSessionRequest,      // user
  P2PSessionConnectFail,  // user, result (error, 4 time-out)
  UserStatsReceived,      // user, result
  UserStatsStored,        // result
  UserAchievementStored,  // name
  LeaderboardFindResult,  // board (0 when not found), found
  LeaderboardScoreUploaded,     // result, board, score, changed, rankNew, rankOld
  LeaderboardScoresDownloaded,  // board, entries, count
  // The client-library events the game listens for; this service has no
  // overlay, game servers or separate client process, so it posts none.
  LobbyGameCreated,       // lobby, user (the game server)
  AvatarImageLoaded,      // user
  GameOverlayActivated,   // result (1 shown, 0 hidden)
  ServersConnected,
  ServerConnectFailure,   // result
  IPCFailure,
  Shutdown,
  ServerListDone,         // count (always 0)
};

// Chat member state changes.
constexpr i32 kChatEntered = 1;
constexpr i32 kChatLeft = 2;
constexpr i32 kChatDisconnected = 4;
// Lobby enter responses.
constexpr i32 kEnterSuccess = 1;
constexpr i32 kEnterDoesntExist = 2;
constexpr i32 kEnterFull = 4;
// Results.
constexpr i32 kResultOK = 1;
constexpr i32 kResultFail = 2;
constexpr i32 kResultInvalidParam = 8;
// Friend relationship flags.
constexpr i32 kFriendFlagImmediate = 4;
// Peer-to-peer session error.
constexpr i32 kP2PErrorTimeout = 4;

struct Callback {
  CallbackType type = CallbackType::LobbyCreated;
  u64 call = 0;  // the call's handle for a call result; 0 for a callback
  u64 lobby = 0;
  u64 user = 0;
  u64 actor = 0;
  u64 board = 0;
  u64 entries = 0;
  i32 result = 0;
  i32 count = 0;
  i32 score = 0;
  i32 rankNew = 0;
  i32 rankOld = 0;
  bool changed = false;
  bool found = false;
  u32 chatId = 0;
  u8 chatType = 0;
  std::string name;
};
using CallbackFn = std::function<void(const Callback&)>;

// ---- Options ------------------------------------------------------------------

enum class Discovery : u8 { Local, Lan };

struct Options {
  std::string home;         // the app-data folder (its Korvane/online/ is used)
  u64 requestedId = 0;      // an id or account number to use; 0: the stored one
  std::string persona;      // empty: the stored one, else "Player"
  Discovery discovery = Discovery::Local;
  std::string lobbyDir;     // rendezvous folder; empty: per-user default
  std::vector<std::string> peers;  // HOST:PORT also asked for lobbies
  u32 appId = 0;
  u16 lanPort = 27715;      // multicast port of the lan announcements
  u32 joinTimeoutMs = 10000;
  u32 connectTimeoutMs = 5000;
  i32 dropPercent = 0;      // share of received datagrams lost (tests)
  u32 dropSeed = 1;
  std::function<void(const std::string&)> log;  // one line, no newline
};

// Reads KORVANE_NET_DROP ("PERCENT[:SEED]") into the options; false and
// nothing changed when it is malformed.
bool ParseNetDrop(const char* text, Options* options);
// Parses a persona name: UTF-8 without control characters, cut to 63 bytes
// on a character boundary. False for an empty or invalid name.
bool CleanPersonaName(const std::string& in, std::string* out);

// Lobby types.
constexpr i32 kLobbyPrivate = 0;
constexpr i32 kLobbyFriendsOnly = 1;
constexpr i32 kLobbyPublic = 2;
constexpr i32 kLobbyInvisible = 3;

// Peer-to-peer send types.
constexpr i32 kSendUnreliable = 0;
constexpr i32 kSendUnreliableNoDelay = 1;
constexpr i32 kSendReliable = 2;
constexpr u32 kMaxSend = 1200;
constexpr u32 kMaxReceive = 2048;
constexpr u32 kMaxChat = 4096;
constexpr int kChatKept = 64;

// Leaderboards.
constexpr i32 kSortAscending = 1;
constexpr i32 kSortDescending = 2;
constexpr i32 kUploadKeepBest = 1;
constexpr i32 kUploadForceUpdate = 2;
constexpr i32 kRequestGlobal = 0;
constexpr i32 kRequestAroundUser = 1;
constexpr i32 kRequestFriends = 2;
constexpr int kMaxDetails = 64;

struct LeaderboardEntry {
  u64 user = 0;
  i32 rank = 0;  // 1 = best
  i32 score = 0;
  i32 detailCount = 0;
};

// Test hooks of the statistics store.
enum class StoreHook : u8 { None, Fail, Revert };

class Service {
 public:
  explicit Service(Options options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // False when the service could not start (no home, no network socket).
  bool IsRunning() const;
  // Flushes what is queued (at most 1 s) and closes every connection.
  void Shutdown();

  // ---- Callbacks
  // Pumps the network, then delivers the callbacks and call results that were
  // queued before this call, in posting order.
  void RunCallbacks();
  int Subscribe(CallbackType type, CallbackFn fn);
  void Unsubscribe(int token);
  // The function that receives the result of the call with this handle.
  void SetCallResult(u64 handle, CallbackFn fn);
  void CancelCallResult(u64 handle);

  // ---- Identity
  u64 GetUserId() const;
  const std::string& GetPersonaName() const;
  // A lobby member's name, our own, or empty.
  std::string GetFriendPersonaName(u64 user) const;
  u32 GetAppId() const;
  // The UDP port this instance listens on.
  u16 GetPort() const;

  // ---- Lobbies (one at a time)
  u64 CreateLobby(i32 type, i32 maxMembers);
  u64 JoinLobby(u64 lobby);
  void LeaveLobby(u64 lobby);
  u64 RequestLobbyList();
  u64 GetLobbyByIndex(i32 index) const;
  // Asks for the data of a lobby, one this instance is not in too; the answer
  // is a LobbyDataUpdate of that lobby (user the lobby itself), result 1, or
  // 0 when the lobby is not found. False when the service is not running or
  // the id is no lobby's.
  bool RequestLobbyData(u64 lobby);
  std::string GetLobbyData(u64 lobby, const std::string& key) const;
  bool SetLobbyData(u64 lobby, const std::string& key, const std::string& value);
  i32 GetLobbyDataCount(u64 lobby) const;
  bool GetLobbyDataByIndex(u64 lobby, i32 index, std::string* key, std::string* value) const;
  bool SetLobbyMemberData(u64 lobby, const std::string& key, const std::string& value);
  std::string GetLobbyMemberData(u64 lobby, u64 member, const std::string& key) const;
  i32 GetNumLobbyMembers(u64 lobby) const;
  u64 GetLobbyMemberByIndex(u64 lobby, i32 index) const;
  u64 GetLobbyOwner(u64 lobby) const;
  i32 GetLobbyMemberLimit(u64 lobby) const;
  bool SetLobbyMemberLimit(u64 lobby, i32 limit);
  bool SetLobbyJoinable(u64 lobby, bool joinable);
  bool SetLobbyType(u64 lobby, i32 type);
  bool SendLobbyChatMsg(u64 lobby, const void* data, i32 size);
  // Copies at most `size` bytes of the entry; the bytes copied (0 unknown).
  i32 GetLobbyChatEntry(u64 lobby, u32 chatId, u64* user, void* data, i32 size, u8* type) const;
  // The token a joiner must show (for the log line and tests).
  u64 GetLobbyToken(u64 lobby) const;

  // ---- Peer-to-peer
  bool SendP2PPacket(u64 remote, const void* data, u32 size, i32 sendType, i32 channel);
  bool IsP2PPacketAvailable(u32* size, i32 channel);
  bool ReadP2PPacket(void* data, u32 size, u32* outSize, u64* remote, i32 channel);
  bool AcceptP2PSessionWithUser(u64 remote);
  bool CloseP2PSessionWithUser(u64 remote);
  u32 RefusedSends() const;
  u32 RefusedReceives() const;

  // ---- Statistics and achievements
  bool RequestCurrentStats();
  bool GetStat(const std::string& name, i32* value) const;
  bool GetStat(const std::string& name, float* value) const;
  bool SetStat(const std::string& name, i32 value);
  bool SetStat(const std::string& name, float value);
  bool GetAchievement(const std::string& name, bool* achieved, u32* unlockTime = nullptr) const;
  bool SetAchievement(const std::string& name);
  bool ClearAchievement(const std::string& name);
  bool StoreStats();
  void SetStoreHookForTests(StoreHook hook);

  // ---- Leaderboards
  u64 FindOrCreateLeaderboard(const std::string& name, i32 sort, i32 display);
  u64 FindLeaderboard(const std::string& name);
  std::string GetLeaderboardName(u64 board) const;
  i32 GetLeaderboardEntryCount(u64 board) const;
  u64 UploadLeaderboardScore(u64 board, i32 method, i32 score, const i32* details, i32 count);
  u64 DownloadLeaderboardEntries(u64 board, i32 request, i32 start, i32 end);
  bool GetDownloadedLeaderboardEntry(u64 entries, i32 index, LeaderboardEntry* entry,
                                     i32* details, i32 maxDetails) const;
  void SetFindFailsForTests(bool fail);

  // ---- Cloud files
  bool FileWrite(const std::string& name, const void* data, i32 size);
  i32 FileRead(const std::string& name, void* data, i32 size);
  i32 GetFileSize(const std::string& name) const;
  bool FileExists(const std::string& name) const;

  // ---- Friends, images, overlay, servers, voice. The service keeps no
  // friends of its own: a test gives them.
  // The friends of these relationship flags (kFriendFlagImmediate).
  i32 GetFriendCount(i32 flags) const;
  u64 GetFriendByIndex(i32 index, i32 flags) const;
  // The game a friend plays and the lobby it is in (0 none); false when the
  // friend plays nothing or is no friend.
  bool GetFriendGamePlayed(u64 user, u32* appId, u64* lobby) const;
  // A test hook: an immediate friend, playing (or not) game `appId` in
  // `lobby` (0 none); again for the same user changes what it plays.
  void SetFriendForTests(u64 user, const std::string& name, bool playing, u32 appId, u64 lobby);
  i32 GetAvatar(u64 user) const;
  bool GetImageSize(i32 image, u32* width, u32* height) const;
  bool GetImageRGBA(i32 image, u8* data, i32 size) const;
  // A test hook: the avatar image of a user (RGBA, width x height).
  i32 SetAvatarForTests(u64 user, u32 width, u32 height, const std::vector<u8>& rgba);
  void ActivateOverlay(const std::string& dialog, u64 user = 0);
  u64 RequestServerList();

  // ---- Voice (results kVoice* of platform/online/voice.h)
  void StartVoiceRecording();
  void StopVoiceRecording();
  // The size of the voice blob waiting, 0 and a result other than OK when
  // there is none.
  i32 GetAvailableVoice(u32* size);
  // The waiting voice blob, at most `capacity` bytes.
  i32 GetVoice(void* data, u32 capacity, u32* written);
  // A sender's blob as 16-bit mono samples at `rate`; each sender keeps its
  // own decoder, so pass the transport's sender, never a value of the packet.
  i32 DecompressVoice(u64 sender, const void* data, u32 size, void* out, u32 capacity, u32* written, u32 rate);
  // The microphone is heard only while this is set.
  void SetInGameVoiceSpeaking(bool speaking);
  bool IsVoiceSpeaking() const;
  // Tests: the capture source (16 kHz mono).
  void SetVoiceSourceForTests(std::unique_ptr<VoiceSource> source);

  struct Impl;

 private:
  friend void FuzzMessage(Service& service, const u8* data, std::size_t size);
  std::unique_ptr<Impl> impl_;
};

// A call result that waits for one call at a time: a new Set replaces the
// pending one, whose result is then dropped.
class CallResult {
 public:
  CallResult() = default;
  ~CallResult() { Cancel(); }
  CallResult(const CallResult&) = delete;
  CallResult& operator=(const CallResult&) = delete;
  void Set(Service* service, u64 handle, CallbackFn fn) {
    Cancel();
    if (!service || !handle) return;
    service_ = service;
    handle_ = handle;
    service->SetCallResult(handle, [this, fn = std::move(fn)](const Callback& cb) {
      handle_ = 0;
      fn(cb);
    });
  }
  bool IsActive() const { return handle_ != 0; }
  void Cancel() {
    if (service_ && handle_) service_->CancelCallResult(handle_);
    handle_ = 0;
  }

 private:
  Service* service_ = nullptr;
  u64 handle_ = 0;
};

// ---- Files and messages, read field by field (also the fuzz harness's way in) --

// The result of reading one of the service's own files; false when damaged.
bool ParseIdentityFile(const std::vector<u8>& bytes, u64* id, std::string* persona);
bool ParseStatsFile(const std::vector<u8>& bytes);
bool ParseBoardFile(const std::vector<u8>& bytes);
bool ParseAnnouncement(const std::vector<u8>& bytes);
// Feeds one received message to a fresh service's message reader, as if it came
// from a bound remote; used by the fuzz harness.
void FuzzMessage(Service& service, const u8* data, std::size_t size);
// True for a cloud file name: not empty, at most 255 bytes, no separators,
// no "..", no control characters.
bool IsSafeCloudName(const std::string& name);

}  // namespace online
