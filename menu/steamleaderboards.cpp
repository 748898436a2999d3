// The online leaderboard view of screen 141: the downloaded entries of the
// shown board, its three views, the step to a related board, scrolling and
// the uploaded details of the hovered entry.
#include <cwchar>
#include <string>

#include "engine/engine.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr i32 kShownRows = 10;
constexpr u32 kDetailColour = 0xFFD80C05;

struct ViewState {
  i32 first = 0;
  f32 hold = 0;
  f32 repeat = 0;
  f32 stick = 0;
};
ViewState g_view;

bool InList(i32 v, std::initializer_list<i32> list) {
  for (i32 x : list)
    if (x == v) return true;
  return false;
}

bool TimeBoard(i32 board) { return InList(board, {0, 1, 7, 8, 9, 11, 12, 16}); }

f32 PadStickY() {
  if (!g_UseController) return 0;
  const PadState* pad = Input_GetPadState(Input_GetActivePadIndex());
  return pad ? pad->leftY : 0;
}

const wchar_t* TitleHint(i32 board) {
  if (board == 0 || board == 7) return L"Show the fastest time in which player killed 100 zombies";
  if (board == 1 || board == 8) return L"Show the fastest time in which player killed 1000 zombies";
  if (InList(board, {2, 9, 4, 11, 12, 13, 14})) return L"Shows the top 100 scores for this gameplay mode";
  if (board == 3 || board == 10) return L"Shows number of zombies killed before player took first damage";
  if (board == 15) return L"Shows the lifetime number of kills";
  return nullptr;
}

const wchar_t* ValueColumn(i32 board) {
  if (InList(board, {3, 10, 15})) return L"Kills";
  if (InList(board, {7, 8, 9, 11, 12, 16})) return L"Time";
  if (board == 17) return L"Total Achievements";
  return L"Score";
}

// A duration of detail seconds: "%dm %ds" from a minute on.
void DetailTime(wchar_t* out, size_t size, i32 seconds) {
  if (seconds >= 60) std::swprintf(out, size, L"%dm %ds", seconds / 60, seconds % 60);
  else std::swprintf(out, size, L"%ds", seconds);
}

// An arrow of the slider sheet; true when it steps this frame.
bool Arrow(f32 x, f32 y, const TexRect& source, i32 key, bool stick) {
  const Vec2 at{x, y};
  const bool hovered = Gui_IsMouseOver(&at, 36.0f, 27.0f);
  Sprite_DrawTexture(g_MenuTextures[kMenuSlider], x, y, nullptr, &source, hovered ? 0xFFFFFFFF : 0xFFA5A5A5, 0, 0);
  bool step = (hovered && Gui_WasLeftClicked()) || Input_WasKeyPressed(key);
  if (stick && g_view.stick >= 0.1f) {
    g_view.stick = 0;
    step = true;
  }
  if (hovered && g_view.hold > 1.0f && g_view.repeat >= 0.1f) {
    g_view.repeat = 0;
    step = true;
  }
  return step;
}

void Details(const LeaderboardRow& e, i32 board, f32 x, f32 y, f32 s, f32 row) {
  if (board == 15 || board == 17) return;
  auto word = [&](const StatsRecordDetail& d) -> i32 {
    const u32 w = static_cast<u32>(e.details[d.word]);
    if (d.half == 1) return static_cast<i32>(w & 0xFFFF);
    if (d.half == 2) return static_cast<i32>(w >> 16);
    return static_cast<i32>(w);
  };
  auto line = [&](const wchar_t* label, const wchar_t* value) {
    Text_Draw(x, y, kDetailColour, s, s, 0, label);
    Text_Draw(x + 150.0f * s, y, kDetailColour, s, s, 0, value);
    y += row;
  };
  wchar_t value[64];
  for (const StatsRecordDetail& d : kStatsRecordDetails) {
    if (d.flagged && !(static_cast<u32>(e.details[kStatsRecordFlagWord]) & kStatsRecordFlag)) continue;
    const i32 v = word(d);
    value[0] = 0;
    switch (d.kind) {
      case StatsRecordDetail::kExperience:
        if (board >= 7) continue;
        std::swprintf(value, 64, L"%d(%d)", v, Xp_LevelFromXp(static_cast<u32>(v)));
        break;
      case StatsRecordDetail::kGameTime: {
        if (board == 9 || board == 11 || board == 12) continue;
        const i32 t = v / 1000;
        std::swprintf(value, 64, L"%dh %dm %ds", t / 3600, t / 60 % 60, t % 60);
        break;
      }
      case StatsRecordDetail::kWeapon:
        // Another player's record: only a row of the table names a weapon.
        if (v >= 0 && v < kWeaponRows) std::swprintf(value, 64, L"%ls", g_WeaponTable[v].displayName);
        break;
      case StatsRecordDetail::kSeconds: DetailTime(value, 64, v & 0x7FFF); break;
      case StatsRecordDetail::kCount: std::swprintf(value, 64, L"%d", v); break;
    }
    line(d.label, value);
  }
}

}  // namespace

void Menu_FormatLeaderboardValue(wchar_t* out, size_t size, i32 board, i32 value) {
  if (TimeBoard(board)) {
    const i32 ms = value % 1000, seconds = value / 1000;
    if (seconds < 60) std::swprintf(out, size, L"%.2ds%.3dms", seconds, ms);
    else std::swprintf(out, size, L"%dm%.2ds%.3dms", seconds / 60, seconds % 60, ms);
  } else if (board == 17) {
    std::swprintf(out, size, L"%d", value / 1000000);
  } else {
    Text_FormatThousands(out, size, value, true);
  }
}

i32 Menu_NextLeaderboard(i32 board) {
  static constexpr i32 kFirstRing[] = {0, 1, 5, 14, 6, 2, 13, 4};
  static constexpr i32 kSecondRing[] = {9, 12, 11, 7, 8};
  for (i32 i = 0; i < 8; ++i)
    if (kFirstRing[i] == board) return kFirstRing[(i + 1) % 8];
  for (i32 i = 0; i < 5; ++i)
    if (kSecondRing[i] == board) return kSecondRing[(i + 1) % 5];
  return board;
}

void Menu_ResetLeaderboardScroll() { g_view.first = 0; }

bool Menu_DrawSteamLeaderboards(f32 dt, i32, Vec2* position, f32 sx, f32 sy) {
  if (!Steam_IsRunning() || !position) return false;
  g_view.repeat += dt;
  g_view.stick += dt;
  u8 leftNow = 0, leftBefore = 0;
  Input_GetLeftButton(&leftNow, &leftBefore);
  g_view.hold = leftNow ? g_view.hold + dt : 0;
  const i32 board = Leaderboards_GetSelected();
  const i32 kind = Leaderboards_GetDownloadKind();
  const f32 gs = Gui_GetScale();
  const f32 s = gs * 0.8f;
  const u32 fade = Menu_Grey(g_MenuDim * 255.0f);
  const f32 x = position->x, row = 24.0f * sy;
  f32 y = position->y;

  // 1, 2: the title and its hint.
  const std::wstring name = Leaderboards_GetCurrentName();
  wchar_t title[160];
  if (kind == 1) std::swprintf(title, 160, L"%ls : %ls %d", name.c_str(), L"Top", kLeaderboardRows);
  else std::swprintf(title, 160, L"%ls : %ls", name.c_str(), kind == 2 ? L"Around" : L"Friends");
  const f32 titleWidth = Text_Draw(x, y, fade, gs, gs, 0, title);
  const Vec2 titleAt{x, y};
  if (Gui_IsMouseOver(&titleAt, titleWidth, row))
    if (const wchar_t* hint = TitleHint(board)) Hud_AddMessage(hint, 5, 4.0f);

  // 4: the next board.
  if (Menu_GetScreen() == kScreenLeaderboards && board != 15 && board != 16) {
    if (TextureHandle arrow = Texture_Load("textures\\gui\\arrowr.tga")) {
      i32 aw = 0, ah = 0;
      Texture_GetSize(arrow, &aw, &ah);
      const Vec2 at{x + titleWidth + 16.0f, y};
      const Vec2 size{gs, gs};
      const u32 alpha = (static_cast<u32>(g_MenuDim * 255.0f) & 0xFF) << 24;
      Sprite_DrawTexture(arrow, at.x, at.y, &size, nullptr, alpha | 0xFFFFFF, 0, 0);
      const bool over = Gui_IsMouseOver(&at, static_cast<f32>(aw) * gs, static_cast<f32>(ah) * gs);
      if (over) Hud_AddMessage(L"Show next Leaderboard", 5, 4.0f);
      if ((over && Gui_WasLeftClicked()) || g_PadMenuPress.right) {
        g_view.first = 0;
        Leaderboards_Select(Menu_NextLeaderboard(board));
      }
    }
  }
  y += row * 1.5f;

  // 3: the view button.
  const wchar_t* view = kind == 1 ? L"Show My Rank" : (kind == 2 ? L"Show Friends" : L"Show Global Rankings");
  wchar_t button[64];
  std::swprintf(button, 64, g_UseController ? L"%ls (X)" : L"%ls", view);
  const Vec2 buttonAt{x, y};
  const f32 bw = Text_GetWidth(s, button);
  const bool overButton = Gui_IsMouseOver(&buttonAt, bw, row);
  Text_Draw(x, y, overButton ? 0xFFFFFFFF : fade, s, s, 0, button);
  if ((overButton && Gui_WasLeftClicked()) || g_PadMenuPress.x) {
    const i32 next = kind == 1 ? 2 : (kind == 2 ? 3 : 1);
    if (next == 2) g_view.first = 0;
    Leaderboards_Refresh(next);
  }
  y += row * 1.5f;

  // 5: the columns.
  const f32 cRank = x, cName = x + 60.0f * sx, cValue = x + 330.0f * sx;
  Text_Draw(cRank, y, fade, s, s, 0, L"Rank");
  Text_Draw(cName, y, fade, s, s, 0, L"Name");
  Text_Draw(cValue, y, fade, s, s, kTextAlignRight, ValueColumn(board));
  y += row;

  // 6: the status instead of rows.
  const i32 status = Leaderboards_GetMenuStatus();
  const wchar_t* line = nullptr;
  if (Leaderboards_FindFailed() || status == 2) line = L"Cannot connect to Steam..";
  else if (status == 1) line = L"Loading Data..";
  else if (Leaderboards_IsLoading()) line = L"Loading Data. Trying to connect to Steam..";
  else if (status == 8) line = L"No player score found..";
  else if (status == 4) line = L"No entries found..";
  const i32 count = Leaderboards_GetEntryCount();
  if (line || count <= 0) {
    if (line) Text_Draw(x, y, fade, s, s, 0, line);
    position->y = y + row;
    return true;
  }

  // 8: scrolling.
  if (g_view.first > count - kShownRows) g_view.first = count > kShownRows ? count - kShownRows : 0;
  if (g_view.first < 0) g_view.first = 0;
  if (count > kShownRows) {
    const f32 ax = cValue + 16.0f;
    const f32 stickY = PadStickY();
    if (g_view.first > 0 && Arrow(ax, y, TexRect{0, 72, 36, 98}, kKeyUp, stickY > 0.5f)) --g_view.first;
    if (g_view.first < count - kShownRows &&
        Arrow(ax, y + row * (kShownRows - 1), TexRect{0, 100, 36, 127}, kKeyDown, stickY < -0.5f))
      ++g_view.first;
  }

  // 7: the rows; 9: the hovered one's details.
  const LeaderboardRow* hovered = nullptr;
  wchar_t value[64];
  for (i32 i = g_view.first; i < count && i < g_view.first + kShownRows; ++i, y += row) {
    const LeaderboardRow* e = Leaderboards_GetEntry(i);
    if (!e) break;
    const Vec2 at{x, y};
    const bool over = Gui_IsMouseOver(&at, cValue - x, row);
    if (over) hovered = e;
    const u32 colour = over ? 0xFFFFFFFF : fade;
    Text_DrawF(cRank, y, colour, s, s, 0, L"%d", e->rank);
    Text_Draw(cName, y, colour, s, s, 0, e->name[0] ? e->name : L"Anonymous");
    Menu_FormatLeaderboardValue(value, 64, board, e->score);
    Text_Draw(cValue, y, colour, s, s, kTextAlignRight, value);
  }
  if (hovered) Details(*hovered, board, cValue + 70.0f * sx, position->y + row * 3.0f, s, row);
  position->y = y;
  return true;
}
