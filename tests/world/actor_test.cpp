// The actor record and list: creation, hit points, ids, names, destruction.
#include "engine/engine.h"
#include "game/game.h"
#include "model_fixture.h"
#include "online/online.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;
using world_test::WriteModel;

class ActorTest : public WorldTest {
 protected:
  // A template whose definition has the name and hit points.
  Cal3DActor* Template(const std::string& name, const char* team = "FOE") {
    static int n = 0;
    std::string file = "t" + std::to_string(++n);
    WriteModel(data_, "models", file);
    std::string reg = "[x]\nOBJECTNAME=" + name + ";\nFILENAME=models\\" + file + ";\nTEAMID=" + team + ";\n";
    RegObject_ParseBuffer(reg.data(), reg.size(), "test");
    RegObject_LoadAll(false);
    return Cal3DActor_FindByName(name.c_str());
  }
};

TEST_F(ActorTest, HitPointsScaleWithGameTimeAndPlayers) {
  struct Case {
    const char* name;
    i32 type;
    i32 mode;
    i32 players;
    f32 clock;  // the game clock runs 3 s ahead of what counts
    f32 expected;
  } cases[] = {
      {"zombiebomber", kGameFreePlay, kNetSingle, 1, 3, 300},
      {"zombiebomber", kGameFreePlay, kNetSingle, 1, 603, 900},
      {"zombiebomber", kGameFreePlay, kNetSingle, 1, 1203, 1485},
      {"zombiefat", kGameFreePlay, kNetSingle, 1, 603, 1000},
      {"zombiewhite", kGameFreePlay, kNetLocalCoop, 4, 3, 250 * 1.45f},
      {"zombiemachete", kGameFreePlay, kNetLocalCoop, 4, 3, 500 * 1.45f},
      {"zombiebaseball", kGameFreePlay, kNetLocalCoop, 4, 3, 400 * 1.45f},
      {"zombiewhite", kGameFreePlay, kNetOnline, 4, 3, 250},
      {"butcher", kGameFreePlay, kNetOnline, 3, 3, 40000 * 1.3f},
      {"butcher", kGameFreePlay, kNetLocalCoop, 2, 3, 40000 * 1.15f},
      {"zombiegun", kGameFreePlay, kNetSingle, 1, 903, 40000},
      {"zombiechainsaw", kGameFreePlay, kNetSingle, 1, 1203, 70000},
      {"zombiegun", kGameMissions, kNetSingle, 1, 3, 25000},
      {"crate", kGameFreePlay, kNetLocalCoop, 4, 3, 100 * 1.45f},
  };
  for (const Case& c : cases) {
    Cal3DActor* t = Cal3DActor_FindByName(c.name);
    if (!t) t = Template(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    Game_SetType(c.type);
    Game_SetNetMode(c.mode);
    // Stand-in player records occupy the slots (only the count matters).
    static CActor seats[kPlayerSlots];
    Players_Clear();
    for (i32 s = 0; s < c.players; ++s) g_PlayerSlots[s].actor = &seats[s];
    Game_SetClock(c.clock);
    CActor* a = Actor_Create(nullptr, t);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->maxHitPoints, c.expected, c.expected * 1e-5f) << c.name << " players " << c.players;
    EXPECT_FLOAT_EQ(a->health, 100);
  }
}

TEST_F(ActorTest, DefinitionValuesKindsAndDefaults) {
  Cal3DActor* t = Template("zombiewoman");
  CActor* a = Actor_Create(nullptr, t);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->enemyType, static_cast<u32>(kZombieWoman));
  EXPECT_EQ(a->isEnemy, 1);
  EXPECT_FLOAT_EQ(a->reach, 25.5906f);
  EXPECT_EQ(a->animationId, -1);
  EXPECT_EQ(a->netOwner, -1);
  EXPECT_EQ(a->loopVoice, static_cast<SoundHandle>(-1));
  EXPECT_EQ(a->leaderboardScore, -1);
  EXPECT_EQ(a->weaponSubmeshBase, 8);
  EXPECT_FLOAT_EQ(a->grenadeRegenTimer, 30);
  EXPECT_EQ(a->spawnTime, 1000u);
  EXPECT_NEAR(a->modelMatrix[5], 0.0f, 1e-6f);  // -90 degrees about X
  EXPECT_NEAR(a->modelMatrix[6], -1.0f, 1e-6f);

  CActor* m = Actor_Create(nullptr, Template("Medkit", "FRIEND"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->enemyType, 1u);  // not a zombie name
  EXPECT_EQ(m->isEnemy, 0);
  EXPECT_EQ(std::wstring(m->displayName), L"");  // not collectible
  WriteModel(data_, "models", "ragefile");
  std::string reg = "[p]\nOBJECTNAME=rage;\nFILENAME=models\\ragefile;\nCOLLECTIBLE=1;\n";
  RegObject_ParseBuffer(reg.data(), reg.size(), "t");
  RegObject_LoadAll(false);
  CActor* p = Actor_Create(nullptr, Cal3DActor_FindByName("rage"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::wstring(p->displayName), L"Rage");

  CActor* s = Actor_Create(nullptr, Template("SentryGun", "FRIEND"));
  Actor_SetKindFromName(s);
  EXPECT_EQ(s->objectKind, kKindTurret);
  CActor* other = Actor_Create(nullptr, Template("barrel", "NEUTRAL"));
  other->objectKind = 3;
  Actor_SetKindFromName(other);
  EXPECT_EQ(other->objectKind, 3);

  EXPECT_EQ(Actor_Create(nullptr, nullptr), nullptr);
}

TEST_F(ActorTest, TemplateWithoutSkeletonMakesNoActor) {
  Cal3DActor* t = Cal3DActor_Construct("empty");
  u32 before = g_ActorCount;
  EXPECT_EQ(Actor_Create(nullptr, t), nullptr);
  EXPECT_TRUE(Console_Contains(L"Failed to create calModel"));
  EXPECT_EQ(g_ActorCount, before);
  EXPECT_EQ(g_Actors, nullptr);
}

TEST_F(ActorTest, IdsNamesAndLookups) {
  Cal3DActor* t = Template("zombiewhite");
  CActor* a = Actor_Create(nullptr, t);
  CActor* b = Actor_Create(nullptr, t);
  EXPECT_EQ(b->id, a->id + 1);
  EXPECT_EQ(Actor_GetListHead(), b);
  EXPECT_EQ(g_ActorCount, 2u);
  EXPECT_EQ(Actor_FindById(a->id), a);
  EXPECT_EQ(Actor_FindById(999999), nullptr);

  EXPECT_TRUE(Actor_SetName(a, L"Alpha"));
  EXPECT_FALSE(Actor_SetName(b, L"ALPHA"));
  EXPECT_EQ(std::wstring(b->name), L"");
  EXPECT_FALSE(Actor_SetName(b, nullptr));
  EXPECT_TRUE(Actor_SetName(a, L"alpha"));  // its own name again
  EXPECT_EQ(Actor_FindByName(L"ALPHA"), a);
  EXPECT_EQ(Actor_FindByName(L"beta"), nullptr);
  EXPECT_EQ(Actor_FindByName(L""), nullptr);

  // A long name is cut to fit its buffer.
  std::wstring longName(100, L'x');
  EXPECT_TRUE(Actor_SetName(b, longName.c_str()));
  EXPECT_EQ(std::wstring(b->name), std::wstring(31, L'x'));
  EXPECT_EQ(b->name[31], L'\0');
  EXPECT_EQ(b->id, a->id + 1);  // the neighbouring fields are intact

  // Actors made on an online client get ids of 10,000,000 and up.
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  Net_SetSession(true, false);
  CActor* c = Actor_Create(nullptr, t);
  EXPECT_GE(c->id, kClientActorIdBase);
  Net_SetSession(true, true);
  CActor* h = Actor_Create(nullptr, t);
  EXPECT_LT(h->id, kClientActorIdBase);
}

TEST_F(ActorTest, DestroyUnlinksAndClearsTargets) {
  Cal3DActor* t = Template("zombiewhite");
  CActor* a = Actor_Create(nullptr, t);
  CActor* b = Actor_Create(nullptr, t);
  CActor* c = Actor_Create(nullptr, t);
  a->target = b;
  c->target = b;
  b->target = a;
  Actor_Destroy(b);
  delete b;
  EXPECT_EQ(g_ActorCount, 2u);
  EXPECT_EQ(a->target, nullptr);
  EXPECT_EQ(c->target, nullptr);
  EXPECT_EQ(c->next, a);
  EXPECT_EQ(Actor_GetListHead(), c);
  Actor_Destroy(c);  // the head
  delete c;
  EXPECT_EQ(Actor_GetListHead(), a);
  Actor_DestroyAll();
  EXPECT_EQ(g_Actors, nullptr);
  EXPECT_EQ(g_ActorCount, 0u);
}

TEST_F(ActorTest, PositionOfBarricadeWithBody) {
  CActor* a = Actor_Create(nullptr, Template("bblock1", "NEUTRAL"));
  a->physicsActor = reinterpret_cast<NxActor*>(0x10);  // never dereferenced by the stand-in
  a->objectKind = kKindBarricade;
  Actor_SetPosition(a, Vec3{1, 2, 3});
  Vec3 p;
  EXPECT_EQ(*Actor_GetPosition(a, &p), (Vec3{1, 2, 3}));
  a->objectKind = kKindPickup;
  EXPECT_EQ(*Actor_GetPosition(a, &p), (Vec3{0, 0, 0}));  // the body's pose
  a->physicsActor = nullptr;
}

}  // namespace
