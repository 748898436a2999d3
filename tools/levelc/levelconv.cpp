#include "levelconv.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The rest of a statement's line, trimmed (names may hold spaces).
std::string RestOfLine(std::istringstream& ls) {
  std::string rest;
  std::getline(ls, rest);
  return Trim(rest);
}

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// OBJ indices are 1-based; negative ones count back from the end.
bool ResolveIndex(const std::string& s, size_t count, int* out) {
  if (s.empty()) {
    *out = -1;
    return true;
  }
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v == 0) return false;
  long i = v > 0 ? v - 1 : static_cast<long>(count) + v;
  if (i < 0 || i >= static_cast<long>(count)) return false;
  *out = static_cast<int>(i);
  return true;
}

u32 ColorFromKd(f32 r, f32 g, f32 b) {
  auto c = [](f32 x) { return static_cast<u32>(std::lround(std::fmin(1.0f, std::fmax(0.0f, x)) * 255.0f)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace

bool LevelConvert_ParseMtl(const std::string& text, LevelMesh* mesh, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  LevelMaterial* cur = nullptr;
  while (std::getline(in, raw)) {
    ++line;
    std::istringstream ls(Trim(raw));
    std::string kw;
    if (!(ls >> kw) || kw[0] == '#') continue;
    if (kw == "newmtl") {
      mesh->materials.push_back({});
      cur = &mesh->materials.back();
      cur->name = RestOfLine(ls);
    } else if (!cur) {
      continue;  // statements before the first material carry nothing for us
    } else if (kw == "Kd") {
      f32 r, g, b;
      if (!(ls >> r >> g >> b)) {
        *error = LineError(line, "Kd needs three numbers");
        return false;
      }
      cur->diffuse = ColorFromKd(r, g, b);
    } else if (kw == "map_Kd") {
      cur->texture = RestOfLine(ls);
    }
  }
  return true;
}

bool LevelConvert_ParseObj(const std::string& text, const LevelConvertOptions& opt,
                           const std::function<bool(const std::string&, std::string*)>& loadFile,
                           LevelMesh* mesh, std::string* error) {
  std::vector<Vec3> positions, normals;
  std::vector<std::pair<f32, f32>> uvs;
  std::map<std::tuple<int, int, int>, u16> vertexOf;
  std::map<std::string, u32> materialOf;
  for (size_t i = 0; i < mesh->materials.size(); ++i) materialOf[mesh->materials[i].name] = static_cast<u32>(i);
  // Triangles gathered per material, in order of first use.
  std::vector<std::pair<u32, std::vector<u16>>> groups;
  u32 currentMaterial = 0;
  bool haveMaterial = false;

  auto groupFor = [&](u32 material) -> std::vector<u16>& {
    for (auto& g : groups)
      if (g.first == material) return g.second;
    groups.push_back({material, {}});
    return groups.back().second;
  };

  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::istringstream ls(Trim(raw));
    std::string kw;
    if (!(ls >> kw) || kw[0] == '#') continue;
    if (kw == "v") {
      Vec3 p;
      if (!(ls >> p.x >> p.y >> p.z)) {
        *error = LineError(line, "v needs three numbers");
        return false;
      }
      positions.push_back(p * opt.scale);
    } else if (kw == "vn") {
      Vec3 n;
      if (!(ls >> n.x >> n.y >> n.z)) {
        *error = LineError(line, "vn needs three numbers");
        return false;
      }
      normals.push_back(Vec3_Normalize(n));
    } else if (kw == "vt") {
      f32 u = 0, v = 0;
      if (!(ls >> u)) {
        *error = LineError(line, "vt needs a number");
        return false;
      }
      ls >> v;
      uvs.push_back({u, v});
    } else if (kw == "mtllib") {
      const std::string name = RestOfLine(ls);
      std::string body;
      if (!loadFile(name, &body)) {
        *error = LineError(line, "cannot read material library " + name);
        return false;
      }
      size_t before = mesh->materials.size();
      if (!LevelConvert_ParseMtl(body, mesh, error)) return false;
      for (size_t i = before; i < mesh->materials.size(); ++i)
        materialOf[mesh->materials[i].name] = static_cast<u32>(i);
    } else if (kw == "usemtl") {
      const std::string name = RestOfLine(ls);
      auto it = materialOf.find(name);
      if (it == materialOf.end()) {
        mesh->materials.push_back({name, "", 0xFFFFFFFFu, 0});
        it = materialOf.emplace(name, static_cast<u32>(mesh->materials.size() - 1)).first;
      }
      currentMaterial = it->second;
      haveMaterial = true;
    } else if (kw == "f") {
      std::vector<u16> face;
      std::string corner;
      while (ls >> corner) {
        std::string parts[3];
        size_t a = corner.find('/');
        parts[0] = corner.substr(0, a);
        if (a != std::string::npos) {
          size_t b = corner.find('/', a + 1);
          parts[1] = corner.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
          if (b != std::string::npos) parts[2] = corner.substr(b + 1);
        }
        int pi, ti, ni;
        if (parts[0].empty() || !ResolveIndex(parts[0], positions.size(), &pi) ||
            !ResolveIndex(parts[1], uvs.size(), &ti) || !ResolveIndex(parts[2], normals.size(), &ni)) {
          *error = LineError(line, "bad face corner " + corner);
          return false;
        }
        auto key = std::make_tuple(pi, ti, ni);
        auto it = vertexOf.find(key);
        if (it == vertexOf.end()) {
          if (mesh->vertices.size() >= 65536) {
            *error = LineError(line, "more than 65536 vertices");
            return false;
          }
          LevelVertex v;
          v.position = positions[static_cast<size_t>(pi)];
          if (ti >= 0) {
            v.u = uvs[static_cast<size_t>(ti)].first;
            v.v = 1.0f - uvs[static_cast<size_t>(ti)].second;  // OBJ's v runs upwards
          }
          if (ni >= 0) v.normal = normals[static_cast<size_t>(ni)];
          it = vertexOf.emplace(key, static_cast<u16>(mesh->vertices.size())).first;
          mesh->vertices.push_back(v);
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) {
        *error = LineError(line, "a face needs three corners");
        return false;
      }
      if (!haveMaterial && mesh->materials.empty()) {
        mesh->materials.push_back({"default", "", 0xFFFFFFFFu, 0});
        materialOf["default"] = 0;
        haveMaterial = true;
      }
      std::vector<u16>& tris = groupFor(currentMaterial);
      for (size_t k = 1; k + 1 < face.size(); ++k) {
        tris.push_back(face[0]);
        tris.push_back(face[k]);
        tris.push_back(face[k + 1]);
      }
    }
    // Other statements (o, g, s, l, p) carry nothing for a level.
  }

  // Faces without normals get their face normal, averaged per vertex.
  std::vector<Vec3> acc(mesh->vertices.size());
  for (auto& g : groups)
    for (size_t k = 0; k + 2 < g.second.size(); k += 3) {
      const Vec3& a = mesh->vertices[g.second[k]].position;
      const Vec3& b = mesh->vertices[g.second[k + 1]].position;
      const Vec3& c = mesh->vertices[g.second[k + 2]].position;
      Vec3 n = Vec3_Cross(b - a, c - a);
      for (int j = 0; j < 3; ++j) acc[g.second[k + static_cast<size_t>(j)]] += n;
    }
  for (size_t i = 0; i < mesh->vertices.size(); ++i)
    if (Vec3_LengthSq(mesh->vertices[i].normal) == 0) mesh->vertices[i].normal = Vec3_Normalize(acc[i]);

  for (auto& [material, tris] : groups) {
    LevelSubmesh s;
    s.material = material;
    s.firstIndex = static_cast<u32>(mesh->indices.size());
    s.indexCount = static_cast<u32>(tris.size());
    mesh->indices.insert(mesh->indices.end(), tris.begin(), tris.end());
    mesh->submeshes.push_back(s);
  }
  mesh->origin = opt.origin;
  if (opt.collisionOnly) {
    mesh->materials.clear();
    mesh->submeshes.clear();
  }
  return true;
}

bool LevelConvert_ParsePoints(const std::string& text, const LevelConvertOptions& opt, LevelMesh* mesh,
                              std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string t = Trim(raw);
    if (t.empty() || t[0] == '#') continue;
    std::istringstream ls(t);
    std::string name;
    LevelHelper h;
    if (!(ls >> name >> h.position.x >> h.position.y >> h.position.z)) {
      *error = LineError(line, "expected NAME X Y Z [RX RY RZ]");
      return false;
    }
    if (name.size() > 255) {
      *error = LineError(line, "name longer than 255 characters");
      return false;
    }
    if (ls >> h.rotation.x) {
      if (!(ls >> h.rotation.y >> h.rotation.z)) {
        *error = LineError(line, "a rotation needs three numbers");
        return false;
      }
    }
    // Points are given in world terms; the file stores them relative to the origin.
    h.position = h.position * opt.scale - opt.origin;
    std::memcpy(h.name, name.c_str(), name.size() + 1);
    mesh->helpers.push_back(h);
  }
  return true;
}
