// Ally copies and NPC companions.
#include <algorithm>
#include <tuple>

#include "players_fixture.h"

namespace {

using players_test::PlayersTest;

constexpr f32 kDt = 1.0f / 60.0f;

class Companions : public PlayersTest {
 protected:
  // A copy as the ghost item summons it (the id is the next actor id), past
  // its fade-in.
  CActor* Ally(u32 id, i32 weapon = 14) {
    if (!Cal3DActor_FindByName("hero")) {
      CActor* model = Character("hero", 32);
      Actor_Destroy(model);
      delete model;
    }
    g_ActorNextId = id;
    const Vec3 at{0, 0, 0};
    CActor* a = World_SpawnPlayerActor(&at, "hero", 100, 0, weapon, nullptr);
    EXPECT_NE(a, nullptr);
    time_.AdvanceMs(1000);
    return a;
  }
};

TEST_F(Companions, AllySpeedCapsById) {
  time_.AdvanceMs(5000);
  for (auto [id, cap] : {std::pair{3u, 58.44f}, std::pair{4u, 49.21f}}) {
    CActor* a = Ally(id);
    CActor* z = Zombie(2000, 0);
    for (int i = 0; i < 120; ++i) Actor_UpdateAlly(a, kDt);
    EXPECT_NEAR(a->moveSpeed, cap, 0.01f) << "id " << id;
    Actor_Destroy(a);
    delete a;
    Actor_Destroy(z);
    delete z;
  }
}

TEST_F(Companions, AllyCooldownRanges) {
  time_.AdvanceMs(5000);
  CActor* z = Zombie(30, 0);  // within 2 m: stands and shoots
  struct Case {
    i32 row;
    f32 low, high;
  } cases[] = {{14, 0.25f * 1.65f, 0.3f * 1.85f}, {6, 0.25f, 0.3f}, {22, 0.165f, 0.185f}};
  for (const Case& c : cases) {
    f32 lowest = 10, highest = 0;
    for (int i = 0; i < 40; ++i) {
      CActor* a = Ally(100 + static_cast<u32>(i), c.row);
      Actor_UpdateAlly(a, kDt);
      lowest = std::min(lowest, a->shotTimer);
      highest = std::max(highest, a->shotTimer);
      EXPECT_EQ(a->moveSpeed, 0) << "within 2 m it stands";
      Actor_Destroy(a);
      delete a;
    }
    EXPECT_GE(lowest, c.low - 1e-4) << "row " << c.row;
    EXPECT_LE(highest, c.high + 1e-4) << "row " << c.row;
    EXPECT_GT(highest - lowest, 0) << "drawn";
  }
  (void)z;
}

TEST_F(Companions, AllyActsOfflineAndOnAHostNotOnAClient) {
  time_.AdvanceMs(5000);
  Zombie(30, 0);
  for (auto [mode, client, host, acts] : {std::tuple{kNetSingle, false, true, true},
                                         std::tuple{kNetOnline, true, true, true},
                                         std::tuple{kNetOnline, true, false, false}}) {
    Game_SetNetMode(mode);
    Net_SetSession(client, host);
    // The spawn stores whether this machine decides for the copy.
    CActor* a = Ally(7);
    Projectile_ClearAll();
    Actor_UpdateAlly(a, kDt);
    EXPECT_EQ(!Flying().empty(), acts);
    Actor_Destroy(a);
    delete a;
  }
}

TEST_F(Companions, VictimGoalClampedInBarricadeGames) {
  Game_SetType(kGameFreePlay);
  Game_SetBarricade(1);
  CActor* p = Player();
  p->position = Vec3{0, 0, 0};
  g_PlayerSlots[0].actor = p;
  CActor* v = new CActor;
  Actor_Construct(v);
  v->objectKind = kKindVictimNpc;
  v->position = Vec3{-250, 0, 0};
  v->weapon = 14;
  v->clipAmmo = 40;
  Actor_UpdateNpc(v, kDt);
  // In a barricade game the victim walks its path instead of heading for the
  // player's point; without a path it keeps its place.
  EXPECT_NE(v->moveTarget.x, -125.0f);
  EXPECT_EQ(v->moveTarget, v->position);
  Players_Clear();
}

TEST_F(Companions, NoMoveOrShotDuringTheReloadAnimation) {
  Zombie(30, 0);
  CActor* m = Character("medic", 21);
  m->objectKind = kKindMedicNpc;
  m->weapon = 14;
  m->clipAmmo = 40;
  Actor_PlayAnimation(m, 18, false, 0.3f, true, 1.0f);
  ASSERT_EQ(m->animationId, 18);
  Projectile_ClearAll();
  const Vec3 at = m->position;
  for (int i = 0; i < 10; ++i) Actor_UpdateNpc(m, kDt);
  EXPECT_TRUE(Flying().empty());
  EXPECT_EQ(m->position.x, at.x);
  Actor_PlayAnimation(m, 3, false, 0.3f, true, 1.0f);
  Actor_UpdateNpc(m, kDt);
  EXPECT_FALSE(Flying().empty()) << "shoots once the reload is over";
}

}  // namespace
