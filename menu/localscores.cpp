// The local best-score tables: ten survival times, ten free-play scores and
// the best game of each mission, with the mission list's scroll.
#include <cwchar>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

i32 g_MissionScoreScroll = 0;

namespace {

constexpr i32 kMissionRows = 9;
constexpr i32 kMaxScroll = 9;

// A name of the files' UTF-16 (to its terminator, at most its 32 units) as
// a wide string.
std::wstring WideName(const char16_t (&in)[32]) {
  size_t n = 0;
  while (n < 32 && in[n]) ++n;
  return Sys_Utf16ToWide(std::u16string_view(in, n));
}

void SkillCell(const ScoreEntry& e, wchar_t* out, size_t size) {
  const u32 skill = e.skill >> 24;
  if (skill == 0) out[0] = 0;
  else std::swprintf(out, size, L"%d/100", static_cast<i32>(skill));
}

}  // namespace

bool Menu_DrawLocalScores(i32 table, Vec2* position, const Vec2* scale) {
  if (table < 0 || table > 2) return false;
  if (!position) return true;
  const f32 sx = scale ? scale->x : 1.0f, sy = scale ? scale->y : 1.0f;
  const f32 gs = Gui_GetScale() * 0.8f;
  const u32 colour = Menu_Grey(g_MenuDim * 255.0f);
  const f32 x = position->x, row = 24.0f * sy;
  const f32 cRank = x, cSkill = x + 60.0f * sx, cName = x + 150.0f * sx, cRight = x + 380.0f * sx;
  f32 y = position->y;
  wchar_t cell[32];

  auto background = [&](f32 yy) {
    const TexRect r{0, 204, 256, 238};
    const Vec2 s{(cRight - x + 10.0f) / 256.0f, row / 34.0f};
    Sprite_DrawTexture(g_HudTextures[kHudInterface], x - 5.0f, yy - 2.0f, &s, &r, 0x7FFFFFFF, 0, 0);
  };

  if (table == 0) {
    Text_Draw(cRank, y, colour, gs, gs, 0, L"Mission");
    Text_Draw(cName, y, colour, gs, gs, 0, L"Name");
    Text_Draw(cRight, y, colour, gs, gs, kTextAlignRight, L"Score");
    y += row;
    // The up arrow while there is something above.
    const Vec2 arrowScale{sx * 0.6f, sy * 0.6f};
    TextureHandle slider = g_MenuTextures[kMenuSlider];
    if (g_MissionScoreScroll > 0) {
      const Vec2 at{cRight + 10.0f, y};
      const bool over = Gui_IsMouseOver(&at, 36.0f * arrowScale.x, 26.0f * arrowScale.y);
      const TexRect up{0, 72, 36, 98};
      Sprite_DrawTexture(slider, at.x, at.y, &arrowScale, &up, over ? 0xFFFFFFFF : 0xFFA5A5A5, 0, 0);
      if ((over && Gui_WasLeftClicked()) || Input_WasKeyPressed(kKeyUp)) --g_MissionScoreScroll;
    }
    for (i32 i = 0; i < kMissionRows; ++i, y += row) {
      const i32 m = g_MissionScoreScroll + i;
      background(y);
      if (m >= kMissionCount) continue;
      wchar_t title[65];
      std::wcsncpy(title, g_Missions[m].title, 64);
      title[64] = 0;
      Text_Draw(cRank, y, colour, gs, gs, 0, title);
      Text_Draw(cName, y, colour, gs, gs, 0, WideName(g_MissionScores[m].name).c_str());
      if (g_MissionScores[m].xp != 0)
        Text_DrawF(cRight, y, colour, gs, gs, kTextAlignRight, L"%d", static_cast<i32>(g_MissionScores[m].xp));
    }
    const Vec2 at{cRight + 10.0f, y - row};
    const bool over = Gui_IsMouseOver(&at, 36.0f * arrowScale.x, 27.0f * arrowScale.y);
    const TexRect down{0, 100, 36, 127};
    Sprite_DrawTexture(slider, at.x, at.y, &arrowScale, &down, over ? 0xFFFFFFFF : 0xFFA5A5A5, 0, 0);
    if ((over && Gui_WasLeftClicked()) || Input_WasKeyPressed(kKeyDown)) ++g_MissionScoreScroll;
    if (g_MissionScoreScroll > kMaxScroll) g_MissionScoreScroll = kMaxScroll;
    if (g_MissionScoreScroll < 0) g_MissionScoreScroll = 0;
    position->y = y;
    return true;
  }

  const bool survival = table == 1;
  const ScoreEntry* rows = g_HighScores[survival ? kGameSurvival : kGameFreePlay];
  Text_Draw(cRank, y, colour, gs, gs, 0, L"Rank");
  Text_Draw(cSkill, y, colour, gs, gs, 0, L"Skill");
  Text_Draw(cName, y, colour, gs, gs, 0, L"Name");
  Text_Draw(cRight, y, colour, gs, gs, kTextAlignRight, survival ? L"Time" : L"Score");
  y += row;
  for (i32 i = 0; i < kScoreRows; ++i, y += row) {
    const ScoreEntry& e = rows[i];
    background(y);
    Text_DrawF(cRank, y, colour, gs, gs, 0, L"%d", i + 1);
    SkillCell(e, cell, 32);
    Text_Draw(cSkill, y, colour, gs, gs, 0, cell);
    Text_Draw(cName, y, colour, gs, gs, 0, WideName(e.name).c_str());
    if (survival) {
      if (e.time != 0) {
        Menu_FormatTime(cell, 32, e.time);
        Text_Draw(cRight, y, colour, gs, gs, kTextAlignRight, cell);
      }
    } else if (e.xp != 0) {
      Text_DrawF(cRight, y, colour, gs, gs, kTextAlignRight, L"%d", static_cast<i32>(e.xp));
    }
  }
  position->y = y;
  return true;
}
