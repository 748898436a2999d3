// The level converter's readers: OBJ (its mtllib given the same text),
// material libraries and named-point lists; what the OBJ reader accepts
// must be a mesh the chunk writer can store.
#include <string>

#include "fuzz_support.h"
#include "levelconv.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ScratchDataDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256u << 10)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  {
    LevelMesh mesh;
    LevelConvert_ParseMtl(text, &mesh, &error);
  }
  {
    LevelMesh mesh;
    LevelConvertOptions opt;
    LevelConvert_ParsePoints(text, opt, &mesh, &error);
  }
  {
    LevelMesh mesh;
    LevelConvertOptions opt;
    opt.scale = 39.37008f;
    opt.collisionOnly = size && (data[0] & 1);
    auto load = [&](const std::string&, std::string* out) {
      *out = text;
      return true;
    };
    if (LevelConvert_ParseObj(text, opt, load, &mesh, &error)) {
      for (u16 i : mesh.indices)
        if (i >= mesh.vertices.size()) __builtin_trap();
      for (const LevelSubmesh& s : mesh.submeshes)
        if (static_cast<u64>(s.firstIndex) + s.indexCount > mesh.indices.size()) __builtin_trap();
      std::string why;
      LevelMesh_Save(mesh, fuzz::ScratchDataDir() + "/out.map", &why);
    }
  }
  return 0;
}
