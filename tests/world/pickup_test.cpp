// Pickups, weapon pickups, medkits, NPCs, ally copies and the bouncing betty.
#include <cmath>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "objects_fixture.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using world_test::ObjectsTest;

class PickupTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    Register({"grenades", "medkit", "gasbottle", "rage"}, "NEUTRAL", "COLLECTIBLE=1;\n");
    Register({"medic", "victim", "tyler", "scout", "bouncingbetty", "ak47"}, "FRIEND");
  }
};

TEST_F(PickupTest, GrenadeHintOnceInTheFirstMission) {
  Game_SetType(kGameMissions);
  const Vec3 at{0, 0, 0};
  ASSERT_NE(World_SpawnPickup(&at, "grenades"), nullptr);
  EXPECT_EQ(g_GrenadeHintTime, 1000u);
  EXPECT_EQ(g_TutorialFlags.grenadesOffered, 0);  // only the tutorial's crate counts
  time_.AdvanceMs(500);
  World_SpawnPickup(&at, "grenades");
  EXPECT_EQ(g_GrenadeHintTime, 1000u);

  // The tutorial's first grenades stay for good.
  g_GrenadeHintTime = 0;
  Game_SetType(kGameTutorial);
  CActor* first = World_SpawnPickup(&at, "grenades");
  CActor* second = World_SpawnPickup(&at, "grenades");
  EXPECT_FLOAT_EQ(first->removalTimer, 100000);
  EXPECT_FLOAT_EQ(second->removalTimer, 10);
  EXPECT_EQ(g_TutorialFlags.grenadesOffered, 1);

  // A later tutorial's crate counts too, though the hint stamp is kept.
  g_TutorialFlags.grenadesOffered = 0;
  World_SpawnPickup(&at, "grenades");
  EXPECT_EQ(g_TutorialFlags.grenadesOffered, 1);
  g_TutorialFlags = TutorialFlags{};
}

TEST_F(PickupTest, RemovalTimesAndLabels) {
  const Vec3 at{0, 0, 0};
  CActor* gas = World_SpawnPickup(&at, "gasbottle");
  CActor* rage = World_SpawnPickup(&at, "rage");
  ASSERT_NE(gas, nullptr);
  ASSERT_NE(rage, nullptr);
  EXPECT_FLOAT_EQ(gas->removalTimer, 120);
  EXPECT_EQ(gas->objectKind, kKindPickup);
  EXPECT_FLOAT_EQ(rage->removalTimer, 10);
  EXPECT_FLOAT_EQ(rage->overheadValue, 4.0f);
  EXPECT_EQ(World_SpawnPickup(&at, "nosuchpickup"), nullptr);
  EXPECT_EQ(World_SpawnPickup(nullptr, "rage"), nullptr);
  EXPECT_EQ(World_SpawnPickup(&at, nullptr), nullptr);
}

TEST_F(PickupTest, FreePlayClampsUnlessAPlayerOwnsPerk56) {
  Game_SetType(kGameFreePlay);
  const Vec3 outside{5000, 0, -5000};
  CActor* clamped = World_SpawnPickup(&outside, "rage");
  EXPECT_TRUE(Level_IsInsideBounds(clamped->position.x, 0, clamped->position.z));
  CActor* player = Player(0, 0);
  player->perks[56] = 1;
  CActor* kept = World_SpawnPickup(&outside, "rage");
  EXPECT_FLOAT_EQ(kept->position.x, 5000);
  EXPECT_FLOAT_EQ(kept->position.z, -5000);
}

TEST_F(PickupTest, MedkitOnlyWhileSomeoneLives) {
  const Vec3 at{10, 0, 20};
  CActor* player = Player(0, 0);
  player->health = 0;
  EXPECT_EQ(World_SpawnMedkit(&at), nullptr);
  player->health = 50;
  CActor* kit = World_SpawnMedkit(&at);
  ASSERT_NE(kit, nullptr);
  EXPECT_FLOAT_EQ(kit->position.y, 393.7008f);
  EXPECT_EQ(World_SpawnMedkit(nullptr), nullptr);
}

TEST_F(PickupTest, IndicesOutsideTheTablesAreRefused) {
  const Vec3 at{0, 0, 0};
  for (i32 index : {-1, 4, 32}) EXPECT_EQ(World_SpawnAllyByIndex(at, index, 10, 0, 0, nullptr), nullptr) << index;
  CActor* ally = World_SpawnAllyByIndex(at, 1, 10, 90, 0, nullptr);
  ASSERT_NE(ally, nullptr);
  EXPECT_TRUE(Actor_IsNamed(ally, "tyler"));
  EXPECT_EQ(ally->objectKind, kKindAllyCopy);
  EXPECT_EQ(ally->weaponSubmeshBase, 10);
  EXPECT_FLOAT_EQ(ally->allyLife, 10);
  EXPECT_EQ(ally->allyActive, 1);
  EXPECT_NEAR(ally->yaw, 1.5707963f, 1e-5f);

  Console_Clear();
  for (i32 index : {-1, 24, 32}) EXPECT_EQ(World_SpawnWeaponPickup(&at, index), nullptr) << index;
  EXPECT_TRUE(Console_Contains(L"cannot create weapon: "));
  // Row 0's model is not in this world: logged with its name.
  Console_Clear();
  EXPECT_EQ(World_SpawnWeaponPickup(&at, 0), nullptr);
  EXPECT_TRUE(Console_Contains(std::wstring(L"cannot create weapon: ") +
                               std::wstring(g_WeaponTable[0].modelName, g_WeaponTable[0].modelName +
                                                                            std::strlen(g_WeaponTable[0].modelName)) +
                               L" (0)"));
}

TEST_F(PickupTest, WeaponPickupAndTheTutorialHintOnce) {
  i32 row = WeaponTable_FindByModel("ak47");
  ASSERT_GE(row, 0);
  Game_SetType(kGameTutorial);
  const Vec3 at{5, 100, 5};
  CActor* w = World_SpawnWeaponPickup(&at, row);
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->position.y, 9.84252f);
  EXPECT_EQ(w->weapon, row);
  EXPECT_FLOAT_EQ(w->removalTimer, 10);
  EXPECT_EQ(std::wstring(w->displayName), std::wstring(g_WeaponTable[row].displayName));
  EXPECT_EQ(g_WeaponHintShown, 1);
  // The hint is shown once, for the first weapon pickup of the run.
  const wchar_t* hint = L"Pick up weapons for extra damage or a longer firing range";
  HudMessage* m = Hud_FindMessage(hint);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 15);
  EXPECT_FLOAT_EQ(m->duration, 15.0f);
  Hud_ClearMessages();
  ASSERT_NE(World_SpawnWeaponPickup(&at, row), nullptr);
  EXPECT_EQ(Hud_FindMessage(hint), nullptr);
}

TEST_F(PickupTest, NpcsAndTheirQueries) {
  const Vec3 a{100, 0, 0}, b{-300, 0, 0};
  CActor* medic = World_SpawnMedicNpc(&a, 180);
  CActor* victim = World_SpawnVictimNpc(&b, 0);
  ASSERT_NE(medic, nullptr);
  ASSERT_NE(victim, nullptr);
  EXPECT_EQ(medic->objectKind, kKindMedicNpc);
  EXPECT_EQ(victim->objectKind, kKindVictimNpc);
  EXPECT_EQ(medic->isEnemy, 0);
  EXPECT_EQ(medic->weapon, 18);
  EXPECT_NEAR(medic->yaw, 3.1415927f, 1e-5f);
  const Vec3 origin{0, 0, 0};
  f32 d = 0;
  EXPECT_EQ(World_FindNearestNpc(&origin, &d), medic);
  EXPECT_FLOAT_EQ(d, 100);
  EXPECT_EQ(World_FindLivingNpc(), victim);  // list order: the newest first
  EXPECT_EQ(World_FindDeadVictim(), nullptr);
  World_KillAllNpcs();
  EXPECT_LE(medic->health, 0);
  EXPECT_EQ(World_FindDeadVictim(), victim);
  EXPECT_EQ(World_FindLivingNpc(), nullptr);
  EXPECT_EQ(World_FindNearestNpc(nullptr, nullptr), nullptr);
  EXPECT_EQ(World_GetDeadScarecrow(), nullptr);
}

TEST_F(PickupTest, BouncingBettyBlastsInAThreeWayStar) {
  PhysicsInitialize(-9.8f, 1, 0);
  Explosions_Clear();
  CActor* trigger = Player(100, 50);
  World_SpawnBouncingBetty(nullptr, trigger);
  std::vector<Explosion*> blasts;
  for (Explosion* e = Explosions_GetList(); e; e = e->next) blasts.push_back(e);
  ASSERT_EQ(blasts.size(), 4u);
  // Newest first: the three side blasts (240, 120, 0 degrees), then the centre.
  EXPECT_EQ(blasts[3]->type, 64u);
  EXPECT_FLOAT_EQ(blasts[3]->position.x, 100);
  const f32 angles[3] = {240, 120, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(blasts[i]->type, 32u);
    f32 dx = blasts[i]->position.x - 100, dz = blasts[i]->position.z - 50;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 59.05512f, 1e-3f);
    f32 angle = std::atan2(dz, dx) * 57.29578f;
    if (angle < -1) angle += 360;
    EXPECT_NEAR(angle, angles[i], 0.01f);
  }
  EXPECT_FLOAT_EQ(g_CameraShake, 19.68504f);
  CActor* betty = g_Actors;
  EXPECT_EQ(betty->objectKind, kKindBouncingBetty);
  EXPECT_NE(betty->physicsActor, nullptr);
  World_SpawnBouncingBetty(nullptr, nullptr);
  Explosions_Clear();
  ClearActors();
  Physics_Shutdown();
}

}  // namespace

namespace {

using world_test::ObjectsTest;

class GrenadeThrowTest : public ObjectsTest {
 protected:
  void TearDown() override {
    Projectile_ClearAll();
    ObjectsTest::TearDown();
  }
};

TEST_F(GrenadeThrowTest, FlagsAndDistanceInMetres) {
  Register({"grenade"});
  struct Case {
    bool perk24;
    bool hitsEnemies;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    Projectile_ClearAll();
    CActor* player = Player(0, 0);
    player->perks[24] = c.perk24;
    const Vec3 start{0, 39.37008f, 0}, dir{0.6f, 0, 0.8f};
    World_ThrowGrenade(nullptr, &start, &dir);
    CProjectile* p = g_Projectiles;
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->damage, 25);
    for (u32 bit : {0x200u, 0x2u, 0x10u, 0x1000u, 0x40u}) EXPECT_TRUE(p->projectileFlags & bit) << bit;
    EXPECT_EQ((p->projectileFlags & 0x400u) != 0, c.hitsEnemies);
    EXPECT_FLOAT_EQ(p->velocity.y, 157.48032f);
    // 4 to 11.25 m, given as inches per unit of direction.
    const f32 distance = std::sqrt(p->velocity.x * p->velocity.x + p->velocity.z * p->velocity.z) / 39.37008f;
    EXPECT_GE(distance, 4.0f);
    EXPECT_LE(distance, 11.25f);
    EXPECT_NEAR(p->velocity.x / p->velocity.z, 0.75f, 1e-4f);
    EXPECT_NE(p->model, nullptr);
    ClearActors();
  }
  World_ThrowGrenade(nullptr, nullptr, nullptr);
}

TEST_F(GrenadeThrowTest, AnEnemyGrenadeFliesThreeSecondsThenExplodesOnce) {
  Register({"grenade"});
  Explosions_Clear();
  const Vec3 start{0, 39.37008f, 0}, dir{1, 0, 0};
  World_ThrowGrenade(nullptr, &start, &dir);
  auto blasts = [] {
    int n = 0;
    for (Explosion* e = Explosions_GetList(); e; e = e->next) n += e->type == 0x10;
    return n;
  };
  const f32 frame = 0.0166667f;  // the headless frame time
  for (int i = 0; i < 179; ++i) Projectile_UpdateAll(frame);
  EXPECT_EQ(Projectile_Count(), 1) << "still flying after 179 updates";
  EXPECT_EQ(blasts(), 0);
  Projectile_UpdateAll(frame);
  EXPECT_EQ(Projectile_Count(), 0);
  EXPECT_EQ(blasts(), 1);
  for (int i = 0; i < 60; ++i) Projectile_UpdateAll(frame);
  EXPECT_EQ(blasts(), 1);
  Explosions_Clear();
  ClearActors();
}

}  // namespace
