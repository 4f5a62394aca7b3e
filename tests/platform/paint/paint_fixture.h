#pragma once
// Small meshes and a scene for the paint tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/paint/decal.h"
#include "platform/paint/paintable.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace eng::paint_test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr Rgba8 kWhite{255, 255, 255, 255};

// An axis-aligned rectangle of the xy-plane at depth z, facing -z (or +z when `back`), whose
// texture coordinates run linearly from uv0 (at its lower-left corner) to uv1 (upper right).
struct Patch {
  Vec2 min, max;
  float z = 0;
  Vec2 uv0{0, 0}, uv1{1, 1};
  bool back = false;

  // The surface point under a texture coordinate of this patch.
  Vec3 pointAt(Vec2 uv) const {
    const Vec2 t = (uv - uv0) / (uv1 - uv0);
    return {min.x + (max.x - min.x) * t.x, min.y + (max.y - min.y) * t.y, z};
  }
  bool holds(Vec2 uv) const {
    const Vec2 lo = glm::min(uv0, uv1), hi = glm::max(uv0, uv1);
    return uv.x >= lo.x && uv.x <= hi.x && uv.y >= lo.y && uv.y <= hi.y;
  }
};

// One mesh of patches, two triangles each (split along the lower-left to upper-right diagonal).
inline std::shared_ptr<Mesh> makePatches(const std::vector<Patch>& patches) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tri;
  for (const Patch& p : patches) {
    const auto base = static_cast<uint32_t>(pos.size());
    pos.insert(pos.end(),
               {{p.min.x, p.min.y, p.z}, {p.min.x, p.max.y, p.z}, {p.max.x, p.max.y, p.z}, {p.max.x, p.min.y, p.z}});
    const Vec3 n = p.back ? Vec3(0, 0, 1) : Vec3(0, 0, -1);
    nor.insert(nor.end(), {n, n, n, n});
    uv.insert(uv.end(), {{p.uv0.x, p.uv0.y}, {p.uv0.x, p.uv1.y}, {p.uv1.x, p.uv1.y}, {p.uv1.x, p.uv0.y}});
    if (p.back)
      tri.insert(tri.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
      tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m->setPositions(std::move(pos));
  m->setNormals(std::move(nor));
  m->setUv0(std::move(uv));
  m->setTriangleIndices(std::move(tri));
  return m;
}

// A bent sheet: a grid over x, y in [-1, 1] bulging towards -z, texture coordinates over the
// whole texture. Faces -z.
inline std::shared_ptr<Mesh> makeBentSheet(int cells) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec3> pos;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tri;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(cells),
                  v = static_cast<float>(j) / static_cast<float>(cells);
      const float x = u * 2 - 1, y = v * 2 - 1;
      pos.push_back({x, y, -0.4f * (1 - x * x) * (1 - 0.5f * y * y)});
      uv.push_back({u, v});
    }
  const auto row = static_cast<uint32_t>(cells + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      const uint32_t a = j * row + i, b = a + row, c = b + 1, d = a + 1;
      tri.insert(tri.end(), {a, b, c, a, c, d});
    }
  m->setPositions(std::move(pos));
  m->setUv0(std::move(uv));
  m->setTriangleIndices(std::move(tri));
  m->computeNormals();
  return m;
}

// Calls f(slot, texel) for every entry of the map.
template <class F>
void forEachEntry(const TexelMap& map, F&& f) {
  for (const TexelRun& r : map.runs())
    for (uint32_t k = 0; k < r.count; ++k) f(static_cast<size_t>(r.first + k), r.texel + k);
}

// FNV-1a over every texel.
inline uint64_t checksum(const Texture& t) {
  uint64_t h = 1469598103934665603ull;
  for (const Rgba8& p : t.texels())
    for (uint8_t b : {p.r, p.g, p.b, p.a}) h = (h ^ b) * 1099511628211ull;
  return h;
}

inline Vec2 texelUv(const Texture& t, int x, int y) {
  return {(static_cast<float>(x) + 0.5f) / static_cast<float>(t.width()),
          (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height())};
}

// A world with input, physics and a main camera at z = -5 looking along +z.
class PaintScene {
 public:
  PaintScene() {
    auto& cam = world.createObject("camera");
    cam.setTag(Camera::kMainTag);
    cam.setPosition({0, 0, -5});
    camera = &cam.addComponent<Camera>();
    camera->setFieldOfView(40);
  }

  // A paintable object drawing `mesh`, with a texture of size x size.
  PaintableTexture& surface(std::shared_ptr<Mesh> mesh, int size = 64, const char* name = "surface") {
    auto& o = world.createObject(name);
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(std::move(mesh));
    r.setMaterial(Material::create());
    o.addComponent<PaintableMesh>();
    return o.addComponent<PaintableTexture>(size, size);
  }

  PaintDecal& decal(Color c, float radius, const char* name = "setup") {
    auto& o = world.createObject(name);
    auto& d = o.addComponent<PaintDecal>();
    d.color = c;
    d.radius = radius;
    return d;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }

  World world;
  Input& input = world.addSystem<Input>(world);
  Physics& physics = world.addSystem<Physics>(world);
  Camera* camera = nullptr;
};

}  // namespace eng::paint_test
