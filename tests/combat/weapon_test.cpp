// Weapon selection, reloads, fire pacing, shells and grenades; the shots'
// spread, pellets and the modifiers they carry.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "players_fixture.h"
#include "render/render.h"

namespace {

using players_test::PlayersTest;

i32 CountShells() {
  i32 n = 0;
  for (CActor* a = Actor_GetListHead(); a; a = a->next) n += a->objectKind == 16;
  return n;
}

class Weapons : public PlayersTest {};

TEST_F(Weapons, ReloadSecondsByRowPerksAndClass) {
  // Class 0's primary weapon is row 8 (the class table's stand-in); row 14 is not.
  struct Case {
    i32 row;
    u32 reloadMs;
    std::vector<i32> perks;
    f32 seconds;
  } cases[] = {
      {8, 2000, {3}, 2.25f},        // 0.9 primary, 1.25 perk 3
      {14, 3000, {}, 3.0f},
      {14, 0, {}, 0.0f},            // no pause at all
      {14, 2000, {59}, 1.7f},
      {14, 2000, {19}, 1.5f},       // Dexterity applies
      {14, 2000, {19, 59}, 1.5f},   // and wins over Quick Hands
  };
  for (const Case& c : cases) {
    CActor* a = Player();
    a->playerClass = 0;
    for (i32 p : c.perks) a->perks[p] = 1;
    g_WeaponTable[c.row].reloadMs = c.reloadMs;
    Actor_SelectWeapon(a, c.row, true, false, false);
    a->clipAmmo = 0;
    EXPECT_TRUE(Actor_CheckFireReady(a));
    EXPECT_NEAR(a->reloadTimer, c.seconds, 1e-5) << "row " << c.row << " ms " << c.reloadMs;
    EXPECT_EQ(a->clipAmmo, Weapon_GetMagazineSize(a)) << "the new magazine is counted in at once";
    EXPECT_EQ(Actor_CheckFireReady(a), c.seconds == 0) << "false while the timer runs";
  }
}

TEST_F(Weapons, MagazineGrowsWithPerk28) {
  CActor* a = Player();
  g_WeaponTable[14].magazineSize = 7;
  Actor_SelectWeapon(a, 14, true, true, false);
  EXPECT_EQ(a->clipAmmo, 7);
  a->perks[28] = 1;
  EXPECT_EQ(Weapon_GetMagazineSize(a), 9);
}

TEST_F(Weapons, MinigunWaitsForItsSpin) {
  CActor* a = Player();
  Actor_SelectWeapon(a, 23, true, true, false);
  a->inputBits = 0x10000;
  a->triggerArmed = 1;
  // The spin rises with the held time, so the gate opens as the spin passes
  // 0.5 (a rested minigun never reaches the 1 s of holding first).
  for (int i = 0; i < 29; ++i) {
    Actor_UpdateWeapon(a, 1.0f / 60.0f);
    a->timeSinceShot += 1.0f / 60.0f;
    a->inputBits = 0x30000;
  }
  EXPECT_EQ(a->shotsFired, 0) << "still spinning up";
  for (int i = 0; i < 31; ++i) {
    Actor_UpdateWeapon(a, 1.0f / 60.0f);
    a->timeSinceShot += 1.0f / 60.0f;
  }
  EXPECT_GT(a->shotsFired, 0) << "fires within 1 s";
  // Let go briefly: still spinning above 0.5, it fires at once again.
  a->inputBits = 0;
  for (int i = 0; i < 10; ++i) Actor_UpdateWeapon(a, 1.0f / 60.0f);
  EXPECT_GT(a->spin, 0.5f);
  const i32 before = a->shotsFired;
  a->inputBits = 0x10000;
  a->timeSinceShot = 1;
  Actor_UpdateWeapon(a, 1.0f / 60.0f);
  EXPECT_EQ(a->shotsFired, before + 1);
}

TEST_F(Weapons, SwapDuringReloadLosesTheKeptMagazine) {
  CActor* a = Player();
  Actor_SelectWeapon(a, 6, false, false, false);
  a->previousWeaponAmmo = 19;
  Actor_SelectWeapon(a, 14, true, true, false);
  a->clipAmmo = 0;
  ASSERT_TRUE(Actor_CheckFireReady(a));
  ASSERT_GT(a->reloadTimer, 0);
  EXPECT_TRUE(Actor_SelectPreviousWeapon(a));
  EXPECT_EQ(a->weapon, 6);
  EXPECT_EQ(a->clipAmmo, 19);
  EXPECT_EQ(a->previousWeapon, 14);
  EXPECT_EQ(a->previousWeaponAmmo, 0);
  EXPECT_EQ(a->reloadTimer, 0);
  Actor_SelectPreviousWeapon(a);
  EXPECT_EQ(a->weapon, 14);
  EXPECT_EQ(a->previousWeaponAmmo, 19) << "a swap without a reload keeps both";
}

TEST_F(Weapons, ShellsAtMostOncePer250Ms) {
  Character("shellcase", 1);
  CActor* a = Player();
  time_.AdvanceMs(10000);
  struct Step {
    u32 afterMs;
    i32 shells;
  } steps[] = {{0, 1}, {249, 1}, {1, 2}};
  for (const Step& s : steps) {
    time_.AdvanceMs(s.afterMs);
    Actor_EjectShells(a, 1, false);
    EXPECT_EQ(CountShells(), s.shells) << "after " << s.afterMs;
  }
}

TEST_F(Weapons, AutoFireRateForSemiAutomaticWeapons) {
  CActor* a = Player();
  Actor_SelectWeapon(a, 6, true, true, false);
  EXPECT_EQ(Actor_GetAutoFireRate(a), 0);
  g_GameSettings.autofiremouse = 1;
  for (auto [row, low] : {std::pair{6, 3}, std::pair{17, 4}}) {
    Actor_SelectWeapon(a, row, true, true, false);
    std::set<i32> seen;
    for (int i = 0; i < 64; ++i) seen.insert(Actor_GetAutoFireRate(a));
    EXPECT_EQ(seen, (std::set<i32>{low, low + 1})) << "row " << row;
  }
  Actor_SelectWeapon(a, 14, true, true, false);
  EXPECT_EQ(Actor_GetAutoFireRate(a), 18);
}

TEST_F(Weapons, OneVisualGrenadePerClientThrow) {
  Game_SetNetMode(kNetOnline);
  Net_SetSession(true, false);
  CActor* a = Player();
  a->grenades = 2;
  const u32 before = g_ExplosionCount;
  g_KeyState[241] = 0x80;
  for (int i = 0; i < 10; ++i) {
    g_ExplosionClientTimer = 1.0f;  // the client throttle is not what is tested
    Frames(a, 1);
  }
  EXPECT_EQ(g_ExplosionCount - before, 1u);
  EXPECT_EQ(a->grenades, 2) << "the host keeps the count";
}

TEST_F(Weapons, GrenadeAndRollOffline) {
  CActor* a = Character("hero", 20, {{17, 1.0f}});
  a->flags |= kActorFlagPlayer;
  a->stamina = 1;
  a->grenades = 1;
  a->inputBits = 0x400 | 0x1000;
  Actor_UpdateWeapon(a, 1.0f / 60.0f);
  EXPECT_EQ(a->grenades, 0);
  EXPECT_EQ(a->grenadesThrown, 1);
  EXPECT_EQ(a->rollsStarted, 1);
  EXPECT_NEAR(a->rollTimer, 0.8f - 1.0f / 60.0f, 1e-5);
  EXPECT_NEAR(a->stamina, 0.6f, 1e-6);
  // The roll takes the upper body off the aim and gives it back as it ends.
  EXPECT_NEAR(g_AimBlend, 0.4f * a->rollTimer / 0.8f, 1e-5);
  a->inputBits = 0x1000;
  Actor_UpdateWeapon(a, 1.0f / 60.0f);
  EXPECT_EQ(a->rollsStarted, 1) << "no second roll while one runs";
  a->inputBits = 0;
  for (int i = 0; i < 60 && a->rollTimer > 0; ++i) {
    EXPECT_GT(g_AimBlend, 0) << i;
    Actor_UpdateWeapon(a, 1.0f / 60.0f);
  }
  EXPECT_EQ(a->rollTimer, 0);
  EXPECT_EQ(g_AimBlend, 0);
}

class Shots : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    Projectile_ClearAll();
  }
};

TEST_F(Shots, SpreadGrowsWithDistanceAndHalvesWithPerk5) {
  for (bool perk5 : {false, true}) {
    for (f32 metres : {7.0f, 14.0f}) {
      CActor* a = Player();
      a->playerClass = 0;
      a->perks[5] = perk5;
      a->weapon = 14;
      a->sustainedFire = 2.0f;  // spread value 1
      ASSERT_FLOAT_EQ(Actor_GetWeaponSpread(a), 1.0f);
      const WeaponDef* w = WeaponTable_Get(14);
      const f32 scale = w->range * 1.05f * 1.25f;
      const f32 bound = 0.105f * scale * metres / 7.0f * (perk5 ? 0.5f : 1.0f);
      const f32 dz = metres * kInchesPerMeter;
      a->moveTarget = Vec3{0, 0, dz};
      f32 widest = 0;
      for (int i = 0; i < 300; ++i) {
        Projectile_ClearAll();
        Actor_FireShot(a, 14, false);
        ASSERT_EQ(Flying().size(), 1u);
        const CProjectile& p = (*Flying()[0]);
        // Where the shot crosses the aim's depth, against the bound there.
        const f32 along = dz - p.position.z;
        const f32 off = std::fabs(p.velocity.x / p.velocity.z) * along;
        EXPECT_LE(off, bound * along / (along - bound) + 0.01f);
        widest = std::max(widest, off);
      }
      EXPECT_GT(widest, 0.8f * bound) << "the spread is used";
      Actor_Destroy(a);
      delete a;
    }
  }
}

TEST_F(Shots, EightPelletsEightProjectilesOneShell) {
  Character("shell", 1);
  CActor* a = Player();
  a->weapon = 22;  // AA-12: 8 pellets, throws a shell
  time_.AdvanceMs(100000);
  Actor_FireShot(a, 22, false);
  ASSERT_EQ(Flying().size(), 8u);
  EXPECT_EQ(CountShells(), 1);
  const f32 base = kInchesPerMeter * WeaponTable_Get(22)->projectileSpeed * 1.2f;
  for (size_t i = 0; i < 8; ++i) {
    const Vec3& v = (*Flying()[i]).velocity;
    const f32 speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) / base;
    if (i == 0) EXPECT_NEAR(speed, 1.0f, 1e-4);
    else EXPECT_TRUE(speed >= 0.95f - 1e-4 && speed <= 1.05f + 1e-4) << i << " " << speed;
  }
  EXPECT_LT((*Flying()[7]).position.y, (*Flying()[0]).position.y) << "muzzle lowered per pellet";
}

TEST_F(Shots, BurstFirstPelletMoves) {
  CActor* a = Player();
  a->weapon = 20;  // the Beretta's burst of 3
  Actor_FireShot(a, 20, false);
  ASSERT_EQ(Flying().size(), 3u);
  const f32 base = kInchesPerMeter * WeaponTable_Get(20)->projectileSpeed * 1.2f;
  const f32 factors[3] = {1.0f, 1.2f, 2.4f};
  for (int i = 0; i < 3; ++i) {
    const Vec3& v = (*Flying()[static_cast<size_t>(i)]).velocity;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) / base, factors[i], 1e-3) << i;
  }
}

TEST_F(Shots, ItemAllyAndNpcModifiers) {
  CActor* owner = Player();
  g_PlayerSlots[1].actor = owner;
  CActor* stranger = Player();  // in no roster slot
  CActor* model = Character("hero", 32);
  struct Case {
    i32 kind;
    CActor* summoner;  // of an ally copy
    bool uranium, perk32;
    f32 damage;
    u8 playerHitting, weakShot;
    i32 pierce;
    CActor* owner;
  } cases[] = {
      {kKindCharacter, nullptr, true, false, 250, 0, 0, 3, nullptr},
      {kKindAllyCopy, owner, false, false, 250 * 0.75f, 1, 0, 1, owner},
      {kKindAllyCopy, stranger, false, false, 250 * 0.75f, 1, 0, 1, nullptr},  // no slot: no owner
      {kKindMedicNpc, nullptr, false, false, 250, 0, 1, 1, nullptr},
      {kKindMedicNpc, nullptr, false, true, 250 * 1.25f, 0, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    CActor* a = nullptr;
    if (c.kind == kKindAllyCopy) {
      const Vec3 at{0, 0, 0};
      a = World_SpawnPlayerActor(&at, "hero", 10, 0, 14, c.summoner);
      ASSERT_NE(a, nullptr);
    } else {
      a = new CActor;
      Actor_Construct(a);
      a->objectKind = c.kind;
    }
    a->itemOwned[18] = c.uranium;
    owner->perks[32] = c.perk32;
    Projectile_ClearAll();
    Actor_FireShot(a, 14, false);
    ASSERT_EQ(Flying().size(), 1u);
    const CProjectile& p = (*Flying()[0]);
    EXPECT_FLOAT_EQ(p.damage, c.damage) << "kind " << c.kind;
    EXPECT_EQ(p.playerHitting, c.playerHitting);
    EXPECT_EQ(p.weakShot, c.weakShot);
    EXPECT_EQ(p.pierceCount, c.pierce);
    if (c.kind != kKindCharacter) {
      EXPECT_EQ(p.owner, c.kind == kKindAllyCopy ? c.owner : a);
      EXPECT_NEAR(Math_Distance3D(a->moveTarget, a->position), 5 * kInchesPerMeter, 1e-2) << "aims 5 m ahead";
    }
    if (c.uranium) {
      EXPECT_EQ(p.penetrating, 1);
      EXPECT_FLOAT_EQ(p.rangeLimit, WeaponTable_Get(14)->range * 1.5f);
    }
    Actor_Destroy(a);
    delete a;
  }
  for (CActor* x : {stranger, model}) {
    Actor_Destroy(x);
    delete x;
  }
  Players_Clear();
}

TEST_F(Shots, OnlyTheDecidingMachineDealsDamage) {
  CActor* a = Player();
  for (auto [mode, client, host, authoritative] :
       {std::tuple{kNetSingle, false, true, 1}, std::tuple{kNetOnline, true, true, 1},
        std::tuple{kNetOnline, true, false, 0}}) {
    Game_SetNetMode(mode);
    Net_SetSession(client, host);
    Projectile_ClearAll();
    Actor_FireShot(a, 14, false);
    ASSERT_EQ(Flying().size(), 1u);
    EXPECT_EQ((*Flying()[0]).isAuthoritative, authoritative);
  }
}

}  // namespace
