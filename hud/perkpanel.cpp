// The perk panel: who asks for it, the offer, the Random and Strategic
// pages, taking and cancelling a pick, and the current-perks list.
#include <cctype>
#include <cwchar>
#include <cwctype>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/input/input.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

u8 g_PerkPanelOpen = 0;
i32 g_PerkPlayer = -1;
i32 g_PerkOffer[7] = {-1, -1, -1, -1, -1, -1, -1};
i32 g_PerkOfferCount = 0;
i32 g_PerkHover = -1;
i32 g_PerkPadRow = 0;
u8 g_ShowCurrentPerks = 0;
i32 g_PerkScroll = 0;
u8 g_PerkLetter = 0;
u8 g_PerkPadLatch[4] = {};

using namespace hud;

namespace {

constexpr i32 kUnlockWeapon = 99;
constexpr i32 kStrategicPicks = 25;
constexpr u8 kKeyOne = 0x02;  // the scan codes of 1..7 follow

i32 g_lastHover = -1;
i32 g_currentScroll = 0;
f32 g_currentRepeat = 0;
f32 g_currentHoldTime = 0;
f32 g_pageRepeat = 0;

bool Online() { return Net_IsOnlineGame(); }
bool SharedOnline() { return Online() && Lobby_GetSharedXp(); }
bool Client() { return Online() && !Net_IsHost(); }

bool Clicked() {
  u8 now = 0, before = 0;
  Input_GetLeftButton(&now, &before);
  return now && !before;
}

bool MayTake(const CActor* a, i32 perk) {
  return perk >= 0 && perk < kPerkCount && !a->perks[perk] && Actor_IsPerkAvailable(a, perk);
}

bool Offered(i32 perk) {
  for (i32 i = 0; i < g_PerkOfferCount; ++i)
    if (g_PerkOffer[i] == perk) return true;
  return false;
}

i32 CompareNames(i32 a, i32 b) {
  const wchar_t* x = Perk_GetName(a);
  const wchar_t* y = Perk_GetName(b);
  if (!x) x = L"";
  if (!y) y = L"";
  for (;; ++x, ++y) {
    const wint_t cx = std::towlower(*x), cy = std::towlower(*y);
    if (cx != cy || !*x) return cx < cy ? -1 : (cx > cy ? 1 : 0);
  }
}

void SortOffer() {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (i32 i = 0; i + 1 < g_PerkOfferCount; ++i) {
      if (CompareNames(g_PerkOffer[i], g_PerkOffer[i + 1]) > 0) {
        const i32 t = g_PerkOffer[i];
        g_PerkOffer[i] = g_PerkOffer[i + 1];
        g_PerkOffer[i + 1] = t;
        swapped = true;
      }
    }
  }
}

// The panel's origin for the chooser.
Vec2 Origin(i32 slot) {
  const f32 H = ScreenH();
  Vec2 o{40, H <= 600 ? 0.4f * H : 0.45f * H};
  if ((slot & 1) && TwoPlayerCoop()) o.x = ScreenW() - 320;
  return o;
}

// Unpausing after a take or cancel; strategic clients leave it to the host.
void Unpause(CActor* a, bool strategic) {
  if (!Online()) {
    g_GamePaused = 0;
  } else if (!Lobby_GetSharedXp()) {
    g_GamePaused = 0;
    Actor_EndCloak(a);
  } else if (Net_IsHost()) {
    g_GamePaused = 0;
  } else if (!strategic && Lobby_GetHostAutoPerk()) {
    Actor_EndCloak(a);
  }
}

void CloseAfterPick(CActor* owner, i32 chooser) {
  g_MenuAnim.pulse = 0.3f;
  g_HudPanelTimer = 0;
  if (owner) owner->levelUpNoticeShown = 0;
  Perk_SwitchPromptsOff(chooser);
}

void TakeRow(i32 row, bool strategic) {
  const i32 slot = g_PerkPlayer;
  CActor* a = SlotActor(slot);
  CActor* owner = PickOwner(slot);
  const i32 perk = g_PerkOffer[row];
  if (!a || !owner || perk < 0) return;
  if (!strategic || PadDriven(a)) a->padAReleased = 0;
  g_HudPanelValue = 0;
  g_PerkPanelOpen = 0;
  Unpause(a, strategic);
  SetPauseByte(0);
  if (strategic) Perk_AddTakenMessage(slot, perk);
  Perk_Give(owner, perk);
  if (!strategic) Perk_AddTakenMessage(slot, perk);
  Perk_SpendPick(owner);
  g_PerkPlayer = -1;
  CloseAfterPick(owner, slot);
}

void Cancel(bool strategic) {
  const i32 slot = g_PerkPlayer;
  CActor* a = SlotActor(slot);
  CActor* owner = PickOwner(slot);
  PlaySound("gui\\set.wav");
  g_HudPanelValue = 0;
  g_PerkPanelOpen = 0;
  if (!(Client() && Lobby_GetSharedXp())) g_GamePaused = 0;
  else if (!strategic && Lobby_GetHostAutoPerk() && a) Actor_EndCloak(a);
  SetPauseByte(0);
  if (owner) --owner->pendingPerkPicks;
  CloseAfterPick(owner, slot);
  if (a && PadDriven(a)) a->padBReleased = 0;
}

void HoverSound(i32 hover) {
  if (hover == g_lastHover) return;
  g_lastHover = hover;
  if (hover < 0) return;
  const u32 now = Sys_TimeGetTime();
  if (now - g_MenuOverSoundTime > 80) {
    PlaySound("gui\\over.wav");
    g_MenuOverSoundTime = now;
  }
}

// The Strategic page: from the typed letter, else from the scroll.
void BuildPage(const CActor* a) {
  for (i32& e : g_PerkOffer) e = -1;
  g_PerkOfferCount = 0;
  i32 start = g_PerkScroll;
  if (g_PerkLetter) {
    for (i32 id = 0; id < kPerkCount; ++id) {
      if (!MayTake(a, id)) continue;
      const wchar_t* name = Perk_GetName(id);
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name ? name[0] : 0)));
      if (c >= static_cast<char>(g_PerkLetter)) {
        start = id;
        break;
      }
    }
    g_PerkScroll = start;
  }
  if (WeaponTable_FirstLocked() != -1) g_PerkOffer[g_PerkOfferCount++] = kUnlockWeapon;
  i32 available[kPerkCount];
  i32 n = 0;
  for (i32 id = 0; id < kPerkCount; ++id)
    if (MayTake(a, id)) available[n++] = id;
  const i32 room = kOfferRows - g_PerkOfferCount;
  // The first entry at or after the scroll, pulled back so the page is full.
  i32 first = 0;
  while (first < n && available[first] < g_PerkScroll) ++first;
  if (first > n - room) first = n - room;
  if (first < 0) first = 0;
  g_PerkScroll = first < n ? available[first] : 0;
  if (g_PerkScroll < 0) g_PerkScroll = 0;
  for (i32 i = first; i < n && g_PerkOfferCount < kOfferRows; ++i) g_PerkOffer[g_PerkOfferCount++] = available[i];
}

// Scrolling moves the page by one entry and drops a typed letter, which
// would otherwise pin the page where the letter put it.
void ScrollPage(const CActor* a, i32 by) {
  g_PerkLetter = 0;
  i32 id = g_PerkScroll;
  if (by > 0) {
    for (++id; id < kPerkCount && !MayTake(a, id); ++id) {
    }
    if (id < kPerkCount) g_PerkScroll = id;
  } else {
    for (--id; id >= 0 && !MayTake(a, id); --id) {
    }
    g_PerkScroll = id >= 0 ? id : 0;
  }
}

void ReadPageInput(const CActor* a, f32 dt, const Vec2& o, bool overPanel) {
  const i32 key = Input_GetFirstPressedKey();
  if (key && Input_IsLetterKey(key)) {
    const char* name = Keys_CodeToConfigName(key);
    if (name && name[0]) g_PerkLetter = static_cast<u8>(std::tolower(static_cast<unsigned char>(name[0])));
  }
  const i32 wheel = Input_GetWheelDelta();
  if (overPanel && wheel) ScrollPage(a, wheel > 0 ? -1 : 1);
  if (Input_WasKeyPressed(kKeyUp)) ScrollPage(a, -1);
  if (Input_WasKeyPressed(kKeyDown)) ScrollPage(a, 1);
  const f32 g = Gui_GetScale();
  const Vec2 up{o.x + 320 - 40, o.y}, down{o.x + 320 - 40, o.y + 6 * 38 * g};
  if (g_PerkScroll > 0) {
    const TexRect r{0, 72, 36, 98};
    Sprite_DrawTexture(Tex(kHudInterface), up.x, up.y, nullptr, &r, 0xFFFFFFFF, 0, 0);
    if (Clicked() && Gui_IsMouseOver(&up, 36, 26)) ScrollPage(a, -1);
  }
  const TexRect r{0, 100, 36, 127};
  Sprite_DrawTexture(Tex(kHudInterface), down.x, down.y, nullptr, &r, 0xFFFFFFFF, 0, 0);
  if (Clicked() && Gui_IsMouseOver(&down, 36, 27)) ScrollPage(a, 1);
  const PadState* pad = PadDriven(a) ? Input_GetPadState(Actor_GetNetOwner(a)) : nullptr;
  const bool stickUp = pad && pad->leftY > 0.5f, stickDown = pad && pad->leftY < -0.5f;
  g_pageRepeat -= dt;
  if ((stickUp || stickDown) && g_pageRepeat <= 0) {
    ScrollPage(a, stickUp ? -1 : 1);
    g_pageRepeat = 0.1f;
  }
}

// The rows, title, buttons and choosing of both pages; the hovered row.
i32 DrawOfferPanel(f32 dt, bool strategic) {
  const i32 slot = g_PerkPlayer;
  CActor* a = SlotActor(slot);
  const Vec2 o = Origin(slot);
  f32 gx = 1, gy = 1;
  Gui_GetScale(&gx, &gy);
  const f32 rowH = Gui_GetRowHeight();
  const Vec2 area{o.x, o.y - 8};
  const bool overPanel = Gui_IsMouseOver(&area, 320, 392);
  if (overPanel) g_HudFlag = 0;
  if (strategic) {
    BuildPage(a);
    ReadPageInput(a, dt, o, overPanel);
    wchar_t head[64];
    std::swprintf(head, 64, L"%ls: %d/%d", L"Perk Picks Left", Actor_GetPerkPicksLeft(a), kStrategicPicks);
    Text_Draw(o.x, o.y - 1.2f * rowH, Argb(Channel(g_HudPanelValue), 204, 204, 204), gx * 0.7f, gy * 0.8f, 0, head);
  } else {
    Text_Draw(o.x, o.y - 1.2f * rowH, Argb(Channel(g_HudPanelValue), 204, 204, 204), gx * 0.7f, gy * 0.8f, 0,
              L"SELECT A PERK");
  }
  const bool pad = PadDriven(a);
  const wchar_t* view = g_ShowCurrentPerks ? (pad ? L"Hide Perks (Y)" : L"Hide Perks") : (pad ? L"View Perks (Y)" : L"View Perks");
  const Vec2 viewPos{o.x, o.y - 100};
  const f32 viewW = Text_Draw(viewPos.x, viewPos.y, 0xFFFFFFFF, gx * 0.6f, gy * 0.6f, 0, view);
  const PadState* ps = pad ? Input_GetPadState(Actor_GetNetOwner(a)) : nullptr;
  if ((Clicked() && Gui_IsMouseOver(&viewPos, viewW, rowH)) || (ps && (ps->pressed & kPadY))) g_ShowCurrentPerks ^= 1;
  if (g_ShowCurrentPerks || (strategic && pad)) Hud_DrawCurrentPerks(dt, a, o.x, o.y);

  if (ps) {
    if (ps->pressed & kPadUp) --g_PerkPadRow;
    if (ps->pressed & kPadDown) ++g_PerkPadRow;
  }
  if (g_PerkPadRow > g_PerkOfferCount - 1) g_PerkPadRow = g_PerkOfferCount - 1;
  if (g_PerkPadRow < 0) g_PerkPadRow = 0;
  const i32 padIndex = a ? Actor_GetNetOwner(a) : -1;
  const bool aNew = ps && (ps->pressed & kPadA);
  const bool latch = padIndex >= 0 && padIndex < 4 && g_PerkPadLatch[padIndex];

  const f32 step = 38 * gy;
  const f32 rw = 169 * 1.8f * gx, rh = 23 * 1.6f * gx;
  g_PerkHover = -1;
  i32 take = -1;
  const bool enter = Input_WasKeyPressed(kKeyEnter) && !Console_IsOpen() && !g_ChatState[0];
  const bool click = Clicked();
  for (i32 i = 0; i < g_PerkOfferCount; ++i) {
    const Vec2 p{o.x, o.y + step * static_cast<f32>(i)};
    const bool hovered = pad ? i == g_PerkPadRow : Gui_IsMouseOver(&p, rw, rh);
    if (hovered) g_PerkHover = i;
    const u32 colour = hovered ? 0xFFFFFFFF : 0xB4FFFFFF;
    const TexRect back{87, 125, 256, 148};
    const Vec2 bs{1.8f * gx, 1.6f * gx};
    Sprite_DrawTexture(Tex(kHudInterface), p.x, p.y, &bs, &back, colour, 0, 0);
    const i32 id = g_PerkOffer[i];
    const f32 iw = Gui_DrawPerkCategoryIcon(p.x + 4, p.y + 2, Perk_GetIconIndex(id), colour, 1);
    wchar_t text[128];
    std::swprintf(text, 128, L"%d %ls", i + 1, Perk_GetName(id) ? Perk_GetName(id) : L"");
    Text_Draw(p.x + iw + 10, p.y + 4, colour, gx * 0.6f, gy * 0.6f, 0, text);
    if (hovered && ((aNew && latch) || (!pad && (enter || click)))) take = i;
    // A number key takes its row on the frame it goes down, not every frame it is held.
    if (Input_WasKeyPressed(kKeyOne + i)) take = i;
  }
  if (g_PerkHover >= 0) {
    const wchar_t* desc = Perk_GetDescription(g_PerkOffer[g_PerkHover]);
    const bool odd = (slot & 1) && TwoPlayerCoop();
    const f32 dy = strategic ? o.y + rowH / 2 : o.y;
    if (desc)
      Text_Draw(odd ? o.x - 70 * gx : o.x + 320 * gx, dy, 0xFFFFFFFF, 0.7f * gx, 0.7f * gy, odd ? kTextAlignRight : 0,
                desc);
  }
  HoverSound(g_PerkHover);
  const Vec2 cancel{o.x, o.y + step * static_cast<f32>(g_PerkOfferCount) + 10};
  const bool overCancel = Gui_IsMouseOver(&cancel, rw / 2, rh);
  Text_Draw(cancel.x, cancel.y, overCancel ? 0xFFFFFFFF : 0xB4FFFFFF, gx * 0.7f, gy * 0.7f, 0, L"Cancel");
  if (padIndex >= 0 && padIndex < 4) g_PerkPadLatch[padIndex] = aNew ? g_PerkPadLatch[padIndex] : 1;
  if (take >= 0) {
    TakeRow(take, strategic);
    return g_PerkHover;
  }
  if (overCancel && (Gui_WasConfirmed(1) || (ps && (ps->pressed & kPadB)))) Cancel(strategic);
  return g_PerkHover;
}

// Opening and pausing (both pages); false when nothing is to be drawn.
bool OpenForChooser(bool strategic) {
  const i32 asking = Hud_ReadPerkChoiceInput();
  if ((asking >= 0 || g_PerkPlayer >= 0) && !(g_PerkPanelOpen && Online())) {
    if (g_PerkPlayer == -1) g_PerkPlayer = asking;
    if (Hud_GetPendingPicks(g_PerkPlayer) <= 0) {
      g_PerkPlayer = -1;
      return false;
    }
    CActor* a = SlotActor(g_PerkPlayer);
    if (a) a->autoPerkWait = 0;
    if (Online() && a) {
      if (!Lobby_GetSharedXp()) Actor_GiveItem9(a);
      else if (!strategic && Client() && Lobby_GetHostAutoPerk()) Actor_GiveItem9(a);
      else g_HostSharedPerkChoice = 0;
    }
    if (!g_PerkPanelOpen) Perk_OpenPanel(g_PerkPlayer, !strategic);
    const bool pauses = !Online() || (Lobby_GetSharedXp() && (strategic || !Lobby_GetHostAutoPerk()));
    if (pauses && !g_GameSettings.minimalhud) {
      SetPauseByte(1);
      g_GamePaused = 1;
      World_StopActorSounds();
    }
  }
  if (!Players_AnyAlive() || !SlotActor(g_PerkPlayer) || Menu_IsOpen() || !g_PerkPanelOpen) return false;
  if (Hud_GetPendingPicks(g_PerkPlayer) <= 0) {
    if (strategic) {
      g_GamePaused = 0;
      g_HudPanelValue = 0;
      g_PerkPanelOpen = 0;
      SetPauseByte(0);
    }
    return false;
  }
  return true;
}

}  // namespace

namespace hud {

void Perk_AddTakenMessage(i32 slot, i32 perk) {
  if (perk < 0 || perk >= kPerkCount) return;
  const wchar_t* tail = perk <= 3 ? L" given." : (perk == 4 ? L" used." : L" acquired.");
  wchar_t text[256];
  std::swprintf(text, 256, L"%ls%ls", Perk_GetName(perk) ? Perk_GetName(perk) : L"", tail);
  const bool second = (LocalCoop() && slot == 1) || IsRemote(SlotActor(slot));
  if (SharedCoop()) {
    Hud_AddMessage(text, 15, 10.0f);
    Hud_AddMessage(text, 16, 10.0f);
  } else {
    Hud_AddMessage(text, second ? 16 : 15, 10.0f);
  }
}

void Perk_OpenPanel(i32 slot, bool buildOffer) {
  if (buildOffer) Hud_BuildPerkOffer(slot);
  g_HudPanelValue = 1.0f;
  g_PerkPanelOpen = 1;
  g_PerkHover = -1;
  SetPauseByte(0);
}

void Perk_Give(CActor* owner, i32 perk) {
  if (SharedCoop()) Players_ApplyPerk(perk);
  else Actor_ApplyPerk(owner, perk);
}

void Perk_SpendPick(CActor* owner) {
  --owner->pendingPerkPicks;
  PlaySound("ambient\\modifierselect.wav");
}

void Perk_SwitchPromptsOff(i32 chooser) {
  for (i32 s = 0; s < kPlayerSlots; ++s) {
    if (SharedCoop() ? Player_IsDead(static_cast<u32>(s)) : s != chooser) continue;
    Hud_SetLevelUpPrompt(s, 0);
  }
}

}  // namespace hud

i32 Hud_GetPendingPicks(i32 slot) {
  CActor* a = PickOwner(slot);
  if (!a || !(a->health > 0)) return 0;
  if (g_GameSettings.perk_mode == 1 && Actor_GetPerkPicksLeft(a) <= 0) return 0;
  return a->pendingPerkPicks;
}

i32 Hud_ReadPerkChoiceInput() {
  if (g_GameSettings.perk_mode == 2) return -1;
  const bool online = Online();
  if (SharedOnline() && Client() && !g_HostSharedPerkChoice && !Lobby_GetHostAutoPerk()) return -1;
  const i32 local = Players_FirstLocalIndex();
  const u8 key = g_GameSettings.bind_selectmodifier;
  if (key != kUnboundKey && Input_IsKeyDown(key) && !(online && g_ChatState[0])) return online ? local : 0;
  if (online && g_HostSharedPerkChoice) return local;
  const u8 button = g_GameSettings.bind_selectmodifier_controller;
  if (LocalCoop()) {
    for (i32 s = 0; s < kPlayerSlots; ++s) {
      CActor* a = SlotActor(s);
      const i32 pad = a ? Actor_GetNetOwner(a) : -1;
      if (!a || !(a->health > 0) || pad < 0 || pad >= kMaxPads) continue;
      if (XInput_GetNewButton(pad) == button) {
        g_PerkPadLatch[pad] = 0;
        return s;
      }
    }
    return -1;
  }
  CActor* a = Players_FirstLocalActor();
  if (a && a->health > 0 && PadDriven(a) && XInput_GetNewButton(Actor_GetNetOwner(a)) == button) {
    g_PerkPadLatch[0] = 0;
    return online ? local : 0;
  }
  return -1;
}

void Hud_BuildPerkOffer(i32 slot) {
  for (i32& e : g_PerkOffer) e = -1;
  g_PerkOfferCount = 0;
  const CActor* a = SlotActor(slot);
  if (WeaponTable_FirstLocked() != -1) g_PerkOffer[g_PerkOfferCount++] = kUnlockWeapon;
  if (!a) return;
  i32 n = 0;
  for (i32 id = 0; id < kPerkCount && n < kOfferRows; ++id)
    if (!Offered(id) && MayTake(a, id)) ++n;
  if (g_PerkOfferCount > 0 && n > 0) --n;
  for (i32 added = 0; added < n;) {
    const i32 id = static_cast<i32>(static_cast<f32>(Math_Rand()) / 32767.0f * 80.0f);
    if (id > 79 || Offered(id) || !MayTake(a, id)) continue;
    g_PerkOffer[g_PerkOfferCount++] = id;
    ++added;
  }
  SortOffer();
}

i32 Hud_DrawPerkSelect(f32 gameStep) {
  if (g_GameSettings.perk_mode == 2) return -1;
  if (g_GameSettings.perk_mode == 1 && Game_GetType() != kGameTutorial) return Hud_DrawPerkPicks(gameStep);
  if (!OpenForChooser(false)) return -1;
  return DrawOfferPanel(gameStep, false);
}

i32 Hud_DrawPerkPicks(f32 gameStep) {
  if (!OpenForChooser(true)) return -1;
  return DrawOfferPanel(gameStep, true);
}

void Hud_DrawCurrentPerks(f32 frameTime, CActor* a, f32 x, f32 y) {
  if (!a) return;
  f32 gx = 1, gy = 1;
  Gui_GetScale(&gx, &gy);
  const f32 W = ScreenW();
  const f32 width = 168 * 1.8f * gx, step = 37 * gy;
  const f32 aw = 26 * (W / 2560), ah = 26 * (W / 1600);
  const bool odd = (Players_SlotOfActor(a) & 1) && LocalCoop();
  const bool autoMode = g_GameSettings.perk_mode == 2;
  f32 lx = x;
  if (odd) lx = x - width - 2 * aw;
  else if (!autoMode) lx = x + width + 2 * aw;
  const Vec2 area{lx, y};
  const bool over = !autoMode && Gui_IsMouseOver(&area, 1.1f * width, 10 * step);
  if (over) g_HudFlag = 0;
  const u32 align = odd ? kTextAlignRight : 0;
  const f32 tx = odd ? lx + width : lx;
  Text_Draw(tx, y - 1.2f * Gui_GetRowHeight(), 0xFFFFFFFF, gx * 0.65f, gy * 0.8f, align, L"Current Perks:");
  i32 owned[kPerkCount];
  i32 count = 0;
  for (i32 id = 0; id < kPerkCount; ++id)
    if (a->perks[id]) owned[count++] = id;
  const i32 maxScroll = count > 7 ? count - 7 : 0;
  const PadState* pad = PadDriven(a) ? Input_GetPadState(Actor_GetNetOwner(a)) : nullptr;
  i32 move = 0;
  if (over) {
    const i32 wheel = Input_GetWheelDelta();
    move += wheel > 0 ? -1 : (wheel < 0 ? 1 : 0);
  }
  if (Input_WasKeyPressed(kKeyUp)) --move;
  if (Input_WasKeyPressed(kKeyDown)) ++move;
  const Vec2 up{lx + width, y}, down{lx + width, y + 6 * step};
  const bool overUp = Gui_IsMouseOver(&up, aw * 1.4f, ah), overDown = Gui_IsMouseOver(&down, aw * 1.4f, ah);
  if (Clicked()) move += overUp ? -1 : (overDown ? 1 : 0);
  u8 held = 0, before = 0;
  Input_GetLeftButton(&held, &before);
  g_currentHoldTime = held && (overUp || overDown) ? g_currentHoldTime + frameTime : 0.0f;
  const bool stickUp = pad && pad->leftY > 0.5f, stickDown = pad && pad->leftY < -0.5f;
  g_currentRepeat -= frameTime;
  if ((stickUp || stickDown || g_currentHoldTime > 1.0f) && g_currentRepeat <= 0) {
    move += (stickUp || (g_currentHoldTime > 1.0f && overUp)) ? -1 : 1;
    g_currentRepeat = 0.1f;
  }
  g_currentScroll += move;
  if (g_currentScroll > maxScroll) g_currentScroll = maxScroll;
  if (g_currentScroll < 0) g_currentScroll = 0;

  const TexRect back{87, 125, 256, 148};
  const Vec2 bs{1.8f * gx, 1.6f * gx};
  for (i32 row = 0; row < 7; ++row) {
    const f32 ry = y + step * static_cast<f32>(row);
    Sprite_DrawTexture(Tex(kHudInterface), lx, ry, &bs, &back, 0xD8FFFFFF, 0, 0);
    const i32 index = g_currentScroll + row;
    if (index >= count) continue;
    const f32 iw = Gui_DrawPerkCategoryIcon(lx + 4, ry + 2, Perk_GetIconIndex(owned[index]), 0xFFFFFFFF, 1);
    const wchar_t* name = Perk_GetName(owned[index]);
    Text_Draw(odd ? tx : lx + iw + 10, ry + 4, Argb(255, 178, 178, 178), gx * 0.675f, gy * 0.8f, align, name ? name : L"");
  }
  if (g_currentScroll > 0) {
    const TexRect r{0, 72, 36, 98};
    Sprite_DrawTexture(Tex(kHudInterface), up.x, up.y, nullptr, &r, overUp ? 0xFFFFFFFF : 0xFFE5E5E5, 0, 0);
  }
  if (g_currentScroll < maxScroll || stickDown) {
    const TexRect r{0, 100, 36, 127};
    Sprite_DrawTexture(Tex(kHudInterface), down.x, down.y, nullptr, &r, overDown ? 0xFFFFFFFF : 0xFFE5E5E5, 0, 0);
  }
}

f32 Hud_GetHoldOffTimer() { return g_HudPanelTimer; }
