// A world with the sample data's object definitions and models, physics,
// the fake clock and a record of the sounds asked for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/types.h"
#include "sound/sound.h"
#include "support/test_support.h"

struct CActor;

namespace combat_test {

class CombatTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;
  // A new actor of the sample model at (x, 0, z), bones bound.
  CActor* Spawn(const char* model, f32 x = 0, f32 z = 0);
  // A player character of the model, in the first free roster slot.
  CActor* SpawnPlayer(const char* model = "hero", f32 x = 0, f32 z = 0);
  // Empties the roster and the actor list.
  void DestroyAll();
  // How many recorded sounds begin with the prefix.
  int CountSounds(const std::string& prefix) const;
  void ClearSounds() { sounds_.clear(); }
  testing_support::FixedTime time_{100000};
  std::vector<SoundPlayRecord> sounds_;
};

}  // namespace combat_test
