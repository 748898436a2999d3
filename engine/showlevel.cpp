// Developer option --show-level: a level mesh drawn with a few characters
// standing on it, so that a headless run's screenshot shows the world's
// drawing without the game rules. Characters come from the object registry;
// without one, plain box figures made here stand in.
#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <vector>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "world/world.h"

namespace {

LevelMesh* g_mesh = nullptr;
std::vector<CActor*> g_actors;
Vec3 g_centre;
f32 g_sparkleTimer = 0;

// The registry's characters tried in turn.
const char* const kCharacters[] = {"hero", "zombiewhite", "medic", "zombiefat", "tyler", "scout"};
constexpr int kMaxCharacters = 4;

// A box of 24 vertices (flat normals) bound to one bone, in Cal3D's z-up
// model space.
CalCoreSubmesh* MakeBox(const Vec3& lo, const Vec3& hi, int bone, int materialThread) {
  auto* sm = new CalCoreSubmesh;
  sm->reserve(24, 0, 12, 0);
  sm->setCoreMaterialThreadId(materialThread);
  const f32 x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
  int v = 0, f = 0;
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      for (int k = 0; k < 4; ++k) {
        const int a = ((k + 1) >> 1) & 1, b = k >> 1;  // around the quad
        int c[3];
        c[axis] = side;
        c[(axis + 1) % 3] = a;
        c[(axis + 2) % 3] = b;
        CalCoreSubmesh::Vertex vx;
        vx.position = CalVector(x[c[0]], y[c[1]], z[c[2]]);
        f32 n[3] = {0, 0, 0};
        n[axis] = side ? 1.0f : -1.0f;
        vx.normal = CalVector(n[0], n[1], n[2]);
        vx.collapseId = -1;
        vx.faceCollapseCount = 0;
        vx.vectorInfluence.push_back(CalCoreSubmesh::Influence{bone, 1.0f});
        sm->setVertex(v + k, vx);
      }
      CalCoreSubmesh::Face f1{{v, v + 1, v + 2}}, f2{{v, v + 2, v + 3}};
      sm->setFace(f++, f1);
      sm->setFace(f++, f2);
      v += 4;
    }
  }
  return sm;
}

CalCoreMaterial* MakeMaterial(u8 r, u8 g, u8 b) {
  auto* m = new CalCoreMaterial;
  m->reserve(0);
  CalCoreMaterial::Color c{r, g, b, 255};
  m->setAmbientColor(c);
  m->setDiffuseColor(c);
  m->setSpecularColor(c);
  return m;
}

// A body and a head on two bones; its one animation bobs the body.
Cal3DActor* MakeFigure(const char* name, u8 r, u8 g, u8 b) {
  Cal3DActor* t = Cal3DActor_Construct(name);
  CalCoreModel* core = t->coreModel;
  auto* skel = new CalCoreSkeleton;
  for (int i = 0; i < 2; ++i) {
    auto* bone = new CalCoreBone(i == 0 ? "Bip01" : "Bip01 Head");
    bone->setParentId(i - 1);
    bone->setTranslation(CalVector(0, 0, i == 0 ? 0.0f : 56.0f));
    bone->setRotation(CalQuaternion(0, 0, 0, 1));
    bone->setTranslationBoneSpace(CalVector(0, 0, i == 0 ? 0.0f : -56.0f));
    bone->setRotationBoneSpace(CalQuaternion(0, 0, 0, 1));
    bone->setCoreSkeleton(skel);
    skel->addCoreBone(bone);
  }
  skel->getCoreBone(0)->addChildId(1);
  skel->getVectorRootCoreBoneId().push_back(0);
  core->setCoreSkeleton(skel);

  auto* anim = new CalCoreAnimation;
  anim->setDuration(1.0f);
  for (int bone = 0; bone < 2; ++bone) {
    auto* track = new CalCoreTrack;
    track->create();
    track->setCoreBoneId(bone);
    for (int k = 0; k < 3; ++k) {
      auto* key = new CalCoreKeyframe;
      key->create();
      key->setTime(k * 0.5f);
      const f32 lift = (bone == 0 && k == 1) ? 6.0f : 0.0f;
      key->setTranslation(CalVector(0, 0, bone == 0 ? lift : 56.0f));
      key->setRotation(CalQuaternion(0, 0, 0, 1));
      track->addCoreKeyframe(key);
    }
    anim->addCoreTrack(track);
  }
  core->addCoreAnimation(anim);

  auto* mesh = new CalCoreMesh;
  mesh->addCoreSubmesh(MakeBox(Vec3{-10, -6, 0}, Vec3{10, 6, 54}, 0, 0));
  mesh->addCoreSubmesh(MakeBox(Vec3{-7, -7, 56}, Vec3{7, 7, 70}, 1, 1));
  core->addCoreMesh(mesh);
  core->addCoreMaterial(MakeMaterial(r, g, b));
  core->addCoreMaterial(MakeMaterial(230, 190, 160));
  for (int i = 0; i < 2; ++i) {
    core->createCoreMaterialThread(i);
    core->setCoreMaterialId(i, 0, i);
  }
  t->renderable = Cal3DRenderableActor_Create(Gfx_GetDevice(), t, 0);
  return t;
}

// The templates to stand on the level: the registry's characters, else
// the box figures.
std::vector<Cal3DActor*> PickTemplates() {
  std::vector<Cal3DActor*> out;
  for (const char* name : kCharacters) {
    Cal3DActor* t = Cal3DActor_FindByName(name);
    if (t && t->renderable && static_cast<int>(out.size()) < kMaxCharacters) out.push_back(t);
  }
  if (out.empty()) {
    Console_Printf(L"ShowLevel: no characters in the registry; box figures stand in");
    out.push_back(MakeFigure("showlevel_red", 200, 40, 40));
    out.push_back(MakeFigure("showlevel_blue", 40, 80, 220));
    out.push_back(MakeFigure("showlevel_green", 40, 190, 60));
  }
  return out;
}

// The first spawn point of the level's entity scene, else of the level
// itself, else the origin.
Vec3 FirstSpawnPoint(const LevelMesh* mesh, const LevelMesh* entities) {
  for (const LevelMesh* scene : {entities, mesh}) {
    if (!scene) continue;
    const int n = LevelMesh_CollectHelpersByPrefix(scene, "spawn");
    for (int i = 0; i < n; ++i) {
      Vec3 p;
      if (LevelMesh_GetHelperPosition(scene, LevelMesh_GetCollectedName(i), &p, -1) >= 0) return p;
    }
  }
  return Vec3{};
}

// Where the characters stand: spawn points can lie far apart, so they stand
// together in a row near the first one, where one view shows them all.
std::vector<Vec3> StandingPoints(const LevelMesh* mesh, const LevelMesh* entities, size_t count) {
  const Vec3 base = FirstSpawnPoint(mesh, entities);
  std::vector<Vec3> out;
  for (size_t i = 0; i < count; ++i)
    out.push_back(Vec3{base.x + (static_cast<f32>(i) - (count - 1) * 0.5f) * 50.0f, base.y, base.z});
  return out;
}

// The world effects the game lays around its characters: a blob shadow
// under each, blood on the ground in front of them, and the item glow with
// a puff of dust rising beside them, renewed as they fade.
Vec3 BloodPoint() { return {g_centre.x - 60.0f, 0, g_centre.z - 50.0f}; }
Vec3 GlowPoint() { return {g_centre.x - 170.0f, g_centre.y + 20.0f, g_centre.z - 50.0f}; }
Vec3 DustPoint() { return {g_centre.x - 20.0f, g_centre.y, g_centre.z - 90.0f}; }
// Bare ground beside them, and a point of the first one's shadow (which lies
// 0.1 m up) just in front of its feet.
Vec3 GroundPoint() { return {g_centre.x + 150.0f, 0, g_centre.z + 60.0f}; }
Vec3 ShadowPoint() { return {g_actors[0]->position.x, 3.937008f, g_actors[0]->position.z - 10.0f}; }

void AttachShadows() {
  for (CActor* a : g_actors) BlobShadow_SetOwner(BlobShadow_Create(nullptr, 19.685f, 1.0f, &a->position, 0), a);
}

void LayEffects(f32 dt) {
  if (g_actors.empty()) return;
  if (Decals_GetCount() == 0) {
    const Vec3 at = BloodPoint(), dir{1, 0, 0};
    Decals_Add(at, 0.5f, 12.0f, 0, 0xFFFFFFFFu);
    Fx_SpawnBloodSplats(&at, &dir, 8, 0.2f, 1, 60.0f);
  }
  g_sparkleTimer -= dt;
  if (g_sparkleTimer > 0) return;
  g_sparkleTimer = 0.3f;
  const Vec3 glow = GlowPoint(), dust = DustPoint();
  Fx_SpawnItemGlow(&glow);
  Fx_SpawnDust(&dust, nullptr, 1);
}

void LogAtScreen(const char* what, const Vec3& p) {
  Vec2 s;
  if (Gfx_WorldToScreen(nullptr, p, &s))
    Console_Printf(L"ShowLevel: %hs at screen %d %d", what, static_cast<i32>(s.x), static_cast<i32>(s.y));
}

void PlaceCamera() {
  const Vec3 eye{g_centre.x, g_centre.y + 260.0f, g_centre.z - 300.0f};
  const Vec3 at{g_centre.x, g_centre.y + 30.0f, g_centre.z};
  const f32 aspect = static_cast<f32>(Gfx_GetScreenWidth()) / static_cast<f32>(Gfx_GetScreenHeight());
  Render_SetViewProjection(Mat4_LookAtLH(eye, at, Vec3{0, 1, 0}),
                           Render_MakeProjection(0.785398f, aspect, 10.0f, 20000.0f));
}

}  // namespace

bool ShowLevel_IsActive() { return g_mesh != nullptr; }

bool ShowLevel_Start(const std::string& level) {
  std::string base = level;
  Path_ToBackslashes(base.data());
  if (!Sys_IsSafeRelativePath(base)) {
    Console_Printf(L"ShowLevel: refused level path %hs", level.c_str());
    return false;
  }
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".map") == 0) base.resize(base.size() - 4);
  g_mesh = LevelMesh_Load((base + ".map").c_str(), 1);
  if (!g_mesh) {
    Console_Printf(L"ShowLevel: cannot read %hs.map", base.c_str());
    return false;
  }
  LevelMesh* entities = LevelMesh_Load((base + "_npc.map").c_str(), 0);

  std::vector<Cal3DActor*> templates = PickTemplates();
  std::vector<Vec3> points = StandingPoints(g_mesh, entities, templates.size());
  if (entities) {
    LevelMesh_Release(entities);
    delete entities;
  }
  g_centre = points.empty() ? Vec3{} : points[points.size() / 2];
  for (size_t i = 0; i < templates.size(); ++i) {
    CActor* a = Actor_Create(Gfx_GetDevice(), templates[i]);
    if (!a) continue;
    a->position = points[i];
    a->yaw = 0.0f;  // facing the camera (its forward vector is -z)
    Actor_BindBones(a);
    // Player characters carry every weapon's mesh: show the first one only.
    const std::string& name = templates[i]->templateName;
    if (name == "hero" || name == "tyler" || name == "medic" || name == "scout") {
      a->weaponSubmeshBase = Player_WeaponSubmeshBase(Player_ClassFromModelName(name.c_str()));
      Actor_UpdateWeaponSubmeshes(a);
    }
    Actor_PlayAnimation(a, 0, false, 0.0f, true, 1.0f);
    Actor_UpdateAnimation(a, 0.01f);
    g_actors.push_back(a);
  }
  AttachShadows();
  g_sparkleTimer = 0;
  LayEffects(0);
  if (Cal3DActor_FindByName("sky")) Sky_Create(false, false);
  LevelRender_ResetLight();
  PlaceCamera();
  for (CActor* a : g_actors)
    LogAtScreen(a->modelTemplate->templateName.c_str(), {a->position.x, a->position.y + 30.0f, a->position.z});
  if (!g_actors.empty()) {
    LogAtScreen("effect blood", BloodPoint());
    LogAtScreen("effect glow", GlowPoint());
    LogAtScreen("effect shadow", ShadowPoint());
    LogAtScreen("effect ground", GroundPoint());
  }
  Console_Printf(L"ShowLevel: %hs with %d characters", base.c_str(), static_cast<i32>(g_actors.size()));
  return true;
}

void ShowLevel_RunFrame(f32 dt) {
  GfxDevice* dev = Gfx_GetDevice();
  if (!g_mesh || !dev) return;
  PlaceCamera();
  for (CActor* a : g_actors) Actor_UpdateAnimation(a, dt);
  Render_SetupFrameTargets();
  Shadows_RenderMap();
  if (!Gfx_BeginScene()) return;
  dev->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF405060, 1.0f, 0);
  LayEffects(dt);
  Effects_Update(dt);
  Sky_Render();
  LevelRender_Draw(g_mesh);
  for (CActor* a : g_actors) Actor_Render(a, 0, 0);
  // The effects in the game frame's order: on the ground, then the
  // particles over everything.
  BlobShadows_Update(dt);
  Decals_Update(dt);
  BloodLayer_Draw();
  Decals_Draw();
  BlobShadows_Draw();
  Explosions_Draw();
  Effects_Draw();
  PostProcess_Run(dt);
  Gfx_SetDefaultRenderStates(dev);
  Gfx_EndScene();
}

void ShowLevel_Stop() {
  // The effects follow the characters: they go first.
  if (!g_actors.empty()) Effects_ReleaseAll();
  for (CActor* a : g_actors) {
    Actor_Destroy(a);
    delete a;
  }
  g_actors.clear();
  if (g_mesh) {
    LevelMesh_Release(g_mesh);
    delete g_mesh;
    g_mesh = nullptr;
  }
}
