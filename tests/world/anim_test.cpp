// Animation changes with their fade rules, bones and submesh helpers.
#include <cal3d/cal3d.h>

#include <vector>

#include "engine/engine.h"
#include "model_fixture.h"
#include "render/render.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;
using world_test::WriteModel;

class AnimTest : public WorldTest {
 protected:
  CActor* Make(const std::string& objectName, world_test::ModelShape shape = {}) {
    WriteModel(data_, "m", objectName, shape);
    std::string reg = "[x]\nOBJECTNAME=" + objectName + ";\nFILENAME=m\\" + objectName + ";\n";
    RegObject_ParseBuffer(reg.data(), reg.size(), "t");
    RegObject_LoadAll(false);
    return Actor_Create(nullptr, Cal3DActor_FindByName(objectName.c_str()));
  }
  static world_test::ModelShape ManyAnimations() {
    world_test::ModelShape shape;
    shape.animationDurations.assign(25, 1.0f);
    shape.animationDurations[4] = 2.0f;
    return shape;
  }
};

TEST_F(AnimTest, CycleChangesFollowTheFadeRules) {
  CActor* a = Make("zombiewhite", ManyAnimations());
  ASSERT_NE(a, nullptr);
  CalMixer* mixer = a->calModel->getMixer();

  EXPECT_TRUE(Actor_PlayAnimation(a, 0, false, 0.3f, true, 1.0f));
  EXPECT_EQ(a->animationId, 0);
  Actor_UpdateAnimation(a, 0.05f);
  EXPECT_TRUE(Actor_PlayAnimation(a, 4, false, 0.3f, true, 1.5f));
  EXPECT_EQ(a->animationId, 4);
  EXPECT_FLOAT_EQ(mixer->getAnimationTime(), 0.0f);
  // Cycle 0 fades out over 0.3 s while 4 fades in.
  EXPECT_EQ(mixer->getAnimationCycle().size(), 2u);
  EXPECT_NE(mixer->getAnimationVector()[4], nullptr);
  for (int i = 0; i < 10; ++i) Actor_UpdateAnimation(a, 0.05f);
  EXPECT_EQ(mixer->getAnimationCycle().size(), 1u);
  EXPECT_NE(mixer->getAnimationVector()[4], nullptr);

  // The animation already playing: nothing changes, still true.
  f32 t = mixer->getAnimationTime();
  EXPECT_TRUE(Actor_PlayAnimation(a, 4, false, 0.3f, true, 1.0f));
  EXPECT_FLOAT_EQ(mixer->getAnimationTime(), t);
  // Missing animations and negative ids are refused.
  EXPECT_FALSE(Actor_PlayAnimation(a, 25, false, 0.3f, true, 1.0f));
  EXPECT_FALSE(Actor_PlayAnimation(a, -1, false, 0.3f, true, 1.0f));
  EXPECT_EQ(a->animationId, 4);
  // An action leaves the cycle id alone.
  EXPECT_TRUE(Actor_PlayAnimation(a, 7, true, 0.3f, false, 1.0f));
  EXPECT_EQ(a->animationId, 4);
  // Blending without replace keeps the current id.
  EXPECT_TRUE(Actor_PlayAnimation(a, 8, false, 0.3f, false, 1.0f));
  EXPECT_EQ(a->animationId, 4);

  // A dead actor may only play reactions and deaths.
  a->health = 0;
  EXPECT_FALSE(Actor_PlayAnimation(a, 0, false, 0.3f, true, 1.0f));
  EXPECT_TRUE(Actor_PlayAnimation(a, 21, false, 0.3f, true, 1.0f));
  EXPECT_EQ(a->animationId, 21);
}

TEST_F(AnimTest, DurationsTimersAndWindows) {
  CActor* a = Make("zombiefat", ManyAnimations());
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(Actor_GetAnimationDuration(a, 4), 2.0f);
  EXPECT_FLOAT_EQ(Actor_GetAnimationDuration(a, 25), 0.0f);
  EXPECT_FLOAT_EQ(Actor_GetAnimationDuration(a, -3), 0.0f);

  Actor_PlayAnimation(a, 4, false, 0.3f, true, 1.0f);
  EXPECT_TRUE(Actor_IsInAttackAnimation(a));
  EXPECT_FALSE(Actor_IsInGetUpAnimation(a));
  // The cycle timer restarts at duration - 0.3 once it falls below 0.3.
  a->animationTime = 0.31f;
  Actor_UpdateAnimation(a, 1.0f);  // capped at 1/15 s
  EXPECT_FLOAT_EQ(a->animationTime, 1.7f);

  // zombiefat's blow lands between 0.7 and 1.4 s of animation 4.
  a->calModel->getMixer()->setAnimationTime(0.65f);
  EXPECT_FALSE(Actor_IsAttackHitWindow(a));
  a->calModel->getMixer()->setAnimationTime(1.0f);
  EXPECT_TRUE(Actor_IsAttackHitWindow(a));
  a->calModel->getMixer()->setAnimationTime(1.4f);
  EXPECT_FALSE(Actor_IsAttackHitWindow(a));

  a->health = 0;
  Actor_PlayAnimation(a, 1, false, 0.3f, true, 1.0f);
  a->calModel->getMixer()->setAnimationTime(0.5f);
  EXPECT_TRUE(Actor_IsStillFalling(a));
  a->swapped = 2;
  EXPECT_FALSE(Actor_IsStillFalling(a));
}

TEST_F(AnimTest, BonesAndBoundsChecks) {
  world_test::ModelShape shape;
  shape.bones = {"Bip01", "BIP01 R HAND", "Bip01 L Foot", "Bip01 Head"};
  CActor* a = Make("hero", shape);
  ASSERT_NE(a, nullptr);
  Actor_BindBones(a);
  EXPECT_EQ(a->boneRightHand, 1);
  EXPECT_EQ(a->boneMelee, 1);  // no "node_melee": the right hand strikes
  EXPECT_EQ(a->boneLeftFoot, 2);
  EXPECT_EQ(a->boneHead, 3);
  EXPECT_EQ(a->boneWeapon, -1);
  EXPECT_EQ(Actor_FindBone(a, nullptr), -1);

  Actor_UpdateAnimation(a, 0.01f);
  Vec3 p{9, 9, 9};
  Actor_GetBonePos(a, 2, &p);
  EXPECT_FLOAT_EQ(p.y, 20.0f);
  for (i32 bad : {-1, 4, 1000000}) {
    Vec3 q{9, 9, 9};
    Actor_GetBonePos(a, bad, &q);
    EXPECT_EQ(q, Vec3{}) << bad;
    Quat r;
    EXPECT_FALSE(Actor_GetBoneRotation(a, bad, &r));
    EXPECT_FALSE(Actor_SetBoneRotation(a, bad, Quat{}));
    Actor_ShowSubmesh(a, bad, true);
  }
  Actor_ShowSubmesh(a, a->boneWeapon, true);  // -1 from a missing bone
  EXPECT_EQ(Actor_GetSubmeshCount(a), 4);
  Quat r;
  EXPECT_TRUE(Actor_GetBoneRotation(a, 1, &r));
  EXPECT_TRUE(Actor_SetBoneRotation(a, 1, Quat{0, 0, 0, 1}));

  // A weapon row far off the table shows nothing and reads nothing.
  a->weapon = 11;
  Actor_UpdateWeaponSubmeshes(a);
  a->weapon = -5;
  Actor_UpdateWeaponSubmeshes(a);

  // The melee point comes from the right hand, made a world position.
  a->position = Vec3{100, 0, 50};
  Vec3 m;
  Actor_GetMeleePoint(a, &m);
  Vec3 local;
  Actor_GetBonePos(a, 1, &local);
  Vec3 expected = Vec3_TransformCoord(local, Actor_GetWorldMatrix(a));
  EXPECT_NEAR(m.x, expected.x, 1e-3f);
  EXPECT_NEAR(m.z, expected.z, 1e-3f);
  EXPECT_NEAR(m.x, 100.0f, 20.0f);
}

TEST_F(AnimTest, CarriedWeaponShowsItsSubmeshes) {
  // A character model with the 8 body submeshes and one per weapon row.
  world_test::ModelShape shape;
  shape.meshes = 4;
  shape.submeshesPerMesh = 8;
  WriteModel(data_, "m", "gunner", shape);
  // The renderable is only built here, never drawn: the device is not used.
  char notADevice = 0;
  Cal3DActor* t = Cal3DActor_Create(reinterpret_cast<GfxDevice*>(&notADevice), "m\\gunner.cfg", "gunner", 1, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->renderable, nullptr);
  CActor* a = Actor_Create(nullptr, t);
  ASSERT_NE(a, nullptr);
  auto shown = [&] {
    std::vector<int> v;
    for (int i = 0; i < 32; ++i)
      if (Cal3DRenderer_IsSubmeshVisible(t->renderable, i)) v.push_back(i);
    return v;
  };
  const std::vector<int> body{0, 1, 2, 3, 4, 5, 6, 7};
  auto with = [&body](std::initializer_list<int> extra) {
    std::vector<int> v = body;
    v.insert(v.end(), extra);
    return v;
  };
  struct Case {
    i32 weapon;
    std::vector<int> expected;
  } cases[] = {
      {11, with({8 + 10, 8 + 11})},  // Dual Uzi: the Uzi's submesh too
      {17, with({8 + 6, 8 + 17})},   // Dual Glock: the Glock's too
      {3, with({8 + 3})},
      {23, with({8 + 23})},
      {-1, body},  // no valid row: every weapon hidden
  };
  for (const Case& c : cases) {
    a->weapon = c.weapon;
    Actor_UpdateWeaponSubmeshes(a);
    EXPECT_EQ(shown(), c.expected) << c.weapon;
  }
  // With a later base the last rows lie past the model: nothing is shown
  // there, and nothing outside it is touched.
  a->weaponSubmeshBase = 10;
  a->weapon = 23;
  Actor_UpdateWeaponSubmeshes(a);
  EXPECT_EQ(shown(), body);
  Actor_ShowSubmesh(a, 32, true);
  Actor_ShowSubmesh(a, -1, true);
  EXPECT_EQ(shown(), body);
  Cal3DRenderableActor_FreeAll();
}

TEST_F(AnimTest, MeleePointWithoutBones) {
  world_test::ModelShape shape;
  shape.bones = {"root"};
  CActor* a = Make("crate", shape);
  ASSERT_NE(a, nullptr);
  Actor_BindBones(a);
  a->position = Vec3{10, 0, 0};
  a->yaw = 0;
  Vec3 m;
  Actor_GetMeleePoint(a, &m);
  Vec3 f = Actor_GetForwardVector(a);
  EXPECT_NEAR(m.x, 10 + f.x * 1.2f * kInchesPerMeter, 1e-3f);
  EXPECT_FLOAT_EQ(m.y, kInchesPerMeter);
}

}  // namespace
