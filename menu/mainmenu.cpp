// The screens outside a game: the main menu, the profile screens and the
// quit confirmation. Each follows the screen item pattern; what a confirmed
// item does is Menu_Activate's.
#include <cwchar>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "render/render.h"

namespace {

// Items from the first row down.
void Items(const MenuLayout& l, const wchar_t* const* labels, i32 count) {
  Vec2 p = MenuScreen_FirstRow(l);
  MenuScreen_Items(l, &p, labels, count);
}

}  // namespace

void MainMenu_DrawProfile(const MenuLayout& l) {
  LobbyScreen_DrawGamePanel(l.dt, 0, 1);
  static const wchar_t* const kItems[3] = {L"New Profile", L"Load Profile", L"Delete Profile"};
  Items(l, kItems, 3);
}

void MainMenu_DrawNewProfile(const MenuLayout& l) {
  Menu_DrawTitle(L"New Profile", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  Text_Draw(p.x, p.y, l.c2, l.gs, l.gs, 0, g_ProfileNameEntry);
  // The caret: the name again with "_" over the character at the caret.
  wchar_t caret[kProfileNameLength + 2];
  i32 n = 0;
  for (; n < g_ProfileNameLength && n < kProfileNameLength; ++n) caret[n] = g_ProfileNameEntry[n];
  caret[n] = L'_';
  caret[n + 1] = 0;
  if (g_MenuWave < 128.0f) Text_Draw(p.x, p.y, l.c2, l.gs, l.gs, 0, caret);
  p.y += 50.0f;
  MenuScreen_Item(l, &p, L"Enter profile name", 0);
  if (g_MenuHotItem == 0) Hud_AddMessage(L"<Enter> or click to accept new user profile", 5, 4.0f);
}

void MainMenu_DrawProfileList(const MenuLayout& l, bool deleting) {
  Menu_DrawTitle(deleting ? L"Delete Profile" : L"Load Profile", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  for (i32 slot = 0; slot < kProfileCount; ++slot) {
    wchar_t name[kProfileNameBuffer];
    ProfileMenu_GetName(slot, name);
    MenuScreen_Item(l, &p, name[0] ? name : L"Empty Profile", slot);
    p.y += l.rowUnit;
  }
}

void MainMenu_DrawQuit(const MenuLayout& l) {
  Menu_DrawTitle(L"Quit to Desktop", 0, 0);
  static const wchar_t* const kItems[2] = {L"Yes", L"No"};
  Items(l, kItems, 2);
  static const wchar_t* const kDescriptions[2] = {L"Quit to desktop", L"Return to main menu"};
  MenuScreen_Describe(kDescriptions, 2);
}

void MainMenu_Draw(const MenuLayout& l) {
  const i32 mode = g_GameSettings.perk_mode;
  const wchar_t* perkLabel = mode == 1 ? L"Strategic Mode" : (mode == 2 ? L"Auto Perk Mode" : L"Random Perk Mode");
  struct Row {
    const wchar_t* label;
    f32 step;
  };
  const Row rows[8] = {{L"Single Player", 1}, {L"Multiplayer", 1}, {perkLabel, 1},   {L"Tutorial", 1.4f},
                       {L"Select Profile Class", 1}, {L"Statistics", 1.4f}, {L"Options", 1.4f}, {L"Quit", 1}};
  Vec2 p{l.x0 + 32.0f * l.sx + g_MenuTransition, l.y0 + 20.0f * l.sy};
  for (i32 i = 0; i < 8; ++i) {
    MenuScreen_Item(l, &p, rows[i].label, i);
    if (i == 2 && mode == 2 && g_MenuHotItem == 2) {
      g_AutoPerkEditorOpen[0] = Gui_EditToggle(&p, l.gs, g_AutoPerkEditorOpen[0], 0xFFFFFFFF, 0);
      const u32 alpha = static_cast<u32>(g_MenuBlink * 255.0f) & 0xFF;
      Text_Draw(l.W / 2560.0f * 420.0f + p.x + 32.0f * l.gs, p.y - 2, (alpha << 24) | 0xFFFFFF, l.gs, l.gs, 0, L"Edit");
    }
    p.y += rows[i].step * l.rowUnit;
  }
  static const wchar_t* const kDescriptions[8] = {
      L"Starts a single player game",
      L"Starts a multi player game",
      L"Changes between gameplay modes: Random Perk, Strategic, Auto-Perk",
      L"Starts Tutorial Mode - Learn how to play",
      L"Manage Profiles",
      L"Show gameplay statistics",
      L"Adjust game options, controls and system settings",
      L"Quit to desktop"};
  MenuScreen_Describe(kDescriptions, 8);
  // Which profile plays: under the logo, at its right edge.
  wchar_t name[kProfileNameBuffer];
  ProfileMenu_GetName(0, name);
  if (name[0]) {
    const f32 s = 0.8f * l.gs;
    Text_DrawF(l.W * (l.W < 800 ? 0.96f : 0.93f), l.H * 0.51f + 8.0f, l.c2, s, s, kTextAlignRight, L"%ls: %ls",
               L"Profile", name);
  }
}

void MainMenu_DrawConfirmDelete(const MenuLayout& l) {
  wchar_t name[kProfileNameBuffer];
  ProfileMenu_GetName(g_ProfileDeleteSlot, name);
  wchar_t title[64];
  std::swprintf(title, 64, L"%ls: %ls", L"Confirm Delete Profile", name);
  Menu_DrawTitle(title, 0, 0);
  static const wchar_t* const kItems[2] = {L"Yes", L"No"};
  Items(l, kItems, 2);
  static const wchar_t* const kDescriptions[2] = {L"Delete selected profile", L"Return to delete profile menu"};
  MenuScreen_Describe(kDescriptions, 2);
}

void MainMenu_DrawProfileError(const MenuLayout& l, bool full) {
  Menu_DrawTitle(full ? L"All Profile slots taken - Delete a Profile to continue" : L"Profile already exists", 0, 0);
  static const wchar_t* const kItems[1] = {L"OK"};
  Items(l, kItems, 1);
}
