// The three ways the menus start a game, and the pause flag.
#include <cstdio>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "movie/movie.h"
#include "world/world.h"

void Game_StartWithTimeToBeat() {
  Menu_SetGameStartFlag(0);
  f32 best = Level_GetBestTime();
  if (best > 0) {
    i32 h = 0, m = 0, s = 0, hs = 0;
    Time_SplitSeconds(best, &h, &m, &s, &hs);
    wchar_t text[96];
    std::swprintf(text, 96, L"%ls %d%ls%.2d", L"THE TIME TO BEAT:", m * 60 + s, L"s", hs);
    Hud_AddMessage(text, 3, 4.0f);
  }
  Level_Load(0);
  Flm_Stop();  // the menu movie
  Menu_SetScreen(0);
  Game_SetPaused(false);
}

void Game_StartWithScoreToBeat() {
  Menu_SetGameStartFlag(0);
  i32 best = Level_GetBestScore();
  if (best != 0) {
    wchar_t text[96];
    std::swprintf(text, 96, L"%ls %d", L"SCORE TO BEAT:", best);
    Hud_AddMessage(text, 3, 4.0f);
  }
  Level_Load(Game_IsCustomLevel() ? 1 : 0);
  Flm_Stop();  // the menu movie
  Menu_SetScreen(0);
  Game_SetPaused(false);
}

void Game_StartTutorial() {
  Game_SetNetMode(kNetSingle);
  Game_SetType(kGameTutorial);
  Menu_SetGameStartFlag(0);
  Level_Load(0);
  Flm_Stop();  // the menu movie
  Menu_SetScreen(0);
  Game_SetPaused(false);
  Game_SetKingOfTheHill(0);
  Game_SetPractice(0);
  Tutorial_Reset();
}

void World_StopActorSounds() {
  for (CActor* a = g_Actors; a; a = a->next) Actor_StopLoopSound(a);
}

void Game_SetPaused(bool paused) {
  if (!paused) {
    g_GamePaused = 0;
    return;
  }
  g_GamePaused = 1;
  World_StopActorSounds();
}

void World_InitFlags() {
  Game_SetInGame(0);
  g_GamePaused = 0;
}
