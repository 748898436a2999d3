// A local player's keys, mouse buttons and pad into its two movement axes and
// its button word.
#include <string_view>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "world/world.h"

namespace {

constexpr u8 kKeyUnbound = 255;

u8 Binding(std::string_view action) {
  const u8* b = Settings_FindBinding(action);
  if (b) return *b;
  return Settings_IsControllerAction(action) ? static_cast<u8>(kBindUnassigned) : kKeyUnbound;
}

bool KeyIn(const u8* state, u8 code) { return code != kKeyUnbound && state[code] != 0; }
bool Held(std::string_view action) { return KeyIn(g_KeyState, Binding(action)); }
bool HeldBefore(std::string_view action) { return KeyIn(g_KeyStatePrev, Binding(action)); }
bool Pressed(std::string_view action) { return Held(action) && !HeldBefore(action); }

// A pad binding of A or B counts only while its latch is set.
bool Latched(const CActor* a, i32 bind) {
  if (bind == kBindA) return a->padAReleased != 0;
  if (bind == kBindB) return a->padBReleased != 0;
  return true;
}

struct Direction {
  const char* action;
  u8 arrow;
  u32 nowBit, beforeBit;
};
// Left, right, up, down: the bound key or the arrow key.
constexpr Direction kDirections[4] = {
    {"+left", kKeyLeft, 0x4, 0x40},
    {"+right", kKeyRight, 0x8, 0x80},
    {"+up", kKeyUp, 0x1, 0x10},
    {"+down", kKeyDown, 0x2, 0x20},
};

}  // namespace

bool Actor_IsPadDriven(const CActor* a) {
  return a && g_GameSettings.globalusecontroller && g_GameSettings.usecontroller && a->netOwner != -1;
}

void Player_ClearInputLatches(CActor* a) {
  if (!a) return;
  a->padAReleased = 0;
  a->padBReleased = 0;
}

bool Actor_IsFireHeld(const CActor* a) {
  if (!a) return false;
  if (Actor_IsPadDriven(a)) {
    const PadState* pad = Input_GetPadState(a->netOwner);
    const u8 fire = Binding("+fire_controller");
    if (fire == kBindRightTrigger && pad->rightTrigger > kTriggerThreshold) return true;
    if (fire == kBindLeftTrigger && pad->leftTrigger > kTriggerThreshold) return true;
    return XInput_GetHeldButton(a->netOwner) == fire;
  }
  return Held("+fire");
}

// The pad offers no previous state of its own: the input step keeps the last
// answer of Actor_IsFireHeld in the actor.
bool Actor_WasFireHeld(const CActor* a) {
  if (!a) return false;
  if (Actor_IsPadDriven(a)) return a->padFirePrev != 0;
  return HeldBefore("+fire");
}

void Actor_HandlePlayerInput(CActor* a) {
  if (!a) return;
  if (a->flags & kActorFlagRemote) return;
  if (Game_IsGameOver() && Game_IsKingOfTheHill()) return;
  if (Net_IsOnlineGame() && g_ChatState[0]) return;
  if (Console_IsOpen()) return;

  const bool pad = Actor_IsPadDriven(a);
  const i32 padIndex = a->netOwner;
  const PadState* ps = pad ? Input_GetPadState(padIndex) : nullptr;
  const i32 newButton = pad ? XInput_GetNewButton(padIndex) : 0;
  const i32 heldButton = pad ? XInput_GetHeldButton(padIndex) : 0;
  const u8 grenadePad = Binding("+grenade_controller");
  if (pad) {
    if (!(ps->buttons & 0x1000)) a->padAReleased = 1;
    if (!(ps->buttons & 0x2000)) a->padBReleased = 1;
    bool active;
    if (grenadePad == kBindLeftTrigger) active = ps->leftTriggerHeld != 0;
    else if (grenadePad == kBindRightTrigger) active = ps->rightTriggerHeld != 0;
    else active = newButton == grenadePad;
    if (!active) a->grenadeReleased = 1;
  }

  a->inputAxisX = 0;
  a->inputAxisY = 0;
  if (g_LevelIntroTime > 0 && g_LevelIntroTime < 1) return;
  if (Menu_GetEndOfLevelDelay() != 0) {
    a->baseSpeed = 0;
    a->moveSpeed = 0;
    return;
  }

  bool now[4], before[4];
  for (int i = 0; i < 4; ++i) {
    const u8 key = Binding(kDirections[i].action);
    now[i] = KeyIn(g_KeyState, key) || g_KeyState[kDirections[i].arrow];
    before[i] = KeyIn(g_KeyStatePrev, key) || g_KeyStatePrev[kDirections[i].arrow];
  }
  const bool left = now[0], right = now[1], up = now[2], down = now[3];

  bool lockRequest;
  if (pad) {
    const u8 b = Binding("+weaponhold_controller");
    lockRequest = newButton == b && Latched(a, b);
  } else {
    lockRequest = Pressed("+weaponhold");
  }

  bool perkRequest = false;
  const i32 perkSlot = Hud_ReadPerkChoiceInput();
  if (perkSlot != -1 && Player_GetActor(static_cast<u32>(perkSlot)) == a && a->pendingPerkPicks > 0) perkRequest = true;

  bool jumpNow, jumpBefore;
  if (!pad) {
    a->inputAxisX = left ? -1.0f : (right ? 1.0f : 0.0f);
    a->inputAxisY = up ? 1.0f : (down ? -1.0f : 0.0f);
    jumpNow = Held("+jump");
    jumpBefore = HeldBefore("+jump");
  } else {
    a->inputAxisX = ps->leftX;
    a->inputAxisY = ps->leftY;
    const u8 b = Binding("+jump_controller");
    jumpBefore = false;
    jumpNow = heldButton == b && Latched(a, b) && !g_GameSettings.minimalhud && !g_PerkPanelOpen;
  }

  const bool fireHeld = Actor_IsFireHeld(a);
  const bool fireNow = fireHeld && !g_PerkPanelOpen;
  const bool fireBefore = Actor_WasFireHeld(a);
  if (pad) a->padFirePrev = fireHeld ? 1 : 0;

  bool grenade = false;
  if (a->grenades > 0) {
    if (!pad) {
      grenade = Pressed("+grenade");
    } else {
      if (grenadePad == kBindLeftTrigger) grenade = ps->leftTriggerPressed != 0;
      else if (grenadePad == kBindRightTrigger) grenade = ps->rightTriggerPressed != 0;
      else if (grenadePad == kBindA || grenadePad == kBindB) grenade = Latched(a, grenadePad) && newButton == grenadePad;
      else grenade = newButton == grenadePad;
      if (grenade) a->grenadeReleased = 0;
    }
  }
  bool kick = false;
  if (!pad) {
    kick = Pressed("+grenade") && !Held("+fire") && a->grenades == 0;
    if (kick) a->grenadeReleased = 0;
  } else if (newButton == grenadePad && a->grenades == 0 && a->grenadeReleased) {
    kick = true;
    a->grenadeReleased = 0;
  }

  const bool onlineClient = Game_GetNetMode() == kNetOnline && !(a->flags & kActorFlagRemote) && !Net_IsHost();
  if (onlineClient) {
    a->inputBits &= ~(0xFFu | 0x100u | 0x200u | 0x1000u | 0x2000u | 0x40000u | 0x80000u);
    if (g_ClientUpdateDue) {
      a->inputBits = 0;
      g_ClientUpdateDue = 0;
    }
  } else {
    a->inputBits = 0;
  }

  const bool panelDrops = g_PerkPanelOpen && g_GameSettings.perk_mode == 1;
  if (panelDrops) {
    lockRequest = grenade = kick = jumpNow = false;
  } else {
    for (int i = 0; i < 4; ++i)
      if (now[i]) a->inputBits |= kDirections[i].nowBit;
  }
  for (int i = 0; i < 4; ++i)
    if (before[i]) a->inputBits |= kDirections[i].beforeBit;
  if (jumpNow) a->inputBits |= 0x1000;
  if (jumpBefore) a->inputBits |= 0x2000;
  if (fireNow) a->inputBits |= 0x10000;
  if (fireBefore) a->inputBits |= 0x20000;
  if (grenade) a->inputBits |= 0x400;
  if (kick) a->inputBits |= 0x40000;
  if (lockRequest) a->inputBits |= 0x80000;
  if (perkRequest) a->inputBits |= 0x800;

  bool reload = false, swap = false;
  if (!pad && !panelDrops) {
    reload = Pressed("+reload");
    swap = Pressed("+switchweapon");
  }
  if (pad) {
    reload = reload || newButton == Binding("+reload_controller");
    swap = swap || newButton == Binding("+switchweapon_controller");
  }
  if (reload) a->inputBits |= 0x100;
  if (swap) a->inputBits |= 0x200;
}
