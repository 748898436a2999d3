// Damage application: how much a hit takes, which hits are refused, and the
// player and NPC branches.
#include <cmath>
#include <functional>
#include <limits>

#include "combat/combat.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace combat_test {
namespace {

class Damage : public CombatTest {};

TEST_F(Damage, HealthFallsByThePercentOfHitPointsAfterEveryFactor) {
  struct Case {
    const char* what;
    const char* model;
    f32 hitPoints;
    f32 amount;
    u32 flags;
    std::function<CActor*(CActor* victim, Damage* t)> setup;  // returns the attacker
    f32 healthLeft;
  };
  auto gunner = [](CActor*, Damage* t) {
    CActor* p = t->SpawnPlayer("hero", 500, 0);
    p->playerClass = 1;
    p->itemOwned[21] = 1;
    p->weapon = 3;
    return p;
  };
  const Case cases[] = {
      {"30 on 300 hit points", "zombiewhite", 300, 30, 0, nullptr, 90},
      {"burn damage is a percent already", "zombiewhite", 300, 10, 0x1, nullptr, 90},
      {"but not on a boss", "butcher", 300, 10, 0x1, nullptr, 100 - 10.0f / 3.0f},
      {"an instant-kill zombie takes 1000 before the factors", "zombiewhite", 10000, 5, 0,
       [&](CActor* v, Damage* t) {
         v->instantKill = 1;
         return gunner(v, t);
       },
       25},
      {"a Gunner with item 21 on a zombie", "zombiewhite", 1000, 10, 0, gunner, 92.5f},
      {"and on a boss", "butcher", 1000, 10, 0, gunner, 100 - 1.875f},
      {"twelve mission stars halve it", "zombiewhite", 100, 10, 0,
       [](CActor*, Damage*) -> CActor* {
         Mission_SetStars(static_cast<i32>(Mission_GetIndex()), 12);
         return nullptr;
       },
       95},
      {"deep in the first barricade level", "zombiewhite", 100, 10, 0,
       [](CActor* v, Damage*) -> CActor* {
         Game_SetType(kGameFreePlay);
         Game_SetBarricade(1);
         Actor_SetPosition(v, Vec3{310, 0, 0});
         return nullptr;
       },
       100 - 10 * 0.66f * 0.66f},
      {"an ally copy hits for 250", "zombiewhite", 1000, 10, 0,
       [](CActor*, Damage* t) {
         CActor* ally = t->Spawn("hero", 100, 0);
         ally->objectKind = kKindAllyCopy;
         return ally;
       },
       75},
      {"but a boss takes its own amount", "butcher", 1000, 10, 0,
       [](CActor*, Damage* t) {
         CActor* ally = t->Spawn("hero", 100, 0);
         ally->objectKind = kKindAllyCopy;
         return ally;
       },
       99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mission_SetStars(static_cast<i32>(Mission_GetIndex()), 0);
    Game_SetType(kGameMissions);
    Game_SetBarricade(0);
    CActor* v = Spawn(c.model, 0, 0);
    ASSERT_NE(v, nullptr);
    v->maxHitPoints = c.hitPoints;
    CActor* attacker = c.setup ? c.setup(v, this) : nullptr;
    EXPECT_TRUE(Actor_ApplyDamage(v, c.amount, attacker, nullptr, c.flags));
    EXPECT_NEAR(v->health, c.healthLeft, 1e-3f);
    DestroyAll();
  }
  Mission_SetStars(static_cast<i32>(Mission_GetIndex()), 0);
}

TEST_F(Damage, RefusedHitsChangeNothing) {
  CActor* v = Spawn("zombiewhite");
  v->health = 0;
  v->lastHitTime = 5;
  EXPECT_FALSE(Actor_ApplyDamage(v, 50, nullptr, nullptr, 0)) << "already dead";
  EXPECT_EQ(v->health, 0);
  EXPECT_EQ(v->lastHitTime, 5u);
  EXPECT_EQ(v->deathTimer, 0);

  v->health = 100;
  EXPECT_FALSE(Actor_ApplyDamage(v, std::numeric_limits<f32>::quiet_NaN(), nullptr, nullptr, 0));
  EXPECT_FALSE(Actor_ApplyDamage(v, std::numeric_limits<f32>::infinity(), nullptr, nullptr, 0));
  EXPECT_EQ(v->health, 100) << "an amount that is not a number is refused";
  EXPECT_FALSE(Actor_ApplyDamage(nullptr, 10, nullptr, nullptr, 0));

  // A burst bomber waiting for the pass to free it takes nothing more.
  v->removeFlag = 1;
  EXPECT_FALSE(Actor_ApplyDamage(v, 50, nullptr, nullptr, 0));
  EXPECT_EQ(v->health, 100);
}

TEST_F(Damage, TheSpawnedFatZombieBurstsOnlyWhenEveryRuleHolds) {
  struct Case {
    const char* what;
    u32 id;
    bool online;
    f32 amount;
    u32 flags;
    bool burst;
  };
  const Case cases[] = {
      {"odd id offline, 2000 from row 14", 41, false, 2000, 0, true},
      {"even id", 42, false, 2000, 0, false},
      {"online", 41, true, 2000, 0, false},
      {"burn damage", 41, false, 2000, 0x1, false},
      {"even id online, burning 100", 42, true, 100, 0x1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyAll();
    Game_SetType(kGameFreePlay);
    Game_SetNetMode(c.online ? kNetOnline : kNetSingle);
    Game_SetInGame(1);
    Game_SetKills(0);
    CActor* p = SpawnPlayer("hero", 500, 0);
    p->weapon = 14;
    ASSERT_TRUE(WeaponTable_Get(14)->gutBurst);
    g_ActorNextId = c.id;
    const Vec3 at{};
    CActor* fat = World_SpawnZombie("zombiefat", &at);
    ASSERT_NE(fat, nullptr);
    ASSERT_EQ(fat->id, c.id);
    EXPECT_EQ(fat->gutBurstable, c.online ? 0 : 1);
    const Vec3 from{100, 0, 0};
    EXPECT_TRUE(Actor_ApplyDamage(fat, c.amount, p, &from, c.flags));
    CActor* headless = nullptr;
    for (CActor* a = Actor_GetListHead(); a; a = a->next)
      if (Actor_IsFatHeadless(a)) headless = a;
    if (c.burst) {
      ASSERT_NE(headless, nullptr);
      EXPECT_GT(headless->health, 0);
      EXPECT_EQ(fat->gutBurstable, 0);
      EXPECT_EQ(p->kills, 0) << "no kill";
      EXPECT_EQ(g_Game.kills, 0);
    } else {
      EXPECT_EQ(headless, nullptr);
      EXPECT_EQ(fat->health, 0);
      EXPECT_NE(fat->deathTimer, 0) << "a normal death";
      EXPECT_EQ(p->kills, 1);
      EXPECT_EQ(g_Game.kills, 1);
    }
  }
  Game_SetNetMode(kNetSingle);
}

TEST_F(Damage, TimeWindowsOnBossesAndProvokedZombies) {
  CActor* boss = Spawn("butcher");
  boss->maxHitPoints = 1000;
  CActor* p = SpawnPlayer("hero", 100, 0);
  p->weapon = 2;  // a blade
  ASSERT_TRUE(WeaponTable_Get(2)->isMelee);
  EXPECT_TRUE(Actor_ApplyDamage(boss, 100, p, nullptr, 0));
  const f32 after = boss->health;
  time_.AdvanceMs(10);
  EXPECT_FALSE(Actor_ApplyDamage(boss, 100, p, nullptr, 0)) << "one blade volley counts once";
  EXPECT_EQ(boss->health, after);
  EXPECT_TRUE(Actor_ApplyDamage(boss, 100, p, nullptr, 0x1)) << "burn damage passes";
  EXPECT_LT(boss->health, after);

  CActor* z = Spawn("zombiebaseball", 0, 50);
  z->maxHitPoints = 1000;
  EXPECT_TRUE(Actor_ApplyDamage(z, 10, nullptr, nullptr, 0));
  EXPECT_TRUE(z->provoked);
  EXPECT_TRUE(z->runRequest);
  time_.AdvanceMs(200);
  EXPECT_FALSE(Actor_ApplyDamage(z, 10, nullptr, nullptr, 0));
  EXPECT_TRUE(Actor_ApplyDamage(z, 10, nullptr, nullptr, 0x2));
  time_.AdvanceMs(250);
  EXPECT_TRUE(Actor_ApplyDamage(z, 10, nullptr, nullptr, 0));
  EXPECT_EQ(z->provokedGrace, 0);
  time_.AdvanceMs(10);
  EXPECT_TRUE(Actor_ApplyDamage(z, 10, nullptr, nullptr, 0)) << "the grace ends after its first use";
}

// A mission past the ramp-in, in co-op, at normal skill: a player's hurt is
// the amount itself.
class PlayerDamage : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    Game_SetNetMode(kNetLocalCoop);
    Game_SetClock(303);
    player_ = SpawnPlayer();
    player_->playerClass = 1;  // the Gunner's armour factor is 1
    zombie_ = Spawn("zombiewhite", 50, 0);
  }
  CActor* player_ = nullptr;
  CActor* zombie_ = nullptr;
};

TEST_F(PlayerDamage, TheChainOfFactors) {
  struct Case {
    const char* what;
    i32 type;
    i32 netMode;
    f32 clock;
    f32 health;
    f32 amount;
    f32 expected;
  };
  // Survival's skill factor is 0.5, which players feel as x 0.75.
  const Case cases[] = {
      {"the full amount", kGameMissions, kNetLocalCoop, 303, 100, 40, 40},
      {"ramp-in at 30 s of a mission", kGameMissions, kNetLocalCoop, 33, 100, 40, 30},
      {"ramp-in at 90 s elsewhere", kGameSurvival, kNetLocalCoop, 93, 100, 40, 40 * 0.75f * 0.75f},
      {"single player early on is halved too", kGameSurvival, kNetSingle, 63, 100, 40,
       40 * (60.0f / 180 * 0.5f + 0.5f) * 0.5f * 0.75f},
      {"Survival at 20 health halves", kGameSurvival, kNetLocalCoop, 303, 20, 40, 40 * 0.75f * 0.5f},
      {"and at 10 health quarters", kGameSurvival, kNetLocalCoop, 303, 10, 40, 40 * 0.75f * 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game_SetType(c.type);
    Game_SetNetMode(c.netMode);
    Game_SetClock(c.clock);
    player_->health = c.health;
    player_->damageOverTime = 99;
    time_.AdvanceMs(1000);
    EXPECT_TRUE(Actor_ApplyDamage(player_, c.amount, zombie_, nullptr, 0));
    EXPECT_NEAR(player_->damageOverTime, c.expected, 1e-3f) << "replaced, not added";
    EXPECT_EQ(player_->health, c.health) << "the player update drains it";
  }
  EXPECT_TRUE(zombie_->hasHitPlayer);
}

TEST_F(PlayerDamage, TheInvulnerabilityWindow) {
  EXPECT_TRUE(Actor_ApplyDamage(player_, 10, zombie_, nullptr, 0));
  struct Case {
    const char* what;
    f32 amount;
    u32 flags;
    bool taken;
  };
  const Case cases[] = {
      {"a second blow 300 ms later", 10, 0, false},
      {"a projectile", 10, 0x1000, true},
      {"a flame", 10, 0x2000, true},
      {"a projectile with more flags", 10, 0x1001, false},
      {"exactly 1500 as it arrived", 1500, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player_->lastHitTime = Sys_TimeGetTime() - 300;
    player_->damageOverTime = 0;
    EXPECT_EQ(Actor_ApplyDamage(player_, c.amount, zombie_, nullptr, c.flags), c.taken);
    EXPECT_EQ(player_->damageOverTime > 0, c.taken);
  }
  // Another player's shot is held back for 100 ms only.
  CActor* other = SpawnPlayer("tyler", -50, 0);
  player_->lastHitTime = Sys_TimeGetTime() - 99;
  EXPECT_FALSE(Actor_ApplyDamage(player_, 10, other, nullptr, 0));
  player_->lastHitTime = Sys_TimeGetTime() - 100;
  EXPECT_TRUE(Actor_ApplyDamage(player_, 10, other, nullptr, 0));
}

TEST_F(PlayerDamage, ARefusedHitLeavesTheStreaksAlone) {
  player_->killsThisLife = 5;
  player_->backToBackTime = 2;
  player_->breatherTime = 4;
  player_->lastHitTime = Sys_TimeGetTime() - 100;
  g_CameraShake = 0;
  EXPECT_FALSE(Actor_ApplyDamage(player_, 10, zombie_, nullptr, 0));
  EXPECT_EQ(player_->killsThisLife, 5);
  EXPECT_EQ(player_->backToBackTime, 2);
  EXPECT_EQ(player_->breatherTime, 4);
  EXPECT_FALSE(player_->wasHurt);
  EXPECT_EQ(g_CameraShake, 0);
  for (auto refuse : std::initializer_list<std::function<void()>>{
           [&] { g_GamePaused = 1; }, [&] { player_->itemOwned[2] = 1; }, [&] { player_->health = 0; }}) {
    player_->lastHitTime = 0;
    refuse();
    EXPECT_FALSE(Actor_ApplyDamage(player_, 10, zombie_, nullptr, 0));
    EXPECT_EQ(player_->killsThisLife, 5);
    g_GamePaused = 0;
    player_->itemOwned[2] = 0;
    player_->health = 100;
  }
  player_->lastHitTime = 0;
  EXPECT_TRUE(Actor_ApplyDamage(player_, 10, zombie_, nullptr, 0));
  EXPECT_EQ(player_->killsThisLife, 0);
  EXPECT_TRUE(player_->wasHurt);
  EXPECT_EQ(player_->breatherTime, -1);
  EXPECT_FLOAT_EQ(g_CameraShake, 19.685039f);
}

TEST_F(Damage, MedicAndVictimTakeTheAmountWithoutPercent) {
  Game_SetType(kGameSurvival);
  CActor* medic = Spawn("hero");
  medic->objectKind = kKindMedicNpc;
  medic->maxHitPoints = 1000;
  medic->kills = 3;
  EXPECT_TRUE(Actor_ApplyDamage(medic, 100, nullptr, nullptr, 0));
  // Survival: x 0.85, x 0.75, and its skill 0.5 raised to 0.75.
  EXPECT_NEAR(medic->health, 100 - 100 * 0.85f * 0.75f * 0.75f, 1e-3f);
  EXPECT_EQ(medic->killsThisLife, 3);
  g_GamePaused = 1;
  EXPECT_FALSE(Actor_ApplyDamage(medic, 100, nullptr, nullptr, 0));
  g_GamePaused = 0;
  EXPECT_TRUE(Actor_ApplyDamage(medic, 100, nullptr, nullptr, 0));
  EXPECT_TRUE(Actor_ApplyDamage(medic, 100, nullptr, nullptr, 0));
  EXPECT_EQ(medic->health, 0);
  EXPECT_NE(medic->deathTimer, 0) << "it died";
  EXPECT_FALSE(Actor_ApplyDamage(medic, 100, nullptr, nullptr, 0));
}

}  // namespace
}  // namespace combat_test
