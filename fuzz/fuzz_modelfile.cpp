// Cal3D's binary model files: the structural check, then Cal3D's own load of
// whatever passes it, an instance, one mixer step and the skinning the
// renderer does. The first byte picks the kind of file the rest is
// (skeleton, animation, mesh, material); the other files of the model come
// from the sample data: the one-bone prop set when the skeleton is fuzzed,
// the humanoid skeleton otherwise (every sample file fits it).
#include <cal3d/cal3d.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "world/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::LinkSampleModels();
  return 0;
}

namespace {

void Skin(CalModel& model) {
  CalRenderer* cr = model.getRenderer();
  if (!cr || !cr->beginRendering()) return;
  std::vector<float> floats;
  std::vector<CalIndex> faces;
  for (int mesh = 0; mesh < cr->getMeshCount(); ++mesh) {
    for (int sub = 0; sub < cr->getSubmeshCount(mesh); ++sub) {
      if (!cr->selectMeshSubmesh(mesh, sub)) continue;
      const int vcount = cr->getVertexCount();
      const int fcount = cr->getFaceCount();
      if (vcount <= 0 || fcount <= 0 || vcount > 65536) continue;
      floats.assign(static_cast<size_t>(vcount) * 3, 0.0f);
      faces.assign(static_cast<size_t>(fcount) * 3, 0);
      cr->getVertices(floats.data());
      cr->getNormals(floats.data());
      if (cr->getMapCount() > 0) cr->getTextureCoordinates(0, floats.data());
      cr->getFaces(faces.data());
      unsigned char c[4];
      cr->getDiffuseColor(c);
    }
  }
  cr->endRendering();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (64u << 10)) return 0;
  static const char* const kExt[] = {"csf", "caf", "cmf", "crf"};
  const unsigned kind = data[0] % 4;
  const std::string fuzzed = std::string("fuzzmodel\\fuzz.") + kExt[kind];
  fuzz::WriteScratch(std::string("fuzzmodel/fuzz.") + kExt[kind], data + 1, size - 1);

  const bool prop = kind == 0;
  std::string cfg = "scale=1.5\n";
  cfg += "skeleton=" + (kind == 0 ? fuzzed : std::string("models\\humanoid\\humanoid.csf")) + "\n";
  const std::string anim = prop ? "models\\prop\\anim00.caf" : "models\\humanoid\\anim00.caf";
  cfg += "animation=" + (kind == 1 ? fuzzed : anim) + "\n";
  cfg += "mesh=" + (kind == 2 ? fuzzed : std::string("models\\AK47\\AK47.cmf")) + "\n";
  cfg += "material=" + (kind == 3 ? fuzzed : std::string("models\\AK47\\mat0.crf")) + "\n";
  fuzz::WriteScratch("fuzzmodel/fuzz.cfg", reinterpret_cast<const uint8_t*>(cfg.data()), cfg.size());

  Cal3DActor* t = Cal3DActor_Create(nullptr, "fuzzmodel\\fuzz.cfg", "fuzzmodel", 1, 0);
  if (t && t->coreModel && t->coreModel->getCoreSkeleton()) {
    CalModel model(t->coreModel);
    for (int i = 0; i < t->coreModel->getCoreMeshCount(); ++i) model.attachMesh(i);
    model.setMaterialSet(0);
    if (CalMixer* mixer = model.getMixer()) {
      if (t->coreModel->getCoreAnimationCount() > 0) {
        mixer->blendCycle(0, 1.0f, 0.0f);
        mixer->executeAction(0, 0.1f, 0.1f, 1.0f, false);
      }
    }
    // First with Cal3D's own vertex copies (the spring system runs on
    // them), then without, as actors are drawn.
    model.update(0.25f);
    Skin(model);
    model.disableInternalData();
    model.update(0.5f);
    Skin(model);
  }
  Cal3DActor_FreeAll();
  return 0;
}
