// Screen markers: blinking sprites the tutorial places to point at things.
// Each blinks five times, stays until its life has passed, then fades out.
#include "render/render.h"
#include "world/world.h"

CMarker* g_Markers = nullptr;

namespace {
u32 g_MarkerNextId = 0;
constexpr u32 kBlinks = 5;
}  // namespace

CMarker* Marker_Create(f32 x, f32 y, GfxTexture* texture, f32 life) {
  if (!texture) return nullptr;
  CMarker* m = new CMarker;
  m->id = ++g_MarkerNextId;
  m->position = {x, y < 39.37008f ? 39.37008f : y, 0};
  m->life = life;
  m->texture = texture;
  m->next = g_Markers;
  g_Markers = m;
  return m;
}

void Marker_UpdateAll(f32 dt) {
  for (CMarker** link = &g_Markers; *link;) {
    CMarker* m = *link;
    m->opacity += m->direction * dt * 2.0f;
    if (m->direction > 0 && m->opacity > 1.0f) {
      ++m->peaks;
      if (m->peaks <= kBlinks) m->direction = -1.0f;
      else m->opacity = 1.0f;
    }
    bool ended = false;
    if (m->direction <= 0 && m->opacity < 0) {
      m->opacity = 0;
      if (m->peaks > kBlinks) ended = true;
      else m->direction = 1.0f;
    }
    m->age += dt;
    if (m->age > m->life) m->direction = -1.0f;
    if (ended) {
      *link = m->next;
      delete m;
      continue;
    }
    link = &m->next;
  }
}

void Marker_DrawAll() {
  const Vec2 scale{1.0f, 1.0f};
  for (const CMarker* m = g_Markers; m; m = m->next) {
    f32 a = m->opacity < 0 ? 0 : m->opacity > 1 ? 1 : m->opacity;
    Sprite_DrawTexture(m->texture, m->position.x, m->position.y, &scale, nullptr,
                       (static_cast<u32>(a * 255.0f) << 24) | 0xFFFFFFu, 0, 0);
  }
}

void Marker_DeleteAll() {
  while (g_Markers) {
    CMarker* m = g_Markers;
    g_Markers = m->next;
    delete m;
  }
}

i32 Marker_Count() {
  i32 n = 0;
  for (const CMarker* m = g_Markers; m; m = m->next) ++n;
  return n;
}
