// The option rows (a label on the left, the value on the right), the screen
// title, the auto-perk list tabs and the bottom back bar. A row is drawn,
// hit-tested and handled in one call and returns the new value.
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "render/render.h"
#include "world/world.h"

i32 g_AutoPerkListIndex = 0;

namespace {

constexpr u32 kWhite = 0xFFFFFFFF, kGrey = 0xFF7D7D7D;

f32 ScreenW() { return static_cast<f32>(Gfx_GetScreenWidth()); }
f32 ScreenH() { return static_cast<f32>(Gfx_GetScreenHeight()); }
bool Narrow() { return Gfx_GetScreenWidth() < 1024; }

bool ButtonHeld() {
  u8 now = 0, before = 0;
  Input_GetLeftButton(&now, &before);
  return now && before;
}
bool PadPressed(u16 bit) { return g_UseController && (Input_GetPadState(Input_GetActivePadIndex())->pressed & bit); }
bool PadRight() { return PadPressed(0x0008); }
bool PadLeft() { return PadPressed(0x0004); }

void TakeFocus(i32 item) {
  g_MenuHotItem = item;
  g_MenuAnim.hover = 1;
  g_MenuAnim.clicked = 1;
}

Vec2 GuiScale() {
  f32 s = Gui_GetScale();
  return {s, s};
}

// How a screen narrows the value column.
enum Narrowing { kNarrow70, kNarrow70Lobby, kNarrowToggle };

f32 ValueColumn(Narrowing n) {
  f32 w = ScreenW() * 0.3f + 80.0f;
  const i32 screen = Menu_GetScreen();
  if (screen == kScreenControl) w *= 0.5f;
  if (n == kNarrowToggle && screen == kScreenCoopClasses) w *= 0.5f;
  if (n != kNarrow70 && (screen == kScreenGameSettings || screen == kScreenLocalCoop)) w *= 0.7f;
  if (Narrow()) w = 420.0f;
  return w;
}

// One cycling row kind: the step of each input (0 = not read).
struct CycleKind {
  i32 click, padRight, padLeft, enter;
  bool white;
  Narrowing narrowing;
};

i32 Wrap(i32 v, i32 count) {
  if (count <= 0) return 0;
  if (v >= count) return 0;
  if (v < 0) return count - 1;
  return v;
}

// The shared behaviour of the cycling rows.
i32 CycleRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled, const CycleKind& k,
             i32 count, const wchar_t* text, i32 (*step)(i32 value, i32 by, i32 count) = nullptr) {
  if (!p) return value;
  const f32 w = ValueColumn(k.narrowing);
  const bool hover = Gui_IsMouseOver(p, w, Gui_GetRowHeight());
  auto apply = [&](i32 by) { value = step ? step(value, by, count) : Wrap(value + by, count); };
  u32 valueColour = disabled ? kGrey : colour;
  if (!disabled) {
    if (hover) {
      TakeFocus(item);
      if (k.click && Gui_WasLeftClicked()) apply(k.click);
    }
    if (hover || g_MenuHotItem == item) {
      if (k.padRight && PadRight()) apply(k.padRight);
      if (k.padLeft && PadLeft()) apply(k.padLeft);
      if (k.enter && Input_WasKeyPressed(kKeyEnter)) apply(k.enter);
      if (k.white) valueColour = kWhite;
    }
  }
  const Vec2 gs = GuiScale();
  Gui_MenuItem(p, label, &gs, item, 1, 0);
  Text_Draw(p->x + w + 76, p->y, valueColour, gs.x, gs.y, kTextAlignRight, text);
  return value;
}

const wchar_t* Pick(i32 v, std::initializer_list<const wchar_t*> texts) {
  i32 i = 0;
  const wchar_t* last = L"";
  for (const wchar_t* t : texts) {
    last = t;
    if (i++ == v) return t;
  }
  return v < 0 ? *texts.begin() : last;
}

const wchar_t* WeaponName(i32 row) {
  if (row < 0 || row >= g_WeaponCount) return L"";
  return g_WeaponTable[row].displayName;
}

// Melee rows 0, 2 and 4 in turn.
i32 MeleeStep(i32 value, i32, i32) { return value == 0 ? 2 : value == 2 ? 4 : 0; }

// The shared look of the toggles.
struct ToggleKind {
  bool clickNeedsFocus;  // the click only acts with the focus
  bool arrows;           // Right and Left arrows flip it
  bool enter;            // Enter and the d-pad left flip it
};

u8 ToggleRow(const Vec2* p, const wchar_t* label, u32 colour, u8 value, i32 item, u8 disabled, const ToggleKind& k,
             f32 valueX, f32 w, const wchar_t* onText = L"On", bool canFlip = true) {
  if (!p) return value;
  const bool hover = Gui_IsMouseOver(p, w, Gui_GetRowHeight());
  const bool wasFocused = g_MenuHotItem == item;
  u8 v = value;
  u32 valueColour = disabled ? kGrey : colour;
  if (!disabled) {
    if (hover) TakeFocus(item);
    const bool focused = hover || g_MenuHotItem == item;
    bool flip = false;
    if (hover && Gui_WasLeftClicked() && (!k.clickNeedsFocus || wasFocused || hover)) flip = true;
    if (focused) {
      if (PadRight()) flip = true;
      if (k.enter && (PadLeft() || Input_WasKeyPressed(kKeyEnter))) flip = true;
      if (k.arrows && (Input_WasKeyPressed(kKeyRight) || Input_WasKeyPressed(kKeyLeft))) flip = true;
    }
    if (flip && canFlip) v = v ? 0 : 1;
  }
  const Vec2 gs = GuiScale();
  Gui_MenuItem(p, label, &gs, item, 1, 0);
  Text_Draw(valueX, p->y, valueColour, gs.x, gs.y, kTextAlignRight, value ? onText : L"Off");
  return v;
}

// The plain-text toggles of the control pages.
u8 PlainToggle(const Vec2* p, const wchar_t* label, u8 value, i32 item, u8 disabled, f32 w, u32 idle, bool whenFocused) {
  if (!p) return value;
  const bool hover = Gui_IsMouseOver(p, w, Gui_GetRowHeight());
  u8 v = value;
  if (!disabled) {
    if (hover) TakeFocus(item);
    const bool focused = hover || g_MenuHotItem == item;
    if (focused && (PadRight() || (hover && Gui_WasLeftClicked()) || Input_WasKeyPressed(kKeyRight) ||
                    Input_WasKeyPressed(kKeyLeft)))
      v = v ? 0 : 1;
  }
  const bool lit = hover || (whenFocused && g_MenuHotItem == item);
  const u32 c = disabled ? kGrey : (lit ? kWhite : idle);
  const Vec2 gs = GuiScale();
  Text_Draw(p->x, p->y, c, gs.x, gs.y, 0, label);
  Text_Draw(p->x + w + 36, p->y, c, gs.x, gs.y, kTextAlignRight, value ? L"On" : L"Off");
  return v;
}

f32 SliderOffset() {
  f32 o = Narrow() ? 356.0f : ScreenW() * 0.3f;
  if (Menu_GetScreen() == kScreenControl) {
    o *= 0.75f;
    if (Narrow()) o -= 24.0f;
  }
  return o;
}

i32 Slider(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, i32 multiplier, u8 disabled,
           bool unlimited) {
  value = std::clamp(value, 0, 100);
  if (!p) return value;
  const f32 o = SliderOffset();
  const bool hover = Gui_IsMouseOver(p, o, Gui_GetRowHeight());
  u32 c = disabled ? kGrey : colour;
  if (!disabled && hover) {
    TakeFocus(item);
    c = kWhite;
  }
  const Vec2 gs = GuiScale();
  Gui_MenuItem(p, label, &gs, item, 1, 0);
  TextureHandle slider = g_MenuTextures[kMenuSlider];
  i32 tw = 0, th = 0;
  Texture_GetSize(slider, &tw, &th);
  const f32 W = static_cast<f32>(tw);
  const TexRect track{0, 0, tw, 9}, knob{7, 11, 25, 31};
  Sprite_DrawTexture(slider, p->x + o, p->y, nullptr, &track, c, 0, 0);
  const f32 knobX = p->x + o + value * W * 0.975f / 100.0f - 7.0f, knobY = p->y - 2.0f;
  Sprite_DrawTexture(slider, knobX, knobY, nullptr, &knob, c, 0, 0);
  if (unlimited && value >= 100)
    Text_Draw(p->x + o + W + 12, p->y - 4, c, 0.8f * gs.x, 0.8f * gs.y, 0, L"Unlimited");
  else
    Text_DrawF(p->x + o + W + 12, p->y - 4, c, 0.8f * gs.x, 0.8f * gs.y, 0, L"%d", value * multiplier);
  if (disabled) return value;

  u8 now = 0, before = 0;
  Input_GetLeftButton(&now, &before);
  if (!now) g_SliderDragRow = 99;
  const ScreenRect knobBox{static_cast<i32>(knobX), static_cast<i32>(knobY), static_cast<i32>(knobX) + 16,
                           static_cast<i32>(knobY) + 16};
  if (now && !before && Input_IsCursorInRect(knobBox)) g_SliderDragRow = item;
  // Without the slider texture the track has no width: no drag then.
  const i32 span = static_cast<i32>(W * 0.975f);
  if (g_SliderDragRow == item && span > 0) {
    i32 cx = 0, cy = 0;
    Input_GetCursorPos(&cx, &cy, 0);
    value = std::clamp((cx - static_cast<i32>(p->x + o)) * 100 / span, 0, 100);
  }
  if (g_MenuHotItem == item || hover) {
    if (unlimited) {
      const i16 stick = Input_GetPadState(Input_GetActivePadIndex())->thumbLX;
      if (g_UseController && stick > 0.5f * 32767) value = std::min(value + 1, 100);
      else if (g_UseController && stick < -0.5f * 32767) value = std::max(value - 1, 0);
    } else if (PadRight()) {
      value = std::min(value + 1, 100);
    } else if (PadLeft()) {
      value = std::max(value - 1, 0);
    }
    if (Input_WasKeyPressed(kKeyRight)) value = std::min(value + 1, 100);
    else if (Input_WasKeyPressed(kKeyLeft)) value = std::max(value - 1, 0);
  }
  return value;
}

// The action name whose binding byte this is.
const std::string* ActionOf(const u8* binding) {
  for (const std::string& a : Settings_BindingActions())
    if (Settings_FindBinding(a) == binding) return &a;
  return nullptr;
}

// Stores the new code through the engine's rebinding rule, which frees the
// code from the action of the same kind that held it (255 keys, 18 pads).
void Rebind(u8* binding, u8 code, bool pad) {
  if (const std::string* action = ActionOf(binding)) {
    Input_Bind(*action, code);
    return;
  }
  u8* holder = pad ? Input_FindControllerBinding(code) : Input_FindButtonBinding(code);
  if (holder && holder != binding) *holder = pad ? kUnboundPad : kUnboundKey;
  *binding = code;
}

i32 BindingRow(const Vec2* p, const wchar_t* label, u8* binding, i32 item, u8 disabled, bool pad) {
  if (!p || !binding) return -1;
  f32 o = ScreenW() * 0.3f + 80.0f;
  if (pad || Menu_GetScreen() == kScreenControl) o *= 0.75f;
  if (Narrow()) o = 240.0f;
  const bool hover = Gui_IsMouseOver(p, o, Gui_GetRowHeight());
  if (g_BindingCaptureRow == -1 && !disabled && hover && Gui_WasLeftClicked()) {
    g_BindingCaptureRow = item;
    return -1;
  }
  if (g_BindingCaptureRow != -1 && hover && ButtonHeld()) return -1;
  if (!pad) g_ConfirmSuppress = 1;
  const i32 capturePad = Input_GetActivePadIndex();
  if (pad && g_BindingCaptureRow != -1 && XInput_GetNewButton(capturePad) == kBindB) g_MenuInputClock = 0;

  const bool waiting = g_BindingCaptureRow == item;
  bool lit = waiting || (hover && g_BindingCaptureRow == -1) || (pad && g_MenuHotItem == item);
  u32 c = disabled ? kGrey : (lit ? kWhite : (pad ? 0xFF969696 : kGrey));
  const Vec2 gs = GuiScale();
  Text_Draw(p->x, p->y, c, gs.x, gs.y, 0, label);
  if (waiting) {
    Text_Draw(p->x + o, p->y, disabled ? kGrey : kWhite, gs.x, gs.y, 0, pad ? L"press button" : L"press key");
    const i32 code = pad ? XInput_GetNewButton(capturePad) : Input_GetFirstPressedKey();
    if (code > 0) {
      g_BindingCaptureRow = -1;
      Rebind(binding, static_cast<u8>(code), pad);
      return code;
    }
    return -1;
  }
  wchar_t name[64] = {};
  const bool named = pad ? (*binding != kUnboundPad && XInput_GetButtonName(*binding, name, 64, 1))
                         : (*binding != kUnboundKey && Input_GetKeyDisplayName(*binding, name, 64, 1));
  Text_Draw(p->x + o, p->y, c, gs.x, gs.y, 0, named && name[0] ? name : L"not assigned");
  return -1;
}

i32 DropDown(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled, i32 count,
             const wchar_t* (*text)(i32, wchar_t*), bool modes) {
  if (!p) return value;
  const f32 w = ValueColumn(kNarrow70);
  const Vec2 gs = GuiScale();
  const bool hover = Gui_IsMouseOver(p, w, Gui_GetRowHeight());
  if (!disabled && hover) TakeFocus(item);
  Gui_MenuItem(p, label, &gs, item, 1, 0);
  wchar_t buf[64];
  Text_Draw(p->x + w + 76, p->y, disabled ? kGrey : colour, gs.x, gs.y, kTextAlignRight, text(value, buf));
  const f32 ax = p->x + w + 84, ay = p->y - 4;
  const Vec2 arrowScale = gs;
  Sprite_DrawTexture(g_HudTextures[g_MenuQuietFocus ? kHudArrowL : kHudArrowR], ax, ay, &arrowScale, nullptr, kWhite, 0, 0);
  const ScreenRect arrow{static_cast<i32>(ax + 8), static_cast<i32>(ay - 8), static_cast<i32>(ax + 64),
                         static_cast<i32>(ay + 56)};
  if (!disabled && Gui_WasLeftClicked() && Input_IsCursorInRect(arrow)) {
    g_MenuQuietFocus = g_MenuQuietFocus ? 0 : 1;
    return value;
  }
  if (g_MenuQuietFocus) {
    const f32 spacing = modes ? ScreenH() / 1024.0f * 24.0f : Gui_GetRowHeight() * 0.8f;
    const f32 es = modes ? gs.x : 0.9f * gs.x;
    f32 x = p->x + w + 140, y = p->y;
    for (i32 i = 0; i < count; ++i) {
      if (!modes && y + spacing > ScreenH() - 120) {
        x += 200;
        y = p->y;
      }
      const Vec2 box{x + 16, y};
      const bool over = Gui_IsMouseOver(&box, 132, 0.9f * spacing);
      Text_Draw(x, y, over ? kWhite : (modes ? colour : kGrey), es, es, 0, text(i, buf));
      if (over && !disabled && Gui_WasLeftClicked()) {
        g_MenuQuietFocus = 0;
        return i;
      }
      y += spacing;
    }
  }
  if (!disabled && (hover || g_MenuHotItem == item)) {
    if (PadRight()) value = Wrap(value + 1, count);
    if (PadLeft()) value = Wrap(value - 1, count);
    if (hover && Gui_WasLeftClicked()) value = Wrap(value + 1, count);
    if (Input_WasKeyPressed(kKeyRight)) value = Wrap(value + 1, count);
    else if (Input_WasKeyPressed(kKeyLeft)) value = Wrap(value - 1, count);
  }
  return value;
}

const wchar_t* ModeText(i32 i, wchar_t* buf) {
  const auto& modes = g_VideoSettings.modes;
  if (i < 0 || i >= static_cast<i32>(modes.size())) return L"";
  std::swprintf(buf, 64, L"%dx%d", modes[i].width, modes[i].height);
  return buf;
}

const wchar_t* WeaponText(i32 i, wchar_t*) { return WeaponName(i); }

}  // namespace

i32 Menu_ShadowsRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  const i32 count = SoftShadows_IsEnabled() ? 4 : 1;
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, 0, 1, true, kNarrow70}, count,
                  Pick(value, {L"Off(No shadows)", L"Hard shadows", L"Soft shadows", L"PCS shadows"}));
}

i32 Menu_FullscreenRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, -1, 0, -1, true, kNarrow70}, 3,
                  Pick(value, {L"On", L"Off", L"Off(Borderless)"}));
}

i32 Menu_DetailRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, 0, -1, false, kNarrow70}, 3,
                  Pick(value, {L"Low", L"Medium", L"High"}));
}

// Hovered, the row takes the focus like every other row, so that a click on
// it steps the row and does not confirm the item that held the focus.
i32 Menu_ZombieLevelRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, 0, -1, true, kNarrow70}, 3,
                  Pick(value, {L"1 (Normal)", L"1/2 (Easy)", L"1/4 (Easiest)"}));
}

i32 Menu_ZombieSpeedRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, 0, -1, true, kNarrow70}, 3,
                  Pick(value, {L"Fast", L"Normal", L"Slow"}));
}

i32 Menu_WeaponRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, 0, -1, true, kNarrow70}, g_WeaponCount,
                  WeaponName(value));
}

i32 Menu_DefaultMeleeRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, 0, 1, false, kNarrow70}, 5, WeaponName(value),
                  MeleeStep);
}

i32 Menu_DifficultyRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, -1, 0, true, kNarrow70Lobby}, 3,
                  Pick(value, {L"Easy", L"Normal", L"Hard"}));
}

i32 Menu_FriendlyFireRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, -1, 0, true, kNarrow70Lobby}, 3,
                  Pick(value, {L"Off", L"Low", L"High"}));
}

i32 Menu_PermissionsRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, -1, 0, true, kNarrow70Lobby}, 2,
                  value == 0 ? L"Public Game" : L"Friends-Only Game");
}

void Menu_FormatGameChoice(i32 value, bool coop, wchar_t* out, size_t size) {
  struct Choice {
    const wchar_t *mode, *map;
  };
  static constexpr Choice kCoop[12] = {
      {L"Free Play", L"Warehouse"},  {L"Free Play", L"Gas Station"}, {L"Free Play", L"Cemetery"},
      {L"Survival", L"Gas Station"}, {L"Barricade", L"Factory"},     {L"Barricade", L"Oil Platform"},
      {L"Barricade", L"Bridgehead"}, {L"Barricade", L"The Farm"},    {L"Barricade", L"Prison"},
      {L"Barricade", L"Asylum"},     {L"Barricade", L"Cemetery"},    {L"Barricade", L"The Field"}};
  static constexpr Choice kOnline[12] = {
      {L"Free Play", L"Warehouse"},    {L"Free Play", L"Gas Station"}, {L"Free Play", L"Cemetery"},
      {L"Barricade", L"Factory"},      {L"Barricade", L"Oil Platform"}, {L"Barricade", L"The Farm"},
      {L"Barricade", L"Bridgehead"},   {L"Barricade", L"Prison"},       {L"Barricade", L"Asylum"},
      {L"Barricade", L"Cemetery"},     {L"Barricade", L"The Field"},    {L"Survival", L"Gas Station"}};
  const i32 v = std::max(value, 0);
  if (!coop && v >= 12) {
    std::swprintf(out, size, L"%ls", L"King of the Hill");
    return;
  }
  const Choice& c = coop ? kCoop[std::min(v, 11)] : kOnline[v];
  std::swprintf(out, size, L"%ls - %ls", c.mode, c.map);
}

i32 Menu_GameChoiceRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  const bool coop = Game_GetNetMode() == kNetLocalCoop;
  wchar_t text[96];
  Menu_FormatGameChoice(value, coop, text, 96);
  return CycleRow(p, label, colour, value, item, disabled, {1, 1, -1, 0, true, kNarrow70Lobby}, coop ? 12 : 13, text);
}

i32 Menu_AspectRatioRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled) {
  i32 value = g_VideoSettings.vid_aspectratio;
  if (!p) return value;
  const f32 w = ValueColumn(kNarrow70);
  const bool hover = Gui_IsMouseOver(p, w, Gui_GetRowHeight());
  const bool wasFocused = g_MenuHotItem == item;
  const i32 shown = value;
  if (!disabled) {
    if (hover) TakeFocus(item);
    if (hover && wasFocused && Gui_WasLeftClicked()) value = Wrap(value + 1, 4);
    if (hover || g_MenuHotItem == item) {
      if (PadRight()) value = Wrap(value + 1, 4);
      if (Input_WasKeyPressed(kKeyRight)) value = Wrap(value + 1, 4);
      else if (Input_WasKeyPressed(kKeyLeft)) value = Wrap(value - 1, 4);
    }
  }
  const Vec2 gs = GuiScale();
  Gui_MenuItem(p, label, &gs, item, 1, 0);
  const wchar_t* texts[4] = {L"Auto", L"Standard", L"Wide 16:10", L"Wide 16:9"};
  Text_Draw(p->x + w + 76, p->y, disabled ? kGrey : colour, gs.x, gs.y, kTextAlignRight,
            shown >= 0 && shown < 4 ? texts[shown] : L"");
  return value;
}

u8 Menu_OptionToggle(const Vec2* p, const wchar_t* label, u32 colour, u8 value, i32 item, u8 disabled) {
  if (!p) return value;
  const f32 w = ValueColumn(kNarrowToggle);
  const f32 x = p->x + w + (Menu_GetScreen() == kScreenControl ? 52.0f : 76.0f);
  return ToggleRow(p, label, colour, value, item, disabled, {false, false, true}, x, w);
}

u8 Menu_VsyncRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled) {
  if (!p) return g_VideoSettings.vid_vsync;
  const f32 w = ValueColumn(kNarrow70);
  return ToggleRow(p, label, colour, g_VideoSettings.vid_vsync, item, disabled, {true, true, false}, p->x + w + 76, w);
}

u8 Menu_PlayerIndicatorRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled) {
  if (!p) return g_GameSettings.showplayerindicator;
  const f32 w = ValueColumn(kNarrow70);
  return ToggleRow(p, label, colour, g_GameSettings.showplayerindicator, item, disabled, {true, true, false},
                   p->x + w + 76, w);
}

u8 Menu_AntialiasingRow(const Vec2* p, const wchar_t* label, u32 colour, i32 item, u8 disabled) {
  const u8 value = g_VideoSettings.vid_antialiasing;
  if (!p) return value;
  const bool offered = g_VideoSettings.multisample4x || g_VideoSettings.multisample2x;
  const f32 w = ValueColumn(kNarrow70);
  const wchar_t* on = g_VideoSettings.multisample4x ? L"4x" : (g_VideoSettings.multisample2x ? L"2x" : L"");
  return ToggleRow(p, label, offered ? colour : kGrey, value, item, disabled || !offered, {true, true, false},
                   p->x + w + 76, w, on, offered);
}

u8 Menu_PlainToggleRow(const Vec2* p, const wchar_t* label, u32, u8 value, i32 item, u8 disabled) {
  f32 w = ScreenW() * 0.3f + 80.0f;
  if (Menu_GetScreen() == kScreenControl) w *= 0.75f;
  if (Narrow()) w = 236.0f;
  return PlainToggle(p, label, value, item, disabled, w, 0xFFC8C8C8, false);
}

u8 Menu_PadToggleRow(const Vec2* p, const wchar_t* label, u32, u8 value, i32 item, u8 disabled) {
  const f32 w = Narrow() ? 236.0f : (ScreenW() * 0.3f + 80.0f) * 0.75f;
  return PlainToggle(p, label, value, item, disabled, w, 0xFF969696, true);
}

u8 Menu_PadButtonRow(const Vec2* p, const wchar_t* label, u32, i32 item, u8 disabled) {
  if (!p) return 0;
  const f32 w = ScreenW() * 0.3f + 80.0f;
  const bool hover = Gui_IsMouseOverRow(p, w);
  if (!disabled && hover) TakeFocus(item);
  const bool focused = hover || g_MenuHotItem == item;
  const u32 c = disabled ? kGrey : (focused ? kWhite : 0xFF969696);
  const Vec2 gs = GuiScale();
  Text_Draw(p->x, p->y, c, gs.x, gs.y, 0, label);
  if (disabled || !focused) return 0;
  return (PadRight() || (hover && Gui_WasLeftClicked())) ? 1 : 0;
}

i32 Menu_OptionSlider(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, i32 multiplier, u8 disabled) {
  return Slider(p, label, colour, value, item, multiplier, disabled, false);
}

i32 Menu_OptionSliderUnlimited(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, i32 multiplier,
                               u8 disabled) {
  return Slider(p, label, colour, value, item, multiplier, disabled, true);
}

i32 Menu_ColorPickerRow(const Vec2* p, const wchar_t* label, u32, i32 value, i32 item, u8 disabled) {
  if (!p) return value;
  const f32 o = SliderOffset();
  const bool hover = Gui_IsMouseOver(p, o, Gui_GetRowHeight());
  auto add = [&] { value = value + 10 > 100 ? 0 : value + 10; };
  if (!disabled && hover) {
    TakeFocus(item);
    if (Gui_WasLeftClicked()) add();
  }
  const Vec2 gs = GuiScale();
  Gui_MenuItem(p, label, &gs, item, 1, 0);
  TextureHandle slider = g_MenuTextures[kMenuSlider];
  i32 tw = 0, th = 0;
  Texture_GetSize(slider, &tw, &th);
  const f32 fx = ScreenW() / 1280.0f, fy = ScreenH() / 1024.0f;
  const Vec2 scale{fx, fy};
  const TexRect swatch{60, 93, tw, th};
  const f32 sx = p->x + o + 96 - 34 * fx, sy = p->y - 5 * fy;
  Sprite_DrawTexture(slider, sx, sy, &scale, &swatch, Crosshair_ColorFromSetting(value), 0, 0);
  const ScreenRect box{static_cast<i32>(sx + 16), static_cast<i32>(sy + 16), static_cast<i32>(sx + 16 + 35 * fy),
                       static_cast<i32>(sy + 16 + 68 * fx)};
  if (!disabled) {
    if (!hover && Gui_WasLeftClicked() && Input_IsCursorInRect(box)) add();
    if (hover || g_MenuHotItem == item) {
      if (PadRight()) add();
      if (Input_WasKeyPressed(kKeyRight)) value = std::min(value + 10, 100);
      else if (Input_WasKeyPressed(kKeyLeft)) value = std::max(value - 10, 0);
    }
  }
  return value;
}

i32 Menu_VideoModeRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return DropDown(p, label, colour, value, item, disabled, static_cast<i32>(g_VideoSettings.modes.size()), ModeText, true);
}

i32 Menu_WeaponListRow(const Vec2* p, const wchar_t* label, u32 colour, i32 value, i32 item, u8 disabled) {
  return DropDown(p, label, colour, value, item, disabled, g_WeaponCount, WeaponText, false);
}

i32 Menu_KeyBindingRow(const Vec2* p, const wchar_t* label, u32, u8* binding, i32 item, u8 disabled) {
  return BindingRow(p, label, binding, item, disabled, false);
}

i32 Menu_PadBindingRow(const Vec2* p, const wchar_t* label, u32, u8* binding, i32 item, u8 disabled) {
  return BindingRow(p, label, binding, item, disabled, true);
}

f32 Menu_DrawTitle(const wchar_t* title, u32 flags, u8 raised) {
  if (!title) return 0;
  // Titles come from mission and profile names and from the network: the
  // copy is bounded.
  wchar_t upper[128];
  size_t n = 0;
  for (; n + 1 < std::size(upper) && title[n]; ++n) {
    const wchar_t c = title[n];
    upper[n] = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  }
  upper[n] = 0;
  const f32 W = ScreenW(), H = ScreenH();
  const f32 x = W * 0.13203125f;
  f32 y = H * (Menu_GetScreen() == kScreenProfile ? 0.2222222f : 0.30555555f);
  f32 s = 1.35f * Gui_GetScale();
  if (raised) y -= 40.0f * s;
  if (n > 16 && W <= 1280) s *= 0.9f;
  return Text_Draw(x, y, 0x72FFFFFF, s, s, flags, upper);
}

void Menu_DrawPerkListTabs() {
  const f32 W = ScreenW(), H = ScreenH();
  const f32 s = 0.65f * Gui_GetScale();
  const f32 x = W * 0.45f, y = H * 0.30972221f + 6 * s;
  const f32 tw = Text_DrawF(x, y, kWhite, s, s, 0, L"%ls %d", L"LIST", g_AutoPerkListIndex + 1);
  const f32 rs = W / 1680.0f * 0.65f;
  const Vec2 scale{rs, rs};
  const bool padIdle = g_UseController && Input_CountXInputPads() > 0 && Input_GetCursorIdleTime() > 2.0f;
  for (i32 i = 0; i < 3; ++i) {
    const f32 rx = x + tw + 8 + i * 36 * rs, ry = y + 12 * s - 8;
    Sprite_DrawTexture(g_HudTextures[i == g_AutoPerkListIndex ? kHudRadioOn : kHudRadioOff], rx, ry, &scale, nullptr,
                       kWhite, 0, 0);
    const ScreenRect box{static_cast<i32>(rx), static_cast<i32>(ry), static_cast<i32>(rx + 32 * rs),
                         static_cast<i32>(ry + 32 * rs)};
    if (!padIdle && Gui_WasLeftClicked() && Input_IsCursorInRect(box)) g_AutoPerkListIndex = i;
  }
}

bool Menu_DrawBackBar() {
  TextureHandle sheet = g_HudTextures[kHudInterface2];
  const f32 W = ScreenW(), H = ScreenH();
  const f32 x = 0.13203125f * W, y = 0.8916667f * H;
  const TexRect bar{0, 0, 192, 26}, button{0, 28, 192, 55}, line{0, 60, 255, 64};
  Sprite_DrawTexture(sheet, x, y, nullptr, &bar, 0x7FFFFFFF, 0, 0);
  const Vec2 at{x + 230, y};
  const bool over = Gui_IsMouseOver(&at, 140, 28) && Menu_GetScreen() != kScreenLobbyRoom;
  Sprite_DrawTexture(sheet, at.x, at.y, nullptr, &button, over ? 0xD8FFFFFF : 0x7FFFFFFF, 0, 0);
  const Vec2 stretch{0.796875f * W / 256.0f, 1.0f};
  Sprite_DrawTexture(sheet, x, 0.8784722f * H, &stretch, &line, 0x7FFFFFFF, 0, 0);
  return over;
}
