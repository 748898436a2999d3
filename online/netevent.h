// The client's replay of the host's game events: each event type calls the
// effect routine that made it happen on the host. The routines are reached
// through one object, so that a test can record what a replay asks for.
#pragma once

#include "engine/types.h"
#include "online/netmsg.h"

struct CActor;
struct CTurret;

// The effect routines a replayed event calls; the defaults are the game's.
// The replay has already found every actor, turret and slot it passes.
class NetEventEffects {
 public:
  virtual ~NetEventEffects() = default;
  virtual void Explosion(u32 type, const Vec3& at, const Vec3& direction);
  virtual void Seeker(const Vec3& at);
  virtual void Bolt(const Vec3& start, const Vec3& direction);
  virtual void Flash(const Vec3& at);
  virtual void EnemyShoot(CActor* shooter);
  virtual void FireWeapon(CActor* shooter);
  virtual void KillDebris(const Vec3& at, const Vec3& direction);
  virtual void TurretFire(CTurret* turret);
  virtual void BouncingBetty(CActor* trigger);
  virtual void GasBottleDebris(const Vec3& at);
  virtual void GoreBurst(const Vec3& at, const Vec3& direction);
  virtual void HitBlood(CActor* actor, const Vec3& direction);
  virtual void HitPlayer(i32 slot, f32 damage, const Vec3& direction);
  virtual void HitBarricade(const Vec3& at, f32 damage, u8 fence);
  virtual void Unlock(i32 achievement);
  virtual void ItemPickup(const Vec3& at);
  virtual void BossDies();
  virtual void ChainsawBoss(const Vec3& at);
  virtual void AttackSound(CActor* actor);
  virtual void XpAward(const Vec3& at, i32 amount, bool fragBonus);
  virtual void Shockwave(const Vec3& at);
};

// Replays one event on a client through the given routines (the game's when
// null). Nothing happens on the host, without a game client, for a type
// outside 1..25, for an event with a value that is not a number, or for an
// actor, turret or player this machine does not know.
void NetState_ApplyEvent(const NetEventRecord* record, NetEventEffects* effects = nullptr);

// Events dropped because the host's queue was full.
u32 NetEvents_DroppedCount();
