// Saw blades: spinning blades that fly out in a curve and cut the enemies
// they touch, then fall to the ground.
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "online/online.h"
#include "render/render.h"
#include "world/devices_internal.h"
#include "world/world.h"

CSaw* g_Saws = nullptr;

namespace {
u32 g_SawNextId = 0;

void LeaveDust(const Vec3& at) {
  static const f32 kHeights[3] = {23.622047f, 24.622047f, 25.622047f};
  for (f32 h : kHeights) {
    Vec3 p{at.x + Math_RandomFloat(-9.8425197f, 9.8425197f), h, at.z + Math_RandomFloat(-9.8425197f, 9.8425197f)};
    Effects_Spawn(kFxDustSoil, 0, &p, nullptr, nullptr, 1.0f);
  }
}
}  // namespace

CSaw* Saw_Create(const Vec3* position, const Vec3* velocity, CActor* owner, f32 life) {
  if (!position) return nullptr;
  CSaw* s = new CSaw;
  s->id = ++g_SawNextId;
  s->position = *position;
  if (velocity) s->velocity = *velocity;
  s->life = life;
  s->owner = owner;
  s->spinSign = Math_RandomFloat01() > 0.5f ? 1.0f : -1.0f;
  s->authority = World_AuthorityByte();
  s->actor = Devices_CreateModel("saw", *position);
  if (!s->actor) {
    delete s;
    return nullptr;
  }
  s->actor->objectKind = kKindSaw;
  s->next = g_Saws;
  g_Saws = s;
  return s;
}

void Saw_UpdateAll(f32 dt) {
  g_SawSoundCountdown -= dt;
  for (CSaw** link = &g_Saws; *link;) {
    CSaw* s = *link;
    s->position += s->velocity * (dt * 0.2f);
    s->velocity.x += 2.0f * std::sin(s->age) * s->spinSign;
    s->velocity.z += 2.0f * std::cos(s->age) * s->spinSign;
    // A saw another machine decides for flies and ends here too, but cuts
    // nothing.
    if (s->authority) {
      s->hitTimer += dt;
      if (s->hitTimer >= 0.05f) {
        s->hitTimer = 0;
        if (CActor* victim = World_FindZombieInRadius(s->position, 27.559055f, nullptr))
          Actor_ApplyDamage(victim, 250, s->owner, &s->position, 0);
      }
    }
    s->age += dt;
    bool ended = s->age > s->life;
    if (s->age > 4.0f) {
      s->position.y -= dt * 39.370079f;
      if (s->position.y <= 0) {
        ended = true;
        LeaveDust(s->position);
      }
    }
    if (s->actor) {
      s->actor->position = s->position;
      s->actor->yaw += 30.0f * dt;
    }
    if (ended) {
      *link = s->next;
      Devices_DestroyNode(s);
      continue;
    }
    link = &s->next;
  }
}

void Saw_DeleteFirst() { Devices_DeleteFirst(&g_Saws); }

void Saw_DeleteAll() {
  while (g_Saws) Saw_DeleteFirst();
}

i32 Saw_Count() { return Devices_Count(g_Saws); }
