// Thumpers, turbines, lightning bolts and saw blades: the short-lived
// devices that players deploy. Each list is newest first with a running id.
#pragma once

#include "engine/types.h"

struct CActor;

struct CThumper {
  CThumper* next = nullptr;
  u32 id = 0;
  u8 authority = 1;
  Vec3 position;
  f32 life = 0, age = 0;
  CActor* owner = nullptr;
  f32 thumpTimer = 0;
  CActor* actor = nullptr;  // the "thumper" model, kind 15; owned
};

struct CTurbine {
  CTurbine* next = nullptr;
  u32 id = 0;
  u8 authority = 1;
  Vec3 position;
  f32 spin = 0;  // grows to 1.0
  f32 life = 0, age = 0;
  CActor* owner = nullptr;
  f32 dustTimer = 0;
  CActor* actor = nullptr;  // the "turbine" model, kind 14; owned
  u32 shredCount = 0;
  u8 shredder = 0;  // pulls enemies in (perk 45)
  u8 charged = 0;   // perk 15
};

constexpr u32 kBoltTrail = 8;

struct CBolt {
  CBolt* next = nullptr;
  u32 id = 0;
  CActor* owner = nullptr;
  u8 authority = 1;
  f32 speedFactor = 1.4f;
  Vec3 position;
  Vec3 direction;
  f32 age = 0, life = 4.0f;
  u32 flags = 0;
  f32 sparkTimer = 0, ringTimer = 0;
};

struct CSaw {
  CSaw* next = nullptr;
  u32 id = 0;
  CActor* actor = nullptr;  // the "saw" model, kind 8; owned
  u8 authority = 1;
  Vec3 position;
  Vec3 velocity;  // inches per second before the 0.2 factor
  f32 spinSign = 1.0f;
  f32 life = 0, age = 0;
  CActor* owner = nullptr;
  f32 hitTimer = 0;
};

extern CThumper* g_Thumpers;
extern CTurbine* g_Turbines;
extern CBolt* g_Bolts;
extern CSaw* g_Saws;
extern i32 g_BoltCount;
// Seconds since the last bolt made on an online client; the rules add the
// frame time, every creation sets it to 0.
extern f32 g_BoltClientTimer;

CThumper* Thumper_Create(const Vec3* position, CActor* owner, f32 life);
// The authoritative thumper nearest to the point, or null.
CThumper* Thumper_FindNearest(const Vec3& point);
void Thumper_Update(f32 dt);
void Thumper_Delete(CThumper* t, bool free);
bool Thumper_DeleteById(u32 id);
void Thumper_DeleteFirst();
void Thumper_DeleteAll();
i32 Thumper_Count();

CTurbine* Turbine_Create(const Vec3* position, CActor* owner, f32 life);
// The turbine nearest to the point (any authority), or null.
CTurbine* Turbine_FindNearest(const Vec3& point);
CTurbine* Turbine_FindByActorId(u32 actorId);
i32 Turbine_Count();
void Turbine_UpdateAll(f32 dt);
void Turbine_Delete(CTurbine* t, bool free);
bool Turbine_DeleteById(u32 id);
void Turbine_DeleteFirst();
void Turbine_DeleteAll();

CBolt* Bolt_Create(CActor* owner, const Vec3* start, const Vec3* direction, u8 sound);
i32 Bolt_UpdateAll(f32 dt);
void Bolt_DeleteFirst();
void Bolt_DeleteAll();

CSaw* Saw_Create(const Vec3* position, const Vec3* velocity, CActor* owner, f32 life);
void Saw_UpdateAll(f32 dt);
void Saw_DeleteFirst();
void Saw_DeleteAll();
i32 Saw_Count();

// The actor is going away: no device keeps it as owner or model.
void Devices_ForgetActor(const CActor* actor);
