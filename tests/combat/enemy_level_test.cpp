// What a level load starts afresh: the shared enemy state (the alert
// cooldown and the feeding stamp), the waves and the skill samples, and the
// opening zombies by game mode.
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

// Free Play's opening zombies by network mode and skill: only an online game
// (mode 2) opens with the smaller count; local co-op opens as one player.
TEST_F(EnemyLevel, FreePlayOpensWithTheCountOfItsModeAndSkill) {
  struct Case {
    i32 mode;
    f32 skill;
    i32 zombies;
  } cases[] = {{kNetSingle, 1.0f, 60}, {kNetLocalCoop, 1.0f, 60}, {kNetLocalCoop, 1.5f, 84}, {kNetOnline, 1.0f, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", skill " << c.skill);
    DestroyAll();
    Game_SetType(kGameFreePlay);
    Game_SetBarricade(0);
    Game_SetPractice(0);
    Game_SetNetMode(c.mode);
    Game_SetMapIndex(0);
    Game_SetSkillFactor(c.skill);
    Level_Load(0);
    EXPECT_EQ(World_CountLivingEnemies(), c.zombies);
    Game_SetInGame(0);
  }
  Game_SetNetMode(kNetSingle);
  Game_SetSkillFactor(1.0f);
}

// A barricade game played on to its third wave, then a new load: the wave
// starts again at 1 and the skill average has no samples (50 %).
TEST_F(EnemyLevel, ALevelLoadStartsTheWavesAndTheSkillSamplesAgain) {
  Game_SetType(kGameFreePlay);
  Game_SetNetMode(kNetSingle);
  Game_SetBarricade(1);
  Game_SetMapIndex(0);
  Game_SetSkillFactor(1.5f);
  Level_Load(0);
  ASSERT_EQ(g_Game.wave, 1);
  CActor* player = Player_GetActor(0);
  ASSERT_NE(player, nullptr);
  g_LevelIntroTime = 1.0f;  // the opening camera move is over
  for (int frame = 0; frame < 20000 && g_Game.wave < 3; ++frame) {
    for (CActor* a = Actor_GetListHead(); a; a = a->next)
      if (a->isEnemy && a->health > 0) Actor_Kill(a, player, nullptr, 0);
    player->health = 100;
    Game_UpdateRules(0.1f);
    time_.AdvanceMs(100);
  }
  ASSERT_GE(g_Game.wave, 3);
  ASSERT_GT(Game_GetSkillPercent(), 50.0f) << "the samples of skill 1.5";
  Level_Load(0);
  EXPECT_EQ(g_Game.wave, 1);
  EXPECT_FLOAT_EQ(Game_GetSkillPercent(), 50.0f) << "no samples yet";
  Game_SetInGame(0);
  Game_SetBarricade(0);
  Game_SetSkillFactor(1.0f);
}

}  // namespace
}  // namespace combat_test
