// The world-anchored aids around each local player: the grenade count at
// the feet, the red arrow towards the zombie hit last, and online the
// team-mate arrows, names, crowns and comms bubbles.
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/query.h"
#include "world/world.h"

f32 g_GuideArrowPulse = 0;
f32 g_GuideArrowPulseDir = 1;

using namespace hud;

namespace {


f32 GroundDistance(const Vec3& a, const Vec3& b, Vec3* unit) {
  const f32 dx = b.x - a.x, dz = b.z - a.z;
  const f32 d = std::sqrt(dx * dx + dz * dz);
  if (unit) *unit = d > 0 ? Vec3{dx / d, 0, dz / d} : Vec3{0, 0, 1};
  return d;
}

// The heading from one point to another, radians. Turned by it, arrow.tga
// (tip at the bottom of the texture) points at the target on the screen;
// pl1arrow.tga, tip at the top, is turned half a turn more.
f32 Heading(const Vec3& from, const Vec3& to) { return static_cast<f32>(Math_HeadingDegrees(from, to)) * kDegToRad; }

void DrawBubble(i32 slot, f32 x, f32 y) {
  if (Player_GetCommsPhrase(static_cast<u32>(slot)) == -1) return;
  f32 sx = 1, sy = 1;
  Player_GetCommsPhraseFade(static_cast<u32>(slot), &sx, &sy);
  const wchar_t* text = Player_GetCommsPhraseText(static_cast<u32>(slot));
  if (text) Text_Draw(x, y, 0xFFFFB100, sx, sy, kTextAlignCentre, text);
}

void DrawGuideArrow(CActor* self) {
  if (Settings_GetConfigFlags() & 2) return;
  f32 d = 0;
  CActor* z = World_FindLastHitZombie(&self->position, &d, self);
  if (!z || Sys_TimeGetTime() - z->lastHitTime >= 8000) return;
  Vec3 u;
  d = GroundDistance(self->position, z->position, &u);
  if (!(d > 78.74f)) return;
  const Vec3 at = self->position + u * (0.1f * d + 39.37f);
  Vec2 s;
  if (!Gfx_WorldToScreen(nullptr, Vec3{at.x, 1, at.z}, &s)) return;
  const f32 size = (d / 39.37f * 0.05f + ScreenW() / 1680) * 0.85f;
  const Vec2 scale{size, size};
  Sprite_DrawTexture(Tex(kHudArrow), s.x, s.y, &scale, nullptr, (Channel(g_GuideArrowPulse) << 24) | 0xFF0000,
                     Heading(self->position, z->position), 0);
}

void DrawTeamMates(i32 slot, CActor* self) {
  const f32 W = ScreenW();
  for (i32 other = 0; other < kPlayerSlots; ++other) {
    CActor* o = SlotActor(other);
    if (other == slot) {
      Vec2 s;
      if (Gfx_WorldToScreen(nullptr, self->position, &s)) DrawBubble(slot, s.x, s.y - 32);
      continue;
    }
    if (!o || !Actor_TestFlag26(o)) continue;
    Vec3 u;
    const f32 d = GroundDistance(self->position, o->position, &u);
    Vec2 s;
    if (d <= 196.85f) {
      if (Gfx_WorldToScreen(nullptr, o->position, &s)) DrawBubble(other, s.x, s.y - 32);
      continue;
    }
    const Vec3 at = self->position + u * (0.1f * d + 39.37f);
    if (!Gfx_WorldToScreen(nullptr, Vec3{at.x, 1, at.z}, &s)) continue;
    const f32 size = d / 39.37f * 0.05f + W / 1680;
    const Vec2 scale{size, size};
    const u32 colour = o->health > 0 ? 0xFFFFFFFF : 0xFFFF0000;
    const f32 turn = Heading(self->position, o->position) + kPi;
    Sprite_DrawTexture(Tex(kHudPl1Arrow), s.x, s.y, &scale, nullptr, colour, turn, 0);
    const f32 ts = Gui_GetScale() * 0.75f;
    if (const wchar_t* name = Player_GetName(static_cast<u32>(other))) Text_Draw(s.x, s.y + 32, colour, ts, ts, 0, name);
    if (Game_IsKingOfTheHill() && o->isHillLeader) {
      const Vec2 ks{W / 2560, W / 2560};
      Sprite_DrawTexture(Tex(kHudKingIcon), s.x - 32, s.y + 32, &ks, nullptr, colour, 0, 0);
    }
    DrawBubble(other, s.x, s.y - 32);
  }
}

}  // namespace

void Hud_DrawStatusPanel(i32 slot, f32 dt) {
  if (slot < 0 || slot > 3 || !Tex(kHudArrow)) return;
  CActor* a = SlotActor(slot);
  if (!a || IsRemote(a)) return;
  // No weapon row is a grenade weapon, so the count never moves to the cursor.
  if (Game_GetType() != kGameSurvival) {
    Vec2 s;
    if (Gfx_WorldToScreen(nullptr, a->position, &s)) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", a->grenades);
      Hud_DrawDigits(text, s.x + 24, s.y + 24, 0xFFFFFFFF);
      const f32 k = 0.55f * Clamp(ScreenW() / 1280, 0, 1.25f);
      const Vec2 scale{k, k};
      Sprite_DrawTexture(Tex(kHudGrenadeGui), s.x, s.y + 20, &scale, nullptr, 0xFFFFFFFF, 0, 0);
    }
  }
  Swing(g_GuideArrowPulse, g_GuideArrowPulseDir, 8, dt, 0, 1);
  i32 arrowSlot = slot;
  if (LocalCoop()) {
    arrowSlot = -1;
    for (i32 s = 0; s < kPlayerSlots && arrowSlot < 0; ++s)
      if (!Player_IsDead(static_cast<u32>(s))) arrowSlot = s;
  }
  if (arrowSlot == slot) DrawGuideArrow(a);
  if (Net_IsOnlineGame() && !Game_IsKingOfTheHill()) DrawTeamMates(slot, a);
}
