// Chickens (world/chickens.cpp): the flock of the chicken item that circles
// its owner in the air and fires along with it. Part of world/world.h.
#pragma once

#include "engine/types.h"

struct CActor;

struct Chicken {
  Chicken* next = nullptr;
  u32 id = 0;
  CActor* actor = nullptr;  // the "Chicken" actor, owned by the node
  Vec3 position;            // the height at least 1 m
  f32 orbitAngle = 0;       // radians
  f32 radius = 0;           // orbit radius, inches
  f32 life = 0;             // the given life x (1 + 0.2 r)
  f32 age = 0;
  CActor* owner = nullptr;  // cleared when the owner is destroyed
  Vec3 aimPoint{1, 0, 1};
  f32 cluckTimer = 0;
};

extern Chicken* g_Chickens;

// One chicken around the owner; null without a position or when the actor
// cannot be made.
Chicken* Chickens_SpawnFlock(const Vec3* position, CActor* owner, f32 radius, f32 life);
void Chickens_Update(f32 dt);
// The owner fired at the target point: every chicken of that owner before
// its last second fires pellets / 2 + 1 shots of its row.
void Chickens_HitTest(CActor* owner, const Vec3& targetPoint);
// Every chicken, those in their end phase too.
i32 Chickens_Count();
void Chickens_DeleteAll();
void Chickens_DeleteFirst();
// A destroyed actor: no chicken keeps it as owner or actor.
void Chickens_ForgetActor(const CActor* actor);
