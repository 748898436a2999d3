// The kill log (recent kills, for the multi-kill rewards) and the in-game
// flag, whose clearing ends a game.
#include <new>

#include "engine/engine.h"
#include "game/game.h"
#include "movie/movie.h"
#include "sound/sound.h"

KillLogNode* g_KillLog = nullptr;
u8 g_MenuMusicToggle = 0;

namespace {

constexpr f32 kKillLogKeepSeconds = 12.0f;
u8 g_inGame = 0;

}  // namespace

KillLogNode* KillLog_Add(const Vec3* position, CActor* actor, u32 type) {
  auto* n = new (std::nothrow) KillLogNode;
  if (!n) return nullptr;
  n->time = Game_GetClock();
  n->actor = actor;
  if (position) n->position = *position;
  n->type = type;
  n->next = g_KillLog;
  g_KillLog = n;
  return n;
}

i32 KillLog_CountRecent(const CActor* actor, f32 window, i32 type) {
  const f32 now = Game_GetClock();
  i32 count = 0;
  for (KillLogNode** link = &g_KillLog; *link;) {
    KillLogNode* n = *link;
    const f32 age = now - n->time;
    if (age > kKillLogKeepSeconds) {
      *link = n->next;
      delete n;
      continue;
    }
    if (n->actor == actor && age <= window && (type == -1 || n->type == static_cast<u32>(type))) ++count;
    link = &n->next;
  }
  return count;
}

void KillLog_Clear() {
  while (g_KillLog) {
    KillLogNode* n = g_KillLog;
    g_KillLog = n->next;
    delete n;
  }
}

bool Game_IsInGame() { return g_inGame != 0; }

void Game_SetInGame(u8 v) {
  if (!g_inGame) {
    g_inGame = v;
    return;
  }
  if (v) return;
  // A game ends: back to an empty world, the menu movie and a menu track.
  World_ResetAll();
  Flm_Restart();
  const char* track = "7.wav";
  if (!g_MenuMusicToggle) {
    if (Math_RandomFloat01() > 0.5f) track = "2.wav";
    else track = Math_RandomFloat01() > 0.5f ? "5.wav" : "3.wav";
  }
  Music_Play(track, 1);
  g_MenuMusicToggle = g_MenuMusicToggle ? 0 : 1;
  g_inGame = 0;
}
