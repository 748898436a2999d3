// What the world effects need of the world, the rules and online play. Until
// those are merged these go to render/placeholders.cpp; then they become the
// subsystems' own calls.
#pragma once

#include "engine/types.h"

struct CActor;

// The owner's position (false when it has none).
bool FxLink_OwnerPosition(const CActor* owner, Vec3* out);
bool FxLink_IsOnlineGame();
bool FxLink_IsHost();
i32 FxLink_MapId();
// Posts a game event on the host.
void FxLink_PostEvent(u32 type, u32 arg1, u32 arg2, const Vec3* position, const Vec3* vector);
// The area damage of an explosion.
void FxLink_AreaDamage(f32 damage, const Vec3* point, f32 radius, f32 innerRadius, const CActor* attacker,
                       i32 maxCount, u32 damageFlags);
// Destroys the nearest mine, thumper and turbine within the radius.
void FxLink_DestroyNearestDevices(const Vec3& point, f32 radius);
