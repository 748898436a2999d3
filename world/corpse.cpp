// How long dead bodies stay.
#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "world/world.h"

f32 Corpse_GetLifetime(bool boss) {
  const i32 detail = g_VideoSettings.corpsesdetail;
  if (Net_IsOnlineGame()) return 20;
  if (boss) return Game_GetType() == kGameMissions ? 99999.0f : 16.0f;
  if (detail == 0) return 11;
  if (Game_GetType() == kGameTutorial) return 120;
  if (detail > 5) return World_CountEnemyBodies() < detail ? 60.0f : 12.0f;
  return 20;
}

f32 Corpse_GetSwapLifetime() {
  const i32 detail = g_VideoSettings.corpsesdetail;
  if (detail == 0) return 11;
  if (World_CountEnemyBodies() < detail) return 20.0f + 10.0f * Math_RandomFloat01();
  return 10.0f + 10.0f * Math_RandomFloat01();
}

void World_ApplyCorpseLimit() {
  const i32 keep = g_VideoSettings.corpsesdetail + 1;
  i32 seen = 0;
  for (CActor* a = g_Actors; a; a = a->next) {
    if (!a->isEnemy || a->health > 0) continue;
    if (++seen > keep) Actor_SetPendingValue(a, 2.0f + static_cast<f32>(a->id % 3));
  }
}
