// The per-frame online step: the start handshake, the host's state or the
// client's update, the force-ready countdown, a joiner's requests, the
// silence time-outs of both roles, voice, and last the game client's frame
// (which reads every waiting packet).
#include "online/netstep.h"

#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

NetTimers g_NetTimers;

namespace {

// A client hears nothing from its host for this long: the game is lost.
constexpr f32 kHostSilenceLimit = 20.0f;
// The host drops a player it has not heard from for this long, once the
// game has run that long (the first seconds are the joiners' loading).
constexpr f32 kPlayerSilenceLimit = 16.0f;
constexpr f32 kJoinRequestSeconds = 10.0f;

void ClientFrame() {
  if (g_pGameClient) g_pGameClient->RunFrame();
}

void ForgetPeer(u64 id) {
  for (PeerEntry& p : g_Peers) {
    if (p.id != id) continue;
    if (p.avatar) Texture_Release(p.avatar);
    p = PeerEntry{};
  }
}

void CountForceReady(f32 dt) {
  f32& countdown = g_NetStart.forceReadyCountdown;
  const f32 before = countdown;
  countdown -= dt;
  const i32 whole = static_cast<i32>(countdown);
  if (countdown > 0 && whole < static_cast<i32>(before)) g_NetStepCalls.sendForceReady(whole);
  // Once, on the frame it runs out.
  if (before > 0 && countdown <= 0) g_NetStepCalls.startGame(true);
}

void DropSilentPlayers(f32 dt) {
  for (u32 slot = 0; slot < kPlayerSlots; ++slot) {
    const CActor* a = Player_GetActor(slot);
    if (!a || !Actor_TestFlag26(a)) continue;
    Player_AddSilenceTime(slot, dt);
    if (Player_GetSilenceTime(slot) < kPlayerSilenceLimit || Game_GetClock() < kPlayerSilenceLimit) continue;
    wchar_t name[64] = {};
    if (const wchar_t* shown = Player_GetDisplayName(slot)) std::swprintf(name, 64, L"%ls", shown);
    const u64 id = Player_GetSteamId(slot);
    Player_AnnounceLeft(slot);
    Player_Remove(slot);
    Console_Printf(L"Online: player %ls left (slot %d)", name, static_cast<int>(slot));
    ForgetPeer(id);
    Lobby_FitMemberLimit();
  }
}

}  // namespace

NetStepCalls NetStep_DefaultCalls() {
  return {Net_HostSendStartInfo, Net_HostSendState, Net_ClientBuildUpdate, Lobby_SendForceReady, Lobby_StartGame,
          Net_SendJoinRequest,   Steam_EndGame,     Voice_RunFrame,        Voice_SetInGameSpeaking, ClientFrame};
}

NetStepCalls g_NetStepCalls = NetStep_DefaultCalls();

void Steam_RunFrame(f32 dt) {
  const NetStepCalls& call = g_NetStepCalls;
  const bool online = Net_IsOnlineGame();
  const bool host = Net_IsHost();
  const bool client = Net_ClientExists() && !host;

  // The start information until the first acknowledgement, then the game's
  // own traffic.
  if (g_NetStart.awaitingAcks) {
    call.sendStartInfo();
  } else if (online) {
    if (host) call.sendState(dt);
    else call.sendUpdate();
  }

  if (g_NetSessionFlags.forceReady && !g_NetStart.awaitingAcks) CountForceReady(dt);

  // A member joining a running game asks for a slot for a while.
  if (!online && Net_IsInLobby() && g_JoinState.joining) {
    call.sendJoinRequest(Net_LobbyOwner());
    g_JoinState.timer += dt;
    if (g_JoinState.timer >= kJoinRequestSeconds) {
      g_JoinState.joining = 0;
      g_JoinState.timer = 0;
    }
  }

  g_NetTimers.send += dt;
  // Only a taken host state resets the silence, so a client ends its game
  // once, on the frame the silence passes the limit.
  const f32 silence = g_ClientNetState.hostSilence;
  g_ClientNetState.hostSilence += dt;
  if (client && online && silence <= kHostSilenceLimit && g_ClientNetState.hostSilence > kHostSilenceLimit)
    call.endGame(true, false);

  if (online && host && Net_ClientExists()) DropSilentPlayers(dt);

  if (g_GameSettings.voiceenable) {
    // The voice peers are the occupied slots as they stand: a joiner is
    // heard at once and a freed slot's peer goes inactive.
    if (online) Players_RegisterWithClient();
    call.voiceFrame();
    call.voiceSpeaking(Input_IsPushToTalkHeld());
  }

  call.clientFrame();
}

void Net_OnDeviceLost() {
  // The clients see the host's game stand paused while it cannot draw.
  if (Net_ClientExists() && Net_IsHost() && Net_IsOnlineGame() && !g_GamePaused) Game_SetPaused(true);
}
