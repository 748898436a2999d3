// The aiming overlay at a player's cursor: the pulsing target corners, the
// range ring and the reload clock.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

Vec2 g_AimCursor = {};
CActor* g_CursorTargets[4] = {};

using namespace hud;

void Hud_RefreshCursorTargets() {
  for (i32 s = 0; s < kPlayerSlots; ++s) g_CursorTargets[s] = Player_GetActorUnderCursor(static_cast<u32>(s));
}

i32 Hud_ReloadClockFrame(f32 timer, f32 time, i32* percent) {
  // A timer above the reload time would make a negative frame.
  f32 p = time > 0 ? (1 - timer / time) * 100 : 0.0f;
  p = Clamp(p, 0, 99);
  if (percent) *percent = static_cast<i32>(p);
  return static_cast<i32>(p / 10);
}

void Hud_UpdatePlayerOverlay(i32 slot, f32 dt) {
  if (slot < 0 || slot > 3) return;
  CActor* a = SlotActor(slot);
  if (!a || (!(a->health > 0) && !Hud_IsCommsMenuOpen()) || IsRemote(a) || !Tex(kHudCross)) return;

  i32 cx = 0, cy = 0;
  Input_GetCursorPos(&cx, &cy);
  if (PadDriven(a)) {
    if (!g_GameSettings.showcrosshair) return;
    Input_GetPadCursor(Actor_GetNetOwner(a), &cx, &cy);
    cx += 8;
    cy += 8;
  }
  g_AimCursor = {static_cast<f32>(cx), static_cast<f32>(cy)};
  const f32 x = g_AimCursor.x, y = g_AimCursor.y;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  const f32 range = w ? w->range : 0.0f;

  u32 colour = 0xFFFFFFFF;
  CActor* target = g_CursorTargets[slot];
  if (target && Math_Distance3D(target->position, a->position) <= 1.5f * range) {
    colour = 0xFFFF0505;
    g_PulseParams[1] = -1.0f;
  } else {
    if (slot == 0) colour = Crosshair_ColorFromSetting(g_VideoSettings.crosshaircolor);
    g_PulseParams[1] = 1.0f;
  }

  const f32 d = World_GetPulsePhase() * 12 * ScreenW() / 800;
  if (!(Settings_GetConfigFlags() & 1)) {
    Sprite_DrawTexture(Tex(kHudTarget1), x - 14, y - 40 - d, nullptr, nullptr, colour, 0, 0);
    Sprite_DrawTexture(Tex(kHudTarget1 + 1), x - 14, y + 12 + d, nullptr, nullptr, colour, 0, 0);
    Sprite_DrawTexture(Tex(kHudTarget1 + 2), x - 40 - d, y - 14, nullptr, nullptr, colour, 0, 0);
    Sprite_DrawTexture(Tex(kHudTarget1 + 3), x + 12 + d, y - 14, nullptr, nullptr, colour, 0, 0);
  } else {
    Sprite_DrawTexture(Tex(kHudTargetH1), x - 40 - d, y - 40 - d, nullptr, nullptr, colour, 0, 0);
    Sprite_DrawTexture(Tex(kHudTargetH1 + 1), x - 16 + d, y - 40 - d, nullptr, nullptr, colour, 0, 0);
    Sprite_DrawTexture(Tex(kHudTargetH1 + 2), x - 40 - d, y - 16 + d, nullptr, nullptr, colour, 0, 0);
    Sprite_DrawTexture(Tex(kHudTargetH1 + 3), x - 16 + d, y - 16 + d, nullptr, nullptr, colour, 0, 0);
  }

  const f32 decay = 1 - 2 * dt;
  a->rangeRingFactor *= decay > 0.9f ? decay : 0.9f;
  Vec3 aim;
  Actor_GetCursorWorldPoint(a, &aim);
  f32 r = Math_Distance3D(a->position, aim);
  if (r > range) r = range;
  r /= 137.79527f;
  if (r > 3) r = 3;
  // The melee rows (one swing per press, no reload) show a smaller ring.
  if (w && w->autoRate == 1 && w->reloadMs == 0) r *= 0.25f;
  r = r * ScreenW() / 1980;
  const f32 size = a->rangeRingFactor * r;
  const u32 ringColour = a->rangeRingFactor < 0.5f ? Grey4(static_cast<u32>(382.5f * Clamp(a->rangeRingFactor, 0, 1)) & 0xFF)
                                                   : colour;
  const Vec2 ringScale{size, size};
  Sprite_DrawTexture(Tex(kHudWeaponRange), x - 128 * size, y - 128 * size, &ringScale, nullptr, ringColour, 0, 0);

  if (a->reloadTimer > 0 && a->reloadDuration > 0) {
    i32 percent = 0;
    const i32 n = Hud_ReloadClockFrame(a->reloadTimer, a->reloadDuration, &percent);
    f32 rx = x - 32, ry = y - 32;
    Vec2 s;
    if (!g_GameSettings.reloadiconatcursor && Gfx_WorldToScreen(nullptr, a->position, &s)) {
      rx = s.x;
      ry = s.y - 32;
    }
    const TexRect cell{(n % 4) * 64, (n / 4) * 64, (n % 4) * 64 + 64, (n / 4) * 64 + 64};
    Sprite_DrawTexture(Tex(kHudReload), rx, ry, nullptr, &cell, 0xC8FFFAEB, 0, 0);
    Text_DrawF(rx + 20.4f, ry + 21.6f, 0xC8FFFAEB, 0.6f, 0.6f, 0, L"%d", percent);
  }
}
