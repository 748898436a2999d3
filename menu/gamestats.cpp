// The game statistics panel of the end-of-game and in-game screens: for one
// player the class, name, time, experience, level, perks, kill times or
// grenades, accuracy, longest kill streak and most used weapon; with more
// players the score table instead.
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

// "1 KILL" or "N KILLS".
void KillCount(wchar_t* out, size_t size, i32 n) {
  if (n == 1) std::swprintf(out, size, L"%d KILL", n);
  else std::swprintf(out, size, L"%d %ls", n, L"KILLS");
}

i32 LocalClass() {
  if (Net_IsOnlineGame()) return Lobby_GetMemberClass(Players_FirstLocalIndex());
  if (Game_GetNetMode() == kNetLocalCoop) return Player_GetClass(0);
  return static_cast<i32>(g_ProfileData.words[0] & 0xFF);
}

}  // namespace

void Menu_FormatKillCount(wchar_t* out, size_t size, i32 n) { KillCount(out, size, n); }

void Menu_FormatTime(wchar_t* out, size_t size, f32 seconds) {
  i32 h = 0, m = 0, s = 0, hs = 0;
  Time_SplitSeconds(seconds, &h, &m, &s, &hs);
  std::swprintf(out, size, L"%d%ls%.2d%ls%.2d", h * 60 + m, L"m", s, L"s", hs);
}

i32 Menu_DisplayedAccuracy(const CActor* a) {
  i32 v = static_cast<i32>(Actor_GetAccuracy(a) * 100.0f);
  if (v > 100) v = 100;
  if (v < 0) v = 0;
  return v;
}

void Menu_DrawGameStats(Vec2* position, const Vec2* scale, f32 dt) {
  if (!position) return;
  Vec2 one{1, 1};
  const Vec2* sc = scale ? scale : &one;
  if (Players_Count() > 1) {
    Vec2 s = *sc;
    Menu_DrawScoreTable(position, &s);
    (void)dt;
    return;
  }
  const i32 slot = Players_FirstLocalIndex();
  CActor* a = slot >= 0 ? Player_GetActor(static_cast<u32>(slot)) : nullptr;
  if (!a) return;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  const f32 gs = Gui_GetScale();
  const f32 t = gs * 0.8f;
  const f32 x = position->x, col2 = x + W * 0.128f;
  const f32 y = position->y;
  const f32 rowA = y + H * 0.54f - H * 0.3f, rowB = y + H * 0.635f - H * 0.3f;
  const f32 line = H / 1024.0f * 28.0f;
  const Vec2 iconScale{sc->x * 0.5f, sc->y * 0.5f};
  wchar_t text[128];

  // Class picture and name.
  Sprite_DrawTexture(g_HudTextures[Menu_ClassPictureTexture(LocalClass())], x, y, &iconScale, nullptr, 0xFFFFFFFF, 0, 0);
  const wchar_t* name = Player_GetDisplayName(static_cast<u32>(slot));
  Text_Draw(col2, y, 0xFFFFFFFF, gs, gs, 0, name ? name : L"");

  // Time.
  i32 h = 0, m = 0, s = 0, hs = 0;
  Time_SplitSeconds(Game_GetClock(), &h, &m, &s, &hs);
  Text_DrawF(col2, y + line, 0xFFFFFFFF, t, t, 0, L"%.2d:%.2d MIN", h * 60 + m, s);

  f32 yy = y + 2.0f * line;
  if (Game_GetType() != kGameSurvival) {
    wchar_t number[32];
    Text_FormatThousands(number, 32, static_cast<i32>(a->xp), true);
    Text_DrawF(col2, yy, 0xFFFFFFFF, t, t, 0, L"Xp %ls", number);
    yy += line;
    Text_DrawF(col2, yy, 0xFFFFFFFF, t, t, 0, L"%ls %d", L"LEVEL", Actor_GetLevel(a));
    Text_DrawF(col2 + W * 0.128f, yy, 0xFFA5A5A5, t, t, 0, L"%d %ls", static_cast<i32>(Xp_ToNextLevel(a->xp)),
               L"TO NEXT XP LEVEL");
    yy += line;
    if (Players_AnyAlive()) {
      Text_DrawF(col2, yy, 0xFFFFFFFF, t, t, 0, L"%d %ls", a->pendingPerkPicks, L"UNPICKED PERK");
    } else {
      wchar_t bonus[32];
      Text_FormatThousands(bonus, 32, g_ProgressCounters.shown[1], true);
      Text_DrawF(col2, yy, 0xFFFFFFFF, t, t, 0, L"%ls %ls %ls", bonus, L"UNPICKED PERK", L"BONUS");
    }
  }

  // Row A: kill times in survival, grenades otherwise.
  if (Game_GetType() == kGameSurvival) {
    if (a->kills >= 1000 && a->kill1000Time >= 0) {
      Menu_FormatTime(text, 128, a->kill1000Time);
      Text_DrawF(x, rowA, 0xFFFFFFFF, t, t, 0, L"1000 %ls: %ls", L"Kills", text);
    } else if (a->kills >= 100 && a->kill100Time >= 0) {
      Menu_FormatTime(text, 128, a->kill100Time);
      Text_DrawF(x, rowA, 0xFFFFFFFF, t, t, 0, L"100 %ls: %ls", L"Kills", text);
    } else {
      Text_DrawF(x, rowA, 0xFFFFFFFF, t, t, 0, L"100 %ls: %ls", L"Kills", L"N/A");
    }
  } else {
    Sprite_DrawTexture(g_HudTextures[kHudIconGrenade], x, rowA, &iconScale, nullptr, 0xFFFFFFFF, 0, 0);
    Text_DrawF(x + 40.0f * sc->x, rowA, 0xFFFFFFFF, t, t, 0, L"%d/%d %ls", a->grenadesThrown,
               a->grenadesThrown + a->grenades, L"USED");
  }
  Text_Draw(col2, rowA, 0xFFFFFFFF, t, t, 0, L"ACCURACY");
  Text_DrawF(col2, rowA + line, 0xFFFFFFFF, t, t, 0, L"%d%%", Menu_DisplayedAccuracy(a));

  // Row B: streak and favourite weapon.
  Text_Draw(x, rowB, 0xFFFFFFFF, t, t, 0, L"MAXIMUM KILLSTREAK");
  KillCount(text, 128, a->bestLifeKills);
  Text_Draw(x, rowB + line, 0xFFFFFFFF, t, t, 0, text);
  Text_Draw(col2, rowB, 0xFFFFFFFF, t, t, 0, L"MOST USED WEAPON");
  const i32 weapon = Actor_GetFavouriteWeapon(a);
  if (weapon >= 0 && weapon < g_WeaponCount) {
    const Vec2 at{col2, rowB + line};
    Hud_DrawWeaponIcon(&at, &iconScale, weapon, 0, 0);
    Text_Draw(col2 + 80.0f * sc->x, rowB + line, 0xFFFFFFFF, t, t, 0, g_WeaponTable[weapon].displayName);
    KillCount(text, 128, a->weaponKills[weapon]);
    Text_Draw(col2 + 80.0f * sc->x, rowB + 2.0f * line, 0xFFFFFFFF, t, t, 0, text);
  }
}
