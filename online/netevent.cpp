// The game-event queue: one-off things the host makes happen (explosions,
// shots, pickups, popups) queued for the next state packets to the clients.
#include <new>

#include "online/online.h"

NetEvent* g_NetEventQueue = nullptr;

namespace {
u32 g_netEventNextId = 0;  // never reset
}

int NetEvents_Count() {
  int n = 0;
  for (NetEvent* e = g_NetEventQueue; e; e = e->next) ++n;
  return n;
}

NetEvent* NetEvent_Post(u32 type, u32 arg1, u32 arg2, const Vec3* position, const Vec3* vector) {
  // Gore bursts and knock-backs are only worth sending while the queue is short.
  if ((type == 13 || type == 14) && NetEvents_Count() > 2) return nullptr;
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
