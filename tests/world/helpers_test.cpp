// Actor helpers and the shared body, experience and display functions.
#include "engine/engine.h"
#include "game/game.h"
#include "model_fixture.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;
class HelpersTest : public WorldTest {};

TEST_F(HelpersTest, DamageScalingClipSizeAccuracy) {
  Game_SetType(kGameFreePlay);
  CActor a;
  a.lastHitTime = 0;
  a.perks[33] = 1;
  a.grenades = 40;
  EXPECT_FLOAT_EQ(Actor_ScaleIncomingDamage(&a, 100, 10000), 85);
  EXPECT_FLOAT_EQ(Actor_ScaleIncomingDamage(&a, 100, 400), 0);  // within 500 ms of the last hit
  a.isEnemy = 1;
  EXPECT_FLOAT_EQ(Actor_ScaleIncomingDamage(&a, 100, 10000), 100);

  CActor p;
  p.weapon = 7;  // 5-round magazine
  EXPECT_EQ(Actor_GetClipSize(&p, false), 5);
  p.perks[28] = 1;
  EXPECT_EQ(Actor_GetClipSize(&p, false), 7);
  p.previousWeapon = 5;  // 1-round magazine
  EXPECT_EQ(Actor_GetClipSize(&p, true), 1);
  p.weapon = 40;
  EXPECT_EQ(Actor_GetClipSize(&p, false), 0);

  p.shotsFired = 100;
  p.shotsHit = 150;
  EXPECT_FLOAT_EQ(Actor_GetAccuracy(&p), 100);
  p.shotsHit = 25;
  EXPECT_FLOAT_EQ(Actor_GetAccuracy(&p), 25);

  p.weaponUse[3] = 5;
  p.weaponUse[9] = 5;
  EXPECT_EQ(Actor_GetFavouriteWeapon(&p), 3);
}

TEST_F(HelpersTest, RandomWeaponEndsWhenNoRowIsAllowed) {
  Game_SetType(kGameFreePlay);
  for (int i = 0; i < kWeaponRows; ++i) g_WeaponTable[i].unlocked = 0;
  EXPECT_EQ(Actor_PickRandomWeapon(nullptr), -1);
  g_WeaponTable[12].unlocked = 1;
  EXPECT_EQ(Actor_PickRandomWeapon(nullptr), 12);
  g_WeaponCount = 0;
  EXPECT_EQ(Actor_PickRandomWeapon(nullptr), -1);
}

TEST_F(HelpersTest, TypeTestsAndPerkRules) {
  CActor a;
  for (u32 t : {1u, 2u, 0x10000u, 0x40000u}) {
    a.enemyType = t;
    EXPECT_TRUE(Actor_IsPlainZombie(&a)) << t;
  }
  for (u32 t : {0x20000u, 0x80000u, 3u, 0u}) {
    a.enemyType = t;
    EXPECT_FALSE(Actor_IsPlainZombie(&a)) << t;
  }
  a.enemyType = 0x2000000;
  EXPECT_TRUE(Actor_IsBrawler(&a));
  EXPECT_TRUE(Actor_IsBoss(&a));
  EXPECT_FALSE(Actor_IsCollectible(&a));  // no definition

  CActor p;
  EXPECT_FALSE(Actor_IsPerkAvailable(&p, 80));
  EXPECT_FALSE(Actor_IsPerkAvailable(&p, 17));
  EXPECT_FALSE(Actor_IsPerkAvailable(&p, 2));
  EXPECT_FALSE(Actor_IsPerkAvailable(&p, 57));  // needs level 10
  p.xp = 1515000;                               // level 10
  EXPECT_TRUE(Actor_IsPerkAvailable(&p, 57));
  EXPECT_FALSE(Actor_IsPerkAvailable(&p, 21));
  p.perks[57] = 1;
  EXPECT_FALSE(Actor_IsPerkAvailable(&p, 21));  // level 20 too
  EXPECT_TRUE(Actor_IsPerkAvailable(&p, 12));
  p.perks[40] = 1;
  EXPECT_FALSE(Actor_IsPerkAvailable(&p, 26));
}

TEST_F(HelpersTest, CorpseLifetimes) {
  g_VideoSettings.corpsesdetail = 50;
  Game_SetType(kGameFreePlay);
  EXPECT_FLOAT_EQ(Corpse_GetLifetime(false), 60);
  EXPECT_FLOAT_EQ(Corpse_GetLifetime(true), 16);
  Game_SetType(kGameMissions);
  EXPECT_FLOAT_EQ(Corpse_GetLifetime(true), 99999);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  EXPECT_FLOAT_EQ(Corpse_GetLifetime(true), 20);
  Game_SetInGame(0);
  g_VideoSettings.corpsesdetail = 0;
  EXPECT_FLOAT_EQ(Corpse_GetLifetime(false), 11);
  g_VideoSettings.corpsesdetail = 3;
  EXPECT_FLOAT_EQ(Corpse_GetLifetime(false), 20);
  Game_SetType(kGameTutorial);
  EXPECT_FLOAT_EQ(Corpse_GetLifetime(false), 120);
  g_VideoSettings.corpsesdetail = 50;
}

TEST_F(HelpersTest, CorpseLimitShortensTheBodiesPastTheSetting) {
  g_VideoSettings.corpsesdetail = 50;
  std::vector<CActor*> bodies;
  for (int i = 0; i < 52; ++i) {
    CActor* a = new CActor;
    Actor_Construct(a);
    a->isEnemy = 1;
    a->health = 0;
    bodies.push_back(a);
  }
  World_ApplyCorpseLimit();
  // The list runs newest first: only the last one in list order is shortened.
  int shortened = 0;
  for (CActor* a = g_Actors; a; a = a->next) shortened += a->removalTimerSet;
  EXPECT_EQ(shortened, 1);
  EXPECT_TRUE(bodies[0]->removalTimerSet);
  EXPECT_FLOAT_EQ(bodies[0]->removalTimer, 2.0f + static_cast<f32>(bodies[0]->id % 3));
  Actor_Destroy(bodies[0]);
  delete bodies[0];
  for (CActor* a = g_Actors; a; a = a->next) a->removalTimerSet = 0;
  World_ApplyCorpseLimit();
  shortened = 0;
  for (CActor* a = g_Actors; a; a = a->next) shortened += a->removalTimerSet;
  EXPECT_EQ(shortened, 0);
}

TEST_F(HelpersTest, ExperienceCurve) {
  struct Case {
    u32 xp;
    i32 level;
    f32 fraction;
  } cases[] = {{0, 0, 0}, {15000, 0, 0.5f}, {30000, 1, 0}, {75000, 2, 0}, {150000, 3, 0},
               {52500, 1, 0.5f}, {4294967295u, 535, -1}};
  for (const Case& c : cases) {
    f32 f = -2;
    EXPECT_EQ(Xp_LevelFromXp(c.xp, &f), c.level) << c.xp;
    if (c.fraction >= 0) {
      EXPECT_NEAR(f, c.fraction, 1e-6f) << c.xp;
    }
  }
  EXPECT_EQ(Xp_ToNextLevel(30000), 45000u);
  f32 f = 0;
  EXPECT_EQ(Xp_LevelFromXpLinear(150000, &f), 1);
  EXPECT_NEAR(f, 0.0f, 1e-6f);
  EXPECT_EQ(Xp_LevelFromXpLinear(100000, &f), 0);
}

// Only an online King of the Hill game, a versus game, has its levels on the
// linear curve.
TEST_F(HelpersTest, ExperienceCurveOfTheGameBeingPlayed) {
  struct Case {
    i32 netMode;
    u8 koth;
    i32 level;  // of 150000 XP
    u32 toNext;
  } cases[] = {{kNetOnline, 1, 1, 75000}, {kNetOnline, 0, 3, 105000}, {kNetLocalCoop, 1, 3, 105000},
               {kNetSingle, 0, 3, 105000}};
  for (const Case& c : cases) {
    Game_SetNetMode(c.netMode);
    Game_SetKingOfTheHill(c.koth);
    Game_SetInGame(1);
    EXPECT_EQ(Game_IsVersus(), c.level == 1) << c.netMode << " " << int(c.koth);
    EXPECT_EQ(Xp_LevelFromXp(150000), c.level) << c.netMode << " " << int(c.koth);
    EXPECT_EQ(Xp_ToNextLevel(150000), c.toNext) << c.netMode << " " << int(c.koth);
  }
  Game_SetInGame(0);
  EXPECT_FALSE(Game_IsVersus()) << "only while the game runs";
  Game_SetKingOfTheHill(0);
  Game_SetNetMode(kNetSingle);
}

TEST_F(HelpersTest, AnimationVariantsAndTables) {
  Anim_ResetVariants();
  Game_SetType(kGameFreePlay);
  EXPECT_EQ(Anim_NextReactionVariant(), 2);
  EXPECT_EQ(Anim_NextReactionVariant(), 6);
  EXPECT_EQ(Anim_NextReactionVariant(), 9);
  EXPECT_EQ(Anim_NextReactionVariant(), 1);
  Game_SetBarricade(1);
  for (int i = 0; i < 3; ++i) Anim_NextReactionVariant();
  EXPECT_EQ(Anim_NextReactionVariant(), 9);
  EXPECT_EQ(Anim_NextDeathVariant(), 22);
  EXPECT_EQ(Anim_NextDeathVariant(), 23);
  EXPECT_EQ(Anim_NextDeathVariant(), 21);

  f32 r, g, b;
  Perk_GetEffectColor(17, &r, &g, &b);
  EXPECT_FLOAT_EQ(g, 10.0f);
  Perk_GetEffectColor(79, &r, &g, &b);
  EXPECT_FLOAT_EQ(r + g + b, 0.0f);
  EXPECT_EQ(Perk_GetIconIndex(64), 2);
  EXPECT_EQ(Perk_GetIconIndex(0), 3);
  EXPECT_EQ(Player_ClassFromModelName("Tyler"), 10);
  EXPECT_EQ(Player_ClassFromModelName("scout"), 9);
  EXPECT_EQ(Player_ClassFromModelName(nullptr), 8);
  EXPECT_TRUE(Damage_IsBurnType(0x4));
  EXPECT_FALSE(Damage_IsBurnType(0x8));
}

TEST_F(HelpersTest, ScoreText) {
  i32 h, m, s, hs;
  Time_SplitSeconds(3725.5f, &h, &m, &s, &hs);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(hs, 50);
  EXPECT_EQ(m * 60 + s, 125);
  Time_SplitSeconds(-5.0f, nullptr, nullptr, &s, nullptr);
  EXPECT_EQ(s, 0);

  wchar_t out[32];
  struct Case {
    i32 v;
    bool comma;
    const wchar_t* text;
  } cases[] = {{100, true, L"100"},       {1000, true, L"1,000"},         {1234567, true, L"1,234,567"},
               {123456, false, L"123 456"}, {-1234, true, L"-1,234"}, {0, true, L"0"}};
  for (const Case& c : cases) {
    Text_FormatThousands(out, 32, c.v, c.comma);
    EXPECT_EQ(std::wstring(out), c.text);
  }
  Text_FormatThousands(out, 4, 1234567, true);
  EXPECT_EQ(std::wstring(out), L"1,2");
}

TEST_F(HelpersTest, TutorialPreference) {
  testing_support::TempDir home;
  Sys_SetAppDataOverride(home.path());
  EXPECT_TRUE(Tutorial_IsEnabled());
  EXPECT_TRUE(Console_Contains(L"Tutorial Key not found"));
  u32 v = 0;
  EXPECT_TRUE(Sys_RegGetDword("Software\\rerorarizir\\TutorialMode\\", "Enable", &v));
  EXPECT_EQ(v, 1u);
  Settings_SetTutorialMode(0);
  EXPECT_FALSE(Tutorial_IsEnabled());
  Sys_SetAppDataOverride("");
}

TEST_F(HelpersTest, TimeFactorAndPause) {
  Game_SetType(kGameFreePlay);
  Game_SetClock(3);
  EXPECT_FLOAT_EQ(Game_TimeFactor(), 0.8f);
  Game_SetClock(100003);
  EXPECT_FLOAT_EQ(Game_TimeFactor(), 1.05f);
  Game_SetType(kGameSurvival);
  EXPECT_FLOAT_EQ(Game_TimeFactor(), 1.125f);
  Game_SetPaused(true);
  EXPECT_EQ(g_GamePaused, 1);
  Game_SetPaused(false);
  EXPECT_EQ(g_GamePaused, 0);
}

}  // namespace
