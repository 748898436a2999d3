// A clean world with small test models for the enemy tests: zombies, bosses,
// a player and a scarecrow made from registry records, a fake clock and a
// fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "model_fixture.h"
#include "world/world.h"

namespace combat_test {

constexpr f32 kMetre = 39.37008f;

class EnemyTest : public world_test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // An actor of the named definition at the ground point, standing in
  // animation 3 (an enemy) or 0.
  CActor* Spawn(const std::string& name, f32 x, f32 z);
  // An enemy from the game's spawner (World_SpawnZombie) at the point.
  static CActor* Enemy(const std::string& name, const Vec3& at);
  // The level's path map as the loader leaves an image path map: spawned
  // enemies then search paths.
  static void PathMapFromImage() { g_LevelEntities.pathMapReady = 1; }
  // A standing living player character.
  CActor* Player(f32 x, f32 z);
  // Sets the mixer's animation time (hit windows, gait tests).
  static void SetMixerTime(CActor* a, f32 t);
  // Advances the fake clock by one 1/60 s frame (16 or 17 ms, 60 a second).
  void AdvanceFrame();
  u32 Now() const;
  u32 frames_ = 0;
};

}  // namespace combat_test
