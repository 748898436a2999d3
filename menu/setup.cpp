// The screens on the road from the main menu to a local game: the
// single-player choice, the Free Play, Barricade, Survival and user-level
// set-ups, the multiplayer choice with its two refusals, and the local co-op
// set-up with its class selection. What a confirmed item does is
// Menu_Activate's.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "render/render.h"

namespace {

constexpr u32 kArrowColour = 0xBFFFFFFF;

f32 Item(const MenuLayout& l, Vec2* p, const wchar_t* label, i32 item, u8 grey = 0, f32 minWidth = 0) {
  return MenuScreen_ItemGreyed(l, p, label, item, grey, minWidth);
}

void Arrow(const Vec2& p) {
  const Vec2 at{p.x + 220.0f, p.y - 4.0f};
  Gui_DrawArrow(&at, kArrowColour);
}

void TitleWithSuffixes(const wchar_t* base, bool coop, bool practice) {
  wchar_t title[128];
  std::swprintf(title, 128, L"%ls%ls%ls%ls%ls", base, coop ? L" " : L"", coop ? L"Local Coop" : L"",
                practice ? L" - " : L"", practice ? L"Practice" : L"");
  Menu_DrawTitle(title, 0, 0);
}

void SkillItem(const MenuLayout& l, Vec2* p) {
  Item(l, p, Menu_SkillLabel(Game_GetSkillFactor()), 2);
  Arrow(*p);
}

void OkScreen(const MenuLayout& l, const wchar_t* title) {
  Menu_DrawTitle(title, 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"OK", 0);
}

}  // namespace

const wchar_t* Menu_SkillLabel(f32 skill) {
  if (skill < 0.625f) return L"Very Easy";
  if (skill < 0.875f) return L"Easy";
  if (skill < 1.125f) return L"Normal";
  if (skill < 1.375f) return L"Hard";
  return L"Severe";
}

void Menu_ApplyCoopGameChoice(i32 choice) {
  struct Row {
    i32 type;
    u8 barricade;
    i32 map, category;
  };
  static constexpr Row kRows[12] = {{2, 0, 0, 2}, {2, 0, 1, 2}, {2, 0, 2, 2}, {1, 0, 1, 1}, {2, 1, 0, 2}, {2, 1, 1, 2},
                                    {2, 1, 3, 2}, {2, 1, 2, 2}, {2, 1, 4, 2}, {2, 1, 5, 2}, {2, 1, 6, 2}, {2, 1, 7, 2}};
  const Row& r = choice >= 0 && choice < 12 ? kRows[choice] : kRows[0];
  Game_SetType(r.type);
  Game_SetBarricade(r.barricade);
  Game_SetMapIndex(r.map);
  g_ScoreCategory = r.category;
}

void SetupScreen_DrawSinglePlayer(const MenuLayout& l) {
  Menu_DrawTitle(L"Single Player", 0, 0);
  static const wchar_t* const kItems[5] = {L"Free Play", L"Barricade", L"Survival", L"Missions", L"Custom"};
  Vec2 p = MenuScreen_FirstRow(l);
  MenuScreen_Items(l, &p, kItems, 5);
  static const wchar_t* const kHints[5] = {
      L"Starts Free Play Mode - Get the maximum experience points",
      L"Starts Barricade Mode - Hold off the zombie invasion as long as possible",
      L"Starts Survival Mode - Survive as long as possible with weapon drops only",
      L"Starts Mission Mode - Survive and complete a series of missions", L"Play user-created maps"};
  MenuScreen_Describe(kHints, 5);
}

void SetupScreen_DrawFreePlay(const MenuLayout& l) {
  const bool practice = Game_IsPractice();
  TitleWithSuffixes(L"Free Play", Game_GetNetMode() == kNetLocalCoop, practice);
  Menu_DrawMapCarousel(l.dt);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Start", 0);
  p.y += l.rowUnit;
  Item(l, &p, Menu_FreePlayMapLabel(Game_GetMapIndex()), 1);
  Arrow(p);
  p.y += l.rowUnit;
  SkillItem(l, &p);
  p.y += l.rowUnit;
  Item(l, &p, practice ? L"Disable Practice Mode" : L"Enable Practice Mode", 3);
  if (practice) {
    p.y += l.rowUnit;
    const Vec2 scale{l.sx, l.sy};
    Menu_DrawPracticeRows(&p, &scale);
  }
}

void SetupScreen_DrawBarricade(const MenuLayout& l) {
  Menu_DrawTitle(L"Barricade", 0, 0);
  Menu_DrawMapCarousel(l.dt);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Start", 0);
  p.y += l.rowUnit;
  Item(l, &p, Menu_BarricadeMapLabel(Game_GetMapIndex()), 1, 0, 252.0f);
  Arrow(p);
  p.y += l.rowUnit;
  SkillItem(l, &p);
}

void SetupScreen_DrawSurvival(const MenuLayout& l) {
  TitleWithSuffixes(L"Survival", Game_GetNetMode() == kNetLocalCoop, false);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Start", 0);
  p.y += l.rowUnit;
  g_StartWeapon = l.H > 600 ? Menu_WeaponListRow(&p, L"Weapon", 0xFFFFFFFF, g_StartWeapon, 1, 0)
                            : Menu_WeaponRow(&p, L"Weapon", 0xFFFFFFFF, g_StartWeapon, 1, 0);
  if (Gui_IsMouseOver(&p, l.W * 0.3f + 80.0f, l.rowHeight) && g_MenuTransition == 0.0f) {
    g_MenuHotItem = 1;
    g_MenuAnim.hover = 1;
    g_MenuAnim.clicked = 1;
  }
}

void SetupScreen_DrawCustom(const MenuLayout& l) {
  Menu_DrawTitle(L"Custom", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Start", 0);
  p.y += l.rowUnit;
  const Vec2 scale{l.sx, l.sy};
  const i32 hovered = Menu_DrawCustomMapList(&p, &scale);
  // A confirm away from every level keeps the chosen one: Enter on "Start"
  // must not drop it.
  if (!g_MenuAnim.hover && hovered >= 0 && Gui_WasConfirmed(1)) Game_SetCustomLevelIndex(hovered);
}

void SetupScreen_DrawMultiplayer(const MenuLayout& l) {
  Menu_DrawTitle(L"Multiplayer", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Local Coop", 0);
  p.y += l.rowUnit;
  Item(l, &p, L"Play Online", 1, Steam_IsRunning() ? 0 : 1);
  static const wchar_t* const kHints[2] = {L"Starts a local coop game - requires one or more controllers",
                                           L"Starts a net coop game - requires a connection to Steam"};
  MenuScreen_Describe(kHints, 2);
}

void SetupScreen_DrawNoController(const MenuLayout& l) { OkScreen(l, L"Controller not detected"); }

void SetupScreen_DrawNoSteam(const MenuLayout& l) { OkScreen(l, L"Not connected to Steam"); }

void SetupScreen_DrawLocalCoop(const MenuLayout& l) {
  Menu_DrawTitle(L"Local Coop", 0, 0);
  Menu_DrawMapCarousel(l.dt);
  Vec2 p = MenuScreen_FirstRow(l);
  Item(l, &p, L"Start", 0);
  p.y += l.rowUnit;
  LobbySettings& s = g_LobbySettings;
  s.gameChoice = Menu_GameChoiceRow(&p, L"Game", 0xFFFFFFFF, s.gameChoice, 1, 0);
  p.y += l.rowUnit;
  s.difficulty = Menu_DifficultyRow(&p, L"Difficulty", 0xFFFFFFFF, s.difficulty, 2, 0);
  p.y += l.rowUnit;
  s.friendlyFire = Menu_FriendlyFireRow(&p, L"Friendly Fire", 0xFFFFFFFF, s.friendlyFire, 3, 0);
  p.y += l.rowUnit;
  if (Input_CountXInputPads() > 1) s.sharedXp = 1;
  s.sharedXp = Menu_OptionToggle(&p, L"Shared Xp", 0xFFFFFFFF, s.sharedXp, 4, 0);
  Menu_ApplyCoopGameChoice(s.gameChoice);
}

void SetupScreen_DrawCoopClasses(const MenuLayout& l) { LobbyScreen_DrawGamePanel(l.dt, 1, 0); }

void MenuGameScreens_ResetState() {
  g_MissionSelectPage = 0;
  g_MissionSelectIndex = -1;
  g_MissionSelectPadMoved = 0;
  g_MissionHover = -1;
  g_CarouselSideAlpha[0] = g_CarouselSideAlpha[1] = 1.0f;
  g_MissionScoreScroll = 0;
  g_ProgressCounters = ProgressCounters{};
  g_TrackedAchievement = -1;
  Menu_SetPracticeWeapon(6);
  AutoPerkEditor_SetFocus(0);
  Gui_ResetFriendsTicker();
}
