// Gore: which body replaces a dead zombie, severed parts against the size of
// the physics scene, the bomber's burst and the corpse's frame.
#include <cal3d/cal3d.h>

#include <cmath>
#include <vector>

#include "combat/combat.h"
#include "combat_fixture.h"
#include "engine/engine.h"
#include "game/game.h"
#include "platform/physics/physics.h"
#include "platform/system/system.h"
#include "render/effects.h"
#include "render/render.h"
#include "world/world.h"

namespace combat_test {
namespace {

class Gore : public CombatTest {
 protected:
  // The replacement bodies in the list (swapped set).
  std::vector<CActor*> Replacements() {
    std::vector<CActor*> out;
    for (CActor* a = g_Actors; a; a = a->next)
      if (a->swapped) out.push_back(a);
    return out;
  }
  std::vector<CActor*> Parts() {
    std::vector<CActor*> out;
    for (CActor* a = g_Actors; a; a = a->next)
      if (Actor_IsNamed(a, "head") || Actor_IsNamed(a, "arm") || Actor_IsNamed(a, "leg") ||
          Actor_IsNamed(a, "legshort"))
        out.push_back(a);
    return out;
  }
};

TEST_F(Gore, TheFlagsPickTheBodyByPriority) {
  struct Case {
    const char* what;
    const char* model;
    u32 flags;
    const char* replacement;  // null: none
    bool gibbed;
    bool smouldersWithFire;
  };
  const Case cases[] = {
      {"headless wins", "zombieoverall2", 0x80 | 0x20 | 0x8 | 0x10, "zombieoverall2headless", false, false},
      {"then burnt", "zombieoverall", 0x20 | 0x8 | 0x10, "zombieoverallburnt", false, true},
      {"a fat body burns fat", "zombiefat", 0x20, "zombiefatburnt", false, true},
      {"then charred", "zombieoverall", 0x8 | 0x10, "zombieoverallburnt", false, false},
      {"then gibs", "zombieoverall", 0x10, nullptr, true, false},
      {"only the overall2 loses its head", "zombiewoman", 0x80, nullptr, false, false},
      {"a plain death", "zombiewhite", 0, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActor* v = Spawn(c.model, 50, 0);
    const Vec3 hit{0, 0, 0};
    v->health = 0;
    Actor_Kill(v, nullptr, &hit, c.flags);
    std::vector<CActor*> bodies = Replacements();
    if (c.replacement) {
      ASSERT_EQ(bodies.size(), 1u);
      EXPECT_TRUE(Actor_IsNamed(bodies[0], c.replacement));
      EXPECT_TRUE(v->removeFlag);
      EXPECT_EQ(bodies[0]->health, 0);
      EXPECT_TRUE(bodies[0]->isEnemy);
      EXPECT_TRUE(bodies[0]->removalTimerSet);
      EXPECT_EQ(bodies[0]->burnTimer > 0, c.smouldersWithFire);
      EXPECT_GE(bodies[0]->smoulderTimer, 3.5f);
      EXPECT_FLOAT_EQ(bodies[0]->position.x, 50);
    } else {
      EXPECT_TRUE(bodies.empty());
      EXPECT_EQ(v->removeFlag != 0, c.gibbed);
    }
    DestroyAll();
  }
}

TEST_F(Gore, ABodyIsReplacedOnlyOnce) {
  CActor* v = Spawn("zombieoverall", 50, 0);
  const Vec3 hit{0, 0, 0};
  Actor_Kill(v, nullptr, &hit, kDamageBurnt);
  ASSERT_EQ(Replacements().size(), 1u);
  CActor* body = Replacements()[0];
  EXPECT_EQ(Actor_SwapBurntModel(body, &hit, kDamageBurnt), nullptr);
  EXPECT_EQ(Actor_SwapCharredModel(body, &hit, kDamageCharred), nullptr);
  Actor_Kill(body, nullptr, &hit, kDamageBurnt);
  EXPECT_EQ(Replacements().size(), 1u);
}

TEST_F(Gore, BurnDeathsNearTheHitPointSwapSometimesFarNever) {
  int nearSwaps = 0, farSwaps = 0;
  for (int i = 0; i < 20; ++i) {
    for (f32 distance : {39.37f, 118.11f}) {
      CActor* v = Spawn("zombieoverall", distance, 0);
      const Vec3 hit{0, 0, 0};
      Actor_Kill(v, nullptr, &hit, 0x1);
      (distance < 98.4252f ? nearSwaps : farSwaps) += static_cast<int>(Replacements().size());
      DestroyAll();
    }
  }
  EXPECT_GT(nearSwaps, 0);
  EXPECT_LT(nearSwaps, 20);
  EXPECT_EQ(farSwaps, 0);
}

TEST_F(Gore, SeveredPartsShrinkWithACrowdedScene) {
  std::vector<NxActor*> filler;
  auto fillTo = [&](u32 n) {
    while (Physics_GetSceneActorCount() < n) {
      const Vec3 at{0, -1000, static_cast<f32>(filler.size())};
      filler.push_back(Physics_CreateActor(&at, nullptr, kPhysicsShapeBox, 0, 1, 1, 1, 0));
    }
  };
  CActor* v = Spawn("zombiewhite", 0, 0);
  const Vec3 dir{1, 0, 0};
  struct Case {
    u32 sceneActors;
    bool made;
    f32 lo, hi;
  };
  for (const Case& c : {Case{63, true, 8, 10}, Case{64, true, 4, 5}, Case{128, false, 0, 0}}) {
    SCOPED_TRACE(c.sceneActors);
    fillTo(c.sceneActors);
    ASSERT_EQ(Physics_GetSceneActorCount(), c.sceneActors);
    CActor* head = Actor_SpawnHead(v, &dir);
    EXPECT_EQ(head != nullptr, c.made);
    if (head) {
      EXPECT_TRUE(head->removalTimerSet);
      EXPECT_GE(head->removalTimer, c.lo);
      EXPECT_LE(head->removalTimer, c.hi);
      EXPECT_NE(head->physicsActor, nullptr);
      EXPECT_TRUE(head->noShadow);
      Actor_Destroy(head);
      delete head;
    }
  }
  EXPECT_EQ(Actor_SpawnHead(v, nullptr), nullptr) << "no direction, no part";
  for (NxActor* a : filler) Physics_ReleaseActor(a);
}

TEST_F(Gore, SeveredPartsFlyUpFromAHighHit) {
  // Shot from 1.2 m up: the parts are pushed away along the ground and
  // lifted, never driven into it.
  CActor* v = Spawn("zombieoverall", 0, 0);
  const Vec3 hit{-kInchesPerMeter, 1.2f * kInchesPerMeter, 0};
  Actor_Kill(v, nullptr, &hit, 0x10);
  const std::vector<CActor*> parts = Parts();
  EXPECT_GE(parts.size(), 2u) << "the head and an arm or a leg";
  for (CActor* a : parts) {
    ASSERT_NE(a->physicsActor, nullptr);
    const phys::Vec3 s = a->physicsActor->getLinearVelocity();
    const f32 length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    ASSERT_GT(length, 0);
    EXPECT_GE(s.y, 0.55f * length);
    EXPECT_GT(s.x, 0) << "away from the hit";
  }
}

TEST_F(Gore, AHeadlessBodyBleedsWhileItSmoulders) {
  CActor* v = Spawn("zombieoverall2", 0, 0);
  const Vec3 hit{-kInchesPerMeter, 0, 0};
  Actor_Kill(v, nullptr, &hit, kDamageHeadless);
  ASSERT_EQ(Replacements().size(), 1u);
  CActor* body = Replacements()[0];
  EXPECT_GE(body->bleedTime, 3.5f);
  EXPECT_LE(body->bleedTime, 5.0f);
  const u32 now = Sys_TimeGetTime();
  for (int f = 0; f < 5 * 60 + 1; ++f) Actor_UpdateCorpse(body, now, 1.0f / 60.0f);
  EXPECT_EQ(body->bleedTime, 0) << "it stops";
}

TEST_F(Gore, TheBomberBursts) {
  struct Case {
    const char* what;
    i32 perk;
    std::vector<u32> types;  // newest first
  };
  const Case cases[] = {
      {"plain", -1, {4096}},
      {"defused", 18, {8192}},
      {"friendly fire adds a smaller blast for the enemies", 24, {1, 4096}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActor* p = SpawnPlayer("hero", 300, 0);
    if (c.perk >= 0) p->perks[c.perk] = 1;
    CActor* b = Spawn("zombiebomber", 0, 0);
    Actor_Kill(b, p, nullptr, 0);
    std::vector<u32> types;
    for (Explosion* e = Explosions_GetList(); e; e = e->next) types.push_back(e->type);
    EXPECT_EQ(types, c.types);
    if (c.perk == 24) {
      Explosion* f = Explosions_GetList();
      EXPECT_NEAR(f->radius, 118.11024f * 0.4f, 1e-3f);
      EXPECT_EQ(f->owner, p) << "owned by the first local player";
    }
    EXPECT_TRUE(b->removeFlag);
    std::vector<CActor*> bodies = Replacements();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(Actor_IsNamed(bodies[0], "zombiebomberburnt"));
    EXPECT_EQ(p->score, 10000);
    EXPECT_EQ(CountSounds("ambient\\fleshexplosion.wav"), 1);
    // A blast of the same frame does not burst it again.
    EXPECT_FALSE(Actor_ApplyDamage(b, 5000, p, nullptr, 0x10));
    Explosions_Clear();
    DestroyAll();
    ClearSounds();
  }
}

TEST_F(Gore, BombersKilledInsideABlastBurstOnceEach) {
  // "Friendly Fire": each burst adds a blast that hurts the enemies, so one
  // grenade sets off a chain inside the explosion update.
  CActor* p = SpawnPlayer("hero", 800, 0);
  p->perks[24] = 1;
  CActor* a = Spawn("zombiebomber", 0, 0);
  CActor* b = Spawn("zombiebomber", 20, 0);
  const Vec3 at{10, 0, 0};
  Explosion_Create(p, 1, &at, nullptr);
  Explosions_Update(1.0f / 60);
  EXPECT_TRUE(a->removeFlag);
  EXPECT_TRUE(b->removeFlag);
  EXPECT_EQ(Replacements().size(), 2u) << "one burnt body each";
  int bursts = 0;
  for (Explosion* e = Explosions_GetList(); e; e = e->next) bursts += e->type == 4096;
  EXPECT_EQ(bursts, 2);
  EXPECT_EQ(g_ExplosionCount, 5u) << "the grenade, two bursts and their two blasts";
  EXPECT_EQ(p->kills, 2);
  // The bursts went in at the head: the next update deals their damage.
  Explosions_Update(1.0f / 60);
  for (Explosion* e = Explosions_GetList(); e; e = e->next) EXPECT_TRUE(e->resolved);
  EXPECT_EQ(Replacements().size(), 2u) << "a burst bomber is not burst again";
  for (int i = 0; i < 120; ++i) Explosions_Update(1.0f / 60);
  EXPECT_EQ(g_ExplosionCount, 0u);
  EXPECT_EQ(Explosions_GetList(), nullptr);
}

TEST_F(Gore, TenBodiesLandingTogetherMakeOneSound) {
  std::vector<CActor*> bodies;
  for (int i = 0; i < 10; ++i) {
    CActor* c = Spawn("zombiewhite", 40.0f * i, 0);
    c->health = 0;
    ASSERT_GT(Actor_GetAnimationCount(c), 9);
    Actor_PlayAnimation(c, 9, false, 0, true, 1.0f);
    c->calModel->getMixer()->setAnimationTime(1.05f);
    bodies.push_back(c);
  }
  for (CActor* c : bodies) Actor_UpdateCorpse(c, Sys_TimeGetTime(), 1.0f / 60);
  for (CActor* c : bodies) EXPECT_TRUE(c->fallDone);
  EXPECT_EQ(CountSounds("ambient\\bodyfall"), 1);
  // One more 200 ms later still waits; after that it sounds.
  CActor* late = Spawn("zombiewhite", 0, 200);
  late->health = 0;
  Actor_PlayAnimation(late, 9, false, 0, true, 1.0f);
  late->calModel->getMixer()->setAnimationTime(1.05f);
  time_.AdvanceMs(200);
  Actor_UpdateCorpse(late, Sys_TimeGetTime(), 1.0f / 60);
  EXPECT_EQ(CountSounds("ambient\\bodyfall"), 1);
  late->fallDone = 0;
  time_.AdvanceMs(1);
  Actor_UpdateCorpse(late, Sys_TimeGetTime(), 1.0f / 60);
  EXPECT_EQ(CountSounds("ambient\\bodyfall"), 2);
}

TEST_F(Gore, ABurnDeathSlidesAwayFromTheHit) {
  CActor* v = Spawn("zombiewhite", 10, 0);
  const Vec3 hit{0, 0, 0};
  Actor_Kill(v, nullptr, &hit, 0x1);
  // The old body or its burnt replacement: either lies in a burn fall.
  CActor* body = Replacements().empty() ? v : Replacements()[0];
  ASSERT_GE(body->animationId, 21);
  ASSERT_LE(body->animationId, 23);
  const f32 start = body->position.x;
  for (int i = 0; i < 120; ++i) {
    Actor_UpdateCorpse(body, Sys_TimeGetTime(), 0.016f);
    time_.AdvanceMs(16);
  }
  // 2.5 m/s for 1.333 s, give or take a frame.
  EXPECT_NEAR(body->position.x - start, 2.5f * 1.3333f * 39.370079f, 2.0f);
  EXPECT_FLOAT_EQ(body->position.z, 0);
}

}  // namespace
}  // namespace combat_test
