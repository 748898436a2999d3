// The menu item and the item highlights that ease the focused item into
// place.
#include <cwctype>
#include <new>

#include "engine/engine.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "render/render.h"

ItemHighlight* g_ItemHighlights = nullptr;
f32 g_MenuDim = 0;
f32 g_MenuDimSpeed = 10.0f;
f32 g_MenuGlow = 0;
f32 g_MenuBlink = 1.0f;
f32 g_MenuBlinkDir = -1.0f;
f32 g_MenuWave = 0;
f32 g_MenuWaveSpeed = 1.0f;
f32 g_MenuBackdrop = 0;
f32 g_MenuInputClock = 0;
u8 g_MenuQuietFocus = 0;
i32 g_BindingCaptureRow = -1;
i32 g_BigButtonHover = 0;
i32 g_SliderDragRow = 99;
i32 g_ControlPage = 80;
ItemClipRect g_ItemClipRect;

namespace {

bool EqualsIgnoringCase(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
    if (!*a) return true;
  }
}

u32 Alpha(f32 a) { return (static_cast<u32>(a) & 0xFF) << 24; }

bool CursorInClip() {
  ScreenRect r{g_ItemClipRect.left, g_ItemClipRect.top, g_ItemClipRect.right, g_ItemClipRect.bottom};
  return Input_IsCursorInRect(r);
}

}  // namespace

f32 Gui_GetRowHeight() {
  const f32 a = Gui_GetScale() * 34.0f, b = static_cast<f32>(Gfx_GetScreenHeight()) / 1024.0f * 32.0f;
  return a < b ? a : b;
}

bool Gui_IsMouseOverRow(const Vec2* position, f32 width) {
  if (!position) return false;
  return Gui_IsMouseOver(position, width, Gui_GetRowHeight());
}

void Gui_DrawArrow(const Vec2* position, u32 colour) {
  if (!position) return;
  f32 gs = Gui_GetScale();
  const Vec2 scale{gs, gs};
  Sprite_DrawTexture(g_HudTextures[kHudArrowR], position->x, position->y, &scale, nullptr, colour, 0, 0);
}

ItemHighlight* Gui_ItemAnimFind(const Vec2* position) {
  if (!position) return nullptr;
  for (ItemHighlight* h = g_ItemHighlights; h; h = h->next)
    if (h->x == position->x && h->y == position->y) return h;
  return nullptr;
}

ItemHighlight* Gui_ItemAnimCreate(GfxTexture* texture, const Vec2* position, const Vec2*, f32, i32) {
  if (!texture || !position) return nullptr;
  ItemHighlight* h = new (std::nothrow) ItemHighlight;
  if (!h) return nullptr;
  for (ItemHighlight* o = g_ItemHighlights; o; o = o->next) o->active = 0;
  h->x = position->x;
  h->y = position->y;
  h->level = 0;
  h->active = 1;
  h->next = g_ItemHighlights;
  g_ItemHighlights = h;
  return h;
}

void Gui_ItemAnimPurge() {
  while (g_ItemHighlights) {
    ItemHighlight* h = g_ItemHighlights;
    g_ItemHighlights = h->next;
    delete h;
  }
}

void Gui_ItemAnimUpdate(f32 dt) {
  for (ItemHighlight** link = &g_ItemHighlights; *link;) {
    ItemHighlight* h = *link;
    if (h->active) {
      h->level = h->level + dt > 1.0f ? 1.0f : h->level + dt;
    } else {
      h->level -= 6.0f * dt;
      if (h->level <= 0) {
        *link = h->next;
        delete h;
        continue;
      }
    }
    link = &h->next;
  }
}

i32 Gui_ItemAnimCount() {
  i32 n = 0;
  for (ItemHighlight* h = g_ItemHighlights; h; h = h->next) ++n;
  return n;
}

f32 Gui_MenuItem(const Vec2* position, const wchar_t* text, const Vec2* scale, i32 item, i32, u8 grey) {
  if (!position || !text) return 0;
  const i32 screen = Menu_GetScreen();
  const bool nextPrev = screen == kScreenMissionSelect && (EqualsIgnoringCase(text, L"Next") || EqualsIgnoringCase(text, L"Prev"));
  const bool focusLook = (item == g_MenuHotItem && g_BigButtonHover == 0) || nextPrev;
  const u32 blinkWhite = Alpha((0.25f * g_MenuBlink + 0.75f) * 255.0f) | 0xFFFFFF;
  const u32 dimLevel = static_cast<u32>(g_MenuDim * 255.0f) & 0xFF;
  const u32 dimmed = Alpha(g_MenuDim * 0.75f * 255.0f) | (dimLevel << 16) | (dimLevel << 8) | dimLevel;

  f32 sx = scale ? scale->x : 1.0f, sy = scale ? scale->y : 1.0f;
  f32 x = position->x, y = position->y;
  sx *= 0.875f;
  if (item == g_MenuHotItem) {
    sx *= 1.2f;
    sy *= 1.2f;
    y -= 2.5f * sy;
  }
  const f32 width = Text_GetWidth(sx, text) * 3.0f;

  if (focusLook && screen != kScreenMissionSelect) {
    if (ItemHighlight* h = Gui_ItemAnimFind(position)) {
      x -= 2.0f * h->level;
      y -= 1.0f * h->level;
    } else {
      Gui_ItemAnimCreate(g_HudTextures[kHudInterface], position, nullptr, 0, 0);
    }
  }
  if (grey) {
    Text_Draw(x, y, 0xFF7D7D7D, sx, sy, 0, text);
    return 0.85f * width;
  }

  const bool hot = item == g_MenuHotItem;
  u32 colour = hot ? 0xFFFFFFFF : dimmed;
  bool draw = true;
  if (screen == kScreenControl && item != 98 && item != 99) {
    if (hot && !CursorInClip()) {
      const u32 g = static_cast<u32>(g_MenuGlow * 255.0f) & 0xFF;
      colour = (g << 24) | (g << 16) | (g << 8) | g;
    } else if (item == g_ControlPage - 80) {
      colour = blinkWhite;
    } else {
      colour = 0xFF7D7D7D;
    }
  } else if (screen == kScreenMissionSelect) {
    if ((item == 0 && g_MissionSelectPage == 0) || (item == 1 && g_MissionSelectPage >= 1))
      draw = false;
    if (nextPrev) colour = Alpha(g_MenuBlink * 255.0f) | 0xFFFFFF;
  } else if (screen == kScreenMainMenu && (item == 1 || item == 2)) {
    colour = hot ? blinkWhite : dimmed;
  } else if (screen == kScreenLocalScores && item != 99) {
    colour = item == g_ScoreCategory ? blinkWhite : 0xFF7D7D7D;
  }
  if (draw) Text_Draw(x, y, colour, sx, sy, 0, text);
  return 0.85f * width;
}
