// The widgets that choose what to play: the mission grid (two pages of nine
// missions with their locks and medals, starting the chosen one), the map
// carousel of the set-up screens and the list of user-made levels.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "movie/movie.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

i32 g_MissionSelectIndex = -1;
u8 g_MissionSelectPadMoved = 0;
i32 g_MissionHover = -1;
f32 g_CarouselSideAlpha[2] = {1.0f, 1.0f};

namespace {

constexpr i32 kRowsPerPage = 9;

f32 RowStep(const Vec2* scale) {
  f32 step = (scale ? scale->y : 1.0f) * 18.0f;
  if (Gfx_GetScreenHeight() <= 768) step += 4.0f;
  return step;
}

// The pad holds a row of the grid (a valid row 0..8).
bool PadRowHeld() { return g_MissionSelectIndex >= 0 && g_MissionSelectIndex < kRowsPerPage; }

bool RowHighlighted(i32 row) {
  const bool byHover = g_MissionHover >= 0 && row == g_MissionHover % kRowsPerPage;
  const bool byPad = g_MissionSelectIndex >= 0 && row == g_MissionSelectIndex % kRowsPerPage;
  return (byHover || byPad) && g_MissionHover <= static_cast<i32>(g_UnlockedMission);
}

void StartMission(u32 index) {
  Sound_PlayRaw("gui\\set.wav", nullptr, 0);
  Mission_SetIndex(index);
  Game_SetType(kGameMissions);
  App_WaitMs(500);
  Level_Load(0);
  Flm_Stop();  // the menu movie
  Game_SetInGame(1);
  // Straight to the game: none of the screen-change side effects.
  g_MenuScreen = kScreenNone;
  g_GamePaused = 0;
  Hud_RemoveMessagesOfType(5);
}

// ---- Carousel entries -----------------------------------------------------------------

struct CarouselEntry {
  const wchar_t* name;
  i32 texture;
};

constexpr CarouselEntry kFreePlayMaps[4] = {
    {L"Warehouse", kHudF1}, {L"Gas Station", kHudF1 + 1}, {L"Roadworks", kHudF1 + 2}, {L"Cemetery", kHudF1 + 3}};
constexpr CarouselEntry kBarricadeMaps[8] = {
    {L"Warehouse", kHudB1},     {L"Bridgehead", kHudB1 + 1}, {L"Oil Platform", kHudB1 + 2}, {L"The Farm", kHudB1 + 3},
    {L"Prison", kHudB1 + 4},    {L"Asylum", kHudB1 + 5},     {L"Cemetery", kHudB1 + 6},     {L"The Field", kHudB1 + 7}};

// The thumbnail of a lobby game choice, by the local co-op or the online
// order of the game row.
i32 GameChoiceTexture(i32 choice, bool coop) {
  static constexpr i32 kCoop[12] = {kHudF1,     kHudF1 + 1, kHudF1 + 3, kHudF1 + 1, kHudB1,     kHudB1 + 2,
                                    kHudB1 + 1, kHudB1 + 3, kHudB1 + 4, kHudB1 + 5, kHudB1 + 6, kHudB1 + 7};
  static constexpr i32 kOnline[13] = {kHudF1,     kHudF1 + 1, kHudF1 + 3, kHudB1,     kHudB1 + 2, kHudB1 + 3, kHudB1 + 1,
                                      kHudB1 + 4, kHudB1 + 5, kHudB1 + 6, kHudB1 + 7, kHudF1 + 1, kHudK1};
  if (coop) return choice >= 0 && choice < 12 ? kCoop[choice] : kCoop[0];
  return choice >= 0 && choice < 13 ? kOnline[choice] : kOnline[0];
}

i32 WrapIndex(i32 v, i32 last) { return v < 0 ? last : (v > last ? 0 : v); }

}  // namespace

// The set-up screens name the map the carousel shows: the last one for any
// index outside the table.
const wchar_t* Menu_FreePlayMapLabel(i32 map) { return kFreePlayMaps[map >= 0 && map < 4 ? map : 3].name; }

const wchar_t* Menu_BarricadeMapLabel(i32 map) { return kBarricadeMaps[map >= 0 && map < 8 ? map : 7].name; }

void Menu_DrawStarIcons(f32 x, f32 y, i32 stars) {
  const i32 n = stars > 15 ? 15 : stars;
  if (n <= 0) return;
  // 1..5 icons of the tier the stars reach.
  i32 k = n;
  if (n > 5) k -= 5;
  if (n > 10) k -= 5;
  for (i32 j = 0; j < k; ++j) x += Gui_DrawMedalSprite(x, y, n, 0);
}

bool Menu_DrawMissionSelect(i32 page, Vec2* position, f32, const Vec2* scale) {
  if (!position) return true;
  const f32 s = Gui_GetScale();
  bool anyHovered = false;
  for (i32 i = 0; i < kRowsPerPage; ++i) {
    const i32 m = page * kRowsPerPage + i;
    wchar_t text[128] = L"";
    bool selectable = false;
    if (m < kMissionCount) {
      const wchar_t* format = m < 9 ? L"%d     %ls" : L"%d   %ls";
      if (m > static_cast<i32>(g_UnlockedMission)) {
        std::swprintf(text, 128, format, m + 1, L"Not Unlocked");
      } else {
        wchar_t name[65];
        std::wcsncpy(name, g_Missions[m].title, 64);
        name[64] = 0;
        std::swprintf(text, 128, format, m + 1, name);
        selectable = true;
      }
    }
    const f32 w = Menu_DrawMissionEntry(position, text, scale, i) + 8.0f * s;
    if (m < kMissionCount) {
      const bool highlighted = RowHighlighted(i);
      f32 x = 0, y = 0;
      bool draw = true;
      if (highlighted) {
        x = position->x - 4.0f + w;
        y = position->y - 5.0f + 3.0f;
      } else if (m <= static_cast<i32>(g_UnlockedMission)) {
        x = position->x + w;
        y = position->y - 3.0f + 3.0f;
      } else {
        draw = false;
      }
      if (draw) Menu_DrawStarIcons(x, y, Mission_GetStars(m));
    }
    const bool padRow = g_MissionSelectPadMoved && PadRowHeld() && g_MissionSelectIndex == i;
    const bool hovered =
        (padRow || Gui_IsMouseOver(position, w, Gui_GetRowHeight())) && g_MenuTransition == 0.0f && selectable;
    if (hovered) {
      anyHovered = true;
      g_MissionHover = m;
      g_MenuAnim.hover = 1;
      g_MenuAnim.clicked = 1;
      if (Gui_WasConfirmed(0)) {
        const u32 index = PadRowHeld() && g_MissionSelectPadMoved
                              ? static_cast<u32>(page * kRowsPerPage + g_MissionSelectIndex)
                              : static_cast<u32>(m);
        StartMission(index);
        return true;
      }
    }
    position->y += RowStep(scale);
  }
  if (!anyHovered) g_MissionHover = -1;
  return true;
}

f32 Menu_DrawMissionEntry(const Vec2* position, const wchar_t* text, const Vec2* scale, i32 row) {
  if (!position || !text) return 0;
  Vec2 at{static_cast<f32>(static_cast<i32>(position->x)), static_cast<f32>(static_cast<i32>(position->y))};
  u32 colour = 0xC3C3C3C3;
  if (RowHighlighted(row)) {
    colour = 0xFFFFFFFF;
    if (ItemHighlight* h = Gui_ItemAnimFind(&at)) {
      at.x -= 6.0f * h->level;
      at.y -= 4.0f * h->level;
    } else {
      Gui_ItemAnimCreate(g_HudTextures[kHudInterface], &at, nullptr, 0, 0);
    }
  }
  // Flag 16 is the small font; without one the rows take the items' size.
  (void)scale;
  const f32 s = Gui_GetScale() * 0.875f;
  Text_Draw(at.x, at.y, colour, s, s, 16, text);
  return Text_GetWidth(s, text);
}

void Menu_DrawMapCarousel(f32 dt) {
  const i32 screen = Menu_GetScreen();
  if (screen != kScreenFreePlay && screen != kScreenBarricade && screen != kScreenGameSettings &&
      screen != kScreenLocalCoop)
    return;
  for (f32& a : g_CarouselSideAlpha) {
    a -= dt;
    if (a < 0.4f) a = 0.4f;
  }
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  const f32 row = Gui_GetRowHeight(), gs = Gui_GetScale();
  const f32 panelW = W * 0.13671875f, panelH = H * 0.13095239f;
  const Vec2 thumbScale{panelW / 256.0f, panelH / 256.0f};
  const f32 step = panelW + W * 0.00703125f;
  const f32 arrow = 32.0f * gs;
  const f32 nameScale = 0.7f * gs;
  const f32 x0 = W * 0.5078125f, y0 = H * 0.30555555f + 0.8f * 1.2f * row;
  const f32 centreX = x0 + step, leftX = x0, rightX = x0 + 2.0f * step;
  const f32 nameY = y0 - 1.2f * row;

  // The three entries.
  const bool coop = Game_GetNetMode() == kNetLocalCoop;
  const bool maps = screen == kScreenFreePlay || screen == kScreenBarricade;
  // The local co-op screen's sides only play the sound.
  const bool steps = screen != kScreenLocalCoop;
  i32 current = maps ? Game_GetMapIndex() : g_LobbySettings.gameChoice;
  const i32 count = screen == kScreenFreePlay ? 4 : screen == kScreenBarricade ? 8 : (coop ? 12 : 13);
  if (current < 0 || current >= count) current = screen == kScreenFreePlay ? 3 : (screen == kScreenBarricade ? 7 : 0);
  auto entry = [&](i32 i, wchar_t* name, size_t size) -> i32 {
    i = WrapIndex(i, count - 1);
    if (screen == kScreenFreePlay) {
      std::swprintf(name, size, L"%ls", kFreePlayMaps[i].name);
      return kFreePlayMaps[i].texture;
    }
    if (screen == kScreenBarricade) {
      std::swprintf(name, size, L"%ls", kBarricadeMaps[i].name);
      return kBarricadeMaps[i].texture;
    }
    Menu_FormatGameChoice(i, coop, name, size);
    return GameChoiceTexture(i, coop);
  };

  auto side = [&](i32 which, f32 px, i32 index, i32 delta) {
    const Vec2 box{which == 0 ? px - arrow : px, y0};
    const bool over = Gui_IsMouseOver(&box, panelW + arrow, panelH);
    if (over) g_CarouselSideAlpha[which] = 0.65f;
    const u32 colour = (static_cast<u32>(g_CarouselSideAlpha[which] * 255.0f) << 24) | 0xFFFFFF;
    wchar_t name[96];
    const i32 texture = entry(index, name, 96);
    const Vec2 arrowScale{arrow / 64.0f, arrow / 64.0f};
    if (which == 0) Sprite_DrawTexture(g_HudTextures[kHudArrowL], px - arrow, y0 + (panelH - arrow) * 0.5f, &arrowScale, nullptr, colour, 0, 0);
    else Sprite_DrawTexture(g_HudTextures[kHudArrowR], px + panelW, y0 + (panelH - arrow) * 0.5f, &arrowScale, nullptr, colour, 0, 0);
    Sprite_DrawTexture(g_HudTextures[texture], px, y0, &thumbScale, nullptr, colour, 0, 0);
    Text_Draw(px, nameY, colour, nameScale, nameScale, 0, name);
    if (over && Gui_WasLeftClicked()) {
      Sound_PlayRaw("gui\\over.wav", nullptr, 0);
      if (steps) {
        const i32 next = WrapIndex(current + delta, count - 1);
        if (maps) Game_SetMapIndex(next);
        else g_LobbySettings.gameChoice = next;
      }
    }
  };
  side(0, leftX, current - 1, -1);

  // The centre.
  {
    const Vec2 box{centreX, y0};
    const bool over = Gui_IsMouseOver(&box, panelW, panelH);
    const u32 colour = over ? 0xFFFFFFFF : 0xE5F8FFEB;
    const Vec2 frameScale{(panelW + 8.0f) / 256.0f, (panelH + 8.0f) / 256.0f};
    Sprite_DrawTexture(g_HudTextures[kHudMapSel], centreX - 4.0f, y0 - 4.0f, &frameScale, nullptr, colour, 0, 0);
    wchar_t name[96];
    const i32 texture = entry(current, name, 96);
    Sprite_DrawTexture(g_HudTextures[texture], centreX, y0, &thumbScale, nullptr, colour, 0, 0);
    Text_Draw(centreX, nameY, colour, nameScale, nameScale, 0, name);
    if (over && Gui_WasLeftClicked()) {
      g_MenuHotItem = 0;
      g_MenuAnim.hover = 1;
      g_MenuAnim.clicked = 1;
      Sound_PlayRaw("gui\\set.wav", nullptr, 0);
    }
  }
  side(1, rightX, current + 1, +1);
}

i32 Menu_DrawCustomMapList(const Vec2* position, const Vec2* scale) {
  if (!position) return -1;
  const f32 sx = scale ? scale->x : 1.0f, sy = scale ? scale->y : 1.0f;
  const f32 gs = Gui_GetScale();
  if (g_CustomLevelCount <= 0) {
    Text_Draw(position->x, position->y, 0xFFBFBFBF, gs, gs, 0, L"No custom maps found");
    return -1;
  }
  f32 step = sy * 18.0f;
  if (Gfx_GetScreenHeight() <= 768) step += 4.0f;
  (void)sx;
  i32 result = -1;
  Vec2 p = *position;
  const i32 count = g_CustomLevelCount < kCustomLevelSlots ? g_CustomLevelCount : kCustomLevelSlots;
  for (i32 i = 0; i < count; ++i, p.y += step) {
    wchar_t name[kCustomLevelNameLength];
    std::wcsncpy(name, g_CustomLevels[i], kCustomLevelNameLength - 1);
    name[kCustomLevelNameLength - 1] = 0;
    const f32 w = Text_GetWidth(gs, name);
    const bool chosen = i == Game_GetCustomLevelIndex();
    Vec2 at = p;
    u32 colour = chosen ? 0xFFFFFFFF : 0xFF7D7D7D;
    if (chosen) {
      at.x -= 4.0f;
      at.y -= 2.0f;
    }
    // On the Custom screen the levels are items 1..n: the pad's focus lights
    // its level as the mouse does, without choosing it.
    const bool padFocus = Menu_GetScreen() == kScreenCustomMaps && g_MenuHotItem == i + 1;
    const bool over = Gui_IsMouseOver(&p, w, Gui_GetRowHeight());
    if (over || padFocus) {
      if (over) result = i;
      if (!chosen) colour = Menu_Grey(g_MenuGlow * 255.0f);
      ItemHighlight* h = Gui_ItemAnimFind(&p);
      if (!h) h = Gui_ItemAnimCreate(g_HudTextures[kHudInterface], &p, nullptr, 0, 0);
      if (h && !chosen) {
        at.x -= 4.0f * h->level;
        at.y -= 2.0f * h->level;
      }
    }
    Text_Draw(at.x, at.y, colour, gs, gs, 0, name);
  }
  return result;
}
