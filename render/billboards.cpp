// Billboards: list 1 follows owner actors; list 2 holds status sprites by id.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/effects.h"
#include "render/fxlist.h"
#include "render/fxdraw.h"
#include "render/render.h"

namespace {

constexpr int kMaxBillboards = 256;
Billboard* g_list1 = nullptr;
int g_count1 = 0;
Billboard* g_list2 = nullptr;
int g_count2 = 0;
u32 g_nextId2 = 0;

Billboard* Make(Billboard** head, int* count, GfxTexture* texture, f32 size, const Vec3* offset, u32 color) {
  if (!texture || *count >= kMaxBillboards) return nullptr;
  auto* b = new Billboard;
  b->texture = texture;
  b->size = size;
  if (offset) b->offset = *offset;
  b->color = color;
  b->next = *head;
  *head = b;
  ++*count;
  return b;
}

}  // namespace

Billboard* Billboard_Create(GfxTexture* texture, f32 size, f32 value, const Vec3* offset, u32 color, f32 spin) {
  Billboard* b = Make(&g_list1, &g_count1, texture, size, offset, color);
  if (b) {
    b->value = value;
    b->spin = spin;
  }
  return b;
}

void Billboard_SetOwner(Billboard* b, const CActor* owner) {
  if (b) b->owner = owner;
}

void Billboard_SetColor(Billboard* b, u32 color) {
  if (b) b->color = color;
}

void Billboard_SetGlow(Billboard* b, f32 glow) {
  if (b) b->glow = glow;
}

void Billboard_SetLife(Billboard* b, f32 seconds) {
  if (b) b->life = seconds;
}

Billboard* Billboard_FindByOwner(const CActor* owner, GfxTexture* texture) {
  for (Billboard* b = g_list1; b; b = b->next)
    if (b->owner == owner && (!texture || b->texture == texture)) return b;
  return nullptr;
}

int Billboard_RemoveByOwner(const CActor* owner, GfxTexture* texture) {
  return FxList_RemoveIf(&g_list1, &g_count1,
                  [&](Billboard* b) { return b->owner == owner && (!texture || b->texture == texture); });
}

void Billboards_Clear() {
  FxList_Clear(&g_list1, &g_count1);
}

Billboard* Billboard2_Create(GfxTexture* texture, f32 size, const Vec3* offset, u32 color) {
  Billboard* b = Make(&g_list2, &g_count2, texture, size, offset, color);
  if (b) b->id = ++g_nextId2;
  return b;
}

Billboard* Billboard2_FindById(u32 id) {
  for (Billboard* b = g_list2; b; b = b->next)
    if (b->id == id) return b;
  return nullptr;
}

bool Billboard2_RemoveById(u32 id) {
  return FxList_RemoveIf(&g_list2, &g_count2, [id](Billboard* b) { return b->id == id; }) > 0;
}

void Billboards2_Clear() {
  FxList_Clear(&g_list2, &g_count2);
}

Billboard* Billboards_GetList(int list) { return list == 2 ? g_list2 : g_list1; }

void Billboards_Update(f32 dt) {
  for (Billboard* list : {g_list1, g_list2})
    for (Billboard* b = list; b; b = b->next) {
      b->angle += b->spin * dt;
      b->age += dt;
      b->position = b->owner ? Effects_OwnerPosition(b->owner) + b->offset : b->offset;
    }
  auto expired = [](Billboard* b) { return b->life > 0 && b->age >= b->life; };
  FxList_RemoveIf(&g_list1, &g_count1, expired);
  FxList_RemoveIf(&g_list2, &g_count2, expired);
}

void Billboards_Draw() {
  if ((!g_list1 && !g_list2) || !Gfx_GetDevice()) return;
  struct Item {
    const Billboard* b;
    f32 depth;
  };
  std::vector<Item> items;
  for (const Billboard* list : {g_list1, g_list2})
    for (const Billboard* b = list; b; b = b->next) {
      f32 depth = FxDraw_ViewDepth(b->position);
      if (depth > 0) items.push_back({b, depth});
    }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  FxBatch batch;
  for (const Item& it : items) {
    const Billboard& b = *it.b;
    // The stored value scales the opacity; an item glow pulses at its own
    // rate; a blinking status sprite goes on and off.
    f32 a = std::fmin(1.0f, std::fmax(0.0f, b.value));
    if (b.glow > 0) a *= 0.75f + 0.25f * std::sin(b.glow * b.age);
    if (b.blink > 0 && std::fmod(b.age * b.blink, 1.0f) >= 0.5f) continue;
    FxVertex q[4];
    FxDraw_FacingQuad(b.position, b.size, b.angle, FxDraw_ScaleAlpha(b.color, a), q);
    batch.Add(b.texture, kFxBlendAlpha, q);
  }
  batch.Flush();
}
