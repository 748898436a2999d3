// The game messages of the online game, as both ends lay them out: the
// host's 772-byte state (with its 50-byte record of each roster slot, its
// world objects and two game events), the 64-byte update a client sends of
// its first local player, and the small control messages of joining,
// starting and kicking. Receivers tell them apart by their exact length and
// leading word. Little-endian, packed; read and written only through these
// layouts. An id is a 64-bit user or lobby id (low word first).
#pragma once

#include <cstddef>
#include <limits>

#include "engine/types.h"

// A float truncated toward zero into an integer field, held inside the
// field's range; not a number gives 0.
template <class T>
T NetMsg_Truncate(f32 v) {
  if (!(v == v)) return 0;
  constexpr f32 lo = static_cast<f32>(std::numeric_limits<T>::min());
  constexpr f32 hi = static_cast<f32>(std::numeric_limits<T>::max());
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

#pragma pack(push, 1)

struct PlayerStateRecord {
  i16 posX, posZ;       // truncated
  u8 health;            // percent; above 0 and below 1 sent as 1
  u8 lifeAndBossKills;  // bits 0-1: 0 alive, 1 down, 2 no actor; bits 2-7: boss kills modulo 64
  f32 yaw;
  u8 reviveAndLeader;   // bits 0-6: revive progress in eighths; bit 7: hill leader
  i16 moveTargetX, moveTargetZ;
  u8 pickupWeapon;      // weapon row to take up, 255 none
  u8 weaponAndTakeUp;   // bits 0-5: weapon row; bit 7: the host's one-shot "take it up now"
  u8 previousWeapon;
  u8 animation;
  u8 actionAndFire;     // bits 0-5: one-shot animation (bit 6: none); bit 7: fire
  u8 grenadesAndHud;    // bits 0-3: grenades; bits 4-7: the HUD's small value
  u8 perk;              // perk just picked, 255 none
  u8 classAndLevel;     // bits 0-3: class; bits 4-7: level (low bits)
  u32 xp;
  u32 kills;
  u32 achievementProgress;  // the tracked achievement; the client's network state word
  u8 items[5];              // item slots owned 0..31; 128 none
  u8 itemTimers[5];         // 1/20 s
  u8 itemPowers[5];         // 1/20
};

struct ClientUpdatePacket {
  u32 sequence;  // highest state sequence received
  u32 inputBits;
  f32 yaw;
  f32 posX, posZ;
  i16 moveTargetX, moveTargetZ;
  u8 perk;  // 255 none
  u8 clipAmmo;
  u8 weapon;
  u8 previousWeapon;
  u8 reload;  // reload time left in 1/32 s
  u8 playerClass;
  u8 playerLevel;
  u8 animation;
  u8 weaponLocked, previousWeaponLocked;
  u8 fired;
  i8 queuedAnimation;
  f32 meleeStrikeTimer;
  f32 aimX, aimZ;
  f32 rollTimer;
  f32 speedRamp;
  f32 moveSpeed;
  u8 netQueuedAnimation;   // the melee swing, cleared after sending
  u8 trackedAchievement;   // g_SelectedAchievement, unsigned; 255 or above 134 none
  u8 deviceLost;           // g_DeviceLost; the host's copy of the network state word
  u8 zero;
};

// One game event as the host's state carries it.
struct NetEventRecord {
  u16 type;
  u16 zero;
  u32 arg1;
  u32 arg2;
  i16 posX;
  i16 posZ;
  f32 vecX;
  f32 vecZ;
};

// One world object the host keeps in step on the clients.
struct NetObjectEntry {
  u32 actorId;  // 0 free
  i16 posX, posZ;
  i16 yaw;          // a turret's head angle
  u8 definition;    // running index of the object's definition
  u8 health;        // percent; above 0 and below 1 sent as 1
  u8 animation;
  u8 value1, value2;  // a turret's ammunition and its kind, else two values x 10
  u8 mode;            // turret state, ally copy weapon + 64, medic weapon
  u8 timer;           // x 32; kept, not applied
  u8 spin;            // a turret's spin x 100
};

constexpr int kNetObjectsPerState = 26;
constexpr int kNetObjectCount = 78;

struct HostStatePacket {
  u16 stateCode;  // 1 running, 5 paused, 6 level complete, 7 paused with the minimal HUD
  u32 sequence;   // the receiving player's round-trip sequence
  u8 zero[4];
  u64 slotIds[4];  // kept from the previous state for a slot without actor
  f32 clock;
  u16 killed;   // in the current wave or stage
  u16 spawned;
  u8 wave;
  f32 pauseTimer;
  PlayerStateRecord players[4];
  u8 objectStart;  // 0, 26 or 52
  NetObjectEntry objects[kNetObjectsPerState];
  NetEventRecord events[2];  // type 0 empty
};

constexpr u32 kJoinRequestMagic = 0x00190950;
constexpr u32 kStartMagic = 0x00301081;  // start info and its acknowledgement
constexpr u32 kKickMagic = 0x7F895783;

struct JoinRequestPacket {
  u32 magic;
  u64 lobby;  // the lobby the sender is in
  u8 zero[28];
};

struct StartInfoPacket {
  u32 magic;
  u64 slotIds[4];           // 0 for a slot without actor
  f32 startPositions[4][3];  // x, y, z
  u8 zero[24];
};

struct StartAckPacket {
  u32 magic;
  u8 zero[32];
};

struct KickPacket {
  u32 magic;
  u64 lobby;  // the sender's current lobby
  u8 zero[12];
};

// A host state compressed with LZO1X-1 behind four marker bytes. The body
// holds the worst case of a 772-byte input (887 bytes) with room to spare.
constexpr u8 kCompressedMarker[4] = {0x17, 0x08, 0x30, 0x10};
constexpr u32 kCompressedBodyMax = 1020;
struct CompressedHostState {
  u8 marker[4];
  u8 body[kCompressedBodyMax];
};

#pragma pack(pop)

static_assert(sizeof(NetEventRecord) == 24, "NetEventRecord is 24 bytes");
static_assert(sizeof(NetObjectEntry) == 18, "NetObjectEntry is 18 bytes");
static_assert(sizeof(HostStatePacket) == 772, "HostStatePacket is 772 bytes");
static_assert(offsetof(HostStatePacket, slotIds) == 10 && offsetof(HostStatePacket, clock) == 42 &&
                  offsetof(HostStatePacket, wave) == 50 && offsetof(HostStatePacket, players) == 55 &&
                  offsetof(HostStatePacket, objectStart) == 255 && offsetof(HostStatePacket, objects) == 256 &&
                  offsetof(HostStatePacket, events) == 724,
              "HostStatePacket offsets");
static_assert(sizeof(JoinRequestPacket) == 40, "JoinRequestPacket is 40 bytes");
static_assert(sizeof(StartInfoPacket) == 108 && offsetof(StartInfoPacket, startPositions) == 36,
              "StartInfoPacket is 108 bytes");
static_assert(sizeof(StartAckPacket) == 36, "StartAckPacket is 36 bytes");
static_assert(sizeof(KickPacket) == 24, "KickPacket is 24 bytes");
static_assert(sizeof(CompressedHostState) == 1024, "CompressedHostState is 1024 bytes");

static_assert(sizeof(PlayerStateRecord) == 50, "PlayerStateRecord is 50 bytes");
static_assert(sizeof(ClientUpdatePacket) == 64, "ClientUpdatePacket is 64 bytes");
static_assert(offsetof(PlayerStateRecord, yaw) == 6 && offsetof(PlayerStateRecord, moveTargetX) == 11 &&
                  offsetof(PlayerStateRecord, xp) == 23 && offsetof(PlayerStateRecord, achievementProgress) == 31 &&
                  offsetof(PlayerStateRecord, items) == 35 && offsetof(PlayerStateRecord, itemPowers) == 45,
              "PlayerStateRecord offsets");
static_assert(offsetof(ClientUpdatePacket, moveTargetX) == 20 && offsetof(ClientUpdatePacket, perk) == 24 &&
                  offsetof(ClientUpdatePacket, animation) == 31 && offsetof(ClientUpdatePacket, meleeStrikeTimer) == 36 &&
                  offsetof(ClientUpdatePacket, moveSpeed) == 56 && offsetof(ClientUpdatePacket, netQueuedAnimation) == 60,
              "ClientUpdatePacket offsets");
