#include "levelrender_fixture.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <cstdio>

#include "levelconv.h"
#include "platform/system/system.h"
#include "world/world.h"

namespace {

CalCoreMaterial::Color Colour(u32 argb) {
  return CalCoreMaterial::Color{static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                                static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)};
}

// Eight corners, twelve triangles; the normals point away from the centre.
CalCoreSubmesh* Box(const Vec3& lo, const Vec3& hi, int thread) {
  auto* sm = new CalCoreSubmesh;
  sm->reserve(8, 0, 12, 0);
  sm->setCoreMaterialThreadId(thread);
  const Vec3 mid = (lo + hi) * 0.5f;
  for (int i = 0; i < 8; ++i) {
    CalCoreSubmesh::Vertex v;
    const Vec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const Vec3 n = Vec3_Normalize(p - mid);
    v.position = CalVector(p.x, p.y, p.z);
    v.normal = CalVector(n.x, n.y, n.z);
    v.collapseId = -1;
    v.faceCollapseCount = 0;
    v.vectorInfluence.push_back(CalCoreSubmesh::Influence{0, 1.0f});
    sm->setVertex(i, v);
  }
  static const int kQuads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (int q = 0; q < 6; ++q) {
    CalCoreSubmesh::Face a{{kQuads[q][0], kQuads[q][1], kQuads[q][2]}};
    CalCoreSubmesh::Face b{{kQuads[q][0], kQuads[q][2], kQuads[q][3]}};
    sm->setFace(q * 2, a);
    sm->setFace(q * 2 + 1, b);
  }
  return sm;
}

bool SaveMaterial(const std::string& path, u32 argb) {
  CalCoreMaterialPtr m = new CalCoreMaterial;
  m->reserve(0);
  m->setAmbientColor(Colour(argb));
  m->setDiffuseColor(Colour(argb));
  m->setSpecularColor(Colour(argb));
  return CalSaver::saveCoreMaterial(path, m.get());
}

}  // namespace

void WorldDrawTest::SetUp() {
  RenderTest::SetUp();
  Sys_SetDataDir(data_.path());
  Console_Clear();
  LevelRender_ResetLight();
  LevelRender_SetFogEnabled(0);
  Render_SetLightVector(0, -1, 0, 0);
  g_SkyHeight = -39.37008f;
  g_WeaponCount = WeaponTable_Init();
}

void WorldDrawTest::TearDown() {
  Actor_DestroyAll();
  Cal3DActor_FreeAll();
  RegObject_FreeAll();
  Cal3DRenderableActor_FreeAll();
  RenderTest::TearDown();
}

std::string WorldDrawTest::Tga(u32 argb) {
  std::string t(18, '\0');
  t[2] = 2;  // uncompressed true colour
  t[12] = 2;
  t[14] = 2;
  t[16] = 32;
  t[17] = 8;  // 8 alpha bits
  for (int i = 0; i < 4; ++i) {
    t.push_back(static_cast<char>(argb & 0xFF));
    t.push_back(static_cast<char>((argb >> 8) & 0xFF));
    t.push_back(static_cast<char>((argb >> 16) & 0xFF));
    t.push_back(static_cast<char>((argb >> 24) & 0xFF));
  }
  return t;
}

std::string WorldDrawTest::GroundObj(f32 half, const std::string& material, f32 z0, f32 z1) {
  if (z0 == 0 && z1 == 0) z0 = -half, z1 = half;
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "mtllib t.mtl\nv %g 0 %g\nv %g 0 %g\nv %g 0 %g\nv %g 0 %g\nvn 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                "usemtl %s\nf 1/1/1 2/2/1 3/3/1 4/4/1\n",
                -half, z0, half, z0, half, z1, -half, z1, material.c_str());
  return buf;
}

LevelMesh* WorldDrawTest::BuildLevel(const std::string& name, const std::string& obj, const std::string& mtl,
                                     u8 loadMaterials, const testing_support::TempDir* root) {
  const std::string folder = (root ? root : &data_)->path();
  LevelMesh mesh;
  std::string error;
  LevelConvertOptions opt;
  auto load = [&](const std::string&, std::string* out) {
    *out = mtl;
    return true;
  };
  EXPECT_TRUE(LevelConvert_ParseObj(obj, opt, load, &mesh, &error)) << error;
  Sys_CreateDirectories(folder + "/levels");
  EXPECT_TRUE(LevelMesh_Save(mesh, folder + "/levels/" + name + ".map", &error)) << error;
  return LevelMesh_Load(("levels\\" + name + ".map").c_str(), loadMaterials);
}

void WorldDrawTest::WriteCharacter(const std::string& name, u32 bodyArgb, u32 sideArgb) {
  const std::string dir = data_.path() + "/models/" + name;
  Sys_CreateDirectories(dir);

  CalCoreSkeletonPtr skel = new CalCoreSkeleton;
  auto* bone = new CalCoreBone("Bip01");
  bone->setParentId(-1);
  bone->setTranslation(CalVector(0, 0, 0));
  bone->setRotation(CalQuaternion(0, 0, 0, 1));
  bone->setTranslationBoneSpace(CalVector(0, 0, 0));
  bone->setRotationBoneSpace(CalQuaternion(0, 0, 0, 1));
  bone->setCoreSkeleton(skel.get());
  skel->addCoreBone(bone);
  skel->getVectorRootCoreBoneId().push_back(0);
  ASSERT_TRUE(CalSaver::saveCoreSkeleton(dir + "/" + name + ".csf", skel.get()));

  CalCoreAnimationPtr anim = new CalCoreAnimation;
  anim->setDuration(1.0f);
  auto* track = new CalCoreTrack;
  track->create();
  track->setCoreBoneId(0);
  for (int k = 0; k < 2; ++k) {
    auto* key = new CalCoreKeyframe;
    key->create();
    key->setTime(static_cast<f32>(k));
    key->setTranslation(CalVector(40.0f * k, 0, 0));
    key->setRotation(CalQuaternion(0, 0, 0, 1));
    track->addCoreKeyframe(key);
  }
  anim->addCoreTrack(track);
  ASSERT_TRUE(CalSaver::saveCoreAnimation(dir + "/" + name + ".caf", anim.get()));
  // Cal3D leaves the tracks of a core animation to its owner.
  for (CalCoreTrack* t : anim->getListCoreTrack()) {
    t->destroy();
    delete t;
  }
  anim->getListCoreTrack().clear();

  CalCoreMeshPtr mesh = new CalCoreMesh;
  mesh->addCoreSubmesh(Box(Vec3{-10, -6, 0}, Vec3{10, 6, 70}, 0));
  mesh->addCoreSubmesh(Box(Vec3{20, -5, 30}, Vec3{30, 5, 40}, 1));
  ASSERT_TRUE(CalSaver::saveCoreMesh(dir + "/" + name + ".cmf", mesh.get()));
  ASSERT_TRUE(SaveMaterial(dir + "/body.crf", bodyArgb));
  ASSERT_TRUE(SaveMaterial(dir + "/side.crf", sideArgb));

  const std::string game = "models\\" + name + "\\";
  data_.Write("models/" + name + "/" + name + ".cfg",
              "skeleton=" + game + name + ".csf\nanimation=" + game + name + ".caf\nmesh=" + game + name +
                  ".cmf\nmaterial=" + game + "body.crf\nmaterial=" + game + "side.crf\n");
  const std::string reg = "[" + name + "]\nOBJECTNAME=" + name + ";\nFILENAME=models\\" + name + "\\" + name + ";\n";
  RegObject_ParseBuffer(reg.data(), reg.size(), "test");
  RegObject_LoadAll(false);
}

void WorldDrawTest::LookAt(const Vec3& eye, const Vec3& at, const Vec3& up) {
  Render_SetViewProjection(Mat4_LookAtLH(eye, at, up),
                           Render_MakeProjection(0.785398f, static_cast<f32>(kW) / kH, 10.0f, 10000.0f));
}
