// The options hub (22), the end-game confirmation (23) and the in-game menu
// (50) in its local and online forms. Each follows the screen item pattern;
// what a confirmed item does is Menu_Activate's.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

namespace {

// The title of the local in-game menu by game type; missions draw the
// mission line with its stars.
void InGameTitle(const MenuLayout& l) {
  const i32 type = Game_GetType();
  switch (type) {
    case kGameTutorial: Menu_DrawTitle(L"Tutorial", 0, 0); break;
    case kGameFreePlay: Menu_DrawTitle(Game_IsBarricade() ? L"BARRICADE" : L"FREEPLAY", 0, 0); break;
    case kGameSurvival:
    case kGameFallback: Menu_DrawTitle(Game_IsKingOfTheHill() ? L"KING OF THE HILL" : L"SURVIVAL", 0, 0); break;
    case kGameMissions: MenuScreens_DrawMissionLine(l, true); break;
    default: break;
  }
}

// The board the in-game menu shows for the running game, -1 for none.
i32 WantedBoard() {
  const i32 type = Game_GetType();
  const bool freePlay = type == kGameFreePlay && !Game_IsBarricade();
  const bool barricade = type == kGameFreePlay && Game_IsBarricade();
  const bool survival = type == kGameSurvival || type == kGameFallback;
  if (!freePlay && !barricade && !survival) return -1;
  if (Game_IsKingOfTheHill()) return 16;
  const bool coop = Game_GetNetMode() == kNetLocalCoop;
  if (freePlay) return coop ? 4 : 2;
  if (barricade) return coop ? 6 : 5;
  return coop ? 11 : 9;
}

void DrawOnlineInGameMenu(const MenuLayout& l) {
  Menu_DrawTitle(L"Online Game", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  static const wchar_t* const kItems[2] = {L"Back to Game", L"End Game"};
  MenuScreen_Items(l, &p, kItems, 2);
}

void DrawLocalInGameMenu(const MenuLayout& l) {
  InGameTitle(l);
  const bool tutorial = Game_GetType() == kGameTutorial;
  const bool steam = Steam_IsRunning();
  Vec2 p = MenuScreen_FirstRow(l);
  const wchar_t* const items[4] = {L"Back to Game", L"Options", tutorial ? L"End Tutorial" : L"End Game",
                                   L"Achievements"};
  MenuScreen_Items(l, &p, items, steam ? 4 : 3);
  const i32 board = steam ? WantedBoard() : -1;
  if (board >= 0) {
    if (board != Leaderboards_GetSelected()) Leaderboards_Select(board);
    Vec2 at{p.x + 390.0f, p.y};
    Menu_DrawSteamLeaderboards(l.dt, 0, &at, l.sx, l.sy);
  }
  Vec2 stats{p.x, p.y + 32.0f * l.sy};
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawGameStats(&stats, &scale, l.dt);
  static const wchar_t* const kDescriptions[4] = {L"Resume the current game",
                                                  L"Adjust game options, controls and system settings",
                                                  L"End the current game", L"Show My Steam Achievements"};
  MenuScreen_Describe(kDescriptions, steam ? 4 : 3);
}

}  // namespace

bool OptionsHub_HasController() { return Input_IsPadConnected(Input_GetActivePadIndex()); }

void MenuScreens_DrawMissionLine(const MenuLayout& l, bool stars) {
  const i32 index = static_cast<i32>(Mission_GetIndex());
  const MissionRecord* m = Mission_GetCurrent();
  wchar_t line[128];
  std::swprintf(line, 128, L"%ls %d: %ls", L"Mission", index + 1, m ? m->title : L"");
  const f32 width = Menu_DrawTitle(line, 0, 0);
  if (stars) Menu_DrawStarIcons(l.W * 0.13203125f + width, l.y0, Mission_GetStars(index));
}

void OptionsScreens_DrawHub(const MenuLayout& l) {
  Menu_DrawTitle(L"Options", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  static const wchar_t* const kItems[5] = {L"Control", L"Video", L"Audio", L"Other", L"Controller"};
  const i32 count = OptionsHub_HasController() ? 5 : 4;
  MenuScreen_Items(l, &p, kItems, count);
  static const wchar_t* const kDescriptions[5] = {L"Adjust control options", L"Adjust video options",
                                                  L"Adjust audio options", L"Adjust other options",
                                                  L"Adjust Gamepad Controller options"};
  MenuScreen_Describe(kDescriptions, count);
}

void OptionsScreens_DrawConfirmEnd(const MenuLayout& l) {
  Menu_DrawTitle(Game_GetType() == kGameTutorial ? L"Confirm End Tutorial" : L"Confirm End Game", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  static const wchar_t* const kItems[2] = {L"Yes", L"No"};
  MenuScreen_Items(l, &p, kItems, 2);
  const wchar_t* const descriptions[2] = {
      Net_IsOnlineGame() ? L"Go back to the lobby" : L"Confirm to end current game and return to main menu",
      L"Do not end current game"};
  MenuScreen_Describe(descriptions, 2);
}

void OptionsScreens_DrawInGameMenu(const MenuLayout& l) {
  if (Net_IsOnlineGame()) DrawOnlineInGameMenu(l);
  else DrawLocalInGameMenu(l);
}
