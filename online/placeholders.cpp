// Stand-ins for online functions that are not built yet.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "online/gameclient.h"
#include "online/lobby.h"
#include "online/online.h"
#include "world/world.h"

// Stand-ins for the lobby and game-end calls of the menus: they answer as
// with the online service not running.
void Steam_EndGame(bool, bool) {}
bool Lobby_StartGame(bool) { return false; }

// Stand in for the handlers of "Online play: host state, joining, starting
// and leaving, and voice chat": each message that passed the sender table is
// taken and changes nothing.
bool Net_HandleStartInfo(u64, const StartInfoPacket&) { return true; }
bool Net_HandleStartAck(u64, const StartAckPacket&) { return true; }
bool Net_HandleJoinRequest(u64, const JoinRequestPacket&) { return true; }
bool Net_HandleKick(u64, const KickPacket&) { return true; }
// The kick, a member's quit and a client's leaving as the program exits,
// also for "Online play: host state, joining, starting and leaving, and voice
// chat": nothing is sent, nothing changes.
bool Lobby_KickMember(u64) { return false; }
void Lobby_OnMemberQuit(u64) {}
void Net_LeaveGameAsClient() {}
// Stands in for the start of an online game: only its reset of the host's
// object tables and the highest sequence received.
void Net_BeginOnlineGame() { NetState_Reset(); }
// The start information and the join request: nothing is sent yet.
void Net_HostSendStartInfo() {}
void Net_SendJoinRequest(u64) {}
