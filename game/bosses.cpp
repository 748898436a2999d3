// The boss timer of free play and barricade games, and a mission's own boss.
#include <cmath>
#include <cstring>

#include "game/game.h"

#include "engine/engine.h"
#include "hud/hud.h"
#include "online/online.h"
#include "sound/sound.h"
#include "world/world.h"

BossState g_Boss;

namespace {

constexpr f32 kMetre = 39.37008f;
const char* const kBossKinds[7] = {"zombieminigun", "bossaxe",  "bossgrenade",   "butcher",
                                   "zombiegun",     "brawler",  "zombiechainsaw"};

f32 Draw() { return Math_RandomFloat01(); }

i32 OccupiedSlots() {
  i32 n = 0;
  for (const PlayerSlot& s : g_PlayerSlots)
    if (s.actor) ++n;
  return n;
}

// The chainsaw's start sound and, on an online host, its event.
CActor* CreateBoss(const char* name, const Vec3& p) {
  CActor* boss = World_SpawnZombie(name, &p, 1.0f);
  if (boss && !std::strcmp(name, "zombiechainsaw")) {
    Sound_PlayAt("zombiechainsaw\\start.wav", &p, 0);
    if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(20, boss->id, 0, &p, nullptr);
  }
  return boss;
}

}  // namespace

void Boss_UpdateSpawn(f32 dt) {
  f32 floor = Game_IsBarricade() ? 16.0f : 20.0f;
  if (Draw() > 0.75f) floor *= 2;
  if (Game_IsStageMode()) return;
  const f32 t = Game_GetClock();
  const i32 wave = g_Game.wave;
  i32 allowed;
  if (Game_IsBarricade()) {
    if (wave <= 2 && Game_GetNetMode() == kNetSingle)
      allowed = 0;
    else
      allowed = Level_GetMapId() == 2 ? wave / 16 + 1 : wave / 12 + 1;
  } else {
    allowed = 1 + static_cast<i32>(t / 300);
  }
  if (Game_GetNetMode() == kNetOnline) allowed += OccupiedSlots() / 3;
  const i32 living = World_CountLivingBosses();
  g_Boss.timer -= dt;
  if (g_Boss.timer > 0) return;
  g_Boss.timer = std::fmax(90.0f - t / 12.0f, floor);
  if (living >= allowed) return;

  Vec3 p{};
  if (Game_IsBarricade()) {
    f32 r;
    do {
      g_Boss.cursor = g_Boss.cursor + 1 >= 7 ? 0 : g_Boss.cursor + 1;
      r = Draw();
    } while (r > 0.66f || (g_Boss.cursor == 3 && wave < 10));
    const u32 id = Level_GetMapId();
    if ((Game_IsCustomLevel() && g_SpawnTable.count > 0) || id == 3 || id == 5 || id == 6 || id == 7 || id == 8) {
      Zombie_PickSpawnPoint(&p);
    } else if (id == 2) {
      p = {570.8661f, 0, Math_RandomFloat(-3, 3) * kMetre};
      if (Draw() > 0.5f) p.x = -472.44095f;
    } else {
      p = {570.8661f, 0, Math_RandomFloat(-8, 8) * kMetre};
    }
  } else {
    g_Boss.cursor += 1;
    if (Draw() > 0.5f) g_Boss.cursor += 1;
    if (g_Boss.cursor > 6) g_Boss.cursor = 0;
    if (Game_IsKingOfTheHill()) {
      Zombie_PickSpawnPoint(&p);
    } else {
      f32 a = Math_RandomFloat(0, 360) * 0.017453292f;
      p = {std::cos(a) * 1181.1024f, 0, std::sin(a) * 1181.1024f};
    }
  }
  if (CActor* boss = CreateBoss(kBossKinds[g_Boss.cursor], p)) boss->sideRoute = 0;
}

void Mission_SpawnBoss() {
  struct Kind {
    u32 bit;
    const char* name;
  };
  static const Kind kOrder[] = {{0x100000, "bossgrenade"}, {0x80000, "butcher"},       {0x200000, "bossaxe"},
                                {0x2000000, "brawler"},    {0x800000, "zombiegun"},    {0x1000000, "zombieminigun"},
                                {0x400000, "zombiechainsaw"}};
  const MissionRecord* m = Mission_GetCurrent();
  const char* name = nullptr;
  for (const Kind& k : kOrder)
    if (m->enemyMask & k.bit) {
      name = k.name;
      break;
    }
  CActor* boss = name ? CreateBoss(name, m->bossPosition) : nullptr;
  if (boss) {
    boss->yaw = boss->prevYaw = 1.5707964f;
    // Only a boss that exists raises the quota by its own kill.
    g_Game.kills -= 1;
    const i32 stars = Mission_GetStars(static_cast<i32>(Mission_GetIndex()));
    if (stars > 0) boss->maxHitPoints *= static_cast<f32>(stars) / 30.0f + 1.0f;
  }
  Mission_ShowObjective();
  g_Boss.missionSpawned = 1;
}

const wchar_t* Mission_GetObjectiveText(u32 index) {
  switch (index) {
    case 0: return L"Make every shot count";
    case 2: return L"Kill the Cut-off saw Zombie";
    case 6: return L"Kill the Machinegun Zombie";
    case 8: return L"Protect the civilian survivor";
    case 9: return L"Kill the Grenade Zombie";
    case 15: return L"Kill the Butcher";
    case 17: return L"Eliminate the last surviving zombies";
    default: return L" ";
  }
}

void Mission_ShowObjective() {
  const wchar_t* text = Mission_GetObjectiveText(Mission_GetIndex());
  if (std::wcslen(text) > 2) Hud_AddMessage(text, 15, 15.0f);
}
