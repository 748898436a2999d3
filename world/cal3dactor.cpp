// Model templates: a Cal3D core model read through a small ".cfg" model
// configuration, scaled, with its material threads and a renderable.
#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "render/render.h"
#include "world/world.h"
#include "world/world_internal.h"

Cal3DActor* g_Cal3DActors = nullptr;

namespace {

// Cal3D 0.11 leaves the tracks of a core animation behind when the
// animation goes; free them with the template that loaded them.
void FreeAnimationTracks(CalCoreModel* core) {
  for (int i = 0; i < core->getCoreAnimationCount(); ++i) {
    CalCoreAnimation* anim = core->getCoreAnimation(i);
    if (!anim) continue;
    for (CalCoreTrack* track : anim->getListCoreTrack()) {
      track->destroy();
      delete track;
    }
    anim->getListCoreTrack().clear();
  }
}

// Every bone an animation track or a mesh influence names must be in the
// skeleton: Cal3D indexes its bone table with them unchecked when it
// animates and skins. (The files themselves were checked before reading.)
bool FitsSkeleton(CalCoreModel* core) {
  CalCoreSkeleton* skel = core->getCoreSkeleton();
  const int bones = skel ? static_cast<int>(skel->getVectorCoreBone().size()) : 0;
  auto badBone = [bones](int id) {
    if (id >= 0 && id < bones) return false;
    Console_Printf(L"   Model data names bone %d; the skeleton has %d", id, bones);
    return true;
  };
  for (int i = 0; i < core->getCoreAnimationCount(); ++i) {
    CalCoreAnimation* anim = core->getCoreAnimation(i);
    if (!anim) continue;
    for (CalCoreTrack* track : anim->getListCoreTrack())
      if (track && badBone(track->getCoreBoneId())) return false;
  }
  for (int i = 0; i < core->getCoreMeshCount(); ++i) {
    CalCoreMesh* mesh = core->getCoreMesh(i);
    if (!mesh) continue;
    for (CalCoreSubmesh* sub : mesh->getVectorCoreSubmesh()) {
      if (!sub) continue;
      for (const CalCoreSubmesh::Vertex& v : sub->getVectorVertex())
        for (const CalCoreSubmesh::Influence& inf : v.vectorInfluence)
          if (badBone(inf.boneId)) return false;
    }
  }
  return true;
}

// Cal3D's readers size their tables from the counts in the file; a damaged
// count asks for more memory than there is, and the refusal arrives as an
// exception. It is a failed load like any other.
template <typename Load>
bool CalLoad(Load load) {
  try {
    return load();
  } catch (const std::exception&) {
    return false;
  }
}

bool IsKeyEnd(char c) { return c == ' ' || c == '=' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; }

// Cal3D reads plain host paths; model files are named relative to the data
// folder like every other game file.
std::string HostPath(const std::string& value) { return Sys_ResolvePath(value); }

// One "key=value" line; false rejects the whole model.
bool ParseLine(Cal3DActor* t, const std::string& raw) {
  size_t i = 0;
  while (i < raw.size() && raw[i] == '\t') ++i;
  if (i >= raw.size() || raw[i] == '\n' || raw[i] == '\r' || raw[i] == '\0') return true;
  if (raw[i] == '#') return true;
  size_t keyStart = i;
  while (i < raw.size() && !IsKeyEnd(raw[i])) ++i;
  std::string key = raw.substr(keyStart, i - keyStart);
  while (i < raw.size() && raw[i] == '\t') ++i;
  if (i >= raw.size() || raw[i] != '=') {
    Console_Printf(L"   Error reading from .cfg file: invalid syntax");
    return false;
  }
  ++i;
  while (i < raw.size() && raw[i] == '\t') ++i;
  size_t valueEnd = i;
  while (valueEnd < raw.size() && raw[valueEnd] != '\n' && raw[valueEnd] != '\r') ++valueEnd;
  std::string value = raw.substr(i, valueEnd - i);

  CalCoreModel* core = t->coreModel;
  if (key == "scale") {
    t->scale = static_cast<f32>(std::strtod(value.c_str(), nullptr));
  } else if (key == "skeleton") {
    if (!ModelFile_Check(ModelFileKind::kSkeleton, value) ||
        !CalLoad([&] { return core->loadCoreSkeleton(HostPath(value)); }) || !FitsSkeleton(core)) {
      Console_Printf(L"   loadCoreSkeleton(%hs) Failed", value.c_str());
      return false;
    }
  } else if (key == "animation") {
    // Animation tracks refer to bones: without a skeleton they cannot load.
    if (!core->getCoreSkeleton() || !ModelFile_Check(ModelFileKind::kAnimation, value) ||
        !CalLoad([&] { return core->loadCoreAnimation(HostPath(value)) >= 0; }) ||
        !FitsSkeleton(core)) {
      Console_Printf(L"   loadCoreAnimation(%hs) Failed", value.c_str());
      return false;
    }
  } else if (key == "mesh") {
    if (!ModelFile_Check(ModelFileKind::kMesh, value) ||
        !CalLoad([&] { return core->loadCoreMesh(HostPath(value)) >= 0; }) || !FitsSkeleton(core)) {
      Console_Printf(L"   loadCoreMesh() Failed");
      return false;
    }
  } else if (key == "material") {
    if (!ModelFile_Check(ModelFileKind::kMaterial, value) ||
        !CalLoad([&] { return core->loadCoreMaterial(HostPath(value)) >= 0; })) {
      Console_Printf(L"   loadCoreMaterial(%hs) Failed", value.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

bool parseModelConfiguration(Cal3DActor* t, const char* path) {
  if (!t || !t->coreModel || !path) return false;
  std::FILE* f = Sys_OpenFile(path, "rb");
  if (!f) {
    Console_Printf(L"error opening .cfg file");
    return false;
  }
  std::string line;
  bool ok = true;
  int c;
  for (;;) {
    line.clear();
    while ((c = std::fgetc(f)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF && std::ferror(f)) {
      Console_Printf(L"   Error reading from .cfg file");
      ok = false;
      break;
    }
    if (!line.empty() || c != EOF) {
      if (!ParseLine(t, line)) {
        ok = false;
        break;
      }
    }
    if (c == EOF) break;
  }
  std::fclose(f);
  return ok;
}

Cal3DActor* Cal3DActor_Construct(const char* name) {
  Cal3DActor* t = new Cal3DActor;
  t->templateName = name ? name : "";
  t->coreModel = new CalCoreModel("dummy");
  t->next = g_Cal3DActors;
  g_Cal3DActors = t;
  return t;
}

void Cal3DActor_Destroy(Cal3DActor* t) {
  if (!t) return;
  if (t->coreModel) {
    for (int i = 0; i < t->coreModel->getCoreMaterialCount(); ++i) {
      CalCoreMaterial* m = t->coreModel->getCoreMaterial(i);
      if (!m) continue;
      for (int j = 0; j < m->getMapCount(); ++j) {
        auto* tex = static_cast<TextureHandle>(m->getMapUserData(j));
        if (tex) Texture_Release(tex);
        m->setMapUserData(j, nullptr);
      }
    }
    FreeAnimationTracks(t->coreModel);
    delete t->coreModel;
    t->coreModel = nullptr;
  }
  if (t->regObject && t->regObject->modelTemplate == t) t->regObject->modelTemplate = nullptr;
  if (g_Cal3DActors == t) g_Cal3DActors = t->next;
  for (Cal3DActor* o = g_Cal3DActors; o; o = o->next)
    if (o->next == t) o->next = t->next;
  t->next = nullptr;
}

void Cal3DActor_FreeAll() {
  while (g_Cal3DActors) {
    Cal3DActor* t = g_Cal3DActors;
    Cal3DActor_Destroy(t);
    delete t;
  }
}

Cal3DActor* Cal3DActor_FindByName(const char* name) {
  if (!name) return nullptr;
  for (Cal3DActor* t = g_Cal3DActors; t; t = t->next)
    if (World_EqualNoCase(t->templateName.c_str(), name)) return t;
  return nullptr;
}

Cal3DActor* Cal3DActor_Create(GfxDevice* device, const char* path, const char* name, u8 hardwareSkinning,
                              i32 morphTargets) {
  if (!path || !name) return nullptr;
  RegObject* def = RegObject_FindByName(name);
  Cal3DActor* t = Cal3DActor_Construct(name);

  std::string converted = path;
  Path_ToBackslashes(converted.data());
  size_t slash = converted.find_last_of('\\');
  t->directory = slash == std::string::npos ? std::string() : converted.substr(0, slash + 1);
  t->regObject = def;
  t->morphCount = morphTargets;

  if (!parseModelConfiguration(t, converted.c_str())) {
    Console_Printf(L"parseModelConfiguration(%hs): Failed", converted.c_str());
    Cal3DActor_Destroy(t);
    delete t;
    return nullptr;
  }
  if (t->scale != 1.0f) {
    // Scaling walks the skeleton: a model without one is not scaled.
    if (t->coreModel->getCoreSkeleton()) t->coreModel->scale(t->scale);
  }
  for (int i = 0; i < t->coreModel->getCoreMaterialCount(); ++i) {
    t->coreModel->createCoreMaterialThread(i);
    t->coreModel->setCoreMaterialId(i, 0, i);
  }
  // Without a device or a skinned-model renderer there is nothing to draw
  // with, and the template carries no renderable.
  if (device && Cal3DRenderer_IsAvailable()) {
    u8 hardware = (morphTargets == 0 && hardwareSkinning) ? 1 : 0;
    t->renderable = Cal3DRenderableActor_Create(device, t, hardware);
    if (!t->renderable) {
      Console_Printf(L"Cal3DRenderableActor_Create(): Failed");
      Cal3DActor_Destroy(t);
      delete t;
      return nullptr;
    }
  }
  return t;
}
