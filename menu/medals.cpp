// Small shared helpers: the medal sprites of a mission's stars, the crosshair
// colour ramp and the skill-panel gate.
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"

namespace {

i32 MedalTexture(i32 stars) { return stars <= 5 ? kHudBronze : (stars <= 10 ? kHudSilver : kHudGold); }

Vec2 MedalScale() {
  return {static_cast<f32>(Gfx_GetScreenWidth()) / 2560.0f, static_cast<f32>(Gfx_GetScreenHeight()) / 1600.0f};
}

u32 PulseWhite() { return (static_cast<u32>(g_MenuAnim.pulse * 255.0f) << 24) | 0xFFFFFF; }

}  // namespace

f32 Gui_DrawMedalSprite(f32 x, f32 y, i32 stars, u8 fade) {
  const Vec2 scale = MedalScale();
  Sprite_DrawTexture(g_HudTextures[MedalTexture(stars)], x, y, &scale, nullptr, fade ? PulseWhite() : 0xFFFFFFFF, 0, 0);
  return 32.0f * scale.x;
}

void Gui_DrawMedal(f32 x, f32 y, i32 stars, u8 newStar) {
  if (stars < 1 && !newStar) return;
  i32 n = stars < 15 ? stars : 15;
  if (newStar) ++n;
  i32 count = n;
  if (n >= 6) count -= 5;
  if (n >= 11) count -= 5;
  const Vec2 scale = MedalScale();
  const i32 texture = n < 6 ? kHudBronze : (n <= 10 ? kHudSilver : kHudGold);
  for (i32 i = 0; i < count; ++i) {
    const f32 mx = x + i * 32.0f * scale.x, my = y + 3.0f;
    if (newStar) {
      const u32 colour = i == count - 1 ? PulseWhite() : 0xFFFFFFFF;
      Sprite_DrawTexture(g_HudTextures[texture], mx, my, &scale, nullptr, colour, 0, 0);
    } else {
      Gui_DrawMedalSprite(mx, my, n, 0);
    }
  }
}

u32 Crosshair_ColorFromSetting(i32 v) {
  if (v > 90) return 0xFFFFFFFF;
  if (v > 80) return 0xFF202020;
  if (v > 70) return 0xFFFF0000;
  if (v > 60) return 0xFFFF7E00;
  if (v > 50) return 0xFFFFDE00;
  if (v > 40) return 0xFFB4FF00;
  if (v > 30) return 0xFF00FFBA;
  if (v > 20) return 0xFF00C0FF;
  if (v > 10) return 0xFF005AFF;
  if (v == 10) return 0xFF7E8D4B;
  return 0xFFDE00FF;
}

bool Hud_CanOpenSkillPanel() {
  if (g_GameSettings.minimalhud) return false;
  if (Game_GetClock() > 60.0f) return false;
  if (!Players_AnyAlive() || Net_IsOnlineGame()) return false;
  return !g_PerkPanelOpen;
}
