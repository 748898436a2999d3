// The screens between the multiplayer choice and an online game: the online
// choice (185), the settings of a game being created (186), the lobby list
// (188), the lobby room's per-frame duty (187), leaving a lobby (189), the
// connection failure (193), the waiting screen (194) and the in-game menu of
// an online game (172). What a confirmed item does is Menu_Activate's.
#include <algorithm>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/lobby.h"
#include "online/online.h"
#include "render/render.h"

namespace {

void Items(const MenuLayout& l, const wchar_t* const* labels, i32 count) {
  Vec2 p = MenuScreen_FirstRow(l);
  MenuScreen_Items(l, &p, labels, count);
}

void DrawOnlineChoice(const MenuLayout& l) {
  Menu_DrawTitle(L"Multiplayer", 0, 0);
  static const wchar_t* const kItems[3] = {L"Create Game", L"Play With Friends", L"Find Public Games"};
  Items(l, kItems, 3);
}

void DrawGameSettings(const MenuLayout& l) {
  Menu_DrawTitle(L"Game Settings", 0, 0);
  LobbySettings& s = g_LobbySettings;
  const i32 before = s.gameChoice;
  Menu_DrawMapCarousel(l.dt);
  Vec2 p = MenuScreen_FirstRow(l);
  MenuScreen_Item(l, &p, L"Start", 0);
  p.y += l.rowUnit;
  s.gameChoice = Menu_GameChoiceRow(&p, L"Game", 0xFFFFFFFF, s.gameChoice, 1, 0);
  // Leaving the game without friendly-fire Off and shared XP gives both back.
  if (s.gameChoice != before && before == kLobbyChoiceNoMap) {
    s.friendlyFire = 0;
    s.sharedXp = 1;
  }
  p.y += l.rowUnit;
  s.difficulty = Menu_DifficultyRow(&p, L"Difficulty", 0xFFFFFFFF, s.difficulty, 2, 0);
  p.y += l.rowUnit;
  s.friendlyFire = Menu_FriendlyFireRow(&p, L"Friendly Fire", 0xFFFFFFFF, s.friendlyFire, 3, 0);
  if (s.gameChoice == kLobbyChoiceNoMap && s.friendlyFire == 0) s.friendlyFire = 1;
  p.y += l.rowUnit;
  s.permissions = Menu_PermissionsRow(&p, L"Permissions", 0xFFFFFFFF, s.permissions, 4, 0);
  if (s.gameChoice == kLobbyChoiceNoMap) {
    s.sharedXp = 0;
    return;
  }
  p.y += l.rowUnit;
  s.sharedXp = Menu_OptionToggle(&p, L"Shared Xp", 0xFFFFFFFF, s.sharedXp, 5, 0);
}

void DrawLobbyList(const MenuLayout& l) {
  Menu_DrawTitle(g_LobbyBrowser.friendList ? L"Friend Games" : L"Online Games", 0, 0);
  if (!Steam_IsRunning()) return;
  Vec2 p = MenuScreen_FirstRow(l);
  Vec2 scale{l.sx, l.sy};
  LobbyScreen_DrawBrowser(l.dt, &p, &scale);
}

void DrawQuitLobby(const MenuLayout& l) {
  Menu_DrawTitle(L"Quit Game?", 0, 0);
  static const wchar_t* const kItems[2] = {L"Yes", L"No"};
  Items(l, kItems, 2);
}

void DrawConnectFailed(const MenuLayout& l) {
  Menu_DrawTitle(L"Failed to connect to game", 0, 0);
  static const wchar_t* const kItems[1] = {L"OK"};
  Items(l, kItems, 1);
}

void DrawCreatingGame(const MenuLayout& l) {
  const f32 fx = l.W / 1024.0f, fy = l.H / 768.0f;
  Text_Draw(l.W * 0.5f, 660.0f * fy, 0xFFFFFFFF, fx * 0.9f, fy * 0.75f, kTextAlignCentre,
            Net_IsHost() ? L"Creating Game" : L"Connecting to Game");
  const Vec2 scale{1.25f * fx, fy};
  const f32 x = (l.W - 256.0f * scale.x) * 0.5f, y = 710.0f * fy;
  const TexRect empty{0, 174, 255, 179};
  Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, &scale, &empty, 0xFFFFFFFF, 0, 0);
  const TexRect filled{0, 180, OnlineScreens_CreatingBarWidth(g_NetTimers.send), 185};
  if (filled.right > 0) Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, &scale, &filled, 0xFFFFFFFF, 0, 0);
}

void DrawOnlineGameMenu(const MenuLayout& l) {
  Menu_DrawTitle(L"Online Game", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  static const wchar_t* const kItems[2] = {L"Back to Game", L"End Game"};
  MenuScreen_Items(l, &p, kItems, 2);
  static const wchar_t* const kHints[2] = {L"Resume the current game", nullptr};
  MenuScreen_Describe(kHints, 2);
  // One row below "End Game".
  Vec2 stats{p.x, p.y};
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawGameStats(&stats, &scale, l.dt);
}

}  // namespace

i32 OnlineScreens_CreatingBarWidth(f32 seconds) {
  const f32 percent = std::min(seconds * 10.0f, 100.0f);
  return percent > 0 ? static_cast<i32>(percent * 2.56f) : 0;
}

bool OnlineScreens_Draw(const MenuLayout& l, i32 screen) {
  switch (screen) {
    case kScreenOnlineInGame: DrawOnlineGameMenu(l); return true;
    case kScreenOnlineMultiplayer: DrawOnlineChoice(l); return true;
    case kScreenGameSettings: DrawGameSettings(l); return true;
    case kScreenLobbyRoom:
      // The room itself is drawn before the screens; back from a game the
      // member is no longer in it.
      if (Lobby_IsLocalInGame()) Lobby_SetLocalInGame(false);
      return true;
    case kScreenLobbyList: DrawLobbyList(l); return true;
    case kScreenQuitLobby: DrawQuitLobby(l); return true;
    case kScreenConnectFailed: DrawConnectFailed(l); return true;
    case kScreenCreatingGame: DrawCreatingGame(l); return true;
    default: return false;
  }
}
