// Ground sprite effects (world/effect.cpp): flat textured squares lying in
// the x-z plane that grow, turn, fade in and fade out. Part of world/world.h.
#pragma once

#include "engine/types.h"

class GfxTexture;

// Blend factors of a sprite (the renderer's GfxBlend values).
constexpr u32 kSpriteBlendOne = 2;
constexpr u32 kSpriteBlendSrcAlpha = 5;
constexpr u32 kSpriteBlendInvSrcAlpha = 6;

// One sprite; callers commonly overwrite size, growth, largest size,
// opacity, opacity direction, spin, rotation and the blend pair right after
// Effect_Spawn.
struct SpriteEffect {
  SpriteEffect* next = nullptr;
  u32 id = 0;
  GfxTexture* texture = nullptr;
  Vec3 position;
  Vec3 velocity;                 // inches per second
  u32 spin = 0;                  // 1 turns it at 2 rad/s
  f32 rotation = 0;              // radians about the vertical
  f32 size = 19.68504f;          // half the side (0.5 m)
  f32 growth = 300;              // inches per second
  f32 largestSize = 39.37008f;   // 1 m
  f32 life = 0;                  // seconds before it fades out
  f32 age = 0;
  f32 opacity = 0;               // 0..1
  f32 opacityDirection = 1.0f;   // +1 rising, -1 falling, 0 steady
  f32 fadeSpeed = 4.0f;
  u32 blendSrc = kSpriteBlendSrcAlpha;
  u32 blendDst = kSpriteBlendOne;
};

extern SpriteEffect* g_SpriteEffects;

// A new sprite at the head with the defaults; null without a position. The
// texture may be null (it is then not drawn).
SpriteEffect* Effect_Spawn(GfxTexture* texture, const Vec3* position, const Vec3* velocity, f32 life);
// The same with the texture of a game path through the texture cache.
SpriteEffect* Effect_SpawnNamed(const char* texture, const Vec3* position, const Vec3* velocity, f32 life);
// Moves, turns, fades and grows every sprite; removes the finished ones.
void Effect_UpdateAll(f32 dt);
// Draws every sprite with its texture and blend pair, z writes and lighting
// off.
void Effect_DrawAll();
void Effects_Clear();
i32 Effect_Count();
SpriteEffect* Effect_FindById(u32 id);
// True when a sprite of that id was removed.
bool Effect_DeleteById(u32 id);
