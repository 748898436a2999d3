// World objects: projectiles, mines, homing shots, chickens and ground
// sprites, with the hits they make.
#include <cmath>
#include <string>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "model_fixture.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;
using world_test::WriteModel;

constexpr f32 kDt = 1.0f / 60.0f;
constexpr f32 kM = 39.37008f;

class ObjectsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteModel(data_, "models", "thing");
    std::string reg;
    for (const char* name : {"mine", "enemymine", "seeker", "poisondart", "Chicken", "gasbottleexploded", "gasbottle",
                             "grenade", "gib1", "gib2", "gib3", "gib4", "hero"})
      reg += std::string("[o]\nOBJECTNAME=") + name + ";\nFILENAME=models\\thing;\nTEAMID=FRIEND;\n";
    for (const char* name : {"zombiewhite", "brawler", "bossaxe"})
      reg += std::string("[o]\nOBJECTNAME=") + name + ";\nFILENAME=models\\thing;\nTEAMID=FOE;\n";
    RegObject_ParseBuffer(reg.data(), reg.size(), "test");
    RegObject_LoadAll(false);
    Gibs_LoadModels();
  }
  CActor* Enemy(const Vec3& p, const char* name = "zombiewhite") {
    CActor* a = Actor_CreateByName(name);
    EXPECT_NE(a, nullptr);
    a->position = p;
    a->health = 100;
    a->reach = kM;
    return a;
  }
  // A player character in the roster's slot.
  CActor* Player(const Vec3& p, u32 slot = 0) {
    CActor* a = Actor_CreateByName("hero");
    EXPECT_NE(a, nullptr);
    a->position = p;
    a->flags |= kActorFlagPlayer;
    a->playerClass = 1;  // whose class weapons are rows 22 and 15
    g_PlayerSlots[slot].actor = a;
    return a;
  }
  static void Run(int frames, void (*update)(f32), f32 dt = kDt) {
    for (int i = 0; i < frames; ++i) update(dt);
  }
  static int Explosions(u32 type) {
    int n = 0;
    for (Explosion* e = Explosions_GetList(); e; e = e->next) n += e->type == type;
    return n;
  }
  // Hits taken by the living actors of the list.
  static u32 HitsTaken() {
    u32 n = 0;
    for (CActor* a = g_Actors; a; a = a->next) n += a->hitsReceived;
    return n;
  }
  void Online(bool host) {
    Game_SetNetMode(kNetOnline);
    Game_SetInGame(1);
    Net_SetSession(true, host);
  }
};

}  // namespace

// ---- Sprite effects ------------------------------------------------------------

TEST_F(ObjectsTest, SpritesFadeByTheirDefaultsOrAfterTheirLife) {
  const Vec3 p{1, 2, 3};
  EXPECT_EQ(Effect_Spawn(nullptr, nullptr, nullptr, 5), nullptr);
  SpriteEffect* quick = Effect_Spawn(nullptr, &p, nullptr, 100);
  ASSERT_NE(quick, nullptr);
  const u32 quickId = quick->id;
  SpriteEffect* steady = Effect_Spawn(nullptr, &p, nullptr, 1.0f);
  steady->opacity = 1;
  steady->opacityDirection = 0;
  const u32 steadyId = steady->id;
  EXPECT_GT(steadyId, quickId) << "ids run up";
  int quickGone = -1, steadyGone = -1;
  for (int f = 1; f <= 120 && (quickGone < 0 || steadyGone < 0); ++f) {
    Effect_UpdateAll(kDt);
    if (quickGone < 0 && !Effect_FindById(quickId)) quickGone = f;
    if (steadyGone < 0 && !Effect_FindById(steadyId)) steadyGone = f;
  }
  // Up in 0.25 s, straight down again in 0.25 s.
  EXPECT_NEAR(quickGone * kDt, 0.5f, 0.05f);
  // Steady through its life, then down in 0.25 s.
  EXPECT_NEAR(steadyGone * kDt, 1.25f, 0.05f);
  EXPECT_EQ(Effect_Count(), 0);

  SpriteEffect* grow = Effect_Spawn(nullptr, &p, nullptr, 10);
  const Vec3 v{60, 0, 0};
  SpriteEffect* moving = Effect_Spawn(nullptr, &p, &v, 10);
  moving->spin = 1;
  Effect_UpdateAll(0.1f);
  EXPECT_FLOAT_EQ(grow->size, kM) << "300 in/s, held at the largest size";
  EXPECT_FLOAT_EQ(moving->position.x, 7);
  EXPECT_FLOAT_EQ(moving->rotation, 0.2f);
  const u32 growId = grow->id;
  EXPECT_TRUE(Effect_DeleteById(growId));
  EXPECT_FALSE(Effect_DeleteById(growId));
  Effects_Clear();
  EXPECT_EQ(Effect_Count(), 0);
}

// ---- Projectiles ----------------------------------------------------------------

TEST_F(ObjectsTest, ProjectileEndConditions) {
  const Vec3 o{0, kM, 0};
  // A row-6 round (range 10 m) flies 15 m at 24 m/s.
  const WeaponDef* glock = WeaponTable_Get(6);
  const Vec3 fast{glock->projectileSpeed * 39.370079f, 0, 0};
  CProjectile* p = Projectile_Spawn(nullptr, 6, &o, &fast, nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->rangeLimit, glock->range);
  int frames = 0;
  while (Projectile_Count() && frames < 1000) {
    Projectile_UpdateAll(kDt);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt * glock->projectileSpeed, 15.0f, 0.5f);

  // Any projectile ends after 3 s of flight.
  const Vec3 slow{1, 0, 0};
  Projectile_Spawn(nullptr, -1, &o, &slow, nullptr, 0);
  Run(5, Projectile_UpdateAll, 0.5f);
  EXPECT_EQ(Projectile_Count(), 1);
  Projectile_UpdateAll(0.5f);
  EXPECT_EQ(Projectile_Count(), 0);

  // Bad input spawns nothing; a row outside the table counts as none.
  EXPECT_EQ(Projectile_Spawn(nullptr, 6, nullptr, &slow, nullptr, 0), nullptr);
  EXPECT_EQ(Projectile_Spawn(nullptr, 6, &o, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(Projectile_Spawn(nullptr, 40, &o, &slow, nullptr, 0)->weaponRow, -1);
  EXPECT_EQ(Projectile_Spawn(nullptr, -7, &o, &slow, nullptr, 0)->weaponRow, -1);
}

TEST_F(ObjectsTest, ProjectilePiercesByItsCountAndPenetration) {
  // Three enemies in a row, 1 m apart, each within reach of the path.
  struct Case {
    i32 row;
    bool boss;
    int hits;  // victims hurt before it ends
  } cases[] = {{6, false, 1}, {8, false, 3}, {8, true, 1}};
  for (const Case& c : cases) {
    Projectile_ClearAll();
    Actor_DestroyAll();
    CActor* e[3];
    for (int i = 0; i < 3; ++i) e[i] = Enemy({(i + 1) * 2.0f * kM, 0, 0}, c.boss && i == 0 ? "bossaxe" : "zombiewhite");
    if (c.boss) e[0]->enemyType = kBossAxe;
    CActor* owner = Player({0, 0, -10 * kM});
    const Vec3 o{0, kM, 0};
    const Vec3 v{5.0f * kM, 0, 0};  // slow, so it lingers in each body for many frames
    Projectile_Spawn(owner, c.row, &o, &v, nullptr, 0);
    Run(180, Projectile_UpdateAll);
    ASSERT_EQ(static_cast<int>(HitsTaken()), c.hits) << c.row << c.boss;
    for (int i = 0; i < c.hits; ++i) EXPECT_EQ(e[i]->hitsReceived, 1u) << "each victim once";
    EXPECT_EQ(owner->shotsHit, 1) << "a shot counts one hit";
  }
}

TEST_F(ObjectsTest, ProjectileDamageFlagsByRow) {
  struct Case {
    i32 row;
    bool turret;
    u32 flags;  // without the random gib bit 0x10
  } cases[] = {
      {12, false, 0x1000 | 0x20 | 0x2000},  // the flame thrower
      {23, false, 0x1000 | 0x800},          // the minigun
      {16, false, 0x1000 | 0x8},            // the steam hammer shocks
      {7, false, 0x1000 | 0x400},           // the shotgun's other fall
      {2, false, 0x1000 | 0x40 | 0x80},     // a machete blow
      {6, true, 0x100},                     // a turret's round: exactly
  };
  for (const Case& c : cases) {
    Projectile_ClearAll();
    CActor* e = Enemy({0, 0, 0});
    const Vec3 o{0, kM, 0}, v{1, 0, 0};
    CProjectile* p = Projectile_Spawn(nullptr, c.row, &o, &v, nullptr, 0);
    p->turretShot = c.turret;
    Projectile_UpdateAll(kDt);
    ASSERT_EQ(e->hitsReceived, 1u) << c.row;
    const u32 got = e->lastHitFlags;
    if (c.turret) {
      EXPECT_EQ(got, 0x100u);
    } else {
      EXPECT_EQ(got & ~0x10u, c.flags) << c.row;
    }
    EXPECT_FLOAT_EQ(e->lastHitAmount, static_cast<f32>(WeaponTable_Get(c.row)->damage)) << c.row;
    Actor_Destroy(e);
    delete e;
  }
}

TEST_F(ObjectsTest, FriendlyFireShareOfAPlayersShot) {
  struct Case {
    bool online;
    i32 setting;
    bool koth;  // an online King of the Hill game is a versus game
    i32 row;
    f32 amount;  // 0: no call
  } cases[] = {
      {false, 0, false, 6, 225 * 0.1f},  {false, 0, false, 8, 25},          {true, 1, false, 6, 225 * 0.025f},
      {true, 1, true, 6, 225 * 0.05f},   {true, 2, false, 6, 225 * 0.05f},  {true, 2, true, 6, 225 * 0.1f},
      {true, 0, false, 6, 0},
  };
  for (const Case& c : cases) {
    Projectile_ClearAll();
    Actor_DestroyAll();
    Players_Clear();
    Game_ResetState();
    if (c.online) Online(true);
    Lobby_SetFriendlyFire(c.setting);
    Game_SetKingOfTheHill(c.koth);
    CActor* shooter = Player({-5 * kM, 0, 0}, 0);
    CActor* friendly = Player({0, 0, 0}, 1);
    const Vec3 o{0, kM, 0}, v{1, 0, 0};
    CProjectile* p = Projectile_Spawn(shooter, c.row, &o, &v, nullptr, 0);
    p->projectileFlags |= kProjHitsPlayer;
    Projectile_UpdateAll(kDt);
    ASSERT_EQ(HitsTaken(), 1u) << c.online << c.setting << c.row;
    ASSERT_EQ(friendly->hitsReceived, 1u);
    EXPECT_NEAR(friendly->lastHitAmount, c.amount, 1e-4f) << c.online << c.setting << c.koth << c.row;
    EXPECT_EQ(Projectile_Count(), 0) << "a player stops any round";
  }
  Lobby_SetFriendlyFire(0);
}

TEST_F(ObjectsTest, OnAClientRoundsFlyButHurtNobody) {
  Online(false);
  CActor* e = Enemy({0, 0, 0});
  const Vec3 o{0, kM, 0}, v{1, 0, 0};
  CProjectile* p = Projectile_Spawn(nullptr, 6, &o, &v, nullptr, 0);
  EXPECT_EQ(p->isAuthoritative, 0);
  Projectile_UpdateAll(kDt);
  EXPECT_EQ(e->hitsReceived, 0u);
  EXPECT_EQ(Projectile_Count(), 0) << "it still stops in the body";
  EXPECT_GT(e->hitForce, 0) << "the victim flinches";
}

TEST_F(ObjectsTest, GasBottleBurstsOnlyAfterItsFirst300Ms) {
  CActor* bottle = Actor_CreateByName("gasbottle");
  bottle->objectKind = kKindPickup;
  bottle->position = {0, 0, 0};
  const Vec3 o{0, kM, 0}, v{1, 0, 0};
  time_.AdvanceMs(300);
  Projectile_Spawn(nullptr, 6, &o, &v, nullptr, 0);
  Projectile_UpdateAll(kDt);
  EXPECT_EQ(Projectile_Count(), 0) << "the round ends either way";
  EXPECT_EQ(Actor_GetListHead(), bottle) << "left alone within 300 ms";
  EXPECT_EQ(Explosions(1), 0);

  time_.AdvanceMs(1);
  Projectile_Spawn(nullptr, 6, &o, &v, nullptr, 0);
  Projectile_UpdateAll(kDt);
  EXPECT_EQ(Explosions(1), 1);
  int debris = 0, bottles = 0;
  for (CActor* a = Actor_GetListHead(); a; a = a->next) {
    debris += a->objectKind == kKindGasBottleDebris;
    bottles += a->objectKind == kKindPickup;
  }
  EXPECT_EQ(debris, 1);
  EXPECT_EQ(bottles, 0);
  EXPECT_EQ(Effect_Count(), 2) << "the two flashes";
}

TEST_F(ObjectsTest, ThreeGasBottlesWithinTenSecondsEarnWellSupplied) {
  Achievements_ClearUnlocked();
  Net_SetSession(true, true);
  g_SteamRunning = 1;
  CActor* owner = Player({-2 * kM, 0, 0});
  const Vec3 o{-kM, kM, 0}, v{60 * kM, 0, 0};
  for (int n = 1; n <= 3; ++n) {
    CActor* bottle = Actor_CreateByName("gasbottle");
    bottle->objectKind = kKindPickup;
    bottle->position = {0, 0, 0};
    time_.AdvanceMs(400);
    Projectile_Spawn(owner, 6, &o, &v, nullptr, 0);
    Run(10, Projectile_UpdateAll);
    ASSERT_EQ(Explosions(1), n);
    EXPECT_EQ(Achievement_IsUnlocked(ACH_WELLSUPPLIED), n == 3) << n;
  }
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_2X9MM));
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_WALKER));
  g_SteamRunning = 0;
  Net_SetSession(false, true);
  Achievements_ClearUnlocked();
}

TEST_F(ObjectsTest, GasBottleDebrisWithoutItsModelIsNoCrash) {
  Cal3DActor* t = Cal3DActor_FindByName("gasbottleexploded");
  ASSERT_NE(t, nullptr);
  t->templateName = "renamed";
  const Vec3 p{0, 0, 0};
  World_SpawnGasBottleDebris(&p);
  World_SpawnGasBottleDebris(nullptr);
  EXPECT_EQ(Actor_GetListHead(), nullptr);
}

TEST_F(ObjectsTest, TimedGrenadeExplodesAtThreeSeconds) {
  const Vec3 o{0, kM, 0}, v{kM, 2 * kM, 0};
  CProjectile* p = Projectile_Spawn(nullptr, -1, &o, &v, "grenade", 5.0f);
  ASSERT_NE(p->model, nullptr);
  EXPECT_EQ(p->model->objectKind, kKindProjectile);
  p->projectileFlags |= kProjTimed | kProjFalls;
  Run(179, Projectile_UpdateAll);
  EXPECT_EQ(Explosions(0x10), 0);
  EXPECT_LE(p->position.y, kM) << "it fell";
  EXPECT_GE(p->position.y, 0);
  const Vec3 at = p->position;
  Run(2, Projectile_UpdateAll);
  ASSERT_EQ(Explosions(0x10), 1);
  EXPECT_EQ(Projectile_Count(), 0);
  const Explosion* e = Explosions_GetList();
  EXPECT_LE(std::fabs(e->position.x - at.x), 11.9f);
  EXPECT_FLOAT_EQ(e->position.y, 1.0f);
}

TEST_F(ObjectsTest, DestroyedOwnersAndModelsAreForgotten) {
  CActor* owner = Player({0, 0, 0});
  const Vec3 o{0, kM, 0}, v{1, 0, 0};
  CProjectile* p = Projectile_Spawn(owner, -1, &o, &v, "grenade", 0.5f);
  CMine* m = Mine_Place(&o, owner, 1, 0);
  Chicken* c = Chickens_SpawnFlock(&o, owner, 10, 3);
  CHomingShot* h = HomingShot_Spawn(kHomingPoison, &o, &v, owner, 1, 4);
  ASSERT_TRUE(p && m && c && h);
  Actor_Destroy(owner);
  delete owner;
  EXPECT_EQ(p->owner, nullptr);
  EXPECT_EQ(m->owner, nullptr);
  EXPECT_EQ(c->owner, nullptr);
  EXPECT_EQ(h->owner, nullptr);
  // The grenade's model goes by its removal timer; the round flies on.
  CActor* model = p->model;
  Actor_Destroy(model);
  delete model;
  EXPECT_EQ(p->model, nullptr);
  Run(10, Projectile_UpdateAll);
  Run(10, Chickens_Update);
  Run(10, HomingShot_UpdateAll);
}

// ---- Mines ----------------------------------------------------------------------

TEST_F(ObjectsTest, PlayerMineArmsAfterHalfASecondAndReachesOneMetre) {
  struct Case {
    f32 distance;
    bool goesOff;
  } cases[] = {{kM, true}, {1.01f * kM, false}};
  for (const Case& c : cases) {
    Mine_ClearAll();
    Explosions_Clear();
    Actor_DestroyAll();
    const Vec3 at{0, 0, 0};
    Enemy({c.distance, 0, 0});
    CActor* owner = Player({-5 * kM, 0, 0});
    ASSERT_NE(Mine_Place(&at, owner, 1, 0), nullptr);
    Mine_UpdateAll(0.5f);
    EXPECT_EQ(Mine_Count(), 1u) << "not before 0.5 s";
    Mine_UpdateAll(0.001f);
    EXPECT_EQ(Mine_Count(), c.goesOff ? 0u : 1u) << c.distance;
    EXPECT_EQ(Explosions(32), c.goesOff ? 1 : 0);
    if (c.goesOff) {
      EXPECT_EQ(Explosions_GetList()->owner, owner);
    }
  }
}

TEST_F(ObjectsTest, EnemyMineGoesOffAfterASecondAndABrawlerTreadsOneOut) {
  const Vec3 at{0, 15.748031f, 0};
  CMine* m = Mine_Place(&at, nullptr, 1, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->glowId, 0u);
  ASSERT_NE(Effect_FindById(m->glowId), nullptr);
  EXPECT_EQ(Mine_FindNearest(at), m);
  Run(60, Mine_UpdateAll);  // 1.0 s
  EXPECT_EQ(Mine_Count(), 1u);
  Mine_UpdateAll(kDt);
  EXPECT_EQ(Mine_Count(), 0u);
  EXPECT_EQ(Explosions(32768), 1);
  EXPECT_EQ(Explosions_GetList()->owner, nullptr);
  EXPECT_EQ(Effect_Count(), 0) << "its glow went with it";

  Explosions_Clear();
  CActor* brawler = Enemy({0, 0, 0}, "brawler");
  brawler->enemyType = kBossBrawler;
  Mine_Place(&at, nullptr, 1, 0);
  Run(31, Mine_UpdateAll);
  EXPECT_EQ(Mine_Count(), 0u);
  EXPECT_EQ(Explosions_GetList(), nullptr) << "removed without a blast";
}

TEST_F(ObjectsTest, EnemyMineGlowFreedFirstIsNotFreedAgain) {
  // The sprite list lets the glow go after its life (or clears it); the mine
  // holds it by id, so its removal frees nothing twice.
  Online(false);
  const Vec3 at{0, 0, 0};
  CMine* m = Mine_Place(&at, nullptr, 1, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->armed, 0);
  Effects_Clear();
  Run(120, Mine_UpdateAll);
  EXPECT_EQ(Mine_Count(), 1u) << "no mine goes off on a client";
  EXPECT_EQ(Explosions_GetList(), nullptr);
  Mine_ClearAll();
  EXPECT_EQ(Mine_Count(), 0u);
}

TEST_F(ObjectsTest, FindNearestMineTakesArmedEnemyMinesAndTiesToTheHead) {
  const Vec3 p{0, 0, 0};
  const Vec3 a{50, 0, 0}, b{-50, 0, 0}, c{10, 0, 0};
  CMine* older = Mine_Place(&a, nullptr, 1, 1);
  CMine* newer = Mine_Place(&b, nullptr, 1, 1);
  Mine_Place(&c, nullptr, 1, 0);  // a player mine is never found
  EXPECT_EQ(Mine_FindNearest(p), newer);
  newer->armed = 0;
  EXPECT_EQ(Mine_FindNearest(p), older);
  EXPECT_TRUE(Mine_DeleteById(older->mineId));
  EXPECT_EQ(Mine_FindNearest(p), nullptr);
  EXPECT_EQ(Mine_Place(nullptr, nullptr, 1, 1), nullptr);
  // A mine whose model cannot be made is not kept.
  Cal3DActor_FindByName("mine")->templateName = "gone";
  const u32 before = Mine_Count();
  EXPECT_EQ(Mine_Place(&p, nullptr, 1, 0), nullptr);
  EXPECT_EQ(Mine_Count(), before);
}

// ---- Homing shots --------------------------------------------------------------

TEST_F(ObjectsTest, SeekersChaseDifferentEnemiesAtUpTo2_5Metres) {
  const Vec3 o{0, kM, 0};
  // Without an enemy a seeker ends on its next update.
  ASSERT_NE(HomingShot_Spawn(kHomingSeeks | kHomingExplodes, &o, nullptr, nullptr, 0, 6.5f), nullptr);
  HomingShot_UpdateAll(kDt);
  EXPECT_EQ(HomingShot_Count(), 0);

  CActor* nearer = Enemy({10 * kM, 0, 0});
  CActor* farther = Enemy({-12 * kM, 0, 0});
  CHomingShot* first = HomingShot_Spawn(6, &o, nullptr, nullptr, 0, 6.5f);
  CHomingShot* second = HomingShot_Spawn(6, &o, nullptr, nullptr, 0, 6.5f);
  EXPECT_EQ(first->target, nearer);
  EXPECT_EQ(second->target, farther);
  EXPECT_EQ(HomingShot_FindByTargetId(farther), second);
  Run(30, HomingShot_UpdateAll);
  EXPECT_LT(first->speedFactor, 2.5f);
  Run(2, HomingShot_UpdateAll);
  EXPECT_FLOAT_EQ(first->speedFactor, 2.5f);
  // It explodes within 0.5 m of its target.
  Run(600, HomingShot_UpdateAll);
  EXPECT_EQ(Explosions(32), 2);
  EXPECT_EQ(HomingShot_Count(), 0);
  // A dying target is forgotten.
  CHomingShot* third = HomingShot_Spawn(6, &o, nullptr, nullptr, 0, 6.5f);
  HomingShot_ForgetOwner(third->target);
  EXPECT_EQ(third->target, nullptr);
}

TEST_F(ObjectsTest, VenomDartsByPerkAndTheirHundred) {
  struct Case {
    bool headLock, payload;
    u32 flags;
  } cases[] = {{false, false, 1}, {true, false, 3 | 8}, {false, true, 5 | 8}, {true, true, 7 | 8}};
  const Vec3 at{0, kM, 0};
  for (const Case& c : cases) {
    HomingShot_DeleteAll();
    CActor owner;
    owner.perks[27] = c.headLock;
    owner.perks[53] = c.payload;
    World_ReleaseVenomDarts(&at, &owner);
    ASSERT_EQ(HomingShot_Count(), 6);
    for (CHomingShot* s = g_HomingShots; s; s = s->next) {
      EXPECT_EQ(s->homingType, c.flags);
      EXPECT_FLOAT_EQ(s->lifetime, 4.0f);
      EXPECT_FLOAT_EQ(s->speedFactor, 3.0f);
      EXPECT_NEAR(Vec3_Length(s->direction), 1.0f, 1e-5f);
    }
  }
  HomingShot_DeleteAll();
  World_ReleaseVenomDarts(&at, nullptr);
  World_ReleaseVenomDarts(nullptr, nullptr);
  EXPECT_EQ(HomingShot_Count(), 0);

  // A straight dart hurts the first enemy in its way by 100.
  CActor* e = Enemy({2 * kM, 0, 0});
  const Vec3 east{1, 0, 0};
  HomingShot_Spawn(kHomingPoison, &at, &east, nullptr, 1, 4.0f);
  Run(60, HomingShot_UpdateAll);
  ASSERT_EQ(e->hitsReceived, 1u);
  EXPECT_FLOAT_EQ(e->lastHitAmount, 100);
  EXPECT_EQ(HomingShot_Count(), 0);
}

TEST_F(ObjectsTest, HomingShotsAgeOutOnAClient) {
  Online(false);
  Enemy({kM, 0, 0});
  const Vec3 at{0, kM, 0};
  CHomingShot* s = HomingShot_Spawn(6, &at, nullptr, nullptr, 0, 1.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->target, nullptr) << "a client picks no target";
  Run(60, HomingShot_UpdateAll);
  EXPECT_EQ(HomingShot_Count(), 1);
  EXPECT_FLOAT_EQ(s->position.x, 0) << "it does not move there";
  Run(2, HomingShot_UpdateAll);
  EXPECT_EQ(HomingShot_Count(), 0);
  EXPECT_EQ(Explosions_GetList(), nullptr);
}

// ---- Chickens ------------------------------------------------------------------

TEST_F(ObjectsTest, ChickensClimbCircleAndFadeAtTheEnd) {
  CActor* owner = Player({0, 0, 0});
  const Vec3 ground{0, 0, 0};
  Chicken* c = Chickens_SpawnFlock(&ground, owner, 60, 3.0f);
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->position.y, kM) << "starts at 1 m";
  EXPECT_GE(c->life, 3.0f);
  EXPECT_LE(c->life, 3.6f);
  EXPECT_EQ(c->actor->enemyType, kEnemyTypeChicken);
  Chickens_Update(0.5f);
  EXPECT_FLOAT_EQ(c->position.y, 1.5f * kM) << "1 m/s up";
  EXPECT_NEAR(std::hypot(c->position.x, c->position.z), 60, 1e-3f);
  Run(4, Chickens_Update, 0.2f);
  EXPECT_FLOAT_EQ(c->position.y, 2 * kM) << "held 2 m above its owner";
  EXPECT_EQ(Chickens_Count(), 1);
  // The end phase: it sinks and fades but still counts.
  c->age = c->life - 1.4f;
  const f32 h = c->position.y;
  Chickens_Update(0.1f);
  EXPECT_LT(c->position.y, h);
  EXPECT_LT(c->actor->tint[3], 1.0f);
  EXPECT_EQ(Chickens_Count(), 1);
  Run(20, Chickens_Update, 0.1f);
  EXPECT_EQ(Chickens_Count(), 0);
  EXPECT_EQ(Chickens_SpawnFlock(nullptr, owner, 60, 3), nullptr);
}

TEST_F(ObjectsTest, ChickenShotsPerTriggerAndTheirWindow) {
  struct Case {
    i32 perk;  // -1 none
    i32 row;
    i32 shots;
  } cases[] = {{-1, 6, 1}, {70, 22, 5}, {23, 7, 6}};
  const Vec3 ground{0, 0, 0}, target{0, 0, 20 * kM};
  for (const Case& c : cases) {
    Chickens_DeleteAll();
    Projectile_ClearAll();
    Players_Clear();
    Actor_DestroyAll();
    CActor* owner = Player({0, 0, 0});
    if (c.perk >= 0) owner->perks[c.perk] = 1;
    Chickens_SpawnFlock(&ground, owner, 60, 3.0f);
    Chickens_SpawnFlock(&ground, owner, 60, 3.0f);
    Chickens_HitTest(owner, target);
    EXPECT_EQ(Projectile_Count(), 2 * c.shots) << c.row;
    for (CProjectile* p = g_Projectiles; p; p = p->next) EXPECT_EQ(p->weaponRow, c.row);
  }
  // Between life - 1.5 and life - 1.0 s it shoots while sinking; after, no.
  Chickens_DeleteAll();
  Projectile_ClearAll();
  CActor* owner = Player({0, 0, 0}, 1);
  Chicken* c = Chickens_SpawnFlock(&ground, owner, 60, 3.0f);
  c->age = c->life - 1.2f;
  Chickens_HitTest(owner, target);
  EXPECT_EQ(Projectile_Count(), 1);
  c->age = c->life - 0.9f;
  Chickens_HitTest(owner, target);
  EXPECT_EQ(Projectile_Count(), 1);
  CActor other;
  c->age = 0;
  Chickens_HitTest(&other, target);
  EXPECT_EQ(Projectile_Count(), 1) << "only the owner's trigger";
}

TEST_F(ObjectsTest, RemoteDetonationAndTheFriendlyFireExpiry) {
  CActor* owner = Player({0, 0, 0});
  const Vec3 o{0, kM, 0}, v{1, 0, 0};
  Projectile_Spawn(owner, 1, &o, &v, nullptr, 0);         // MGL: detonatable
  Projectile_Spawn(owner, 6, &o, &v, nullptr, 0);         // not detonatable
  Projectile_Spawn(nullptr, 5, &o, &v, nullptr, 0);       // someone else's
  Projectile_DetonateOwned(owner);
  EXPECT_EQ(Projectile_Count(), 3) << "not before 150 ms";
  time_.AdvanceMs(151);
  Projectile_DetonateOwned(owner);
  EXPECT_EQ(Projectile_Count(), 2);
  EXPECT_EQ(Explosions(1), 1);
  Projectile_DetonateOwned(nullptr);
  EXPECT_EQ(Projectile_Count(), 2);
  Projectile_ClearAll();
  Explosions_Clear();

  // With a living player owning "Friendly Fire" a grenade's end adds a blast
  // that hurts the enemies, for the owner (here: the first local player).
  owner->health = 100;
  owner->perks[24] = 1;
  CProjectile* p = Projectile_Spawn(nullptr, -1, &o, &v, nullptr, 0);
  p->projectileFlags |= kProjTimed;
  Run(4, Projectile_UpdateAll, 1.0f);
  EXPECT_EQ(Explosions(1), 1);
  EXPECT_EQ(Explosions(0x10), 1);
  for (Explosion* e = Explosions_GetList(); e; e = e->next) EXPECT_EQ(e->owner, owner);
}

TEST_F(ObjectsTest, TheTwoHundredFiftiethBurningRoundVictimEarnsPyro) {
  Achievements_ClearUnlocked();
  Net_SetSession(true, true);  // a client and the statistics: achievements count
  g_SteamRunning = 1;
  CActor* owner = Player({0, 0, 0});
  owner->itemOwned[24] = 1;  // burning rounds
  CActor* z = Enemy({2 * kM, 0, 0});
  z->maxHitPoints = 1e9f;
  const Vec3 o{0, kM, 0}, v{60 * kM, 0, 0};
  for (int burn = 1; burn <= 250; ++burn) {
    z->burnTimer = 0;  // alight again only once the fire is out
    z->health = 100;
    Projectile_Spawn(owner, 8, &o, &v, nullptr, 0);
    Run(10, Projectile_UpdateAll);
    ASSERT_EQ(owner->shotBurns, static_cast<u32>(burn));
    ASSERT_EQ(Achievement_IsUnlocked(ACH_PYRO), burn == 250) << burn;
  }
  // Not the ids of the boss-weapon and mission-6 awards.
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_2X9MM));
  EXPECT_FALSE(Achievement_IsUnlocked(ACH_WALKER));
  Projectile_ClearAll();
  g_SteamRunning = 0;
  Net_SetSession(false, true);
  Achievements_ClearUnlocked();
}
