// Small world-anchored and text-entry elements: remote players' names, the
// king-of-the-hill meter and crown, the chat entry line, and forgetting a
// destroyed actor.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "render/render.h"
#include "world/world.h"

using namespace hud;

void Hud_DrawPlayerNames() {
  const f32 s = Gui_GetScale() * 0.75f;
  for (i32 slot = 0; slot < kPlayerSlots; ++slot) {
    CActor* a = SlotActor(slot);
    if (!a || !Actor_TestFlag26(a)) continue;
    Vec3 p;
    Actor_GetPosition(a, &p);
    Vec2 sp;
    if (!Gfx_WorldToScreen(nullptr, p, &sp)) continue;
    const wchar_t* name = Player_GetName(static_cast<u32>(slot));
    if (name && name[0]) Text_Draw(sp.x, sp.y + 16, 0xFFFFFFFF, s, s, kTextAlignCentre, name);
  }
}

void Hud_DrawKothPlayerPanel(i32 slot) {
  CActor* a = SlotActor(slot);
  Vec2 sp;
  if (!a || !Gfx_WorldToScreen(nullptr, a->position, &sp)) return;
  const f32 k = ScreenW() / 2560;
  Hud_DrawKingPointsMeter(sp.x - 143 * k / 2, sp.y + 2 * k, k, a->kingPoints, 0xE1FFFFFF);
}

void Hud_DrawKingIcon(CActor* king) {
  Vec2 sp;
  if (!king || !Gfx_WorldToScreen(nullptr, king->position, &sp)) return;
  const f32 k = ScreenW() / 2560 * 0.75f;
  const Vec2 scale{k, k};
  Sprite_DrawTexture(Tex(kHudKingIcon), sp.x - 16 * k, sp.y + 2 * k - 36 * k, &scale, nullptr, 0xE1FFFFFF, 0, 0);
}

namespace {
f32 ChatBase() { return Gfx_GetScreenWidth() >= 1024 ? 960.0f : 780.0f; }
f32 ChatX() {
  const f32 x = (ScreenW() - ChatBase()) / 2;
  return x < 368 ? x : 368;
}
}  // namespace

void Hud_DrawChatBackdrop() {
  const TexRect r{0, 0, 256, 128};
  const Vec2 scale{ChatBase() / 256, 1.5625f};
  Sprite_DrawTexture(Tex(kHudLobbyBack), ChatX(), ScreenH() - 320, &scale, &r, 0xE5FFFFFF, 0, 0);
}

void Hud_DrawChatInput() {
  if (g_KeyState[kKeyEscape]) {
    g_ChatInput[0] = 0;
    g_ChatCursor = 0;
    g_ChatState[0] = 0;
    return;
  }
  if (!g_ChatState[0]) return;
  Hud_DrawChatBackdrop();
  const f32 x = ChatX() + 8, y = ScreenH() - 320 + 192 - Gui_GetHeightScale();
  const f32 s = Gui_GetScale() * 0.7f;
  wchar_t line[160];
  std::swprintf(line, 160, L"SAY: %ls", g_ChatInput);
  Text_Draw(x, y, 0xFFFFFFFF, s, s, 0, line);
  // The caret: the line cut after the caret with "_" drawn over it.
  const i32 n = static_cast<i32>(std::wcslen(g_ChatInput));
  const i32 caret = g_ChatCursor < 0 ? 0 : (g_ChatCursor > n ? n : g_ChatCursor);
  std::swprintf(line, 160, L"SAY: %.*ls_", caret, g_ChatInput);
  Text_Draw(x, y, 0xFFFFFFFF, s, s, 0, line);
}

void Hud_ForgetActor(CActor* actor) {
  if (!actor) return;
  for (CActor*& t : g_CursorTargets)
    if (t == actor) t = nullptr;
}
