// The calls of the per-frame online step that leave this machine or belong
// to the lobby and voice code, kept in one table so that a test can stand in
// for them and see what the step asked for, and in which order.
#pragma once

#include "engine/types.h"

struct NetStepCalls {
  void (*sendStartInfo)();
  void (*sendState)(f32 dt);
  bool (*sendUpdate)();
  void (*sendForceReady)(i32 seconds);
  bool (*startGame)(bool forced);
  void (*sendJoinRequest)(u64 owner);
  void (*endGame)(bool failed, bool keepLobby);
  void (*voiceFrame)();
  void (*voiceSpeaking)(bool speaking);
  void (*clientFrame)();
};
extern NetStepCalls g_NetStepCalls;
// The game's own calls.
NetStepCalls NetStep_DefaultCalls();
