#pragma once
// Meshes: vertex positions, normals and texture coordinates, and triangle lists in one or more
// sub-meshes (one per material slot of the renderer that draws it). Shared by shared_ptr; a
// renderer re-uploads a mesh when its version moves on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  Mesh() : subMeshes_(1) {}

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  size_t vertexCount() const { return positions_.size(); }
  const std::vector<Vec3>& positions() const { return positions_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uv0() const { return uv0_; }
  void setPositions(std::vector<Vec3> p);
  void setNormals(std::vector<Vec3> n);
  void setUv0(std::vector<Vec2> uv);

  // Triangle lists: three vertex indices per triangle.
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void setSubMeshCount(int count);
  // Empty for an index out of range.
  const std::vector<uint32_t>& triangleIndices(int subMesh = 0) const;
  // Grows the sub-mesh count when needed.
  void setTriangleIndices(std::vector<uint32_t> indices, int subMesh = 0);
  size_t triangleCount() const;

  // Smooth normals from the triangles (area-weighted).
  void computeNormals();
  Bounds bounds() const;
  // Normals and texture coordinates are either absent or one per vertex, every index is in
  // range and every list holds whole triangles.
  bool isValid() const;

  uint64_t version() const { return version_; }

  // Building blocks for tests and procedural content.
  // A quad in the xy-plane facing -z (towards a camera looking down +z), centred on the origin,
  // texture coordinates (0, 0) at the lower left.
  static std::shared_ptr<Mesh> makeQuad(Vec2 size);
  // An axis-aligned cube centred on the origin, four vertices per face.
  static std::shared_ptr<Mesh> makeCube(float size);

 private:
  std::string name_;
  std::vector<Vec3> positions_, normals_;
  std::vector<Vec2> uv0_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  uint64_t version_ = 1;
};

}  // namespace eng
