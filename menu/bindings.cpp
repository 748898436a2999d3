// The binding pages of the Control screen (keyboard and mouse, three pages)
// and the game-pad page of the Controller screen. Each row stores its result
// in the setting itself.
#include "engine/engine.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFF;

enum class RowKind { Key, Toggle, Slider };

struct BindingPageRow {
  const wchar_t* label;
  RowKind kind;
  const char* action;  // key rows: the binding's action
  u8 GameSettings::*flag = nullptr;
  i32 GameSettings::*value = nullptr;
};

// A key or pad binding row; a result of -1 keeps the binding.
void BindRow(const Vec2* p, const wchar_t* label, const char* action, i32 item, bool pad) {
  u8* binding = Settings_FindBinding(action);
  const i32 code = pad ? Menu_PadBindingRow(p, label, kWhite, binding, item, 0)
                       : Menu_KeyBindingRow(p, label, kWhite, binding, item, 0);
  if (code != -1 && binding) *binding = static_cast<u8>(code);
}

bool IsPadBindingItem(i32 item) { return (item >= 1 && item <= 7) || (item >= 11 && item <= 14); }

}  // namespace

void Menu_DrawBindingPage(i32 page, const Vec2* position, const Vec2* scale) {
  if (!position || !scale) return;
  static const BindingPageRow kMovement[] = {
      {L"Forward", RowKind::Key, "+up"},
      {L"Back", RowKind::Key, "+down"},
      {L"Move Left", RowKind::Key, "+left"},
      {L"Move Right", RowKind::Key, "+right"},
      {L"Jump", RowKind::Key, "+jump"},
      {L"Jump Movement Dir.", RowKind::Toggle, nullptr, &GameSettings::jumpinmovementdir},
  };
  static const BindingPageRow kWeapons[] = {
      {L"Reload", RowKind::Key, "+reload"},
      {L"Switch Primary Weapon", RowKind::Key, "+switchweapon"},
      {L"Attack/Fire", RowKind::Key, "+fire"},
      {L"Grenade/Kick", RowKind::Key, "+grenade"},
      {L"Lock Weapon", RowKind::Key, "+weaponhold"},
      {L"Mouse Speed", RowKind::Slider, nullptr, nullptr, &GameSettings::sensitivity},
      {L"Auto Fire", RowKind::Toggle, nullptr, &GameSettings::autofiremouse},
  };
  static const BindingPageRow kGame[] = {
      {L"Select Perk", RowKind::Key, "+selectmodifier"},
      {L"Camera Up", RowKind::Key, "+cameraup"},
      {L"Camera Down", RowKind::Key, "+cameradown"},
      {L"Push-to-Talk", RowKind::Key, "+pushtotalk"},
      {L"Text Chat", RowKind::Key, "+textchat"},
      {L"Enable Comms. Menu", RowKind::Toggle, nullptr, &GameSettings::enablecommsmenu},
      {L"Comms. Menu", RowKind::Key, "+radialmenu"},
  };
  const BindingPageRow* rows = nullptr;
  i32 count = 0;
  switch (page) {
    case 80: rows = kMovement, count = 6; break;
    case 81: rows = kWeapons, count = 7; break;
    case 82:
      rows = kGame;
      // The comms-menu key only while the menu is enabled.
      count = g_GameSettings.enablecommsmenu ? 7 : 6;
      break;
    default: return;
  }
  Vec2 p{position->x + 32.0f * scale->x, position->y + 40.0f * scale->y};
  GameSettings& g = g_GameSettings;
  for (i32 i = 0; i < count; ++i) {
    const BindingPageRow& r = rows[i];
    switch (r.kind) {
      case RowKind::Key: BindRow(&p, r.label, r.action, i, false); break;
      case RowKind::Toggle: g.*r.flag = Menu_PlainToggleRow(&p, r.label, kWhite, g.*r.flag, i, 0); break;
      case RowKind::Slider: g.*r.value = Menu_OptionSlider(&p, r.label, kWhite, g.*r.value, i, 1, 0); break;
    }
    p.y += 22.0f * scale->y;
  }
}

void Menu_DrawControllerPage(i32 page, const Vec2* position, const Vec2* scale) {
  if (!position || !scale || g_ActivePad == -1) return;
  // Pad A on a focused binding row starts its capture, and nothing else
  // happens this frame. Only binding rows: a toggle or button row would hold
  // the capture with nothing to end it.
  if (g_UseController && (Input_GetPadState(0)->pressed & 0x1000) && g_BindingCaptureRow != g_MenuHotItem &&
      IsPadBindingItem(g_MenuHotItem)) {
    g_BindingCaptureRow = g_MenuHotItem;
    return;
  }
  if (page != 85) return;
  GameSettings& g = g_GameSettings;
  Vec2 p{position->x + 32.0f * scale->x, position->y + 40.0f * scale->y};
  const f32 step = 15.0f * 0.95f * scale->y;
  auto next = [&] { p.y += step; };

  const u8 use = Menu_PadToggleRow(&p, L"Use Controller", kWhite, g.usecontroller, 0, 0);
  if (use != g.usecontroller) {
    g.usecontroller = use;
    g_UseController = use;
  }
  next();
  static const wchar_t* const kFirst[7] = {L"Jump",        L"Reload",      L"Switch Primary Weapon", L"Attack/Fire",
                                           L"Grenade/Kick", L"Lock Weapon", L"Select Perk"};
  static const char* const kFirstActions[7] = {"+jump_controller",       "+reload_controller",
                                               "+switchweapon_controller", "+fire_controller",
                                               "+grenade_controller",    "+weaponhold_controller",
                                               "+selectmodifier_controller"};
  for (i32 i = 0; i < 7; ++i) {
    BindRow(&p, kFirst[i], kFirstActions[i], 1 + i, true);
    next();
  }
  const u8 feedback = Menu_PadToggleRow(&p, L"Force Feedback", kWhite, g.forcefeedback, 8, 0);
  if (feedback != g.forcefeedback) {
    g.forcefeedback = feedback;
    if (!feedback) {
      XInput_StopAllRumble();
      XInput_StopMotors();
    }
  }
  next();
  g.autofire = Menu_PadToggleRow(&p, L"Auto Fire", kWhite, g.autofire, 9, 0);
  next();
  g.showcrosshair = Menu_PadToggleRow(&p, L"Show Crosshairs", kWhite, g.showcrosshair, 10, 0);
  next();
  static const wchar_t* const kSecond[4] = {L"Camera Up", L"Camera Down", L"Push-to-Talk", L"Comms. Menu"};
  static const char* const kSecondActions[4] = {"+cameraup_controller", "+cameradown_controller",
                                                "+pushtotalk_controller", "+radialmenu_controller"};
  for (i32 i = 0; i < 4; ++i) {
    BindRow(&p, kSecond[i], kSecondActions[i], 11 + i, true);
    next();
  }
  g.swapjoystickyaxis = Menu_PadToggleRow(&p, L"Swap Joystick Y Axis", kWhite, g.swapjoystickyaxis, 15, 0);
  next();
  // Calibration and the reset only for a pad that is not a mapped controller.
  if (Input_IsXInputPad(g_ActivePad)) return;
  if (Menu_PadButtonRow(&p, L"Calibrate Controller", kWhite, 16, 0)) {
    g_CalibrationStep = 0;
    Input_ResetCalibrationMap();
    Menu_SetScreen(kScreenCalibrate);
    return;
  }
  next();
  if (Menu_PadButtonRow(&p, L"Reset to defaults", kWhite, 17, 0)) Settings_ResetSection(9);
}
