// The HUD texture set shared by the HUD, the menus and the lobby screens,
// and the drawing primitives built on it: bars, the mission strip, weapon
// icons, the mouse pointer and the power-up names.
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "platform/system/system.h"
#include "render/render.h"

const char* const kHudTextureFiles[kHudTextureCount] = {
    "textures\\gui\\interface.tga", "textures\\gui\\interface2.tga", "textures\\gui\\reload.tga",
    "textures\\gui\\cross.tga", "textures\\gui\\pointer.tga", "textures\\gui\\pointerhand.tga",
    "textures\\gui\\dualarrows.tga", "textures\\gui\\arrow.tga", "textures\\gui\\pl1arrow.tga",
    "textures\\gui\\arrowl.tga", "textures\\gui\\arrowr.tga", "textures\\gui\\profileback.tga",
    "textures\\fx\\damageindicator.tga", "textures\\fx\\damageindicatorb.tga", "textures\\gui\\selectorback.tga",
    "textures\\gui\\breachpoint.tga", "textures\\gui\\weaponrange.tga", "textures\\gui\\levelup.tga",
    "textures\\gui\\levelup2.tga", "textures\\gui\\buttona.tga", "textures\\gui\\buttonb.tga",
    "textures\\gui\\buttonx.tga", "textures\\gui\\buttonu.tga", "textures\\gui\\buttond.tga",
    "textures\\gui\\buttonl.tga", "textures\\gui\\buttonr.tga", "textures\\gui\\target1.tga",
    "textures\\gui\\target2.tga", "textures\\gui\\target3.tga", "textures\\gui\\target4.tga",
    "textures\\gui\\targeth1.tga", "textures\\gui\\targeth2.tga", "textures\\gui\\targeth3.tga",
    "textures\\gui\\targeth4.tga", "textures\\gui\\tutarrow1.tga", "textures\\gui\\tutarrow2.tga",
    "textures\\gui\\weaponicons.tga", "textures\\gui\\weaponiconsl.tga", "textures\\gui\\weaponicons2.tga",
    "textures\\gui\\weaponicons2l.tga", "textures\\gui\\weaponicons3.tga", "textures\\gui\\weaponicons3l.tga",
    "textures\\gui\\innergradient.tga", "textures\\gui\\lobbyback.tga", "textures\\speakericon.tga",
    "textures\\bronze.tga", "textures\\silver.tga", "textures\\gold.tga", "textures\\classgunner.tga",
    "textures\\classmedic.tga", "textures\\classscout.tga", "textures\\classsniper.tga",
    "textures\\classselection.tga", "textures\\iconspeed.tga", "textures\\iconhealing.tga",
    "textures\\icontargeting.tga", "textures\\iconarmor.tga", "textures\\icongrenade.tga",
    "textures\\iconreloadspeed.tga", "textures\\guiarrowr.tga", "textures\\gui\\kingicon.tga",
    "textures\\gui\\clockicon.tga", "textures\\gui\\zombieicon.tga", "textures\\gui\\bossicon.tga",
    "textures\\gui\\radioon.tga", "textures\\gui\\radiooff.tga", "textures\\gui\\staminaicon.tga",
    "textures\\gui\\perkarmor.tga", "textures\\gui\\perkhealth.tga", "textures\\gui\\perkoffense.tga",
    "textures\\gui\\perkupgrade.tga", "textures\\gui\\perkdexterity.tga", "textures\\gui\\perktargeting.tga",
    "textures\\gui\\perkpowerup.tga", "textures\\gui\\perkscoring.tga", "textures\\gui\\grenadegui.tga",
    "textures\\gui\\f1.tga", "textures\\gui\\f2.tga", "textures\\gui\\f3.tga", "textures\\gui\\f4.tga",
    "textures\\gui\\b1.tga", "textures\\gui\\b2.tga", "textures\\gui\\b3.tga", "textures\\gui\\b4.tga",
    "textures\\gui\\b5.tga", "textures\\gui\\b6.tga", "textures\\gui\\b7.tga", "textures\\gui\\b8.tga",
    "textures\\gui\\k1.tga", "textures\\gui\\mapsel.tga",
};

GfxTexture* g_HudTextures[kHudTextureCount] = {};
f32 g_WeaponIconSheetSize[2] = {0, 0};
u8 g_HudDragHint = 0;

namespace {

i32 g_fadeLevel = 0;
u32 g_fadeTime = 0;

bool IsPadGlyph(i32 i) { return i >= kHudButtonA && i <= kHudButtonR; }

u32 WithAlpha(u32 rgb, f32 alpha) { return (static_cast<u32>(static_cast<i32>(255 * alpha)) << 24) | (rgb & 0xFFFFFF); }

// A background strip, a fill strip w pixels wide from the fill rectangle's
// left edge, and an optional caption.
void DrawBar(f32 x, f32 y, const TexRect& back, TexRect fill, i32 w, u32 backColour, u32 fillColour,
             const wchar_t* caption) {
  TextureHandle sheet = g_HudTextures[kHudInterface];
  Sprite_DrawTexture(sheet, x, y, nullptr, &back, backColour, 0, 0);
  fill.right = fill.left + w;
  if (w > 0) Sprite_DrawTexture(sheet, x, y, nullptr, &fill, fillColour, 0, 0);
  if (caption) Text_Draw(x + 50, y - 14, fillColour, 0.4f, 0.4f, kTextAlignCentre, caption);
}

}  // namespace

bool Hud_LoadTextures() {
  Texture_SetOption(0);
  for (i32 i = 0; i < kHudTextureCount; ++i) {
    g_HudTextures[i] = Texture_Load(kHudTextureFiles[i]);
    if (!g_HudTextures[i] && !IsPadGlyph(i)) {
      Console_Printf(L"Hud_LoadTextures(): Failed (%hs)", kHudTextureFiles[i]);
      return false;
    }
    if (i == kHudWeaponIcons) {
      i32 w = 0, h = 0;
      if (Texture_GetSize(g_HudTextures[i], &w, &h)) {
        g_WeaponIconSheetSize[0] = static_cast<f32>(w);
        g_WeaponIconSheetSize[1] = static_cast<f32>(h);
      }
    }
  }
  // The score panel's digits; without them only the numbers go missing.
  g_DigitSheetSmall = Texture_Load("textures\\gui\\digits.tga");
  g_DigitSheetLarge = Texture_Load("textures\\gui\\digitslarge.tga");
  Texture_SetOption(1);
  Console_Printf(L"Hud_LoadTextures(): OK");
  return true;
}

void Hud_FreeTextures() {
  for (GfxTexture*& t : g_HudTextures) {
    if (t) Texture_Release(t);
    t = nullptr;
  }
  for (GfxTexture** t : {&g_DigitSheetSmall, &g_DigitSheetLarge}) {
    if (*t) Texture_Release(*t);
    *t = nullptr;
  }
}

void Hud_SetFadeLevel(i32 level) {
  // Kept as the game kept it; nothing reads it.
  g_fadeLevel = level;
  if (level == 255) g_fadeTime = Sys_TimeGetTime();
  (void)g_fadeLevel;
  (void)g_fadeTime;
}

void Hud_DrawCursor() {
  if (!g_HudTextures[kHudPointer]) return;
  if (g_UseController && g_PadIsXInput[kMaxPads] && Input_GetCursorIdleTime() > 2.0f) return;
  i32 x = 0, y = 0;
  Input_GetCursorPos(&x, &y, 0);
  f32 sx = 1, sy = 1;
  Gui_GetScale(&sx, &sy);
  const Vec2 scale{sx, sy};
  TextureHandle t = g_HudDragHint ? g_HudTextures[kHudDualArrows] : g_HudTextures[kHudPointer];
  Sprite_DrawTexture(t, static_cast<f32>(x), static_cast<f32>(y), &scale, nullptr, 0xFFFFFFFF, 0, 0);
}

void Hud_DrawCaptionBarEx(f32 x, f32 y, f32 alpha, f32 fill, const wchar_t* caption) {
  DrawBar(x, y, {155, 245, 255, 255}, {155, 38, 155, 48}, static_cast<i32>(fill), WithAlpha(0xFFFFFF, alpha),
          WithAlpha(0xFF0000, alpha), caption);
}

void Hud_DrawCaptionBar(f32 x, f32 y, u32 colour, f32 fill, const wchar_t* caption) {
  DrawBar(x, y, {155, 245, 255, 255}, {155, 38, 155, 48}, static_cast<i32>(fill), colour, colour, caption);
}

void Hud_DrawThinBar(f32 x, f32 y, u32 colour, f32 fill, const wchar_t* caption) {
  DrawBar(x, y, {0, 0, 90, 6}, {1, 6, 1, 11}, static_cast<i32>(0.89f * fill), colour, colour, caption);
}

void Hud_DrawTinyBar(f32 x, f32 y, u32 colour, f32 fill, const wchar_t* caption) {
  DrawBar(x, y, {63, 249, 89, 253}, {63, 244, 63, 248}, static_cast<i32>(0.26f * fill), colour, colour, caption);
}

void Hud_DrawSmallBar(f32 x, f32 y, f32 value) {
  DrawBar(x, y, {0, 244, 50, 249}, {0, 250, 0, 255}, static_cast<i32>(value / 2), 0xFFFFFFFF, 0xFFFFFFFF, nullptr);
}

void Hud_DrawMissionProgressBar() {
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  const f32 s = W / 1280.0f;
  const Vec2 scale{s, s};
  const f32 x = W / 2 - 128 * s, y = H / 1200.0f * 32.0f;
  const TexRect back{0, 174, 255, 179};
  const TexRect fill{0, 180, static_cast<i32>(256 * Mission_GetProgress()), 185};
  Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, &scale, &back, 0xC8FFFFFF, 0, 0);
  Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, &scale, &fill, 0xC8FFFFFF, 0, 0);
}

void Hud_DrawWeaponIcon(const Vec2* position, const Vec2* scale, i32 weapon, u8 locked, u8 dimmed) {
  // Three sheets of eight: any other index has no icon (a negative one
  // would pick cells outside the sheets, 24 and up another weapon's).
  if (!position || !scale || weapon < 0 || weapon >= 24) return;
  const i32 cw = static_cast<i32>(g_WeaponIconSheetSize[0] * 0.5f);
  const i32 ch = static_cast<i32>(g_WeaponIconSheetSize[1] * 0.25f);
  const i32 c = weapon % 8, column = c % 2, row = c / 2;
  const TexRect rect{column * cw, row * ch, column * cw + cw, row * ch + ch};
  const i32 sheet = kHudWeaponIcons + 2 * (weapon / 8) + (locked ? 1 : 0);
  const u32 colour = dimmed ? 0x96FFFFFF : 0xFFFFFFFF;
  Sprite_DrawTexture(g_HudTextures[sheet], position->x, position->y, scale, &rect, colour, 0, 0);
  if (locked) {
    const TexRect padlock{54, 151, 70, 172};
    Sprite_DrawTexture(g_HudTextures[kHudInterface], position->x, position->y + 16, nullptr, &padlock, colour, 0, 0);
  }
}

const wchar_t* Hud_GetPowerupName(i32 index) {
  static const wchar_t* const kNames[25] = {
      L"Grenades", L"Dynamite", L"Shield", L"Speed", L"Bullet Time", L"", L"Health", L"Shock Chain",
      L"Double Experience", L"Cloak", L"MineLayer", L"Sentry Gun", L"Remote Detonator", L"Bouncing Betty",
      L"Ghost", L"Crush", L"Blaze", L"Fireball", L"Uranium-Tipped Bullets", L"Rammer", L"", L"Rage",
      L"No Reload", L"Flashout", L"Incendiary"};
  if (index < 0 || index >= 25) return L"";
  return kNames[index];
}
