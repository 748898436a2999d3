// Writing level chunk files (docs/level-format.md).
#include <cstring>

#include "platform/system/system.h"
#include "render/levelmesh.h"

namespace {

class Writer {
 public:
  void Bytes(const void* p, size_t n) {
    const u8* b = static_cast<const u8*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void U32(u32 v) {
    u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
    Bytes(b, 4);
  }
  void U16(u16 v) {
    u8 b[2] = {u8(v), u8(v >> 8)};
    Bytes(b, 2);
  }
  void F32(f32 f) {
    u32 u;
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  void Vec(const Vec3& v) { F32(v.x); F32(v.y); F32(v.z); }
  // A zero-padded fixed field; false when the text does not fit with its terminator.
  bool Str(const std::string& s, size_t field) {
    if (s.size() >= field) return false;
    std::vector<u8> f(field, 0);
    std::memcpy(f.data(), s.data(), s.size());
    Bytes(f.data(), field);
    return true;
  }
  std::vector<u8>& data() { return out_; }

 private:
  std::vector<u8> out_;
};

void Chunk(Writer& file, const char id[4], Writer& body) {
  file.Bytes(id, 4);
  file.U32(1);
  file.U32(static_cast<u32>(body.data().size()));
  file.Bytes(body.data().data(), body.data().size());
}

}  // namespace

bool LevelMesh_Save(const LevelMesh& m, const std::string& hostPath, std::string* error) {
  if (m.vertices.size() > 65536) {
    *error = "more than 65536 vertices";
    return false;
  }
  if (m.indices.size() % 3) {
    *error = "index count is not a multiple of 3";
    return false;
  }
  std::vector<std::pair<const char*, Writer>> chunks;
  {
    Writer w;
    w.Vec(m.origin);
    chunks.emplace_back("ORIG", std::move(w));
  }
  if (!m.vertices.empty()) {
    Writer w;
    w.U32(static_cast<u32>(m.vertices.size()));
    for (const LevelVertex& v : m.vertices) {
      w.Vec(v.position);
      w.Vec(v.normal);
      w.F32(v.u);
      w.F32(v.v);
    }
    chunks.emplace_back("VERT", std::move(w));
  }
  if (!m.indices.empty()) {
    Writer w;
    w.U32(static_cast<u32>(m.indices.size()));
    for (u16 i : m.indices) w.U16(i);
    chunks.emplace_back("INDX", std::move(w));
  }
  if (!m.materials.empty()) {
    Writer w;
    w.U32(static_cast<u32>(m.materials.size()));
    for (const LevelMaterial& mat : m.materials) {
      if (!w.Str(mat.name, 64) || !w.Str(mat.texture, 128)) {
        *error = "material name or texture too long: " + mat.name;
        return false;
      }
      w.U32(mat.diffuse);
      w.U32(mat.flags);
    }
    chunks.emplace_back("MATL", std::move(w));
  }
  if (!m.submeshes.empty()) {
    Writer w;
    w.U32(static_cast<u32>(m.submeshes.size()));
    for (const LevelSubmesh& s : m.submeshes) {
      w.U32(s.material);
      w.U32(s.firstIndex);
      w.U32(s.indexCount);
    }
    chunks.emplace_back("SUBM", std::move(w));
  }
  if (!m.helpers.empty()) {
    Writer w;
    w.U32(static_cast<u32>(m.helpers.size()));
    for (const LevelHelper& h : m.helpers) {
      if (!w.Str(std::string(h.name, strnlen(h.name, sizeof h.name)), 256)) {
        *error = "named point name too long";
        return false;
      }
      w.Vec(h.position);
      w.Vec(h.rotation);
    }
    chunks.emplace_back("NPTS", std::move(w));
  }
  Writer file;
  file.Bytes("KLVL", 4);
  file.U32(1);
  file.U32(static_cast<u32>(chunks.size()));
  file.U32(0);
  for (auto& [id, body] : chunks) Chunk(file, id, body);
  if (!Sys_WriteFileAtomic(hostPath, file.data().data(), file.data().size())) {
    *error = "cannot write " + hostPath;
    return false;
  }
  return true;
}
