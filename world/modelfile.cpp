// A structural check of Cal3D's binary model files before Cal3D reads them.
// Cal3D trusts the counts, string lengths and bone links in its files: a
// damaged one makes it reserve more memory than there is, read past its own
// buffers or follow a bone that does not exist. This walk takes every field
// with bounds checks, so only files laid out as Cal3D writes them go on.
#include <cstring>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "world/world_internal.h"

namespace {

// The one file version this Cal3D writes; older layouts are not read.
constexpr i32 kFileVersion = 1100;

class Reader {
 public:
  Reader(const u8* data, size_t size) : p_(data), n_(size) {}
  size_t Left() const { return n_ - pos_; }
  bool AtEnd() const { return pos_ == n_; }
  bool Skip(size_t k) {
    if (k > Left()) return false;
    pos_ += k;
    return true;
  }
  bool Int(i32* v) {
    if (Left() < 4) return false;
    u32 u = static_cast<u32>(p_[pos_]) | static_cast<u32>(p_[pos_ + 1]) << 8 | static_cast<u32>(p_[pos_ + 2]) << 16 |
            static_cast<u32>(p_[pos_ + 3]) << 24;
    std::memcpy(v, &u, 4);
    pos_ += 4;
    return true;
  }
  // A count of records of at least minBytes each that still fit the file.
  bool Count(i32* v, size_t minBytes) {
    if (!Int(v) || *v < 0) return false;
    return static_cast<size_t>(*v) <= Left() / minBytes;
  }
  // A length (terminator included) and the bytes, terminated.
  bool String() {
    i32 len = 0;
    if (!Int(&len) || len <= 0 || static_cast<size_t>(len) > Left()) return false;
    if (p_[pos_ + static_cast<size_t>(len) - 1] != 0) return false;
    pos_ += static_cast<size_t>(len);
    return true;
  }
  bool Header(const char magic[4]) {
    if (Left() < 4 || std::memcmp(p_, magic, 4) != 0) return false;
    pos_ = 4;
    i32 version = 0;
    return Int(&version) && version == kFileVersion;
  }

 private:
  const u8* p_;
  size_t n_;
  size_t pos_ = 0;
};

constexpr size_t kTransformBytes = 56;  // translation, rotation, and both in bone space

// Cal3D walks bone chains recursively, when it reads a skeleton and every
// frame; real skeletons are a few dozen bones deep.
constexpr i32 kMaxBoneDepth = 256;

// Every parent and child names a bone, each child's parent is the bone that
// lists it, and every chain of parents ends at a root within kMaxBoneDepth
// bones (which also rules out loops).
bool BonesFormForest(const std::vector<i32>& parent, const std::vector<std::vector<i32>>& children) {
  const i32 n = static_cast<i32>(parent.size());
  std::vector<u8> listed(parent.size(), 0);
  for (i32 b = 0; b < n; ++b) {
    if (parent[b] < -1 || parent[b] >= n) return false;
    for (i32 c : children[b]) {
      if (c < 0 || c >= n || parent[c] != b || listed[c]) return false;
      listed[c] = 1;
    }
  }
  for (i32 b = 0; b < n; ++b) {
    i32 depth = 1;
    for (i32 at = parent[b]; at != -1; at = parent[at]) {
      if (++depth > kMaxBoneDepth) {
        Console_Printf(L"   Bone %d hangs more than %d bones deep (or in a loop)", b, kMaxBoneDepth);
        return false;
      }
    }
  }
  return true;
}

bool CheckSkeleton(Reader& r) {
  i32 bones = 0;
  if (!r.Header("CSF") || !r.Count(&bones, 4 + 1 + kTransformBytes + 8)) return false;
  std::vector<i32> parent(static_cast<size_t>(bones), -1);
  std::vector<std::vector<i32>> children(static_cast<size_t>(bones));
  for (i32 b = 0; b < bones; ++b) {
    i32 childCount = 0;
    if (!r.String() || !r.Skip(kTransformBytes) || !r.Int(&parent[b]) || !r.Count(&childCount, 4)) return false;
    children[b].resize(static_cast<size_t>(childCount));
    for (i32& c : children[b])
      if (!r.Int(&c)) return false;
  }
  return r.AtEnd() && BonesFormForest(parent, children);
}

bool CheckAnimation(Reader& r) {
  i32 tracks = 0;
  if (!r.Header("CAF") || !r.Skip(4) || !r.Count(&tracks, 8)) return false;
  for (i32 t = 0; t < tracks; ++t) {
    i32 bone = 0, keys = 0;
    // Cal3D refuses a track without keyframes but leaks it, and every
    // track read before it.
    if (!r.Int(&bone) || bone < 0 || !r.Count(&keys, 32) || keys == 0 || !r.Skip(static_cast<size_t>(keys) * 32))
      return false;
  }
  return r.AtEnd();
}

bool CheckMesh(Reader& r) {
  i32 submeshes = 0;
  if (!r.Header("CMF") || !r.Count(&submeshes, 24)) return false;
  for (i32 s = 0; s < submeshes; ++s) {
    i32 material = 0, vertices = 0, faces = 0, lods = 0, springs = 0, maps = 0;
    if (!r.Int(&material) || !r.Count(&vertices, 36) || !r.Count(&faces, 12) || !r.Int(&lods) || lods < 0 ||
        !r.Count(&springs, 16) || !r.Count(&maps, 1))
      return false;
    for (i32 v = 0; v < vertices; ++v) {
      i32 collapse = 0, faceCollapses = 0, influences = 0;
      if (!r.Skip(24) || !r.Int(&collapse) || collapse < -1 || collapse >= vertices || !r.Int(&faceCollapses) ||
          faceCollapses < 0 || !r.Skip(static_cast<size_t>(maps) * 8) || !r.Count(&influences, 8) ||
          !r.Skip(static_cast<size_t>(influences) * 8) || (springs > 0 && !r.Skip(4)))
        return false;
    }
    // Springs and faces name vertices of their own submesh.
    auto vertex = [&r, vertices] {
      i32 id = 0;
      return r.Int(&id) && id >= 0 && id < vertices;
    };
    for (i32 sp = 0; sp < springs; ++sp)
      if (!vertex() || !vertex() || !r.Skip(8)) return false;
    for (i32 f = 0; f < faces * 3; ++f)
      if (!vertex()) return false;
  }
  return r.AtEnd();
}

bool CheckMaterial(Reader& r) {
  i32 maps = 0;
  if (!r.Header("CRF") || !r.Skip(16) || !r.Count(&maps, 5)) return false;
  for (i32 m = 0; m < maps; ++m)
    if (!r.String()) return false;
  return r.AtEnd();
}

}  // namespace

bool ModelFile_Check(ModelFileKind kind, const std::string& gamePath) {
  u32 size = 0;
  // Missing, unreadable and empty files: the caller logs the failed load.
  std::unique_ptr<u8[]> bytes(File_LoadA(gamePath.c_str(), &size));
  if (!bytes) return false;
  Reader r(bytes.get(), size);
  bool ok = false;
  switch (kind) {
    case ModelFileKind::kSkeleton: ok = CheckSkeleton(r); break;
    case ModelFileKind::kAnimation: ok = CheckAnimation(r); break;
    case ModelFileKind::kMesh: ok = CheckMesh(r); break;
    case ModelFileKind::kMaterial: ok = CheckMaterial(r); break;
  }
  if (!ok) Console_Printf(L"   %hs is not a sound Cal3D file (version %d)", gamePath.c_str(), kFileVersion);
  return ok;
}
