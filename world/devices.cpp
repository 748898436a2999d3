// What the device families share: their model actors and the clean-up when
// an actor they name goes away.
#include "render/render.h"
#include "world/devices_internal.h"
#include "world/world.h"

CActor* Devices_CreateModel(const char* name, const Vec3& position) {
  Cal3DActor* tmpl = Cal3DActor_FindByName(name);
  CActor* a = tmpl ? Actor_Create(Gfx_GetDevice(), tmpl) : nullptr;
  if (a) a->position = position;
  return a;
}

void Devices_ForgetActor(const CActor* actor) {
  if (!actor) return;
  for (CThumper* t = g_Thumpers; t; t = t->next) {
    if (t->owner == actor) t->owner = nullptr;
    if (t->actor == actor) t->actor = nullptr;
  }
  for (CTurbine* t = g_Turbines; t; t = t->next) {
    if (t->owner == actor) t->owner = nullptr;
    if (t->actor == actor) t->actor = nullptr;
  }
  for (CBolt* b = g_Bolts; b; b = b->next)
    if (b->owner == actor) b->owner = nullptr;
  for (CSaw* s = g_Saws; s; s = s->next) {
    if (s->owner == actor) s->owner = nullptr;
    if (s->actor == actor) s->actor = nullptr;
  }
}
