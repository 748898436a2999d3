// The weapon panel at the bottom of the screen: portrait, weapon icons,
// name and badge, health, grenades, magazine and the king-of-the-hill
// points. Remote players of an online game get a compact panel.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "online/online.h"
#include "render/render.h"
#include "world/world.h"

using namespace hud;

namespace {

constexpr u32 kWhite = 0xFFFFFFFF;

i32 PortraitTexture(i32 playerClass) {
  switch (playerClass) {
    case 0: return kHudClassSniper;
    case 1: return kHudClassGunner;
    case 2: return kHudClassMedic;
    default: return kHudClassScout;
  }
}

}  // namespace

void Hud_GetWeaponPanelRect(i32 slot, i32 position, f32* x, f32* y, f32* w, f32* h, bool* compact) {
  const f32 W = ScreenW(), H = ScreenH();
  const f32 k = Clamp(W / 1280.0f, 0, 1.25f);
  const bool small = Net_IsOnlineGame() && IsRemote(SlotActor(slot));
  f32 pw, ph, px;
  if (!small) {
    pw = 256 * k;
    ph = 108 * k;
    px = (256 * k + 40 * k) * static_cast<f32>(position) + 40;
    if (position == 1 && TwoPlayerCoop()) px = W - 40 - pw;
  } else {
    pw = 198 * k;
    ph = 86 * k;
    px = 256 * k + 40 + 20 * k + (20 * k + pw) * static_cast<f32>(position - 1);
  }
  if (x) *x = px;
  if (y) *y = H - ph - 32;
  if (w) *w = pw;
  if (h) *h = ph;
  if (compact) *compact = small;
}

// The points meter: frame and fill of 14 pixels per point (ten points win).
void Hud_DrawKingPointsMeter(f32 x, f32 y, f32 scale, i32 points, u32 colour) {
  GfxTexture* sheet = Tex(kHudLobbyBack);
  const Vec2 s{scale, scale};
  const TexRect frame{43, 241, 186, 255};
  Sprite_DrawTexture(sheet, x, y, &s, &frame, colour, 0, 0);
  const i32 p = points < 0 ? 0 : (points > 10 ? 10 : points);
  const TexRect fill{43, 226, 43 + 14 * p, 240};
  if (p > 0) Sprite_DrawTexture(sheet, x, y, &s, &fill, colour, 0, 0);
}

void Hud_DrawWeaponPanel(i32 slot, i32 position) {
  if (slot < 0 || slot > 3) return;
  CActor* a = SlotActor(slot);
  if (!a) return;
  const f32 k = Clamp(ScreenW() / 1280.0f, 0, 1.25f);
  f32 x = 0, y = 0, pw = 0, ph = 0;
  bool compact = false;
  Hud_GetWeaponPanelRect(slot, position, &x, &y, &pw, &ph, &compact);

  GfxTexture* art = Tex(kHudLobbyBack);
  const TexRect back{0, 0, 256, 128};
  const Vec2 backScale{pw / 256, ph / 128};
  Sprite_DrawTexture(art, x, y, &backScale, &back, 0xBFFFFFFF, 0, 0);

  const f32 ps = compact ? 0.5f * k : 0.8f * k;
  const Vec2 portraitScale{ps, ps};
  Sprite_DrawTexture(Tex(PortraitTexture(a->playerClass)), compact ? x + 8 : x - 24 * k, compact ? y + 16 * k : y - 24 * k,
                     &portraitScale, nullptr, kWhite, 0, 0);

  const f32 is = compact ? 0.5f * k : 0.7f * k;
  const Vec2 iconScale{is, is};
  const Vec2 iconPos{x + 72 * k, y + 16 * k};
  Hud_DrawWeaponIcon(&iconPos, &iconScale, a->weapon, a->weaponLocked, 0);
  if (!compact && g_GameSettings.showsecondaryweapon) {
    const Vec2 otherPos{x, y - 100 * k};
    Hud_DrawWeaponIcon(&otherPos, &iconScale, a->previousWeapon, a->previousWeaponLocked, 1);
  }

  const wchar_t* name = Net_IsOnlineGame() ? Player_GetName(static_cast<u32>(slot)) : Player_GetDisplayName(static_cast<u32>(slot));
  const f32 nx = compact ? x + 8 : x + 80 * k, ny = compact ? y + 6 : y + 10;
  const f32 ns = compact ? 0.45f * k : 0.55f * k;
  const f32 w = name ? Text_Draw(nx, ny, kWhite, ns, ns, 0, name) : 0.0f;
  // Badges 1..8: a larger number has no cell of its own.
  const i32 badge = a->playerRank > 8 ? 8 : a->playerRank;
  if (badge >= 1) {
    const TexRect cell{32 * (badge - 1), 158, 32 * (badge - 1) + 32, 208};
    const Vec2 bs{0.8f * is, 0.8f * is};
    Sprite_DrawTexture(art, nx + w + 8, ny, &bs, &cell, kWhite, 0, 0);
  }

  const f32 xr = x + pw - 8;
  const f32 ts = compact ? 0.6f * k : 0.65f * k;
  const f32 icon = compact ? 0.5f * k : 0.55f * k;
  const Vec2 iconS{icon, icon};
  wchar_t text[32];
  std::swprintf(text, 32, L"%d", static_cast<i32>(a->health));
  Text_Draw(xr, y + 6, kWhite, ts, ts, kTextAlignRight, text);
  Sprite_DrawTexture(Tex(kHudIconHealing), xr - 46 * k, y + 8, &iconS, nullptr, kWhite, 0, 0);
  const bool koth = Game_IsKingOfTheHill();
  if (koth && a->isHillLeader) {
    const Vec2 ks{0.5f * k, 0.5f * k};
    Sprite_DrawTexture(Tex(kHudKingIcon), xr - 67 * k, y + 8, &ks, nullptr, kWhite, 0, 0);
  }
  const WeaponDef* weapon = WeaponTable_Get(a->weapon);
  if (!compact) {
    // Melee rows carry no magazine.
    if (weapon && !weapon->isMelee) {
      const i32 clip = Actor_GetClipSize(a, false);
      if (a->reloadTimer > 0) std::swprintf(text, 32, L"0/%d", clip);
      else std::swprintf(text, 32, L"%d/%d", a->clipAmmo, clip);
      Text_Draw(xr, y + ph - 48 * k, kWhite, 1.2f * k, 1.2f * k, kTextAlignRight, text);
    }
  } else {
    std::swprintf(text, 32, L"x%d", Actor_GetLevel(a));
    Text_Draw(xr, y + ph - 24 * k, kWhite, 0.6f * k, 0.6f * k, kTextAlignRight, text);
  }
  std::swprintf(text, 32, L"%d", a->grenades);
  Text_Draw(xr, y + 6 + 30 * k, kWhite, ts, ts, kTextAlignRight, text);
  Sprite_DrawTexture(Tex(kHudIconGrenade), xr - 46 * k, y + 8 + 30 * k, &iconS, nullptr, kWhite, 0, 0);

  if (koth) Hud_DrawKingPointsMeter(x + 12, y + ph - (compact ? 12 : 18) * k, 0.55f * k, a->kingPoints, kWhite);
  if (!compact && !a->isHillLeader && g_HudRoundValues[0] > 0 && weapon)
    Text_Draw(x + 8, y + ph - 30 * k, 0xBFFFFFFF, 0.5f * k, 0.5f * k, 0, weapon->displayName);
}
