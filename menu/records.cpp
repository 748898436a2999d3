// The record screens: local best scores (140), the online leaderboards
// (141), the achievements (160), the player ranks (173), the auto-perk list
// editor (192) and the bare test screen (199).
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/online.h"
#include "render/render.h"

namespace {

// The focus of screen 141 in the previous frame: its hints go out once per
// focus change.
i32 g_leaderboardFocus = -1;

struct RankRow {
  const wchar_t* name;
  const wchar_t* requirement;
};
constexpr RankRow kRanks[8] = {
    {L"Private:", L"5 Achievements + 5000 zombies killed"},
    {L"Private First Class:", L"10 Achievements + 10000 zombies killed"},
    {L"Specialist:", L"15 Achievements + 50000 zombies killed + Xp Level 10"},
    {L"Sergeant:", L"20 Achievements + 100000 zombies killed + All Missions"},
    {L"Staff Sergeant:", L"25 Achievements + 250000 zombies killed + Xp Level 15"},
    {L"Sergeant First Class:", L"30 Achievements + 500000 zombies killed + Xp Level 20"},
    {L"First Sergeant:", L"40 Achievements + 750000 zombies killed + Xp Level 25"},
    {L"Sergeant Major:", L"50 Achievements + 1m zombies killed + Xp Level 30"},
};

void LocalScores(const MenuLayout& l) {
  Menu_DrawTitle(L"Local Leaderboards", 0, 0);
  if (g_UseController && (g_PadMenuPress.up || g_PadMenuPress.down) && g_MenuHotItem >= 0 && g_MenuHotItem <= 2)
    g_ScoreCategory = g_MenuHotItem;
  Vec2 p = MenuScreen_FirstRow(l);
  const Vec2 origin = p;
  static const wchar_t* const kItems[3] = {L"Mission", L"Survival", L"Free Play"};
  MenuScreen_Items(l, &p, kItems, 3);
  static const wchar_t* const kHints[3] = {L"Show best score for Mission players", L"Show best score for Survival players",
                                           L"Show best score for Free Play players"};
  MenuScreen_Describe(kHints, 3);
  Vec2 table{origin.x + (l.W < 1024.0f ? 320.0f : 390.0f), origin.y};
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawLocalScores(g_ScoreCategory, &table, &scale);
}

void Leaderboards(const MenuLayout& l) {
  Menu_DrawTitle(L"Leaderboards", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  const Vec2 origin = p;
  static const wchar_t* const kItems[6] = {L"Free Play",   L"Barricade",           L"Survival",
                                           L"Total Kills", L"Achievement Ranking", L"King of the Hill"};
  MenuScreen_Items(l, &p, kItems, 6);
  if (g_MenuHotItem == 0) g_ScoreCategory = 2;
  else if (g_MenuHotItem == 2) g_ScoreCategory = 1;
  if (g_MenuHotItem != g_leaderboardFocus) {
    static const wchar_t* const kHints[4] = {L"Show Free Play Leaderboards", L"Show Barricade Leaderboards",
                                             L"Show Survival Leaderboards", L"Show Lifetime Total Kills Leaderboards"};
    MenuScreen_Describe(kHints, 4);
    g_leaderboardFocus = g_MenuHotItem;
  }
  if (!Steam_IsRunning()) return;
  Vec2 view{origin.x + 390.0f, origin.y};
  Menu_DrawSteamLeaderboards(l.dt, 0, &view, l.sx, l.sy);
}

void PlayerLevel(const MenuLayout& l) {
  Menu_DrawTitle(L"Player Level", 0, 0);
  const i32 rank = static_cast<i32>((g_ProfileData.words[0] >> 8) & 0xFF);
  Vec2 p = MenuScreen_FirstRow(l);
  const f32 tx = 0.85f * l.gs, ty = l.gs;
  const Vec2 badgeScale{0.5f * l.sx, 0.5f * l.sy};
  for (i32 r = 0; r < 8; ++r, p.y += 1.25f * l.rowUnit) {
    u32 colour = 0xFF666666;
    if (rank >= 1 && rank <= 8) colour = r == rank - 1 ? 0xFFFFFFFF : (r < rank - 1 ? 0xFF999999 : 0xFF666666);
    const TexRect badge{32 * r, 158, 32 * r + 32, 208};
    Sprite_DrawTexture(g_HudTextures[kHudLobbyBack], p.x, p.y - 8.0f, &badgeScale, &badge, colour, 0, 0);
    Text_Draw(p.x + 0.025f * l.W, p.y, colour, tx, ty, 0, kRanks[r].name);
    Text_Draw(p.x + 0.2f * l.W, p.y, colour, tx, ty, 0, kRanks[r].requirement);
  }
}

}  // namespace

bool RecordsScreen_Draw(const MenuLayout& l, i32 screen) {
  switch (screen) {
    case kScreenLocalScores: LocalScores(l); return true;
    case kScreenLeaderboards: Leaderboards(l); return true;
    case kScreenAchievements: {
      Menu_DrawTitle(L"Achievements", 0, 0);
      Vec2 p = MenuScreen_FirstRow(l);
      Menu_DrawAchievements(l.dt, &p);
      return true;
    }
    case kScreenPlayerLevel: PlayerLevel(l); return true;
    case kScreenAutoPerkEditor: {
      Menu_DrawTitle(L"Edit Auto Perk List", 0, 0);
      Menu_DrawPerkListTabs();
      const Vec2 p = MenuScreen_FirstRow(l);
      AutoPerk_EditorScreen(l.dt, &p, 1);
      return true;
    }
    case kScreenTest: Menu_DrawTitle(L"Test", 0, 0); return true;
    default: return false;
  }
}

void RecordsScreen_ResetState() { g_leaderboardFocus = -1; }
