// Bars and labels over what the players point at and over players being
// revived, the voice-chat speakers, and the class screen's modifier gauge.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

using namespace hud;

namespace {

constexpr u32 kBarColour = 0xFFFF320A;  // orange-red
constexpr f32 kReviveSeconds = 2.5f;

bool Project(const CActor* a, Vec2* out) { return Gfx_WorldToScreen(nullptr, Vec3{a->position.x, 1, a->position.z}, out); }

bool HasLabel(const CActor* a) { return a->displayName[0] != 0; }

bool IsPickup(const CActor* a) { return (Actor_IsCollectible(a) && HasLabel(a)) || a->objectKind == 1; }

void DrawTargetBar(CActor* t) {
  Vec2 s;
  if (!Project(t, &s)) return;
  if (IsPickup(t)) {
    Actor_DrawOverheadText(t);
  } else if (t->isEnemy && !Actor_IsBoss(t)) {
    Hud_DrawTinyBar(s.x, s.y, 0xFFFFFFFF, Clamp(t->health, 0, 100), nullptr);
  } else if (IsRemote(t)) {
    Hud_DrawCaptionBar(s.x, s.y, kBarColour, Clamp(t->health, 0, 100), nullptr);
  } else if (Actor_IsIntactBarricade(t)) {
    Hud_DrawCaptionBar(s.x, s.y, kBarColour, Clamp(Actor_GetBarricadeIntegrity(t), 0, 100), nullptr);
  }
}

}  // namespace

void Hud_DrawWorldBars() {
  if (g_GameSettings.minimalhud) return;
  Hud_RefreshCursorTargets();
  for (CActor* t : g_CursorTargets)
    if (t) DrawTargetBar(t);
  const bool together = LocalCoop() || Net_IsOnlineGame();
  for (CActor* a = Actor_GetListHead(); a; a = a->next) {
    if (Actor_IsCollectible(a) && a->overheadValue > 0 && HasLabel(a)) Actor_DrawOverheadText(a);
    Vec2 s;
    if (a->showHealthBar && a->health > 0 && Project(a, &s)) {
      const RegObject* def = Actor_GetDefinition(a);
      wchar_t caption[64] = {};
      if (def) std::swprintf(caption, 64, L"%hs", def->objectName.c_str());
      Hud_DrawCaptionBar(s.x, s.y, kBarColour, Clamp(a->health, 0, 100), caption);
    }
    if (together && Actor_IsPlayerCharacter(a) && a->health > 0 && a->reviveProgress > 0 && Project(a, &s)) {
      // The revive takes 2.5 s: longer progress still shows a full bar.
      Hud_DrawCaptionBar(s.x, s.y, kBarColour, Clamp(a->reviveProgress / kReviveSeconds, 0, 1) * 100, L"Reviving..");
    }
  }
}

void Hud_DrawVoiceIcons() {
  if (!g_GameSettings.voiceenable) return;
  for (i32 slot = 0; slot < kPlayerSlots; ++slot) {
    CActor* a = SlotActor(slot);
    if (!a || !Tex(kHudSpeakerIcon) || !Voice_IsPlayerTalking(static_cast<u32>(slot))) continue;
    Vec2 s;
    if (!Gfx_WorldToScreen(nullptr, Vec3{a->position.x + 11.811f, a->position.y, a->position.z}, &s)) continue;
    const f32 k = 0.6f * ScreenW() / 1680;
    const Vec2 scale{k, k};
    Sprite_DrawTexture(Tex(kHudSpeakerIcon), s.x, s.y, &scale, nullptr, 0xFFFFFFFF, 0, 0);
  }
}

void ClassSelect_DrawGauge(i32, f32 x, f32 y, f32 value, const wchar_t* label, const wchar_t* help) {
  const f32 s = ScreenH() / 1080;
  const Vec2 box{x, y - 32 * s};
  const bool hovered = Gui_IsMouseOver(&box, 256 * s, 32 * s);
  const u32 colour = hovered ? 0xFFFFFFFF : Argb(255, 229, 229, 229);
  const Vec2 scale{s, s};
  const TexRect frame{0, 68, 256, 90};
  Sprite_DrawTexture(Tex(kHudInterface2), x, y, &scale, &frame, colour, 0, 0);
  const f32 v = Clamp(value - 80, 0, 40);
  const TexRect fill{0, 91, static_cast<i32>(v * 6.4f), 114};
  if (fill.right > 0) Sprite_DrawTexture(Tex(kHudInterface2), x, y, &scale, &fill, colour, 0, 0);
  if (label) Text_Draw(x, y - 4 * s, colour, s / 2, s / 2, 0, label);
  wchar_t text[64];
  std::swprintf(text, 64, L"%d/100%%", static_cast<i32>(value));
  Text_Draw(x + 254 * s, y - 4 * s, colour, s / 2, s / 2, kTextAlignRight, text);
  if (hovered && help) Hud_AddMessage(help, 5, 4.0f);
}
