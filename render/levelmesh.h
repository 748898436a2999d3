// Level meshes read from chunk files (docs/level-format.md): the drawn level,
// its entity scene of named points and its collision scene.
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

struct LevelVertex {
  Vec3 position;
  Vec3 normal;
  f32 u = 0, v = 0;
};
static_assert(sizeof(LevelVertex) == 32, "vertex records are 32 bytes on disk");

struct LevelMaterial {
  std::string name;
  std::string texture;  // game path, may be empty
  u32 diffuse = 0xFFFFFFFFu;
  u32 flags = 0;        // bit 0 alpha-tested, bit 1 two-sided
};

struct LevelSubmesh {
  u32 material = 0;
  u32 firstIndex = 0;
  u32 indexCount = 0;
};

// A named point ("helper"): its name first, as callers expect.
struct LevelHelper {
  char name[256] = {};
  Vec3 position;  // relative to the mesh origin
  Vec3 rotation;  // degrees
};

struct LevelMesh {
  LevelMesh();
  ~LevelMesh();
  LevelMesh(const LevelMesh&) = delete;
  LevelMesh& operator=(const LevelMesh&) = delete;

  std::string path;  // the file it was read from
  Vec3 origin;
  std::vector<LevelVertex> vertices;
  std::vector<u16> indices;
  std::vector<LevelMaterial> materials;
  std::vector<LevelSubmesh> submeshes;
  std::vector<LevelHelper> helpers;
  bool loadMaterials = false;  // the materials' textures are to be loaded
  u32 flags = 0;
  f32 farDistance = 0;
  // Where the level stands in the world when drawn (identity: as stored).
  // The level loader gives it the pose it gives the collision scene, so that
  // what is seen and what is walked on agree.
  Mat4 world;
  void* gpu = nullptr;  // the renderer's buffers for this mesh, made on first draw
};

// Writes a mesh as a chunk file (the level converter and the data generator
// use it). Chunks are written only for what the mesh holds. False when the
// mesh cannot be stored (more than 65536 vertices, a name too long) or the
// file cannot be written.
bool LevelMesh_Save(const LevelMesh& mesh, const std::string& hostPath, std::string* error);
