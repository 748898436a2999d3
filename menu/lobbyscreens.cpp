// The lobby screens: the lobby list of the browser screen, the lobby room
// with its members, settings, chat box and member menu, and the game panel
// of the class choices (joining a stored server, local co-op, the profile).
// Each call draws and handles the mouse and the pad for one frame.
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/lobby.h"
#include "online/netpacket.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"

LobbyListTimers g_LobbyListTimers;
LobbyRoomState g_LobbyRoom;

namespace {

constexpr u32 kWhite = 0xFFFFFFFF;
constexpr u32 kHeaderGrey = 0xFFA5A5A5;
constexpr u32 kMenuEntry = 0xBFFFFFFF;
constexpr f32 kRepeat = 0.1f;
constexpr f32 kHoldDelay = 1.0f;
// The top of the bottom buttons, as a share of the screen height.
constexpr f32 kListFloor = 0.8f;

f32 ScreenW() { return static_cast<f32>(Gfx_GetScreenWidth()); }
f32 ScreenH() { return static_cast<f32>(Gfx_GetScreenHeight()); }

struct Rect {
  f32 l, t, r, b;
  f32 w() const { return r - l; }
  f32 h() const { return b - t; }
};

// The three panels as fractions of the screen: lobby and settings, members
// and chat, own class (taller in local co-op).
Rect SettingsPanel() { return {0.0976f * ScreenW(), 0.1429f * ScreenH(), 0.4762f * ScreenW(), 0.4190f * ScreenH()}; }
Rect MembersPanel() { return {0.4768f * ScreenW(), 0.1429f * ScreenH(), 0.9048f * ScreenW(), 0.8381f * ScreenH()}; }
Rect ClassPanel(bool localCoop) {
  return {0.0976f * ScreenW(), 0.4343f * ScreenH(), 0.4679f * ScreenW(), (localCoop ? 0.5476f : 0.5381f) * ScreenH()};
}

void DrawPanel(const Rect& r) {
  static constexpr TexRect kBack{0, 0, 256, 128};
  const Vec2 scale{r.w() / 256.0f, r.h() / 128.0f};
  Sprite_DrawTexture(g_HudTextures[kHudLobbyBack], r.l, r.t, &scale, &kBack, 0x72FFFFFF, 0, 0);
}

void DrawPanels(bool localCoop) {
  DrawPanel(SettingsPanel());
  DrawPanel(MembersPanel());
  DrawPanel(ClassPanel(localCoop));
}

// The text scale of the panels' lines.
f32 PanelTextScale() { return 0.8f * Gui_GetScale(); }
f32 LineStep() { return ScreenH() * 0.046f; }

// A text drawn no wider than its room: smaller where it does not fit.
f32 DrawFitted(f32 x, f32 y, u32 colour, f32 scale, f32 room, const wchar_t* text, u32 flags = 0) {
  const f32 s = Text_FitScale(scale, room, text);
  Text_Draw(x, y, colour, s, s, flags, text);
  return Text_GetWidth(s, text);
}

bool LeftClicked() { return Gui_WasLeftClicked(); }

void PlaySet() { Sound_PlayRaw("gui\\set.wav", nullptr, 0); }

i32 WrapClass(i32 c) { return ((c % kClassCount) + kClassCount) % kClassCount; }

// Member data and browser rows come from other machines: a class outside
// the four indexes nothing.
i32 SafeClass(i32 c) { return c >= 0 && c < kClassCount ? c : 0; }

const wchar_t* DifficultyText(i32 v) {
  static const wchar_t* const k[3] = {L"Easy", L"Normal", L"Hard"};
  return k[std::clamp(v, 0, 2)];
}
const wchar_t* FriendlyFireText(i32 v) {
  static const wchar_t* const k[3] = {L"Off", L"Low", L"High"};
  return k[std::clamp(v, 0, 2)];
}
const wchar_t* OnOffText(i32 v) { return v ? L"On" : L"Off"; }

// The class picture with the class's two weapons beside it, `size` high.
void DrawClassWithWeapons(f32 x, f32 y, f32 size, i32 playerClass) {
  const i32 c = SafeClass(playerClass);
  const Vec2 scale{size / 128.0f, size / 128.0f};
  Sprite_DrawTexture(g_HudTextures[Menu_ClassPictureTexture(c)], x, y, &scale, nullptr, kWhite, 0, 0);
  const Vec2 iconScale{size * 0.5f / 64.0f, size * 0.5f / 64.0f};
  const Vec2 primary{x + size + 4.0f, y};
  const Vec2 secondary{x + size + 4.0f, y + size * 0.5f};
  Hud_DrawWeaponIcon(&primary, &iconScale, Class_GetPrimaryWeapon(c), 0, 0);
  Hud_DrawWeaponIcon(&secondary, &iconScale, Class_GetSecondaryWeapon(c), 0, 0);
}

// The seat and member rows of the members panel.
f32 SeatRowHeight() { return ScreenH() * 0.1f; }
f32 SeatIconSize() { return ScreenH() * 0.08f; }
f32 SeatIconX(const Rect& panel) { return panel.r - 3.0f * SeatIconSize() - 16.0f; }

void DrawSettingLines(f32 x, f32* y, f32 valueX, f32 room) {
  const f32 s = PanelTextScale();
  const LobbySettings& st = g_LobbySettings;
  struct Line {
    const wchar_t* label;
    const wchar_t* value;
  } lines[3] = {{L"Difficulty", DifficultyText(st.difficulty)},
                {L"Friendly Fire", FriendlyFireText(st.friendlyFire)},
                {L"Shared Xp", OnOffText(st.sharedXp)}};
  for (const Line& l : lines) {
    DrawFitted(x, *y, kHeaderGrey, s, valueX - x - 8.0f, l.label);
    DrawFitted(valueX, *y, kWhite, s, room, l.value);
    *y += LineStep();
  }
}

// ---- Lobby browser ----

struct BrowserLayout {
  f32 W, H;
  f32 rowH;
  f32 textScale;
  Vec2 rowScale;
  f32 col[3];
};

BrowserLayout MakeBrowserLayout(f32 x) {
  BrowserLayout b;
  b.W = ScreenW();
  b.H = ScreenH();
  const bool small = b.H <= 600.0f;
  b.rowH = small ? 28.0f : 40.0f;
  b.textScale = 0.75f * Gui_GetScale();
  b.rowScale = {0.8f * b.W / 256.0f + 0.1f, small ? 0.8f : 1.0f};
  b.col[0] = x + 0.4f * b.W;
  b.col[1] = x + 0.5f * b.W;
  b.col[2] = x + 0.61f * b.W;
  return b;
}

void DrawRowBack(f32 x, f32 y, const BrowserLayout& b, u32 tint) {
  static constexpr TexRect kRow{0, 204, 256, 238};
  Sprite_DrawTexture(g_HudTextures[kHudInterface], x, y, &b.rowScale, &kRow, tint, 0, 0);
}

// The vertical offset of a row's text inside its background.
f32 RowTextY(const BrowserLayout& b, f32 y) { return y + (b.rowH - Font_GetLineHeight() * b.textScale) * 0.4f; }

// A lobby whose name starts with "lobby" (any case) has no name of its own.
bool DefaultLobbyName(const std::wstring& name) {
  static constexpr wchar_t kPrefix[] = L"lobby";
  if (name.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i)
    if (static_cast<wchar_t>(std::towlower(name[i])) != kPrefix[i]) return false;
  return true;
}

// One scroll step from an arrow: its click, the key's press, the stick
// held or the mouse held on it past a second, the last two repeating.
bool ArrowStep(const Vec2& at, bool click, LobbyListTimers& s, bool key, bool stick) {
  const bool over = Gui_IsMouseOver(&at, 36.0f, 27.0f);
  const bool repeating = (stick || (over && s.hold > kHoldDelay)) && s.repeat > kRepeat;
  if (repeating) s.repeat = 0;
  return key || (over && click) || repeating;
}

}  // namespace

std::wstring LobbyScreen_BrowserRowText(const LobbyBrowserEntry& e, const wchar_t* friendName) {
  std::wstring name;
  if (e.isLobby) {
    name = Sys_Utf8ToWide(std::string(e.name, strnlen(e.name, sizeof e.name)));
    if (DefaultLobbyName(name)) name.clear();
  } else {
    const wchar_t* level = Level_GetNameByIndex(e.gameType);
    name = level ? level : L"";
  }
  std::wstring text;
  if (friendName && *friendName) text = std::wstring(friendName) + L" ";
  text += name;
  wchar_t buf[64];
  std::swprintf(buf, 64, L" (%d/%d)", e.isLobby ? e.numPlayers : 1, 4);
  text += buf;
  if (e.gameProgress != 0) {
    const bool barricade = name.find(L"BARRICADE") != std::wstring::npos || name.find(L"Barricade") != std::wstring::npos;
    if (barricade) std::swprintf(buf, 64, L" %ls %d", L"Wave", e.gameProgress);
    else std::swprintf(buf, 64, L" %d mins played", e.gameProgress / 60 + 1);
    text += buf;
  }
  return text;
}

void LobbyList_Open(bool friendGames) {
  g_LobbyBrowser.friendList = friendGames ? 1 : 0;
  g_LobbyBrowser.selected = 0;
  g_LobbyListTimers.refresh = 18.0f;
}

u8 LobbyScreen_DrawBrowser(f32 dt, Vec2* position, const Vec2* scale) {
  if (!Steam_IsRunning() || !position || !scale) return 0;
  LobbyBrowserState& list = g_LobbyBrowser;
  LobbyListTimers& s = g_LobbyListTimers;
  s.repeat += dt;
  u8 down = 0, before = 0;
  Input_GetLeftButton(&down, &before);
  if (down) s.hold += dt;
  else s.hold = 0;
  const bool click = down && !before;
  const f32 x = position->x;
  const BrowserLayout b = MakeBrowserLayout(x);
  const bool pad = g_UseController != 0;
  const bool padA = pad && g_PadMenuPress.a, padUp = pad && g_PadMenuPress.up, padDown = pad && g_PadMenuPress.down;
  if (padUp) --s.padRow;
  if (padDown) ++s.padRow;

  // Refresh.
  s.refresh += dt;
  if (s.refresh > 18.0f) {
    s.refresh = 0;
    if (list.friendList) {
      ServerList_Clear();
      Lobby_RequestFriendLobbies();
    } else {
      LobbyBrowser_Refresh();
    }
    s.refreshing = 4.0f;
  }

  // Header.
  DrawRowBack(x, position->y, b, kHeaderGrey);
  const f32 headerTextY = RowTextY(b, position->y);
  if (s.refreshing > 0) {
    s.refreshing -= dt;
    Text_Draw(x + 0.8f * b.W, headerTextY, kWhite, b.textScale, b.textScale, kTextAlignRight, L"Refreshing..");
  }
  Text_Draw(x + 8.0f, headerTextY, kHeaderGrey, b.textScale, b.textScale, 0, L"Game");
  static const wchar_t* const kColumns[3] = {L"Difficulty", L"Friendly Fire", L"Shared Xp"};
  for (i32 c = 0; c < 3; ++c) {
    const Vec2 box{b.col[c], position->y + 8.0f};
    const bool hot = Gui_IsMouseOver(&box, 100.0f, 40.0f);
    const f32 room = (c < 2 ? b.col[c + 1] : x + 0.8f * b.W) - b.col[c] - 8.0f;
    DrawFitted(b.col[c], headerTextY, hot ? kWhite : kHeaderGrey, b.textScale, room, kColumns[c]);
    if (hot && click && c == 0) ServerList_SortByGame();
    if (hot && click && c == 2) ServerList_SortByDifficulty();
  }
  position->y += 18.0f * scale->y + 8.0f;

  // At most ten rows, and no more than stand above the bottom buttons: on a
  // short screen the last rows would run under them.
  const i32 rowsShown =
      std::clamp(static_cast<i32>((b.H * kListFloor - position->y) / b.rowH), 1, kBrowserRowsShown);
  // A refresh may have shortened the list under the scroll.
  const i32 count = ServerList_GetCount();
  list.scroll = std::clamp(list.scroll, 0, std::max(count - rowsShown, 0));

  // The arrows step the scroll before any row is drawn, so that the frame of
  // the step already shows the new window. The down arrow stands under a
  // full window of rows (it is there only when more follow).
  const bool stickUp = pad && Input_PadStickYBeyondPos(-1), stickDown = pad && Input_PadStickYBeyondNeg(-1);
  const Vec2 upAt{x - 38.0f, position->y};
  const Vec2 downAt{x - 38.0f, position->y + static_cast<f32>(rowsShown) * b.rowH};
  const auto canUp = [&] { return count > rowsShown && list.scroll > 0; };
  const auto canDown = [&] { return count > rowsShown && list.scroll < count - rowsShown; };
  if (canUp() && ArrowStep(upAt, click, s, Input_WasKeyPressed(kKeyUp), stickUp)) --list.scroll;
  if (canDown() && ArrowStep(downAt, click, s, Input_WasKeyPressed(kKeyDown), stickDown)) ++list.scroll;
  if (canUp()) {
    static constexpr TexRect kUp{0, 72, 36, 98};
    Sprite_DrawTexture(g_MenuTextures[kMenuSlider], upAt.x, upAt.y, nullptr, &kUp, kWhite, 0, 0);
  }
  const i32 shown = std::min(count - list.scroll, rowsShown);
  const u64 current = Net_CurrentLobby();
  i32 hot = -1;
  if (pad && shown > 0) {
    s.padRow = std::clamp(s.padRow, 0, shown - 1);
    hot = s.padRow;
  }
  const f32 firstRowY = position->y;
  for (i32 row = 0; row < shown; ++row) {
    const Vec2 at{x, position->y};
    if (!pad && Gui_IsMouseOver(&at, 244.0f, b.rowH)) hot = row;
    position->y += b.rowH;
  }
  position->y = firstRowY;
  if (hot >= 0 && (click || padA)) {
    const u64 id = ServerList_GetSteamId(list.scroll + hot);
    if (id != current) list.selected = id;
  }
  for (i32 row = 0; row < shown; ++row) {
    const i32 index = list.scroll + row;
    const LobbyBrowserEntry* e = ServerList_GetEntry(index);
    if (!e) continue;
    const u64 id = e->isLobby ? e->id : 0;
    u32 tint = 0xFF8C8C8C;
    if (row == hot || (id != 0 && id == list.selected)) tint = kWhite;
    if (id != 0 && id == current) tint = 0xFF666666;
    DrawRowBack(x, position->y, b, tint);
    const f32 ty = RowTextY(b, position->y);
    f32 textX = x + 8.0f;
    const i32 friendIndex =
        list.friendList && e->isLobby && e->friendPresent ? Friends_FindInLobby(e->id) : -1;
    const wchar_t* friendName = friendIndex >= 0 ? Friends_GetName(friendIndex) : nullptr;
    if (friendIndex >= 0) {
      if (GfxTexture* avatar = Friends_GetAvatarTexture(friendIndex)) {
        const f32 aw = static_cast<f32>(std::max(Friends_GetAvatarWidth(friendIndex), 1));
        const f32 ah = static_cast<f32>(std::max(Friends_GetAvatarHeight(friendIndex), 1));
        const Vec2 avatarScale{28.0f / aw, 28.0f / ah};
        Sprite_DrawTexture(avatar, x + 8.0f, position->y + (b.rowH - 28.0f) * 0.5f, &avatarScale, nullptr, kWhite, 0, 0);
      }
      textX = x + 36.0f;
    }
    const std::wstring text = LobbyScreen_BrowserRowText(*e, friendName);
    DrawFitted(textX, ty, kWhite, b.textScale, b.col[0] - textX - 8.0f, text.c_str());
    const wchar_t* cells[3] = {DifficultyText(e->difficulty), FriendlyFireText(e->friendlyFire), OnOffText(e->sharedXp)};
    for (i32 c = 0; c < 3; ++c) Text_Draw(b.col[c], ty, kWhite, b.textScale, b.textScale, 0, cells[c]);
    position->y += b.rowH;
  }
  if (count == 0) {
    DrawRowBack(x, position->y, b, 0xFF8C8C8C);
    Text_Draw(x + 8.0f, RowTextY(b, position->y), kWhite, b.textScale, b.textScale, 0, L"No games found");
    position->y += b.rowH;
  }
  if (canDown()) {
    static constexpr TexRect kDown{0, 100, 36, 127};
    Sprite_DrawTexture(g_MenuTextures[kMenuSlider], downAt.x, downAt.y, nullptr, &kDown, kWhite, 0, 0);
  }
  return 1;
}

// ---- Lobby room and game panel ----

namespace {

i32 ProfileClass() { return static_cast<i32>(g_ProfileData.words[0] & 0xFF); }

void StoreProfileClass(i32 c) { g_ProfileData.words[0] = (g_ProfileData.words[0] & ~0xFFu) | static_cast<u32>(c); }

// What every class change does: the preview actor of its seat, the sound
// and the profile screen's changed flag.
void ClassChanged(i32 seat, i32 c) {
  ClassSelect_CreatePreviewActor(seat, c);
  PlaySet();
  g_ProfileUiFlags[0] = 1;
}

void SettingHint() { Hud_AddMessage(L"Click to change game setting", 5, 4.0f); }

// One seat or member line of the members panel; returns the name's left
// edge and top.
Vec2 DrawSeat(const Rect& panel, i32 n, i32 playerClass, const wchar_t* name, f32 nameLeft) {
  const f32 y = panel.t + 12.0f + static_cast<f32>(n) * SeatRowHeight();
  const f32 iconX = SeatIconX(panel);
  DrawFitted(nameLeft, y, kWhite, PanelTextScale(), iconX - nameLeft - 8.0f, name);
  DrawClassWithWeapons(iconX, y, SeatIconSize(), playerClass);
  return {nameLeft, y};
}

// The own class picture in its panel: true when clicked.
bool DrawOwnClass(const Rect& panel, i32 playerClass, bool framed) {
  const f32 size = panel.h() - 8.0f;
  const Vec2 at{panel.l + 8.0f, panel.t + 4.0f};
  const Vec2 scale{size / 128.0f, size / 128.0f};
  Sprite_DrawTexture(g_HudTextures[Menu_ClassPictureTexture(SafeClass(playerClass))], at.x, at.y, &scale, nullptr,
                     kWhite, 0, 0);
  if (framed) Sprite_DrawTexture(g_HudTextures[kHudClassSelection], at.x, at.y, &scale, nullptr, 0xFFD8630F, 0, 0);
  return Gui_IsMouseOver(&at, size, size) && LeftClicked();
}

f32 ChatPulse(f32 dt) {
  LobbyRoomState& r = g_LobbyRoom;
  r.chatPulse += r.chatPulseSpeed * dt;
  if (r.chatPulse > 1.0f) {
    r.chatPulse = 1.0f;
    r.chatPulseSpeed = -std::abs(r.chatPulseSpeed);
  } else if (r.chatPulse < 0.25f) {
    r.chatPulse = 0.25f;
    r.chatPulseSpeed = std::abs(r.chatPulseSpeed);
  }
  return r.chatPulse;
}

void DrawChatBox(f32 dt) {
  const Rect panel = MembersPanel();
  const Rect box{panel.l + 8.0f, panel.b - ScreenH() * 0.1f, panel.r - 8.0f, panel.b - 8.0f};
  const u32 alpha = static_cast<u32>(ChatPulse(dt) * 255.0f) & 0xFF;
  Quad_DrawColored(box.l, box.t, box.w(), box.h(), alpha << 24 | 0x202020);
  if (LeftClicked()) {
    const Vec2 corner{box.l, box.t};
    g_ChatState[0] = Gui_IsMouseOver(&corner, box.w(), box.h()) ? 1 : 0;
  }
  if (!g_ChatState[0]) return;
  const f32 s = PanelTextScale();
  const std::wstring line = std::wstring(L"SAY: ") + g_ChatInput;
  const f32 x = box.l + 8.0f, y = box.t + 8.0f;
  const f32 fitted = Text_FitScale(s, box.w() - 24.0f, line.c_str());
  Text_Draw(x, y, kWhite, fitted, fitted, 0, line.c_str());
  const i32 caret = std::clamp(g_ChatCursor, 0, static_cast<i32>(std::wcslen(g_ChatInput)));
  const std::wstring before = std::wstring(L"SAY: ") + std::wstring(g_ChatInput, static_cast<size_t>(caret));
  Text_Draw(x + Text_GetWidth(fitted, before.c_str()), y, kWhite, fitted, fitted, 0, L"_");
}

void CloseMemberMenu() {
  g_LobbyRoom.selectedMember = -1;
  g_LobbyRoom.kickConfirm = 0;
}

void DrawMemberMenu(bool leader) {
  LobbyRoomState& r = g_LobbyRoom;
  u8 right = 0, rightBefore = 0;
  Input_GetRightButton(&right, &rightBefore);
  if (right && !rightBefore) CloseMemberMenu();
  if (r.selectedMember < 1 || r.selectedMember >= kPeerCount) return;
  const PeerEntry& peer = g_Peers[r.selectedMember];
  if (!peer.valid) {
    CloseMemberMenu();
    return;
  }
  const f32 s = PanelTextScale(), step = LineStep();
  wchar_t kick[kPeerNameLength + 32];
  std::swprintf(kick, sizeof kick / sizeof kick[0], L"Confirm Kick Player: %ls", peer.name);
  const wchar_t* entries[4] = {L"Send Message", L"View Steam ID", L"View Stats",
                               r.kickConfirm ? kick : L"Kick Player"};
  const i32 count = leader ? 4 : 3;
  f32 width = Text_GetWidth(s, peer.name);
  for (i32 i = 0; i < count; ++i) width = std::max(width, Text_GetWidth(s, entries[i]));
  const f32 room = ScreenW() - r.menuX - 16.0f;
  width = std::min(width, room);
  Quad_DrawColored(r.menuX - 6.0f, r.menuY - 4.0f, width + 12.0f, step * static_cast<f32>(count + 1) + 8.0f,
                   0xE0101010);
  DrawFitted(r.menuX, r.menuY, kWhite, s, room, peer.name);
  const bool click = LeftClicked();
  for (i32 i = 0; i < count; ++i) {
    const Vec2 at{r.menuX, r.menuY + step * static_cast<f32>(i + 1)};
    const bool hot = Gui_IsMouseOver(&at, width, step);
    DrawFitted(at.x, at.y, hot ? kWhite : kMenuEntry, s, room, entries[i]);
    if (!hot || !click) continue;
    if (i == 0) Overlay_OpenChat(peer.id);
    else if (i == 1) Overlay_OpenUser(peer.id);
    else if (i == 2) Overlay_OpenStats(peer.id);
    if (i < 3) {
      CloseMemberMenu();
      return;
    }
    if (!r.kickConfirm) {
      r.kickConfirm = 1;
      return;
    }
    if (!peer.inGame) {
      Lobby_KickMember(peer.id);
      const std::wstring text = std::wstring(peer.name[0] ? peer.name : L"Player") + L" Kicked";
      Hud_AddMessage(text.c_str(), 22, 8.0f);
    }
    CloseMemberMenu();
    return;
  }
}

}  // namespace

void LobbyScreen_DrawRoom(f32 dt) {
  const bool leader = Lobby_IsLocalLeader();
  DrawPanels(false);
  if (leader) {
    if (Lobby_GetGameProgress() != 0) Lobby_SetGameProgress(0);
    if (!Lobby_IsLocalReady()) Lobby_SetLocalReady(true);
  }
  const f32 s = PanelTextScale(), step = LineStep();
  const bool click = LeftClicked();

  // Members.
  const Rect members = MembersPanel();
  i32 n = 0;
  for (i32 i = 1; i < kPeerCount; ++i) {
    PeerEntry& peer = g_Peers[i];
    if (!peer.valid) continue;
    if (peer.classChangeTimer > 0) peer.classChangeTimer = std::max(peer.classChangeTimer - dt, 0.0f);
    const f32 y = members.t + 12.0f + static_cast<f32>(n) * SeatRowHeight();
    static constexpr TexRect kNotReady{0, 131, 23, 148}, kReady{28, 131, 51, 148};
    Sprite_DrawTexture(g_HudTextures[kHudInterface], members.l + 10.0f, y + 2.0f, nullptr,
                       peer.present ? &kReady : &kNotReady, kWhite, 0, 0);
    std::wstring name = peer.name;
    if (peer.inGame) name += L" (In-Game)";
    const Vec2 at = DrawSeat(members, n, peer.shownClass, name.c_str(), members.l + 40.0f);
    // A class just changed is framed while its timer runs.
    if (peer.classChangeTimer > 0) {
      const Vec2 frameScale{SeatIconSize() / 128.0f, SeatIconSize() / 128.0f};
      Sprite_DrawTexture(g_HudTextures[kHudClassSelection], SeatIconX(members), at.y, &frameScale, nullptr, kWhite, 0,
                         0);
    }
    if (peer.leader) {
      const f32 small = s * 0.8f;
      DrawFitted(at.x, y + step, kHeaderGrey, small, SeatIconX(members) - at.x - 8.0f, L"Lobby Leader");
    }
    if (click && Gui_IsMouseOver(&at, Text_GetWidth(s, name.c_str()), step)) {
      g_LobbyRoom.selectedMember = i;
      g_LobbyRoom.menuX = at.x;
      g_LobbyRoom.menuY = at.y + step;
      g_LobbyRoom.kickConfirm = 0;
    }
    ++n;
  }

  // Title and settings.
  const Rect panel = SettingsPanel();
  const f32 x = panel.l + 16.0f, valueX = panel.l + panel.w() * 0.5f, room = panel.r - 16.0f - x;
  f32 y = panel.t + 12.0f;
  LobbySettings& st = g_LobbySettings;
  char lobbyName[kBrowserNameBytes * 4];
  Lobby_GetName(lobbyName, static_cast<i32>(sizeof lobbyName));
  std::wstring title = Sys_Utf8ToWide(lobbyName);
  if (leader) {
    wchar_t limit[32];
    std::swprintf(limit, 32, L" (%d players)", Lobby_GetMemberLimit());
    title += limit;
  }
  const Vec2 titleAt{x, y};
  const f32 titleWidth = DrawFitted(x, y, kWhite, Gui_GetScale(), room, title.c_str());
  const f32 titleH = Font_GetLineHeight() * Text_FitScale(Gui_GetScale(), room, title.c_str());
  if (leader && Gui_IsMouseOver(&titleAt, titleWidth, titleH)) {
    SettingHint();
    if (click) {
      st.gameChoice = st.gameChoice >= kLobbyChoiceNoMap ? 0 : st.gameChoice + 1;
      st.friendlyFire = st.gameChoice == kLobbyChoiceNoMap ? 1 : 0;
      st.sharedXp = st.gameChoice == kLobbyChoiceNoMap ? 0 : 1;
      Lobby_WriteSettings();
      Lobby_SetMapModeName();
    }
  }
  y += titleH + 8.0f;
  const bool noMap = st.gameChoice == kLobbyChoiceNoMap;
  if (noMap) st.sharedXp = 0;
  struct Row {
    const wchar_t* label;
    const wchar_t* value;
  };
  const Row rows[4] = {{L"Permissions", st.permissions == 0 ? L"Public Game" : L"Friends-Only Game"},
                       {L"Difficulty", DifficultyText(st.difficulty)},
                       {L"Friendly Fire", FriendlyFireText(st.friendlyFire)},
                       {L"Shared Xp", OnOffText(st.sharedXp)}};
  for (i32 i = 0; i < (noMap ? 3 : 4); ++i) {
    DrawFitted(x, y, kHeaderGrey, s, valueX - x - 8.0f, rows[i].label);
    DrawFitted(valueX, y, kWhite, s, panel.r - 16.0f - valueX, rows[i].value);
    const Vec2 at{x, y};
    if (leader && Gui_IsMouseOver(&at, room, step)) {
      SettingHint();
      if (click) {
        if (i == 0) st.permissions = st.permissions == 0 ? 1 : 0;
        else if (i == 1) st.difficulty = std::clamp(st.difficulty, 0, 2) == 2 ? 0 : std::clamp(st.difficulty, 0, 2) + 1;
        else if (i == 2) {
          const i32 lowest = noMap ? 1 : 0;
          st.friendlyFire = st.friendlyFire >= 2 || st.friendlyFire < lowest ? lowest : st.friendlyFire + 1;
        } else {
          st.sharedXp = st.sharedXp ? 0 : 1;
        }
        Lobby_WriteSettings();
      }
    }
    y += step;
  }

  // Own class: the d-pad's left steps to the next class, its right back.
  const i32 own = ProfileClass();
  i32 next = own;
  if (DrawOwnClass(ClassPanel(false), own, Lobby_IsLocalOwner()) || g_PadMenuPress.left) next = WrapClass(own + 1);
  else if (g_PadMenuPress.right) next = WrapClass(own - 1);
  if (next != own) {
    StoreProfileClass(next);
    ClassChanged(0, next);
    Lobby_SetPlayerInfo();
  }

  DrawChatBox(dt);
  DrawMemberMenu(leader);
}

void LobbyScreen_DrawGamePanel(f32, u8 localCoop, u8 profileMode) {
  DrawPanels(localCoop);
  const Rect members = MembersPanel();
  i32 n = 0;
  if (localCoop) {
    const i32 seats = Players_GetLocalSeatCount();
    for (i32 seat = 1; seat < seats; ++seat) {
      wchar_t name[16];
      std::swprintf(name, 16, L"Player %d", seat + 1);
      DrawSeat(members, n++, Player_GetClass(static_cast<u32>(seat)), name, members.l + 16.0f);
    }
  } else {
    for (i32 i = 1; i < kPeerCount; ++i)
      if (g_Peers[i].valid) DrawSeat(members, n++, g_Peers[i].shownClass, g_Peers[i].name, members.l + 16.0f);
  }

  // The profile's screen has no game to show.
  if (!profileMode) {
    const Rect panel = SettingsPanel();
    const f32 x = panel.l + 16.0f, valueX = panel.l + panel.w() * 0.5f;
    f32 y = panel.t + 12.0f;
    std::wstring line;
    if (localCoop) {
      wchar_t text[96];
      Menu_FormatGameChoice(g_LobbySettings.gameChoice, true, text, 96);
      line = text;
    } else if (const wchar_t* level = Level_GetNameByIndex(g_LobbySettings.gameChoice)) {
      line = level;
    }
    DrawFitted(x, y, kWhite, Gui_GetScale(), panel.r - 16.0f - x, line.c_str());
    y += Font_GetLineHeight() * Gui_GetScale() + 8.0f;
    DrawSettingLines(x, &y, valueX, panel.r - 16.0f - valueX);

    // Seat 0's class; on the profile screen the class buttons choose it.
    const i32 own = localCoop ? Player_GetClass(0) : (g_Peers[0].valid ? g_Peers[0].playerClass : ProfileClass());
    if (DrawOwnClass(ClassPanel(localCoop), own, false)) {
      const i32 next = WrapClass(SafeClass(own) + 1);
      StoreProfileClass(next);
      if (localCoop && Input_CountXInputPads() >= 2) Player_SetClass(0, next);
      ClassChanged(0, next);
    }
  }

  // Pads.
  const i32 pads = Input_CountXInputPads();
  const bool keyboardFirst = g_GameSettings.localcoopusekb != 0;
  auto step = [](i32 pad, i32 current) {
    if (Input_PadDpadLeft(pad)) return WrapClass(current - 1);
    if (Input_PadDpadRight(pad)) return WrapClass(current + 1);
    return current;
  };
  if (localCoop && pads > 1 && !keyboardFirst) {
    const i32 before = Player_GetClass(0), after = step(0, before);
    if (after != before) {
      Player_SetClass(0, after);
      ClassChanged(0, after);
    }
  }
  if (g_UseController) {
    if (profileMode) {
      const i32 before = ProfileClass(), after = step(0, before);
      if (after != before) {
        StoreProfileClass(after);
        ClassChanged(0, after);
      }
    } else if (localCoop) {
      const i32 seats = Players_GetLocalSeatCount();
      for (i32 seat = 1; seat < seats; ++seat) {
        const i32 pad = pads < 2 ? -1 : (keyboardFirst ? seat - 1 : seat);
        const i32 before = Player_GetClass(static_cast<u32>(seat)), after = step(pad, before);
        if (after == before) continue;
        Player_SetClass(static_cast<u32>(seat), after);
        ClassChanged(seat, after);
      }
    }
  }
  if (profileMode) Menu_DrawTitle(L"SELECT A CLASS", 0, 0);
}
