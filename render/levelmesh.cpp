// Reading level chunk files and the named-point queries over them.
#include "render/levelmesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/engine.h"
#include "render/render.h"

namespace {

constexpr u32 kFormatVersion = 1;
constexpr size_t kFileHeaderSize = 16;
constexpr size_t kChunkHeaderSize = 12;
constexpr size_t kMaterialSize = 200;
constexpr size_t kSubmeshSize = 12;
constexpr size_t kHelperSize = 280;

std::vector<LevelMesh*> g_liveMeshes;
u8 g_loadTextures = 1;
std::vector<std::string> g_collectedNames;

// A bounds-checked little-endian reader over one buffer.
class Reader {
 public:
  Reader(const u8* data, size_t size) : data_(data), size_(size) {}
  size_t left() const { return size_ - pos_; }
  size_t pos() const { return pos_; }
  bool Skip(size_t n) {
    if (n > left()) return false;
    pos_ += n;
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (n > left()) return false;
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool U32(u32* v) {
    u8 b[4];
    if (!Bytes(b, 4)) return false;
    *v = u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24;
    return true;
  }
  bool U16(u16* v) {
    u8 b[2];
    if (!Bytes(b, 2)) return false;
    *v = static_cast<u16>(b[0] | b[1] << 8);
    return true;
  }
  bool F32(f32* v) {
    u32 u;
    if (!U32(&u)) return false;
    std::memcpy(v, &u, 4);
    return true;
  }
  bool Vec(Vec3* v) { return F32(&v->x) && F32(&v->y) && F32(&v->z); }
  // A fixed field holding a zero-terminated string.
  bool Str(size_t field, std::string* out) {
    if (field > left()) return false;
    const char* p = reinterpret_cast<const char*>(data_ + pos_);
    const void* nul = std::memchr(p, 0, field);
    if (!nul) return false;
    out->assign(p, static_cast<const char*>(nul) - p);
    pos_ += field;
    return true;
  }

 private:
  const u8* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads the count that opens an array chunk and checks the body holds it.
bool ArrayCount(Reader& r, size_t recordSize, u32* count) {
  if (!r.U32(count)) return false;
  return static_cast<u64>(*count) * recordSize <= r.left();
}

bool ReadVertices(Reader& r, LevelMesh* m) {
  u32 n;
  if (!ArrayCount(r, sizeof(LevelVertex), &n)) return false;
  m->vertices.resize(n);
  for (LevelVertex& v : m->vertices)
    if (!r.Vec(&v.position) || !r.Vec(&v.normal) || !r.F32(&v.u) || !r.F32(&v.v)) return false;
  return true;
}

bool ReadIndices(Reader& r, LevelMesh* m) {
  u32 n;
  if (!ArrayCount(r, 2, &n) || n % 3 != 0) return false;
  m->indices.resize(n);
  for (u16& i : m->indices)
    if (!r.U16(&i)) return false;
  return true;
}

bool ReadMaterials(Reader& r, LevelMesh* m) {
  u32 n;
  if (!ArrayCount(r, kMaterialSize, &n)) return false;
  m->materials.resize(n);
  for (LevelMaterial& mat : m->materials)
    if (!r.Str(64, &mat.name) || !r.Str(128, &mat.texture) || !r.U32(&mat.diffuse) || !r.U32(&mat.flags))
      return false;
  return true;
}

bool ReadSubmeshes(Reader& r, LevelMesh* m) {
  u32 n;
  if (!ArrayCount(r, kSubmeshSize, &n)) return false;
  m->submeshes.resize(n);
  for (LevelSubmesh& s : m->submeshes)
    if (!r.U32(&s.material) || !r.U32(&s.firstIndex) || !r.U32(&s.indexCount)) return false;
  return true;
}

bool ReadHelpers(Reader& r, LevelMesh* m) {
  u32 n;
  if (!ArrayCount(r, kHelperSize, &n)) return false;
  m->helpers.resize(n);
  for (LevelHelper& h : m->helpers) {
    std::string name;
    if (!r.Str(256, &name) || !r.Vec(&h.position) || !r.Vec(&h.rotation)) return false;
    std::memcpy(h.name, name.c_str(), name.size() + 1);
  }
  return true;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Cross-chunk checks: every reference must point inside the mesh, and every
// place must be a number (the physics cooking and the entity placement
// take them as they are).
bool Validate(const LevelMesh& m, std::wstring* why) {
  bool finite = Finite(m.origin);
  for (const LevelVertex& v : m.vertices) finite = finite && Finite(v.position);
  for (const LevelHelper& h : m.helpers) finite = finite && Finite(h.position) && Finite(h.rotation);
  if (!finite) {
    *why = L"position that is not a number";
    return false;
  }
  for (u16 i : m.indices)
    if (i >= m.vertices.size()) {
      *why = L"index past the vertex list";
      return false;
    }
  for (const LevelSubmesh& s : m.submeshes) {
    if (s.indexCount % 3 || static_cast<u64>(s.firstIndex) + s.indexCount > m.indices.size()) {
      *why = L"submesh range outside the index list";
      return false;
    }
    if (!m.materials.empty() && s.material >= m.materials.size()) {
      *why = L"submesh material out of range";
      return false;
    }
  }
  return true;
}

bool Parse(const u8* data, size_t size, LevelMesh* m, std::wstring* why) {
  Reader r(data, size);
  char magic[4];
  u32 version, chunks, reserved;
  if (!r.Bytes(magic, 4) || !r.U32(&version) || !r.U32(&chunks) || !r.U32(&reserved)) {
    *why = L"file too short";
    return false;
  }
  if (std::memcmp(magic, "KLVL", 4) != 0) {
    *why = L"not a level chunk file";
    return false;
  }
  if (version != kFormatVersion) {
    *why = L"unsupported format version";
    return false;
  }
  u32 seen = 0;  // one bit per known chunk
  for (u32 c = 0; c < chunks; ++c) {
    char id[4];
    u32 chunkVersion, bodySize;
    if (!r.Bytes(id, 4) || !r.U32(&chunkVersion) || !r.U32(&bodySize) || bodySize > r.left()) {
      *why = L"chunk runs past the end of the file";
      return false;
    }
    Reader body(data + r.pos(), bodySize);
    r.Skip(bodySize);
    static const char* const kKnown[] = {"ORIG", "VERT", "INDX", "MATL", "SUBM", "NPTS"};
    int which = -1;
    for (int k = 0; k < 6; ++k)
      if (std::memcmp(id, kKnown[k], 4) == 0) which = k;
    if (which < 0) continue;  // a later format's chunk
    if (seen & (1u << which)) {
      *why = L"chunk repeated";
      return false;
    }
    seen |= 1u << which;
    if (chunkVersion != 1) {
      *why = L"unsupported chunk version";
      return false;
    }
    bool ok = false;
    switch (which) {
      case 0: ok = body.Vec(&m->origin); break;
      case 1: ok = ReadVertices(body, m); break;
      case 2: ok = ReadIndices(body, m); break;
      case 3: ok = ReadMaterials(body, m); break;
      case 4: ok = ReadSubmeshes(body, m); break;
      case 5: ok = ReadHelpers(body, m); break;
    }
    if (!ok) {
      *why = L"damaged chunk";
      return false;
    }
  }
  return Validate(*m, why);
}

bool LoadFile(const char* path, LevelMesh* m) {
  u32 size = 0;
  u8* data = File_LoadA(path, &size);
  if (!data) return false;
  std::wstring why;
  bool ok = Parse(data, size, m, &why);
  delete[] data;
  if (!ok) {
    Console_Printf(L"LevelMesh_Load(): %hs: %ls", path, why.c_str());
    LevelMesh_Release(m);
    m->origin = {};
  }
  return ok;
}

// Fields are compared over the first n characters when n is not -1.
bool NameMatches(const char* helper, const char* name, int n) {
  if (n < 0) return strcasecmp(helper, name) == 0;
  return strncasecmp(helper, name, static_cast<size_t>(n)) == 0;
}

int FindHelper(const LevelMesh* scene, const char* name, int n) {
  if (!scene || !name) return -1;
  for (size_t i = 0; i < scene->helpers.size(); ++i)
    if (NameMatches(scene->helpers[i].name, name, n)) return static_cast<int>(i);
  return -1;
}

}  // namespace

LevelMesh::LevelMesh() { g_liveMeshes.push_back(this); }

LevelMesh::~LevelMesh() {
  LevelMesh_Release(this);
  g_liveMeshes.erase(std::remove(g_liveMeshes.begin(), g_liveMeshes.end(), this), g_liveMeshes.end());
}

LevelMesh* LevelMesh_Load(const char* path, u8 loadMaterials) {
  if (!path || !*path) return nullptr;
  auto* m = new LevelMesh;
  m->loadMaterials = loadMaterials && g_loadTextures;
  if (LoadFile(path, m)) {
    m->path = path;
    return m;
  }
  // The same level may have been exported with the ".gls" extension.
  std::string retry = path;
  size_t dot = retry.find_last_of('.');
  size_t slash = retry.find_last_of("\\/");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) retry.resize(dot);
  retry += ".gls";
  if (retry != path && LoadFile(retry.c_str(), m)) {
    m->path = retry;
    return m;
  }
  delete m;
  return nullptr;
}

void LevelMesh_Release(LevelMesh* mesh) {
  if (!mesh) return;
  LevelMeshGpu_Release(mesh);
  mesh->vertices.clear();
  mesh->vertices.shrink_to_fit();
  mesh->indices.clear();
  mesh->indices.shrink_to_fit();
  mesh->submeshes.clear();
  mesh->materials.clear();
  mesh->helpers.clear();
}

void LevelMesh_FreeAll() {
  for (LevelMesh* m : g_liveMeshes) LevelMesh_Release(m);
}

void LevelMesh_SetLoadTextures(u8 on) { g_loadTextures = on; }

int LevelMesh_CollectHelpersByPrefix(const LevelMesh* scene, const char* prefix) {
  g_collectedNames.clear();
  if (!scene || !prefix) return 0;
  size_t n = std::strlen(prefix);
  for (const LevelHelper& h : scene->helpers)
    if (std::strncmp(h.name, prefix, n) == 0) g_collectedNames.emplace_back(h.name);
  return static_cast<int>(g_collectedNames.size());
}

const char* LevelMesh_GetCollectedName(int index) {
  if (index < 0 || index >= static_cast<int>(g_collectedNames.size())) return nullptr;
  return g_collectedNames[static_cast<size_t>(index)].c_str();
}

int LevelMesh_GetHelperPosition(const LevelMesh* scene, const char* name, Vec3* out, int n) {
  int i = FindHelper(scene, name, n);
  if (i >= 0 && out) *out = scene->helpers[static_cast<size_t>(i)].position + scene->origin;
  return i;
}

const LevelHelper* LevelMesh_GetHelper(const LevelMesh* scene, int index) {
  if (!scene || index < 0 || index >= static_cast<int>(scene->helpers.size())) return nullptr;
  return &scene->helpers[static_cast<size_t>(index)];
}

int LevelMesh_GetHelperRotation(const LevelMesh* scene, const char* name, Vec3* out, int n) {
  int i = FindHelper(scene, name, n);
  if (i >= 0 && out) {
    const Vec3& r = scene->helpers[static_cast<size_t>(i)].rotation;
    *out = {-r.x * kDegToRad, r.y * kDegToRad, r.z * kDegToRad};
  }
  return i;
}

LevelCollisionView LevelMesh_GetCollisionView(const LevelMesh* mesh) {
  LevelCollisionView v;
  if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return v;
  v.vertexCount = static_cast<u32>(mesh->vertices.size());
  v.faceCount = static_cast<u32>(mesh->indices.size() / 3);
  v.vertexStride = sizeof(LevelVertex);
  v.positions = &mesh->vertices[0].position.x;
  v.indices = mesh->indices.data();
  v.attributeCount = static_cast<u32>(mesh->submeshes.size());
  return v;
}
