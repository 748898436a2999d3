// The level stands in one frame: a point of its mesh as drawn, the ground the
// physics finds under it on the collision scene and an entity node placed
// over it meet in the world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

TEST(LevelPlacement, MeshPointPhysicsGroundAndNodeMeet) {
  const std::string savedData = Sys_GetDataDir();
  Sys_SetDataDir(std::string(KORVANE_BINARY_DIR) + "/data");
  Game_ResetState();
  Game_SetType(kGameSurvival);
  PhysicsInitialize(-9.8f, 1, 0);
  LevelMesh* mesh = LevelMesh_Load("levels\\warehouse_wide.map", 0);
  ASSERT_NE(mesh, nullptr);
  // The middle of the highest obstacle top away from the level's centre (so
  // a wrong turn or offset would miss it).
  Vec3 best;
  bool found = false;
  const auto& v = mesh->vertices;
  const auto& ix = mesh->indices;
  for (size_t i = 0; i + 2 < ix.size(); i += 3) {
    const Vec3 a = v[ix[i]].position, b = v[ix[i + 1]].position, c = v[ix[i + 2]].position;
    if (std::fabs(a.y - b.y) > 0.01f || std::fabs(a.y - c.y) > 0.01f || a.y < 10.0f) continue;
    const Vec3 mid{(a.x + b.x + c.x) / 3, a.y, (a.z + b.z + c.z) / 3};
    if (std::fabs(mid.x) + std::fabs(mid.z) < 50.0f || a.y > 110.0f) continue;  // not the walls' tops
    if (!found || mid.y > best.y) best = mid;
    found = true;
  }
  ASSERT_TRUE(found) << "the sample level has raised flat faces";
  const Vec3 drawn = Vec3_TransformCoord(best, Level_NodeWorldMatrix());

  ASSERT_NE(Level_SetDefaultCollision("levels\\warehouse_wide_col.map"), nullptr);
  const Vec3 above{drawn.x, drawn.y + 200.0f, drawn.z};
  const Vec3 half{1.0f, 1.0f, 1.0f};
  NxController* c = Physics_CreateCharacterController(&above, &half);
  ASSERT_NE(c, nullptr);
  for (int i = 0; i < 100; ++i) Physics_MoveController(c, Vec3{0, -4.0f, 0});
  Vec3 foot;
  Physics_GetControllerPosition(&foot, c);
  EXPECT_NEAR(foot.x, drawn.x, 0.5f);
  EXPECT_NEAR(foot.z, drawn.z, 0.5f);
  // On the top it was dropped over, not on the ground 2 m below (the
  // controller keeps a skin of about 5 cm).
  EXPECT_NEAR(foot.y, drawn.y, 3.0f);

  Vec3 node;
  Level_TransformNode(Vec3{best.x, 5.0f, best.z}, &node);
  EXPECT_NEAR(node.x, drawn.x, 1e-3f);
  EXPECT_NEAR(node.z, drawn.z, 1e-3f);
  EXPECT_EQ(node.y, 0.0f);

  Physics_ReleaseController(c);
  LevelMesh_Release(mesh);
  delete mesh;
  Physics_Shutdown();
  Game_ResetState();
  Sys_SetDataDir(savedData);
}
