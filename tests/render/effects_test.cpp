#include <gtest/gtest.h>

#include <memory>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/effects.h"
#include "render/render.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Effects_CreateTemplates();
    Clear();
    g_GameSettings = GameSettings{};
    Settings_SetVideoDefaults(&g_VideoSettings);
    Game_ResetState();
    Net_SetSession(false, true);
    NetEvents_Clear();
    g_BloodSplatTimer = 0;
    g_ExplosionClientTimer = 1.0f;
    for (int i = 0; i < 4; ++i) {
      actors_[i] = std::make_unique<CActor>();
      actors_[i]->position = {100.0f * (i + 1), 0, 0};
    }
  }
  void TearDown() override {
    Clear();
    Game_ResetState();
    Net_SetSession(false, true);
    NetEvents_Clear();
    g_Actors = nullptr;
  }
  // Stands for any actor; the effects read the owner's position.
  CActor* Actor(int n) { return actors_[n - 1].get(); }
  std::unique_ptr<CActor> actors_[4];
  static void Clear() {
    Effects_ReleaseAll();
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
  a->owner = Actor(1);
  b->owner = Actor(2);
  Effects_RemoveByOwner(Actor(1));
  EXPECT_EQ(Effects_GetCount(), 1);
  Effects_Update(Effects_GetTemplate(kFxGlow)->life + 0.01f);
  EXPECT_EQ(Effects_GetCount(), 0);

  Emitter* e1 = Emitter_Create(Emitter_GetTemplate(0), &origin_, nullptr);
  Emitter* e2 = Emitter_Create(Emitter_GetTemplate(1), &origin_, nullptr);
  ASSERT_TRUE(e1 && e2);
  Emitter_SetOwner(e1, Actor(3));
  Effects_Update(0.5f);
  EXPECT_GT(Effects_GetCount(), 0);  // emitters emit
  Emitters_RemoveByOwner(Actor(3));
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
  Billboard_SetOwner(a, Actor(1));
  Billboard_SetOwner(b, Actor(1));
  Billboard_SetOwner(c, Actor(2));
  EXPECT_EQ(Billboard_FindByOwner(Actor(1), t2), b);
  EXPECT_NE(Billboard_FindByOwner(Actor(1), nullptr), nullptr);
  EXPECT_EQ(Billboard_RemoveByOwner(Actor(1), t1), 1);
  EXPECT_EQ(Billboard_RemoveByOwner(Actor(1), nullptr), 1);
  EXPECT_EQ(Billboard_FindByOwner(Actor(1), nullptr), nullptr);
  EXPECT_EQ(Billboard_FindByOwner(Actor(2), nullptr), c);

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

TEST_F(EffectsTest, DamageIndicatorsFadeByThemselves) {
  auto count = [] {
    int n = 0;
    for (DamageIndicator* d = DamageIndicators_GetList(); d; d = d->next) ++n;
    return n;
  };
  DamageIndicator_Create(nullptr, 0, 0, 1.3f);
  EXPECT_EQ(count(), 0);
  const Vec3 at{39.370079f, 0, 0};
  DamageIndicator_Create(&at, 1.5f, 1, 1.3f);
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(DamageIndicators_GetList()->kind, 1);
  DamageIndicators_Update(0.5f);
  DamageIndicator_Create(&at, 0, 0, 1.3f);
  DamageIndicators_Update(0.6f);
  EXPECT_EQ(count(), 1) << "the first has faded";
  for (int i = 0; i < 500; ++i) DamageIndicator_Create(&at, 0, 0, 1);
  EXPECT_LT(count(), 500) << "bounded";
  DamageIndicators_Clear();
  EXPECT_EQ(count(), 0);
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
    if (c.type == 4) {
      EXPECT_FLOAT_EQ(e->radius2, 172.2441f);
    }
  }
  EXPECT_EQ(Explosion_Create(nullptr, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(g_ExplosionCount, std::size(cases));
  Explosions_Update(1.1754944e-38f);  // resolves at once, stays visible
  for (Explosion* e = Explosions_GetList(); e; e = e->next) EXPECT_EQ(e->resolved, 1);
  Explosions_Update(1.0f);
  EXPECT_EQ(Explosions_GetList(), nullptr);
  EXPECT_EQ(g_ExplosionCount, 0u);
  // Every type the world uses harms someone: the players' blasts the
  // enemies, the enemies' blasts the players.
  struct Harm {
    u32 type;
    bool enemies, players;
  } harms[] = {{1, true, false},     {4, true, false},     {0x10, false, true},  {32, true, false},
               {64, true, false},    {0x80, true, false},  {256, true, false},   {512, true, false},
               {1024, true, false},  {2048, true, false},  {4096, false, true},  {8192, false, false},
               {32768, false, true}, {0x10000, true, false}};
  for (const Harm& h : harms) {
    const ExplosionDamage* d = Explosion_GetDamage(h.type);
    ASSERT_NE(d, nullptr) << h.type;
    EXPECT_EQ(d->damage > 0, h.enemies) << h.type;
    EXPECT_EQ(d->playerDamage > 0, h.players) << h.type;
  }
  // A mine kills what stands on it (1 m sets it off; scaled zombies reach
  // 1485 hit points); the betty's centre outdoes its sides; "Vengeance"
  // reaches 10 m in full; a grenade's kills count as explosion kills.
  EXPECT_GE(Explosion_GetDamage(32)->damage, 1485.0f);
  EXPECT_GE(Explosion_GetDamage(32)->innerRadius, 39.37008f);
  EXPECT_GT(Explosion_GetDamage(64)->damage, Explosion_GetDamage(32)->damage);
  EXPECT_GE(Explosion_GetDamage(2048)->innerRadius, 393.0f);
  EXPECT_EQ(Explosion_GetDamage(1)->damageFlags, 1u);
  EXPECT_TRUE(Explosion_GetDamage(512)->ignites && Explosion_GetDamage(1024)->ignites);
}

TEST_F(EffectsTest, BillboardsShadowsAndEmittersFollowTheirOwners) {
  GfxTexture* tex = reinterpret_cast<GfxTexture*>(0x10);
  const Vec3 lift{0, 30.70866f, 0};
  Billboard* b = Billboard_Create(tex, 27.559055f, 1, &lift, 0xFFFFFFFF, 10.471975f);
  Billboard_SetOwner(b, Actor(1));
  Billboard* loose = Billboard_Create(tex, 1, 1, &lift, 0xFFFFFFFF, 0);
  const Vec3 start{0, 0, 0};
  BlobShadow* s = BlobShadow_Create(nullptr, 19.685f, 1, &start, 0);
  BlobShadow_SetOwner(s, Actor(2));
  Emitter* e = Emitter_Create(Emitter_GetTemplate(0), &start, nullptr);
  Emitter_SetOwner(e, Actor(3));

  Actor(1)->position = {10, 50, 20};
  Actor(2)->position = {-40, 60, 70};
  Actor(3)->position = {300, 20, -90};
  Billboards_Update(0.5f);
  BlobShadows_Update(0.5f);
  Effects_Update(0.5f);
  EXPECT_FLOAT_EQ(b->position.x, 10);
  EXPECT_FLOAT_EQ(b->position.y, 50 + 30.70866f);
  EXPECT_FLOAT_EQ(b->position.z, 20);
  EXPECT_NEAR(b->angle, 10.471975f * 0.5f, 1e-4);  // spinning
  EXPECT_FLOAT_EQ(loose->position.y, 30.70866f);   // no owner: the offset is the place
  EXPECT_FLOAT_EQ(s->position.x, -40);
  EXPECT_FLOAT_EQ(s->position.y, 3.937008f);  // stays on the ground under a jumping owner
  EXPECT_FLOAT_EQ(s->position.z, 70);
  EXPECT_FLOAT_EQ(e->position.x, 300);
  ASSERT_GT(Effects_GetCount(), 0);
  for (EffectInstance* i = Effects_GetInstances(); i; i = i->next)
    EXPECT_NEAR(i->position.x, 300, 20) << "emitted where the owner stands";

  // Each owner takes its own records away.
  EXPECT_EQ(Billboard_RemoveByOwner(Actor(1), nullptr), 1);
  Emitters_RemoveByOwner(Actor(3));
  EXPECT_EQ(Emitters_GetCount(), 0);
  EXPECT_EQ(Billboard_FindByOwner(nullptr, nullptr), loose);
}

TEST_F(EffectsTest, ADestroyedActorTakesItsEffectsAlong) {
  GfxTexture* tex = reinterpret_cast<GfxTexture*>(0x10);
  auto* doomed = new CActor;
  CActor* other = Actor(1);
  for (CActor* a : {doomed, other}) {
    Billboard_SetOwner(Billboard_Create(tex, 1, 1, nullptr, 0xFFFFFFFF, 0), a);
    Emitter_SetOwner(Emitter_Create(Emitter_GetTemplate(1), &origin_, nullptr), a);
    Effects_Spawn(kFxGlow, 0, &origin_, nullptr, nullptr, 1)->owner = a;
    BlobShadow* s = BlobShadow_Create(nullptr, 19.685f, 1, &a->position, 0);
    BlobShadow_SetOwner(s, a);
    a->shadowId = s->id;
  }
  const u32 shadowId = doomed->shadowId;
  Actor_Destroy(doomed);
  delete doomed;
  EXPECT_EQ(BlobShadow_FindById(shadowId), nullptr);
  EXPECT_EQ(BlobShadows_GetCount(), 1);
  EXPECT_EQ(Billboard_FindByOwner(other, nullptr), Billboards_GetList(1));
  EXPECT_EQ(Billboards_GetList(1)->next, nullptr);
  ASSERT_EQ(Emitters_GetCount(), 1);
  EXPECT_EQ(Emitters_GetList()->owner, other);
  ASSERT_EQ(Effects_GetCount(), 1);
  EXPECT_EQ(Effects_GetInstances()->owner, other);
  // What is left still follows its owner without touching the dead one.
  Billboards_Update(0.1f);
  BlobShadows_Update(0.1f);
  Effects_Update(0.01f);
  EXPECT_FLOAT_EQ(BlobShadow_FindById(other->shadowId)->position.x, other->position.x);
}

TEST_F(EffectsTest, BloodSplatTimerRationsTheFarSideOnMapsOneAndFour) {
  const Vec3 dir{0, 0, 1};
  const Vec3 far{200, 0, 0};    // every splat lands at an x above 1 m
  const Vec3 near{-200, 0, 0};  // every splat lands below it
  struct Case {
    bool barricade;
    i32 netMode;
    u32 mapId;
    u32 patches;
    bool rationed;
  } cases[] = {
      {true, kNetSingle, 1, 50, true},   {true, kNetLocalCoop, 4, 50, true}, {true, kNetLocalCoop, 4, 1, true},
      {true, kNetSingle, 1, 100, false}, {true, kNetSingle, 2, 50, false},   {false, kNetSingle, 9, 50, false},
  };
  Game_SetType(kGameFreePlay);
  for (const Case& c : cases) {
    Game_SetBarricade(c.barricade);
    Game_SetNetMode(c.netMode);
    Game_SetMapIndex(c.barricade && c.mapId == 2 ? 1 : 0);
    ASSERT_EQ(Level_GetMapId(), c.mapId);
    g_GameSettings.numpatches = c.patches;
    Decals_Clear();
    g_BloodSplatTimer = 0;
    Fx_SpawnBloodSplats(&far, &dir, 4, 0.2f, 0, 20);
    if (c.rationed) {
      EXPECT_EQ(Decals_GetCount(), 1) << c.mapId << " " << c.patches;
      EXPECT_FLOAT_EQ(g_BloodSplatTimer, 1.25f);
      g_BloodSplatTimer -= 1.0f;  // the rules count it down
      Fx_SpawnBloodSplats(&far, &dir, 4, 0.2f, 0, 20);
      EXPECT_EQ(Decals_GetCount(), 1) << "none while the timer runs";
      Fx_SpawnBloodSplats(&near, &dir, 4, 0.2f, 0, 20);
      EXPECT_EQ(Decals_GetCount(), 5) << "the near side is never rationed";
      g_BloodSplatTimer = 0;
      Fx_SpawnBloodSplats(&far, &dir, 4, 0.2f, 0, 20);
      EXPECT_EQ(Decals_GetCount(), 6);
    } else {
      EXPECT_EQ(Decals_GetCount(), 4) << c.mapId << " " << c.patches;
      EXPECT_FLOAT_EQ(g_BloodSplatTimer, 0);
    }
  }
}

TEST_F(EffectsTest, ExplosionClientThrottleAuthorityAndHostEvent) {
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  ASSERT_TRUE(Net_IsOnlineGame());
  // A client: types 1, 256 and 1024 wait 0.025 s after any creation.
  Net_SetSession(true, false);
  g_ExplosionClientTimer = 0.5f;
  Explosion* first = Explosion_Create(nullptr, 1, &origin_, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->authoritative, 0) << "a client's explosion is only a picture";
  EXPECT_FLOAT_EQ(g_ExplosionClientTimer, 0);
  for (u32 t : {1u, 256u, 1024u}) EXPECT_EQ(Explosion_Create(nullptr, t, &origin_, nullptr), nullptr) << t;
  g_ExplosionClientTimer = 0.02f;
  EXPECT_NE(Explosion_Create(nullptr, 32, &origin_, nullptr), nullptr) << "other types pass";
  EXPECT_FLOAT_EQ(g_ExplosionClientTimer, 0);
  g_ExplosionClientTimer = 0.025f;
  EXPECT_NE(Explosion_Create(nullptr, 256, &origin_, nullptr), nullptr);
  EXPECT_EQ(NetEvents_Count(), 0) << "clients post no events";
  CActor enemy;  // standing in every blast
  enemy.isEnemy = 1;
  enemy.health = 100;
  g_Actors = &enemy;
  Explosions_Update(0.01f);
  EXPECT_EQ(enemy.health, 100) << "only the host deals damage";
  g_Actors = nullptr;

  // The host is never throttled and tells the clients.
  Explosions_Clear();
  Net_SetSession(true, true);
  const Vec3 at{5, 6, 7}, dir{0, 0, 1};
  for (int i = 0; i < 3; ++i) ASSERT_NE(Explosion_Create(nullptr, 1, &at, &dir), nullptr);
  EXPECT_EQ(Explosions_GetList()->authoritative, 1);
  ASSERT_EQ(NetEvents_Count(), 3);
  const NetEvent* ev = g_NetEventQueue;
  EXPECT_EQ(ev->type, 1u);
  EXPECT_EQ(ev->arg1, 1u);
  EXPECT_FLOAT_EQ(ev->position.z, 7);
  EXPECT_FLOAT_EQ(ev->vector.z, 1);
}

TEST_F(EffectsTest, MineEndDestroysTheNearestDevicesWithinReach) {
  auto reset = [] {
    while (g_Mines) Mine_DeleteById(g_Mines->mineId);
    while (g_Thumpers) Thumper_DeleteById(g_Thumpers->id);
    while (g_Turbines) Turbine_DeleteById(g_Turbines->id);
    u32 id = 0;
    for (f32 x : {50.0f, 20.0f, 80.0f}) {  // 20 is nearest; 80 is out of reach
      auto* m = new CMine;
      m->mineId = ++id;
      m->armed = m->isEnemyMine = 1;
      m->position = {x, 0, 0};
      m->next = g_Mines;
      g_Mines = m;
      auto* t = new CThumper;
      t->id = id;
      t->authority = 1;
      t->position = {x, 0, 0};
      t->next = g_Thumpers;
      g_Thumpers = t;
      auto* u = new CTurbine;
      u->id = id;
      u->position = {x, 0, 0};
      u->next = g_Turbines;
      g_Turbines = u;
    }
  };
  auto count = [](auto* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
  };
  auto has = [](auto* head, f32 x) {
    for (; head; head = head->next)
      if (head->position.x == x) return true;
    return false;
  };
  reset();
  ASSERT_NE(Explosion_Create(nullptr, 32768, &origin_, nullptr), nullptr);
  Explosions_Update(0.01f);
  EXPECT_EQ(count(g_Mines), 2);
  EXPECT_FALSE(has(g_Mines, 20));
  EXPECT_FALSE(has(g_Thumpers, 20));
  EXPECT_FALSE(has(g_Turbines, 20));
  // Again: the nearest is now at 50, within 1.5 m (59.06).
  ASSERT_NE(Explosion_Create(nullptr, 32768, &origin_, nullptr), nullptr);
  Explosions_Update(0.01f);
  EXPECT_FALSE(has(g_Thumpers, 50));
  // And the one at 80 is beyond reach.
  ASSERT_NE(Explosion_Create(nullptr, 32768, &origin_, nullptr), nullptr);
  Explosions_Update(0.01f);
  EXPECT_EQ(count(g_Mines), 1);
  EXPECT_EQ(count(g_Thumpers), 1);
  EXPECT_EQ(count(g_Turbines), 1);

  // Other types and explosions without authority destroy nothing.
  reset();
  ASSERT_NE(Explosion_Create(nullptr, 32, &origin_, nullptr), nullptr);
  Explosion_Create(nullptr, 32768, &origin_, nullptr)->authoritative = 0;
  Explosions_Update(0.01f);
  EXPECT_EQ(count(g_Mines) + count(g_Thumpers) + count(g_Turbines), 9);
  reset();
  while (g_Mines) Mine_DeleteById(g_Mines->mineId);
  while (g_Thumpers) Thumper_DeleteById(g_Thumpers->id);
  while (g_Turbines) Turbine_DeleteById(g_Turbines->id);
}

TEST_F(EffectsTest, DamageTableReachesTheDamageEntryPoints) {
  CActor* owner = Actor(4);
  const Vec3 at{10, 0, 20};
  // Three enemies along x from the blast: inside the inner radius, out to
  // twice it, and beyond.
  auto placeEnemies = [&](f32 inner, const f32 (&factor)[3]) {
    for (int i = 0; i < 3; ++i) {
      CActor* e = Actor(i + 1);
      *e = CActor{};
      e->isEnemy = 1;
      e->health = 100;
      e->position = {at.x + inner * factor[i], 0, at.z};
      e->next = i ? Actor(i) : nullptr;
    }
    g_Actors = Actor(3);
  };
  const f32 spread[3] = {0.5f, 1.5f, 2.5f};
  for (u32 type : {1u, 4u, 8u, 0x10u, 32u, 64u, 0x80u | 0x2000u, 256u, 512u, 1024u, 2048u, 4096u, 8192u, 16384u,
                   32768u, 0x10000u}) {
    const ExplosionDamage* d = Explosion_GetDamage(type);
    ASSERT_NE(d, nullptr) << type;
    Explosion* e = Explosion_Create(owner, type, &at, nullptr);
    ASSERT_NE(e, nullptr);
    const f32 inner = e->radius2, radius = e->radius;
    EXPECT_FLOAT_EQ(inner, type == 4 ? 172.2441f : d->innerRadius) << type;
    placeEnemies(inner, spread);
    owner->hitsTaken = 0;
    Explosions_Update(1.1754944e-38f);
    const bool walks = d->damage > 0 && !d->ignites, burns = d->damage > 0 && d->ignites;
    std::vector<std::pair<CActor*, f32>> expected;
    // The list runs from Actor(3) down; Actor(3) lies beyond twice the inner
    // radius.
    if (walks) expected = {{Actor(2), d->damage * 0.5f}, {Actor(1), d->damage}};
    if (burns)  // the fire reaches the whole blast radius, at full strength
      for (int i = 3; i >= 1; --i)
        if (inner * spread[i - 1] <= radius) expected.push_back({Actor(i), d->damage});
    // Each enemy has 100 hit points, so what it lost is the amount (and
    // burn damage, a percent already, the same); the owner hit each once.
    auto healthAfter = [&](const CActor* a) {
      for (const auto& [victim, amount] : expected)
        if (victim == a) return amount >= 100 ? 0.0f : 100 - amount;
      return 100.0f;
    };
    EXPECT_EQ(owner->hitsTaken, static_cast<i32>(expected.size())) << type;
    for (int i = 1; i <= 3; ++i) {
      const CActor* a = Actor(i);
      EXPECT_NEAR(a->health, healthAfter(a), 1e-3f) << type << " enemy " << i;
      if (a->health <= 0) {
        // A fatal hit leaves its point and, with the gib flag, gibs.
        EXPECT_FLOAT_EQ(a->deathPoint.z, 20) << type;
        EXPECT_EQ(a->removeFlag != 0, (d->damageFlags & 0x10) != 0) << type;
      }
    }
    f32 health[3];
    for (int i = 0; i < 3; ++i) health[i] = Actor(i + 1)->health;
    Explosions_Update(0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Actor(i + 1)->health, health[i]) << "damage is dealt once";
    Explosions_Clear();
  }
  EXPECT_EQ(Explosion_GetDamage(2), nullptr);

  // What the creator sets before the first update counts: the bomber's
  // second blast under "Friendly Fire" with its radii scaled. Full damage
  // now ends at 0.75 of the inner radius and the push at 1.5 x 0.4 of the
  // radius.
  const f32 inner1 = Explosion_GetDamage(1)->innerRadius;
  const f32 scaled[3] = {0.7f, 0.8f, 95.0f / inner1};
  placeEnemies(inner1, scaled);
  Explosion* e = Explosion_Create(owner, 1, &at, nullptr);
  e->radius *= 0.4f;
  e->radius2 *= 0.75f;
  Explosions_Update(0.01f);
  const f32 blast1 = Explosion_GetDamage(1)->damage;  // 150: full kills, half leaves 25
  EXPECT_FLOAT_EQ(Actor(2)->health, 100 - blast1 * 0.5f);
  EXPECT_EQ(Actor(1)->health, 0);
  EXPECT_EQ(Actor(3)->health, 100);
  EXPECT_GT(Actor(1)->hitForce, 0);
  EXPECT_EQ(Actor(3)->hitForce, 0) << "beyond the scaled push radius";
  Explosions_Clear();

  // Players: only an enemy's blast reaches them, all of it inside the inner
  // radius, half out to twice it, none beyond; an enemy in reach is spared.
  const f32 inner = Explosion_GetDamage(4096)->innerRadius;
  const f32 dist[3] = {inner * 0.5f, inner * 1.5f, inner * 2.5f};
  for (int i = 0; i < 3; ++i) {
    CActor* p = Actor(i + 1);
    *p = CActor{};
    p->flags = kActorFlagPlayer;
    p->playerClass = 1;  // the Gunner's armour factor is 1
    p->health = 100;
    p->position = {at.x + dist[i], 0, at.z};
    p->next = i ? Actor(i) : nullptr;
  }
  CActor enemy;
  enemy.isEnemy = 1;
  enemy.health = 100;
  enemy.position = at;
  enemy.next = Actor(3);
  g_Actors = &enemy;
  // A mission past the ramp-in, in co-op: the players' hurt is the blast's
  // own, handed to the player update as damage over time.
  Game_SetNetMode(kNetLocalCoop);
  Game_SetClock(303.0f);
  auto hurt = [&](int i) { return Actor(i)->damageOverTime; };
  auto nobodyHurt = [&] { return enemy.health == 100 && hurt(1) == 0 && hurt(2) == 0 && hurt(3) == 0; };
  for (u32 type : {8192u}) {
    Explosion_Create(owner, type, &at, nullptr);
    Explosions_Update(0.01f);
    EXPECT_TRUE(nobodyHurt()) << type << ": a defused bomber spares everyone";
  }
  g_Actors = Actor(3);
  for (u32 type : {32u, 1u}) {
    Explosion_Create(owner, type, &at, nullptr);
    Explosions_Update(0.01f);
    EXPECT_TRUE(nobodyHurt()) << type << ": the players' own blasts spare them";
  }
  g_Actors = &enemy;
  // The enemies' blasts: a bomber, a thrown grenade, an enemy mine.
  for (u32 type : {4096u, 0x10u, 32768u}) {
    Actor(1)->health = 100;
    const ExplosionDamage* d = Explosion_GetDamage(type);
    const f32 reach = Explosion_Create(nullptr, type, &at, nullptr)->radius2;
    for (int i = 0; i < 3; ++i) Actor(i + 1)->position.x = at.x + reach * (0.5f + i);
    for (int i = 1; i <= 3; ++i) Actor(i)->damageOverTime = 0;
    Explosions_Update(0.01f);
    EXPECT_EQ(enemy.health, 100) << type << ": the enemy is spared";
    EXPECT_FLOAT_EQ(hurt(1), d->playerDamage) << type;
    EXPECT_FLOAT_EQ(hurt(2), d->playerDamage * 0.5f) << type;
    EXPECT_EQ(hurt(3), 0) << type;
    // Their flag (0x10) passes the window of the blast before.
    EXPECT_EQ(d->damageFlags, 0x10u) << type;
    Actor(1)->health = 0;  // the dead take no more
    for (int i = 1; i <= 3; ++i) Actor(i)->damageOverTime = 0;
    Explosion_Create(nullptr, type, &at, nullptr);
    Explosions_Update(0.01f);
    EXPECT_EQ(hurt(1), 0) << type;
    EXPECT_FLOAT_EQ(hurt(2), d->playerDamage * 0.5f) << type;
    Explosions_Clear();
  }
  g_Actors = nullptr;
}

TEST_F(EffectsTest, UnlimitedPatchesPaintIntoTheBloodLayerOnly) {
  // Without a device there is no layer, so splats stay decals.
  EXPECT_FALSE(BloodLayer_Create());
  g_GameSettings.numpatches = 100;
  EXPECT_FALSE(BloodLayer_IsActive());
  const Vec3 dir{1, 0, 0};
  Fx_SpawnBloodSplats(&origin_, &dir, 3, 0.2f, 0, 20);
  EXPECT_EQ(Decals_GetCount(), 3);
  EXPECT_EQ(BloodLayer_GetPendingCount(), 0);
}
