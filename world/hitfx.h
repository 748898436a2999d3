// Hit, death and pickup effects (world/world_fx.cpp): the bursts of feedback
// that deaths, hits, pickups and items end in. An online host posts a game
// event for each, and a client's replay of the same call posts nothing.
// Part of world/world.h.
#pragma once

#include "engine/types.h"

struct CActor;

// Seconds since the last flash (the per-frame rules advance it); a client
// shows no flash within 0.025 s of the last one.
extern f32 g_FlashThrottleTimer;

// Cloud and two bursts, raised to at least 1 m; nothing when either is
// zero.
void World_SpawnBloodBurst(const Vec3* point, i32 enable);
// The burst shell of an exploded gas bottle (nothing without the model).
void World_SpawnGasBottleDebris(const Vec3* point);
// 2 x detail + 2 gibs thrown from the point (none once the physics scene
// holds 64 actors; shorter lives from 32).
void World_SpawnKillDebris(const Vec3* point, const Vec3* direction);
// The blood spray of a death.
void World_SpawnGoreBurst(const Vec3* point, const Vec3* direction);
// The feedback of a blow on a player: blood, pad rumble, pain sound, damage
// indicator. The direction is in metres.
void World_HitPlayerFromPoint(i32 slot, f32 damage, const Vec3* direction);
void World_FlashEffect(const Vec3* point);
void World_ItemPickupEffect(const Vec3* point);
// "+%d XP" (or "+%d XP FRAG BONUS") for the duration, at the point's screen
// position when one is given.
void Hud_ShowXpAward(bool replay, const Vec3* point, i32 amount, bool bonus, f32 duration);
void World_SpawnShockwaveRings(const Vec3* point);
// Six poison darts in a circle around the point.
void World_ReleaseVenomDarts(const Vec3* point, CActor* owner);
// A "tire" prop 0.3 m above the point, or null.
CActor* World_SpawnTire(const Vec3* point);
