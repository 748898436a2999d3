// A rendered world for the drawing tests: a data folder with levels built by
// the level converter, textures, and a tiny animated Cal3D model written
// with Cal3D's own saver, plus a camera.
#pragma once

#include <string>

#include "render/levelmesh.h"
#include "render_fixture.h"
#include "support/test_support.h"

class WorldDrawTest : public RenderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 2 x 2 uncompressed 32-bit TGA of one colour (ARGB).
  static std::string Tga(u32 argb);
  // Converts OBJ text (with "mtllib t.mtl" naming the given material text)
  // into "levels\<name>.map" and loads it back.
  // The file goes below root (the data folder when null), which must be the
  // current data folder.
  LevelMesh* BuildLevel(const std::string& name, const std::string& obj, const std::string& mtl,
                        u8 loadMaterials = 1, const testing_support::TempDir* root = nullptr);
  // A flat square ground of the half size at height 0 with the material.
  static std::string GroundObj(f32 half, const std::string& material, f32 z0 = 0, f32 z1 = 0);
  // Writes "models\<name>\<name>.cfg" and its files: one bone "Bip01", two
  // submeshes (a body box 20 x 12 x 70 in the body colour, and a side box
  // 10 x 10 x 10 at x = 25 in the side colour), and one animation of 1 s
  // that moves the bone from x = 0 to x = 40; then registers the object.
  void WriteCharacter(const std::string& name, u32 bodyArgb, u32 sideArgb);
  // The camera at eye looking at the point.
  static void LookAt(const Vec3& eye, const Vec3& at, const Vec3& up = Vec3{0, 1, 0});

  testing_support::TempDir data_;
  std::string registry_;
};
