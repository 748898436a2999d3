// Stand-ins for game-rule functions that are not built yet; each does the
// least that keeps its callers sound.
#include <cmath>
#include <cstring>

#include "game/game.h"

#include "combat/combat.h"

#include "engine/engine.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

u8 g_GameMusicFlag = 0;

// Defined here until the round rules own them.
u8 g_RoundModeFlags[4] = {};
u8& g_HaltChoice = g_RoundModeFlags[3];
// Stands in for the class-selection previews: none are made.
void ClassSelect_CreatePreviewActor(i32, i32) {}
void ClassSelect_DestroyPreviewActor(i32) {}
void ClassSelect_DrawButtons(f32, i32) {}
namespace {
f32 g_roundProgress = 0;
}
f32 Player_GetRoundProgress() { return g_roundProgress; }
void Player_SetRoundProgress(f32 value) { g_roundProgress = value; }
