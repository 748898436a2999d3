// Tiny Cal3D models written with Cal3D's own saver, and a clean world for
// every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace world_test {

struct ModelShape {
  std::vector<std::string> bones{"Bip01", "Bip01 R Hand", "node_weapon", "Bip01 Head"};
  std::vector<float> animationDurations{1.0f, 2.0f, 0.5f};
  int meshes = 2;
  int submeshesPerMesh = 2;
  // Damage for the loader tests: the bone the first animation track names
  // (-1: its own), the bone of every influence, the last corner of every face.
  int trackBone = -1;
  int influenceBone = 0;
  int faceCorner = 2;
};

// Writes "<folder>\<name>.cfg" and its Cal3D files below the data folder
// (the folder is relative to it); returns the configuration's game path.
std::string WriteModel(const testing_support::TempDir& data, const std::string& folder, const std::string& name,
                       const ModelShape& shape = ModelShape{}, float scale = 1.0f);

// Empties every world list and resets the game state; points the data
// folder at a fresh temporary folder.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  testing_support::TempDir data_;
  testing_support::FixedTime time_{1000};
};

}  // namespace world_test
