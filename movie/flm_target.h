// What the movie player needs from the renderer, input and sound: a texture
// it can create, lock and draw over the screen, the scene calls and the
// modal loop's per-pass services. flm_render_adaptor.cpp points these at the
// game's subsystems; tests install a fake.
#pragma once

#include "engine/types.h"

// Texture formats the player asks for (Direct3D numbering).
constexpr u32 kFlmFormatA8R8G8B8 = 21;
constexpr u32 kFlmFormatX8R8G8B8 = 22;

struct FlmTarget {
  // Texture of one level; false when this format cannot be made.
  bool (*CreateTexture)(u32 width, u32 height, u32 format, void** texture);
  void (*ReleaseTexture)(void* texture);
  // The level's real size and format.
  bool (*GetLevelDesc)(void* texture, u32* width, u32* height, u32* format);
  // Locks level 0 for writing: bits of the first row and the row pitch in bytes.
  bool (*Lock)(void* texture, u8** bits, i32* pitch);
  void (*Unlock)(void* texture);
  bool (*GetBackBufferFormat)(u32* format);
  u32 (*ScreenWidth)();
  u32 (*ScreenHeight)();
  // Screen-space quad: position, size, texture coordinates u0..u1, v0..v1.
  void (*DrawQuad)(void* texture, f32 x, f32 y, f32 w, f32 h, f32 u0, f32 u1, f32 v0, f32 v1, u32 colour);
  bool (*BeginScene)();
  bool (*EndScene)();
  void (*Present)();
  // Handles one pending window message; false when there was none.
  bool (*PumpMessage)();
  void (*InputUpdate)(f32 timeStep);
  // Escape or the first mouse button is down.
  bool (*SkipPressed)();
  void (*SoundUpdate)();
  void (*SoundStopMusic)();
};

// The services in use (the game's own unless a test installed others).
const FlmTarget& Flm_GetTarget();
// Installs other services; null restores the game's own.
void Flm_SetTarget(const FlmTarget* target);
// The game's own services (flm_render_adaptor.cpp).
const FlmTarget& Flm_GameTarget();
