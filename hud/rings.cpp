// The flat squares on the ground under the players: the turning indicator
// ring tinted by health, the co-op ring and the spinning shield disc.
#include <cmath>

#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "online/online.h"
#include "platform/gfx/gfx_device.h"
#include "render/render.h"
#include "world/world.h"

f32 g_RingSpin = 0;
f32 g_RingPulse = 0.3f;
f32 g_RingPulseDir = 1;

using namespace hud;

namespace {

constexpr u32 kShieldItem = 2;

struct RingVertex {
  f32 x, y, z;
  u32 colour;
  f32 u, v;
};
static_assert(sizeof(RingVertex) == 24, "a ring vertex is 24 bytes");

void SetStates(GfxDevice* dev) {
  GfxMatrix identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
  dev->SetTransform(kGfxWorld, identity);
  dev->SetRenderState(kGfxRsCullMode, kGfxCullCCW);
  dev->SetRenderState(kGfxRsZEnable, 1);
  dev->SetRenderState(kGfxRsZWriteEnable, 0);
  dev->SetRenderState(kGfxRsFogEnable, 0);
  dev->SetRenderState(kGfxRsLighting, 0);
  dev->SetFVF(kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1);
  dev->SetRenderState(kGfxRsAlphaBlendEnable, 1);
  dev->SetRenderState(kGfxRsSrcBlend, kGfxBlendSrcAlpha);
  dev->SetRenderState(kGfxRsDestBlend, kGfxBlendOne);
  dev->SetTextureStageState(0, kGfxTssColorOp, kGfxTopModulate);
  dev->SetTextureStageState(0, kGfxTssColorArg1, kGfxTaTexture);
  dev->SetTextureStageState(0, kGfxTssColorArg2, kGfxTaDiffuse);
  dev->SetTextureStageState(0, kGfxTssAlphaOp, kGfxTopModulate);
  dev->SetTextureStageState(0, kGfxTssAlphaArg1, kGfxTaTexture);
  dev->SetTextureStageState(0, kGfxTssAlphaArg2, kGfxTaDiffuse);
  dev->SetTextureStageState(1, kGfxTssColorOp, kGfxTopDisable);
  dev->SetTextureStageState(1, kGfxTssAlphaOp, kGfxTopDisable);
}

void RestoreStates(GfxDevice* dev) {
  dev->SetRenderState(kGfxRsZWriteEnable, 1);
  dev->SetRenderState(kGfxRsZEnable, 1);
  dev->SetRenderState(kGfxRsAlphaBlendEnable, 0);
  dev->SetTexture(0, nullptr);
}

// A square of half-size h lying at height y above the point, turned about
// the vertical axis by angle radians.
void DrawSquare(GfxDevice* dev, GfxTexture* texture, const Vec3& at, f32 h, f32 y, f32 angle, u32 colour) {
  if (!texture) return;
  const f32 c = std::cos(angle) * h, s = std::sin(angle) * h;
  // Strip order (-1,-1), (-1,1), (1,-1), (1,1): clockwise seen from above,
  // so the culling of counter-clockwise faces keeps it.
  const f32 corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  RingVertex v[4];
  for (int i = 0; i < 4; ++i) {
    const f32 lx = corners[i][0], lz = corners[i][1];
    v[i] = {at.x + lx * c - lz * s, at.y + y, at.z + lx * s + lz * c, colour, (lx + 1) / 2, (lz + 1) / 2};
  }
  dev->SetTexture(0, texture);
  dev->DrawPrimitiveUP(kGfxTriangleStrip, 2, v, sizeof(RingVertex));
}

u32 Rgb(u32 rgb, f32 alpha) { return (Channel(alpha) << 24) | (rgb & 0xFFFFFF); }

}  // namespace

void Hud_DrawPlayerMarkers(f32 dt) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || !dev->InScene()) return;
  SetStates(dev);
  g_RingSpin += 40 * dt;
  if (g_RingSpin >= 360) g_RingSpin -= 360;
  Swing(g_RingPulse, g_RingPulseDir, 3, dt, 0.3f, 1);
  const f32 angle = g_RingSpin * kPi / 180;
  const bool online = Net_IsOnlineGame(), coop = LocalCoop();
  i32 remotesMet = 0;
  static const u32 kRemoteColours[3] = {0x1919FF, 0xBC63C4, 0x3DCCAF};
  static const u32 kCoopColours[4] = {0x1919FF, 0x00FFB7, 0x6000FF, 0x3DCCAF};
  for (i32 slot = 0; slot < kPlayerSlots; ++slot) {
    CActor* a = SlotActor(slot);
    if (!a) continue;
    const bool dead = !(a->health > 0);
    const bool remote = IsRemote(a);
    if (g_GameSettings.showplayerindicator) {
      const char* name = remote ? "textures\\playerindicatormp.tga" : "textures\\playerindicator.tga";
      GfxTexture* t = nullptr;
      if (Game_IsKingOfTheHill() && a->isHillLeader) t = Texture_Load("textures\\playerindicator2.tga");
      if (!t) t = Texture_Load(name);
      u32 colour = 0xFFFFFFFF;
      if (online && remote) {
        colour = Rgb(kRemoteColours[remotesMet < 2 ? remotesMet : 2], dead ? g_RingPulse : 1.0f);
        ++remotesMet;
      } else {
        f32 rgba[4] = {1, 1, 1, 1};
        if (Player_GetHealthColour(static_cast<u32>(slot), rgba))
          colour = Argb(Channel(rgba[3]), Channel(rgba[0]), Channel(rgba[1]), Channel(rgba[2]));
      }
      const bool bob = dead && (coop || remote);
      DrawSquare(dev, t, a->position, 27.56f, bob ? g_RingPulse * 19.685f + 14.76f : 14.76f, angle, colour);
    }
    if (coop) {
      const f32 y = dead ? g_RingPulse * 19.685f + 19.685f : 19.685f;
      DrawSquare(dev, Texture_Load("textures\\playerindicatormp.tga"), a->position, 27.56f, y, angle,
                 Rgb(kCoopColours[slot], dead ? g_RingPulse : 1.0f));
    }
    if (a->itemOwned[kShieldItem])
      DrawSquare(dev, Texture_Load("textures\\fx\\shieldfx.tga"), a->position, 39.37f, 17.72f, 5 * Game_GetClock(),
                 0xFFFFFFFF);
  }
  RestoreStates(dev);
}
