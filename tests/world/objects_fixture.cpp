#include "objects_fixture.h"

#include "engine/engine.h"
#include "game/game.h"

namespace world_test {

void ClearWorldObjects() {
  Turret_DeleteAll();
  Thumper_DeleteAll();
  Turbine_DeleteAll();
  Bolt_DeleteAll();
  Saw_DeleteAll();
  Seeker_DeleteAll();
  Marker_DeleteAll();
}

void ObjectsTest::SetUp() {
  WorldTest::SetUp();
  ClearWorldObjects();
  g_BarricadeHitCooldown = 0;
  g_BoltClientTimer = 0;
  g_GrenadeHintTime = 0;
  g_WeaponHintShown = 0;
}

void ObjectsTest::TearDown() {
  ClearWorldObjects();
  Players_Clear();
  WorldTest::TearDown();
}

void ObjectsTest::Register(std::initializer_list<const char*> names, const char* team, const std::string& extra) {
  std::string file = "objects" + std::to_string(++model_);
  ModelShape shape;
  shape.bones.push_back("Bone02");
  shape.animationDurations = {1.0f, 1.0f, 1.0f, 1.0f};
  WriteModel(data_, "models", file, shape);
  std::string reg;
  for (const char* n : names)
    reg += std::string("[o]\nOBJECTNAME=") + n + ";\nFILENAME=models\\" + file + ";\nTEAMID=" + team + ";\n" + extra;
  RegObject_ParseBuffer(reg.data(), reg.size(), "test");
  RegObject_LoadAll(false);
}

CActor* ObjectsTest::Player(f32 x, f32 z) {
  if (!Cal3DActor_FindByName("hero")) Register({"hero"}, "FRIEND");
  CActor* a = Actor_Create(nullptr, Cal3DActor_FindByName("hero"));
  a->flags |= kActorFlagPlayer;
  a->position = {x, 0, z};
  const i32 slot = Players_FirstFreeSlot();
  EXPECT_GE(slot, 0);
  if (slot >= 0) g_PlayerSlots[slot].actor = a;
  return a;
}

void ObjectsTest::Destroy(CActor* a) {
  const i32 slot = Players_SlotOfActor(a);
  if (slot >= 0) g_PlayerSlots[slot].actor = nullptr;
  Actor_Destroy(a);
  delete a;
}

void ObjectsTest::ClearActors() {
  Players_Clear();
  Actor_DestroyAll();
}

CActor* ObjectsTest::Enemy(const char* name, f32 x, f32 z) {
  if (!Cal3DActor_FindByName(name)) Register({name}, "FOE");
  CActor* a = Actor_Create(nullptr, Cal3DActor_FindByName(name));
  a->position = {x, 0, z};
  return a;
}

}  // namespace world_test
