// The achievements list of screen 160: every achievement with its icon, name,
// description and progress, scrolled by arrows, wheel, keys and pad; a click
// chooses the one tracked during play, a right click stops tracking.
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

constexpr f32 kRowHeight = 68.0f;
constexpr f32 kTitleHeight = 32.0f;
constexpr f32 kHoldDelay = 1.0f;
constexpr f32 kRepeat = 0.1f;

struct ListState {
  i32 first = 0;
  f32 hold = 0;
  f32 repeat = 0;
};
ListState g_list;

// An arrow of the slider sheet; true when it scrolls this frame.
bool Arrow(f32 x, f32 y, const TexRect& source, bool wheel, i32 key, bool pad, bool* hovered) {
  const Vec2 at{x, y};
  const f32 w = static_cast<f32>(source.right - source.left), h = static_cast<f32>(source.bottom - source.top);
  *hovered = Gui_IsMouseOver(&at, w, h);
  Sprite_DrawTexture(g_MenuTextures[kMenuSlider], x, y, nullptr, &source, *hovered ? 0xFFFFFFFF : 0xFFA5A5A5, 0, 0);
  bool step = (*hovered && Gui_WasLeftClicked()) || wheel || Input_WasKeyPressed(key) || pad;
  if (*hovered && g_list.hold > kHoldDelay && g_list.repeat >= kRepeat) {
    g_list.repeat = 0;
    step = true;
  }
  return step;
}

}  // namespace

i32 Menu_AchievementRows(f32 height) { return static_cast<i32>(0.4f * height / kRowHeight); }

i32 Menu_AchievementFirstShown() { return g_list.first; }

void Menu_SetAchievementFirstShown(i32 first) { g_list.first = first; }

bool Menu_SplitDescription(const wchar_t* text, size_t limit, std::wstring* first, std::wstring* rest) {
  const std::wstring s = text ? text : L"";
  *first = s;
  rest->clear();
  if (s.size() <= limit) return false;
  const size_t blank = s.find(L' ', limit);
  if (blank == std::wstring::npos) return false;
  *first = s.substr(0, blank);
  *rest = s.substr(blank + 1);
  return true;
}

bool Menu_DrawAchievements(f32 dt, Vec2* position) {
  if (!position) return true;
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth());
  g_list.repeat += dt;
  u8 leftNow = 0, leftBefore = 0, rightNow = 0, rightBefore = 0;
  Input_GetLeftButton(&leftNow, &leftBefore);
  Input_GetRightButton(&rightNow, &rightBefore);
  g_list.hold = leftNow ? g_list.hold + dt : 0;
  const i32 wheel = Input_GetWheelDelta();
  if (rightNow && !rightBefore) g_TrackedAchievement = -1;

  const u32 fade = Menu_Grey(g_MenuDim * 255.0f);
  f32 widthFactor = 0.475f * W / 256.0f + 0.1f;
  if (W <= 1024.0f) widthFactor *= 1.3f;
  const f32 scale = Gui_GetScale();
  const i32 rows = Menu_AchievementRows(static_cast<f32>(Gfx_GetScreenHeight()));
  const i32 last = kAchievementCount - rows;
  const f32 rowWidth = 256.0f * widthFactor;
  const f32 arrowX = position->x + rowWidth + 8.0f;
  bool onArrow = false;

  if (g_list.first > 0) {
    bool hovered = false;
    if (Arrow(arrowX, position->y, TexRect{0, 72, 36, 98}, wheel >= 1, kKeyUp, g_PadMenuPress.up != 0, &hovered)) --g_list.first;
    onArrow = onArrow || hovered;
  }
  Text_DrawF(position->x, position->y, fade, scale, scale, 0, L"%d/%d %ls", Achievements_CountUnlocked(),
             kAchievementCount, L"achievements unlocked");
  position->y += kTitleHeight;

  const bool wide = W >= 1600.0f;
  const size_t limit = wide ? 120 : 80;
  i32 clicked = -1;
  for (i32 r = 0; r < rows; ++r, position->y += kRowHeight) {
    const i32 id = Achievements_GetListEntry(g_list.first + r, 2);
    const f32 x = position->x, y = position->y;
    const bool hovered = Gui_IsMouseOver(position, rowWidth, kRowHeight);
    const bool tracked = id == g_TrackedAchievement;
    const TexRect back{0, 204, 256, 238};
    const Vec2 backScale{widthFactor, kRowHeight / 34.0f};
    Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, &backScale, &back, hovered || tracked ? 0xFFFFFFFF : 0xFF999999,
                       0, 0);
    GfxTexture* icon = Achievement_GetIcon(id);
    if (!icon) icon = Achievement_GetDefaultIcon();
    i32 iw = 0, ih = 0;
    if (icon && Texture_GetSize(icon, &iw, &ih) && iw > 0 && ih > 0) {
      const Vec2 iconScale{60.0f / static_cast<f32>(iw), 60.0f / static_cast<f32>(ih)};
      Sprite_DrawTexture(icon, x + 4.0f, y + 4.0f, &iconScale, nullptr, 0xFFFFFFFF, 0, 0);
    }
    wchar_t name[128] = {}, description[256] = {};
    Achievement_GetInfo(id, name, 128, description, 256, nullptr);
    const f32 tx = x + 72.0f;
    if (tracked) Text_DrawF(tx, y + 4.0f, fade, scale, scale, 0, L"%ls %ls", name, L"(tracking)");
    else Text_Draw(tx, y + 4.0f, fade, scale, scale, 0, name);
    if (hovered && leftNow && !leftBefore) clicked = id;

    f32 ds = 0.75f * scale;
    if (wide) ds *= 0.8f;
    ds *= 0.925f;
    if (std::wcslen(description) > 60) ds *= 0.89f;
    std::wstring line, rest;
    Menu_SplitDescription(description, limit, &line, &rest);
    Text_Draw(tx, y + 26.0f, fade, ds, ds, 0, line.c_str());
    if (!rest.empty()) Text_Draw(tx, y + 26.0f + kRowHeight, fade, ds, ds, 0, rest.c_str());

    i32 goal = 0, current = 0;
    if (Stats_GetAchievementProgress(-1, id, &goal, &current) && goal > 0) {
      if (current > goal) current = goal;
      if (current < 0) current = 0;
      const f32 bx = x + rowWidth - 185.0f, by = y + 44.0f;
      const TexRect frame{81, 104, 256, 122};
      Sprite_DrawTexture(g_HudTextures[kHudInterface], bx, by, nullptr, &frame, 0x99FFFFFF, 0, 0);
      const i32 width = static_cast<i32>(169.0f * static_cast<f32>(current) / static_cast<f32>(goal));
      if (width > 0) {
        const TexRect fill{84, 152, 84 + width, 167};
        Sprite_DrawTexture(g_HudTextures[kHudInterface], bx + 3.0f, by + 3.0f, nullptr, &fill, 0xCCFFFFFF, 0, 0);
      }
      Text_DrawF(bx - 4.0f, by, fade, ds, ds, kTextAlignRight, L"%d/%d", current, goal);
    }
  }
  if (g_list.first < last) {
    bool hovered = false;
    if (Arrow(arrowX, position->y - 30.0f, TexRect{0, 100, 36, 127}, wheel <= -1, kKeyDown, g_PadMenuPress.down != 0, &hovered))
      ++g_list.first;
    onArrow = onArrow || hovered;
  }
  if (g_list.first > last) g_list.first = last;
  if (g_list.first < 0) g_list.first = 0;
  if (clicked >= 0 && !onArrow) g_TrackedAchievement = clicked;
  return true;
}
