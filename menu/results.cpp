// The statistics hub (12), the end-of-game results (13) and the game
// statistics screen (14), and the screens around a campaign mission:
// score summary (15), mission complete (16), mission select (17) and
// mission failed (18).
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

f32 Item(const MenuLayout& l, Vec2* p, const wchar_t* label, i32 item, u8 grey = 0) {
  return MenuScreen_ItemGreyed(l, p, label, item, grey, 0);
}

void Describe(const wchar_t* first, const wchar_t* second) {
  const wchar_t* const d[2] = {first, second};
  MenuScreen_Describe(d, 2);
}

i32 CurrentMission() { return static_cast<i32>(Mission_GetIndex() % kMissionCount); }

void GameStatsAt(const MenuLayout& l, f32 x, f32 y) {
  Vec2 p{x, y};
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawGameStats(&p, &scale, l.dt);
}

// The board the results should show, from the current one b.
i32 WantedBoard(i32 b, bool* online) {
  const i32 type = Game_GetType();
  const bool coop = Game_GetNetMode() == kNetLocalCoop;
  *online = false;
  if (Game_IsKingOfTheHill()) return 16;
  if (Net_IsOnlineGame()) {
    *online = true;
    if (Game_IsBarricade()) return 14;
    return type == kGameSurvival ? 12 : 13;
  }
  if (type == kGameSurvival) return b < 7 ? (coop ? 11 : 9) : b;
  if (Game_IsBarricade()) return b < 5 || b > 6 ? (coop ? 6 : 5) : b;
  return b > 6 ? (coop ? 4 : 2) : b;
}

}  // namespace

void Menu_FormatResultLine(wchar_t* line, size_t size, const wchar_t** headline) {
  const i32 type = Game_GetType();
  const bool online = Net_IsOnlineGame();
  CActor* actor = Players_FirstLocalActor();
  *headline = nullptr;
  line[0] = 0;
  if (type == kGameMissions) {
    wchar_t name[65];
    std::wcsncpy(name, g_Missions[CurrentMission()].title, 64);
    name[64] = 0;
    std::swprintf(line, size, L"%ls %d: %ls", L"Mission", CurrentMission() + 1, name);
  } else if (type == kGameTutorial) {
    std::swprintf(line, size, L"%ls", L"You died! Give up or learn to fight again?");
  } else if (online && Game_IsKingOfTheHill()) {
    *headline = L"King of the Hill";
    const wchar_t* winner = Koth_GetWinnerName();
    if (winner && winner[0]) std::swprintf(line, size, L"%ls %ls", winner, L"won the game!");
  } else if (Game_IsBarricade()) {
    *headline = L"Barricade Failed";
    std::swprintf(line, size, L"%ls %d", L"You made it to wave", g_Game.wave);
  } else if (online) {
    if (actor) {
      *headline = L"DEFEAT";
      std::swprintf(line, size, L"%ls %d", L"You made it to Xp level", Actor_GetLevel(actor));
    }
  } else if (type == kGameSurvival) {
    *headline = L"DEFEAT";
    i32 h = 0, m = 0, s = 0, hs = 0;
    Time_SplitSeconds(Game_GetClock(), &h, &m, &s, &hs);
    m += h * 60;
    if (m > 0) std::swprintf(line, size, L"%ls: %d%ls%.2d%ls%.2d", L"Your Time", m, L"m", s, L"s", hs);
    else std::swprintf(line, size, L"%ls: %.2d%ls%.2d", L"Your Time", s, L"s", hs);
  } else {
    *headline = L"DEFEAT";
    std::swprintf(line, size, L"%ls %d", L"You made it to Xp level", actor ? Actor_GetLevel(actor) : 0);
  }
}

void ResultsScreen_DrawStatistics(const MenuLayout& l) {
  Menu_DrawTitle(L"Statistics", 0, 0);
  const bool steam = Steam_IsRunning();
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Leaderboards", 0, steam ? 0 : 1);
  p.y += l.rowUnit;
  Item(l, &p, L"Achievements", 1, steam ? 0 : 1);
  p.y += l.rowUnit;
  Item(l, &p, L"Player Level", 2);
  const wchar_t* const kDescriptions[3] = {steam ? L"Show Steam Leaderboards" : L"Not connected to Steam",
                                           steam ? L"Show My Steam Achievements" : L"Not connected to Steam",
                                           L"Show My Player Level"};
  MenuScreen_Describe(kDescriptions, 3);
  const i32 unlocked = Achievements_CountUnlocked();
  if (unlocked > 49) Achievement_Unlock(ACH_O50, 0);
  if (unlocked > 99) Achievement_Unlock(ACH_KV101, 0);
}

void ResultsScreen_DrawResults(const MenuLayout& l) {
  const i32 type = Game_GetType();
  const bool online = Net_IsOnlineGame();
  wchar_t line[192];
  const wchar_t* headline = nullptr;
  Menu_FormatResultLine(line, 192, &headline);
  if (headline) Menu_DrawTitle(headline, 0, 1);
  const f32 width = Menu_DrawTitle(line, 0, 0);
  if (type == kGameMissions)
    Menu_DrawStarIcons(l.W * 0.13203125f + width, l.H * 0.30555555f + 6.0f + 3.0f, Mission_GetStars(CurrentMission()));

  Vec2 p = MenuScreen_FirstRow(l);
  const f32 itemX = p.x;
  if (type == kGameMissions) {
    Item(l, &p, L"Replay", 0);
    p.y += l.rowUnit;
    Item(l, &p, L"Main Menu", 1);
    Describe(L"Replay last mission", L"Go back to main menu");
  } else if (type == kGameTutorial) {
    Item(l, &p, L"Replay Tutorial", 0);
    p.y += l.rowUnit;
    Item(l, &p, L"Main Menu", 1);
    Describe(L"Replay this game", L"Go back to main menu");
  } else if (online) {
    // Online the screen has one item: the row below it is neither drawn
    // nor hit-tested.
    Item(l, &p, L"Back to lobby", 0);
    Describe(L"Go back to the lobby", L"Go back to the lobby");
  } else {
    Item(l, &p, L"Replay", 0);
    p.y += l.rowUnit;
    Item(l, &p, L"Main Menu", 1);
    Describe(L"Replay this game", L"Go back to main menu");
  }
  p.y += 32.0f * l.sy;
  if (type != kGameTutorial) GameStatsAt(l, itemX, p.y);
  if (Input_GetFirstPressedKey() == 0) g_MenuAnim.nameEntry = 1;

  if ((type == kGameFreePlay || type == kGameSurvival) && Steam_IsRunning()) {
    const i32 b = Leaderboards_GetSelected();
    bool onlineBoard = false;
    const i32 wanted = WantedBoard(b, &onlineBoard);
    if (wanted != b) {
      Leaderboards_Select(wanted);
      if (onlineBoard && Players_Count() > 1 && g_LobbySettings.permissions == 1) Leaderboards_Refresh(3);
    }
    Vec2 at{itemX + 390.0f, p.y};
    Menu_DrawSteamLeaderboards(l.dt, 0, &at, l.sx, l.sy);
  }
}

void ResultsScreen_DrawGameStats(const MenuLayout& l) { GameStatsAt(l, l.x0 + 32.0f * l.sx, l.y0); }

void MissionScreen_DrawScoreSummary(const MenuLayout& l) {
  MenuScreens_DrawMissionLine(l, true);
  Vec2 p{l.x0, l.y0 + 40.0f * l.sy};
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawScoreSummary(&p, &scale);
}

void MissionScreen_DrawComplete(const MenuLayout& l) {
  const bool missions = Game_GetType() == kGameMissions;
  if (missions) MenuScreens_DrawMissionLine(l, true);
  const bool practice = Game_GetType() == kGameFreePlay && Game_IsPractice();
  const bool shortLayout = practice || (missions && Mission_GetIndex() >= 17);
  Vec2 p = MenuScreen_FirstRow(l);
  const i32 stars = Mission_GetStars(CurrentMission());
  auto playAgain = [&](i32 item) {
    const f32 w = Item(l, &p, L"Play Again", item);
    if (missions) Gui_DrawMedal(p.x + w, p.y - 3.0f, stars, stars < 15 ? 1 : 0);
  };
  if (shortLayout) {
    playAgain(0);
    p.y += l.rowUnit;
    Item(l, &p, L"Main Menu", 1);
    Describe(L"Replay last mission", L"Go back to main menu");
  } else {
    Item(l, &p, L"Play Next", 0);
    p.y += l.rowUnit;
    playAgain(1);
    p.y += l.rowUnit;
    Item(l, &p, L"Main Menu", 2);
    static const wchar_t* const kDescriptions[3] = {L"Start next mission", L"Replay last mission",
                                                    L"Go back to main menu"};
    MenuScreen_Describe(kDescriptions, 3);
  }
  p.y += 32.0f * l.sy;
  GameStatsAt(l, p.x, p.y);
}

void MissionScreen_DrawSelect(const MenuLayout& l) {
  Menu_DrawTitle(L"SELECT MISSION", 0, 0);
  if (g_UseController) {
    // The pad's rows are those of one page, 0..8.
    if (g_PadMenuPress.down) {
      g_MissionSelectIndex = g_MissionSelectIndex >= 8 ? 0 : g_MissionSelectIndex + 1;
      g_MissionSelectPadMoved = 1;
    } else if (g_PadMenuPress.up) {
      g_MissionSelectIndex = g_MissionSelectIndex <= 0 ? 8 : g_MissionSelectIndex - 1;
      g_MissionSelectPadMoved = 1;
    }
    if (g_PadMenuPress.left && g_MissionSelectPage > 0) g_MissionSelectPage = 0;
    if (g_PadMenuPress.right && g_MissionSelectPage < 1) g_MissionSelectPage = 1;
  }
  Vec2 p = MenuScreen_FirstRow(l);
  if (g_MissionSelectPage == 0) Item(l, &p, L"Next", 1);
  else Item(l, &p, L"Prev", 0);
  p.y += 24.0f * l.sy;
  if (l.H <= 768) p.y += 12.0f;
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawMissionSelect(g_MissionSelectPage, &p, l.dt, &scale);
}

void MissionScreen_DrawFailed(const MenuLayout& l) {
  if (Game_GetType() == kGameMissions) MenuScreens_DrawMissionLine(l, false);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Replay", 0);
  p.y += l.rowUnit;
  Item(l, &p, L"Main Menu", 1);
  Describe(L"Replay last mission", L"Go back to main menu");
  p.y += 32.0f * l.sy;
  GameStatsAt(l, p.x, p.y);
}
