// The shared enemy state across a level load: the alert cooldown and the
// feeding stamp start afresh on every level.
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "world/world.h"

namespace combat_test {
namespace {

class EnemyLevel : public CombatTest {};

TEST_F(EnemyLevel, ALevelLoadResetsTheSharedEnemyState) {
  Game_SetType(kGameSurvival);
  Game_SetNetMode(kNetSingle);
  Game_SetMapIndex(3);
  g_AlertCooldown = 5;
  enemy::g_FeedStamp = 77;
  g_EnemyFusesLit = 3;
  Level_Load(0);
  EXPECT_EQ(g_AlertCooldown, 0);
  EXPECT_EQ(enemy::g_FeedStamp, 0u);
  EXPECT_EQ(g_EnemyFusesLit, 0u);
  EXPECT_EQ(g_LevelEntities.pathMapReady, 1) << "the sample cemetery has its path map";
  // Its opening zombies are path walkers.
  i32 walkers = 0, enemies = 0;
  for (CActor* a = Actor_GetListHead(); a; a = a->next) {
    if (!a->isEnemy || a->objectKind != kKindCharacter) continue;
    ++enemies;
    walkers += a->canPath;
  }
  EXPECT_GT(enemies, 0);
  EXPECT_EQ(walkers, enemies);
  Game_SetInGame(0);
}

}  // namespace
}  // namespace combat_test
