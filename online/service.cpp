// Small calls of online play that the rules and menus make about the session.
#include "game/game.h"
#include "online/online.h"
#include "world/world.h"

online::Service* OnlineService_Layer() { return nullptr; }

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
