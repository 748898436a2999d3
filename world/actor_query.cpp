// Small queries and helpers over one actor: type and kind tests, weapon and
// perk values, score and experience, damage scaling, walking speed,
// knock-downs, revives and the statistics record.
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/world_internal.h"

i32 g_SlowDownFrames = 0;
u32 g_LocalPlayerXp = 0;

namespace {

bool TypeIs(const CActor* a, u32 t) { return a && a->enemyType == t; }

bool HasPerk(const CActor* a, i32 p) { return a && p >= 0 && p < kPerkCount && a->perks[p]; }

}  // namespace

bool Actor_IsEnemy(const CActor* a) { return a && a->isEnemy; }
bool Actor_IsZombieWhite(const CActor* a) { return TypeIs(a, kZombieWhite); }
bool Actor_IsZombieFat(const CActor* a) { return TypeIs(a, kZombieFat); }
bool Actor_IsZombieOverall2(const CActor* a) { return TypeIs(a, kZombieOverall2); }
bool Actor_IsZombieWoman(const CActor* a) { return TypeIs(a, kZombieWoman); }
bool Actor_IsZombieBlack(const CActor* a) { return TypeIs(a, kZombieBlack); }
bool Actor_IsZombieThin(const CActor* a) { return TypeIs(a, kZombieThin); }
bool Actor_IsBomber(const CActor* a) { return TypeIs(a, kZombieBomber); }
bool Actor_IsFatHeadless(const CActor* a) { return TypeIs(a, kZombieFatHeadless); }
bool Actor_IsBrawler(const CActor* a) { return TypeIs(a, kBossBrawler); }
bool Actor_IsPlainZombie(const CActor* a) {
  if (!a) return false;
  const u32 t = a->enemyType;
  // Every single zombie bit below the bosses except the bomber.
  return t != 0 && (t & (t - 1)) == 0 && t <= kZombieFatHeadless && t != kZombieBomber;
}
bool Actor_IsTypeInLocomotionSet(const CActor* a) {
  if (!a) return false;
  const u32 t = a->enemyType;
  constexpr u32 kSet[] = {1, 2, 4, 16, 64, 128, 512, 2048, 8192, 16384, 32768, 0x10000, 0x20000};
  for (u32 s : kSet)
    if (t == s) return true;
  return false;
}
bool Actor_IsMedicNpc(const CActor* a) { return a && a->objectKind == kKindMedicNpc; }
bool Actor_IsTurret(const CActor* a) { return a && a->objectKind == kKindTurret; }
bool Actor_IsAllyCopy(const CActor* a) { return a && a->objectKind == kKindAllyCopy; }
bool Actor_IsIntactBarricade(const CActor* a) {
  return a && (a->objectKind == kKindBarricade || a->objectKind == kKindFence);
}
bool Actor_IsPlayerCharacter(const CActor* a) { return a && (a->flags & kActorFlagPlayer); }
bool Actor_TestFlag26(const CActor* a) { return a && (a->flags & kActorFlagRemote); }
bool Actor_IsCollectible(const CActor* a) {
  RegObject* d = Actor_GetDefinition(a);
  return d && (d->flags & kRegCollectible);
}
bool Actor_IsWeaponObject(const CActor* a) {
  RegObject* d = Actor_GetDefinition(a);
  return d && (d->flags & kRegWeapon);
}
bool Actor_IsBodyPartObject(const CActor* a) {
  RegObject* d = Actor_GetDefinition(a);
  return d && (d->flags & kRegBodyPart);
}
bool Actor_IsHealthPickup(const CActor* a) { return Actor_IsNamed(a, "medkit") || Actor_IsNamed(a, "health"); }
bool Actor_IsBoss(const CActor* a) { return a && (a->enemyType & kBossTypeMask); }
bool Actor_IsNamed(const CActor* a, const char* name) {
  RegObject* d = Actor_GetDefinition(a);
  return d && World_EqualNoCase(d->objectName.c_str(), name);
}

void Actor_SetRemoteControlled(CActor* a, bool remote) {
  if (!a) return;
  if (remote) {
    a->flags |= kActorFlagRemote;
    a->netOwner = -1;
  } else {
    a->flags &= ~kActorFlagRemote;
    if (Input_IsPadConnected(0)) a->netOwner = 0;
  }
}

i32 Actor_GetNetOwner(const CActor* a) {
  return a && g_GameSettings.globalusecontroller ? a->netOwner : -1;
}

i32 Actor_GetLocalPlayerIndex(const CActor* a) {
  for (i32 s = 0; s < 4; ++s)
    if (a && Player_GetActor(static_cast<u32>(s)) == a) return s;
  return 0;
}

void Actor_AddYaw(CActor* a, bool apply, f32 angle) {
  if (a && apply) a->yaw += angle;
}

Vec3 Actor_GetForwardVector(const CActor* a) {
  if (!a) return Vec3{};
  Vec3 v = Vec3_TransformNormal(Vec3{1, 0, 0}, Mat4_RotationY(a->yaw - kPi / 2.0f));
  return -Vec3_Normalize(v);
}

void Actor_SetPendingValue(CActor* a, f32 value) {
  if (!a || a->removalTimerSet) return;
  a->removalTimer = value;
  a->removalTimerSet = 1;
}

void Actor_SetHitOrigin(CActor* a, const Vec3* point, f32 force) {
  if (!a || !point) return;
  a->hitOrigin = *point;
  a->hitForce = force;
}

void Actor_SetTarget(CActor* a, u32 id) {
  if (!a) return;
  a->targetId = id;
  a->targetTime = Sys_TimeGetTime();
}

void Actor_StopLoopSound(CActor* a) {
  if (!a || a->loopVoice == static_cast<SoundHandle>(-1)) return;
  if (Sound_IsPlaying(a->loopVoice)) {
    Sound_Stop(a->loopVoice);
    a->loopVoice = static_cast<SoundHandle>(-1);
  }
}

void Actor_AddScore(CActor* a, i32 n) {
  if (a) a->score += n;
}

void Actor_AddXp(CActor* a, u32 n) {
  if (!a || a->health <= 0) return;
  if (Net_IsOnlineGame() && Lobby_GetSharedXp()) {
    Players_AddXpAll(n);
    return;
  }
  a->xp += n;
  if (Player_GetActor(0) == a) g_LocalPlayerXp = a->xp;
}

i32 Actor_GetLevel(const CActor* a, bool) { return a ? Xp_LevelFromXp(a->xp) : 0; }

u32 Actor_GetBankedXp(const CActor* a) {
  if (!a || (Net_IsOnlineGame() && Lobby_GetSharedXp())) return 0;
  return a->bankedXp * 100000u;
}

f32 Actor_GetAccuracy(const CActor* a) {
  if (!a || a->shotsFired == 0 || a->shotsHit == 0) return 0;
  f32 v = static_cast<f32>(a->shotsHit) / static_cast<f32>(a->shotsFired) * 100.0f;
  return v < 100.0f ? v : 100.0f;
}

i32 Actor_CountHeldItems(const CActor* a) {
  i32 n = 0;
  if (a)
    for (u8 v : a->itemOwned) n += v ? 1 : 0;
  return n;
}

i32 Actor_CountOwnedPerks(const CActor* a) {
  i32 n = 0;
  if (a)
    for (u8 v : a->perks) n += v ? 1 : 0;
  return n;
}

i32 Actor_GetPerkPicksLeft(const CActor* a) {
  if (Game_GetType() == kGameTutorial || Game_GetPerkLimitOption() != 1) return 80;
  i32 left = 25 - Actor_CountOwnedPerks(a);
  return left > 0 ? left : 0;
}

bool Actor_CountPerkBits(const CActor* a) {
  constexpr u32 kBits = 0x3Fu << 19;
  return a && (a->bossKillMask & kBits) == kBits;
}

i32 Actor_GetFavouriteWeapon(const CActor* a) {
  if (!a) return 0;
  i32 best = 0;
  f32 bestValue = 0;
  for (i32 i = 0; i < kWeaponRows; ++i) {
    if (a->weaponUse[i] > bestValue) {
      bestValue = a->weaponUse[i];
      best = i;
    }
  }
  return best;
}

f32 Actor_GetWeaponSpread(const CActor* a) {
  if (!a) return 0;
  if (a->weapon == 16) return 16;
  if (a->weapon == 19) return 8;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (w && w->pellets > 1) return static_cast<f32>(w->pellets) / 3.0f;
  if (a->sustainedFire == 0) return 0;
  f32 s = 0.5f * a->sustainedFire;
  return s < 2.5f ? s : 2.5f;
}

i32 Actor_GetClipSize(const CActor* a, bool previous) {
  if (!a) return 0;
  const WeaponDef* w = WeaponTable_Get(previous ? a->previousWeapon : a->weapon);
  if (!w) return 0;
  i32 n = w->magazineSize;
  if (n >= 2 && HasPerk(a, 28)) n = static_cast<i32>(std::ceil(static_cast<f32>(n) * 1.25f));
  return n;
}

namespace {
// A row may be handed out in this game: a filled row, unlocked, with a model.
bool WeaponAllowed(i32 row) {
  const WeaponDef* w = WeaponTable_Get(row);
  if (!w || row >= WeaponTable_Count() || !w->modelName[0]) return false;
  if (Game_GetType() == kGameMissions) return true;
  return w->unlocked != 0;
}
}  // namespace

i32 Actor_PickRandomWeapon(const CActor*) {
  const i32 count = WeaponTable_Count();
  bool any = false;
  for (i32 i = 0; i < count; ++i) any = any || WeaponAllowed(i);
  // With no row allowed there is nothing to draw for.
  if (!any) return -1;
  for (;;) {
    i32 row = static_cast<i32>(static_cast<f32>(count) * Math_RandomFloat01());
    if (row > count - 1) row = count - 1;
    if (WeaponAllowed(row)) return row;
  }
}

f32 Actor_GetBarricadeIntegrity(const CActor* a) {
  if (!Actor_IsIntactBarricade(a)) return 0;
  f32 base = 0;
  if (Actor_IsNamed(a, "bblock1") || Actor_IsNamed(a, "fence1") || Actor_IsNamed(a, "woodb1") ||
      Actor_IsNamed(a, "woodbi1"))
    base = 75;
  else if (Actor_IsNamed(a, "bblock2") || Actor_IsNamed(a, "fence2") || Actor_IsNamed(a, "woodb2")) base = 50;
  else if (Actor_IsNamed(a, "bblock3") || Actor_IsNamed(a, "fence3") || Actor_IsNamed(a, "woodb3")) base = 25;
  return base + a->health * 0.25f;
}

void Enemies_ForceRepath() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->isEnemy && a->health > 0) a->repathCountdown = 0;
}

void Actor_AwardAchievement(CActor* a, i32 achievement) {
  i32 slot = Players_SlotOfActor(a);
  if (slot >= 0) Player_AwardAchievement(slot, achievement);
}

void Actor_DrawOverheadText(CActor* a) {
  if (!a) return;
  Vec2 s;
  if (!Gfx_WorldToScreen(nullptr, Vec3{a->position.x, 1.0f, a->position.z}, &s)) return;
  f32 alpha = (a->overheadValue > 0 && a->overheadValue <= 1.0f) ? a->overheadValue : 1.0f;
  f32 sx = 1, sy = 1;
  Gui_GetScale(&sx, &sy);
  sx *= 0.65f;
  sy *= 0.65f;
  u32 b = static_cast<u32>(alpha * 255.0f) & 0xFF;
  u32 colour = (b << 24) | (b << 16) | (b << 8) | b;
  Text_Draw(s.x, s.y, colour, sx, sy, 0, a->displayName);
  f32 v = a->removalTimer / 10.0f;
  if (v > 1.0f) v = 1.0f;
  Hud_DrawSmallBar(s.x - 8.0f, s.y + 19.0f, v * 100.0f);
}

void Actor_ShowDamageNumber(CActor* a, f32 amount) {
  if (!a || !(amount > 0)) return;
  wchar_t text[32];
  std::swprintf(text, 32, L"-%d", static_cast<i32>(amount));
  HudMessage* msg = Hud_AddMessage(text, 13, 1.0f);
  Vec3 p;
  Actor_GetPosition(a, &p);
  p.x += kInchesPerMeter;
  p.z += 23.622047f;
  Vec2 s;
  if (msg && Gfx_WorldToScreen(nullptr, p, &s)) Hud_SetMessagePosition(msg, s.x, s.y);
}

i32 Perks_CountOwned() {
  const u8* row = Perks_GetCurrentRow();
  if (!row) return 0;
  i32 n = 0;
  for (i32 p = 0; p < kPerkCount; ++p)
    if (row[p] && p != 4 && p != 17) ++n;
  return n;
}

bool Actor_IsPerkAvailable(const CActor* a, i32 p) {
  if (!a || p < 0 || p >= 80 || p == 17) return false;
  const i32 mode = Game_GetNetMode();
  const bool networked = mode == kNetLocalCoop || mode == kNetOnline;
  if (p <= 4) return networked && Game_IsKingOfTheHill();
  if (mode == kNetOnline && World_InList(p, {43, 39, 37, 75})) return false;
  if (networked && World_InList(p, {9, 14, 18, 24, 32, 41, 43, 52, 58, 69, 74}) && Players_AnyHasPerk(p)) return false;
  if (Game_IsBarricade() && (p == 45 || p == 15)) return false;
  // "Last Breath" is never offered in barricade games.
  if (p == 37 && Game_IsBarricade()) return false;
  if (HasPerk(a, 40) && World_InList(p, {26, 66, 31, 65, 76, 20, 78, 23, 70, 9, 49, 74, 77})) return false;
  const i32 level = Xp_LevelFromXp(a->xp);
  switch (p) {
    case 44: return HasPerk(a, 21) && level >= 30;
    case 21: return HasPerk(a, 57) && level >= 20;
    case 57: return level >= 10;
    case 78: return HasPerk(a, 49);
    case 70: return HasPerk(a, 23);
    case 45: return HasPerk(a, 15);
    case 79: return HasPerk(a, 26);
    case 8: return HasPerk(a, 79);
    case 73: return HasPerk(a, 62);
    case 31: return HasPerk(a, 66);
    case 29: return HasPerk(a, 10);
    case 68: return HasPerk(a, 56);
    case 19: return HasPerk(a, 59);
    case 36: return HasPerk(a, 5);
    case 50: return HasPerk(a, 63);
    case 27:
    case 53: return HasPerk(a, 76);
    default: return true;
  }
}

f32 Actor_ScaleIncomingDamage(const CActor* a, f32 amount, u32 nowMs) {
  if (!a) return 0;
  if (nowMs - a->lastHitTime < 500u) return 0;
  if (a->isEnemy || a->objectKind == kKindMedicNpc || a->objectKind == kKindVictimNpc) return amount;
  if (a->itemOwned[2]) return 0;
  if (g_PerkPanelOpen && g_GameSettings.minimalhud) return 0;
  if (Game_GetType() == kGameMissions) {
    u32 m = Mission_GetIndex();
    if (m == 0) amount *= 0.5f;
    else if (m == 1) amount *= 0.75f;
  }
  if (HasPerk(a, 29)) amount *= HasPerk(a, 1) ? 0.85f : 0.8f;
  if (HasPerk(a, 10)) amount *= HasPerk(a, 1) ? 0.85f : 0.8f;
  if (HasPerk(a, 33) && a->grenades > 0) {
    i32 g = a->grenades < 15 ? a->grenades : 15;
    amount *= static_cast<f32>(100 - g) * 0.01f;
  }
  return amount;
}

f32 Actor_GetMoveSpeed(CActor* a, u8* backwards) {
  if (!a) return 0;
  u8 back = 0;
  f32 s;
  if (a->isEnemy) {
    s = a->moveSpeed * 0.9f;
    if (a->flags & kActorFlagPlayer) return s * 1.4f;
    if (Game_GetType() == kGameFreePlay) s *= 0.75f;
    if (a->animationId == 7) {
      if (a->thinStagger) return s * 1.35f;
      s *= (g_LevelIntroTime > 0 && g_LevelIntroTime < 1) ? 1.6f : 2.0f;
      if (a->provoked) s *= 1.2f;
      s *= Game_TimeFactor();
      if (Actor_IsNamed(a, "zombieoverall2") || Actor_IsNamed(a, "zombiefatheadless")) s *= 1.4f;
      if (Actor_IsNamed(a, "butcher")) s *= 1.35f;
      if (Actor_IsNamed(a, "bossaxe") || Actor_IsNamed(a, "zombiechainsaw")) s *= 1.15f;
    } else if (a->animationId == 8) {
      s = Game_TimeFactor() * 2.0f * s;
      if (a->thinStagger) s *= 0.75f;
      if (Actor_IsNamed(a, "zombieoverall2") || Actor_IsNamed(a, "zombiefatheadless")) s *= 1.25f;
    }
    if (backwards) *backwards = back;
    return s;
  }
  s = a->speedRamp * 78.74016f;
  if (HasPerk(a, 34)) s *= 1.075f;
  if (HasPerk(a, 40)) s *= 1.125f;
  if (HasPerk(a, 0)) s *= 0.9f;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  const f32 weight = w && w->weight != 0 ? w->weight : 5.0f;
  s = ((Class_GetSpeedFactor(a->playerClass) + 1.0f) * 0.5f * s * 0.825f) / weight;
  const bool melee = w && w->isMelee;
  if (melee) s *= 0.6f;
  s *= 2.6f;
  const i32 q = a->queuedAnimation;
  const i32 n = a->animationId;
  if (melee && (q == 4 || q == 7 || q == 8)) {
    s *= 0.4f;
  } else if (q == 11 || q == 12) {
    s *= 0.2f;
  } else if (n == 14 || n == 24 || n == 28) {
    s *= HasPerk(a, 38) ? 0.75f : 0.6f;
    back = 1;
  } else if (n == 10) {
    s *= 0.025f;
  }
  if (a->itemOwned[3]) s *= 1.225f;
  if (HasPerk(a, 61)) s *= 1.1f;
  if (a->rollTimer != 0 && a->rollTimer < 0.25f) s *= 0.65f;
  if (g_SlowDownFrames > 0) {
    --g_SlowDownFrames;
    s *= 0.8f;
  }
  if (a->rollTimer > 0) s = 137.79527f;
  if (backwards) *backwards = back;
  return s;
}

void Actor_KnockDown(CActor* a, const Vec3* point, const Vec3& direction, f32 push) {
  if (!a || push < 17.716536f || Actor_IsBoss(a)) return;
  const i32 n = a->animationId;
  if ((n == 10 || n == 11 || n == 12) && a->calModel) {
    f32 dur = Actor_GetAnimationDuration(a, n);
    if (Actor_GetMixerTime(a) < dur * 0.5f) return;
  }
  Vec3 pos;
  Actor_GetPosition(a, &pos);
  if (point) {
    const i32 detail = g_GameSettings.effectsdetail;
    for (i32 i = 0; i < detail; ++i) {
      for (i32 which = 0; which < 2; ++which) {
        Vec3 p = *point;
        p.x += Math_RandomFloat(-0.2f, 0.2f) * kInchesPerMeter;
        p.y += Math_RandomFloat(-0.2f, 0.2f) * kInchesPerMeter;
        p.z += Math_RandomFloat(-0.2f, 0.2f) * kInchesPerMeter;
        Effects_Spawn(Effects_HitBloodTemplate(which), 0, &p, nullptr, nullptr, 1.0f);
      }
    }
  }
  RegObject* def = Actor_GetDefinition(a);
  const f32 threshold = def && def->knockThreshold != 0 ? def->knockThreshold : 75.0f;
  f32 p = (0.4f / threshold) * kInchesPerMeter;
  if (point) {
    p *= 6.0f;
    f32 metres = Math_Distance3D(pos, *point) / kInchesPerMeter;
    if (metres > 1.0f) p /= metres;
  }
  a->hitOrigin = direction;
  a->hitForce = 0.3f * p;
  i32 anim = (a->id % 2 == 0) ? 11 : (a->id % 3 == 0 ? 10 : 12);
  if (a->isEnemy) {
    a->damageOverTime = 75;
    a->burnTickTime = Sys_TimeGetTime();
  }
  Actor_PlayAnimation(a, anim, false, 0.3f, true, 1.0f);
  a->flinchTimer = Actor_GetAnimationDuration(a, anim) - 0.3f;
  a->nextState = a->thinStagger ? 20 : 3;

  f32 dist = 0;
  CActor* next = World_FindNearestInCone(pos, direction, &dist, a);
  if (next && next != a && next->health > 0 && dist <= push) {
    Vec3 np;
    Actor_GetPosition(next, &np);
    Vec3 d = Vec3_Normalize(np - pos);
    Actor_KnockDown(next, point, d, 0.6f * push);
  }
}

void Actor_Revive(CActor* a, bool asMedic) {
  if (!a) return;
  a->health = asMedic ? 50.0f : 30.0f;
  if (a->health > 0 && Actor_GetAnimationCount(a) > 3 && a->animationId != 3)
    Actor_PlayAnimation(a, 3, false, 0.3f, true, 1.0f);
  a->deathTime = 0;
  a->deathTimer = 0;
  // Back on its feet the player may be healed again (the fall took that).
  a->healable = 1;
  a->lastHitTime = Sys_TimeGetTime();
  Vec3 pos;
  Actor_GetPosition(a, &pos);
  Fx_SpawnItemGlow(&pos);
  Sound_PlayAt("ambient\\revive.wav", &pos, 0);
}

void Actor_TurnTowardsPoint(CActor* a, const Vec3& direction, f32 rate) {
  if (!a) return;
  Vec3 f = Actor_GetForwardVector(a);
  f32 cross = f.z * direction.x - f.x * direction.z;
  f32 dot = f.x * direction.x + f.z * direction.z;
  a->yaw += std::atan2(cross, dot) * rate;
  if (a->yaw > 6.2831855f) a->yaw -= 6.2831855f;
}

Vec3* Actor_GetAimPosition(CActor* a, Vec3* out) {
  if (!out) return nullptr;
  if (!a) {
    *out = Vec3{};
    return out;
  }
  Vec3 pos;
  Actor_GetPosition(a, &pos);
  i32 slot = Players_SlotOfActor(a);
  f32 t = slot >= 0 ? Player_GetNetDelay(slot) : 0.0f;
  t = t < 0.01f ? 0.01f : (t > 0.2f ? 0.2f : t);
  *out = pos + Vec3_Normalize(a->netAimVector) * (t * a->speedRamp * a->moveSpeed * Actor_GetMoveSpeed(a, nullptr));
  return out;
}

Vec3* Actor_GetCursorWorldPoint(CActor* a, Vec3* out) {
  if (!out) return nullptr;
  *out = Vec3{};
  if (!a) return out;
  if (Net_IsOnlineGame() && (a->flags & kActorFlagRemote)) {
    *out = a->moveTarget;
    return out;
  }
  i32 x = 0, y = 0;
  Input_GetCursorPos(&x, &y);
  if (a->netOwner != -1 && g_GameSettings.usecontroller) {
    Input_GetPadCursor(a->netOwner, &x, &y);
    x += 8;
    y += 8;
  }
  if (Camera_GetDistance() < 127.95276f && y < Gfx_GetScreenHeight() / 2) y = Gfx_GetScreenHeight() / 2;
  Vec3 origin, dir;
  Camera_GetPickRay(static_cast<f32>(x), static_cast<f32>(y), &origin, &dir);
  Vec3 farEnd = origin + dir * 2942.9133f;
  Vec3 pos;
  Actor_GetPosition(a, &pos);
  f32 dy = farEnd.y - origin.y;
  if (dy == 0) {
    *out = Vec3{origin.x, pos.y, origin.z};
    return out;
  }
  f32 t = (pos.y - origin.y) / dy;
  *out = origin + (farEnd - origin) * t;
  out->y = pos.y;
  return out;
}

void Actor_SummonAllyCopy(CActor* owner, const Vec3* point, f32 value) {
  if (!owner || !point) return;
  Vec3 p = *point;
  p.x += (Math_RandomFloat01() < 0.5f ? 0.2f : -0.2f) * kInchesPerMeter;
  p.z += (Math_RandomFloat01() < 0.5f ? 0.2f : -0.2f) * kInchesPerMeter;
  f32 life = HasPerk(owner, 55) ? 7.71875f : 6.175f;
  i32 mode = 6;
  if (HasPerk(owner, 23)) mode = 7;
  if (HasPerk(owner, 70)) mode = 22;
  World_SpawnAllyByIndex(p, owner->playerClass, life, value, mode, owner);
}

void Actor_PlayReloadSound(CActor* a) {
  if (!a) return;
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  if (!w) return;
  const bool quiet = Net_IsOnlineGame() && (a->flags & kActorFlagRemote);
  auto play = [quiet](const char* file) {
    SoundHandle h = Sound_PlayAt(file, nullptr, 0);
    if (quiet) Sound_SetVolume(h, g_GameSettings.fx_volume * 255 / 150);
  };
  if (w->spinUp && a->spin > 0.25f) {
    char file[64];
    std::snprintf(file, sizeof(file), "weapons\\%d\\spindown.wav", a->weapon);
    play(file);
  }
  // Heavy weapons reload like shotguns.
  if (w->isHeavy) {
    play(Math_RandomFloat01() < 0.5f ? "weapons\\reloadshotgun.wav" : "weapons\\reload2.wav");
  } else if (w->spinReload) {
    play("weapons\\reloadspin.wav");
  } else if (a->reloadDuration > 2.5f) {
    play(Math_RandomFloat01() < 0.5f ? "weapons\\reload.wav" : "weapons\\reload2.wav");
  } else {
    play("weapons\\reloadfast.wav");
  }
  if (a->weapon == 16) play("weapons\\steam.wav");
}

namespace {
void PutU32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
void PutU16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
u32 Cap16(f32 v) {
  if (!(v > 0)) return 0;
  return v > 65535.0f ? 65535u : static_cast<u32>(std::lround(v));
}
}  // namespace

// In the order the leaderboard screen lists them; the words are those
// written below.
const StatsRecordDetail kStatsRecordDetails[16] = {
    {L"Exp. Points:", 3, 0, StatsRecordDetail::kExperience, false},
    {L"Kills:", 1, 0, StatsRecordDetail::kCount, false},
    {L"Total Game Time", 9, 0, StatsRecordDetail::kGameTime, false},
    {L"Boss Kills:", 6, 1, StatsRecordDetail::kCount, false},
    {L"Preferred Weapon:", 8, 0, StatsRecordDetail::kWeapon, false},
    {L"t100Health:", 11, 1, StatsRecordDetail::kSeconds, true},
    {L"tRage:", 11, 2, StatsRecordDetail::kSeconds, true},
    {L"tLongestNoDmge:", 13, 1, StatsRecordDetail::kSeconds, true},
    {L"tCloak:", 13, 2, StatsRecordDetail::kSeconds, true},
    {L"tShield:", 14, 1, StatsRecordDetail::kSeconds, true},
    {L"tReload:", 14, 2, StatsRecordDetail::kSeconds, true},
    {L"nGrenades:", 15, 1, StatsRecordDetail::kCount, true},
    {L"nMedkits:", 15, 2, StatsRecordDetail::kCount, true},
    {L"nMeleeKills:", 12, 1, StatsRecordDetail::kCount, true},
    {L"mXpIncrease:", 12, 2, StatsRecordDetail::kCount, true},
    {L"avDamage:", 6, 2, StatsRecordDetail::kCount, true},
};

bool Actor_FillStatsRecord(CActor* a, u8* r, bool timed, i32 board) {
  if (!a || !r) return false;
  if (Game_IsPractice() || Game_GetType() == kGameTutorial || Game_IsCustomLevel()) return false;
  if (board == 3 || board == 10) return false;
  if (board == 12 && Players_Count() == 1) return false;
  std::memset(r, 0, kStatsRecordSize);
  u32 score = a->xp;
  if (timed) {
    score = static_cast<u32>(Game_GetClock() * 1000.0f);
    if (board == 12) score *= 1000u;
  }
  if (board != 16 && Game_GetNetMode() != kNetSingle && Lobby_GetSharedXp()) score = g_LocalPlayerXp;
  if (World_InList(board, {2, 4, 5, 6, 13, 14})) score += Actor_GetBankedXp(a);
  PutU32(r + 0, score);
  PutU32(r + 4, static_cast<u32>(a->shotsFired));
  PutU32(r + 8, static_cast<u32>(a->kills));
  PutU32(r + 12, static_cast<u32>(a->hitsTaken));
  PutU32(r + 16, a->xp);
  PutU32(r + 20, static_cast<u32>(a->itemsCollected));
  PutU32(r + 24, static_cast<u32>(a->perkPicks));
  // The record's unnamed slots carry the player's own counters: the kills
  // with its favourite weapon, the hits it took, the time it played, the
  // time it spent reloading and the game clock of its first hurt.
  const i32 kills = a->favouriteWeaponKills;
  u32 low = kills > 65535 ? 65535u : static_cast<u32>(kills > 0 ? kills : 0);
  u32 high = a->shotsFired > 0 ? Cap16(a->damageDealt / static_cast<f32>(a->shotsFired)) : 0;
  PutU32(r + 28, low | (high << 16));
  PutU32(r + 32, static_cast<u32>(static_cast<i32>(a->timePlayed * 1000.0f)));
  PutU32(r + 36, static_cast<u32>(Actor_GetFavouriteWeapon(a)));
  PutU32(r + 40, static_cast<u32>(static_cast<i32>(Game_GetClock() * 1000.0f)));
  PutU32(r + 44, a->distanceWalked > 0 ? static_cast<u32>(a->distanceWalked) : 0u);
  PutU16(r + 48, Cap16(a->fullHealthTime));
  PutU16(r + 50, Cap16(a->item21Time));
  PutU16(r + 52, a->hitsReceived > 65535 ? 65535u : a->hitsReceived);
  PutU16(r + 54, a->bestXpGain / 10000u);
  PutU16(r + 56, Cap16(a->reloadTimeTotal) | 0x8000u);
  PutU16(r + 58, Cap16(a->cloakTime));
  PutU16(r + 60, Cap16(a->item2Time));
  PutU16(r + 62, Cap16(a->firstHurtTime));
  PutU16(r + 64, static_cast<u32>(a->grenadesThrown));
  PutU16(r + 66, static_cast<u32>(a->injectorsUsed));
  if (board != -1) {
    Leaderboards_UploadScore(board, r);
    a->leaderboardScore = -1;
  }
  return true;
}
