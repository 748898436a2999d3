#include "model_fixture.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>
#include <cal3d/corekeyframe.h>

#include "engine/engine.h"
#include "game/game.h"
#include "online/online.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"

namespace world_test {

namespace {

std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

bool SaveSkeleton(const std::string& path, const ModelShape& shape) {
  CalCoreSkeletonPtr skel = new CalCoreSkeleton;
  for (size_t i = 0; i < shape.bones.size(); ++i) {
    CalCoreBone* b = new CalCoreBone(shape.bones[i]);
    b->setParentId(i == 0 ? -1 : 0);
    b->setTranslation(CalVector(0, i == 0 ? 0.0f : 10.0f * static_cast<float>(i), 0));
    b->setRotation(CalQuaternion(0, 0, 0, 1));
    b->setTranslationBoneSpace(CalVector(0, 0, 0));
    b->setRotationBoneSpace(CalQuaternion(0, 0, 0, 1));
    b->setCoreSkeleton(skel.get());
    int id = skel->addCoreBone(b);
    if (i > 0) skel->getCoreBone(0)->addChildId(id);
  }
  if (skel->getVectorRootCoreBoneId().empty()) skel->getVectorRootCoreBoneId().push_back(0);
  return CalSaver::saveCoreSkeleton(path, skel.get());
}

bool SaveAnimation(const std::string& path, float duration, int bones, int firstTrackBone) {
  CalCoreAnimationPtr anim = new CalCoreAnimation;
  anim->setDuration(duration);
  for (int b = 0; b < bones; ++b) {
    CalCoreTrack* track = new CalCoreTrack;
    track->create();
    track->setCoreBoneId(b == 0 && firstTrackBone >= 0 ? firstTrackBone : b);
    for (int k = 0; k < 2; ++k) {
      CalCoreKeyframe* key = new CalCoreKeyframe;
      key->create();
      key->setTime(k * duration);
      key->setTranslation(CalVector(0, b == 0 ? 0.0f : 10.0f * static_cast<float>(b), 0));
      key->setRotation(CalQuaternion(0, 0, 0, 1));
      track->addCoreKeyframe(key);
    }
    anim->addCoreTrack(track);
  }
  bool ok = CalSaver::saveCoreAnimation(path, anim.get());
  // Cal3D does not free an animation's tracks itself.
  for (CalCoreTrack* track : anim->getListCoreTrack()) {
    track->destroy();
    delete track;
  }
  anim->getListCoreTrack().clear();
  return ok;
}

bool SaveMesh(const std::string& path, int submeshes, int influenceBone, int faceCorner) {
  CalCoreMeshPtr mesh = new CalCoreMesh;
  for (int s = 0; s < submeshes; ++s) {
    CalCoreSubmesh* sub = new CalCoreSubmesh;
    sub->reserve(3, 0, 1, 0);
    sub->setCoreMaterialThreadId(0);
    for (int v = 0; v < 3; ++v) {
      CalCoreSubmesh::Vertex vx;
      vx.position = CalVector(static_cast<float>(v), static_cast<float>(s), 0);
      vx.normal = CalVector(0, 0, 1);
      vx.collapseId = -1;
      vx.faceCollapseCount = 0;
      CalCoreSubmesh::Influence inf;
      inf.boneId = influenceBone;
      inf.weight = 1.0f;
      vx.vectorInfluence.push_back(inf);
      sub->setVertex(v, vx);
    }
    CalCoreSubmesh::Face f;
    f.vertexId[0] = 0;
    f.vertexId[1] = 1;
    f.vertexId[2] = faceCorner;
    sub->setFace(0, f);
    mesh->addCoreSubmesh(sub);
  }
  return CalSaver::saveCoreMesh(path, mesh.get());
}

bool SaveMaterial(const std::string& path) {
  CalCoreMaterialPtr mat = new CalCoreMaterial;
  mat->reserve(0);
  CalCoreMaterial::Color c{255, 255, 255, 255};
  mat->setAmbientColor(c);
  mat->setDiffuseColor(c);
  mat->setSpecularColor(c);
  mat->setShininess(0);
  return CalSaver::saveCoreMaterial(path, mat.get());
}

}  // namespace

std::string WriteModel(const testing_support::TempDir& data, const std::string& folder, const std::string& name,
                       const ModelShape& shape, float scale) {
  const std::string dir = Join(data.path(), folder);
  Sys_CreateDirectories(dir);
  const std::string gameDir = folder.empty() ? "" : folder + "\\";
  std::string cfg = "# test model\nscale=" + std::to_string(scale) + "\n";
  EXPECT_TRUE(SaveSkeleton(dir + "/" + name + ".csf", shape));
  cfg += "skeleton=" + gameDir + name + ".csf\n";
  for (size_t i = 0; i < shape.animationDurations.size(); ++i) {
    std::string file = name + "_anim" + std::to_string(i) + ".caf";
    EXPECT_TRUE(SaveAnimation(dir + "/" + file, shape.animationDurations[i], static_cast<int>(shape.bones.size()),
                              i == 0 ? shape.trackBone : -1));
    cfg += "animation=" + gameDir + file + "\n";
  }
  for (int m = 0; m < shape.meshes; ++m) {
    std::string file = name + "_mesh" + std::to_string(m) + ".cmf";
    EXPECT_TRUE(SaveMesh(dir + "/" + file, shape.submeshesPerMesh, shape.influenceBone, shape.faceCorner));
    cfg += "mesh=" + gameDir + file + "\n";
  }
  EXPECT_TRUE(SaveMaterial(dir + "/" + name + ".crf"));
  cfg += "material=" + gameDir + name + ".crf\n";
  data.Write(Join(folder, name + ".cfg"), cfg);
  return gameDir + name + ".cfg";
}

namespace {
// Every world list empty and the game state as at program start.
void ResetWorld() {
  // The world-object lists free their own model actors first.
  Projectile_ClearAll();
  Mine_ClearAll();
  HomingShot_DeleteAll();
  Chickens_DeleteAll();
  Effects_Clear();
  Explosions_Clear();
  Effects_ReleaseAll();
  Actor_DestroyAll();
  Cal3DActor_FreeAll();
  for (Cal3DActor*& g : g_GibModels) g = nullptr;  // they went with the templates
  RegObject_FreeAll();
  NetEvents_Clear();
  Game_ResetState();
  Game_SetInGame(0);
  Net_SetSession(false, true);
  Players_Clear();
}
}  // namespace

void WorldTest::SetUp() {
  Sys_SetDataDir(data_.path());
  Console_Clear();
  ResetWorld();
  g_WeaponCount = WeaponTable_Init();
}

void WorldTest::TearDown() { ResetWorld(); }

}  // namespace world_test
