// Skinned characters: one renderable per model template, which skins the
// actors' Cal3D models on the processor (CalRenderer over CalPhysique) and
// draws them lit by the level light.
#include "render/cal3drender.h"

#include <cal3d/cal3d.h>

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "render/levelrender.h"
#include "world/world.h"

struct Cal3DRenderableActor {
  Cal3DRenderableActor* next = nullptr;
  u8 hardware = 0;
  std::vector<u8> visible;                // per submesh, all meshes in order
  std::vector<TextureHandle> textures;    // per core material: its first map
  i32 altTechnique = 0;
  f32 colour[3] = {0, 0, 0};
  u8 fence = 0;
};

namespace {

Cal3DRenderableActor* g_renderables = nullptr;

// The alternate technique: the same model, darkened.
constexpr f32 kAltDarkening = 0.4f;
// The pulse colour, added as a glow, at this strength.
constexpr f32 kPulseGlow = 0.5f;


// Scratch buffers of the skinning, reused from draw to draw.
std::vector<f32> g_positions, g_normals, g_uvs;
std::vector<CalIndex> g_faces;
std::vector<DrawVertex> g_vertices;
std::vector<u16> g_indices;

// A material's map names a file beside the model configuration; a name
// that is not there is tried as a game path.
TextureHandle LoadMap(const std::string& directory, const std::string& file) {
  if (file.empty()) return nullptr;
  std::string local = directory + file;
  if (Sys_FileExists(local)) return Texture_Load(local.c_str());
  return Texture_Load(file.c_str());
}

u8 ToByte(f32 v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return static_cast<u8>(v * 255.0f + 0.5f);
}

}  // namespace

bool Cal3DRenderer_IsAvailable() { return true; }

Cal3DRenderableActor* Cal3DRenderableActor_Create(GfxDevice* device, Cal3DActor* tmpl, u8 hardware) {
  if (!device || !tmpl || !tmpl->coreModel) return nullptr;
  CalCoreModel* core = tmpl->coreModel;
  auto* r = new Cal3DRenderableActor;
  r->hardware = hardware;
  i32 submeshes = 0;
  for (int i = 0; i < core->getCoreMeshCount(); ++i)
    if (CalCoreMesh* m = core->getCoreMesh(i)) submeshes += m->getCoreSubmeshCount();
  r->visible.assign(static_cast<size_t>(submeshes), 1);
  r->textures.assign(static_cast<size_t>(std::max(0, core->getCoreMaterialCount())), nullptr);
  for (int i = 0; i < core->getCoreMaterialCount(); ++i) {
    CalCoreMaterial* m = core->getCoreMaterial(i);
    if (m && m->getMapCount() > 0) r->textures[static_cast<size_t>(i)] = LoadMap(tmpl->directory, m->getMapFilename(0));
  }
  r->next = g_renderables;
  g_renderables = r;
  return r;
}

// The textures belong to the texture cache, which frees them at shut-down.
void Cal3DRenderableActor_FreeAll() {
  while (g_renderables) {
    Cal3DRenderableActor* r = g_renderables;
    g_renderables = r->next;
    delete r;
  }
}

void Cal3DRenderer_SetSubmeshVisible(Cal3DRenderableActor* r, i32 submesh, bool visible) {
  if (!r || submesh < 0 || static_cast<size_t>(submesh) >= r->visible.size()) return;
  r->visible[static_cast<size_t>(submesh)] = visible ? 1 : 0;
}

bool Cal3DRenderer_IsSubmeshVisible(const Cal3DRenderableActor* r, i32 submesh) {
  if (!r || submesh < 0 || static_cast<size_t>(submesh) >= r->visible.size()) return false;
  return r->visible[static_cast<size_t>(submesh)] != 0;
}

void Cal3DRenderable_SetAltTechnique(Cal3DRenderableActor* r, i32 value) {
  if (r) r->altTechnique = value;
}

i32 Cal3DRenderable_GetAltTechnique(const Cal3DRenderableActor* r) { return r ? r->altTechnique : 0; }

void Cal3DRenderable_SetColor(Cal3DRenderableActor* r, f32 red, f32 green, f32 blue) {
  if (!r) return;
  r->colour[0] = red;
  r->colour[1] = green;
  r->colour[2] = blue;
}

void Cal3DRenderable_SetFenceFlag(Cal3DRenderableActor* r, u8 on) {
  if (r) r->fence = on ? 1 : 0;
}

void Cal3DRenderer_Draw(Cal3DRenderableActor* r, CalModel* model, const Mat4& world, const Cal3DDrawParams& p) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || !r || !model) return;
  CalRenderer* cr = model->getRenderer();
  if (!cr || !cr->beginRendering()) return;

  static const f32 kWhite[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  const f32* tint = p.tint ? p.tint : kWhite;
  const f32 dark = r->altTechnique == 1 ? kAltDarkening : 1.0f;
  const f32 alpha = std::clamp(tint[3], 0.0f, 1.0f);

  Gfx_SetTransform(dev, kGfxWorld, world);
  dev->SetFVF(kDrawFvf);
  if (p.lit) {
    // The characters' own light: the first tint colour scales the level's
    // directional light, the second is their ambient light.
    f32 diffuse[3];
    for (int i = 0; i < 3; ++i) diffuse[i] = g_LevelLight.directional[i] * tint[i];
    LevelRender_SetLight(dev, diffuse,
                         0xFF000000u | (ToByte(tint[4]) << 16) | (ToByte(tint[5]) << 8) | ToByte(tint[6]));
  } else {
    dev->SetRenderState(kGfxRsLighting, 0);
  }
  GfxMaterial material;
  for (int i = 0; i < 3; ++i) material.emissive[i] = std::clamp(r->colour[i], 0.0f, 1.0f) * kPulseGlow * dark;
  dev->SetMaterial(material);
  dev->SetRenderState(kGfxRsFogEnable, p.fog ? 1 : 0);
  dev->SetRenderState(kGfxRsZEnable, 1);
  dev->SetRenderState(kGfxRsZWriteEnable, 1);
  dev->SetRenderState(kGfxRsCullMode, kGfxCullNone);
  dev->SetRenderState(kGfxRsAlphaTestEnable, 0);
  dev->SetRenderState(kGfxRsAlphaBlendEnable, 1);
  dev->SetRenderState(kGfxRsSrcBlend, kGfxBlendSrcAlpha);
  dev->SetRenderState(kGfxRsDestBlend, kGfxBlendInvSrcAlpha);
  dev->SetTextureStageState(0, kGfxTssColorOp, kGfxTopModulate);
  dev->SetTextureStageState(0, kGfxTssAlphaOp, kGfxTopModulate);

  size_t flat = 0;
  const int meshes = cr->getMeshCount();
  for (int mesh = 0; mesh < meshes; ++mesh) {
    const int subs = cr->getSubmeshCount(mesh);
    for (int sub = 0; sub < subs; ++sub, ++flat) {
      if (flat < r->visible.size() && !r->visible[flat]) continue;
      if (!cr->selectMeshSubmesh(mesh, sub)) continue;
      const int vcount = cr->getVertexCount();
      const int fcount = cr->getFaceCount();
      if (vcount <= 0 || fcount <= 0 || vcount > 65536) continue;
      g_positions.resize(static_cast<size_t>(vcount) * 3);
      g_normals.resize(static_cast<size_t>(vcount) * 3);
      g_uvs.assign(static_cast<size_t>(vcount) * 2, 0.0f);
      g_faces.resize(static_cast<size_t>(fcount) * 3);
      cr->getVertices(g_positions.data());
      cr->getNormals(g_normals.data());
      TextureHandle texture = nullptr;
      CalSubmesh* submesh = model->getMesh(mesh) ? model->getMesh(mesh)->getSubmesh(sub) : nullptr;
      const int materialId = submesh ? submesh->getCoreMaterialId() : -1;
      if (materialId >= 0 && static_cast<size_t>(materialId) < r->textures.size())
        texture = r->textures[static_cast<size_t>(materialId)];
      if (texture && cr->getMapCount() > 0) cr->getTextureCoordinates(0, g_uvs.data());
      const int faces = cr->getFaces(g_faces.data());

      unsigned char c[4] = {255, 255, 255, 255};
      if (materialId >= 0) cr->getDiffuseColor(c);
      const u32 diffuse = (static_cast<u32>(ToByte(c[3] / 255.0f * alpha)) << 24) |
                          (static_cast<u32>(ToByte(c[0] / 255.0f * dark)) << 16) |
                          (static_cast<u32>(ToByte(c[1] / 255.0f * dark)) << 8) | ToByte(c[2] / 255.0f * dark);
      g_vertices.resize(static_cast<size_t>(vcount));
      for (int i = 0; i < vcount; ++i) {
        const size_t k = static_cast<size_t>(i);
        g_vertices[k] = DrawVertex{g_positions[k * 3],     g_positions[k * 3 + 1], g_positions[k * 3 + 2],
                                   g_normals[k * 3],       g_normals[k * 3 + 1],   g_normals[k * 3 + 2],
                                   diffuse,                g_uvs[k * 2],           g_uvs[k * 2 + 1]};
      }
      g_indices.clear();
      for (int i = 0; i < faces * 3; ++i) {
        const CalIndex v = g_faces[static_cast<size_t>(i)];
        if (v < 0 || v >= vcount) {
          g_indices.clear();
          break;
        }
        g_indices.push_back(static_cast<u16>(v));
      }
      if (g_indices.empty()) continue;
      dev->SetTexture(0, texture);
      dev->DrawIndexedPrimitiveUP(kGfxTriangleList, static_cast<u32>(vcount),
                                  static_cast<u32>(g_indices.size() / 3), g_indices.data(), g_vertices.data(),
                                  sizeof(DrawVertex));
    }
  }
  cr->endRendering();
  dev->SetTexture(0, nullptr);
  dev->SetMaterial(GfxMaterial{});
  dev->SetRenderState(kGfxRsFogEnable, 0);
  dev->SetRenderState(kGfxRsLighting, 0);
  dev->LightEnable(0, false);
  Gfx_SetTransform(dev, kGfxWorld, Mat4_Identity());
}
