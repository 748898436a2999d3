// Damage indicators: world-space arrows that fade by themselves.
#include "render/effects.h"
#include "render/render.h"

namespace {

constexpr f32 kLife = 1.0f;
constexpr int kMax = 64;
DamageIndicator* g_list = nullptr;
int g_count = 0;

}  // namespace

void DamageIndicator_Create(const Vec3* position, f32 angle, i32 kind, f32 scale) {
  if (!position || g_count >= kMax) return;
  auto* d = new DamageIndicator;
  d->position = *position;
  d->angle = angle;
  d->kind = kind;
  d->scale = scale;
  d->next = g_list;
  g_list = d;
  ++g_count;
}

void DamageIndicators_Clear() {
  while (g_list) {
    DamageIndicator* d = g_list;
    g_list = d->next;
    delete d;
  }
  g_count = 0;
}

void DamageIndicators_Update(f32 dt) {
  for (DamageIndicator** link = &g_list; *link;) {
    (*link)->age += dt;
    if ((*link)->age >= kLife) {
      DamageIndicator* dead = *link;
      *link = dead->next;
      delete dead;
      --g_count;
    } else {
      link = &(*link)->next;
    }
  }
}

DamageIndicator* DamageIndicators_GetList() { return g_list; }
