// Stand-ins for world functions that are not built yet; each does the least
// that keeps its callers sound.
#include <cwchar>

#include "engine/engine.h"
#include "hud/hud.h"
#include "world/world.h"

// Stands in for the homing-shot list (no shots exist yet).
void HomingShot_ForgetOwner(CActor*) {}
// Stands in for the homing-shot target search.
CHomingShot* HomingShot_FindByTargetId(const CActor*) { return nullptr; }

// Stands in for the sprite effect update.
void Effect_UpdateAll(f32) {}
// Stands in for the projectile update.
void Projectile_UpdateAll(f32) {}
// Stands in for the chicken update.
void Chickens_Update(f32) {}
// Stands in for the homing shot update.
void HomingShot_UpdateAll(f32) {}
// Stands in for the mine update.
void Mine_UpdateAll(f32) {}
// Stands in for drawing the sprite effects.
void Effect_DrawAll() {}
// Stands in for the grenade fuse display.
void Grenades_DrawFuseTimers() {}

// Stands in for the mine code: searches and deletions over its list
// (nothing places records in it yet).
CMine* g_Mines = nullptr;

CMine* Mine_FindNearest(const Vec3& p) {
  CMine* best = nullptr;
  f32 bestDist = 3.4028235e38f;
  for (CMine* m = g_Mines; m; m = m->next) {
    if (!m->armed || !m->isEnemyMine) continue;
    f32 d = Math_Distance3D(m->position, p);
    if (d < bestDist) {
      bestDist = d;
      best = m;
    }
  }
  return best;
}
bool Mine_DeleteById(u32 id) {
  for (CMine** link = &g_Mines; *link; link = &(*link)->next)
    if ((*link)->mineId == id) {
      CMine* dead = *link;
      *link = dead->next;
      delete dead;
      return true;
    }
  return false;
}

// Stands in for the experience popup: the message alone.
void Hud_ShowXpAward(u8, const Vec3*, u32 amount, u8 bonus, f32 duration) {
  wchar_t text[64];
  std::swprintf(text, 64, bonus ? L"+%d XP FRAG BONUS" : L"+%d XP", static_cast<i32>(amount));
  Hud_AddMessage(text, 9, duration);
}
// Stands in for the sprite effects: none is made.
CEffect* Effect_Spawn(GfxTexture*, const Vec3*, const Vec3*, f32) { return nullptr; }
// Stands in for the projectile list: no shot flies; the calls are noted.
u32 g_ProjectileSpawnCalls = 0;
CProjectile* Projectile_Spawn(CActor*, i32, const Vec3* origin, const Vec3* velocity, const char*, f32) {
  if (origin && velocity) ++g_ProjectileSpawnCalls;
  return nullptr;
}
