// Enemy attacks: strikes and the boss specials (grenade throw, minigun burst,
// rage), the lunge, the reach test, the gun zombies' shot and the minigun's
// position check.
#include <cstdio>

#include "combat/combat.h"
#include "combat/enemy_internal.h"
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

using namespace enemy;

namespace {

// Halves a special's cooldown late in the game.
void MaybeHalveCooldown(CActor* a) {
  const f32 clock = Game_GetClock();
  if (clock > 900.0f && Math_RandomFloat01() > 0.25f) {
    a->bossSpecialCooldown *= 0.5f;
    return;
  }
  if (clock > 600.0f && Math_RandomFloat01() > 0.5f) a->bossSpecialCooldown *= 0.5f;
}

void StartSpecial(CActor* a, f32 specialTime, f32 cooldown) {
  ChangeCycle(a, 18);
  a->animationId = 18;
  a->specialTimer = specialTime;
  a->flinchTimer = OneShotLength(a, 18);
  a->nextState = 3;
  a->bossSpecialCooldown = cooldown;
  MaybeHalveCooldown(a);
}

void PlayAt(CActor* a, const char* name) { Sound_PlayAt(name, &a->position, 0); }

void ButcherCry(CActor* a) { PlayAt(a, Math_RandomFloat01() > 0.5f ? "butcher\\pain1.wav" : "butcher\\pain2.wav"); }

}  // namespace

void Actor_UpdateBoss(CActor* a, CActor* target, CActor* inReach) {
  if (!a) return;
  const f32 clock = Game_GetClock();
  const f32 distance = target ? Math_Distance3D(a->position, target->position) : 0.0f;
  const bool missions = Game_GetType() == kGameMissions;
  const bool rage = ((Is(a, kBossButcher) || Is(a, kBossChainsaw) || Is(a, kBossAxe)) && (clock > 300.0f || missions)) ||
                    Is(a, kBossBrawler);
  const bool visible = Net_IsOnlineGame() || Frustum_IsSphereVisible(a->position, 3.937f);
  const bool alive = a->health > 0;

  if (Is(a, kBossGrenade) && alive && a->pauseTimer > 0 && visible) {
    if (clock <= 5.0f || a->bossSpecialCooldown > 0) return;
    if (Math_RandomFloat01() > 0.5f) PlayAt(a, "bossgrenade\\pain1.wav");
    else PlayAt(a, Math_RandomFloat01() > 0.5f ? "bossgrenade\\die.wav" : "bossgrenade\\pain2.wav");
    StartSpecial(a, 2.7333333f, Math_RandomFloat(10.0f, 15.0f));
    return;
  }
  if (Is(a, kBossMinigun) && alive && a->pauseTimer > 0) {
    if (!Actor_BossPositionCheck(a) || clock <= 5.0f || a->bossSpecialCooldown > 0) return;
    PlayAt(a, "ambient\\minigun.wav");
    StartSpecial(a, 3.3333333f, Math_RandomFloat(5.0f, 8.0f));
    return;
  }
  if (rage && clock > 2.0f && distance > 118.11f && a->bossSpecialCooldown <= 0) {
    ChangeCycle(a, 7);
    a->runTimer = 2.0f * Math_RandomFloat(6.0f, 9.0f);
    ButcherCry(a);
    a->specialTimer = 4.0f;
    a->bossSpecialCooldown = Is(a, kBossBrawler) ? Math_RandomFloat(3.0f, 10.0f) : Math_RandomFloat(8.0f, 12.0f);
    return;
  }

  // A strike at a target in reach; walking enemies strike half of the time.
  if (InList(a->animationId, {0, 7}) && (a->provoked || Math_RandomFloat01() > 0.5f)) return;
  if (!inReach || Is(a, kBossGun) || Is(a, kBossMinigun)) return;
  i32 strike = 16;
  if (!Is(a, kBossGrenade)) {
    strike = Math_RandomFloat01() <= 0.1f ? 16 : 4;
    if (Is(a, kZombieBaseball) || Is(a, kZombieFatHeadless)) strike = 16;
    if (Is(a, kBossButcher)) strike = 4;
    if (Is(a, kBossAxe) || Is(a, kBossButcher) || Is(a, kBossChainsaw) || Is(a, kBossBrawler)) ButcherCry(a);
  }
  char melee[32];
  std::snprintf(melee, sizeof(melee), "ambient\\melee%d.wav", static_cast<int>(Math_RandomFloat(1.0f, 5.0f)));
  PlayAt(a, melee);
  PlayAt(a, Math_RandomFloat01() > 0.5f ? "boss\\ambient.wav" : "boss\\ambient_alt.wav");
  a->queuedAnimation = strike;
  a->flinchTimer = OneShotLength(a, strike);
  a->nextState = 3;
  a->meleeStrikeTimer = AttackInterval(a);
  Game_ResetStartStamp();
  CountAttack();
}

void Actor_MeleeAttack(CActor* a, CActor* target) {
  if (!a || !target || target->health <= 0) return;
  const bool boss = Actor_IsBoss(a);
  if (Game_IsBarricade() && g_Game.wave < 25) return;
  if (Game_IsKingOfTheHill()) return;
  if (boss && !InList(a->animationId, {0, 7})) return;
  if (Is(a, kBossGrenade) || Is(a, kBossMinigun) || Is(a, kBossGun)) return;
  if (!Actor_CanWalkTo(a, target->position)) return;
  if (a->animationId == 8 || a->queuedAnimation == 8 || a->lungeCooldown > 0) return;

  const f32 distance = Math_Distance3D(a->position, target->position);
  f32 nearLimit = boss ? 19.685f : 59.055f;
  f32 farLimit = nearLimit + Game_GetDifficulty() * 157.48f;
  if (a->provoked) {
    nearLimit = 0;
    farLimit = 78.74f;
  }
  if (distance > farLimit || distance < nearLimit) return;

  if (!boss) {
    a->queuedAnimation = 8;
    a->lungeCooldown = 3.0f;
    if (Math_RandomFloat01() < 0.1f) Actor_PlayAttackYell(a);
  } else {
    a->queuedAnimation = Math_RandomFloat01() > 0.5f ? 16 : 4;
    if (Math_RandomFloat01() > 0.5f) {
      a->queuedAnimation = 8;
      a->lungeCooldown = 3.0f;
      Actor_PlayAttackYell(a);
    }
  }
  a->flinchTimer = Actor_GetAnimationDuration(a, a->queuedAnimation);
  a->nextState = a->thinStagger ? 20 : 3;
  CountAttack();
}

CActor* Actor_TargetInAttackRange(CActor* a) {
  if (!a) return nullptr;
  CActor* p = Players_FindNearestAlive(nullptr, &a->position);
  if (p && Math_Distance3D(p->position, a->position) < 1.75f * BodyRadius(a)) return p;
  return nullptr;
}

void Actor_EnemyShoot(CActor* a) {
  if (!a) return;
  const Vec3 raised = a->position + Vec3{0, kInchesPerMeter, 0};
  Vec3 muzzle, rear;
  const bool hasMuzzle = BoneWorld(a, a->boneMelee, &muzzle, raised);
  const bool hasRear = BoneWorld(a, a->boneRightHand, &rear, raised);

  Vec3 dir = Actor_GetForwardVector(a);
  if (Is(a, kBossMinigun) && hasMuzzle && hasRear) {
    Vec3 barrel = muzzle - rear;
    barrel.y = 0;
    // Bones on top of each other give no barrel: keep the facing.
    if (Vec3_Length(barrel) > 1e-4f) dir = Vec3_Normalize(barrel);
  }
  const f32 speed = (15.0f + 0.25f * Math_RandomFloat01()) * kInchesPerMeter;
  const Vec3 velocity = dir * speed;
  CProjectile* shot = Projectile_Spawn(a, -1, &muzzle, &velocity, nullptr, 8.0f);
  Sound_PlayAt(Is(a, kBossGun) ? "ambient\\ak47.wav" : "ambient\\minigunshot.wav", &a->position, 0);
  if (shot) {
    const bool gunner = Is(a, kBossGun) || Is(a, kBossMinigun);
    shot->damage = Game_GetType() == kGameMissions && gunner ? 50.0f : 10.0f;
    // Enemy shots reach 6 m, one metre further every 10 minutes.
    shot->rangeLimit = 236.22f + Game_GetClock() / 600.0f * kInchesPerMeter;
    shot->projectileFlags = (shot->projectileFlags | 0x200 | 0x40) & ~0x400u;
    Projectile_SetTracerSize(shot, 15.748f, 35.433f);
    Actor_EjectShells(a, 1, false);
    Effects_Spawn(kFxSmoke, 0, &muzzle, nullptr, nullptr, 1.0f);
    if (Math_RandomFloat01() > 0.5f) {
      Vec3 puff = muzzle;
      puff.x += Math_RandomFloat(-0.1f, 0.1f) * kInchesPerMeter;
      puff.y += Math_RandomFloat(-0.1f, 0.1f) * kInchesPerMeter;
      puff.z += Math_RandomFloat(-0.1f, 0.1f) * kInchesPerMeter;
      Effects_Spawn(kFxSmoke, 0, &puff, nullptr, nullptr, 1.0f);
    }
    Effects_Spawn(kFxExp1, 0, &muzzle, nullptr, nullptr, 1.0f);
    const Vec3 glow = muzzle + Vec3{0, 1.0f, 0};
    Effects_Spawn(kFxGlow, 0, &glow, nullptr, nullptr, 1.0f);
  }
  if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(a->isEnemy ? 6 : 7, a->id, 0, nullptr, nullptr);
}

bool Actor_BossPositionCheck(CActor* a) {
  if (!a) return false;
  Vec3 p;
  Actor_GetPosition(a, &p);
  if (!Game_IsBarricade()) return -400.0f < p.x && p.x < 400.0f;
  if (Level_GetMapId() == 7) {
    if (Game_IsBarricadeCoop()) return p.x < 300.0f && -300.0f < p.z && p.z < 300.0f;
    return p.x < 300.0f && -200.0f < p.z && p.z < 200.0f;
  }
  return -400.0f < p.x && p.x < 200.0f;
}
