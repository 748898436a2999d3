// The death handler: kill scores, second chances, the drop cycle, the combo
// and what a second death call leaves alone.
#include <algorithm>
#include <cmath>
#include <string>

#include "combat/combat.h"
#include "combat/combat_internal.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace combat_test {
namespace {

class Kill : public CombatTest {
 protected:
  static int Awarded(const std::string& name) {
    return static_cast<int>(std::count(g_CombatAwardLog.begin(), g_CombatAwardLog.end(), name));
  }
  // Walks the tutorial's steps (the player having done what they ask) up
  // to the step.
  void RunTutorialTo(i32 step) {
    if (Players_FirstLocalIndex() < 0) SpawnPlayer("hero", 500, 0);
    Tutorial_Reset();
    g_TutorialFlags.grenadesOffered = 1;
    g_TutorialFlags.grenadeUsed = 1;
    for (int i = 0; i < 100 && Tutorial_GetStep() < step; ++i) Tutorial_Update(11.0f);
    ASSERT_EQ(Tutorial_GetStep(), step);
  }
};

TEST_F(Kill, ScoreByTypeSkillAndGame) {
  struct Case {
    const char* model;
    i32 type;
    f32 skill;
    u8 barricade;
    i32 tutorialStep;
    f32 score;
  };
  const Case cases[] = {
      {"zombiewhite", kGameMissions, 1.0f, 0, 0, 2000},
      {"zombiefatheadless", kGameMissions, 1.0f, 0, 0, 2000},
      {"zombiebomber", kGameMissions, 1.0f, 0, 0, 10000},
      {"zombieoverall2", kGameMissions, 1.0f, 0, 0, 2500},
      {"zombiemachete", kGameMissions, 1.0f, 0, 0, 2500},
      {"zombiebaseball", kGameMissions, 1.0f, 0, 0, 5000},
      {"zombieminigun", kGameMissions, 1.0f, 0, 0, 150000},
      {"zombiegun", kGameMissions, 1.0f, 0, 0, 125000},
      {"zombiechainsaw", kGameMissions, 1.0f, 0, 0, 100000},
      {"butcher", kGameMissions, 1.0f, 0, 0, 50000},
      {"zombiewhite", kGameMissions, 0.5f, 0, 0, 1000},    // below 1: times the skill
      {"zombiewhite", kGameMissions, 1.5f, 0, 0, 2500},    // else (f + 1) / 2
      {"zombiewhite", kGameFreePlay, 1.0f, 1, 0, 1000},    // a barricade game halves it
      {"zombiewhite", kGameTutorial, 1.0f, 0, 7, 0},       // nothing before step 8
      {"zombiewhite", kGameTutorial, 1.0f, 0, 8, 500},     // then a quarter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " in game type " + std::to_string(c.type));
    Game_SetType(c.type);
    Game_SetSkillFactor(c.skill);
    Game_SetBarricade(c.barricade);
    if (c.type == kGameTutorial) RunTutorialTo(c.tutorialStep);
    CActor* v = Spawn(c.model);
    EXPECT_FLOAT_EQ(Actor_GetKillScore(v), c.score);
  }
}

TEST_F(Kill, ScoreExperienceAndKillsGoToThePlayer) {
  Game_SetClock(100);
  CActor* p = SpawnPlayer();
  CActor* z = Spawn("zombieoverall", 100, 0);
  Actor_Kill(z, p, nullptr, 0);
  EXPECT_EQ(p->score, 2500);
  EXPECT_EQ(p->xp, 2500u);
  EXPECT_EQ(p->kills, 1);
  EXPECT_EQ(p->killsThisLife, 1);
  EXPECT_EQ(g_Game.kills, 1);
  EXPECT_NE(z->deathTimer, 0);
  EXPECT_TRUE(z->removalTimerSet);
  EXPECT_EQ(KillLog_CountRecent(p, 10, -1), 1);

  // A second call for the same body ends before anything is counted.
  const u32 deathTime = z->deathTime;
  time_.AdvanceMs(500);
  Actor_Kill(z, p, nullptr, 0);
  EXPECT_EQ(p->score, 2500);
  EXPECT_EQ(p->kills, 1);
  EXPECT_EQ(g_Game.kills, 1);
  EXPECT_EQ(z->deathTime, deathTime);

  // No killer: no score.
  CActor* w = Spawn("zombiewhite", 0, 100);
  Actor_Kill(w, nullptr, nullptr, 0);
  EXPECT_EQ(p->score, 2500);
  EXPECT_EQ(g_Game.kills, 2);
}

// The statistics record's own slots carry what the game counted for the
// player: favourite-weapon kills, hits taken, time played, time reloading
// and the clock of the first hurt.
TEST_F(Kill, TheStatisticsRecordCarriesWhatThePlayerDid) {
  Game_SetType(kGameFreePlay);
  Game_SetClock(100);
  CActor* p = SpawnPlayer();
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 120; ++i) Actor_UpdatePlayer(p, Sys_TimeGetTime(), 1.0f / 60.0f);
  ASSERT_EQ(Actor_GetFavouriteWeapon(p), p->weapon) << "the weapon held is the one used most";
  Actor_Kill(Spawn("zombiewhite", 100, 0), p, nullptr, kDamageProjectile);
  Actor_Kill(Spawn("zombiewhite", 0, 100), p, nullptr, kDamageProjectile);
  Actor_Kill(Spawn("zombiewhite", -100, 0), p, nullptr, 0);  // not a shot: not counted
  CActor* biter = Spawn("zombiewhite", 30, 0);
  const f32 hurtClock = Game_GetClock();
  for (int hit = 0; hit < 2; ++hit) {
    Actor_ApplyDamage(p, 5, biter, &biter->position, kDamageProjectile);
    time_.AdvanceMs(1000);
  }
  if (g_WeaponCount == 0) g_WeaponCount = WeaponTable_Init();
  i32 row = 0;
  while (row < g_WeaponCount && (WeaponTable_Get(row)->reloadMs <= 0 || WeaponTable_Get(row)->reloadsByShell)) ++row;
  ASSERT_LT(row, g_WeaponCount);
  Actor_SelectWeapon(p, row, true, false, false);
  p->clipAmmo = 0;
  Actor_CheckFireReady(p);  // starts a reload
  ASSERT_GT(p->reloadTimer, 0);
  const f32 reload = p->reloadTimer;

  u8 r[kStatsRecordSize];
  ASSERT_TRUE(Actor_FillStatsRecord(p, r, false, -1));
  auto u32At = [&](int o) { return u32(r[o]) | u32(r[o + 1]) << 8 | u32(r[o + 2]) << 16 | u32(r[o + 3]) << 24; };
  auto u16At = [&](int o) { return u32(r[o]) | u32(r[o + 1]) << 8; };
  EXPECT_EQ(u32At(28) & 0xFFFFu, 2u) << "favourite-weapon kills";
  EXPECT_NEAR(static_cast<double>(u32At(32)), 2000.0, 1.0) << "milliseconds played";
  EXPECT_EQ(u16At(52), 2u) << "hits taken";
  EXPECT_EQ(u16At(56), static_cast<u32>(std::lround(reload)) | 0x8000u) << "seconds reloading";
  EXPECT_EQ(u16At(62), static_cast<u32>(std::lround(hurtClock))) << "clock of the first hurt";
}

TEST_F(Kill, TheDoaCountStartsAgainWhenTheChickensAreGone) {
  // Kills count toward "DOA" only in the console's DOA mode; a rules frame
  // without chickens sets the count back to 0.
  CActor* p = SpawnPlayer();
  auto killSome = [&](int n) {
    for (int i = 0; i < n; ++i) Actor_Kill(Spawn("zombiewhite", 100, 0), p, nullptr, 0);
  };
  killSome(2);
  EXPECT_EQ(p->killCounters[kAchDoa], 0);
  Console_Execute(L"doa");
  ASSERT_EQ(g_ConsoleDoaMode, 1);
  killSome(3);
  EXPECT_EQ(p->killCounters[kAchDoa], 3);
  Game_UpdateRules(0.01f);
  EXPECT_EQ(p->killCounters[kAchDoa], 0);
  killSome(1);
  EXPECT_EQ(p->killCounters[kAchDoa], 1);
  Console_Execute(L"doa");
}

TEST_F(Kill, AKilledBossNoLongerCountsAsOne) {
  CActor* p = SpawnPlayer();
  CActor* b = Spawn("butcher", 100, 0);
  ASSERT_TRUE(Actor_IsBoss(b));
  Actor_Kill(b, p, nullptr, 0);
  EXPECT_EQ(b->enemyType, 0u);
  EXPECT_FALSE(Actor_IsBoss(b));
  EXPECT_EQ(p->score, 50000);
  EXPECT_FLOAT_EQ(g_CameraShake, 19.685039f);
  EXPECT_EQ(CountSounds("ambient\\bossdie.wav"), 1);
  EXPECT_EQ(CountSounds("boss\\die.wav"), 1);
}

TEST_F(Kill, SecondChancesInEveryNetworkMode) {
  for (i32 mode : {kNetSingle, kNetLocalCoop, kNetOnline}) {
    SCOPED_TRACE(mode);
    Game_SetNetMode(mode);
    CActor* p = SpawnPlayer();
    CActor* other = SpawnPlayer("tyler", 300, 0);  // someone is still up in co-op
    p->perks[37] = 1;
    p->perks[17] = 1;
    CActor* z = Spawn("zombiewhite", 50, 0);
    p->health = 0;
    Actor_Kill(p, z, nullptr, 0);
    EXPECT_FLOAT_EQ(p->health, 5 * Class_GetHealingFactor(p->playerClass)) << "Last Breath heals even at health 0";
    EXPECT_FLOAT_EQ(p->boostTimer, 12);
    EXPECT_FALSE(p->firstLife);
    EXPECT_EQ(p->deathTimer, 0);

    p->health = 0;
    Actor_Kill(p, z, nullptr, 0);
    EXPECT_FLOAT_EQ(p->health, 0.1f) << "Death Clock";
    EXPECT_FLOAT_EQ(p->deathClockTime, 30);
    EXPECT_FLOAT_EQ(p->heartbeatTimer, 2);
    EXPECT_FALSE(p->healable);
    EXPECT_EQ(p->deathTimer, 0);

    p->health = 0;
    Actor_Kill(p, z, nullptr, 0);
    EXPECT_EQ(p->health, 0);
    EXPECT_NE(p->deathTimer, 0) << "the third fall is death";
    EXPECT_EQ(p->deaths, 1) << "the saved falls are no deaths";
    Actor_Kill(p, z, nullptr, 0);
    EXPECT_EQ(p->deaths, 1) << "a dead player dies once";
    EXPECT_EQ(CountSounds("ambient\\playerdead.wav"), 1);
    EXPECT_EQ(CountSounds("hero\\die.wav"), 1);
    EXPECT_EQ(z->score, 0) << "nobody scores a player";
    (void)other;
    DestroyAll();
    ClearSounds();
  }
}

TEST_F(Kill, KingOfTheHillOnlyFellsThePlayer) {
  Game_SetKingOfTheHill(1);
  CActor* p = SpawnPlayer();
  for (i32 item : {1, 3}) ASSERT_TRUE(Actor_UseItem(p, item, nullptr)) << item;
  ClearSounds();
  Actor_Kill(p, Spawn("zombiewhite", 50, 0), nullptr, 0);
  EXPECT_EQ(p->itemOwned[1], 1);
  EXPECT_EQ(p->itemOwned[3], 1);
  EXPECT_EQ(Explosions_GetList(), nullptr) << "no dynamite goes off";
  EXPECT_TRUE(sounds_.empty()) << sounds_.size() << " sounds, the first " << sounds_.front().name;
  ASSERT_TRUE(p->animationId == 1 || p->animationId == 2 || p->animationId == 9) << p->animationId;
  EXPECT_FLOAT_EQ(p->deathTimer, 0.75f * Actor_GetAnimationDuration(p, p->animationId));
  EXPECT_EQ(p->health, 0);
  Game_SetKingOfTheHill(0);
}

TEST_F(Kill, AnAllyCopyKillsForItsOwner) {
  CActor* p = SpawnPlayer();
  const Vec3 at{100, 0, 0};
  CActor* copy = World_SpawnPlayerActor(&at, "hero", 10, 0, 3, p);
  ASSERT_NE(copy, nullptr);
  Actor_Kill(Spawn("zombiewhite", 150, 0), copy, nullptr, 0);
  EXPECT_EQ(p->kills, 1);
  EXPECT_GT(p->score, 0);
  EXPECT_EQ(copy->kills, 0);
}

TEST_F(Kill, KillCountAwardsWhenTheCountIsReachedOrPassed) {
  struct Case {
    const char* award;
    i32 type;
    i32 killsBefore;
    bool moved;
    bool awarded;
  };
  const Case cases[] = {
      {"Endure", kGameSurvival, 999, false, true},        {"Endure", kGameSurvival, 1000, false, false},
      {"Stronghold", kGameSurvival, 99, false, true},     {"Stronghold", kGameSurvival, 99, true, false},
      {"American Hero", kGameFreePlay, 4999, false, true}, {"Tough Guy", kGameFreePlay, 999, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.award) + " from " + std::to_string(c.killsBefore));
    DestroyAll();
    g_CombatAwardLog.clear();
    Game_SetType(c.type);
    Game_SetNetMode(kNetLocalCoop);
    Game_SetClock(100);
    CActor* p = SpawnPlayer();
    if (c.moved) {
      p->inputAxisX = 1;
      Actor_UpdateMoveInput(p);
    }
    p->kills = c.killsBefore;
    // A sentry kill in co-op counts two and steps over the number.
    Actor_Kill(Spawn("zombiewhite", 100, 0), p, nullptr, kDamageSentry);
    EXPECT_EQ(p->kills, c.killsBefore + 2);
    EXPECT_EQ(Awarded(c.award), c.awarded ? 1 : 0);
  }
  Game_SetNetMode(kNetSingle);
}

TEST_F(Kill, GrenadeBossAndBomberAwards) {
  struct Case {
    const char* what;
    const char* victim;
    bool barricade, threw;
    int kills, bombersNear;
    const char* award;
    int awarded;
  };
  const Case cases[] = {
      {"the third grenade boss on map id 12", "bossgrenade", false, false, 3, 0, "Dont Disturb", 1},
      {"the sixth", "bossgrenade", false, false, 6, 0, "Rest In Peace", 1},
      {"after a grenade was thrown", "bossgrenade", false, true, 3, 0, "Dont Disturb", 0},
      {"in a barricade game", "bossgrenade", true, false, 6, 0, "Dont Disturb", 0},
      {"a bomber with two more within 3 m", "zombiebomber", false, false, 1, 2, "Chain Reaction", 1},
      {"with one more", "zombiebomber", false, false, 1, 1, "Chain Reaction", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyAll();
    Game_ResetState();
    g_CombatAwardLog.clear();
    Game_SetType(kGameFreePlay);
    Game_SetBarricade(c.barricade ? 1 : 0);
    Game_SetMapIndex(3);
    ASSERT_EQ(Level_GetMapId(), c.barricade ? 5u : 12u);
    CActor* p = SpawnPlayer();
    Actor_ApplyPerk(p, 24);
    if (c.threw) {
      p->grenades = 1;
      p->inputBits = 0x400;
      Actor_UpdateWeapon(p, 1.0f / 60.0f);
      ASSERT_EQ(p->grenadesThrown, 1);
    }
    for (int n = 0; n < c.bombersNear; ++n) Spawn("zombiebomber", 50.0f + 20.0f * static_cast<f32>(n), 0);
    for (int k = 0; k < c.kills; ++k) Actor_Kill(Spawn(c.victim, 0, 0), p, nullptr, 0);
    EXPECT_EQ(Awarded(c.award), c.awarded);
  }
}

TEST_F(Kill, VengeanceBlastResolvesAtOnce) {
  g_SteamRunning = 1;  // the vengeance kill is counted
  CActor* p = SpawnPlayer();
  p->perks[75] = 1;
  CActor* z = Spawn("zombiewhite", 100, 0);
  const i32 vengeance = Stats_GetVengeanceKills();
  Actor_Kill(p, nullptr, nullptr, 0);
  EXPECT_EQ(z->health, 0) << "the blast dealt its damage inside the death";
  EXPECT_EQ(p->kills, 1) << "the zombie is the player's vengeance kill";
  EXPECT_EQ(Stats_GetVengeanceKills(), vengeance + 1);
  g_SteamRunning = 0;
  EXPECT_EQ(p->health, 0);
  EXPECT_NE(p->deathTimer, 0);
  ASSERT_NE(Explosions_GetList(), nullptr);
  EXPECT_EQ(Explosions_GetList()->type, 2048u);
  EXPECT_TRUE(Explosions_GetList()->resolved);
}

TEST_F(Kill, TheDropCycle) {
  struct Case {
    const char* what;
    i32 type;
    std::vector<std::string> drops;
  };
  const Case cases[] = {
      {"pickups, then a weapon", kGameMissions, {"pickup", "pickup", "weapon"}},
      {"Survival drops only weapons", kGameSurvival, {"weapon", "weapon", "weapon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Combat_ResetLevelValues();
    g_PickupSpawnLog.clear();
    Game_SetType(c.type);
    CActor* p = SpawnPlayer();
    for (size_t i = 0; i < c.drops.size(); ++i) {
      CActor* z = Spawn("zombiewhite", 50, 0);
      g_CombatLevel.dropCooldown = 0;
      Actor_RollDrop(z, p);
      ASSERT_EQ(g_PickupSpawnLog.size(), i + 1);
      // A pickup is whatever the drop choice names: anything but a weapon.
      const bool weapon = g_PickupSpawnLog[i].rfind("weapon", 0) == 0;
      EXPECT_EQ(weapon, c.drops[i] == "weapon") << i << " " << g_PickupSpawnLog[i];
    }
    DestroyAll();
  }

  // A weapon asked for by "Unlock Weapon" comes first and only once.
  Combat_ResetLevelValues();
  g_PickupSpawnLog.clear();
  Game_SetType(kGameSurvival);
  ASSERT_GT(g_WeaponCount, 7);
  for (i32 i = 0; i < g_WeaponCount; ++i) WeaponTable_Get(i)->unlocked = i != 7;
  Actor_ApplyPerk(SpawnPlayer(), 99);
  g_PickupSpawnLog.clear();
  CActor* z = Spawn("zombiewhite");
  Actor_RollDrop(z, nullptr);
  ASSERT_EQ(g_PickupSpawnLog.size(), 1u);
  EXPECT_EQ(g_PickupSpawnLog[0], "weapon 7");
  EXPECT_EQ(g_CombatLevel.pendingWeaponDrop, -1);

  // The cooldown: 4.5 s, nothing while it runs, x 0.8 with "Luck".
  EXPECT_FLOAT_EQ(g_CombatLevel.dropCooldown, 4.5f * 0.5f) << "Survival's skill factor";
  Game_SetType(kGameMissions);
  g_CombatLevel.dropCooldown = 0;
  Actor_RollDrop(z, nullptr);
  EXPECT_EQ(g_PickupSpawnLog.size(), 2u);
  EXPECT_FLOAT_EQ(g_CombatLevel.dropCooldown, 4.5f);
  Actor_RollDrop(z, nullptr);
  EXPECT_EQ(g_PickupSpawnLog.size(), 2u);
  CActor* lucky = SpawnPlayer("hero", 200, 0);
  lucky->perks[41] = 1;
  g_CombatLevel.dropCooldown = 0;
  Actor_RollDrop(z, nullptr);
  EXPECT_FLOAT_EQ(g_CombatLevel.dropCooldown, 4.5f * 0.8f);
  Game_SetType(kGameFreePlay);
  g_CombatLevel.dropCooldown = 0;
  Actor_RollDrop(z, nullptr);
  EXPECT_FLOAT_EQ(g_CombatLevel.dropCooldown, 2.25f * 0.8f);
}

TEST_F(Kill, TheComboFollowsItsCount) {
  Game_SetClock(100);
  CActor* p = SpawnPlayer();
  const i32 expected[] = {0, 0, 0, 100, 200};
  for (i32 bonus : expected) {
    CActor* z = Spawn("zombiewhite", 100, 0);
    z->onScreen = 1;
    const u32 before = p->xp;
    Actor_Kill(z, p, nullptr, 0);
    EXPECT_EQ(static_cast<i32>(p->xp - before) - 2000, bonus);
    Game_AdvanceClock(0.3f);
  }
  // A pause longer than 0.45 s breaks it.
  Game_AdvanceClock(0.5f);
  CActor* z = Spawn("zombiewhite", 100, 0);
  z->onScreen = 1;
  Actor_Kill(z, p, nullptr, 0);
  EXPECT_EQ(g_CombatLevel.comboCount, 0);
}

TEST_F(Kill, TheTutorialDropsOnlyPickupsBeforeStepNine) {
  for (i32 step : {8, 9}) {
    SCOPED_TRACE(step);
    Game_SetType(kGameTutorial);
    RunTutorialTo(step);
    Combat_ResetLevelValues();
    g_PickupSpawnLog.clear();
    for (int i = 0; i < 3; ++i) {
      g_CombatLevel.dropCooldown = 0;
      Actor_RollDrop(Spawn("zombiewhite", 50, 0), nullptr);
    }
    ASSERT_EQ(g_PickupSpawnLog.size(), step < 9 ? 3u : 2u) << "no killer: no random weapon";
    for (const std::string& d : g_PickupSpawnLog) EXPECT_NE(d.rfind("weapon", 0), 0u) << d;
  }
  // The opening of the tutorial holds every drop back.
  Tutorial_Reset();
  ASSERT_TRUE(g_TutorialOpening);
  g_PickupSpawnLog.clear();
  g_CombatLevel.dropCooldown = 0;
  Actor_Kill(Spawn("zombiewhite", 50, 0), nullptr, nullptr, 0);
  EXPECT_TRUE(g_PickupSpawnLog.empty());
}

TEST_F(Kill, KillMarksAreRecordedWhenPassed) {
  Game_SetType(kGameFreePlay);
  Game_SetNetMode(kNetLocalCoop);
  Game_SetClock(50);
  CActor* p = SpawnPlayer();
  p->kills = 99;
  // A sentry-gun kill in co-op counts two: 99 steps to 101.
  Actor_Kill(Spawn("zombiewhite", 100, 0), p, nullptr, kDamageSentry);
  EXPECT_EQ(p->kills, 101);
  EXPECT_FLOAT_EQ(p->kill100Time, 47);
  Game_SetClock(60);
  Actor_Kill(Spawn("zombiewhite", 100, 0), p, nullptr, 0);
  EXPECT_FLOAT_EQ(p->kill100Time, 47) << "noted once";
  EXPECT_LT(p->kill1000Time, 0);
}

TEST_F(Kill, PerWeaponKillsCountOnlyTableRows) {
  CActor* p = SpawnPlayer();
  for (i32 row : {3, 3, 31, 32, -1, 1000}) {
    p->weapon = row;
    Actor_Kill(Spawn("zombiewhite", 100, 0), p, nullptr, 0);
  }
  EXPECT_EQ(p->weaponKills[3], 2);
  EXPECT_EQ(p->weaponKills[31], 1);
  EXPECT_EQ(p->kills, 6);
}

}  // namespace
}  // namespace combat_test
