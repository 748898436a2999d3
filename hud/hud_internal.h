// What the HUD's own files share: screen size, colours, clamps and the
// per-player panel state the families hand to each other.
#pragma once

#include "engine/types.h"
#include "render/render.h"

struct CActor;

namespace hud {

inline f32 ScreenW() { return static_cast<f32>(Gfx_GetScreenWidth()); }
inline f32 ScreenH() { return static_cast<f32>(Gfx_GetScreenHeight()); }
inline bool SmallScreen() { return Gfx_GetScreenWidth() < 801; }

inline f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }
// 0..1 as a colour channel, truncated.
inline u32 Channel(f32 v) { return static_cast<u32>(static_cast<i32>(Clamp(v, 0, 1) * 255.0f)) & 0xFF; }
inline u32 Argb(u32 a, u32 r, u32 g, u32 b) { return (a << 24) | (r << 16) | (g << 8) | b; }
inline u32 Grey4(u32 v) { return Argb(v, v, v, v); }
// A value swinging between lo and hi at rate per second; dir is +1 or -1
// and turns at either end.
inline void Swing(f32& v, f32& dir, f32 rate, f32 dt, f32 lo, f32 hi) {
  v += rate * dir * dt;
  if (v > hi) {
    v = hi;
    dir = -1;
  } else if (v < lo) {
    v = lo;
    dir = 1;
  }
}

// The slot's actor (null for slots outside 0..3).
CActor* SlotActor(i32 slot);
// A remote player's actor of an online game.
bool IsRemote(const CActor* a);
// The actor is driven by a pad and pads are in use.
bool PadDriven(const CActor* a);
// Local co-op (network mode 1).
bool LocalCoop();
// A two-player local co-op game.
bool TwoPlayerCoop();
// Local co-op with shared experience: one pool of picks for everyone.
bool SharedCoop();
// Player 0's actor in local co-op with shared experience, else the slot's.
CActor* PickOwner(i32 slot);
// The sprite sheet of one HUD texture.
GfxTexture* Tex(i32 id);
void PlaySound(const char* name);

// The game clock's seconds at which levels start being noticed.
constexpr f32 kLevelNoticeDelay = 3.0f;
// Offer rows of the perk panel.
constexpr int kOfferRows = 7;

// Perk panel helpers shared with the score panel's automatic pick.
void Perk_AddTakenMessage(i32 slot, i32 perk);
void Perk_SwitchPromptsOff(i32 chooserSlot);
// Gives the perk to the pick's owner (to every player in shared co-op), and
// spends the owner's pick with the taking sound.
void Perk_Give(CActor* owner, i32 perk);
void Perk_SpendPick(CActor* owner);
// Opens the perk panel with nothing hovered or chosen; the Random page
// builds its offer first.
void Perk_OpenPanel(i32 slot, bool buildOffer);

// The pause the perk panel and the select key keep in minimalhud.
void SetPauseByte(u8 v);

}  // namespace hud
