// When a game is over and what happens at that moment, the death view, the
// online king of the hill, the NPC-soldier test and the fixed start points.
#include "game/game.h"

#include "combat/combat.h"
#include "engine/engine.h"
#include "hud/hud.h"
#include "online/online.h"
#include "sound/sound.h"
#include "world/world.h"

GameEndState g_GameEnd;

namespace {

CActor* DeadVictim() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->objectKind == kKindVictimNpc && a->health <= 0) return a;
  return nullptr;
}

CActor* DeadScarecrow() {
  CActor* s = g_ObjectiveActor;
  return s && s->health <= 0 ? s : nullptr;
}

void PlayAtVolume(const char* name, i32 percent) {
  SoundHandle h = Sound_PlayFile(name, nullptr, 0);
  if (h != kNoSound) Sound_SetVolume(h, percent * 255 / 100);
}

// Everything that happens once, at the moment the game ends.
void EndGame() {
  g_GameEnd.over = 1;
  Players_UpdateLiving();
  for (i32 s = 0; s < kPlayerSlots; ++s) Hud_SetLevelUpPrompt(s, 0);
  Allies_EndSummons();
  if (Game_GetNetMode() == kNetLocalCoop && !g_GameSettings.sharedxp) {
    CActor* p0 = Player_GetActor(0);
    CActor* p1 = Player_GetActor(1);
    if (p0 && p1) p0->xp += p1->xp;
  }
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->objectKind == kKindAllyCopy) Actor_SetPendingValue(a, 3.0f);
  Enemies_ForceRepath();
  g_GameEnd.deathViewValue = 1.0f;
  if (Game_IsKingOfTheHill()) {
    if (CActor* winner = Koth_FindWinner()) {
      g_GameEnd.lookPoint = winner->position;
      g_GameEnd.lookPoint.y += 39.37008f;
      g_GameEnd.cameraPoint = {g_GameEnd.lookPoint.x - 196.8504f, 98.4252f, g_GameEnd.lookPoint.z};
      Camera_SetEndView(g_GameEnd.lookPoint, g_GameEnd.cameraPoint);
    }
  }
  Leaderboards_Refresh(2);
  Actor_SubmitStats(Players_FirstLocalActor());
  if (Net_IsOnlineGame() && Net_IsHost()) {
    ++g_GameEnd.hostedGames;
    if (g_GameEnd.hostedGames >= 2) Achievement_Unlock(ACH_ORGANIZER, 1);
  }
  if (Game_IsKingOfTheHill()) PlayAtVolume("ambient\\levelcompleted2.wav", g_GameSettings.music_volume);
}

}  // namespace

bool Game_IsGameOver() { return g_GameEnd.over != 0; }
f32 Game_GetDeathViewValue() { return g_GameEnd.deathViewValue; }

void Game_CheckGameOver() {
  if (g_GameEnd.over) return;
  if (Net_IsOnlineGame() && !Net_IsHost()) {
    // The host sends no game-over of King of the Hill: its king and points
    // come in the players' records, so a client sees the same winner.
    if (Steam_GetClientState() == 6 || Koth_FindWinner()) {
      if (Game_IsBarricade()) {
        Vec3 p;
        Game_StartDeathCamera(*Level_GetGameOverViewPoint(&p));
      }
      g_GameEnd.over = 1;
      Lobby_SetLocalReady(0);
    }
    return;
  }
  bool over = false;
  if (!Game_IsKingOfTheHill() && !Players_AnyAlive() && Game_GetClock() > 0) over = true;
  if (!over && Game_IsBarricade() && (DeadVictim() || DeadScarecrow())) {
    Vec3 p;
    Game_StartDeathCamera(*Level_GetGameOverViewPoint(&p));
    over = true;
  }
  if (!over && Game_IsKingOfTheHill()) {
    for (const PlayerSlot& s : g_PlayerSlots)
      if (s.actor && s.actor->isHillLeader && s.actor->kingPoints > 9) over = true;
  }
  if (over) EndGame();
}

bool Game_IsDeathCameraRunning() { return g_GameEnd.deathView != 0; }
// The barricade line: a zombie crossed it in this game.
void Game_SetLineCrossed() { g_Rules.crossedBarricade = 1; }
bool Game_IsLineCrossed() { return g_Rules.crossedBarricade != 0; }

void Game_StartDeathCamera(const Vec3& p) {
  Players_KillAll();
  g_GameEnd.deathViewValue = 1.0f;
  g_GameEnd.deathView = 1;
  if (DeadVictim()) {
    g_GameEnd.lookPoint = {p.x, p.y + 39.37008f, p.z};
    g_GameEnd.cameraPoint = {p.x - 39.37008f, 196.8504f, p.z - 3.937008f};
  } else {
    g_GameEnd.lookPoint = {0, 0, 0};
    g_GameEnd.cameraPoint = {p.x + 98.4252f - 314.96063f, 90.55118f, p.z};
  }
  Camera_SetEndView(g_GameEnd.lookPoint, g_GameEnd.cameraPoint);
  if (CActor* s = DeadScarecrow()) {
    Actor_PlayAnimation(s, 2, true, 0.3f, false, 1.0f);
    s->deathTimer = Actor_GetAnimationDuration(s, 2) * 0.75f;
  }
  PlayAtVolume("ambient\\playerdead.wav", g_GameSettings.fx_volume);
}

Vec3* Level_GetGameOverViewPoint(Vec3* out) {
  CActor* s = g_ObjectiveActor;
  if (Level_GetMapId() == 5 && s && s->health <= 0) {
    *out = {s->position.x - 39.37008f, 0, s->position.z};
    return out;
  }
  if (CActor* v = DeadVictim()) {
    *out = v->position;
    return out;
  }
  Vec3 a{}, b{};
  Hud_GetObjectivePoint(0, &a);
  Hud_GetObjectivePoint(1, &b);
  a.x += 59.05512f;
  f32 d = 0;
  CActor* z = World_FindNearestZombie(&a, &d);
  if (z && d < 98.4252f) {
    *out = z->position;
    return out;
  }
  *out = {b.x + 118.11024f, 0, b.z};
  return out;
}

void Koth_UpdateClientIcons() {
  if (g_GameEnd.over) return;
  for (i32 s = 0; s < kPlayerSlots; ++s) {
    CActor* a = g_PlayerSlots[s].actor;
    if (!a) continue;
    if (a->isHillLeader) Hud_DrawKingIcon(a);
    Hud_DrawKothPlayerPanel(s);
  }
}

void Game_UpdateKingOfTheHill(f32 dt) {
  if (!Net_IsOnlineGame()) return;
  if (!Net_IsHost()) {
    Koth_UpdateClientIcons();
    return;
  }
  if (g_GameEnd.over) return;
  i32 best = -1;
  f32 bestTime = 0;
  for (i32 s = 0; s < kPlayerSlots; ++s) {
    CActor* a = g_PlayerSlots[s].actor;
    if (!a) continue;
    a->hillTime = Actor_IsInsideArena(a) ? a->hillTime + dt : 0.0f;
    a->isHillLeader = 0;
    Hud_DrawKothPlayerPanel(s);
    if (a->hillTime > bestTime) {
      bestTime = a->hillTime;
      best = s;
    }
  }
  if (best >= 0) {
    g_PlayerSlots[best].actor->isHillLeader = 1;
    Hud_DrawKingIcon(g_PlayerSlots[best].actor);
  }
}

bool Level_HasNpcSoldiers() {
  if (Game_IsCustomLevel()) return g_NpcSoldierCount > 0;
  if (Game_GetType() == kGameMissions) return Mission_GetCurrent()->soldiers != 0;
  if (Game_IsBarricade()) {
    const u32 id = Level_GetMapId();
    const bool single = Game_GetNetMode() == kNetSingle;
    return (id == 2 && single) || (id == 3 && !single) || id == 5;
  }
  return false;
}

bool Level_GetPlayerStartPoint(i32 i, Vec3* out) {
  static const Vec3 kPoints[4] = {{630, 0, 600}, {630, 0, -600}, {-530, 0, 600}, {-530, 0, -600}};
  // The fixed corners are the king-of-the-hill starts; other games have none.
  if (!out || !Game_IsKingOfTheHill()) return false;
  *out = kPoints[i >= 0 && i < 3 ? i : 3];
  return true;
}
