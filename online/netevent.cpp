// The game-event queue: one-off things the host makes happen (explosions,
// shots, pickups, popups) queued for the next state packets to the clients.
#include <cmath>
#include <new>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/netevent.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

NetEvent* g_NetEventQueue = nullptr;

namespace {
u32 g_netEventNextId = 0;  // never reset
u32 g_netEventsDropped = 0;

// Two events leave with each state, so a queue this long is many seconds
// behind: the oldest give way (a hostile shot, which jumps the queue, last).
constexpr int kMaxQueuedEvents = 256;

void DropOldest() {
  NetEvent** pick = nullptr;
  NetEvent** any = nullptr;
  for (NetEvent** link = &g_NetEventQueue; *link; link = &(*link)->next) {
    any = link;
    if ((*link)->type != 6) pick = link;
  }
  if (!pick) pick = any;
  if (!pick) return;
  NetEvent* e = *pick;
  *pick = e->next;
  delete e;
  ++g_netEventsDropped;
}
}  // namespace

u32 NetEvents_DroppedCount() { return g_netEventsDropped; }

int NetEvents_Count() {
  int n = 0;
  for (NetEvent* e = g_NetEventQueue; e; e = e->next) ++n;
  return n;
}

NetEvent* NetEvent_Post(u32 type, u32 arg1, u32 arg2, const Vec3* position, const Vec3* vector) {
  // Gore bursts and knock-backs are only worth sending while the queue is short.
  const int queued = NetEvents_Count();
  if ((type == 13 || type == 14) && queued > 2) return nullptr;
  if (queued >= kMaxQueuedEvents) DropOldest();
  NetEvent* e = new (std::nothrow) NetEvent;
  if (!e) return nullptr;
  e->id = ++g_netEventNextId;
  e->next = g_NetEventQueue;
  g_NetEventQueue = e;
  e->type = type;
  e->arg1 = arg1;
  e->arg2 = arg2;
  if (position) e->position = *position;
  if (vector) e->vector = *vector;
  if (type == 6) {
    // A hostile shot goes out ahead of everything already waiting.
    NetEvent* oldest = NetEvent_GetOldest();
    if (oldest && oldest != e) e->age = oldest->age + 0.001f;
  }
  return e;
}

NetEvent* NetEvent_GetOldest() {
  NetEvent* pick = nullptr;
  for (NetEvent* e = g_NetEventQueue; e; e = e->next) {
    if (e->age > 0 && (!pick || e->age > pick->age)) pick = e;
  }
  return pick;
}

bool NetEvent_Remove(u32 id) {
  NetEvent** link = &g_NetEventQueue;
  while (*link) {
    if ((*link)->id == id) {
      NetEvent* e = *link;
      *link = e->next;
      delete e;
      return true;
    }
    link = &(*link)->next;
  }
  return false;
}

void NetEvents_Clear() {
  while (g_NetEventQueue) {
    NetEvent* e = g_NetEventQueue;
    g_NetEventQueue = e->next;
    delete e;
  }
}

void NetEvents_Age(f32 dt) {
  for (NetEvent* e = g_NetEventQueue; e; e = e->next) e->age += dt;
}

void NetEvent_PackOldest(NetEventRecord* out) {
  if (!out) return;
  *out = NetEventRecord{};
  NetEvent* e = NetEvent_GetOldest();
  if (!e) return;
  out->type = static_cast<u16>(e->type);
  out->arg1 = e->arg1;
  out->arg2 = e->arg2;
  // Truncated toward zero; values outside 16 bits are held at the limits.
  auto to16 = [](f32 v) -> i16 {
    if (!(v == v)) return 0;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return static_cast<i16>(v);
  };
  out->posX = to16(e->position.x);
  out->posZ = to16(e->position.z);
  out->vecX = e->vector.x;
  out->vecZ = e->vector.z;
  NetEvent_Remove(e->id);
}

// ---- Replay on a client ------------------------------------------------------------

void NetEventEffects::Explosion(u32 type, const Vec3& at, const Vec3& direction) {
  Explosion_Create(nullptr, type, &at, &direction);
}
void NetEventEffects::Seeker(const Vec3& at) {
  if (CSeeker* s = Seeker_Create(nullptr)) {
    s->position.x = at.x;
    s->position.z = at.z;
  }
}
void NetEventEffects::Bolt(const Vec3& start, const Vec3& direction) { Bolt_Create(nullptr, &start, &direction, 1); }
void NetEventEffects::Flash(const Vec3& at) { World_FlashEffect(&at); }
void NetEventEffects::EnemyShoot(CActor* shooter) { Actor_EnemyShoot(shooter); }
void NetEventEffects::FireWeapon(CActor* shooter) { Actor_FireWeapon(shooter, 0.0f, false); }
void NetEventEffects::KillDebris(const Vec3& at, const Vec3& direction) {
  const Vec3 p{at.x, Math_RandomFloat(0.5f, 1.5f) * 39.370079f, at.z};
  World_SpawnKillDebris(&p, &direction);
}
void NetEventEffects::TurretFire(CTurret* turret) { Turret_Fire(turret); }
void NetEventEffects::BouncingBetty(CActor* trigger) { World_SpawnBouncingBetty(nullptr, trigger); }
void NetEventEffects::GasBottleDebris(const Vec3& at) { World_SpawnGasBottleDebris(&at); }
void NetEventEffects::GoreBurst(const Vec3& at, const Vec3& direction) { World_SpawnGoreBurst(&at, &direction); }
void NetEventEffects::HitBlood(CActor* actor, const Vec3& direction) { Actor_SprayHitBlood(actor, &direction, nullptr); }
void NetEventEffects::HitPlayer(i32 slot, f32 damage, const Vec3& direction) {
  World_HitPlayerFromPoint(slot, damage, &direction);
}
void NetEventEffects::HitBarricade(const Vec3& at, f32 damage, u8 fence) { World_HitNearestBarricade(&at, damage, fence); }
void NetEventEffects::Unlock(i32 achievement) { Achievement_Unlock(achievement, 1); }
void NetEventEffects::ItemPickup(const Vec3& at) { World_ItemPickupEffect(&at); }
void NetEventEffects::BossDies() { Sound_PlayAt("ambient\\bossdie.wav", nullptr, 0); }
void NetEventEffects::ChainsawBoss(const Vec3& at) { Sound_PlayAt("zombiechainsaw\\start.wav", &at, 0); }
void NetEventEffects::AttackSound(CActor* actor) { Actor_PlayAttackSound(actor); }
void NetEventEffects::XpAward(const Vec3& at, i32 amount, bool fragBonus) {
  Hud_ShowXpAward(true, &at, amount, fragBonus, fragBonus ? 1.5f : 1.0f);
}
void NetEventEffects::Shockwave(const Vec3& at) { World_SpawnShockwaveRings(&at); }

namespace {

// The slot of a player named by its id; -1 for none or the empty id.
i32 SlotOfId(u32 low, u32 high) {
  if (!low && !high) return -1;
  const i32 slot = Players_SlotBySteamId(low, high);
  return slot >= 0 && Player_GetActor(static_cast<u32>(slot)) ? slot : -1;
}

}  // namespace

void NetState_ApplyEvent(const NetEventRecord* record, NetEventEffects* effects) {
  if (!record || !Net_ClientExists() || Net_IsHost()) return;
  const NetEventRecord& r = *record;
  if (r.type < 1 || r.type > 25) return;
  // The host's floats are numbers; anything else is not an event of ours.
  if (!std::isfinite(r.vecX) || !std::isfinite(r.vecZ)) return;
  static NetEventEffects game;
  NetEventEffects& fx = effects ? *effects : game;
  const Vec3 d = Vec3_Normalize(Vec3{r.vecX, 0, r.vecZ});
  const Vec3 p{static_cast<f32>(r.posX), 0, static_cast<f32>(r.posZ)};
  CActor* actor = Actor_FindById(r.arg1);
  switch (r.type) {
    case 1: fx.Explosion(r.arg1, p, d); break;
    case 2: fx.Seeker(p); break;
    // The host's bolt flies from its start along the direction.
    case 3: fx.Bolt(p, d); break;
    case 5: fx.Flash(p); break;
    case 6:
      if (actor && Actor_IsEnemy(actor)) fx.EnemyShoot(actor);
      break;
    case 7:
      if (!actor) break;
      if (Actor_IsEnemy(actor)) fx.EnemyShoot(actor);
      else if (Actor_IsAllyCopy(actor) || Actor_IsMedicNpc(actor)) fx.FireWeapon(actor);
      break;
    case 8: fx.KillDebris(p, d); break;
    case 9:
      if (CTurret* t = Turret_FindById(r.arg1)) fx.TurretFire(t);
      break;
    // The mine springs from the pickup that set it off.
    case 11:
      if (actor) fx.BouncingBetty(actor);
      break;
    case 12: fx.GasBottleDebris(p); break;
    case 13: fx.GoreBurst(p, d); break;
    case 14:
      if (actor) fx.HitBlood(actor, d);
      break;
    // The player by its id: the slots of a client need not be the host's.
    case 15: {
      const i32 slot = SlotOfId(r.arg1, r.arg2);
      if (slot >= 0) fx.HitPlayer(slot, p.x, d);
      break;
    }
    case 16: {
      const bool fence = r.arg1 || r.arg2;
      fx.HitBarricade(p, fence ? 20.0f : 100.0f, fence ? 1 : 0);
      break;
    }
    case 17: {
      const i32 achievement = r.posX;
      if (achievement < 0 || achievement >= kAchievementCount) break;
      if (!r.arg1 && !r.arg2) {
        fx.Unlock(achievement);
        break;
      }
      const i32 slot = SlotOfId(r.arg1, r.arg2);
      if (slot >= 0 && slot == Players_FirstLocalIndex()) fx.Unlock(achievement);
      break;
    }
    case 18: fx.ItemPickup(p); break;
    case 19: fx.BossDies(); break;
    case 20: fx.ChainsawBoss(p); break;
    case 22:
      if (actor) fx.AttackSound(actor);
      break;
    case 23:
    case 24: fx.XpAward(p, static_cast<i32>(r.arg1), r.type == 24); break;
    case 25: fx.Shockwave(p); break;
    default: break;  // 4, 10 and 21 are never sent
  }
}
