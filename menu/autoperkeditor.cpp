// The auto-perk list editor: the current list as a grid of every perk,
// toggled with the mouse or a pad through the perk code, which also keeps
// the prerequisites.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

constexpr f32 kPadRepeat = 0.15f;

struct EditorState {
  i32 focus = 0;
  f32 repeat = 0;
};
EditorState g_editor;

bool Hidden(i32 id) { return id == 4 || id == 17; }

// The grid position of a shown perk (ids 4 and 17 take none).
i32 PositionOf(i32 id) { return id - (id > 4 ? 1 : 0) - (id > 17 ? 1 : 0); }
i32 IdAt(i32 position) {
  i32 id = position;
  if (id >= 4) ++id;
  if (id >= 17) ++id;
  return id;
}
constexpr i32 kShown = kPerkListSize - 2;

u8* CurrentList() { return g_AutoPerkLists[AutoPerk_GetListIndex()]; }

void Toggle(i32 id) {
  if (id < 0 || id >= kPerkListSize || Hidden(id)) return;
  u8* list = CurrentList();
  if (!list[id]) {
    AutoPerk_Select(id);
    list[id] = 1;
  } else {
    AutoPerk_Deselect(id);
    list[id] = 0;
  }
}

}  // namespace

i32 AutoPerkEditor_Step(i32 id, i32 direction, i32 columnHeight) {
  switch (direction) {
    case 0: {  // up
      i32 n = id - 1;
      if (Hidden(n)) --n;
      return n < 0 ? kPerkListSize - 1 : n;
    }
    case 1: {  // down
      i32 n = id + 1;
      if (Hidden(n)) ++n;
      return n >= kPerkListSize ? 0 : n;
    }
    case 2: {  // one column back
      const i32 p = PositionOf(id) - columnHeight;
      return p >= 0 ? IdAt(p) : id;
    }
    default: {  // one column on
      const i32 p = PositionOf(id) + columnHeight;
      return p < kShown ? IdAt(p) : id;
    }
  }
}

i32 AutoPerkEditor_GetFocus() { return g_editor.focus; }
void AutoPerkEditor_SetFocus(i32 id) { g_editor.focus = id; }

void AutoPerk_EditorScreen(f32 dt, const Vec2* position, i32 enabled) {
  if (!position || !enabled) return;
  if (g_AutoPerkListIndex < 0 || g_AutoPerkListIndex >= kAutoPerkListCount) g_AutoPerkListIndex = 0;
  g_MissionFlags.autoPerkList = static_cast<u32>(g_AutoPerkListIndex);
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  f32 tx = Gui_GetScale() * 0.6f;
  if (W <= 1024) tx *= 0.95f;
  const f32 ty = Gui_GetScale() * 0.7f;
  const f32 iconSx = W / 1920.0f;
  const f32 rowH = 34.0f * iconSx;
  i32 columnHeight = static_cast<i32>((H * 0.95f - position->y) / (rowH > 0 ? rowH : 1.0f));
  if (columnHeight < 1) columnHeight = 1;
  const f32 columnW = W * 0.2f;

  g_editor.repeat += dt;
  if (Hidden(g_editor.focus) || g_editor.focus < 0 || g_editor.focus >= kPerkListSize) g_editor.focus = 0;
  if (g_UseController) {
    const PadState* pad = Input_GetPadState(Input_GetActivePadIndex());
    const u16 pressed = pad->pressed, held = pad->buttons;
    if ((pressed & 0x4000) && Input_CountXInputPads() > 0) {
      g_AutoPerkListIndex = g_AutoPerkListIndex >= 2 ? 0 : g_AutoPerkListIndex + 1;
      g_MissionFlags.autoPerkList = static_cast<u32>(g_AutoPerkListIndex);
    }
    if (Input_GetPadState(0)->pressed & 0x1000) Toggle(g_editor.focus);
    if (g_editor.repeat > kPadRepeat) {
      i32 direction = -1;
      if (pad->leftY > 0.5f || (held & 0x0001)) direction = 0;
      else if (pad->leftY < -0.5f || (held & 0x0002)) direction = 1;
      else if (pad->leftX < -0.5f || (held & 0x0004)) direction = 2;
      else if (pad->leftX > 0.5f || (held & 0x0008)) direction = 3;
      if (direction >= 0) {
        g_editor.focus = AutoPerkEditor_Step(g_editor.focus, direction, columnHeight);
        Sound_PlayRaw("gui\\over.wav", nullptr, 0);
        g_editor.repeat = 0;
      }
    }
  }

  const u8* list = CurrentList();
  for (i32 id = 0; id < kPerkListSize; ++id) {
    if (Hidden(id)) continue;
    const i32 pos = PositionOf(id);
    const f32 x = position->x + static_cast<f32>(pos / columnHeight) * columnW;
    const f32 y = position->y + static_cast<f32>(pos % columnHeight) * rowH;
    const wchar_t* name = Perk_GetName(id);
    const bool on = list[id] != 0;
    const f32 iconW = Gui_DrawPerkCategoryIcon(x, y, Perk_GetIconIndex(id), 0xFFFFFFFF, 1);
    const f32 nx = x + iconW + 4.0f;
    if (on) Quad_DrawColored(x, y, columnW - 8.0f, rowH, 0x64FFFFFF);
    Text_Draw(nx + 1.0f, y + 1.0f, 0xFF6E6E6E, tx, ty, 0, name);
    Text_Draw(nx, y, on ? 0xFFFFFFFF : 0xFF6E6E6E, tx, ty, 0, name);
    const Vec2 at{x, y};
    const bool hovered = Gui_IsMouseOver(&at, columnW - 8.0f, rowH);
    if (hovered || (g_UseController && g_editor.focus == id)) {
      if (hovered && Gui_WasLeftClicked()) Toggle(id);
      wchar_t text[512];
      std::swprintf(text, 512, L"%ls: %ls", name, Perk_GetDescription(id));
      Hud_AddMessage(text, 5, 4.0f);
    }
  }
}
