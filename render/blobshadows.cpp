// Blob shadows: flat dark quads under actors, found by running id.
#include "render/effects.h"
#include "render/fxlist.h"
#include "render/fxdraw.h"
#include "render/render.h"

namespace {

constexpr int kMaxShadows = 256;
constexpr f32 kHeight = 3.937008f;  // 0.1 m above the ground
constexpr f32 kFadeSeconds = 0.5f;
constexpr f32 kDarkness = 0.7f;  // the shadow's opacity at intensity 1
BlobShadow* g_shadows = nullptr;
int g_count = 0;
u32 g_nextId = 0;

}  // namespace

BlobShadow* BlobShadow_Create(GfxTexture* texture, f32 radius, f32 intensity, const Vec3* position, u32 value) {
  if (g_count >= kMaxShadows) return nullptr;
  auto* s = new BlobShadow;
  s->id = ++g_nextId;
  s->texture = texture;  // null draws the default shadow
  s->radius = radius;
  s->intensity = intensity;
  if (position) s->position = {position->x, kHeight, position->z};
  s->value = value;
  s->next = g_shadows;
  g_shadows = s;
  ++g_count;
  return s;
}

void BlobShadow_SetOwner(BlobShadow* s, const CActor* owner) {
  if (s) s->owner = owner;
}

u32 BlobShadow_GetId(const BlobShadow* s) { return s ? s->id : 0; }

BlobShadow* BlobShadow_FindById(u32 id) {
  for (BlobShadow* s = g_shadows; s; s = s->next)
    if (s->id == id) return s;
  return nullptr;
}

bool BlobShadow_RemoveById(u32 id) {
  return FxList_RemoveIf(&g_shadows, &g_count, [id](BlobShadow* s) { return s->id == id; }, 1) > 0;
}

bool BlobShadow_FadeById(u32 id) {
  BlobShadow* s = BlobShadow_FindById(id);
  if (!s) return false;
  s->fade = -1.0f;
  return true;
}

int BlobShadows_DeleteFirst(int n) {
  if (n <= 0) return 0;
  return FxList_RemoveIf(&g_shadows, &g_count, [](BlobShadow*) { return true; }, n);
}

void BlobShadows_Clear() {
  FxList_Clear(&g_shadows, &g_count);
}

int BlobShadows_GetCount() { return g_count; }

BlobShadow* BlobShadows_GetList() { return g_shadows; }

void BlobShadows_Update(f32 dt) {
  FxList_RemoveIf(&g_shadows, &g_count, [dt](BlobShadow* s) {
    if (s->fade < 0) {
      s->alpha -= dt / kFadeSeconds;
      if (s->alpha <= 0) return true;
    }
    if (s->owner) {
      Vec3 p = Effects_OwnerPosition(s->owner);
      s->position = {p.x, kHeight, p.z};
    }
    return false;
  });
}

void BlobShadows_Draw() {
  if (!g_shadows || !Gfx_GetDevice()) return;
  GfxTexture* fallback = FxDraw_Generated(kFxTexBlobShadow);
  FxBatch batch;
  // A caster's shadow-map shadow takes the place of its blob.
  const bool mapped = Shadows_IsDrawn();
  for (const BlobShadow* s = g_shadows; s; s = s->next) {
    if (mapped && s->owner && Shadows_IsCaster(s->owner)) continue;
    f32 a = kDarkness * s->intensity * s->alpha;
    if (a <= 0 || s->radius <= 0) continue;
    FxVertex q[4];
    FxDraw_GroundQuad(s->position, s->radius, s->radius, 0, FxDraw_ScaleAlpha(0xFF000000u, a), q);
    batch.Add(s->texture ? s->texture : fallback, kFxBlendAlpha, q);
  }
  batch.Flush();
}
