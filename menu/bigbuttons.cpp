// The large bottom buttons of the set-up, lobby and video screens, and the
// CONTINUE bar of a halted tutorial step.
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/online.h"
#include "render/render.h"

namespace {

struct ButtonLayout {
  f32 hs, x, w, captionY;
};

ButtonLayout Layout(bool right, bool narrow) {
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  ButtonLayout l;
  l.hs = H / 1200.0f;
  l.x = W * 0.13203125f + (right ? W / 2560.0f * 420.0f : 0.0f);
  l.w = W / 2560.0f * (narrow ? 360.0f : 460.0f);
  l.captionY = H * 0.8138889f - 10.0f * l.hs;
  return l;
}

u8 BigButton(const wchar_t* caption, const wchar_t* tooltip, bool testHover, bool narrow, bool right) {
  const ButtonLayout l = Layout(right, narrow);
  const f32 H = static_cast<f32>(Gfx_GetScreenHeight());
  const Vec2 box{l.x, l.captionY - 16.0f * l.hs};
  const bool hovered = testHover && Gui_IsMouseOver(&box, l.w, 52.0f * l.hs);
  const Vec2 key{l.x, l.captionY};
  f32 shiftX = 0, shiftY = 0;
  if (hovered) {
    if (ItemHighlight* h = Gui_ItemAnimFind(&key)) {
      shiftX = -3.0f * h->level;
      shiftY = -2.0f * h->level;
    }
    if (tooltip && tooltip[0]) Hud_AddMessage(tooltip, 5, 4.0f);
  }
  const u32 colour = hovered ? 0xFFFFFFFF : 0x7FFFFFFF;
  const TexRect line{0, 60, 255, 64};
  const Vec2 stretch{l.w / 256.0f, 1.0f};
  TextureHandle sheet = g_HudTextures[kHudInterface2];
  Sprite_DrawTexture(sheet, l.x + shiftX, H * 0.80138886f + shiftY, &stretch, &line, colour, 0, 0);
  Sprite_DrawTexture(sheet, l.x + shiftX, H * 0.80138886f + shiftY + 46.0f * l.hs, &stretch, &line, colour, 0, 0);
  if (hovered) {
    g_BigButtonHover = right ? (narrow ? 4 : 3) : (narrow ? 2 : 1);
    if (!Gui_ItemAnimFind(&key)) {
      if (!right) Gui_ItemAnimPurge();
      Gui_ItemAnimCreate(g_HudTextures[kHudInterface], &key, nullptr, 0, right ? 98 : 99);
    }
  }
  f32 s = Gui_GetScale();
  Text_Draw(l.x + shiftX, l.captionY + shiftY, colour, s, s, hovered ? 384u : 0u, caption);
  return hovered ? 1 : 0;
}

}  // namespace

u8 Gui_BigButtonLeft(const wchar_t* caption, const wchar_t* tooltip, u8 noHover, u8 narrow) {
  return BigButton(caption, tooltip, !noHover, narrow != 0, false);
}

u8 Gui_BigButtonRight(const wchar_t* caption, const wchar_t* tooltip, u8 narrow) {
  return BigButton(caption, tooltip, true, narrow != 0, true);
}

void Gui_LobbyListButtons(const Vec2*, u8* leftHovered, u8* rightHovered) {
  if (leftHovered) *leftHovered = 0;
  if (rightHovered) *rightHovered = 0;
  const i32 screen = Menu_GetScreen();
  const wchar_t* left = screen == kScreenGameSettings ? L"CREATE GAME"
                        : (screen == kScreenLobbyList || screen == kScreenJoiningServer) ? L"JOIN GAME"
                                                                                          : L"START";
  const u8 l = Gui_BigButtonLeft(left, L"", 0, 1);
  const u8 r = Gui_BigButtonRight(L"BACK", L"", 1);
  if (l || r) Hud_RemoveMessagesOfType(5);
  if (leftHovered) *leftHovered = l;
  if (rightHovered) *rightHovered = r;
}

void Gui_LobbyRoomButtons(const Vec2*, u8* leftHovered, u8* rightHovered) {
  if (leftHovered) *leftHovered = 0;
  if (rightHovered) *rightHovered = 0;
  const wchar_t* right;
  if (Lobby_IsLocalLeader()) right = Lobby_IsForceReadyShown() ? L"FORCE READY" : L"START GAME";
  else if (Lobby_GetGameProgress() == 0 || g_LobbySettings.gameChoice == 12)
    right = Lobby_IsLocalReady() ? L"SET NOT READY" : L"SET READY";
  else right = g_JoinState.joining ? L"JOINING" : L"JOIN GAME";
  const u8 l = Gui_BigButtonLeft(L"INVITE FRIENDS", L"", 0, 1);
  const u8 r = Gui_BigButtonRight(right, L"", 1);
  if (l || r) Hud_RemoveMessagesOfType(5);
  if (leftHovered) *leftHovered = l;
  if (rightHovered) *rightHovered = r;
}

void Gui_BackSaveButtons(const Vec2*, u8* secondHovered, u8* backHovered) {
  if (secondHovered) *secondHovered = 0;
  if (backHovered) *backHovered = 0;
  const i32 screen = Menu_GetScreen();
  const bool profileSave = screen == kScreenProfile && g_ProfileUiFlags[0];
  const bool narrow = g_VideoApplyPending || screen == kScreenLobbyList;
  u8 back = Gui_BigButtonLeft(profileSave ? L"SAVE" : L"BACK", L"", 0, narrow ? 1 : 0);
  if (profileSave && Gui_WasConfirmed(0)) back = 1;
  u8 second = 0;
  if (g_VideoApplyPending) second = Gui_BigButtonRight(L"SAVE", L"", 1);
  else if (screen == kScreenLobbyList) second = Gui_BigButtonRight(L"CREATE GAME", L"", 1);
  if (back || second) Hud_RemoveMessagesOfType(5);
  if (secondHovered) *secondHovered = second;
  if (backHovered) *backHovered = back;
}

void Gui_ContinueButton(f32 x, f32 y, u8* hovered, u8* flag) {
  if (Menu_GetScreen() != kScreenNone) return;
  const Vec2 pos{x - 128, y - 4}, size{396.8f, 42.5f};
  Quad_DrawRotated(g_HudTextures[kHudInterface], &pos, &size, 0, 1, 0, 1, 0, 0xFFFFFFFF, 0, 0, 0);
  if (hovered) *hovered = 0;
  if (flag) *flag = 0;
  const f32 s = 0.9f * Gui_GetScale();
  const f32 width = Text_GetWidth(s, L"CONTINUE");
  const Vec2 at{x, y};
  u32 colour = 0xFFBFBFBF;
  if (Gui_IsMouseOver(&at, width, Gui_GetRowHeight())) {
    const u32 g = static_cast<u32>(g_MenuGlow * 255.0f) & 0xFF;
    colour = (g << 24) | (g << 16) | (g << 8) | g;
    if (hovered) *hovered = 1;
  }
  Text_Draw(x, y + 3, colour, s, s, 0, L"CONTINUE");
  const f32 W = static_cast<f32>(Gfx_GetScreenWidth()), H = static_cast<f32>(Gfx_GetScreenHeight());
  Text_Draw(W / 2, H / 2 + 15, 0xFFBFBFBF, s, s, kTextAlignCentre, Tutorial_GetText(Tutorial_GetStep()));
}
