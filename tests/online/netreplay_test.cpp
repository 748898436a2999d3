// A client's replay of the host's game events: which routine each type
// calls with which arguments, what it does for actors, turrets and players
// it does not know, and what the game's routines make of a few.
#include <limits>

#include "hoststate_fixture.h"
#include "online/netevent.h"
#include "sound/sound.h"

using hoststate_test::HostStateBase;

namespace {

std::string V(const Vec3& v) {
  std::ostringstream s;
  s << '(' << v.x << ',' << v.y << ',' << v.z << ')';
  return s.str();
}

// Writes each call as one line.
class Recorder : public NetEventEffects {
 public:
  std::string calls;
  void Explosion(u32 type, const Vec3& at, const Vec3& d) override { Add("explosion", type, V(at), V(d)); }
  void Seeker(const Vec3& at) override { Add("seeker", V(at)); }
  void Bolt(const Vec3& start, const Vec3& d) override { Add("bolt", V(start), V(d)); }
  void Flash(const Vec3& at) override { Add("flash", V(at)); }
  void EnemyShoot(CActor* a) override { Add("enemyshoot", a->id); }
  void FireWeapon(CActor* a) override { Add("fire", a->id); }
  void KillDebris(const Vec3& at, const Vec3& d) override { Add("debris", V(at), V(d)); }
  void TurretFire(CTurret* t) override { Add("turret", t->model->id); }
  void BouncingBetty(CActor* trigger) override { Add("betty", trigger->id); }
  void GasBottleDebris(const Vec3& at) override { Add("gasbottle", V(at)); }
  void GoreBurst(const Vec3& at, const Vec3& d) override { Add("gore", V(at), V(d)); }
  void HitBlood(CActor* a, const Vec3& d) override { Add("blood", a->id, V(d)); }
  void HitPlayer(i32 slot, f32 damage, const Vec3& d) override { Add("hitplayer", slot, damage, V(d)); }
  void HitBarricade(const Vec3& at, f32 damage, u8 fence) override { Add("barricade", V(at), damage, int(fence)); }
  void Unlock(i32 achievement) override { Add("unlock", achievement); }
  void ItemPickup(const Vec3& at) override { Add("pickup", V(at)); }
  void BossDies() override { Add("bossdies"); }
  void ChainsawBoss(const Vec3& at) override { Add("chainsaw", V(at)); }
  void AttackSound(CActor* a) override { Add("attack", a->id); }
  void XpAward(const Vec3& at, i32 amount, bool frag) override { Add("xp", V(at), amount, int(frag)); }
  void Shockwave(const Vec3& at) override { Add("shockwave", V(at)); }

 private:
  template <class... T>
  void Add(const char* name, const T&... args) {
    std::ostringstream s;
    s << name;
    ((s << ' ' << args), ...);
    calls += s.str() + ";";
  }
};

class NetEventReplay : public HostStateBase {
 protected:
  // The client with a zombie, an ally copy, a medic, a pickup, a sentry gun
  // and A's player in slot 1.
  void MakeClientWorld() {
    AsClient();
    ASSERT_NE(Seat(1, A(), false), nullptr);
    zombie = Zombie(100, 100);
    const Vec3 p{-50, 0, 70};
    ally = World_SpawnPlayerActor(&p, "hero", 9.5f, 0, 3, nullptr);
    medic = World_SpawnMedicNpc(&p, 0);
    pickup = World_SpawnPickup(&p, "medkit");
    turret = Turret_Deploy(&p, nullptr, 0, 7.5f);
    ASSERT_TRUE(zombie && ally && medic && pickup && turret && turret->model);
  }
  std::string Replay(const NetEventRecord& r) {
    Recorder rec;
    NetState_ApplyEvent(&r, &rec);
    return rec.calls;
  }
  static NetEventRecord Event(u16 type, u32 arg1 = 0, u32 arg2 = 0, i16 x = 12, i16 z = -7, f32 vx = 3, f32 vz = 4) {
    return NetEventRecord{type, 0, arg1, arg2, x, z, vx, vz};
  }
  CActor* zombie = nullptr;
  CActor* ally = nullptr;
  CActor* medic = nullptr;
  CActor* pickup = nullptr;
  CTurret* turret = nullptr;
};

}  // namespace

TEST_F(NetEventReplay, EachTypeCallsItsRoutineWithItsArguments) {
  ASSERT_TRUE(lobby().Ready());
  MakeClientWorld();
  const std::string P = "(12,0,-7)", D = "(0.6,0,0.8)";
  const u32 z = zombie->id, al = ally->id, me = medic->id, pk = pickup->id, tu = turret->model->id;
  const u32 aLow = static_cast<u32>(A()), aHigh = static_cast<u32>(A() >> 32);
  const u32 bLow = static_cast<u32>(B()), bHigh = static_cast<u32>(B() >> 32);
  const u32 unknown = 4040404;
  const auto id = [](u32 n) { return std::to_string(n); };
  struct Row {
    NetEventRecord event;
    std::string calls;
  } rows[] = {
      {Event(0), ""},
      {Event(1, 256), "explosion 256 " + P + " " + D + ";"},
      {Event(2), "seeker " + P + ";"},
      {Event(3), "bolt " + P + " " + D + ";"},
      {Event(4), ""},
      {Event(5), "flash " + P + ";"},
      {Event(6, z), "enemyshoot " + id(z) + ";"},
      {Event(6, al), ""},
      {Event(6, unknown), ""},
      {Event(7, z), "enemyshoot " + id(z) + ";"},
      {Event(7, al), "fire " + id(al) + ";"},
      {Event(7, me), "fire " + id(me) + ";"},
      {Event(7, pk), ""},
      {Event(7, unknown), ""},
      {Event(8), "debris " + P + " " + D + ";"},
      {Event(9, tu), "turret " + id(tu) + ";"},
      {Event(9, z), ""},
      {Event(10), ""},
      {Event(11, pk), "betty " + id(pk) + ";"},
      {Event(11, unknown), ""},
      {Event(12), "gasbottle " + P + ";"},
      {Event(13), "gore " + P + " " + D + ";"},
      {Event(14, z), "blood " + id(z) + " " + D + ";"},
      {Event(14, unknown), ""},
      {Event(15, aLow, aHigh, 35), "hitplayer 1 35 " + D + ";"},
      {Event(15, aLow + 1, aHigh, 35), ""},
      {Event(15, 0, 0, 35), ""},
      {Event(16), "barricade " + P + " 100 0;"},
      {Event(16, 1), "barricade " + P + " 20 1;"},
      {Event(16, 0, 1), "barricade " + P + " 20 1;"},
      {Event(17, 0, 0, 12, 0, 0, 0), "unlock 12;"},
      {Event(17, bLow, bHigh, 12, 0, 0, 0), "unlock 12;"},
      {Event(17, aLow, aHigh, 12, 0, 0, 0), ""},
      {Event(17, 0, 0, -1, 0, 0, 0), ""},
      {Event(17, 0, 0, 135, 0, 0, 0), ""},
      {Event(17, 0, 0, 32767, 0, 0, 0), ""},
      {Event(18), "pickup " + P + ";"},
      {Event(19, z), "bossdies;"},
      {Event(20, z), "chainsaw " + P + ";"},
      {Event(21), ""},
      {Event(22, z), "attack " + id(z) + ";"},
      {Event(22, unknown), ""},
      {Event(23, 150), "xp " + P + " 150 0;"},
      {Event(23, static_cast<u32>(-100), 0xFFFFFFFFu), "xp " + P + " -100 0;"},
      {Event(24, 150), "xp " + P + " 150 1;"},
      {Event(25), "shockwave " + P + ";"},
      {Event(26), ""},
      {Event(0xFFFF), ""},
      // A zero vector leaves the direction zero; a value that is not a
      // number drops the event.
      {Event(13, 0, 0, 12, -7, 0, 0), "gore " + P + " (0,0,0);"},
      {Event(13, 0, 0, 12, -7, std::numeric_limits<f32>::quiet_NaN(), 1), ""},
      {Event(1, 256, 0, 12, -7, 1, std::numeric_limits<f32>::infinity()), ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.event.type << " arg " << r.event.arg1);
    EXPECT_EQ(Replay(r.event), r.calls);
  }
  // Only a client replays.
  Net_SetSession(true, true);
  EXPECT_EQ(Replay(Event(5)), "");
  Net_SetSession(false, true);
  EXPECT_EQ(Replay(Event(5)), "");
}

TEST_F(NetEventReplay, APlayerHitGoesByIdAndDamage) {
  ASSERT_TRUE(lobby().Ready());
  AsHost();
  NetEvents_Clear();
  const Vec3 d{0, 0, -2};
  World_HitPlayerFromPoint(1, 35.7f, &d);
  ASSERT_NE(g_NetEventQueue, nullptr);
  EXPECT_EQ(g_NetEventQueue->type, 15u);
  EXPECT_EQ(g_NetEventQueue->arg1 | (u64{g_NetEventQueue->arg2} << 32), B());
  EXPECT_FLOAT_EQ(g_NetEventQueue->position.x, 35.7f);
  NetEvents_Age(0.1f);
  NetEventRecord sent;
  NetEvent_PackOldest(&sent);

  // B's machine holds its own player in slot 0, not the host's slot 1.
  MakeClientWorld();
  EXPECT_EQ(Replay(sent), "hitplayer 0 35 (0,0,-1);");
}

TEST_F(NetEventReplay, TheGamesRoutinesShowTheEvents) {
  ASSERT_TRUE(lobby().Ready());
  MakeClientWorld();
  std::vector<SoundPlayRecord> sounds;
  Sound_SetPlayRecord(&sounds);
  for (u16 type : {18, 19, 20}) {
    const NetEventRecord r = Event(type, zombie->id);
    NetState_ApplyEvent(&r);
  }
  Sound_SetPlayRecord(nullptr);
  auto played = [&](const char* name, bool placed) {
    for (const SoundPlayRecord& s : sounds)
      if (s.name == name && s.placed == placed) return true;
    return false;
  };
  EXPECT_TRUE(played("ambient\\itempickup.wav", false) || played("ambient\\itempickup.wav", true));
  EXPECT_TRUE(played("ambient\\bossdie.wav", false));
  EXPECT_TRUE(played("zombiechainsaw\\start.wav", true));
  for (u16 type : {23, 24}) {
    const NetEventRecord r = Event(type, 150);
    NetState_ApplyEvent(&r);
  }
  EXPECT_NE(Hud_FindMessage(L"+150 XP"), nullptr);
  EXPECT_NE(Hud_FindMessage(L"+150 XP FRAG BONUS"), nullptr);
  const i32 shots = turret->shotsLeft;
  const NetEventRecord fire = Event(9, turret->model->id);
  NetState_ApplyEvent(&fire);
  EXPECT_EQ(turret->shotsLeft, shots - 1);
}
