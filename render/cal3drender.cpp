// Skinned characters: one renderable per model template, which draws the
// actors' Cal3D models lit by the level light. A template that asks for
// hardware skinning (and has no morph targets) gets Cal3D's hardware model:
// its meshes split so that each piece uses at most the device's bone count,
// kept in the bind pose and skinned by the device's vertex program with the
// posed bones. The rest, and every model when the program cannot be built,
// is skinned on the processor (CalRenderer over CalPhysique).
#include "render/cal3drender.h"

#include <cal3d/cal3d.h>
#include <cal3d/hardwaremodel.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "render/levelrender.h"
#include "world/world.h"

// One vertex of the hardware model: the lit vertex, then four bone weights
// and four indices into its piece's bones.
struct SkinVertex {
  f32 x, y, z;
  f32 nx, ny, nz;
  u32 diffuse;
  f32 u, v;
  f32 weight[4];
  f32 bone[4];
};
static_assert(sizeof(SkinVertex) == 68, "DrawVertex plus weights and indices");
constexpr u32 kSkinFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfDiffuse | kGfxFvfTex1 | kGfxFvfSkin;

struct HardwarePiece {
  int base = 0, vertexCount = 0, start = 0, faceCount = 0;
  int material = -1;  // core material index
  size_t flat = 0;    // the submesh, counted over all meshes
  int hwIndex = 0;
};

struct HardwareSkin {
  std::unique_ptr<CalHardwareModel> model;
  std::vector<SkinVertex> vertices;
  std::vector<CalIndex> calIndices;
  std::vector<u16> indices;  // per piece, from its first vertex
  std::vector<HardwarePiece> pieces;
};

struct Cal3DRenderableActor {
  Cal3DRenderableActor* next = nullptr;
  u8 hardware = 0;
  std::unique_ptr<HardwareSkin> skin;  // the hardware model, when built
  bool skinTried = false;              // built on first use, with the device
  CalCoreModel* core = nullptr;
  std::string name;
  u8 perPixel = 0;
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

bool g_hardwareAllowed = true;
bool g_fallbackLogged = false;
std::vector<f32> g_bones;

// Cal3D's hardware model of the template, or null (with the reason) when
// it cannot be split into pieces the device can skin.
std::unique_ptr<HardwareSkin> BuildHardwareSkin(CalCoreModel* core, std::string* why) {
  int faces = 0;
  bool mapped = true;
  std::vector<int> meshIds;
  for (int i = 0; i < core->getCoreMeshCount(); ++i) {
    CalCoreMesh* m = core->getCoreMesh(i);
    if (!m) continue;
    meshIds.push_back(i);
    for (int j = 0; j < m->getCoreSubmeshCount(); ++j) {
      CalCoreSubmesh* sm = m->getCoreSubmesh(j);
      if (!sm) continue;
      faces += sm->getFaceCount();
      if (sm->getVectorVectorTextureCoordinate().empty()) mapped = false;
      if (sm->getCoreSubMorphTargetCount() > 0) {
        *why = "it has morph targets";
        return nullptr;
      }
    }
  }
  if (faces <= 0) {
    *why = "it has no faces";
    return nullptr;
  }
  auto skin = std::make_unique<HardwareSkin>();
  // A piece never holds more vertices than three per face.
  skin->vertices.assign(static_cast<size_t>(faces) * 3, SkinVertex{});
  skin->calIndices.assign(static_cast<size_t>(faces) * 3, 0);
  skin->model = std::make_unique<CalHardwareModel>(core);
  CalHardwareModel& hm = *skin->model;
  SkinVertex& v0 = skin->vertices[0];
  const int stride = sizeof(SkinVertex);
  hm.setVertexBuffer(reinterpret_cast<char*>(&v0.x), stride);
  hm.setNormalBuffer(reinterpret_cast<char*>(&v0.nx), stride);
  hm.setWeightBuffer(reinterpret_cast<char*>(&v0.weight[0]), stride);
  hm.setMatrixIndexBuffer(reinterpret_cast<char*>(&v0.bone[0]), stride);
  hm.setTextureCoordNum(mapped ? 1 : 0);
  if (mapped) hm.setTextureCoordBuffer(0, reinterpret_cast<char*>(&v0.u), stride);
  hm.setIndexBuffer(skin->calIndices.data());
  hm.setCoreMeshIds(meshIds);
  if (!hm.load(0, 0, static_cast<int>(GfxDevice::kGfxMaxBones))) {
    *why = "Cal3D cannot split it by bones";
    return nullptr;
  }
  if (hm.getTotalVertexCount() > static_cast<int>(skin->vertices.size())) {
    *why = "it has too many vertices";
    return nullptr;
  }
  // Submeshes counted over all meshes, as the visibility flags are.
  std::vector<size_t> firstFlat(static_cast<size_t>(core->getCoreMeshCount()) + 1, 0);
  for (int i = 0; i < core->getCoreMeshCount(); ++i) {
    CalCoreMesh* m = core->getCoreMesh(i);
    firstFlat[static_cast<size_t>(i) + 1] = firstFlat[static_cast<size_t>(i)] + (m ? m->getCoreSubmeshCount() : 0);
  }
  skin->indices.assign(skin->calIndices.size(), 0);
  const int n = hm.getHardwareMeshCount();
  for (int i = 0; i < n; ++i) {
    hm.selectHardwareMesh(static_cast<size_t>(i));
    HardwarePiece p;
    p.hwIndex = i;
    p.base = hm.getBaseVertexIndex();
    p.vertexCount = hm.getVertexCount();
    p.start = hm.getStartIndex();
    p.faceCount = hm.getFaceCount();
    const CalHardwareModel::CalHardwareMesh& mesh = hm.getVectorHardwareMesh()[static_cast<size_t>(i)];
    if (mesh.meshId < 0 || mesh.meshId >= core->getCoreMeshCount() || p.vertexCount <= 0 || p.vertexCount > 65536 ||
        p.faceCount <= 0 || p.start < 0 || static_cast<size_t>(p.start + p.faceCount * 3) > skin->indices.size())
      continue;
    p.flat = firstFlat[static_cast<size_t>(mesh.meshId)] + static_cast<size_t>(std::max(0, mesh.submeshId));
    for (int m = 0; m < core->getCoreMaterialCount(); ++m)
      if (core->getCoreMaterial(m) == mesh.pCoreMaterial) p.material = m;
    // Indices may count from the whole buffer or from the piece.
    bool ok = true;
    for (int k = 0; k < p.faceCount * 3 && ok; ++k) {
      int idx = skin->calIndices[static_cast<size_t>(p.start + k)];
      if (idx >= p.base && idx < p.base + p.vertexCount) idx -= p.base;
      else if (!(idx >= 0 && idx < p.vertexCount)) ok = false;
      skin->indices[static_cast<size_t>(p.start + k)] = static_cast<u16>(idx);
    }
    if (ok) skin->pieces.push_back(p);
  }
  return skin;
}

}  // namespace

void Cal3DRenderer_SetHardwareSkinning(bool on) { g_hardwareAllowed = on; }

namespace {

// The hardware model is made the first time it is needed, on the device
// that draws it; failing that the template stays on the processor.
HardwareSkin* Skin(Cal3DRenderableActor* r) {
  if (!r->hardware || r->skinTried) return r->skin.get();
  GfxDevice* device = Gfx_GetDevice();
  if (!device || !r->core) return nullptr;
  r->skinTried = true;
  std::string why;
  if (!device->HasSkinning()) why = device->SkinningLog().empty() ? "no skinning program" : device->SkinningLog();
  else r->skin = BuildHardwareSkin(r->core, &why);
  if (!r->skin && !g_fallbackLogged) {
    // Once: every template falls back for the same reason.
    g_fallbackLogged = true;
    Console_Printf(L"Cal3DRenderableActor(%hs): hardware skinning not available (%hs); skinning on the processor",
                   r->name.c_str(), why.c_str());
  }
  return r->skin.get();
}

}  // namespace

bool Cal3DRenderable_IsHardware(Cal3DRenderableActor* r) { return r && Skin(r) != nullptr; }

bool Cal3DRenderer_IsAvailable() { return true; }

Cal3DRenderableActor* Cal3DRenderableActor_Create(GfxDevice* device, Cal3DActor* tmpl, u8 hardware) {
  if (!device || !tmpl || !tmpl->coreModel) return nullptr;
  CalCoreModel* core = tmpl->coreModel;
  auto* r = new Cal3DRenderableActor;
  r->hardware = hardware;
  r->perPixel = tmpl->regObject && tmpl->regObject->perPixelLighting ? 1 : 0;
  r->core = core;
  r->name = tmpl->templateName;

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
  g_fallbackLogged = false;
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

namespace {

// The states a character draw leaves behind.
void FinishDraw(GfxDevice* dev) {
  dev->SetTexture(0, nullptr);
  dev->SetMaterial(GfxMaterial{});
  dev->SetPerPixelLighting(false);
  dev->SetRenderState(kGfxRsFogEnable, 0);
  dev->SetRenderState(kGfxRsLighting, 0);
  dev->LightEnable(0, false);
  Gfx_SetTransform(dev, kGfxWorld, Mat4_Identity());
}

}  // namespace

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
  dev->SetPerPixelLighting(r->perPixel != 0);

  auto materialColour = [&](const unsigned char c[4]) {
    return (static_cast<u32>(ToByte(c[3] / 255.0f * alpha)) << 24) |
           (static_cast<u32>(ToByte(c[0] / 255.0f * dark)) << 16) |
           (static_cast<u32>(ToByte(c[1] / 255.0f * dark)) << 8) | ToByte(c[2] / 255.0f * dark);
  };
  CalSkeleton* skeleton = model->getSkeleton();
  HardwareSkin* skin = g_hardwareAllowed && skeleton ? Skin(r) : nullptr;
  if (skin && dev->HasSkinning()) {
    // The device skins the bind pose with each piece's posed bones.
    HardwareSkin& hw = *skin;
    CalHardwareModel& hm = *hw.model;
    dev->SetFVF(kSkinFvf);
    for (const HardwarePiece& p : hw.pieces) {
      if (p.flat < r->visible.size() && !r->visible[p.flat]) continue;
      if (!hm.selectHardwareMesh(static_cast<size_t>(p.hwIndex))) continue;
      const int bones = std::min(hm.getBoneCount(), static_cast<int>(GfxDevice::kGfxMaxBones));
      g_bones.resize(static_cast<size_t>(bones) * 12);
      for (int b = 0; b < bones; ++b) {
        const CalMatrix m(hm.getRotationBoneSpace(b, skeleton));
        const CalVector& t = hm.getTranslationBoneSpace(b, skeleton);
        const f32 rows[12] = {m.dxdx, m.dxdy, m.dxdz, t.x, m.dydx, m.dydy, m.dydz, t.y, m.dzdx, m.dzdy, m.dzdz, t.z};
        std::copy(rows, rows + 12, g_bones.begin() + b * 12);
      }
      dev->SetBones(g_bones.data(), bones);
      TextureHandle texture = nullptr;
      unsigned char c[4] = {255, 255, 255, 255};
      if (p.material >= 0) {
        if (static_cast<size_t>(p.material) < r->textures.size()) texture = r->textures[static_cast<size_t>(p.material)];
        const CalCoreMaterial::Color d = model->getCoreModel()->getCoreMaterial(p.material)->getDiffuseColor();
        c[0] = d.red;
        c[1] = d.green;
        c[2] = d.blue;
        c[3] = d.alpha;
      }
      const u32 diffuse = materialColour(c);
      SkinVertex* v = &hw.vertices[static_cast<size_t>(p.base)];
      for (int i = 0; i < p.vertexCount; ++i) v[i].diffuse = diffuse;
      dev->SetTexture(0, texture);
      dev->DrawIndexedPrimitiveUP(kGfxTriangleList, static_cast<u32>(p.vertexCount), static_cast<u32>(p.faceCount),
                                  &hw.indices[static_cast<size_t>(p.start)], v, sizeof(SkinVertex));
    }
    dev->SetBones(nullptr, 0);
    cr->endRendering();
    FinishDraw(dev);
    return;
  }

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
      const u32 diffuse = materialColour(c);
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
  FinishDraw(dev);
}
