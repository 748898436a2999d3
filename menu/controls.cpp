// The Control screen (70) with its three binding pages, the Controller
// screen (75), the calibration (76) and its end (77).
#include "engine/engine.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

namespace {

// The band in which the items of the scrolling pages react.
void SetClipBand(const MenuLayout& l, f32 y) {
  g_ItemClipRect.left = 0;
  g_ItemClipRect.top = static_cast<i32>(y) + 40;
  g_ItemClipRect.right = static_cast<i32>(l.W);
}

}  // namespace

void ControlScreens_DrawControl(const MenuLayout& l) {
  Menu_DrawTitle(L"Control", 0, 0);
  const f32 y = l.y0 + l.rowUnit;
  SetClipBand(l, y);
  const Vec2 page{l.x0 + 180.0f * l.sx, y};
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawBindingPage(g_ControlPage, &page, &scale);

  static const wchar_t* const kPages[3] = {L"Movement", L"Weapons/Mouse", L"Game"};
  const Vec2 gs{l.gs, l.gs};
  Vec2 p{l.x0 + 32.0f * l.sx + g_MenuTransition, l.y0 + 2.0f * l.rowUnit};
  for (i32 i = 0; i < 3; ++i) {
    const f32 width = Gui_MenuItem(&p, kPages[i], &gs, i, 1, 0);
    // No focus moves while a binding waits for its key.
    if (g_BindingCaptureRow == -1 && g_MenuTransition == 0.0f && Gui_IsMouseOver(&p, width, l.rowHeight)) {
      g_MenuHotItem = i;
      g_MenuAnim.hover = 1;
      g_MenuAnim.clicked = 1;
    }
    p.y += l.rowUnit;
  }
  static const wchar_t* const kDescriptions[3] = {L"Adjust movement control options", L"Adjust weapon control options",
                                                  L"Adjust game control options"};
  MenuScreen_Describe(kDescriptions, 3);
}

void ControlScreens_DrawController(const MenuLayout& l) {
  Menu_DrawTitle(L"Control", 0, 0);
  const f32 y = l.y0 + l.rowUnit;
  SetClipBand(l, y);
  g_ControlPage = 85;
  const Vec2 page{l.x0, y};
  const Vec2 scale{l.sx, l.sy};
  Menu_DrawControllerPage(85, &page, &scale);
}

void ControlScreens_DrawCalibrate(const MenuLayout& l) {
  Menu_DrawTitle(L"Calibrate Controller", 0, 0);
  g_CalibrationStep = Input_CalibrationScreen(l.x0 + 32.0f * l.sx, l.y0 + 40.0f * l.sy, g_CalibrationStep);
  if (g_CalibrationStep == 17) {
    Menu_SetScreen(kScreenOptions);
    g_MenuItemCount = Menu_GetItemCount(kScreenOptions);
  }
}

void ControlScreens_DrawCalibrated(const MenuLayout& l) {
  Menu_DrawTitle(L"Calibration Complete", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  MenuScreen_Item(l, &p, L"OK", 0);
}
