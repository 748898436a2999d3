// A clean world for the combat tests: the weapon table, default settings,
// no keys held, a bare player character and small Cal3D characters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "world/model_fixture.h"
#include "world/world.h"

namespace players_test {

class PlayersTest : public world_test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A player character without a model, at the origin, aiming ahead.
  CActor* Player();
  // A character of a registry definition whose model has `animations`
  // animations of the given length (1 s when not named).
  CActor* Character(const std::string& name, int animations, std::vector<std::pair<int, float>> lengths = {},
                    const std::string& extra = "");
  // An enemy standing at the ground point.
  CActor* Zombie(f32 x, f32 z);
  // Frames of the player's whole actor update (input, weapon, update).
  void Frames(CActor* a, int n, f32 dt = 1.0f / 60.0f);
  // Holds or releases a key (the previous state follows at the next Step).
  void Key(u8 code, bool down) { g_KeyState[code] = down ? 0x80 : 0; }
  void Step() { std::copy(g_KeyState, g_KeyState + 256, g_KeyStatePrev); }
  // The projectiles in the order they were made.
  static std::vector<CProjectile*> Flying();

  GameSettings savedSettings_;
  VideoSettings savedVideo_;
};

}  // namespace players_test
