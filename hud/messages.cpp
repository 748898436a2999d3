// The HUD message list: short-lived lines over the game and the menus. The
// type of a message decides where it stands, how it looks, how long it stays
// and which earlier lines it replaces.
#include <cwchar>
#include <cwctype>
#include <new>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "render/render.h"

HudMessage* g_HudMessages = nullptr;
u32 g_HudMessageLastId = 0;
wchar_t g_HudLastNoticeText[256] = {};

namespace {

constexpr size_t kTextMax = 255;

bool SameTextIgnoringCase(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
    if (!*a) return true;
  }
}

void CopyText(wchar_t* out, const wchar_t* text) {
  size_t n = 0;
  for (; n < kTextMax && text[n]; ++n) out[n] = text[n];
  out[n] = 0;
}

bool IsNotice(i32 type) { return type == 3 || type == 5 || type == 12; }

f32 ScreenW() { return static_cast<f32>(Gfx_GetScreenWidth()); }
f32 ScreenH() { return static_cast<f32>(Gfx_GetScreenHeight()); }
// The inset of the two side columns.
f32 ColumnInset() { return ScreenW() / 1900.0f * 42.0f; }

u32 Grey(f32 level, f32 alpha) {
  const u32 c = static_cast<u32>(level) & 0xFF, a = static_cast<u32>(alpha) & 0xFF;
  return (a << 24) | (c << 16) | (c << 8) | c;
}

bool PerkPanelDims(i32 type) {
  if (!g_PerkPanelOpen) return false;
  return type == 15 || (type == 16 && !Net_IsOnlineGame());
}

}  // namespace

HudMessage* Hud_FindMessage(const wchar_t* text) {
  if (!text) return nullptr;
  for (HudMessage* m = g_HudMessages; m; m = m->next)
    if (SameTextIgnoringCase(m->text, text)) return m;
  return nullptr;
}

i32 Hud_CountMessagesOfType(i32 type) {
  i32 n = 0;
  for (HudMessage* m = g_HudMessages; m; m = m->next) n += m->type == type;
  return n;
}

i32 Hud_CountMessages() {
  i32 n = 0;
  for (HudMessage* m = g_HudMessages; m; m = m->next) ++n;
  return n;
}

HudMessage* Hud_FindOldestMessageOfType(i32 type) {
  HudMessage* best = nullptr;
  for (HudMessage* m = g_HudMessages; m; m = m->next)
    if (m->type == type && m->age > 0 && (!best || m->age > best->age)) best = m;
  return best;
}

bool Hud_RemoveMessage(u32 id) {
  for (HudMessage** link = &g_HudMessages; *link; link = &(*link)->next) {
    if ((*link)->id != id) continue;
    HudMessage* m = *link;
    *link = m->next;
    delete m;
    return true;
  }
  return false;
}

void Hud_RemoveMessagesOfType(i32 type) {
  for (HudMessage** link = &g_HudMessages; *link;) {
    HudMessage* m = *link;
    if (m->type == type) {
      *link = m->next;
      delete m;
    } else {
      link = &m->next;
    }
  }
}

void Hud_ClearMessages() {
  while (g_HudMessages) {
    HudMessage* m = g_HudMessages;
    g_HudMessages = m->next;
    delete m;
  }
}

void Hud_SetMessagePosition(HudMessage* message, f32 x, f32 y) {
  if (!message) return;
  message->x = x;
  message->y = y;
}

HudMessage* Hud_AddMessage(const wchar_t* text, i32 type, f32 seconds) {
  if (!text) return nullptr;
  wchar_t cut[kTextMax + 1];
  CopyText(cut, text);
  if (IsNotice(type)) {
    if (SameTextIgnoringCase(cut, g_HudLastNoticeText)) return nullptr;
    CopyText(g_HudLastNoticeText, cut);
    if (HudMessage* listed = Hud_FindMessage(cut)) return listed;
    Hud_RemoveMessagesOfType(type);
  }
  if (type == 22) Hud_RemoveMessagesOfType(5);
  if (type == 3 || type == 12 || type == 20) {
    Hud_RemoveMessagesOfType(3);
    Hud_RemoveMessagesOfType(12);
  }
  if (type == 11) type = 15;

  HudMessage* m = new (std::nothrow) HudMessage;
  if (!m) return nullptr;
  m->id = ++g_HudMessageLastId;
  m->next = g_HudMessages;
  g_HudMessages = m;
  CopyText(m->text, cut);
  m->duration = seconds;
  m->type = type;
  const f32 W = ScreenW(), H = ScreenH();
  m->x = 32;
  m->y = H - 64;
  f32 gs = Gui_GetScale();
  m->scaleX = m->scaleY = gs;

  if (type == 15 || type == 16) {
    for (i32 over = Hud_CountMessagesOfType(type) - 5; over > 0; --over)
      if (HudMessage* old = Hud_FindOldestMessageOfType(type)) Hud_RemoveMessage(old->id);
  }
  const f32 rowY = 0.45f * H - 12 + Hud_CountMessagesOfType(type) * 0.65f * Gui_GetHeightScale();
  switch (type) {
    case 3:
    case 12:
    case 19:
      m->x = W / 2;
      m->y = H / 2;
      m->alignment = 2;
      break;
    case 5:
    case 22:
      m->x = 0.13203125f * W;
      m->y = 0.8506944f * H;
      m->scaleX = m->scaleY = gs * 0.7f;
      if (type == 5) m->duration = 30.0f;
      break;
    case 9:
      m->x = W / 2;
      m->y = H / 2 + 15;
      break;
    case 13:
      m->scaleX = 0.8f;
      m->scaleY = 0.975f;
      break;
    case 14:
      m->x = W / 2;
      m->y = H - 100;
      m->alignment = 2;
      m->scaleX = 0.6f;
      m->scaleY = 0.4875f;
      break;
    case 15:
      m->x = ColumnInset() + 32;
      m->y = rowY;
      m->scaleX = m->scaleY = gs * 0.75f;
      break;
    case 16:
      m->x = W - ColumnInset() - 44;
      m->y = rowY;
      m->alignment = 1;
      m->scaleX = m->scaleY = gs * 0.75f;
      break;
    case 20:
      m->x = W / 2;
      m->y = H / 2;
      m->alignment = 2;
      m->scaleX = m->scaleY = gs * 1.5f;
      break;
    default:
      break;
  }
  m->opacity = 0.25f;
  return m;
}

i32 Hud_UpdateMessages(f32 dt) {
  if (Net_IsOnlineGame() || Menu_GetScreen() == 187) Chat_Draw(dt);
  if (!g_HudMessages) return 0;
  const f32 H = ScreenH();
  i32 row15 = Hud_CountMessagesOfType(15), row16 = Hud_CountMessagesOfType(16);
  const bool perkStill = g_PerkPanelOpen && Game_GetNetMode() == kNetOnline;
  const bool menuOpen = Menu_IsOpen();
  const bool transition = Camera_IsInTransition();
  i32 listed = 0;
  for (HudMessage** link = &g_HudMessages; *link;) {
    HudMessage* m = *link;
    const f32 step = (perkStill && m->type != 16) ? 0.0001f : dt;
    if (m->type == 9 || m->type == 13) {
      m->y -= 12 * step;
      m->scaleX = m->scaleX - step < 0.8f ? 0.8f : m->scaleX - step;
      m->scaleY = m->scaleY - step < 0.5525f ? 0.5525f : m->scaleY - step;
    }
    m->age += step;
    if (m->age > m->duration) m->opacity -= step;
    else m->opacity = m->opacity + step > 1.0f ? 1.0f : m->opacity + step;
    if (m->opacity < 0) {
      *link = m->next;
      delete m;
      continue;
    }
    link = &m->next;
    ++listed;
    if (m->opacity == 0) continue;

    const f32 o = m->opacity * 255.0f;
    u32 colour = Grey(o, o);
    if (m->type == 20) colour = Grey(o, o * 0.75f);
    else if (m->type == 5) colour = Grey(o, o * 0.5f);
    else if (m->type == 13) colour = ((static_cast<u32>(o) & 0xFF) << 24) | 0x00FF0000;
    if (PerkPanelDims(m->type)) colour = Grey(o * 0.1f, o * 0.1f);

    const bool column = m->type == 15 || m->type == 16;
    if (column && transition) continue;
    if (menuOpen && m->type != 5 && m->type != 22) continue;
    if (column) {
      i32& r = m->type == 15 ? row15 : row16;
      m->y = 0.25f * H - 12 + static_cast<f32>(r) * 40.0f;
      m->x = m->type == 15 ? ColumnInset() + 32 : ScreenW() - ColumnInset() - 44;
      ++r;
    }
    const f32 width = Text_Draw(m->x, m->y, colour, m->scaleX, m->scaleY, static_cast<u32>(m->alignment), m->text);
    if (m->type == 19) {
      const i32 stars = Mission_GetStars(static_cast<i32>(Mission_GetIndex()));
      Gui_DrawMedal(ScreenW() / 2 + width / 2, m->y - 3, stars, stars < 15);
    }
  }
  return listed;
}

void Hud_DrawMessageIcons() {
  TextureHandle sheet = g_HudTextures[kHudSelectorBack];
  const f32 s = ScreenW() / 2560.0f, i = 42.0f * s;
  const Vec2 scale{s, s};
  const TexRect rect{0, 190, 42, 230};
  for (HudMessage* m = g_HudMessages; m; m = m->next) {
    if (m->type != 15 && m->type != 16) continue;
    const f32 o = m->opacity;
    u32 colour = Grey(255.0f * o, 255.0f * 0.9f * o);
    if (PerkPanelDims(m->type)) colour = Grey(255.0f * 0.1f * o, 255.0f * 0.09f * o);
    const f32 x = m->type == 15 ? m->x - i - 10 : m->x + 10;
    Sprite_DrawTexture(sheet, x, m->y - i / 2 + 12, &scale, &rect, colour, 0, 0);
  }
}

void Hud_ShowProgressMessage() {
  if (Game_GetType() != kGameMissions) return;
  if (HudMessage* m = Hud_AddMessage(L"PROGRESS", 14, 8.0f)) m->y = ScreenH() / 1200.0f * 8.0f + 32.0f;
}
