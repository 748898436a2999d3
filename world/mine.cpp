// Mines: a player's proximity mine waits 0.5 s, then goes off under the
// first zombie within 1 m; an enemy's mine goes off by itself after 1 s.
// Only the machine that decides lets a mine go off.
#include "world/mine.h"

#include "engine/engine.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

CMine* g_Mines = nullptr;

namespace {

constexpr f32 kTurnRate = 0.5f;        // radians per second
constexpr f32 kPlayerMineDelay = 0.5f;
constexpr f32 kEnemyMineDelay = 1.0f;
constexpr f32 kTriggerReach = 39.37008f;  // 1 m
constexpr f32 kGlowHeight = 7.0866146f;   // 0.18 m
constexpr f32 kGlowLife = 30.0f;

u32 g_nextId = 0;

void Destroy(CMine** link) {
  CMine* m = *link;
  *link = m->next;
  Actor_DestroyOwned(&m->model);
  // The sprite list may have freed the glow already: it is asked by id.
  if (m->glowId) Effect_DeleteById(m->glowId);
  delete m;
}

// True when the mine is used up.
bool Step(CMine& m, f32 dt) {
  if (m.model) m.model->yaw += kTurnRate * dt;
  m.age += dt;
  if (!m.armed || m.age <= kPlayerMineDelay) return false;
  if (m.isEnemyMine) {
    if (m.age <= kEnemyMineDelay) return false;
    Explosion_Create(nullptr, 32768, &m.position, nullptr);
    return true;
  }
  CActor* zombie = World_FindZombieInRadius(m.position, kTriggerReach, m.owner);
  if (!zombie) return false;
  // A brawler treads it into the ground without a blast.
  if (!Actor_IsBrawler(zombie)) Explosion_Create(m.owner, 32, &m.position, nullptr);
  return true;
}

}  // namespace

CMine* Mine_Place(const Vec3* position, CActor* owner, i32, u8 isEnemyMine) {
  if (!position) return nullptr;
  CActor* model = Actor_CreateByName(isEnemyMine ? "enemymine" : "mine");
  if (!model) return nullptr;
  auto* m = new CMine;
  m->mineId = ++g_nextId;
  m->next = g_Mines;
  g_Mines = m;
  m->position = *position;
  m->armed = World_AuthorityByte();
  m->isEnemyMine = isEnemyMine ? 1 : 0;
  m->owner = owner;
  m->model = model;
  model->position = *position;
  model->objectKind = kKindEnemyMine;
  model->noShadow = 1;
  if (isEnemyMine) {
    const Vec3 at{position->x, kGlowHeight, position->z};
    if (SpriteEffect* glow = Effect_SpawnNamed("textures\\fx\\glow.tga", &at, nullptr, kGlowLife)) {
      glow->size = 19.68504f;
      glow->growth = 0.1f;
      glow->largestSize = 39.37008f;
      glow->opacity = 1.0f;
      glow->opacityDirection = 0;
      m->glowId = glow->id;
    }
  }
  Sound_PlayAt("weapons\\minedeploy.wav", nullptr, 0);
  return m;
}

void Mine_UpdateAll(f32 dt) {
  for (CMine** link = &g_Mines; *link;) {
    CMine* m = *link;
    if (Step(*m, dt)) Destroy(link);
    else link = &m->next;
  }
}

u32 Mine_Count() {
  u32 n = 0;
  for (const CMine* m = g_Mines; m; m = m->next) ++n;
  return n;
}

CMine* Mine_FindNearest(const Vec3& p) {
  CMine* best = nullptr;
  f32 bestDistance = 3.4028235e38f;
  for (CMine* m = g_Mines; m; m = m->next) {
    if (!m->armed || !m->isEnemyMine) continue;
    const f32 d = Math_Distance3D(m->position, p);
    if (d < bestDistance) {
      bestDistance = d;
      best = m;
    }
  }
  return best;
}

bool Mine_DeleteById(u32 mineId) {
  for (CMine** link = &g_Mines; *link; link = &(*link)->next)
    if ((*link)->mineId == mineId) {
      Destroy(link);
      return true;
    }
  return false;
}

void Mine_ClearAll() {
  while (g_Mines) Destroy(&g_Mines);
}

void Mine_ForgetActor(const CActor* actor) {
  if (!actor) return;
  for (CMine* m = g_Mines; m; m = m->next) {
    if (m->owner == actor) m->owner = nullptr;
    if (m->model == actor) m->model = nullptr;
  }
}
