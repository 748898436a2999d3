// The host's state: what the host builds from its world and what a client
// makes of it, both halves in one process (the world is reset between the
// host's builds and the client's applying); the hostile rows a client
// refuses without a change.
#include <limits>
#include <map>
#include <set>

#include "hoststate_fixture.h"
#include "online/lobby.h"
#include "support/test_support.h"

using hoststate_test::HostStateBase;

namespace {

class HostState : public HostStateBase {
 protected:
  static std::vector<u8> Raw(const HostStatePacket& p) { return netfuzz::Bytes(p); }
  static u8 RecordByte(const HostStatePacket& p, int slot, int offset) {
    return Raw(p)[55 + 50 * slot + offset];
  }
  static u32 RecordWord(const HostStatePacket& p, int slot, int offset) {
    u32 w;
    std::memcpy(&w, Raw(p).data() + 55 + 50 * slot + offset, 4);
    return w;
  }
};

}  // namespace

TEST_F(HostState, SeventyEightObjectsInThreeBuildsAndTheSeventyNinthWaits) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  std::vector<u32> ids;
  std::map<u32, std::pair<i16, i16>> where;
  for (int i = 0; i < 79; ++i) {
    CActor* z = Zombie(-300.0f + 7.5f * static_cast<f32>(i), 100.0f + static_cast<f32>(i % 5) * 10.5f);
    ASSERT_NE(z, nullptr);
    ids.push_back(z->id);
    where[z->id] = {static_cast<i16>(z->position.x), static_cast<i16>(z->position.z)};
  }
  std::vector<HostStatePacket> sent;
  std::set<u32> carried;
  for (int b = 0; b < 3; ++b) {
    sent.push_back(Build());
    EXPECT_EQ(sent.back().objectStart, 26 * b);
    for (const NetObjectEntry& e : sent.back().objects) {
      const u32 id = e.actorId;  // (a packed field)
      if (!id) continue;
      carried.insert(id);
      EXPECT_EQ(e.posX, where[id].first);
      EXPECT_EQ(e.posZ, where[id].second);
      EXPECT_EQ(e.health, 100);
    }
  }
  EXPECT_EQ(carried.size(), 78u);
  // The walk starts at the newest: the first one spawned finds the table full.
  EXPECT_EQ(carried.count(ids[0]), 0u);
  EXPECT_EQ(NetObjects_FindById(ids[0]), -1);
  EXPECT_EQ(Build().objectStart, 0) << "the thirds cycle";
  // A freed entry takes it in.
  CActor* gone = Actor_FindById(ids[78]);
  Actor_Destroy(gone);
  delete gone;
  Build();
  EXPECT_GE(NetObjects_FindById(ids[0]), 0);

  // The client: all 78 after the three states, where the host had them.
  AsClient();
  for (const HostStatePacket& p : sent) ASSERT_TRUE(Apply(p));
  EXPECT_EQ(CountActors([](const CActor* a) { return Actor_IsEnemy(a); }), 78);
  for (u32 id : carried) {
    CActor* a = Actor_FindById(id);
    ASSERT_NE(a, nullptr) << id;
    EXPECT_TRUE(Actor_IsNamed(a, "zombiewhite"));
    EXPECT_FLOAT_EQ(a->netPosition.x, where[id].first);
    EXPECT_FLOAT_EQ(a->netPosition.z, where[id].second);
  }
  // The host's players came with them: A made as a remote player.
  const i32 slotA = Players_SlotBySteamId(static_cast<u32>(A()), static_cast<u32>(A() >> 32));
  ASSERT_GE(slotA, 0);
  EXPECT_TRUE(Actor_TestFlag26(Player_GetActor(static_cast<u32>(slotA))));
  EXPECT_EQ(g_NetGameCounts.statesApplied, 3u);
}

TEST_F(HostState, DeadZombieStaysElevenBuildsThenItsEntryIsFreed) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  CActor* z = Zombie(100, 100);
  ASSERT_NE(z, nullptr);
  Build();
  const i32 entry = NetObjects_FindById(z->id);
  ASSERT_GE(entry, 0);
  Actor_ApplyDamage(z, 1.0e6f, Player_GetActor(0), nullptr, 0);
  ASSERT_LE(z->health, 0);
  for (int b = 1; b <= 11; ++b) {
    Build();
    EXPECT_EQ(NetObjects_FindById(z->id), entry) << "build " << b;
  }
  Build();
  EXPECT_EQ(NetObjects_FindById(z->id), -1);
  Build();
  EXPECT_EQ(NetObjects_FindById(z->id), -1) << "it does not come back";
  // A living one keeps its entry.
  CActor* alive = Zombie(-100, 50);
  for (int b = 0; b < 20; ++b) Build();
  EXPECT_GE(NetObjects_FindById(alive->id), 0);
}

TEST_F(HostState, AnIdChangeDeletesTheOldObjectFirst) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  const Vec3 at{120, 0, -80};
  CActor* kit = World_SpawnPickup(&at, "medkit");
  ASSERT_NE(kit, nullptr);
  const u32 kitId = kit->id;
  const HostStatePacket first = Build();
  ASSERT_EQ(NetObjects_FindById(kitId), 0);
  Actor_Destroy(kit);
  delete kit;
  EXPECT_EQ(NetObjects_FindById(kitId), -1) << "a destroyed actor leaves the table";
  const u32 zombieId = Zombie(-60, 40)->id;
  Build();
  Build();
  const HostStatePacket fourth = Build();
  ASSERT_EQ(fourth.objectStart, 0);
  ASSERT_EQ(u32{fourth.objects[0].actorId}, zombieId);

  AsClient();
  ASSERT_TRUE(Apply(first));
  ASSERT_NE(Actor_FindById(kitId), nullptr);
  EXPECT_TRUE(Actor_IsCollectible(Actor_FindById(kitId)));
  ASSERT_TRUE(Apply(fourth));
  EXPECT_EQ(Actor_FindById(kitId), nullptr);
  ASSERT_NE(Actor_FindById(zombieId), nullptr);
  EXPECT_TRUE(Actor_IsEnemy(Actor_FindById(zombieId)));
}

TEST_F(HostState, StaleAndGarbledSequencesAreDroppedAndDoNotSilenceTheTimeOut) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  HostStatePacket p = Build();
  AsClient();
  p.sequence = 9;
  ASSERT_TRUE(Apply(p));
  EXPECT_EQ(g_HostStateSeqReceived, 9u);
  // (The network step counts the silence; it is not built here yet.)
  g_ClientNetState.hostSilence = 5.0f;
  p.sequence = 7;
  EXPECT_TRUE(Apply(p));
  EXPECT_EQ(g_HostStateSeqReceived, 9u);
  EXPECT_FLOAT_EQ(g_ClientNetState.hostSilence, 5.0f) << "a stale state is not hearing from the host";
  p.sequence = 9;
  EXPECT_TRUE(Apply(p));
  EXPECT_FLOAT_EQ(g_ClientNetState.hostSilence, 0.0f);
  EXPECT_EQ(g_NetGameCounts.statesApplied, 2u);
  EXPECT_EQ(g_NetGameCounts.statesStale, 1u);

  // A garbled high sequence: everything after it is stale, and the silence
  // runs on past the time-out.
  p.sequence = 0xFFFFFFFFu;
  ASSERT_TRUE(Apply(p));
  for (u32 i = 0; i < 20 * 19 + 2; ++i) {
    g_ClientNetState.hostSilence += 1.0f / 19.0f;
    p.sequence = 10 + i;
    Apply(p);
  }
  EXPECT_GT(g_ClientNetState.hostSilence, 20.0f);
  EXPECT_EQ(g_NetGameCounts.statesApplied, 3u);

  // The next game takes its first state at any sequence.
  Game_SetInGame(0);
  p.stateCode = 1;
  p.sequence = 3;
  ASSERT_TRUE(Apply(p));
  EXPECT_EQ(g_HostStateSeqReceived, 3u);
  EXPECT_EQ(g_NetGameCounts.statesApplied, 4u);
  Net_LogGameTotals();
  EXPECT_TRUE(Console_Contains(L"Net game: states applied 4, stale 383, client updates applied 0"));
}

TEST_F(HostState, TwentySecondsOfStaleStatesEndTheClientsGame) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  HostStatePacket p = Build();
  AsClient();
  p.sequence = 0xFFFFFFFFu;
  ASSERT_TRUE(Apply(p));
  for (u32 frame = 0; frame < 60 * 20 + 30 && Net_IsOnlineGame(); ++frame) {
    p.sequence = frame;
    Apply(p);
    Steam_RunFrame(1.0f / 60.0f);
  }
  EXPECT_FALSE(Net_IsOnlineGame());
}

TEST_F(HostState, StateCodesPauseRestartAndTheSharedPerkChoice) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  EXPECT_EQ(u16{Build().stateCode}, 1);
  Game_SetPaused(true);
  EXPECT_EQ(u16{Build().stateCode}, 5);
  Settings_SetMinimalHudPause(1);
  EXPECT_EQ(u16{Build().stateCode}, 7);
  // (The rules set the flag when the level's goal is met.)
  g_Rules.levelCompleted = 1;
  EXPECT_EQ(u16{Build().stateCode}, 6) << "a completed level wins over the pause";
  Settings_SetMinimalHudPause(0);
  Game_SetPaused(false);
  g_Rules.levelCompleted = 0;
  HostStatePacket p = Build();

  AsClient();
  struct Row {
    u16 code;
    bool clearPerkFirst;  // the perk panel took the choice
    bool paused, perkChoice, code7;
  } rows[] = {
      {5, false, true, false, false}, {7, false, true, true, true},   {7, true, true, false, true},
      {6, false, false, false, false}, {7, false, true, true, true}, {1, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    if (r.clearPerkFirst) g_HostSharedPerkChoice = 0;
    p.stateCode = r.code;
    ASSERT_TRUE(Apply(p));
    EXPECT_EQ(g_GamePaused != 0, r.paused);
    EXPECT_EQ(g_HostSharedPerkChoice != 0, r.perkChoice);
    EXPECT_EQ(Net_IsHostStateCode7(), r.code7);
  }
  // Code 1 in a running game restarts it only once its level is complete.
  p.sequence = 50;
  ASSERT_TRUE(Apply(p));
  p.sequence = 3;
  Apply(p);
  EXPECT_EQ(g_HostStateSeqReceived, 50u) << "no restart: a stale state";
  g_Rules.levelCompleted = 1;
  Apply(p);
  EXPECT_EQ(g_HostStateSeqReceived, 3u) << "restarted: the first state of the next level";
  // The level load clears the choice and the last code.
  p.stateCode = 7;
  p.sequence = 4;
  Apply(p);
  ASSERT_TRUE(Net_IsHostStateCode7() && g_HostSharedPerkChoice);
  Net_ResetLevelFlags();
  EXPECT_FALSE(Net_IsHostStateCode7());
  EXPECT_EQ(g_HostSharedPerkChoice, 0);
}

TEST_F(HostState, GoldenPlayerBytes) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  CActor* a = Player_GetActor(0);
  CActor* b = Player_GetActor(1);
  ASSERT_TRUE(a && b);
  for (int i = 0; i < 65; ++i) {
    CActor* boss = Zombie(200, 200, "butcher");
    ASSERT_TRUE(boss && Actor_IsBoss(boss));
    Actor_Kill(boss, a, nullptr, 0);
    Actor_Destroy(boss);
    delete boss;
  }
  EXPECT_EQ(a->bossKills, 65);
  Build();  // the states go out all the time; the pick-up comes between two
  Actor_SelectWeapon(a, 23, true, true, true);
  ASSERT_EQ(a->weapon, 23);
  // B follows achievement 12 (its update says so) and placed three rammers.
  ClientUpdatePacket u = Update();
  u.trackedAchievement = 12;
  ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
  for (int i = 0; i < 3; ++i) {
    const Vec3 at{b->position.x + 10, 0, b->position.z};
    CActor* pickup = World_SpawnPickup(&at, "thumperpickup");
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(Actor_CollectPickup(b, pickup, true));
  }
  Player_Remove(2);

  const HostStatePacket p = Build();
  EXPECT_EQ(RecordByte(p, 0, 5), 1 << 2) << "65 boss kills, alive";
  EXPECT_EQ(RecordByte(p, 0, 16), 0x80 | 23) << "row 23, taken up now";
  EXPECT_EQ(RecordWord(p, 0, 31), 0u) << "the host's own player tracks nothing";
  EXPECT_EQ(RecordWord(p, 1, 31), 3u) << "B's tracked achievement";
  for (int offset = 0; offset < 50; ++offset) EXPECT_EQ(RecordByte(p, 2, offset), offset == 5 ? 2 : 0) << offset;
  EXPECT_EQ(RecordByte(Build(), 0, 16), 23) << "the take-up goes out once";
}

TEST_F(HostState, APlayerWhoLeftIsRemovedOnceAndNeverMadeAgain) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  Seat(2, C(), false);
  const HostStatePacket three = Build();
  Player_Remove(2);
  const HostStatePacket left = Build();
  EXPECT_EQ(u64{left.slotIds[2]}, C()) << "the id stays for the clients to remove by";
  EXPECT_EQ(left.players[2].lifeAndBossKills, 2);

  AsClient();
  ASSERT_TRUE(Apply(three));
  const u32 cLow = static_cast<u32>(C()), cHigh = static_cast<u32>(C() >> 32);
  ASSERT_GE(Players_SlotBySteamId(cLow, cHigh), 0);
  ASSERT_EQ(Players_Count(), 3);
  ASSERT_TRUE(Apply(left));
  EXPECT_EQ(Players_SlotBySteamId(cLow, cHigh), -1);
  EXPECT_EQ(Players_Count(), 2);
  const u32 made = g_ActorNextId;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Apply(left));
    EXPECT_EQ(Players_Count(), 2) << i;
  }
  EXPECT_EQ(g_ActorNextId, made) << "no character made for a player who left";
}

TEST_F(HostState, HostileRowsChangeNothing) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  Zombie(150, -90);
  const Vec3 at{-40, 0, 60};
  ASSERT_NE(World_SpawnPickup(&at, "medkit"), nullptr);
  const HostStatePacket base = Build();
  const RegObject* hero = RegObject_FindByName("hero");
  ASSERT_NE(hero, nullptr);
  u32 noDefinition = 0;
  while (RegObject_FindById(noDefinition)) ++noDefinition;
  ASSERT_LE(noDefinition, 255u);
  // A definition whose model is not there.
  const char kNoModel[] = "[nomodel]\nOBJECTNAME=nomodel;\nFILENAME=models\\nomodel\\nomodel;\n";
  ASSERT_EQ(RegObject_ParseBuffer(kNoModel, sizeof kNoModel - 1, "test"), 1);
  const RegObject* noModel = RegObject_FindByName("nomodel");
  ASSERT_TRUE(noModel && noModel->index <= 255u && !Cal3DActor_FindByName("nomodel"));

  AsClient();
  ASSERT_TRUE(Apply(base));
  ASSERT_EQ(Players_Count(), 2);
  auto newEntry = [&](HostStatePacket* p, u8 definition, u8 mode) {
    NetObjectEntry& e = p->objects[20];
    e = NetObjectEntry{};
    e.actorId = 777777;
    e.posX = 30;
    e.posZ = 30;
    e.definition = definition;
    e.health = 100;
    e.mode = mode;
  };
  auto newPlayer = [&](HostStatePacket* p, u8 classAndLevel, u8 life) {
    p->slotIds[2] = C();
    p->players[2] = base.players[0];
    p->players[2].classAndLevel = classAndLevel;
    p->players[2].lifeAndBossKills = life;
  };
  struct Row {
    const char* what;
    u64 sender;
    bool taken;
    std::function<void(HostStatePacket*)> edit;
  } rows[] = {
      {"table offset 27", A(), false, [](HostStatePacket* p) { p->objectStart = 27; }},
      {"table offset 77", A(), false, [](HostStatePacket* p) { p->objectStart = 77; }},
      {"table offset 255", A(), false, [](HostStatePacket* p) { p->objectStart = 255; }},
      {"class 15", A(), true, [&](HostStatePacket* p) { newPlayer(p, 0x1F, 0); }},
      {"a new player who left", A(), true, [&](HostStatePacket* p) { newPlayer(p, 0x10, 2); }},
      {"weapon row 127", A(), true, [](HostStatePacket* p) { p->players[0].weaponAndTakeUp = 127; }},
      {"perk 200", A(), true, [](HostStatePacket* p) { p->players[0].perk = 200; }},
      {"not-a-number yaw", A(), true,
       [](HostStatePacket* p) { p->players[0].yaw = std::numeric_limits<f32>::quiet_NaN(); }},
      {"a new player with a not-a-number yaw", A(), true,
       [&](HostStatePacket* p) {
         newPlayer(p, 0x10, 0);
         p->players[2].yaw = std::numeric_limits<f32>::infinity();
       }},
      {"byte 15 = 200", A(), true, [&](HostStatePacket* p) { newEntry(p, static_cast<u8>(hero->index), 200); }},
      {"a definition index without object", A(), true,
       [&](HostStatePacket* p) { newEntry(p, static_cast<u8>(noDefinition), 0); }},
      {"a definition without a model", A(), true,
       [&](HostStatePacket* p) { newEntry(p, static_cast<u8>(noModel->index), 0); }},
      {"an object with a player's id", A(), true,
       [&](HostStatePacket* p) {
         newEntry(p, static_cast<u8>(hero->index), 0);
         p->objects[20].actorId = Player_GetActor(0)->id;
       }},
      {"achievement -1", A(), true, [](HostStatePacket* p) { p->events[0] = NetEventRecord{17, 0, 0, 0, -1, 0, 0, 0}; }},
      {"achievement 135", A(), true, [](HostStatePacket* p) { p->events[0] = NetEventRecord{17, 0, 0, 0, 135, 0, 0, 0}; }},
      {"achievement 32767", A(), true,
       [](HostStatePacket* p) { p->events[1] = NetEventRecord{17, 0, 0, 0, 32767, 0, 0, 0}; }},
      {"a not-a-number pause timer", A(), true,
       [](HostStatePacket* p) { p->pauseTimer = std::numeric_limits<f32>::quiet_NaN(); }},
      {"a state from a member not the owner", C(), false, [](HostStatePacket*) {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HostStatePacket p = base;
    r.edit(&p);
    const std::string before = Snapshot();
    const std::vector<u8> bytes = netfuzz::Bytes(p);
    EXPECT_EQ(Net_HandlePacket(r.sender, bytes.data(), static_cast<u32>(bytes.size())), r.taken);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_EQ(Players_Count(), 2);
}

TEST_F(HostState, StatesReachTheClientOverTheService) {
  ASSERT_TRUE(lobby().Ready());
  ASSERT_TRUE(Net_InitCompression());
  testing_support::FixedTime time(20000);
  AsHost();
  Seat(2, C(), false);
  CActor* z = Zombie(80, -40);
  ASSERT_NE(z, nullptr);
  const u32 zombieId = z->id;
  // B's update in order: its next state carries sequence 1.
  const ClientUpdatePacket u = Update();
  ASSERT_TRUE(Player_ApplyClientUpdate(1, &u));
  Timer_Tick();
  Net_HostSendState(1.0f / 60.0f);
  EXPECT_EQ(NetPackets_Count(), 2) << "one for each remote player";
  time.AdvanceMs(20);
  Timer_Tick();
  Net_HostSendState(1.0f / 60.0f);
  EXPECT_EQ(NetPackets_Count(), 1) << "one sent; the next state is not due yet";
  time.AdvanceMs(40);
  Timer_Tick();
  Net_HostSendState(1.0f / 60.0f);
  EXPECT_EQ(NetPackets_Count(), 2) << "the other sent, the next state queued";
  NetPackets_Clear();

  AsClient();
  u32 size = 0;
  ASSERT_TRUE(lobby().PumpUntil([&] { return lobby().b()->IsP2PPacketAvailable(&size, kGameChannel); }));
  EXPECT_LT(size, sizeof(HostStatePacket)) << "sent compressed";
  CVexleyClient_ReceiveNetworkData();
  EXPECT_EQ(Transport_GetCounts().refused, 0u);
  EXPECT_EQ(g_NetGameCounts.statesApplied, 1u);
  EXPECT_EQ(g_HostStateSeqReceived, 1u);
  EXPECT_NE(Actor_FindById(zombieId), nullptr);
  EXPECT_EQ(Players_Count(), 3);
}

TEST_F(HostState, ObjectsAreMadeByTheirDefinitionAndLeaveWithTheirExceptions) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  const Vec3 p[] = {{100, 0, 40}, {-120, 0, 60}, {60, 0, -140}, {-80, 0, -60}, {150, 0, 150}, {-150, 0, 120},
                    {30, 0, 170}, {-30, 0, -170}};
  CActor* zombie = Zombie(200, -100);
  CActor* kit = World_SpawnPickup(&p[0], "medkit");
  CActor* gun = World_SpawnWeaponPickup(&p[1], 5);
  CTurret* sentry = Turret_Deploy(&p[2], nullptr, 0, 60.0f);
  CThumper* thumper = Thumper_Create(&p[3], nullptr, 60.0f);
  CTurbine* turbine = Turbine_Create(&p[4], nullptr, 60.0f);
  CActor* medic = World_SpawnMedicNpc(&p[5], 90);
  CActor* ally = World_SpawnPlayerActor(&p[6], "hero", 9.5f, 0, 3, nullptr);
  CActor* victim = World_SpawnVictimNpc(&p[7], 0);
  ASSERT_TRUE(zombie && kit && gun && sentry && thumper && turbine && medic && ally && victim);
  const u32 zombieId = zombie->id, kitId = kit->id, gunId = gun->id, sentryId = sentry->model->id,
            thumperId = thumper->actor->id, turbineId = turbine->actor->id, medicId = medic->id, allyId = ally->id,
            victimId = victim->id;
  const HostStatePacket first = Build();
  for (u32 id : {zombieId, kitId, gunId, sentryId, thumperId, turbineId, medicId, allyId, victimId}) {
    const i32 e = NetObjects_FindById(id);
    EXPECT_TRUE(e >= 0 && e < kNetObjectsPerState) << id;
  }
  // The zombie dies; twelve builds later its entry is free. Meanwhile the
  // pickup is taken and the devices end.
  Actor_ApplyDamage(zombie, 1.0e6f, Player_GetActor(0), nullptr, 0);
  ASSERT_TRUE(Anim_IsReactionOrDeath(zombie->animationId));
  std::vector<HostStatePacket> firstThirds;
  for (int b = 2; b <= 13; ++b) {
    if (b == 13) {
      Actor_Destroy(kit);
      delete kit;
      Thumper_DeleteAll();
      Turbine_DeleteAll();
      Turret_DeleteAll();
    }
    const HostStatePacket s = Build();
    if (s.objectStart == 0) firstThirds.push_back(s);
  }
  ASSERT_EQ(firstThirds.size(), 4u);
  EXPECT_EQ(NetObjects_FindById(zombieId), -1);

  AsClient();
  ASSERT_TRUE(Apply(first));
  ASSERT_TRUE(Actor_FindById(kitId) && Actor_IsCollectible(Actor_FindById(kitId)));
  ASSERT_TRUE(Actor_FindById(gunId) && Actor_IsWeaponObject(Actor_FindById(gunId)));
  EXPECT_EQ(Actor_FindById(gunId)->weapon, 5);
  ASSERT_NE(Turret_FindById(sentryId), nullptr);
  EXPECT_FALSE(Turret_FindById(sentryId)->stopped);
  EXPECT_EQ(Turret_FindById(sentryId)->shotsLeft, 100);
  ASSERT_TRUE(g_Thumpers && g_Thumpers->actor && g_Thumpers->actor->id == thumperId);
  EXPECT_NE(Turbine_FindByActorId(turbineId), nullptr);
  ASSERT_NE(Actor_FindById(medicId), nullptr);
  EXPECT_EQ(Actor_FindById(medicId)->objectKind, kKindMedicNpc);
  ASSERT_NE(Actor_FindById(allyId), nullptr);
  EXPECT_EQ(Actor_FindById(allyId)->objectKind, kKindAllyCopy);
  EXPECT_EQ(Actor_FindById(allyId)->weapon, 3);
  ASSERT_NE(Actor_FindById(victimId), nullptr);
  EXPECT_EQ(Actor_FindById(victimId)->objectKind, kKindVictimNpc);
  ASSERT_TRUE(Actor_FindById(zombieId) && Actor_IsEnemy(Actor_FindById(zombieId)));
  // The zombie falls on the client too.
  ASSERT_TRUE(Apply(firstThirds[2]));
  EXPECT_LE(Actor_FindById(zombieId)->health, 0);
  EXPECT_TRUE(Anim_IsReactionOrDeath(Actor_FindById(zombieId)->animationId));
  // Their entries empty: the pickup and the devices go, the sentry gun ends
  // by itself, the falling zombie plays out.
  ASSERT_TRUE(Apply(firstThirds[3]));
  EXPECT_EQ(Actor_FindById(kitId), nullptr);
  EXPECT_EQ(Thumper_Count(), 0);
  EXPECT_EQ(Turbine_Count(), 0);
  EXPECT_NE(Turret_FindById(sentryId), nullptr);
  EXPECT_NE(Actor_FindById(zombieId), nullptr);
  for (u32 id : {gunId, medicId, allyId, victimId}) EXPECT_NE(Actor_FindById(id), nullptr) << id;
}

TEST_F(HostState, TheFirstTakenStateAnnouncesAJoiner) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  HostStatePacket p = Build();
  AsClient();
  p.sequence = 5;
  ASSERT_TRUE(Apply(p));
  // The lobby's join button set the flag; the network step counts its time.
  g_JoinState.joining = 1;
  g_JoinState.timer = 4.0f;
  i32 sends = 0, bytes = 0;
  Lobby_LastSentChat(nullptr, &sends);
  const i32 before = sends;
  p.sequence = 3;
  Apply(p);
  Lobby_LastSentChat(nullptr, &sends);
  EXPECT_EQ(sends, before) << "a stale state announces nothing";
  EXPECT_EQ(g_JoinState.joining, 1);
  p.sequence = 6;
  ASSERT_TRUE(Apply(p));
  const std::wstring line = Lobby_LastSentChat(&bytes, &sends);
  EXPECT_EQ(sends, before + 1);
  EXPECT_NE(line.find(L" has joined the game."), std::wstring::npos) << std::string(line.begin(), line.end());
  EXPECT_EQ(bytes, static_cast<i32>((line.size() + 1) * 2));
  EXPECT_EQ(g_JoinState.joining, 0);
  EXPECT_FLOAT_EQ(g_JoinState.timer, 0.0f);
  ASSERT_TRUE(Apply(p));
  Lobby_LastSentChat(nullptr, &sends);
  EXPECT_EQ(sends, before + 1);
}

// Carol asks to join the running game: the host seats her with item 9, and
// on her machine the first state seats her as the player she drives (the
// others as remote players), holding the item, so that her updates go out.
TEST_F(HostState, AJoinerDrivesTheCharacterTheHostSeatedForHer) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  Lobby_RefreshPeers();
  ASSERT_TRUE(Net_HandleJoinRequest(C(), NetMsg_JoinRequest(lobby().id)));
  const i32 hostSlot = Players_SlotBySteamId(static_cast<u32>(C()), static_cast<u32>(C() >> 32));
  ASSERT_GE(hostSlot, 0);
  ASSERT_TRUE(Player_GetActor(static_cast<u32>(hostSlot))->itemOwned[9]);
  HostStatePacket p = Build();

  // Carol's machine: the game started from the lobby's present members, of
  // whom she was not one.
  AsMember(lobby().c());
  g_JoinState.joining = 1;
  ClientUpdatePacket u{};
  EXPECT_FALSE(Net_FillClientUpdate(&u)) << "nobody to drive yet";
  ASSERT_TRUE(Apply(p));
  for (const u64 id : {A(), B(), C()}) {
    const i32 slot = Players_SlotBySteamId(static_cast<u32>(id), static_cast<u32>(id >> 32));
    ASSERT_GE(slot, 0) << id;
    EXPECT_EQ(Player_IsLocal(static_cast<u32>(slot)), id == C()) << id;
  }
  const CActor* carol = Players_FirstLocalActor();
  ASSERT_NE(carol, nullptr);
  EXPECT_TRUE(carol->itemOwned[9]);
  EXPECT_TRUE(Net_FillClientUpdate(&u));
}

// After a round's end the results screen takes the players' player-character
// flag away; the host's own player must still not go out as an object (the
// client would find its copy of that player by the id and refuse the entry).
TEST_F(HostState, PlayersAreNoObjectsOnTheResultsScreen) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  const CActor* z = Zombie(120, 80);
  ASSERT_NE(z, nullptr);
  const u32 zombieId = z->id;
  Players_ClearCharacterFlag();
  std::vector<HostStatePacket> sent;
  for (int b = 0; b < 3; ++b) sent.push_back(Build());
  std::set<u32> carried;
  for (const HostStatePacket& p : sent)
    for (const NetObjectEntry& e : p.objects) {
      const u32 id = e.actorId;  // (a packed field)
      if (id) carried.insert(id);
    }
  EXPECT_EQ(carried, std::set<u32>{zombieId});
  AsClient();
  for (HostStatePacket& p : sent) ASSERT_TRUE(Apply(p));
  EXPECT_FALSE(Console_Contains(L"of the host state refused"));
  EXPECT_NE(Actor_FindById(zombieId), nullptr);
}
