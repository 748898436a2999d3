// Conversion of Wavefront OBJ text and named-point lists into level meshes.
#pragma once

#include <functional>
#include <string>

#include "render/levelmesh.h"

struct LevelConvertOptions {
  f32 scale = 1.0f;           // multiplies every position (39.37008 turns metres into inches)
  Vec3 origin;                // stored as the mesh origin
  bool collisionOnly = false; // positions and triangles only
};

// Reads a material library's text (newmtl, Kd, map_Kd) into the mesh's
// material list; returns false with a message on a malformed line.
bool LevelConvert_ParseMtl(const std::string& text, LevelMesh* mesh, std::string* error);

// Reads OBJ text (v, vt, vn, f with any polygon size, usemtl; mtllib files are
// read through loadFile) into vertices, triangles, materials and submeshes.
bool LevelConvert_ParseObj(const std::string& text, const LevelConvertOptions& opt,
                           const std::function<bool(const std::string&, std::string*)>& loadFile,
                           LevelMesh* mesh, std::string* error);

// Reads named points, one a line: NAME X Y Z [RX RY RZ] (rotation in degrees);
// blank lines and lines starting with "#" are skipped.
bool LevelConvert_ParsePoints(const std::string& text, const LevelConvertOptions& opt, LevelMesh* mesh,
                              std::string* error);
