// The online service's start and stop, and the small calls the rules and
// menus make about the session, the identity and voice chat.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/online.h"
#include "platform/online/online_service.h"
#include "platform/system/system.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

std::unique_ptr<online::Service> g_layer;

// The service's own log lines go to the console.
void LayerLog(const std::string& line) { Console_Printf(L"%ls", Sys_Utf8ToWide(line).c_str()); }

bool UnderTest() {
  const char* t = std::getenv("KORVANE_TEST");
  return t && std::strcmp(t, "1") == 0;
}

// The service with the game: null unless the service started.
online::Service* Layer() { return Steam_IsRunning() ? g_layer.get() : nullptr; }

constexpr u64 IdOf(u32 low, u32 high) { return (u64{high} << 32) | low; }

}  // namespace

online::Service* OnlineService_Layer() { return g_layer.get(); }

bool OnlineService_Start() {
  if (g_layer) return true;
  const RunOptions& r = g_RunOptions;
  if (!r.service) return false;
  online::Options o;
  o.home = Sys_GetAppDataDir();
  if (o.home.empty()) return false;
  o.requestedId = r.onlineId;
  o.persona = r.persona;
  // Under the test runner nothing leaves the machine, and the rendezvous
  // folder stays inside the run's own home unless a test names a shared one.
  const bool test = UnderTest();
  const std::string discovery = r.discovery.empty() ? (test ? "local" : "lan") : r.discovery;
  o.discovery = discovery == "lan" ? online::Discovery::Lan : online::Discovery::Local;
  o.lobbyDir = r.lobbyDir;
  if (o.lobbyDir.empty() && test) o.lobbyDir = o.home + "/Korvane/online/lobbies";
  o.peers = r.peers;
  // Soak tests lose datagrams on arrival; the transport below resends what
  // was sent reliably, so only unreliable messages are lost for good.
  if (const char* drop = std::getenv("KORVANE_NET_DROP"); drop && *drop) {
    if (!online::ParseNetDrop(drop, &o))
      Console_Printf(L"KORVANE_NET_DROP=%hs not understood (PERCENT[:SEED]); no datagrams dropped", drop);
    else if (o.dropPercent > 0)
      Console_Printf(L"KORVANE_NET_DROP: %d%% of received datagrams dropped, seed %u", o.dropPercent, o.dropSeed);
  }
  o.log = LayerLog;
  auto layer = std::make_unique<online::Service>(std::move(o));
  if (!layer->IsRunning()) return false;
  g_layer = std::move(layer);
  Console_Printf(L"Online service: id %llu, %ls discovery", static_cast<unsigned long long>(g_layer->GetUserId()),
                 Sys_Utf8ToWide(discovery).c_str());
  return true;
}

void OnlineService_Shutdown() {
  if (!g_layer) return;
  g_layer->Shutdown();
  g_layer.reset();
}

// ---- Session and identity ----------------------------------------------------------

bool Net_IsInLobby() { return g_pGameClient && g_pGameClient->HasLobby(); }

void Steam_GetPersonaName(wchar_t* buffer, i32 size) {
  if (!buffer || size <= 0) return;
  if (online::Service* layer = Layer()) {
    const std::string& name = layer->GetPersonaName();
    if (name.empty()) return;
    std::wcsncpy(buffer, Sys_Utf8ToWide(name).c_str(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = L'\0';
    return;
  }
  std::swprintf(buffer, static_cast<size_t>(size), L"%ls %d", L"Player", 1);
}

u64 Steam_GetLocalSteamId() {
  online::Service* layer = Layer();
  return layer ? layer->GetUserId() : 0;
}

std::string Steam_GetFriendPersonaName(u32 low, u32 high) {
  online::Service* layer = Layer();
  return layer ? layer->GetFriendPersonaName(IdOf(low, high)) : std::string();
}

i32 Steam_GetClientState() {
  if (!Steam_IsRunning() || !g_pGameClient) return k_EClientMainMenu;
  return static_cast<i32>(g_pGameClient->state);
}

void Steam_SetClientState(i32 state) {
  if (Steam_IsRunning() && g_pGameClient) g_pGameClient->SetGameState(static_cast<u32>(state));
}

void Steam_SetCreatingLobbyState() {
  if (g_pGameClient) g_pGameClient->SetGameState(k_EClientCreatingLobby);
}

bool SteamEngine_HostNotify(i32 value) {
  IGameEngine* engine = SteamGame_GetEngine();
  if (!Steam_IsRunning() || !engine || !Net_IsHost()) return false;
  engine->HostNotify(value);
  return true;
}

// ---- Overlay --------------------------------------------------------------------

void Overlay_InviteFriends() {
  if (online::Service* layer = Layer())
    layer->ActivateOverlay("LobbyInvite", g_pGameClient ? g_pGameClient->lobbyId : 0);
}

void Overlay_OpenUser(u64 user) {
  if (online::Service* layer = Layer()) layer->ActivateOverlay("steamid", user);
}

void Overlay_OpenChat(u64 user) {
  if (online::Service* layer = Layer()) layer->ActivateOverlay("chat", user);
}

void Overlay_OpenStats(u64 user) {
  if (online::Service* layer = Layer()) layer->ActivateOverlay("stats", user);
}

// ---- Voice chat ---------------------------------------------------------------------

namespace {
CVoiceChat* Voice() {
  return Steam_IsRunning() && g_pGameClient ? g_pGameClient->voice : nullptr;
}
// The voice playback's rate.
constexpr u32 kVoiceSampleRate = 11025;
}  // namespace

void Voice_Start() {
  CVoiceChat* v = Voice();
  if (!v) return;
  v->StartRecording();
  Sound_VoiceChatInit(kVoiceSampleRate);
  Sound_VoiceChatStart(static_cast<i32>(g_GameSettings.voice_volume) * 255 / 100);
}

void Voice_Stop() {
  if (Voice()) Sound_VoiceChatStop();
}

void Voice_RunFrame() {
  if (CVoiceChat* v = Voice()) v->RunFrame();
}

void Voice_BeginPeerSync() {
  if (CVoiceChat* v = Voice()) v->BeginPeerSync();
}

void Voice_AddPeer(u32 low, u32 high) {
  if (CVoiceChat* v = Voice()) v->AddPeer(IdOf(low, high));
}

void Voice_SetInGameSpeaking(bool speaking) {
  // Without push-to-talk the microphone is open while voice is on.
  if (online::Service* layer = Layer())
    layer->SetInGameVoiceSpeaking(!g_GameSettings.pushtotalkenable || speaking);
}

bool Voice_IsPlayerTalking(u32 slot) {
  if (slot >= 4) return false;
  const CVoiceChat* v = Voice();
  if (!v) return false;
  if (Player_IsLocal(slot))
    return g_GameSettings.voiceenable && g_GameSettings.pushtotalkenable && v->IsTransmitting();
  const PlayerSlot& s = g_PlayerSlots[slot];
  return v->IsTalking(IdOf(s.steamIdLow, s.steamIdHigh));
}

// ---- King of the hill ---------------------------------------------------------------

namespace {
// King points a hill leader needs before it wins.
constexpr i32 kKothWinningPoints = 10;
}  // namespace

CActor* Koth_FindWinner() {
  if (!Game_IsKingOfTheHill()) return nullptr;
  for (const PlayerSlot& s : g_PlayerSlots)
    if (s.actor && s.actor->isHillLeader && s.actor->kingPoints >= kKothWinningPoints) return s.actor;
  return nullptr;
}

const wchar_t* Koth_GetWinnerName() {
  const CActor* winner = Koth_FindWinner();
  if (!winner) return nullptr;
  for (u32 slot = 0; slot < static_cast<u32>(kPlayerSlots); ++slot)
    if (g_PlayerSlots[slot].actor == winner) {
      const wchar_t* name = Player_GetDisplayName(slot);
      return name && name[0] ? name : nullptr;
    }
  return nullptr;
}
