// The player roster: slot accessors at their edges, the nearest queries,
// spawning by class, start offsets and spawn order, classes, the rank, the
// comms phrases and the achievement sends.
#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <cwchar>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "support/test_support.h"
#include "world/world.h"

namespace {

constexpr f32 kTestDt = 1.0f / 60.0f;

class Roster : public ::testing::Test {
 protected:
  void SetUp() override {
    Actor_DestroyAll();
    Cal3DActor_FreeAll();
    Players_Clear();
    AchievementSends_Clear();
    NetEvents_Clear();
    SaveFiles_Reset();
    Game_ResetState();
    Net_SetSession(false, true);
    g_SteamRunning = 0;
    g_PackedClasses = 0;
    Console_Clear();
    // The weapon selection takes only rows of the filled table.
    g_WeaponCount = WeaponTable_Init();
    for (CActor& a : seats_) a = CActor{};
  }
  void TearDown() override {
    Players_Clear();
    Actor_DestroyAll();
    Cal3DActor_FreeAll();
    NetEvents_Clear();
    Game_ResetState();
    Net_SetSession(false, true);
    g_SteamRunning = 0;
  }
  // A stand-in player record in a slot (not in the actor list).
  CActor* Seat(u32 slot, Vec3 p, f32 health = 100) {
    CActor& a = seats_[slot];
    a.position = p;
    a.health = health;
    a.flags = kActorFlagPlayer | kActorFlagSpawnedPlayer;
    g_PlayerSlots[slot].actor = &a;
    return &a;
  }
  // A model template with a one-bone skeleton, enough for an actor.
  static Cal3DActor* Template(const char* name) {
    Cal3DActor* t = Cal3DActor_Construct(name);
    CalCoreSkeletonPtr skel = new CalCoreSkeleton;
    CalCoreBone* b = new CalCoreBone("root");
    b->setParentId(-1);
    b->setCoreSkeleton(skel.get());
    skel->addCoreBone(b);
    skel->getVectorRootCoreBoneId().push_back(0);
    t->coreModel->setCoreSkeleton(skel.get());
    return t;
  }
  CActor seats_[kPlayerSlots];
  testing_support::FixedTime time_;
};

TEST_F(Roster, AccessorsRefuseSlotsAboveThree) {
  for (u32 s = 0; s < kPlayerSlots; ++s) Seat(s, {1, 0, 0});
  g_PlayerSlots[3].steamIdLow = 9;
  for (u32 slot : {4u, 5u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Player_GetActor(slot), nullptr);
    EXPECT_EQ(Player_GetName(slot), nullptr);
    EXPECT_EQ(Player_GetDisplayName(slot), nullptr);
    EXPECT_EQ(Player_GetSteamId(slot), 0u);  // never read past the table
    EXPECT_TRUE(Player_IsDead(slot));
    EXPECT_FALSE(Player_IsLocal(slot));
    EXPECT_EQ(Player_GetLevel(slot), 0);
    EXPECT_EQ(Player_GetSpawnOrder(slot), -1);
    EXPECT_EQ(Player_GetCommsPhrase(slot), -1);
    EXPECT_FLOAT_EQ(Player_GetSilenceTime(slot), 0);
    EXPECT_FALSE(Player_Remove(slot));
    Vec3 p = Player_GetStartOffset(slot);
    EXPECT_FLOAT_EQ(p.x, 0);
    f32 rgba[4];
    EXPECT_FALSE(Player_GetHealthColour(slot, rgba));
    Player_SetCommsPhrase(static_cast<i32>(slot), 2);
    Player_AddSilenceTime(slot, 3);
    AchievementSends_Add(slot, 1);
    EXPECT_EQ(AchievementSends_Get(slot, 1), 0u);
  }
  EXPECT_EQ(Player_GetSteamId(3), 9u);
}

TEST_F(Roster, NearestQueries) {
  const Vec3 origin{0, 0, 0};
  EXPECT_EQ(Players_FirstLocalIndex(), -1);  // not slot 0: nobody
  EXPECT_EQ(Players_FindNearestAlive(nullptr, &origin), nullptr);
  CActor* a = Seat(0, {10, 0, 0});
  CActor* b = Seat(1, {-10, 0, 0});  // the same distance: slot 0 wins
  CActor* c = Seat(2, {0, 0, 5}, -5);
  CActor* d = Seat(3, {0, 0, 3}, 0);
  a->perks[22] = b->perks[22] = 1;
  EXPECT_EQ(Players_FindNearestAlive(nullptr, &origin), a);
  EXPECT_EQ(Players_FindNearestAlive(a, &origin), b);
  EXPECT_EQ(Players_FindNearest(22, &origin), a);
  EXPECT_EQ(Players_FindNearest(80, &origin), nullptr);
  EXPECT_EQ(Players_FindNearestDead(nullptr, &origin), d);
  EXPECT_EQ(Players_FindNearestDead(d, &origin), c);  // health -5 is dead
  EXPECT_TRUE(Player_IsDead(2));
  EXPECT_TRUE(Player_IsDead(3));
  EXPECT_FALSE(Player_IsDead(0));
  for (CActor* r : {Players_FindNearestAlive(nullptr, nullptr), Players_FindNearestDead(nullptr, nullptr),
                    Players_FindNearest(22, nullptr), Players_FindNearestUnhidden(9, nullptr)})
    EXPECT_EQ(r, nullptr);
  // Item 9 with power hides a player.
  a->itemOwned[9] = 1;
  a->itemPower[9] = 1;
  EXPECT_EQ(Players_FindNearestUnhidden(9, &origin), b);
  EXPECT_TRUE(Players_AnyAliveWithItemPower(9));
  EXPECT_FALSE(Players_AnyAliveWithItemPower(8));
  EXPECT_EQ(Players_Count(), 4);
  EXPECT_EQ(Players_SlotOfActor(c), 2);
  EXPECT_EQ(Players_SlotOfActor(nullptr), -1);
  EXPECT_TRUE(Players_AnyHasPerk(22));
  EXPECT_FALSE(Players_AllHavePerk(22));
  EXPECT_EQ(Players_FirstLocalIndex(), 0);
  a->flags |= kActorFlagRemote;
  EXPECT_EQ(Players_FirstLocalIndex(), 1);
  EXPECT_EQ(Players_FirstLocalActor(), b);
  b->health = c->health = d->health = 0;
  a->health = 0;
  EXPECT_FALSE(Players_AnyAlive());
  EXPECT_EQ(Players_FindNearestUnhidden(9, &origin), nullptr);
}

TEST_F(Roster, FocusPointAndHealthColour) {
  Vec3 none = Players_GetFocusPoint();
  EXPECT_FLOAT_EQ(none.x, 39.37008f);
  Seat(0, {10, 0, 0});
  Seat(1, {30, 0, 20});
  EXPECT_FLOAT_EQ(Players_GetFocusPoint().x, 10);
  Game_SetNetMode(kNetLocalCoop);
  EXPECT_FLOAT_EQ(Players_GetFocusPoint().x, 20);
  EXPECT_FLOAT_EQ(Players_GetFocusPoint().z, 10);

  struct {
    f32 health, r, g, b;
  } cases[] = {{0, 1, 0, 0}, {50, 0.82745f, 0.67843f, 0}, {100, 0, 0.82745f, 0.22745f}, {25, 0.913725f, 0.339215f, 0}};
  for (auto c : cases) {
    seats_[0].health = c.health;
    f32 rgba[4];
    ASSERT_TRUE(Player_GetHealthColour(0, rgba));
    EXPECT_NEAR(rgba[0], c.r, 1e-5f) << c.health;
    EXPECT_NEAR(rgba[1], c.g, 1e-5f) << c.health;
    EXPECT_NEAR(rgba[2], c.b, 1e-5f) << c.health;
    EXPECT_FLOAT_EQ(rgba[3], 1);
  }
}

TEST_F(Roster, SpawnByClass) {
  const char* models[] = {"hero", "tyler", "medic", "scout"};
  for (const char* m : models) Template(m);
  g_GameSettings.secondweapon = 4;
  struct {
    u32 slot;
    i32 cls;
    const char* model;
    i32 submeshBase;
  } cases[] = {{0, 0, "hero", 8}, {1, 1, "tyler", 10}, {2, 2, "medic", 8}, {3, 3, "scout", 9}, {1, 7, "hero", 8}};
  for (auto c : cases) {
    SCOPED_TRACE(c.model);
    Console_Clear();
    ASSERT_TRUE(Player_Spawn(c.slot, c.cls, 3, true));
    CActor* a = Player_GetActor(c.slot);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->modelTemplate->templateName, c.model);
    EXPECT_EQ(a->id, c.slot + 1);
    EXPECT_EQ(a->playerClass, c.cls > 3 ? 0 : c.cls);
    EXPECT_EQ(a->playerRank, 3);
    EXPECT_EQ(a->flags, kActorFlagPlayerUpdate | kActorFlagPlayer | kActorFlagSpawnedPlayer);
    EXPECT_EQ(a->weaponSubmeshBase, c.submeshBase);
    EXPECT_EQ(a->weapon, 6);
    EXPECT_EQ(a->previousWeapon, 4);
    EXPECT_FLOAT_EQ(a->position.x, 19.68504f);
    // No physics here: the spawn still succeeds.
    EXPECT_TRUE(Console_Contains(L"CreateCharacterController(): Failed"));
  }
  EXPECT_EQ(Player_GetActor(0)->score, 0);
  EXPECT_EQ(Player_GetActor(2)->score, 0);
  EXPECT_EQ(Players_Count(), 4);
  EXPECT_EQ(g_ActorCount, 4u);  // the respawn in slot 1 replaced its actor

  // Remote players in an online game; survival starts with its own row.
  Game_SetNetMode(kNetOnline);
  Game_SetType(kGameSurvival);
  g_GameSettings.survivalstartweapon = 11;
  g_PlayerSlots[2].steamIdLow = 160;  // 160 mod 157 = 3 inches
  ASSERT_TRUE(Player_Spawn(2, 2, 0, false));
  CActor* r = Player_GetActor(2);
  EXPECT_TRUE(r->flags & kActorFlagRemote);
  EXPECT_EQ(r->weapon, 11);
  EXPECT_FLOAT_EQ(r->position.z, 3 - 78.74016f);  // spread by identity
  EXPECT_EQ(g_PlayerSlots[2].steamIdLow, 160u);
  EXPECT_FALSE(Player_Spawn(4, 0, 0, true));
  EXPECT_TRUE(Player_Remove(2));
  EXPECT_TRUE(Player_Remove(2));  // empty: still true
  EXPECT_EQ(Players_Count(), 3);
  g_GameSettings = GameSettings{};
}

TEST_F(Roster, SpawnLocalFillsTheSeats) {
  for (const char* m : {"hero", "tyler", "medic", "scout"}) Template(m);
  g_ProfileData.words[0] = 0x0402;  // medic, rank 4
  ASSERT_TRUE(Players_SpawnLocal());
  EXPECT_EQ(Players_Count(), 1);
  EXPECT_EQ(Player_GetActor(0)->modelTemplate->templateName, "medic");
  EXPECT_EQ(Player_GetActor(0)->playerRank, 4);
  // Local co-op without pads: two seats, both on keyboard and mouse.
  Game_SetNetMode(kNetLocalCoop);
  g_PackedClasses = 0x0300;
  ASSERT_TRUE(Players_SpawnLocal());
  ASSERT_EQ(Players_Count(), 2);
  EXPECT_EQ(Player_GetActor(1)->modelTemplate->templateName, "scout");
  EXPECT_EQ(Player_GetActor(0)->netOwner, -1);
  EXPECT_EQ(Player_GetActor(1)->netOwner, -1);
  EXPECT_FLOAT_EQ(Player_GetActor(1)->position.z, 39.37008f - 39.37008f * 0.6f);
  EXPECT_EQ(Player_GetActor(0)->modelTemplate->templateName, "medic");  // the profile's, with < 2 pads
  EXPECT_EQ(Player_GetActor(0)->playerRank, 4);
  EXPECT_EQ(g_ActorCount, 2u);
  // One pad: the second seat takes it, with the keyboard in co-op or not.
  ASSERT_TRUE(Input_Init(false));
  InputScript_Parse("0 pad 0 connect\n");
  InputScript_Feed(0);
  while (App_PumpMessage()) {
  }
  Input_Update(1.0f / 60.0f);
  ASSERT_TRUE(Input_IsPadConnected(0));
  for (u8 kb : {0, 1}) {
    g_GameSettings.localcoopusekb = kb;
    ASSERT_TRUE(Players_SpawnLocal());
    EXPECT_EQ(Player_GetActor(0)->netOwner, -1) << int(kb);
    EXPECT_EQ(Player_GetActor(1)->netOwner, 0) << int(kb);
  }
  InputScript_Parse("0 pad 0 disconnect\n");
  InputScript_Feed(0);
  while (App_PumpMessage()) {
  }
  Input_Update(1.0f / 60.0f);
  InputScript_Clear();
  g_GameSettings = GameSettings{};
  // Freeing the actor list never leaves a slot pointing into it.
  Actor_DestroyAll();
  EXPECT_EQ(Players_Count(), 0);
  // Online without start information nobody is spawned.
  Game_SetNetMode(kNetOnline);
  ASSERT_TRUE(Players_SpawnLocal());
  EXPECT_EQ(Players_Count(), 0);
  // Without the class's model the spawn fails.
  Game_SetNetMode(kNetSingle);
  Cal3DActor_FreeAll();
  EXPECT_FALSE(Players_SpawnLocal());
}

TEST_F(Roster, StartOffsetsAndSpawnOrder) {
  struct {
    i32 mode;
    u8 barricade;
    u32 slot;
    f32 x, z;
  } cases[] = {{kNetSingle, 0, 2, 19.68504f, 0},
               {kNetLocalCoop, 0, 0, 19.68504f, -157.48031f},
               {kNetLocalCoop, 1, 3, -98.4252f, 3 * 39.37008f - 157.48031f},
               {kNetOnline, 0, 1, 19.68504f, 39.37008f - 157.48031f}};
  for (auto c : cases) {
    Game_SetNetMode(c.mode);
    Game_SetType(c.barricade ? kGameFreePlay : kGameMissions);
    Game_SetBarricade(c.barricade);
    Vec3 p = Player_GetStartOffset(c.slot);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.mode;
    EXPECT_FLOAT_EQ(p.z, c.z) << c.mode;
  }
  // Identities (low, high) of (5,0), (7,0), (5,1): the larger goes first.
  const u32 ids[3][2] = {{5, 0}, {7, 0}, {5, 1}};
  for (u32 s = 0; s < 3; ++s) {
    Seat(s, {0, 0, 0});
    g_PlayerSlots[s].steamIdLow = ids[s][0];
    g_PlayerSlots[s].steamIdHigh = ids[s][1];
  }
  EXPECT_EQ(Player_GetSpawnOrder(0), 2);
  EXPECT_EQ(Player_GetSpawnOrder(1), 1);
  EXPECT_EQ(Player_GetSpawnOrder(2), 0);
  EXPECT_EQ(Player_GetSpawnOrder(3), -1);
  EXPECT_EQ(Players_SlotBySteamId(7, 0), 1);
  EXPECT_EQ(Players_SlotBySteamId(0, 0), 3);  // a free slot has identity 0
  EXPECT_EQ(Players_FirstFreeSlot(), 3);
}

TEST_F(Roster, ClassBytesAndSeats) {
  g_ProfileData.words[0] = 0x0302;
  // Fewer than 2 pads: slot 0's class is the profile's.
  EXPECT_EQ(Player_GetClass(0), 2);
  Player_SetClass(1, 3);
  EXPECT_EQ(g_PackedClasses, 0x0302u);
  EXPECT_EQ(Player_GetClass(1), 3);
  Player_SetClass(0, 1);
  EXPECT_EQ(g_PackedClasses & 0xFF, 1u);
  EXPECT_EQ(Player_GetClass(0), 2);  // still the profile with fewer than 2 pads
  EXPECT_EQ(Profile_GetCharacterClass(), 0x0302u);
  EXPECT_EQ(Players_GetLocalSeatCount(), 2);
}

TEST_F(Roster, DisplayNames) {
  Seat(0, {0, 0, 0});
  Seat(1, {0, 0, 0});
  EXPECT_STREQ(Player_GetDisplayName(0), L"Player 0");
  EXPECT_EQ(Player_GetDisplayName(1), nullptr);
  Game_SetNetMode(kNetLocalCoop);
  EXPECT_STREQ(Player_GetDisplayName(1), L"Player 1");
  Game_SetNetMode(kNetOnline);
  EXPECT_STREQ(Player_GetDisplayName(1), L"Player 1");
  // A full-length slot name is cut to the 63 units the buffer holds.
  g_SteamRunning = 1;
  std::wmemset(g_PlayerSlots[1].name, L'n', kPlayerNameLength - 1);
  const wchar_t* shown = Player_GetDisplayName(1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::wcslen(shown), 63u);
}

TEST_F(Roster, RankNeverFalls) {
  g_ProfileData.words[0] = 0x0502;
  // Without the service (or a local player) nothing changes.
  EXPECT_EQ(Player_ShowLevelUp(), 5);
  Seat(0, {0, 0, 0});
  g_SteamRunning = 1;
  // No achievements or kills: the held steps stay, the word keeps the class.
  EXPECT_EQ(Player_ShowLevelUp(), 5);
  EXPECT_EQ(g_ProfileData.words[0], 0x0502u);
  g_ProfileData.words[0] = 0xFFFF0001;
  EXPECT_EQ(Player_ShowLevelUp(), 0);
  EXPECT_EQ(g_ProfileData.words[0], 0x0001u);  // bytes 2 and 3 cleared
}

TEST_F(Roster, CommsPhrasesAndFade) {
  Player_SetCommsPhrase(-1, 3);  // unknown sender: ignored
  Player_SetCommsPhrase(2, 5);
  EXPECT_STREQ(Player_GetCommsPhraseText(2), L"Need Help!");
  f32 sx = 0, sy = 0;
  const f32 gs = Gui_GetScale();  // the bubble scales with the GUI
  ASSERT_GT(gs, 0.0f);
  Player_GetCommsPhraseFade(2, &sx, &sy);
  EXPECT_FLOAT_EQ(sx, gs * 1.0f);
  Players_UpdateCommsTimers(1.5f);  // T = 4.5: the largest
  Player_GetCommsPhraseFade(2, &sx, &sy);
  EXPECT_NEAR(sx, gs * 1.4f, 1e-5f);
  Players_UpdateCommsTimers(2.25f);  // halfway back
  Player_GetCommsPhraseFade(2, &sx, &sy);
  EXPECT_NEAR(sy, gs * 1.2f, 1e-5f);
  Player_SetCommsPhrase(2, 9);
  EXPECT_EQ(Player_GetCommsPhraseText(2), nullptr);  // unknown phrase id
  Players_UpdateCommsTimers(7);
  EXPECT_EQ(Player_GetCommsPhrase(2), -1);
  EXPECT_EQ(Player_GetCommsPhraseText(2), nullptr);
  EXPECT_EQ(g_PlayerSlots[2].commsPhrase, 9);  // the id stays stored
}

TEST_F(Roster, AchievementSendsToARemotePlayer) {
  CActor* remote = Seat(1, {0, 0, 0});
  remote->flags |= kActorFlagRemote;
  g_PlayerSlots[1].steamIdLow = 0x1234;
  g_PlayerSlots[1].steamIdHigh = 0x10;
  // Nothing without the client and the statistics.
  Player_AwardAchievement(1, 40);
  EXPECT_EQ(NetEvents_Count(), 0);
  Net_SetSession(true, true);
  g_SteamRunning = 1;
  for (int i = 0; i < 9; ++i) Player_AwardAchievement(1, 40);
  EXPECT_EQ(NetEvents_Count(), 8);
  EXPECT_EQ(AchievementSends_Get(1, 40), 8u);
  for (NetEvent* e = g_NetEventQueue; e; e = e->next) {
    EXPECT_EQ(e->type, 17u);
    EXPECT_EQ(e->arg1, 0x1234u);
    EXPECT_EQ(e->arg2, 0x10u);
    EXPECT_FLOAT_EQ(e->position.x, 40);
  }
  Player_AwardAchievement(1, kAchievementCount);  // outside the table
  EXPECT_EQ(NetEvents_Count(), 8);
  AchievementSends_Clear();
  Achievements_ClearUnlocked();
  Seat(0, {0, 0, 0});  // a local player unlocks it here
  Players_AwardAchievement(41);
  EXPECT_EQ(NetEvents_Count(), 9);
  EXPECT_TRUE(Achievement_IsUnlocked(41));
  Achievements_ClearUnlocked();
}

TEST_F(Roster, PassesOverThePlayers) {
  CActor* a = Seat(0, {0, 0, 0});
  CActor* b = Seat(2, {0, 0, 0}, 0);
  a->bankedXp = 2;
  b->bankedXp = 1;
  a->health = 40.7f;
  Players_AddXpAll(30);
  EXPECT_EQ(a->xp, 30u);
  EXPECT_EQ(b->score, 30);
  EXPECT_EQ(Players_TotalScore(), 60);
  f32 health = 0, banked = 0;
  Players_GetCompletionBonus(&health, &banked);  // missions: the living only
  EXPECT_FLOAT_EQ(banked, 100000);
  EXPECT_FLOAT_EQ(health, 400000);
  Game_SetType(kGameSurvival);
  Players_GetCompletionBonus(&health, &banked);
  EXPECT_FLOAT_EQ(banked, 150000);
  EXPECT_FLOAT_EQ(health, 0);
  Players_ClearCharacterFlag();
  EXPECT_EQ(a->flags & kActorFlagPlayer, 0u);
  EXPECT_NE(a->flags & kActorFlagSpawnedPlayer, 0u);
  a->boostTimer = 3;
  Players_KillAll();
  EXPECT_FLOAT_EQ(a->health, 0);
  EXPECT_FLOAT_EQ(a->boostTimer, 0);
}

TEST_F(Roster, ActorPassWaitsForThePanelPauseAndHalt) {
  CActor* a = Seat(0, {0, 0, 0});
  struct {
    const char* what;
    u8* flag;
  } holds[] = {{"panel", &g_PerkPanelOpen}, {"pause", &g_GamePaused}, {"pause hold", &g_HoldPause}};
  // Each update of the actor advances its splat clock by the frame time.
  Players_UpdateActors(kTestDt);
  ASSERT_FLOAT_EQ(a->splatTimer, kTestDt);
  for (auto h : holds) {
    *h.flag = 1;
    Players_UpdateActors(kTestDt);
    EXPECT_FLOAT_EQ(a->splatTimer, kTestDt) << h.what;
    *h.flag = 0;
  }
  // Online the open panel does not stop the players.
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  g_PerkPanelOpen = 1;
  Players_UpdateActors(kTestDt);
  EXPECT_FLOAT_EQ(a->splatTimer, 2 * kTestDt);
  g_PerkPanelOpen = 0;
  Game_SetInGame(0);
}

TEST_F(Roster, LeaderboardValueKeepsTheSmallest) {
  // A single-player free play game: its board is 2.
  Game_SetType(kGameFreePlay);
  CActor* a = Seat(0, {0, 0, 0});
  g_PlayerSlots[0].steamIdLow = 3;
  struct Case {
    u32 low;
    i32 rank, board;
    bool stored;
    i32 kept;
  };
  for (const Case& c : {Case{3, 5, 9, false, -1},  // another board shown
                        Case{3, 2, 9, false, -1},  // the rank is no board
                        Case{4, 5, 2, false, -1},  // nobody of this game
                        Case{3, 5, 2, true, 5}, Case{3, 7, 2, false, 5}, Case{3, 3, 2, true, 3}}) {
    EXPECT_EQ(Player_StoreLeaderboardScore(c.low, 0, c.rank, c.board), c.stored) << c.rank << " " << c.board;
    EXPECT_EQ(a->leaderboardScore, c.kept);
  }
}

}  // namespace
