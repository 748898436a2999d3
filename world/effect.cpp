// Ground sprite effects: flat squares that grow, turn and fade, spawned by
// many world objects and adjusted by their callers.
#include "world/effect.h"

#include <cmath>
#include <vector>

#include "render/render.h"

SpriteEffect* g_SpriteEffects = nullptr;

namespace {

u32 g_nextId = 0;
i32 g_count = 0;

void Unlink(SpriteEffect** link) {
  SpriteEffect* e = *link;
  *link = e->next;
  delete e;
  --g_count;
}

// The square's corners about its centre, turned by its rotation.
void Corners(const SpriteEffect& e, WorldVertex out[4]) {
  const f32 c = std::cos(e.rotation) * e.size, s = std::sin(e.rotation) * e.size;
  const f32 alpha = std::fmin(1.0f, std::fmax(0.0f, e.opacity));
  const u32 colour = (static_cast<u32>(std::lround(alpha * 255.0f)) << 24) | 0x00FFFFFFu;
  const f32 corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const f32 uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    const f32 x = corner[i][0], z = corner[i][1];
    out[i] = WorldVertex{e.position.x + x * c - z * s, e.position.y, e.position.z + x * s + z * c, colour, uv[i][0],
                         uv[i][1]};
  }
}

}  // namespace

SpriteEffect* Effect_Spawn(GfxTexture* texture, const Vec3* position, const Vec3* velocity, f32 life) {
  if (!position) return nullptr;
  auto* e = new SpriteEffect;
  e->id = ++g_nextId;
  e->texture = texture;
  e->position = *position;
  if (velocity) e->velocity = *velocity;
  e->life = life;
  e->next = g_SpriteEffects;
  g_SpriteEffects = e;
  ++g_count;
  return e;
}

SpriteEffect* Effect_SpawnNamed(const char* texture, const Vec3* position, const Vec3* velocity, f32 life) {
  if (!position) return nullptr;
  return Effect_Spawn(texture && Gfx_GetDevice() ? Texture_Load(texture) : nullptr, position, velocity, life);
}

void Effect_UpdateAll(f32 dt) {
  for (SpriteEffect** link = &g_SpriteEffects; *link;) {
    SpriteEffect* e = *link;
    e->position = e->position + e->velocity * dt;
    if (e->spin) e->rotation += 2.0f * dt;
    bool finished = false;
    e->opacity += dt * e->opacityDirection * e->fadeSpeed;
    if (e->opacity > 1.0f) {
      e->opacity = 1.0f;
      e->opacityDirection = -e->opacityDirection;
    } else if (e->opacity < 0 && e->opacityDirection < 0) {
      e->opacity = 0;
      finished = true;
    }
    e->size = std::fmin(e->size + e->growth * dt, e->largestSize);
    e->age += dt;
    if (e->age > e->life) e->opacityDirection = -1.0f;
    if (finished) Unlink(link);
    else link = &e->next;
  }
}

void Effect_DrawAll() {
  if (!g_SpriteEffects || !Gfx_GetDevice()) return;
  // Runs of sprites that share a texture and a blend pair go in one call.
  std::vector<WorldVertex> run;
  const SpriteEffect* first = nullptr;
  auto flush = [&] {
    if (first && !run.empty())
      WorldQuad_Draw(first->texture, run.data(), static_cast<u32>(run.size() / 4), first->blendSrc, first->blendDst);
    run.clear();
  };
  for (const SpriteEffect* e = g_SpriteEffects; e; e = e->next) {
    if (!e->texture) continue;
    if (first && (e->texture != first->texture || e->blendSrc != first->blendSrc || e->blendDst != first->blendDst)) {
      flush();
      first = nullptr;
    }
    if (!first) first = e;
    WorldVertex q[4];
    Corners(*e, q);
    run.insert(run.end(), q, q + 4);
  }
  flush();
}

void Effects_Clear() {
  while (g_SpriteEffects) Unlink(&g_SpriteEffects);
  g_count = 0;
}

i32 Effect_Count() { return g_count; }

SpriteEffect* Effect_FindById(u32 id) {
  for (SpriteEffect* e = g_SpriteEffects; e; e = e->next)
    if (e->id == id) return e;
  return nullptr;
}

bool Effect_DeleteById(u32 id) {
  for (SpriteEffect** link = &g_SpriteEffects; *link; link = &(*link)->next)
    if ((*link)->id == id) {
      Unlink(link);
      return true;
    }
  return false;
}
