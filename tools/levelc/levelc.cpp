// levelc: makes a level chunk file.
//
//   levelc [--obj MESH.obj] [--points POINTS.txt] [--collision] [--scale S]
//          [--origin X Y Z] OUT.map
//
// A drawn level mesh: --obj (materials from its mtllib). An entity scene:
// --points only. A collision scene: --obj with --collision.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "levelconv.h"

namespace {

bool ReadText(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream os;
  os << in.rdbuf();
  *out = os.str();
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: levelc [--obj MESH.obj] [--points POINTS.txt] [--collision] [--scale S]\n"
               "              [--origin X Y Z] OUT.map\n");
  return 2;
}

bool Number(const char* s, f32* out) {
  char* end = nullptr;
  *out = std::strtof(s, &end);
  return end != s && !*end && std::isfinite(*out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string obj, points, out;
  LevelConvertOptions opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--obj" && i + 1 < argc) obj = argv[++i];
    else if (a == "--points" && i + 1 < argc) points = argv[++i];
    else if (a == "--collision") opt.collisionOnly = true;
    else if (a == "--scale" && i + 1 < argc) {
      if (!Number(argv[++i], &opt.scale)) return Usage();
    } else if (a == "--origin" && i + 3 < argc) {
      if (!Number(argv[i + 1], &opt.origin.x) || !Number(argv[i + 2], &opt.origin.y) ||
          !Number(argv[i + 3], &opt.origin.z))
        return Usage();
      i += 3;
    } else if (a.rfind("--", 0) == 0 || !out.empty()) {
      return Usage();
    } else {
      out = a;
    }
  }
  if (out.empty() || (obj.empty() && points.empty())) return Usage();

  LevelMesh mesh;
  std::string error;
  if (!obj.empty()) {
    std::string text;
    if (!ReadText(obj, &text)) {
      std::fprintf(stderr, "levelc: cannot read %s\n", obj.c_str());
      return 1;
    }
    std::string dir = obj.substr(0, obj.find_last_of('/') + 1);
    auto load = [&](const std::string& name, std::string* body) { return ReadText(dir + name, body); };
    if (!LevelConvert_ParseObj(text, opt, load, &mesh, &error)) {
      std::fprintf(stderr, "levelc: %s: %s\n", obj.c_str(), error.c_str());
      return 1;
    }
  } else {
    mesh.origin = opt.origin;
  }
  if (!points.empty()) {
    std::string text;
    if (!ReadText(points, &text)) {
      std::fprintf(stderr, "levelc: cannot read %s\n", points.c_str());
      return 1;
    }
    if (!LevelConvert_ParsePoints(text, opt, &mesh, &error)) {
      std::fprintf(stderr, "levelc: %s: %s\n", points.c_str(), error.c_str());
      return 1;
    }
  }
  if (!LevelMesh_Save(mesh, out, &error)) {
    std::fprintf(stderr, "levelc: %s\n", error.c_str());
    return 1;
  }
  std::printf("levelc: %s: %zu vertices, %zu triangles, %zu materials, %zu named points\n", out.c_str(),
              mesh.vertices.size(), mesh.indices.size() / 3, mesh.materials.size(), mesh.helpers.size());
  return 0;
}
