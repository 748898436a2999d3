// Barricade blocks and fences: hits, stages, the break-through.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "objects_fixture.h"
#include "online/online.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

using world_test::ObjectsTest;

class BarricadeTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    Register({"bblock1", "bblock2", "bblock3", "bblock4", "bblock5", "woodbi1", "fenceclosed", "fence1", "fence2",
              "fence3", "fence4", "fence5"});
  }
  static i32 FreeCells() {
    i32 n = 0;
    for (int i = 0; i < kPathGridSize * kPathGridSize; ++i) n += g_PathGrid[i] == ' ';
    return n;
  }
};

TEST_F(BarricadeTest, HitsReachStrictlyInsideTheRadiusAndOnlyLivePieces) {
  const Vec3 at{100, 0, 0};
  CActor* block = World_SpawnBarricadeBlock(&at, 1, 0, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->objectKind, kKindBarricade);
  struct Case {
    f32 metres;
    bool hit;
  } cases[] = {{2.49f, true}, {2.5f, false}, {3.0f, false}, {0.0f, true}};
  for (const Case& c : cases) {
    block->health = 100;
    Vec3 p{100 + c.metres * kInchesPerMeter, 0, 0};
    EXPECT_EQ(World_DamageNearestBarricade(&p, 98.4252f, 10, 1), c.hit) << c.metres;
    EXPECT_FLOAT_EQ(block->health, c.hit ? 90 : 100) << c.metres;
  }
  EXPECT_FALSE(World_DamageNearestBarricade(&at, 98.4252f, 10, 0));  // no fence

  // A closed fence and stage-5 pieces are scenery: never found, never hit.
  Destroy(block);
  CActor* closed = World_SpawnFence(&at, 0);
  CActor* broken = World_SpawnBarricadeBlock(&at, 5, 0, 0);
  ASSERT_NE(closed, nullptr);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(closed->objectKind, kKindFenceDamaged);
  EXPECT_EQ(broken->objectKind, kKindBarricadeDamaged);
  EXPECT_FALSE(World_DamageNearestBarricade(&at, 98.4252f, 10, 0));
  EXPECT_FALSE(World_DamageNearestBarricade(&at, 98.4252f, 10, 1));
  f32 d = 0;
  EXPECT_EQ(World_FindNearestFence(&at, &d), nullptr);
  EXPECT_FLOAT_EQ(d, 3.4028235e38f);
  EXPECT_EQ(World_FindNearestBarricadeBlock(nullptr, nullptr), nullptr);
  closed->health = broken->health = 0;
  World_DegradeBarricade();
  EXPECT_EQ(Actor_FindById(closed->id), closed);
  EXPECT_EQ(Actor_FindById(broken->id), broken);

  EXPECT_EQ(World_SpawnBarricadeBlock(&at, 0, 0, 0), nullptr);
  EXPECT_EQ(World_SpawnBarricadeBlock(&at, 6, 0, 0), nullptr);
  EXPECT_EQ(World_SpawnFence(&at, 6), nullptr);
  EXPECT_EQ(World_SpawnFence(&at, -1), nullptr);
  EXPECT_EQ(World_SpawnFence(nullptr, 1), nullptr);
}

TEST_F(BarricadeTest, StagesEndInABreakThroughThatOpensThePathMap) {
  PhysicsInitialize(-9.8f, 1, 0);
  const Vec3 origin{-640, 0, -640};
  PathMap_SetOrigin(&origin, 20.0f);
  struct Case {
    bool fence;
    f32 yaw;
    i32 freed;
  } cases[] = {{false, 1.5f, 14}, {false, 0.5f, 12}, {false, 1.0f, 14}, {false, 2.0f, 14}, {true, 0, 18}};
  for (const Case& c : cases) {
    std::memset(g_PathGrid, 'X', kPathGridSize * kPathGridSize);
    const Vec3 at{300, 0, 300};  // away from the axes, where two cells share one index
    CActor* piece = c.fence ? World_SpawnFence(&at, 1) : World_SpawnBarricadeBlock(&at, 1, c.yaw, 1);
    ASSERT_NE(piece, nullptr);
    if (!c.fence) {
      ASSERT_NE(piece->physicsActor, nullptr);
      EXPECT_EQ(Physics_GetShapeGroup(piece->physicsActor), kPhysicsGroupBlocks);
    }
    NxActor* body = piece->physicsActor;
    for (i32 stage = 2; stage <= 5; ++stage) {
      piece->health = 0;
      World_DegradeBarricade();
      CActor* next = g_Actors;
      ASSERT_NE(next, piece);
      EXPECT_EQ(Barricade_StageOf(next), stage);
      EXPECT_EQ(next->physicsActor, body);
      if (!c.fence) {
        EXPECT_FLOAT_EQ(next->yaw, c.yaw);
      }
      EXPECT_EQ(FreeCells(), stage == 5 ? c.freed : 0) << c.yaw;
      piece = next;
    }
    EXPECT_EQ(piece->objectKind, c.fence ? kKindFenceDamaged : kKindBarricadeDamaged);
    if (!c.fence) {
      EXPECT_EQ(Physics_GetShapeGroup(body), kPhysicsGroupDebris);
    }
    ClearActors();
  }
  Physics_Shutdown();
}

// The cells under points of a block's body (0.8 by 1.5 m) a little inside its
// faces, as the physics holds it: across it, and at those places along it.
std::vector<char> CellsUnderBody(NxActor* body, std::initializer_list<f32> along = {-29.0f, 0.0f, 29.0f}) {
  Mat4 pose;
  Physics_GetActorWorldMatrix(&pose, body);
  const Mat4 turn = Mat4_Multiply(Mat4_RotationX(-1.5707964f), pose);  // without the models' stand-up turn
  std::vector<char> cells;
  for (f32 u : {-15.0f, 0.0f, 15.0f})
    for (f32 v : along)
      cells.push_back(PathMap_GetCell(Vec3{pose.m[3][0] + u * turn.m[0][0] + v * turn.m[2][0], 0,
                                           pose.m[3][2] + u * turn.m[0][2] + v * turn.m[2][2]}));
  return cells;
}

// On the hill the path map holds the blocks' bodies (two of the ring's north
// side, side by side): one broken through frees its body's cells, and the
// standing one keeps every cell of its own.
TEST_F(BarricadeTest, OnTheHillABreakThroughFreesTheBodyAndNotTheNeighbours) {
  PhysicsInitialize(-9.8f, 1, 0);
  Game_SetKingOfTheHill(1);
  const Vec3 origin{-640, 0, -640};
  PathMap_SetOrigin(&origin, 18.346456f);
  std::memset(g_PathGrid, ' ', kPathGridSize * kPathGridSize);
  const Vec3 left{132, 0, 181}, right{192, 0, 181};
  CActor* standing = World_SpawnBarricadeBlock(&left, 1, 0, 1);
  CActor* piece = World_SpawnBarricadeBlock(&right, 1, 0, 1);
  ASSERT_TRUE(standing && piece && standing->physicsActor && piece->physicsActor);
  for (const CActor* a : {standing, piece}) Barricade_SetBodyArea(a->position, a->yaw, 'X');
  NxActor* body = piece->physicsActor;
  for (i32 stage = 2; stage <= 5; ++stage) {
    piece->health = 0;
    World_DegradeBarricade();
    piece = g_Actors;
  }
  // Its half away from the standing block (the cells at their meeting are
  // that one's too).
  for (char c : CellsUnderBody(body, {0.0f, 29.0f})) EXPECT_EQ(c, ' ');
  for (char c : CellsUnderBody(standing->physicsActor)) EXPECT_EQ(c, 'X');
  ClearActors();
  Game_SetKingOfTheHill(0);
  Physics_Shutdown();
}

TEST_F(BarricadeTest, OnePieceAFrameHeadFirstAndAMissingModelBlocksNoOne) {
  const Vec3 a{0, 0, 0}, b{200, 0, 0};
  CActor* first = World_SpawnFence(&a, 1);
  CActor* second = World_SpawnFence(&b, 1);  // nearer the head
  const u32 firstId = first->id, secondId = second->id;
  first->health = second->health = -5;
  World_DegradeBarricade();
  EXPECT_EQ(Actor_FindById(secondId), nullptr);
  EXPECT_EQ(Actor_FindById(firstId), first);
  World_DegradeBarricade();
  EXPECT_EQ(Actor_FindById(firstId), nullptr);

  // A piece whose successor model is missing is passed over.
  CActor* block = World_SpawnBarricadeBlock(&b, 1, 0, 0);
  CActor* fence = World_SpawnFence(&a, 1);  // nearer the head
  Cal3DActor* missing = Cal3DActor_FindByName("fence2");
  Cal3DActor_Destroy(missing);
  delete missing;
  const u32 blockId = block->id;
  block->health = fence->health = 0;
  Console_Clear();
  World_DegradeBarricade();
  EXPECT_EQ(Actor_FindById(blockId), nullptr);
  EXPECT_EQ(Actor_FindById(fence->id), fence);
  EXPECT_TRUE(Console_Contains(L"fence1"));
  Console_Clear();
  World_DegradeBarricade();
  EXPECT_FALSE(Console_Contains(L"fence1"));  // logged once
  EXPECT_EQ(Actor_FindById(fence->id), fence);
}

TEST_F(BarricadeTest, IntegrityCountsTheSecondWoodenModelAsStageOne) {
  CActor* wood = Actor_Create(nullptr, Cal3DActor_FindByName("woodbi1"));
  wood->objectKind = kKindBarricade;
  wood->health = 40;
  EXPECT_FLOAT_EQ(Actor_GetBarricadeIntegrity(wood), 85);
}

TEST_F(BarricadeTest, TheFenceSoundWaitsForTheCooldownTheRulesCountDown) {
  // A level as the loader leaves it, with a living player so the rules run.
  Game_SetType(kGameFreePlay);
  Game_ResetLevelRules();
  CActor player;
  player.flags = kActorFlagPlayer | kActorFlagSpawnedPlayer;
  g_PlayerSlots[0].actor = &player;
  std::vector<SoundPlayRecord> sounds;
  Sound_SetPlayRecord(&sounds);
  const Vec3 at{0, 0, 0};
  World_SpawnFence(&at, 1);
  auto fenceSounds = [&] {
    int n = 0;
    for (const SoundPlayRecord& r : sounds) n += r.name == "ambient\\fence.wav";
    return n;
  };
  // Hits at 0.1, 0.5 and 1.0 s: the cooldown of 0.75 s passes over the second.
  f32 clock = 0;
  std::vector<int> heard;
  for (f32 hitAt : {0.1f, 0.5f, 1.0f}) {
    while (clock < hitAt - 1e-4f) {
      Game_UpdateRules(0.05f);
      clock += 0.05f;
    }
    const int before = fenceSounds();
    World_HitNearestBarricade(&at, 5, 1);
    heard.push_back(fenceSounds() - before);
  }
  EXPECT_EQ(heard, (std::vector<int>{1, 0, 1}));
  // Blocks never sound.
  sounds.clear();
  Game_ResetLevelRules();
  Game_UpdateRules(0.05f);
  Actor_DestroyAll();
  World_SpawnBarricadeBlock(&at, 1, 0, 0);
  World_HitNearestBarricade(&at, 5, 0);
  EXPECT_EQ(fenceSounds(), 0);
  Sound_SetPlayRecord(nullptr);
  g_PlayerSlots[0].actor = nullptr;
}

TEST_F(BarricadeTest, HitHostEvent) {
  const Vec3 at{0, 0, 0};
  World_SpawnFence(&at, 1);
  World_SpawnBarricadeBlock(&at, 1, 0, 0);
  World_HitNearestBarricade(&at, 5, 1);
  EXPECT_EQ(NetEvents_Count(), 0);  // not online

  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  struct Case {
    bool host;
    int events;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    NetEvents_Clear();
    Net_SetSession(true, c.host);
    World_HitNearestBarricade(&at, 5, 1);
    EXPECT_EQ(NetEvents_Count(), c.events);
    if (c.events) {
      EXPECT_EQ(g_NetEventQueue->type, 16u);
      EXPECT_EQ(g_NetEventQueue->arg1, 1u);
    }
  }
  // A hit out of reach posts nothing.
  NetEvents_Clear();
  Net_SetSession(true, true);
  const Vec3 far{1000, 0, 0};
  World_HitNearestBarricade(&far, 5, 1);
  EXPECT_EQ(NetEvents_Count(), 0);
}

}  // namespace
