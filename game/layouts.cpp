// The built-in barricade maps' blocks and fences, the king-of-the-hill ring,
// the defenders, and the level fog of the opening camera move.
#include <cmath>
#include <strings.h>

#include "game/game.h"

#include "engine/engine.h"
#include "online/online.h"
#include "platform/gfx/gfx_device.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr f32 kDeg = 0.017453292f;

f32 Jitter(f32 baseDeg) { return (baseDeg - 2.5f + 5.0f * Math_RandomFloat01()) * kDeg; }
// The most a drawn yaw lies from another draw of the same piece.
constexpr f32 kYawJitter = 5.0f * kDeg;

// Every piece of a layout goes to one visitor: the placement spawns it, the
// data generator blocks the path-map cells under it.
using PieceVisitor = void (*)(const BuiltinPiece&, void*);
PieceVisitor g_visit = nullptr;
void* g_visitContext = nullptr;

void Block(f32 x, f32 z, f32 baseDeg, bool xJitter) {
  BuiltinPiece piece;
  piece.yaw = Jitter(baseDeg);
  piece.base = {x, 0, z};
  piece.position = piece.base;
  if (xJitter) {
    piece.jitterMax = {3.937008f, 0, 0};
    piece.position.x += 3.937008f * Math_RandomFloat01();
  }
  g_visit(piece, g_visitContext);
}

void Fence(f32 x, f32 z) {
  BuiltinPiece piece;
  piece.fence = 1;
  piece.base = {x, 0, z};
  piece.jitterMax = {0, 0, 39.37008f * 0.05f};
  piece.position = {x, 0, z + 39.37008f * 0.05f * Math_RandomFloat01()};
  g_visit(piece, g_visitContext);
}

// A line of blocks along z at x, centred on zCentre, spacing s.
void Row(f32 x, i32 count, f32 zCentre, f32 s, f32 baseDeg) {
  f32 z = zCentre + static_cast<f32>(count - 1) * s * 0.5f;
  for (i32 i = 0; i < count; ++i, z -= s) Block(x, z, baseDeg, true);
}

void PartA(bool coop) {
  const i32 index = Game_GetMapIndex();
  const u32 id = Level_GetMapId();
  if (index == 0) {
    const i32 fences = coop ? 14 : 8;
    const f32 fenceZ = coop ? 509.8425f : 261.81101f;
    for (i32 i = 0; i < fences; ++i) Fence(216.53543f, fenceZ - static_cast<f32>(i) * 82.677f);
    const i32 n = coop ? 16 : 11;
    const f32 z0 = coop ? 431.10233f : 285.43307f;
    const f32 s = coop ? 57.874f : 59.055118f;
    const i32 gapA = coop ? 6 : 2, gapB = coop ? 9 : 8;
    for (f32 x : {-39.370079f, -177.16536f})
      for (i32 i = 0; i < n; ++i)
        if (i != gapA && i != gapB) Block(x, z0 - static_cast<f32>(i) * s, 90, true);
    return;
  }
  if (index > 3) return;
  if (id == 2 && !coop) {
    Row(41.34f, 4, 0, 59.055118f, 90);
    Row(-194.88f, 4, 0, 59.055118f, 270);
  } else if (id == 2) {
    Row(100.39f, 6, 0, 59.055118f, 90);
    Row(-135.83f, 6, 0, 59.055118f, 270);
  } else if (id == 3) {
    Row(120, 10, 40, 59.055118f, 90);
    Row(-160, 10, 40, 59.055118f, 270);
  }
}

void PartB(bool coop) {
  switch (Level_GetMapId()) {
    case 5:
      Row(90, 9, 35, 59.055118f, 90);
      Row(-150, 9, 35, 59.055118f, 270);
      break;
    case 6:
      for (f32 x : {-236.22f, -141.73f, -47.24f, 47.24f, 141.73f, 236.22f}) {
        Block(x, 236.22f, 0, false);
        Block(x, -236.22f, 180, false);
      }
      break;
    case 7:
      Row(27, coop ? 11 : 9, -20, 59.055118f, 90);
      Row(-142, coop ? 11 : 9, -20, 59.055118f, 270);
      break;
    case 8:
      Block(199, 28, 90, false);
      Block(199, -28, 90, false);
      Block(-172, 28, 270, false);
      Block(-172, -28, 270, false);
      break;
    case 13:
      Row(27, 11, -30, 59.055118f, 90);
      Row(-200, 11, -30, 59.055118f, 270);
      break;
    default:
      break;
  }
}

void Sentry(f32 x, f32 z) {
  Vec3 p{x, 0, z};
  Turret_Deploy(&p, Players_FirstLocalActor(), 0, 0);
}

void Medic(f32 x, f32 z, f32 heading) {
  Vec3 p{x, 0, z};
  World_SpawnMedicNpc(&p, heading);
}

}  // namespace

void Level_ForEachBuiltinPiece(void (*visit)(const BuiltinPiece&, void*), void* context) {
  if (!visit) return;
  g_visit = visit;
  g_visitContext = context;
  if (Game_IsKingOfTheHill()) {
    for (f32 z : {132.0f, 72.0f, -146.0f, -86.0f}) Block(246, z, 90, false);
    for (f32 z : {132.0f, 72.0f, -146.0f, -86.0f}) Block(-122, z, 270, false);
    for (f32 x : {192.0f, 132.0f, -87.0f, -27.0f}) Block(x, 181, 0, false);
    for (f32 x : {192.0f, 132.0f, -87.0f, -27.0f}) Block(x, -190, 180, false);
  } else {
    const bool coop = Game_GetNetMode() != kNetSingle;
    PartA(coop);
    PartB(coop);
  }
  g_visit = nullptr;
  g_visitContext = nullptr;
}

void Level_PlaceBuiltinBarricades() {
  Level_ForEachBuiltinPiece(
      [](const BuiltinPiece& piece, void*) {
        if (piece.fence) World_SpawnFence(&piece.position, 1);
        else World_SpawnBarricadeBlock(&piece.position, 1, piece.yaw, 1);
      },
      nullptr);
}

bool Level_BlockBuiltinLayoutCells(const char* mapName) {
  if (!mapName) return false;
  const GameState saved = g_Game;
  bool found = false;
  // Every game that plays the map on a built-in layout: barricade games by
  // map index and mode, and king of the hill.
  for (i32 mode : {kNetSingle, kNetLocalCoop}) {
    for (i32 index = 0; index < 8; ++index) {
      for (u8 koth : {0, 1}) {
        Game_SetType(kGameFreePlay);
        Game_SetNetMode(mode);
        Game_SetMapIndex(index);
        Game_SetBarricade(koth ? 0 : 1);
        Game_SetKingOfTheHill(koth);
        if (strcasecmp(Level_ChooseMapName(), mapName) != 0) continue;
        found = true;
        // Whatever jitter the placement draws, the cells under the piece
        // are blocked.
        Level_ForEachBuiltinPiece(
            [](const BuiltinPiece& piece, void*) {
              for (const Vec3& at : {piece.base, piece.base + piece.jitterMax}) {
                // In barricade games the pieces' areas are the line the
                // zombies walk up to and break. On the hill the blocks are
                // walls that everyone walks round: their bodies as the
                // physics holds them, for the turn's jitter either way (the
                // area lies across a block's body, and a fence has none).
                if (piece.fence || !Game_IsKingOfTheHill()) Barricade_SetPathArea(at, piece.fence, piece.yaw, 'X');
                else
                  for (f32 turn : {-kYawJitter, 0.0f, kYawJitter}) Barricade_SetBodyArea(at, piece.yaw + turn, 'X');
              }
            },
            nullptr);
      }
    }
  }
  g_Game = saved;
  return found;
}

void Level_PlaceBuiltinNpcs() {
  if (Game_GetNetMode() == kNetOnline && !Net_IsHost()) return;
  if (Game_IsKingOfTheHill()) return;
  const bool single = Game_GetNetMode() == kNetSingle;
  switch (Level_GetMapId()) {
    case 1:
      if (single) {
        Sentry(-220, 230);
        Sentry(-220, -230);
      }
      break;
    case 2:
      if (single) {
        Medic(-39.37f, -118.11f, -90);
        Medic(-39.37f, 108.27f, -90);
        Medic(-157.48f, -118.11f, 90);
        Medic(-157.48f, 108.27f, 90);
      }
      break;
    case 3:
      Sentry(160, 40);
      Sentry(-200, 40);
      if (!single) {
        Vec3 p{9.84f, 0, 9.84f};
        World_SpawnVictimNpc(&p, 0);
      }
      break;
    case 4:
      if (!single) {
        Sentry(-220, 230);
        Sentry(-220, -230);
      }
      break;
    case 5:
      Sentry(1, -190);
      Sentry(1, 260);
      break;
    case 6:
      Sentry(70.87f, 188.98f);
      Sentry(70.87f, -188.98f);
      Sentry(-196.85f, 188.98f);
      Sentry(-196.85f, -188.98f);
      break;
    case 7:
      if (single) {
        Sentry(-230, 206);
        Sentry(-230, -253);
      } else {
        Sentry(-209, 312);
        Sentry(-209, -312);
        Sentry(225, 192);
        Sentry(225, -232);
      }
      break;
    case 8:
      Sentry(128, 0);
      Sentry(-98, 0);
      break;
    case 13:
      if (single) {
        Sentry(-26, 170);
        Sentry(-26, -228);
      }
      Sentry(-260, 360);
      Sentry(-260, -400);
      break;
    default:
      break;
  }
}

u32 Level_GetFogColour() {
  f32 c[3] = {0.52734375f, 0.51953125f, 0.4375f};
  if (Level_IsDuskMap()) c[0] = 0.30078125f, c[1] = 0.2265625f, c[2] = 0.1328125f;
  for (f32& v : c) v *= 0.6f;
  const f32 grey = 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
  u32 out = 0;
  for (f32 v : c) {
    f32 s = grey + 1.75f * (v - grey);
    i32 b = static_cast<i32>(s * 255.0f + 0.5f);
    b = b < 0 ? 0 : b > 255 ? 255 : b;
    out = (out << 8) | static_cast<u32>(b);
  }
  return out;
}

void Level_SetupFog() {
  if (GfxDevice* dev = Gfx_GetDevice()) {
    dev->SetRenderState(kGfxRsFogColor, Level_GetFogColour());
    dev->SetRenderStateF(kGfxRsFogStart, 393.7008f);
    dev->SetRenderStateF(kGfxRsFogEnd, 984.252f);
  }
  LevelRender_SetFogEnabled(g_LevelIntroTime > 0.0f && g_LevelIntroTime < 1.0f ? 1 : 0);
}
