// A world with the object models of the world-object tests registered, and
// a frame step that runs the per-frame world objects.
#pragma once

#include <initializer_list>
#include <string>

#include "model_fixture.h"
#include "world/world.h"

namespace world_test {

class ObjectsTest : public WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Registers each name as an object definition over one small model
  // (with a "Bone02" bone); team FOE makes enemies.
  void Register(std::initializer_list<const char*> names, const char* team = "NEUTRAL",
                const std::string& extra = "");
  // A standing player character at ground point (x, z) in the first free
  // roster slot.
  CActor* Player(f32 x, f32 z);
  // Destroys one actor, freeing its roster slot first.
  static void Destroy(CActor* a);
  // Empties the roster and the actor list.
  static void ClearActors();
  // A living enemy of the name at ground point (x, z), made directly.
  CActor* Enemy(const char* name, f32 x, f32 z);
  int model_ = 0;
};

// Deletes every world-object list.
void ClearWorldObjects();

}  // namespace world_test
