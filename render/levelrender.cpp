// Drawing the level mesh: per material one batch of lit, textured, fogged
// triangles, built on the first draw and kept with the mesh.
#include "engine/engine.h"
#include "render/levelmesh.h"
#include "render/levelrender.h"
#include "render/render.h"

LevelLight g_LevelLight;

namespace {

u8 g_fogEnabled = 0;
LevelMesh* g_levelMesh = nullptr;


// A batch: one submesh's triangles over its own compact vertex copy.
struct Batch {
  TextureHandle texture = nullptr;
  u32 flags = 0;
  bool blended = false;  // the material colour is not opaque
  std::vector<DrawVertex> vertices;
  std::vector<u16> indices;
};

struct LevelMeshGpu {
  std::vector<Batch> batches;
};

// Submeshes, or the whole index list with a white material when the file
// carries none.
LevelMeshGpu* Build(const LevelMesh& mesh) {
  auto* gpu = new LevelMeshGpu;
  std::vector<LevelSubmesh> groups = mesh.submeshes;
  if (groups.empty() && !mesh.indices.empty())
    groups.push_back(LevelSubmesh{0xFFFFFFFFu, 0, static_cast<u32>(mesh.indices.size())});
  std::vector<i32> remap(mesh.vertices.size(), -1);
  for (const LevelSubmesh& g : groups) {
    if (g.firstIndex > mesh.indices.size() || g.indexCount > mesh.indices.size() - g.firstIndex) continue;
    const LevelMaterial* mat = g.material < mesh.materials.size() ? &mesh.materials[g.material] : nullptr;
    Batch b;
    const u32 diffuse = mat ? mat->diffuse : 0xFFFFFFFFu;
    b.flags = mat ? mat->flags : 0;
    b.blended = (diffuse >> 24) != 0xFF;
    if (mat && mesh.loadMaterials && !mat->texture.empty()) {
      b.texture = Texture_Load(mat->texture.c_str());
      if (!b.texture) Console_Printf(L"LevelRender: texture %hs not loaded", mat->texture.c_str());
    }
    std::fill(remap.begin(), remap.end(), -1);
    for (u32 i = 0; i < g.indexCount; ++i) {
      const u16 src = mesh.indices[g.firstIndex + i];
      if (src >= mesh.vertices.size()) continue;
      if (remap[src] < 0) {
        const LevelVertex& v = mesh.vertices[src];
        remap[src] = static_cast<i32>(b.vertices.size());
        b.vertices.push_back(DrawVertex{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                                        v.normal.z, diffuse, v.u, v.v});
      }
      b.indices.push_back(static_cast<u16>(remap[src]));
    }
    b.indices.resize(b.indices.size() / 3 * 3);
    if (!b.indices.empty()) gpu->batches.push_back(std::move(b));
  }
  return gpu;
}

}  // namespace

void LevelRender_ResetLight() { g_LevelLight = LevelLight{}; }

void LevelRender_SetFogEnabled(u8 on) { g_fogEnabled = on ? 1 : 0; }

u8 LevelRender_IsFogEnabled() { return g_fogEnabled; }

void LevelRender_SetLight(GfxDevice* dev, const f32 diffuse[3], u32 ambientArgb) {
  if (!dev) return;
  const Vec4& d = Render_GetLightVector();
  GfxLight light;
  for (int i = 0; i < 3; ++i) light.diffuse[i] = diffuse[i];
  light.diffuse[3] = 1.0f;
  light.direction[0] = d.x;
  light.direction[1] = d.y;
  light.direction[2] = d.z;
  dev->SetLight(0, light);
  dev->LightEnable(0, true);
  dev->SetRenderState(kGfxRsAmbient, ambientArgb);
  dev->SetRenderState(kGfxRsLighting, 1);
}

void LevelRender_ApplyLight(GfxDevice* dev, f32 scale) {
  f32 diffuse[3];
  for (int i = 0; i < 3; ++i) diffuse[i] = g_LevelLight.directional[i] * scale;
  auto channel = [&](int i) {
    f32 c = g_LevelLight.ambient[i] * scale;
    c = c < 0 ? 0 : (c > 1 ? 1 : c);
    return static_cast<u32>(c * 255.0f + 0.5f);
  };
  LevelRender_SetLight(dev, diffuse, 0xFF000000u | (channel(0) << 16) | (channel(1) << 8) | channel(2));
}

void LevelRender_Draw(LevelMesh* mesh) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!dev || !mesh) return;
  if (!mesh->gpu) mesh->gpu = Build(*mesh);
  auto* gpu = static_cast<LevelMeshGpu*>(mesh->gpu);

  Gfx_SetTransform(dev, kGfxWorld, mesh->world);
  dev->SetFVF(kDrawFvf);
  LevelRender_ApplyLight(dev, 1.0f);
  dev->SetRenderState(kGfxRsFogEnable, g_fogEnabled);
  dev->SetRenderState(kGfxRsZEnable, 1);
  dev->SetRenderState(kGfxRsZWriteEnable, 1);
  // The converter keeps the OBJ winding, so the level is drawn two-sided.
  dev->SetRenderState(kGfxRsCullMode, kGfxCullNone);
  dev->SetTextureStageState(0, kGfxTssColorOp, kGfxTopModulate);
  dev->SetTextureStageState(0, kGfxTssAlphaOp, kGfxTopModulate);
  dev->SetRenderState(kGfxRsAlphaFunc, kGfxCmpGreaterEqual);
  dev->SetRenderState(kGfxRsAlphaRef, 128);
  dev->SetRenderState(kGfxRsSrcBlend, kGfxBlendSrcAlpha);
  dev->SetRenderState(kGfxRsDestBlend, kGfxBlendInvSrcAlpha);

  for (const Batch& b : gpu->batches) {
    const bool alphaTest = (b.flags & 1) != 0;
    dev->SetRenderState(kGfxRsAlphaTestEnable, alphaTest ? 1 : 0);
    dev->SetRenderState(kGfxRsAlphaBlendEnable, b.blended ? 1 : 0);
    dev->SetTexture(0, b.texture);
    dev->DrawIndexedPrimitiveUP(kGfxTriangleList, static_cast<u32>(b.vertices.size()),
                                static_cast<u32>(b.indices.size() / 3), b.indices.data(), b.vertices.data(),
                                sizeof(DrawVertex));
  }
  dev->SetTexture(0, nullptr);
  dev->SetRenderState(kGfxRsAlphaTestEnable, 0);
  dev->SetRenderState(kGfxRsFogEnable, 0);
  dev->SetRenderState(kGfxRsLighting, 0);
  dev->LightEnable(0, false);
  Gfx_SetTransform(dev, kGfxWorld, Mat4_Identity());
}

void LevelRender_SetMesh(LevelMesh* mesh) {
  if (mesh != g_levelMesh) PostProcess_ResetTrail();  // a new level starts without a trail
  g_levelMesh = mesh;
}

LevelMesh* LevelRender_GetMesh() { return g_levelMesh; }

void LevelRender_Draw() {
  Sky_Render();
  if (g_levelMesh) LevelRender_Draw(g_levelMesh);
}

// The batches only borrow cached textures (the cache frees them at
// shut-down), so releasing drops the vertex copies alone. A released mesh
// (also one being deleted) stops being the frame's level.
void LevelMeshGpu_Release(LevelMesh* mesh) {
  if (!mesh) return;
  if (mesh == g_levelMesh) g_levelMesh = nullptr;
  delete static_cast<LevelMeshGpu*>(mesh->gpu);
  mesh->gpu = nullptr;
}
