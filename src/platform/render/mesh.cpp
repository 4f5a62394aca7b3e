/*
 * Edits, checks and builds triangle meshes held as parallel vertex arrays plus one index list per
 * sub-mesh. Each change of geometry raises the version, while a change of name does not. The
 * setters compare nothing with each other, so the arrays may disagree while a mesh is being
 * filled; isValid judges the finished result.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace eng {

void Mesh::setPositions(std::vector<Vec3> p) {
  positions_ = std::move(p);
  ++version_;
}
void Mesh::setNormals(std::vector<Vec3> n) {
  normals_ = std::move(n);
  ++version_;
}
void Mesh::setUv0(std::vector<Vec2> uv) {
  uv0_ = std::move(uv);
  ++version_;
}

void Mesh::setSubMeshCount(int count) {
  // At least one sub-mesh stays, so a count of 0 or less gives 1. Shrinking discards the index
  // lists past the new end.
  subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
  ++version_;
}

const std::vector<uint32_t>& Mesh::triangleIndices(int subMesh) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<uint32_t> kNone;
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::setTriangleIndices(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) return;
  // Any gap is filled with empty lists: setting sub-mesh 3 on a mesh that has one makes four, with
  // 1 and 2 empty.
  if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  ++version_;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (auto& s : subMeshes_) n += s.size() / 3;
  return n;
}

void Mesh::computeNormals() {
  std::vector<Vec3> n(positions_.size(), Vec3(0));
  for (auto& list : subMeshes_)
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
      const uint32_t a = list[i], b = list[i + 1], c = list[i + 2];
      // One bad index drops its whole triangle, so this also works on a mesh that isValid would
      // reject.
      if (a >= positions_.size() || b >= positions_.size() || c >= positions_.size()) continue;
      // Clockwise triangles face the viewer in a left-handed frame, so b-a × c-a points outwards.
      const Vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
      // The cross product is as long as twice the triangle's area, so adding it before normalising
      // gives larger faces more weight at a shared vertex.
      n[a] += face;
      n[b] += face;
      n[c] += face;
    }
  for (auto& v : n) {
    const float len = glm::length(v);
    // A vertex in no triangle, or whose faces cancel out, has no direction to normalise; it gets
    // -z instead of a division by zero.
    v = len > 1e-12f ? v / len : Vec3(0, 0, -1);
  }
  normals_ = std::move(n);
  ++version_;
}

Bounds Mesh::bounds() const {
  if (positions_.empty()) return {};
  // Starts from a real vertex, since a zero box would pull the origin into the result.
  Bounds b{positions_[0], positions_[0]};
  for (const Vec3& p : positions_) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

bool Mesh::isValid() const {
  const size_t n = positions_.size();
  if (!normals_.empty() && normals_.size() != n) return false;
  if (!uv0_.empty() && uv0_.size() != n) return false;
  for (auto& list : subMeshes_) {
    if (list.size() % 3 != 0) return false;
    if (std::any_of(list.begin(), list.end(), [n](uint32_t i) { return i >= n; })) return false;
  }
  return true;
}

std::shared_ptr<Mesh> Mesh::makeQuad(Vec2 size) {
  auto m = std::make_shared<Mesh>();
  m->setName("quad");
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  m->setPositions({{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}});
  m->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m->setUv0({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->setTriangleIndices({0, 1, 2, 0, 2, 3});
  return m;
}

std::shared_ptr<Mesh> Mesh::makeCube(float size) {
  auto m = std::make_shared<Mesh>();
  m->setName("cube");
  const float h = size * 0.5f;
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tri;
  // Each face: its outward normal and two in-plane axes (right, up) as seen from outside.
  const Vec3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  for (auto& f : faces) {
    const Vec3 n = f[0], r = f[1], u = f[2];
    // Faces share no vertices because each corner needs its face's own normal. Indices count from
    // the face's first vertex: the third face starts at 8 and adds 8, 9, 10 and 8, 10, 11.
    const uint32_t base = static_cast<uint32_t>(pos.size());
    const Vec3 c = n * h;
    pos.insert(pos.end(), {c - r * h - u * h, c - r * h + u * h, c + r * h + u * h, c + r * h - u * h});
    nor.insert(nor.end(), {n, n, n, n});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m->setPositions(std::move(pos));
  m->setNormals(std::move(nor));
  m->setUv0(std::move(uv));
  m->setTriangleIndices(std::move(tri));
  return m;
}

}  // namespace eng
