// What the profile screens do with the five profile slots: create from the
// typed name, make a slot current (slot 0 is the current profile), delete,
// and save "profiles.cfg".
#include <algorithm>
#include <cwctype>

#include "engine/engine.h"
#include "game/game.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

namespace {

bool SameNameIgnoringCase(i32 slot, const wchar_t* name) {
  wchar_t stored[kProfileNameBuffer];
  ProfileMenu_GetName(slot, stored);
  for (i32 i = 0;; ++i) {
    if (std::towlower(stored[i]) != std::towlower(name[i])) return false;
    if (!stored[i]) return true;
  }
}

}  // namespace

bool ProfileMenu_SlotHasName(i32 slot) {
  return slot >= 0 && slot < kProfileCount && g_ProfileData.names[slot][0] != 0;
}

void ProfileMenu_GetName(i32 slot, wchar_t out[kProfileNameBuffer]) {
  out[0] = 0;
  if (slot < 0 || slot >= kProfileCount) return;
  // A slot may be full with no terminator (a file or cloud copy can fill it).
  i32 n = 0;
  for (; n < kProfileNameLength && g_ProfileData.names[slot][n]; ++n) out[n] = static_cast<wchar_t>(g_ProfileData.names[slot][n]);
  out[n] = 0;
}

void ProfileMenu_MakeCurrent(i32 slot) {
  if (slot <= 0 || slot >= kProfileCount) return;
  std::swap_ranges(g_ProfileData.names[0], g_ProfileData.names[0] + kProfileNameLength, g_ProfileData.names[slot]);
  std::swap(g_ProfileData.unlocked[0], g_ProfileData.unlocked[slot]);
  std::swap(g_ProfileData.words[0], g_ProfileData.words[slot]);
}

void ProfileMenu_Delete(i32 slot) {
  if (slot < 0 || slot >= kProfileCount) return;
  std::fill(g_ProfileData.names[slot], g_ProfileData.names[slot] + kProfileNameLength, u'\0');
  g_ProfileData.unlocked[slot] = 0;
  g_ProfileData.words[slot] = 0;
  ProfileMenu_Save();
}

void ProfileMenu_CreateFromEntry() {
  if (g_ProfileNameLength <= 0 || !g_ProfileNameEntry[0]) return;
  for (i32 s = 0; s < kProfileCount; ++s)
    if (ProfileMenu_SlotHasName(s) && SameNameIgnoringCase(s, g_ProfileNameEntry)) {
      Menu_SetScreen(kScreenProfileExists);
      return;
    }
  i32 free = -1;
  for (i32 s = 0; s < kProfileCount && free < 0; ++s)
    if (!ProfileMenu_SlotHasName(s)) free = s;
  if (free < 0) {
    Menu_SetScreen(kScreenProfilesFull);
    return;
  }
  std::fill(g_ProfileData.names[free], g_ProfileData.names[free] + kProfileNameLength, u'\0');
  for (i32 i = 0; i < g_ProfileNameLength && i < kProfileNameLength - 1; ++i)
    g_ProfileData.names[free][i] = static_cast<char16_t>(g_ProfileNameEntry[i]);
  g_ProfileData.unlocked[free] = 0;
  g_ProfileData.words[free] = 0;
  ProfileMenu_MakeCurrent(free);
  ProfileMenu_Save();
  Menu_SetScreen(kScreenProfile);
  std::fill(g_ProfileUiFlags, g_ProfileUiFlags + 4, u8{0});
}

void ProfileMenu_Save() {
  if (!Profiles_SaveLocal(L"profiles.cfg")) Console_Printf(L"profiles.cfg: cannot be written");
  if (g_GameSettings.steamcloud) Profiles_SaveCloud("profiles.cfg");
}
