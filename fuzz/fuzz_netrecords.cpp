// Player records from another machine: client updates applied on the host,
// the host's player records applied on a client, over a world of four
// players made from the sample data (slot 0 or the record's slot local, the
// others remote). Header bytes: 0 host or client, the slot and the local
// seat; 1 the game clock and king of the hill. Then
// records of 64 bytes (host) or 50 bytes (client) follow, applied in turn.
// Afterwards each player's position, yaw and health are finite, every row
// and index is in range, the other slots did not change, and a record that
// was refused changed nothing.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/netmsg.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

bool g_ready = false;

// The fields the two records may write, and a few they must not.
std::string Snapshot(const CActor* a) {
  if (!a) return "none";
  std::string s;
  auto add = [&](const auto& v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); };
  add(a->position), add(a->prevPosition), add(a->netPosition), add(a->moveTarget), add(a->netAimVector);
  add(a->yaw), add(a->netYaw), add(a->prevYaw), add(a->health), add(a->maxHitPoints);
  add(a->weapon), add(a->previousWeapon), add(a->clipAmmo), add(a->grenades), add(a->xp), add(a->kills);
  add(a->perks), add(a->itemOwned), add(a->itemTimer), add(a->itemPower);
  add(a->animationId), add(a->queuedAnimation), add(a->netQueuedAnimation), add(a->lastActionAnimation);
  add(a->deathTime), add(a->deathTimer), add(a->reviveProgress), add(a->reloadTimer), add(a->inputBits);
  add(a->rollTimer), add(a->speedRamp), add(a->moveSpeed), add(a->meleeStrikeTimer);
  add(a->weaponLocked), add(a->previousWeaponLocked), add(a->isHillLeader), add(a->bossKills);
  add(a->flags), add(a->id), add(a->playerClass);
  return s;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckPlayer(const CActor* a) {
  if (!a) return;
  if (!Finite(a->position) || !Finite(a->netPosition) || !Finite(a->prevPosition) || !Finite(a->moveTarget) ||
      !Finite(a->netAimVector))
    __builtin_trap();
  for (f32 v : {a->yaw, a->netYaw, a->prevYaw, a->health, a->reloadTimer, a->rollTimer, a->speedRamp, a->moveSpeed,
                a->meleeStrikeTimer, a->reviveProgress, a->deathTimer})
    if (!std::isfinite(v)) __builtin_trap();
  if (a->health < 0 || a->health > 255) __builtin_trap();
  if (!WeaponTable_IsValidIndex(a->weapon) || !WeaponTable_IsValidIndex(a->previousWeapon)) __builtin_trap();
  if (a->grenades < 0 || a->grenades > 15 || a->kills < 0 || a->deathTime > 1) __builtin_trap();
  for (u8 p : a->perks)
    if (p > 1) __builtin_trap();
  for (u8 i : a->itemOwned)
    if (i > 1) __builtin_trap();
  // Where the actor pass will move it lies inside the playfield.
  Vec3 clamped;
  Level_ClampToBounds(&clamped, a->netPosition);
  if (clamped.x != a->netPosition.x || clamped.z != a->netPosition.z) __builtin_trap();
}

// Everything an input made is gone at its end: libFuzzer looks for leaks
// (a slow heap scan) whenever an input leaves more allocations than it found.
// A record may fire a shot or start a sound: the world's own reset clears
// every list.
void Unseat() {
  for (u32 slot = 0; slot < kPlayerSlots; ++slot) Player_Remove(slot);
  World_ResetAll();
  NetRecords_Reset();
  Hud_ClearMessages();
  Console_Clear();
}

void Seat(u8 header0, u8 header1, bool host) {
  Unseat();
  Game_ResetState();
  Game_SetType(kGameFreePlay);
  Game_SetKingOfTheHill((header1 & 0x04) ? 1 : 0);
  Game_SetNetMode(kNetOnline);
  Game_SetInGame(1);
  static const f32 kClocks[4] = {0.5f, 1.5f, 2.5f, 13.0f};
  Game_SetClock(kClocks[header1 & 3]);
  Level_SetDefaultPlayfield();
  Net_SetSession(true, host);
  const u32 localSeat = (header0 & 0x08) ? (header0 >> 1) & 3 : 0;
  for (u32 slot = 0; slot < kPlayerSlots; ++slot)
    if (!Player_Spawn(slot, static_cast<i32>(slot), 1, slot == localSeat)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string data = fuzz::SampleDataDir();
  if (data.empty()) return 0;
  Sys_SetAppDataOverride(fuzz::ScratchDataDir());
  Sys_SetDataDir(data);
  RegObject_RegisterObjects("registry.txt");
  RegObject_LoadAll(false);
  g_WeaponCount = WeaponTable_Init();
  g_ready = Cal3DActor_FindByName(Class_GetModel(0)) != nullptr;
  if (!g_ready) {
    std::fprintf(stderr, "fuzz_netrecords: no player model in %s\n", data.c_str());
    for (int i = 0; i < Console_GetLineCount(); ++i) std::fprintf(stderr, "%ls\n", Console_GetLine(i).c_str());
  }
  Console_Clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready || size < 2 || size > 64 * 32) return 0;
  const bool host = data[0] & 1;
  const i32 slot = (data[0] >> 1) & 3;
  Seat(data[0], data[1], host);
  const size_t recordSize = host ? sizeof(ClientUpdatePacket) : sizeof(PlayerStateRecord);
  for (size_t off = 2; off + recordSize <= size; off += recordSize) {
    std::string before[kPlayerSlots];
    for (u32 s = 0; s < kPlayerSlots; ++s) before[s] = Snapshot(Player_GetActor(s));
    bool applied;
    if (host) {
      ClientUpdatePacket u;
      std::memcpy(&u, data + off, sizeof u);
      applied = Player_ApplyClientUpdate(slot, &u);
    } else {
      PlayerStateRecord r;
      std::memcpy(&r, data + off, sizeof r);
      applied = Player_ApplyStateRecord(slot, &r);
    }
    for (u32 s = 0; s < kPlayerSlots; ++s) {
      if ((!applied || static_cast<i32>(s) != slot) && Snapshot(Player_GetActor(s)) != before[s]) __builtin_trap();
      CheckPlayer(Player_GetActor(s));
    }
  }
  Unseat();
  return 0;
}
