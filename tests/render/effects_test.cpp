#include <gtest/gtest.h>

#include "engine/engine.h"
#include "render/effects.h"
#include "render/render.h"
#include "support/test_support.h"

namespace {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Effects_CreateTemplates();
    Clear();
    g_GameSettings = GameSettings{};
    Settings_SetVideoDefaults(&g_VideoSettings);
  }
  void TearDown() override { Clear(); }
  static void Clear() {
    Effects_ClearInstances();
    Emitters_Clear();
    Billboards_Clear();
    Billboards2_Clear();
    BlobShadows_Clear();
    DamageIndicators_Clear();
    Decals_SetMax(320);
    Decals_SetLifetime(8);
    Explosions_Clear();
  }
  testing_support::FixedTime time_;
  const Vec3 origin_{0, 0, 0};
};

int CountTemplate(i32 id) {
  int n = 0;
  for (EffectInstance* e = Effects_GetInstances(); e; e = e->next) n += e->tmpl->id == id;
  return n;
}

// Stands for any actor; the effects only compare owner pointers.
const CActor* FakeActor(int n) { return reinterpret_cast<const CActor*>(static_cast<uintptr_t>(0x1000 * n)); }

}  // namespace

TEST_F(EffectsTest, SpawnRefusesUnknownTemplateNullPositionAndFullPool) {
  EXPECT_EQ(Effects_Spawn(9999, 0, &origin_, nullptr, nullptr, 1), nullptr);
  EXPECT_EQ(Effects_Spawn(kFxGlow, 0, nullptr, nullptr, nullptr, 1), nullptr);
  EffectInstance* last = nullptr;
  while (EffectInstance* e = Effects_Spawn(kFxGlow, 0, &origin_, nullptr, nullptr, 1)) last = e;
  int full = Effects_GetCount();
  EffectInstance* belowLast = last->next;
  EXPECT_GT(full, 0);
  EXPECT_EQ(Effects_Spawn(kFxGlow, 0, &origin_, nullptr, nullptr, 1), nullptr);
  // Forcing drops the most recent instance (the head) to make room.
  EffectInstance* forced = Effects_Spawn(kFxDust, 1, &origin_, nullptr, nullptr, 1);
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(Effects_GetCount(), full);
  EXPECT_EQ(forced->next, belowLast);
  EXPECT_EQ(CountTemplate(kFxDust), 1);
}

TEST_F(EffectsTest, InstancesAgeOutAndOwnersRemoveTheirs) {
  EffectInstance* a = Effects_Spawn(kFxGlow, 0, &origin_, nullptr, nullptr, 1);
  EffectInstance* b = Effects_Spawn(kFxGlow, 0, &origin_, nullptr, nullptr, 1);
  a->owner = FakeActor(1);
  b->owner = FakeActor(2);
  Effects_RemoveByOwner(FakeActor(1));
  EXPECT_EQ(Effects_GetCount(), 1);
  Effects_Update(Effects_GetTemplate(kFxGlow)->life + 0.01f);
  EXPECT_EQ(Effects_GetCount(), 0);

  Emitter* e1 = Emitter_Create(Emitter_GetTemplate(0), &origin_, nullptr);
  Emitter* e2 = Emitter_Create(Emitter_GetTemplate(1), &origin_, nullptr);
  ASSERT_TRUE(e1 && e2);
  Emitter_SetOwner(e1, FakeActor(3));
  Effects_Update(0.5f);
  EXPECT_GT(Effects_GetCount(), 0);  // emitters emit
  Emitters_RemoveByOwner(FakeActor(3));
  EXPECT_EQ(Emitters_GetCount(), 1);
  EXPECT_EQ(Emitters_GetList(), e2);
}

TEST_F(EffectsTest, DustThrottleFollowsParticleDetail) {
  struct Case {
    u32 detail;
    u8 force;
    int perCall;
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {2, 0, 3}, {2, 1, 3}};
  for (const Case& c : cases) {
    Effects_ClearInstances();
    g_VideoSettings.particledetail = c.detail;
    Fx_SpawnDust(&origin_, nullptr, c.force);
    EXPECT_EQ(CountTemplate(kFxDust), c.perCall) << c.detail << " " << int(c.force);
  }
  // Unforced dust stops while more than detail x 8 dust effects live.
  Effects_ClearInstances();
  g_VideoSettings.particledetail = 1;
  for (int i = 0; i < 20; ++i) Fx_SpawnDust(&origin_, nullptr, 0);
  EXPECT_EQ(CountTemplate(kFxDust), 10);  // 2 a call until the count passed 8
  Fx_SpawnDust(&origin_, nullptr, 1);
  EXPECT_EQ(CountTemplate(kFxDust), 12);  // forced dust ignores the throttle
}

TEST_F(EffectsTest, ItemGlowAndFlameSpawnTheirTemplates) {
  Fx_SpawnItemGlow(&origin_);
  EXPECT_EQ(CountTemplate(kFxItem), 6);
  ASSERT_EQ(CountTemplate(kFxGlow), 1);
  for (EffectInstance* e = Effects_GetInstances(); e; e = e->next) {
    if (e->tmpl->id == kFxGlow) {
      EXPECT_FLOAT_EQ(e->position.y, 19.7f);
    }
    if (e->tmpl->id == kFxItem) {
      EXPECT_LE(std::fabs(e->position.x), 7.87f);
    }
  }
  Effects_ClearInstances();
  Vec3 dir{1, 0, 0};
  for (int i = 0; i < 200; ++i) Fx_SpawnFlame(&origin_, &dir);
  EXPECT_EQ(CountTemplate(kFxFlame), 200);
  EXPECT_GT(CountTemplate(kFxFire), 60);
  EXPECT_LT(CountTemplate(kFxFire), 140);
  EXPECT_GT(CountTemplate(kFxSmoke), 15);
  EXPECT_LT(CountTemplate(kFxSmoke), 70);
  for (EffectInstance* e = Effects_GetInstances(); e; e = e->next) {
    f32 speed = Vec3_Length(e->velocity);
    f32 lo = e->tmpl->id == kFxSmoke ? 216.5f * 0.5f : 216.5f;
    EXPECT_GE(speed, lo - 0.01f);
    EXPECT_LE(speed, lo * 1.2f + 0.01f);
  }
}

TEST_F(EffectsTest, BloodSplatsFollowNumPatches) {
  Vec3 dir{0, 0, 1};
  g_GameSettings.numpatches = 0;
  Fx_SpawnBloodSplats(&origin_, &dir, 5, 0.2f, 0, 40);
  EXPECT_EQ(Decals_GetCount(), 0);
  g_GameSettings.numpatches = 100;
  Fx_SpawnBloodSplats(&origin_, &dir, 20, 0.2f, 0, 40);
  EXPECT_EQ(Decals_GetCount(), 8);  // at most eight a call
  Decals_Clear();
  g_VideoSettings.particledetail = 0;
  Fx_SpawnBloodSplats(&origin_, &dir, 6, 0.2f, 0, 40);
  EXPECT_EQ(Decals_GetCount(), 3);  // halved at the lowest detail
}

TEST_F(EffectsTest, DecalBudgetAndLifetime) {
  for (int bad : {-1, 321, 100000}) {
    Decals_SetMax(bad);
    EXPECT_EQ(Decals_GetMax(), 320) << bad;
  }
  Decals_SetMax(3);
  for (int i = 0; i < 5; ++i) Decals_Add({f32(i), 0, 0}, 0, 1, 0, 0xFFFFFFFF);
  ASSERT_EQ(Decals_GetCount(), 3);
  EXPECT_FLOAT_EQ(Decals_Get(0)->position.x, 2.0f);  // the oldest went first
  Decals_SetMax(3);
  EXPECT_EQ(Decals_GetCount(), 0);  // setting the budget clears
  Decals_SetMax(0);
  Decals_Add(origin_, 0, 1, 0, 0);
  EXPECT_EQ(Decals_GetCount(), 0);

  Decals_SetMax(10);
  Decals_SetLifetime(4);
  Decals_SetLifetime(-2);  // ignored
  Decals_Add(origin_, 0, 1, 0, 0);
  Decals_SetLifetime(8);
  Decals_Add(origin_, 0, 1, 0, 0);
  Decals_Update(5);
  ASSERT_EQ(Decals_GetCount(), 1);
  EXPECT_FLOAT_EQ(Decals_Get(0)->life, 8);
  Decals_Update(3.5f);
  EXPECT_EQ(Decals_GetCount(), 0);
}

TEST_F(EffectsTest, BillboardsByOwnerAndById) {
  GfxTexture* t1 = reinterpret_cast<GfxTexture*>(0x10);
  GfxTexture* t2 = reinterpret_cast<GfxTexture*>(0x20);
  EXPECT_EQ(Billboard_Create(nullptr, 1, 1, nullptr, 0xFFFFFFFF, 0), nullptr);
  Billboard* a = Billboard_Create(t1, 27.559055f, 1, nullptr, 0xFFFFFFFF, 0.26f);
  Billboard* b = Billboard_Create(t2, 1, 1, nullptr, 0xFFFFFFFF, 0);
  Billboard* c = Billboard_Create(t1, 1, 1, nullptr, 0xFFFFFFFF, 0);
  Billboard_SetOwner(a, FakeActor(1));
  Billboard_SetOwner(b, FakeActor(1));
  Billboard_SetOwner(c, FakeActor(2));
  EXPECT_EQ(Billboard_FindByOwner(FakeActor(1), t2), b);
  EXPECT_NE(Billboard_FindByOwner(FakeActor(1), nullptr), nullptr);
  EXPECT_EQ(Billboard_RemoveByOwner(FakeActor(1), t1), 1);
  EXPECT_EQ(Billboard_RemoveByOwner(FakeActor(1), nullptr), 1);
  EXPECT_EQ(Billboard_FindByOwner(FakeActor(1), nullptr), nullptr);
  EXPECT_EQ(Billboard_FindByOwner(FakeActor(2), nullptr), c);

  Billboard* s1 = Billboard2_Create(t1, 1, nullptr, 0xFFFFFFFF);
  Billboard* s2 = Billboard2_Create(t1, 1, nullptr, 0xFFFFFFFF);
  ASSERT_TRUE(s1 && s2);
  EXPECT_NE(s1->id, s2->id);
  EXPECT_EQ(Billboard2_FindById(s2->id), s2);
  u32 id1 = s1->id;
  EXPECT_TRUE(Billboard2_RemoveById(id1));
  EXPECT_FALSE(Billboard2_RemoveById(id1));
  EXPECT_EQ(Billboard2_FindById(id1), nullptr);
}

TEST_F(EffectsTest, BlobShadowsIdsFadeAndDeletion) {
  Vec3 p{10, 50, 20};
  BlobShadow* a = BlobShadow_Create(nullptr, 19.685f, 1, &p, 0);
  BlobShadow* b = BlobShadow_Create(nullptr, 29.527559f, 1, &p, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->id, a->id + 1);
  EXPECT_FLOAT_EQ(a->position.y, 3.937008f);  // on the ground, whatever the height given
  EXPECT_EQ(BlobShadow_FindById(a->id), a);
  u32 aid = a->id;
  u32 bid = b->id;
  a->fade = -1;
  BlobShadows_Update(0.1f);
  EXPECT_LT(a->alpha, 1.0f);
  BlobShadows_Update(1.0f);
  EXPECT_EQ(BlobShadow_FindById(aid), nullptr);  // faded out and gone
  EXPECT_EQ(BlobShadows_GetCount(), 1);
  for (int i = 0; i < 4; ++i) BlobShadow_Create(nullptr, 1, 1, &p, 0);
  EXPECT_EQ(BlobShadows_DeleteFirst(2), 2);
  EXPECT_EQ(BlobShadows_GetCount(), 3);
  EXPECT_EQ(BlobShadows_DeleteFirst(10), 3);
  EXPECT_FALSE(BlobShadow_RemoveById(bid));
  while (BlobShadow_Create(nullptr, 1, 1, &p, 0)) {
  }
  EXPECT_EQ(BlobShadow_Create(nullptr, 1, 1, &p, 0), nullptr);  // pool full
}

TEST_F(EffectsTest, ExplosionRadiiAndLifetime) {
  struct Case {
    u32 type;
    f32 radius;
  } cases[] = {{1, 118.11024f},   {4, 255.90552f},   {8, 393.7008f},   {64, 196.8504f},
               {128, 59.05512f},  {256, 157.48032f}, {512, 255.90552f}, {1024, 157.48032f},
               {2048, 393.7008f}, {16384, 78.74016f}, {0x10000, 88.58268f}, {0x80 | 0x2000, 59.05512f},
               {32, 118.11024f}};
  for (const Case& c : cases) {
    Explosion* e = Explosion_Create(nullptr, c.type, &origin_, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->radius, c.radius) << c.type;
    EXPECT_EQ(e->authoritative, 1);  // offline games always decide
  }
  EXPECT_EQ(Explosion_Create(nullptr, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(g_ExplosionCount, std::size(cases));
  Explosions_Update(1.1754944e-38f);  // resolves at once, stays visible
  for (Explosion* e = Explosions_GetList(); e; e = e->next) EXPECT_EQ(e->resolved, 1);
  Explosions_Update(1.0f);
  EXPECT_EQ(Explosions_GetList(), nullptr);
  EXPECT_EQ(g_ExplosionCount, 0u);
  // Every type the world uses deals harm; the betty's centre outdoes its sides.
  for (u32 t : {1u, 4u, 0x10u, 32u, 64u, 0x80u, 2048u, 4096u, 32768u, 0x10000u})
    EXPECT_NE(Explosion_GetDamage(t), nullptr) << t;
  EXPECT_GT(Explosion_GetDamage(64)->damage, Explosion_GetDamage(32)->damage);
  EXPECT_GE(Explosion_GetDamage(2048)->innerRadius, 393.0f);
}
