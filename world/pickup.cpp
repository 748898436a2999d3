// The actors that are neither enemies nor the players' own characters:
// item and weapon pickups, medkits, medic and victim characters, summoned
// ally copies, and the two one-shot hazards (bouncing betty, thrown grenade).
#include <cmath>

#include "combat/combat.h"
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/world_internal.h"

u32 g_GrenadeHintTime = 0;
u8 g_WeaponHintShown = 0;
std::vector<std::string> g_PickupSpawnLog;

namespace {

constexpr f32 kFarAway = 3.4028235e38f;
constexpr u32 kWhite = 0xFFFFFFFFu;

CActor* CreateByName(const char* name) {
  Cal3DActor* tmpl = name ? Cal3DActor_FindByName(name) : nullptr;
  return tmpl ? Actor_Create(Gfx_GetDevice(), tmpl) : nullptr;
}

Billboard* BoundBillboard(CActor* owner, const char* texture, f32 size, f32 height, f32 spin) {
  Vec3 offset{0, height, 0};
  Billboard* b = Billboard_Create(Texture_Load(texture), size, 1.0f, &offset, kWhite, spin);
  Billboard_SetOwner(b, owner);
  return b;
}

// The idle animation of the actor's current weapon stance.
void PlayStanceIdle(CActor* a) {
  const WeaponDef* w = WeaponTable_Get(a->weapon);
  Actor_PlayAnimation(a, w && w->isHeavy ? 21 : 3, false, 0.3f, true, 1.0f);
}

void ArmCharacter(CActor* a, i32 weapon) {
  Actor_SelectWeapon(a, weapon, true, true, false);
  Actor_UpdateWeaponSubmeshes(a);
  Actor_BindBones(a);
  PlayStanceIdle(a);
}

bool IsNpcKind(i32 kind) { return kind == kKindScarecrow || kind == kKindMedicNpc || kind == kKindVictimNpc; }

CActor* SpawnNpc(const Vec3* position, f32 yawDeg, const char* model, i32 kind) {
  if (!position) return nullptr;
  CActor* a = CreateByName(model);
  if (!a) return nullptr;
  a->weaponSubmeshBase = 8;
  a->position = *position;
  a->tint[3] = 1.0f;
  a->objectKind = kind;
  a->yaw = yawDeg * kDegToRad;
  ArmCharacter(a, 18);
  a->isEnemy = 0;
  if (a->modelTemplate) Cal3DRenderable_SetAltTechnique(a->modelTemplate->renderable, 1);
  return a;
}

}  // namespace

CActor* World_SpawnPickup(const Vec3* position, const char* modelName) {
  if (!position || !modelName) return nullptr;
  if (g_PickupSpawnLog.size() < 1000) g_PickupSpawnLog.push_back(modelName);
  Vec3 p = *position;
  if (Game_GetType() == kGameFreePlay && !Players_AnyAliveWithPerk(56)) Level_ClampToBounds(&p, p);
  Cal3DActor* tmpl = Cal3DActor_FindByName(modelName);
  if (!tmpl) return nullptr;
  if (World_EqualNoCase(modelName, "chickenpickup")) Sound_PlayAt("ambient\\chickenpickup.wav", &p, 0);

  bool firstTutorialGrenades = false;
  const i32 type = Game_GetType();
  if ((type == kGameTutorial || (type == kGameMissions && Mission_GetIndex() == 0)) && g_GrenadeHintTime == 0 &&
      World_EqualNoCase(modelName, "grenades")) {
    u32 now = Sys_TimeGetTime();
    g_GrenadeHintTime = now ? now : 1;  // 0 means "not yet"
    firstTutorialGrenades = type == kGameTutorial;
  }
  // The tutorial's grenade step waits for a crate (every tutorial of the
  // session, whatever the hint stamp kept).
  if (type == kGameTutorial && World_EqualNoCase(modelName, "grenades")) g_TutorialFlags.grenadesOffered = 1;

  CActor* a = Actor_Create(Gfx_GetDevice(), tmpl);
  if (!a) return nullptr;
  a->position = p;
  // The removal time is set once: a gas bottle's long one goes first, so the
  // collectible rule cannot cut it to 10 s.
  if (Actor_IsNamed(a, "gasbottle")) {
    a->objectKind = kKindPickup;
    Actor_SetPendingValue(a, 120.0f);
  } else if (Actor_IsCollectible(a)) {
    Actor_SetPendingValue(a, firstTutorialGrenades ? 100000.0f : 10.0f);
  }
  Actor_PlayAnimation(a, 0, false, 0.3f, true, 1.0f);
  a->overheadValue = 4.0f;

  Fx_SpawnItemGlow(&p);
  Billboard* glow = BoundBillboard(a, "textures\\fx\\glowdark.tga", 39.370079f, 24.80315f, 0.2617994f);
  Billboard_SetGlow(glow, 5.0f);
  BoundBillboard(a, "textures\\fx\\item.tga", 27.559055f, 30.70866f, 10.471975f);
  Sound_PlayAt("ambient\\itemappear.wav", nullptr, 0);
  return a;
}

CActor* World_SpawnWeaponPickup(const Vec3* position, i32 index) {
  if (!position) return nullptr;
  if (g_PickupSpawnLog.size() < 1000) g_PickupSpawnLog.push_back("weapon " + std::to_string(index));
  const WeaponDef* w = index < WeaponTable_Count() ? WeaponTable_Get(index) : nullptr;
  if (!w) {
    Console_Printf(L"cannot create weapon: %hs (%d)", "", index);
    return nullptr;
  }
  Vec3 p{position->x, 9.84252f, position->z};
  CActor* a = CreateByName(w->modelName);
  if (!a) {
    Console_Printf(L"cannot create weapon: %hs (%d)", w->modelName, index);
    return nullptr;
  }
  a->position = p;
  World_CopyWide(a->displayName, kActorNameLength, w->displayName);
  Actor_SetPendingValue(a, 10.0f);
  a->weapon = index;
  a->overheadValue = 1.5f;

  Vec3 glowAt{p.x, kInchesPerMeter, p.z};
  Fx_SpawnItemGlow(&glowAt);
  BoundBillboard(a, "textures\\fx\\glowdark.tga", 78.74016f, 7.874016f, 0.2617994f);
  BoundBillboard(a, "textures\\fx\\item.tga", 27.559055f, 30.70866f, 10.471975f);
  Sound_PlayAt("ambient\\itemappear.wav", nullptr, 0);

  if (Game_GetType() == kGameTutorial && !g_WeaponHintShown) {
    Hud_AddMessage(L"Pick up weapons for extra damage or a longer firing range", 15, 15.0f);
    g_WeaponHintShown = 1;
  }
  return a;
}

CActor* World_SpawnMedkit(const Vec3* point) {
  if (!point || !Players_AnyAlive()) return nullptr;
  Vec3 high{point->x, 393.7008f, point->z};
  return World_SpawnPickup(&high, "medkit");
}

CActor* World_SpawnMedicNpc(const Vec3* position, f32 yawDeg) {
  return SpawnNpc(position, yawDeg, "medic", kKindMedicNpc);
}

CActor* World_SpawnVictimNpc(const Vec3* position, f32 yawDeg) {
  return SpawnNpc(position, yawDeg, "victim", kKindVictimNpc);
}

CActor* World_SpawnPlayerActor(const Vec3* position, const char* modelName, f32 life, f32 yawDeg, i32 weapon,
                               CActor* owner) {
  if (!modelName) return nullptr;
  CActor* a = CreateByName(modelName);
  if (!a) return nullptr;
  if (position) a->position = *position;
  a->allyActive = World_AuthorityByte();
  a->allyLife = life;
  a->objectKind = kKindAllyCopy;
  a->tint[3] = 0;
  a->yaw = yawDeg * kDegToRad;
  a->weaponSubmeshBase = Player_ClassFromModelName(modelName);
  ArmCharacter(a, weapon);
  Fx_SpawnItemGlow(&a->position);
  a->allyOwnerSlot = Players_SlotOfActor(owner);
  return a;
}

CActor* World_SpawnAllyByIndex(const Vec3& position, i32 index, f32 life, f32 yawDeg, i32 weapon, CActor* owner) {
  static const char* const kModels[] = {"hero", "tyler", "medic", "scout"};
  if (index < 0 || index > 3) return nullptr;
  return World_SpawnPlayerActor(&position, kModels[index], life, yawDeg, weapon, owner);
}

void World_SpawnBouncingBetty(CActor* owner, CActor* trigger) {
  if (!trigger) return;
  CActor* betty = CreateByName("bouncingbetty");
  if (!betty) return;
  const Vec3 at = trigger->position;
  betty->position = at;
  Sound_PlayAt("weapons\\bouncingbettyfuze.wav", &at, 0);
  betty->objectKind = kKindBouncingBetty;

  Vec3 bodyAt{at.x, at.y + 19.685039f, at.z};
  NxActor* body = Physics_CreateActor(&bodyAt, nullptr, kPhysicsShapeCapsule, 4.0f, 11.811024f, 11.811024f,
                                      11.811024f, 0);
  if (!body) return;
  betty->physicsActor = body;
  betty->physicsPoseWeight = 4.0f;
  betty->poseOffset = {0, -5.905512f, 0};

  Vec3 up;
  up.x = 0.16f * Math_RandomFloat01() - 0.08f;
  up.y = 0.8f + 0.4f * Math_RandomFloat01();
  up.z = 0.16f * Math_RandomFloat01() - 0.08f;
  up = Vec3_Normalize(up) * 78.74016f;
  Vec3 push{bodyAt.x + Math_RandomFloat(-0.3937008f, 0.3937008f), bodyAt.y + 0.39370078f,
            bodyAt.z + Math_RandomFloat(-0.3937008f, 0.3937008f)};
  Physics_AddForceAtPos(body, &up, &push);

  g_CameraShake = 19.68504f;
  Explosion_Create(owner, 64, &at, nullptr);
  for (int i = 0; i < 3; ++i) {
    f32 angle = static_cast<f32>(i) * 120.0f * kDegToRad;
    Vec3 side{at.x + std::cos(angle) * 59.05512f, at.y, at.z + std::sin(angle) * 59.05512f};
    Explosion_Create(owner, 32, &side, nullptr);
  }
  if (Net_IsOnlineGame() && Net_IsHost()) NetEvent_Post(11, trigger->id, 0, nullptr, nullptr);
}

void World_ThrowGrenade(CActor* thrower, const Vec3* start, const Vec3* direction) {
  if (!start || !direction) return;
  // The distance is in metres; the launch vector in inches.
  const f32 distance = 4.0f + 7.25f * Math_RandomFloat01();
  Vec3 launch{direction->x * distance * kInchesPerMeter, 157.48032f, direction->z * distance * kInchesPerMeter};
  // The model stays 3.5 s; the flight, like every projectile's, ends at 3 s
  // with the explosion.
  CProjectile* p = Projectile_Spawn(thrower, -1, start, &launch, "grenade", 3.5f);
  if (!p) return;
  p->damage = 25;
  p->projectileFlags |= 0x200u | 0x2u | 0x10u | 0x1000u | 0x40u;
  if (!Players_AnyAliveWithPerk(24)) p->projectileFlags &= ~0x400u;
}

CActor* World_FindNearestNpc(const Vec3* point, f32* outDistance) {
  if (outDistance) *outDistance = kFarAway;
  if (!point) return nullptr;
  return World_NearestByGround(*point, outDistance, nullptr,
                               [](const CActor* a) { return IsNpcKind(a->objectKind) && a->health > 0; });
}

CActor* World_FindLivingNpc() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (IsNpcKind(a->objectKind) && a->health > 0) return a;
  return nullptr;
}

CActor* World_GetDeadScarecrow() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->objectKind == kKindScarecrow) return a->health <= 0 ? a : nullptr;
  return nullptr;
}

CActor* World_FindDeadVictim() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->objectKind == kKindVictimNpc && a->health <= 0) return a;
  return nullptr;
}

void World_KillAllNpcs() {
  for (CActor* a = g_Actors; a; a = a->next) {
    if ((a->objectKind != kKindMedicNpc && a->objectKind != kKindVictimNpc) || a->health <= 0) continue;
    a->health = 0;
    Actor_Kill(a, nullptr, nullptr, 0);
  }
}
