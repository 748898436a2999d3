// The two player records of the online game, as both ends lay them out:
// the host's 50-byte record of each roster slot inside its state packet, and
// the 64-byte update a client sends of its first local player.
// Little-endian, packed; read and written only through these layouts.
#pragma once

#include <cstddef>

#include "engine/types.h"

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

#pragma pack(pop)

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
