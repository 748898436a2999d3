// The actor record and the one actor list: construction from a model
// template, destruction, identity, names, kinds and positions.
#include <cal3d/cal3d.h>

#include <cwctype>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"
#include "world/world_internal.h"

CActor* g_Actors = nullptr;
u32 g_ActorCount = 0;
u32 g_ActorNextId = 0;

namespace {

// The renderer's two tint colours (RGBA each) by lighting: ordinary maps,
// dusk maps, and the two night cemeteries (map ids 8 and 12).
constexpr f32 kTintDefault[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0.55f, 0.55f, 0.6f, 1.0f};
constexpr f32 kTintDusk[8] = {1.0f, 0.85f, 0.7f, 1.0f, 0.5f, 0.4f, 0.45f, 1.0f};
constexpr f32 kTintNight[8] = {0.7f, 0.75f, 0.95f, 1.0f, 0.3f, 0.32f, 0.45f, 1.0f};

void CopyTint(CActor* a) {
  f32 custom[8];
  const f32* src = kTintDefault;
  if (Game_IsCustomLevel() && Level_GetCustomTint(custom)) {
    custom[3] = 1.0f;
    custom[7] = 1.0f;
    src = custom;
  } else {
    u32 map = Level_GetMapId();
    if (map == 8 || map == 12) {
      src = kTintNight;
    } else if (Level_IsDuskMap()) {
      src = kTintDusk;
    }
  }
  for (int i = 0; i < 8; ++i) a->tint[i] = src[i];
}

// Factor on the hit points for the number of players in a shared game.
f32 PlayerCountFactor(i32 players) {
  switch (players) {
    case 2: return 1.15f;
    case 3: return 1.3f;
    case 4: return 1.45f;
    default: return 1.0f;
  }
}

void ScaleHitPoints(CActor* a) {
  const f32 t = Game_GetClock();
  const i32 p = Players_Count();
  const u32 type = a->enemyType;
  const bool boss = (type & kBossTypeMask) != 0;
  const i32 mode = Game_GetNetMode();
  f32 hp = a->maxHitPoints;
  if (type == kBossMinigun || type == kBossGun) hp = hp * (t / 900.0f + 1.0f);
  if (type == kBossChainsaw) hp = hp * (t / 1200.0f + 1.0f);
  if (boss) {
    if (mode == kNetLocalCoop || mode == kNetOnline) hp = hp * PlayerCountFactor(p);
    if (Game_GetType() == kGameMissions && (type == kBossMinigun || type == kBossGun)) {
      hp = hp * 1.25f;
      hp = hp * (1.0f + 0.025f * static_cast<f32>(Mission_GetStars(static_cast<i32>(Mission_GetIndex()))));
    }
  } else if (mode == kNetLocalCoop) {
    hp = hp * PlayerCountFactor(p);
    if (hp > 1485.0f) hp = 1485.0f;
  }
  if (type == kZombieFat || type == kZombieBaseball) {
    hp = hp * (t / 600.0f + 1.0f);
    if (hp > 1485.0f) hp = 1485.0f;
  }
  if (type == kZombieBomber) {
    hp = hp * (t / 300.0f + 1.0f);
    if (hp > 1485.0f) hp = 1485.0f;
  }
  a->maxHitPoints = hp;
}

}  // namespace

void Actor_Construct(CActor* a) {
  if (!a) return;
  *a = CActor{};
  Mat4 rot = Mat4_RotationX(-1.5707964f);
  std::memcpy(a->modelMatrix, rot.m, sizeof(a->modelMatrix));
  a->spawnTime = Sys_TimeGetTime();

  a->id = g_ActorNextId++;
  if (World_IsOnlineClient()) a->id += kClientActorIdBase;

  // Spreads the enemies' barricade tests over the frames.
  a->barricadeCheckTimer = static_cast<f32>(a->id % 10) * 0.1f;

  a->mayTaunt = 1;
  if (Math_RandomFloat01() < 0.25f || Game_GetType() == kGameSurvival) a->mayTaunt = 0;
  if (Game_GetType() == kGameMissions && a->mayTaunt) {
    i32 s = Mission_GetStars(static_cast<i32>(Mission_GetIndex()));
    if (s > 0 && 1.0f / static_cast<f32>(s + 1) < Math_RandomFloat01()) a->mayTaunt = 0;
  }

  CopyTint(a);

  a->next = g_Actors;
  g_Actors = a;
  ++g_ActorCount;
}

CActor* Actor_Create(GfxDevice*, Cal3DActor* tmpl) {
  if (!tmpl) return nullptr;
  CActor* a = new CActor;
  Actor_Construct(a);
  a->modelTemplate = tmpl;

  // A core model without a skeleton cannot carry an instance.
  if (tmpl->coreModel && tmpl->coreModel->getCoreSkeleton()) a->calModel = new CalModel(tmpl->coreModel);
  if (!a->calModel) {
    Console_Printf(L"Failed to create calModel");
    Actor_Destroy(a);
    delete a;
    return nullptr;
  }

  const int meshes = tmpl->coreModel->getCoreMeshCount();
  if (tmpl->morphCount > 0) {
    if (meshes > 0) a->calModel->attachMesh(0);
  } else {
    for (int i = 0; i < meshes; ++i) a->calModel->attachMesh(i);
  }
  a->calModel->setMaterialSet(0);
  if (tmpl->morphCount > 0) Console_Printf(L"getMorphTargetCount(): %d", tmpl->morphCount);

  if (RegObject* def = tmpl->regObject) {
    a->maxHitPoints = def->hitPoints;
    a->reach = def->attackRange;
    a->enemyType = Zombie_TypeFromName(def->objectName.c_str());
    if (Actor_IsBoss(a)) g_NoLivingBossThisPass = 0;
    a->isEnemy = def->teamId == kTeamFoe ? 1 : 0;
    // An enemy walks at its definition's speed (metres per second).
    if (a->isEnemy) a->baseSpeed = def->speedMod;
  }

  a->calModel->disableInternalData();

  if (tmpl->regObject && (tmpl->regObject->flags & kRegCollectible)) {
    if (const wchar_t* name = Actor_GetPickupDisplayName(a)) World_CopyWide(a->displayName, kActorNameLength, name);
  }

  ScaleHitPoints(a);
  return a;
}

CActor* Actor_CreateByName(const char* name) {
  return Actor_Create(Gfx_GetDevice(), Cal3DActor_FindByName(name));
}

void Actor_DestroyOwned(CActor** slot) {
  if (!slot || !*slot) return;
  CActor* a = *slot;
  *slot = nullptr;
  Actor_Destroy(a);
  delete a;
}

void Actor_Destroy(CActor* a) {
  if (!a) return;
  if (Net_IsOnlineGame()) {
    i32 slot = NetObjects_FindById(a->id);
    if (slot >= 0) NetObjects_ClearSlot(slot);
  }
  if (g_ActorCount > 0) --g_ActorCount;
  Hud_ForgetActor(a);
  // A roster slot never keeps a freed record.
  if (i32 seat = Players_SlotOfActor(a); seat >= 0) g_PlayerSlots[seat].actor = nullptr;
  ClassSelect_ForgetActor(a);
  Actor_StopLoopSound(a);
  a->loopVoice = static_cast<SoundHandle>(-1);  // also a loop that already ended
  Physics_ReleaseController(a->controller);
  a->controller = nullptr;
  Physics_ReleaseActor(a->physicsActor);
  a->physicsActor = nullptr;
  Effects_RemoveByOwner(a);
  Emitters_RemoveByOwner(a);
  Billboard_RemoveByOwner(a, nullptr);
  // No world object may keep a destroyed actor as owner, target or model.
  HomingShot_ForgetActor(a);
  Projectile_ForgetActor(a);
  Mine_ForgetActor(a);
  Chickens_ForgetActor(a);
  Turret_ForgetActor(a);
  Devices_ForgetActor(a);
  Seeker_ForgetActor(a);
  Explosions_ForgetOwner(a);
  if (a->shadowId) {
    BlobShadow_RemoveById(a->shadowId);
    a->shadowId = 0;
  }
  if (a->statusSprite) {
    Billboard2_RemoveById(a->statusSprite);
    a->statusSprite = 0;
  }
  delete a->calModel;
  a->calModel = nullptr;

  // Unlink, and let no other actor keep aiming at this one.
  if (g_Actors == a) {
    g_Actors = a->next;
  }
  for (CActor* o = g_Actors; o; o = o->next) {
    if (o->next == a) o->next = a->next;
    if (o->target == a) o->target = nullptr;
    if (o->lastAttacker == a) o->lastAttacker = nullptr;
  }
  a->next = nullptr;
}

void Actor_DestroyAll() {
  while (g_Actors) {
    CActor* a = g_Actors;
    Actor_Destroy(a);
    delete a;
  }
  g_ActorCount = 0;
}

CActor* Actor_GetListHead() { return g_Actors; }

CActor* Actor_FindById(u32 id) {
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->id == id) return a;
  return nullptr;
}

CActor* Actor_FindByName(const wchar_t* name) {
  if (!name || !name[0]) return nullptr;
  for (CActor* a = g_Actors; a; a = a->next)
    if (World_WideEqualNoCase(a->name, name)) return a;
  return nullptr;
}

bool Actor_SetName(CActor* a, const wchar_t* name) {
  if (!a || !name) return false;
  wchar_t bounded[kActorNameLength];
  World_CopyWide(bounded, kActorNameLength, name);
  if (bounded[0]) {
    for (CActor* o = g_Actors; o; o = o->next)
      if (o != a && World_WideEqualNoCase(o->name, bounded)) return false;
  }
  std::memcpy(a->name, bounded, sizeof(bounded));
  return true;
}

Vec3* Actor_GetPosition(CActor* a, Vec3* out) {
  if (!out) return nullptr;
  if (!a) {
    *out = Vec3{};
    return out;
  }
  if (a->physicsActor && !Actor_IsIntactBarricade(a)) {
    Mat4 m;
    Physics_GetActorWorldMatrix(&m, a->physicsActor);
    *out = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
  } else {
    *out = a->position;
  }
  return out;
}

void Actor_SetPosition(CActor* a, const Vec3& p) {
  if (a) a->position = p;
}

RegObject* Actor_GetDefinition(const CActor* a) {
  return a && a->modelTemplate ? a->modelTemplate->regObject : nullptr;
}

void Actor_SetKindFromName(CActor* a) {
  RegObject* def = Actor_GetDefinition(a);
  if (!def) return;
  static const struct {
    const char* name;
    i32 kind;
  } kKinds[] = {{"weaponstation", kKindTurret}, {"sentrygun", kKindTurret}, {"gasbottle", kKindPickup},
                {"saw", kKindSaw},               {"grenade", kKindProjectile}, {"seeker", kKindHomingShot},
                {"poisondart", kKindHomingShot}, {"turbine", kKindTurbine},    {"thumper", kKindThumper},
                {"victim", kKindVictimNpc}};
  for (const auto& k : kKinds) {
    if (World_EqualNoCase(def->objectName.c_str(), k.name)) {
      a->objectKind = k.kind;
      return;
    }
  }
}
