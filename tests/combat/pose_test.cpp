// The skeleton is posed only when it is looked at. Whatever is read, and
// whenever, must be the pose an update of the whole model every frame gives.
#include <cal3d/cal3d.h>

#include <cstring>
#include <vector>

#include "combat_fixture.h"
#include "engine/engine.h"
#include "world/world.h"

namespace {

using combat_test::CombatTest;

// Every bone's absolute place and turn, compared bit for bit.
std::vector<f32> Pose(CActor* a) {
  std::vector<f32> out;
  for (CalBone* b : a->calModel->getSkeleton()->getVectorBone()) {
    const CalVector& t = b->getTranslationAbsolute();
    const CalQuaternion& q = b->getRotationAbsolute();
    out.insert(out.end(), {t.x, t.y, t.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

bool SameBits(const std::vector<f32>& x, const std::vector<f32>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(f32)) == 0;
}

using PoseTest = CombatTest;

TEST_F(PoseTest, LatePoseIsThePoseOfEveryFrame) {
  // `eager` poses its whole model every frame, as the library's own update
  // does; `late` goes through the game's update and is posed when read.
  CActor* eager = Spawn("zombiewhite", 0, 0);
  CActor* late = Spawn("zombiewhite", 0, 0);
  ASSERT_TRUE(eager && late);
  ASSERT_GE(late->boneHead, 0);
  const i32 bones = static_cast<i32>(late->calModel->getSkeleton()->getVectorBone().size());
  const Vec3 look{120, 40, -80};
  const f32 step = 1.0f / 60.0f;
  for (int f = 0; f < 240; ++f) {
    eager->calModel->update(step);
    Actor_UpdateAnimation(late, step);
    ASSERT_EQ(late->poseStale, 1);

    // The head turns on most frames, twice on some.
    const int turns = f % 5 == 4 ? 0 : (f % 7 == 3 ? 2 : 1);
    for (int k = 0; k < turns; ++k) {
      Actor_TurnBoneTowards(eager, &look);
      Actor_TurnBoneTowards(late, &look);
    }
    // A read between two turns sees the first one only.
    if (f % 11 == 5) {
      Actor_TurnBoneTowards(eager, &look);
      Actor_TurnBoneTowards(late, &look);
      Vec3 head;
      Actor_GetBonePos(late, late->boneHead, &head);
      ASSERT_TRUE(SameBits(Pose(eager), Pose(late))) << "frame " << f;
      Actor_TurnBoneTowards(eager, &look);
      Actor_TurnBoneTowards(late, &look);
    }
    // A change of animation after the update leaves this frame's pose.
    if (f % 30 == 21) {
      const i32 next = (eager->animationId + 1) % 3;
      Actor_PlayAnimation(eager, next, false, 0.3f, true, 1.0f);
      Actor_PlayAnimation(late, next, false, 0.3f, true, 1.0f);
    }
    if (f % 60 == 45) {
      Actor_PlayAnimation(eager, 4, true, 0.2f, false, 1.0f);
      Actor_PlayAnimation(late, 4, true, 0.2f, false, 1.0f);
    }
    if (f % 45 == 33) {
      Actor_SetAnimationTime(eager, 0.5f);
      Actor_SetAnimationTime(late, 0.5f);
    }
    // Read on some frames only: a bone query poses the skeleton.
    if (f % 3 == 0) {
      Vec3 p;
      Actor_GetBonePos(late, (f / 3) % bones, &p);
      ASSERT_EQ(late->poseStale, 0);
      ASSERT_TRUE(SameBits(Pose(eager), Pose(late))) << "frame " << f;
    }
  }
  EXPECT_EQ(eager->headTurn, late->headTurn);
  EXPECT_NE(late->headTurn, 0.0f);
}

}  // namespace
