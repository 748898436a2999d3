// Strikes from above (seekers) and the tutorial's blinking screen markers.
#pragma once

#include "engine/types.h"

struct CActor;
class GfxTexture;

struct CSeeker {
  CSeeker* next = nullptr;
  u32 id = 0;
  CActor* owner = nullptr;
  CActor* target = nullptr;
  f32 fallSpeed = 39.37008f;
  Vec3 position;
  f32 age = 0, life = 4.0f;
  u8 authority = 1;
  GfxTexture* texture = nullptr;
  f32 width = 27.559055f, height = 98.4252f;
  f32 opacity = 1.0f;
  u32 blendSrc = 5, blendDst = 2;
};

struct CMarker {
  CMarker* next = nullptr;
  u32 id = 0;
  Vec3 position;  // screen x and y; y at least 39.37008
  f32 life = 0, age = 0;
  f32 opacity = 0;
  f32 direction = 1.0f;
  u32 peaks = 0;
  GfxTexture* texture = nullptr;
};

extern CSeeker* g_Seekers;
extern i32 g_SeekerCount;
extern CMarker* g_Markers;

// Falls on the nearest living enemy of the owner that no strike has yet;
// null when there is none. Without an owner the caller places it.
CSeeker* Seeker_Create(CActor* owner);
i32 Seeker_UpdateAll(f32 dt);
void Seeker_DrawAll();
void Seeker_DeleteAll();
void Seeker_ForgetActor(const CActor* actor);

// A blinking sprite at screen point (x, y) for `life` seconds; null without a
// texture.
CMarker* Marker_Create(f32 x, f32 y, GfxTexture* texture, f32 life);
void Marker_UpdateAll(f32 dt);
void Marker_DrawAll();
void Marker_DeleteAll();
i32 Marker_Count();
