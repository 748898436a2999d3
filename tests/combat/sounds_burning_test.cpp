// Character sounds and their throttles; burning and hit blood.
#include "combat/combat.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/hitfx.h"
#include "world/world.h"

namespace combat_test {
namespace {

class CharacterSounds : public CombatTest {};

TEST_F(CharacterSounds, ACrowdHurtInOneFrameIsThrottled) {
  for (int i = 0; i < 20; ++i) {
    CActor* z = Spawn("zombiewhite", 30.0f * i, 0);
    z->maxHitPoints = 1000;
    EXPECT_TRUE(Actor_ApplyDamage(z, 10, nullptr, nullptr, 0));
  }
  int pains = 0;
  for (const SoundPlayRecord& r : sounds_)
    if (r.name.find("pain") != std::string::npos) ++pains;
  EXPECT_EQ(pains, 6);
  EXPECT_EQ(CountSounds("ambient\\hit_flesh"), 1);
  // The next frame lets six more cry out.
  CharacterSounds_BeginFrame(0.2f);
  EXPECT_EQ(g_CharacterSounds.painCount, 0);
}

TEST_F(CharacterSounds, TheSharedSoundsStartWhereTheyShould) {
  CActor* z = Spawn("zombiewhite");
  Actor_PlayDieSound(z);
  Actor_PlayAttackYell(z);
  Actor_PlayHitSound(z);
  EXPECT_EQ(CountSounds("ambient\\die2.wav"), 1);
  EXPECT_EQ(CountSounds("ambient\\attackyell1.wav"), 1);
  EXPECT_EQ(CountSounds("ambient\\hit_flesh2.wav"), 1);
  // Each clock holds its sound back until it has run.
  ClearSounds();
  Actor_PlayDieSound(z);
  Actor_PlayAttackYell(z);
  Actor_PlayHitSound(z);
  EXPECT_TRUE(sounds_.empty());
  CharacterSounds_BeginFrame(0.5f);
  Actor_PlayDieSound(z);
  Actor_PlayAttackYell(z);
  EXPECT_EQ(CountSounds("ambient\\die3.wav"), 1);
  EXPECT_EQ(CountSounds("ambient\\attackyell2.wav"), 1);
}

TEST_F(CharacterSounds, ABossCriesOutEveryThreeSeconds) {
  CActor* b = Spawn("butcher");
  b->voiceCooldown = 3.0f;
  Actor_PlayPainSound(b);
  EXPECT_EQ(CountSounds("butcher\\pain"), 1);
  CharacterSounds_BeginFrame(1.0f / 60);
  b->voiceCooldown = 2.9f;
  Actor_PlayPainSound(b);
  EXPECT_EQ(CountSounds("butcher\\pain"), 1);
  b->voiceCooldown = 3.0f;
  Actor_PlayPainSound(b);
  EXPECT_EQ(CountSounds("butcher\\pain"), 2);
}

TEST_F(CharacterSounds, ANurseYellsButHasNoAttackSound) {
  CActor* n = Spawn("zombienurse");
  Actor_PlayAttackSound(n);
  EXPECT_TRUE(sounds_.empty());
  Actor_PlayAttackYell(n);
  EXPECT_EQ(CountSounds("ambient\\attackyell"), 1);
  // The fat zombie's own attack sound, placed only with 3D sound on.
  g_GameSettings.sound_3d = 0;
  CActor* f = Spawn("zombiefat");
  Actor_PlayAttackSound(f);
  ASSERT_EQ(CountSounds("zombiefat\\attack.wav"), 1);
  EXPECT_FALSE(sounds_.back().placed);
  g_GameSettings.sound_3d = 1;
}

class Burning : public CombatTest {};

TEST_F(Burning, TicksAtMostTwiceASecond) {
  CActor* z = Spawn("zombiewhite");
  Actor_SetAlight(z, 10);
  int ticks = 0;
  for (int frame = 0; frame < 120; ++frame) {
    z->damageOverTime = 0;
    Actor_UpdateBurning(z, 1.0f / 60, Sys_TimeGetTime());
    if (z->damageOverTime == 30) ++ticks;
    time_.AdvanceMs(1000 / 60);
  }
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 4);
  EXPECT_GT(Effects_GetCount(), 0) << "flames and smoke";
}

TEST_F(Burning, FireSpreadsWithSparkBelowTwentyBurning) {
  CActor* p = SpawnPlayer("hero", 1000, 0);
  CActor* burner = Spawn("zombiewhite", 0, 0);
  CActor* neighbour = Spawn("zombiewhite", 60, 0);
  Actor_SetAlight(burner, 10);
  std::vector<CActor*> far;
  for (int i = 0; i < 19; ++i) {
    far.push_back(Spawn("zombiewhite", -500, 40.0f * i));
    far.back()->burnTimer = 5;  // alight elsewhere
  }
  auto tick = [&] {
    time_.AdvanceMs(600);
    Actor_UpdateBurning(burner, 1.0f / 60, Sys_TimeGetTime());
  };
  tick();
  EXPECT_EQ(neighbour->burnTimer, 0) << "nobody owns Spark";
  p->perks[69] = 1;  // 20 burn with the burner
  tick();
  EXPECT_EQ(neighbour->burnTimer, 0) << "twenty burn already";
  far.back()->burnTimer = 0;
  tick();
  EXPECT_GE(neighbour->burnTimer, 5);
  EXPECT_LE(neighbour->burnTimer, 7);
  // One already burning is left as it is.
  neighbour->burnTimer = 1;
  tick();
  EXPECT_FLOAT_EQ(neighbour->burnTimer, 1);
}

TEST_F(Burning, HitBloodScalesWithParticleDetail) {
  // What one blood burst adds.
  Effects_ClearInstances();
  const Vec3 at{0, 0, 0};
  World_SpawnBloodBurst(&at, 1);
  const int perBurst = Effects_GetCount();
  struct Case {
    u32 detail;
    int sprays;  // 2 x detail + 2 rounds of two
    int bursts;  // detail + 2 with the splats (none at detail 0), detail + 1 more
  };
  for (const Case& c : {Case{0, 4, 1}, Case{2, 12, 7}}) {
    SCOPED_TRACE(c.detail);
    g_VideoSettings.particledetail = c.detail;
    Effects_ClearInstances();
    CActor* z = Spawn("zombiewhite");
    const Vec3 d{0, 0, 1};
    Actor_SprayHitBlood(z, &d, nullptr);
    EXPECT_EQ(Effects_GetCount(), c.sprays + c.bursts * perBurst);
    EXPECT_EQ(z->splatTimer, 0);
    EXPECT_EQ(z->burstTimer, 0);
    // The timers ration the next hit: no more blood until they ran.
    Actor_SprayHitBlood(z, &d, nullptr);
    EXPECT_EQ(Effects_GetCount(), c.sprays + c.bursts * perBurst);
  }
}

}  // namespace
}  // namespace combat_test
