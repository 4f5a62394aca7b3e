/*
 * Generates the game's models in code: phone case, pop-it bubbles, stage props, tools, charms and
 * icons. The outline functions return closed loops of about unit size, running counter-clockwise,
 * and the builder turns them into flat faces and walls beside its round primitives and boxes. A
 * mesh function creates a local builder, sets a placement and a sub-mesh, adds primitives, and
 * ends with build(), which hands the collected arrays to the mesh. Placement and sub-mesh stay in
 * force until set again, so the order of those calls decides where a primitive lands and which
 * triangle list it joins. No state is shared between mesh functions.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cc {

using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTau = 2 * kPi;

// A rectangle of texture space that a primitive's own 0..1 coordinates are squeezed into.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // Linear in both axes: with u0 = 0.2 and u1 = 0.6, t.x = 0.5 lands on 0.4. Values are not
  // clamped, so t outside 0..1 leaves the rectangle.
  Vec2 map(Vec2 t) const { return {u0 + (u1 - u0) * t.x, v0 + (v1 - v0) * t.y}; }
};

// Appends vertices and triangles to the sub-meshes of one mesh. Primitives are placed by an
// offset, a rotation and a scale. Triangles are turned to face along their vertices' normals,
// so the builders never have to think about winding.
class Builder {
 public:
  // Selects the list that later triangles go to and grows the set of lists as needed. Going back
  // to an earlier number is fine: the spray can returns to 0 after filling 1. A number skipped
  // over leaves an empty list behind.
  void subMesh(int s) {
    sub_ = s;
    if (static_cast<int>(indices_.size()) <= s) indices_.resize(static_cast<size_t>(s) + 1);
  }
  // Replaces the whole placement instead of adding to the last one. Omitted arguments return to no
  // rotation and unit scale, which is how a scaled inner wall stops affecting the parts after it.
  // Vertices already added stay where they are.
  void place(Vec3 offset, eng::Quat rotation = eng::identityQuat(), Vec3 scale = Vec3(1)) {
    offset_ = offset;
    rotation_ = rotation;
    scale_ = scale;
  }

  // Order matters: scale first, then rotate, then offset, so scaling acts along the primitive's
  // own axes.
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    positions_.push_back(offset_ + rotation_ * (p * scale_));
    // Dividing by the scale keeps the normal at right angles to a surface stretched unevenly, and
    // normalizing afterwards removes the length this leaves. A scale component of 0 would divide
    // by zero.
    normals_.push_back(glm::normalize(rotation_ * (n / scale_)));
    uvs_.push_back(uv);
    return static_cast<uint32_t>(positions_.size() - 1);
  }
  // Works on placed positions and normals, so the winding comes out right whatever rotation or
  // scale is in force. The three vertices must already have been added.
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    // The length of g is twice the triangle's area, so the limit of 1e-14 on its square drops
    // triangles whose doubled area is under 1e-7.
    const Vec3 g = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    // Poles and cone tips collapse grid cells into slivers of no area: leave them out.
    if (glm::dot(g, g) < 1e-14f) return;
    const Vec3 n = normals_[a] + normals_[b] + normals_[c];
    // If the winding's own normal points against the summed vertex normals, swapping two corners
    // reverses it. A wrong normal therefore gives a wrongly facing triangle, not just wrong
    // shading.
    if (glm::dot(g, n) < 0) std::swap(b, c);
    auto& list = indices_[static_cast<size_t>(sub_)];
    list.insert(list.end(), {a, b, c});
  }
  // The corners must go round the edge in order, in either direction. The split runs from a to c,
  // and where one half has collapsed, as at a sphere's pole, the other half is still kept.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // A grid of (cols + 1) x (rows + 1) vertices from f(s, t) -> {position, normal}, s and t in
  // [0, 1], texture coordinates (s, t) mapped through `uv`.
  template <class F>
  void grid(int cols, int rows, UvRect uv, F&& f) {
    // Taken before any vertex is added, so the indices below count from this grid's own first
    // vertex and not from the start of the mesh.
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= cols; ++i) {
        // i runs to cols inclusive, so a surface closed in s has two sets of vertices at its seam,
        // at s = 0 and s = 1. Sharing them would squeeze the whole texture backwards into the last
        // column. A 20 by 12 sphere thus has 21 * 13 = 273 vertices. cols and rows must be at
        // least 1.
        const float s = static_cast<float>(i) / static_cast<float>(cols);
        const float t = static_cast<float>(j) / static_cast<float>(rows);
        auto [p, n] = f(s, t);
        vertex(p, n, uv.map({s, t}));
      }
    // Row by row, cols + 1 vertices to a row: with cols = 20, at(3, 2) is base + 45.
    const auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  }

  // A fan over a star-shaped outline in the plane z = `z`, facing `facing` (+1 or -1 along z).
  void cap(const Outline& o, float z, float facing, Vec2 scale, UvRect uv, bool mirrorU = false) {
    // One flat normal for the whole face. The vertices are not shared with the wall, which keeps
    // the edge between them sharp.
    const Vec3 n{0, 0, facing};
    // The bounds of the scaled outline, which the texture is fitted to. An outline with no width
    // or no height would make the division in tex divide by zero.
    Vec2 lo{1e9f}, hi{-1e9f};
    for (Vec2 p : o) {
      lo = glm::min(lo, p * scale);
      hi = glm::max(hi, p * scale);
    }
    const auto tex = [&](Vec2 p) {
      Vec2 t = (p - lo) / (hi - lo);
      if (mirrorU) t.x = 1 - t.x;
      return uv.map(t);
    };
    // The fan's hub is the origin and not the middle of the bounds, so the origin must lie inside
    // the outline and see its whole edge. Its texture point is wherever the origin falls in the
    // bounds, which for a lopsided outline is not (0.5, 0.5).
    const uint32_t c = vertex({0, 0, z}, n, tex({0, 0}));
    std::vector<uint32_t> ring;
    for (Vec2 p : o) ring.push_back(vertex({p.x * scale.x, p.y * scale.y, z}, n, tex(p * scale)));
    // The modulo joins the last point back to the first; outlines do not repeat their first point.
    for (size_t i = 0; i < ring.size(); ++i) triangle(c, ring[i], ring[(i + 1) % ring.size()]);
  }

  // The wall around an outline from z0 to z1, outward normals; texture s runs along the wall.
  void wall(const Outline& o, float z0, float z1, Vec2 scale, UvRect uv) {
    const size_t n = o.size();
    // Running length up to each point, with one extra entry for the return to the start, so
    // along[n] is the full perimeter. Lengths are measured after scaling, which keeps the texture
    // even on a stretched outline.
    std::vector<float> along(n + 1, 0);
    for (size_t i = 0; i < n; ++i) along[i + 1] = along[i] + glm::length((o[(i + 1) % n] - o[i]) * scale);
    // The first point is added again at i = n, with s = 1, so the texture ends there instead of
    // jumping back to 0.
    for (size_t i = 0; i <= n; ++i) {
      const Vec2 p = o[i % n] * scale;
      const Vec2 prev = o[(i + n - 1) % n] * scale, next = o[(i + 1) % n] * scale;
      // The direction from the previous neighbour to the next averages the two edges at this
      // point, which shades the wall smoothly round corners. Both neighbours in the same place
      // would give no direction to normalize.
      const Vec2 d = glm::normalize(next - prev);
      // The direction turned a quarter to the right. That is outward only for a counter-clockwise
      // outline; a clockwise one would have its wall facing inward, since triangle() follows the
      // normals. On a counter-clockwise circle at (1, 0), d is (0, 1) and the normal (1, 0).
      const Vec3 normal{d.y, -d.x, 0};
      const float s = along[i] / along[n];
      vertex({p.x, p.y, z0}, normal, uv.map({s, 0}));
      vertex({p.x, p.y, z1}, normal, uv.map({s, 1}));
    }
    // Counted back from the end: the loop above has just added a bottom and a top vertex for each
    // of n + 1 columns.
    const uint32_t base = static_cast<uint32_t>(positions_.size() - 2 * (n + 1));
    for (uint32_t i = 0; i < n; ++i) quad(base + 2 * i, base + 2 * i + 2, base + 2 * i + 3, base + 2 * i + 1);
  }

  // A closed prism of the outline, `depth` deep from z = 0 to z = depth.
  void extrude(const Outline& o, float depth, Vec2 scale) {
    cap(o, depth, +1, scale, {});
    // The rear face has its texture mirrored in u relative to the front one.
    cap(o, 0, -1, scale, {}, true);
    wall(o, 0, depth, scale, {});
  }

  // An ellipsoid of the given radii.
  void sphere(Vec3 radii, int segments = 20, int rings = 12, UvRect uv = {}) {
    grid(segments, rings, uv, [&](float s, float t) {
      // th goes round the y axis and ph climbs from -90 to +90 degrees, so t = 0 is the bottom
      // pole and t = 1 the top.
      const float th = s * kTau, ph = t * kPi - kPi / 2;
      const Vec3 u{std::cos(ph) * std::cos(th), std::sin(ph), std::cos(ph) * std::sin(th)};
      // Dividing by the radii gives the ellipsoid's true normal direction; the unit vector itself
      // would be right only for a ball. vertex() brings it to unit length. The radii must not be
      // 0.
      return std::pair{u * radii, u / radii};
    });
  }

  // A tube along +y from y0 to y1 with radii r0 (bottom) and r1 (top), optionally capped.
  void cylinder(float y0, float y1, float r0, float r1, int segments = 24, bool capBottom = true, bool capTop = true,
                UvRect uv = {}) {
    // How far the normal tilts up as the tube narrows: from 0.1 to 0.06 over a height of 0.06
    // gives 0.04 / 0.06, about 0.67. The lower limit on the height lets a cylinder with y0 = y1
    // through without dividing by zero; with equal radii its wall then collapses and triangle()
    // drops it, leaving just the discs.
    const float slope = (r0 - r1) / std::max(1e-4f, y1 - y0);
    grid(segments, 1, uv, [&](float s, float t) {
      const float th = s * kTau, r = r0 + (r1 - r0) * t;
      const Vec3 dir{std::cos(th), 0, std::sin(th)};
      return std::pair{Vec3(dir.x * r, y0 + (y1 - y0) * t, dir.z * r), glm::normalize(Vec3(dir.x, slope, dir.z))};
    });
    const auto disc = [&](float y, float r, float facing) {
      if (r <= 0) return;
      // The discs have their own vertices with a straight up or down normal, so the rim stays a
      // hard edge. The texture is the circle inscribed in the uv rectangle.
      const uint32_t c = vertex({0, y, 0}, {0, facing, 0}, uv.map({0.5f, 0.5f}));
      std::vector<uint32_t> ring;
      for (int i = 0; i < segments; ++i) {
        const float th = static_cast<float>(i) / static_cast<float>(segments) * kTau;
        ring.push_back(vertex({std::cos(th) * r, y, std::sin(th) * r}, {0, facing, 0},
                              uv.map({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)})));
      }
      for (size_t i = 0; i < ring.size(); ++i) triangle(c, ring[i], ring[(i + 1) % ring.size()]);
    };
    if (capBottom) disc(y0, r0, -1);
    if (capTop) disc(y1, r1, +1);
  }

  // A surface turned about +y through the profile's (y, radius) points, listed along +y.
  void lathe(const std::vector<Vec2>& profile, int segments = 24, UvRect uv = {}) {
    // Needs at least two profile points, since one would give the grid no rows and a division by
    // zero.
    const int n = static_cast<int>(profile.size());
    grid(segments, n - 1, uv, [&](float s, float t) {
      // The grid has one row per profile point, so t * (n - 1) is a whole number apart from
      // rounding error, and lround recovers the index. With 5 points, t = 0.75 gives point 3.
      const int i = std::clamp(static_cast<int>(std::lround(t * static_cast<float>(n - 1))), 0, n - 1);
      // Direction of the profile at this point, taken between its neighbours; at the two ends the
      // clamping makes it one-sided. Listing the points along +y makes d.x positive, which is what
      // turns the normals outward.
      const Vec2 d =
          profile[static_cast<size_t>(std::min(i + 1, n - 1))] - profile[static_cast<size_t>(std::max(i - 1, 0))];
      const float th = s * kTau;
      const Vec3 dir{std::cos(th), 0, std::sin(th)};
      const Vec2 p = profile[static_cast<size_t>(i)];
      // Across the profile's slope: out by its rise, back along the axis by its widening.
      return std::pair{Vec3(dir.x * p.y, p.x, dir.z * p.y), glm::normalize(dir * d.x + Vec3(0, -d.y, 0))};
    });
  }

  // A ring in the xy-plane (around +z) of major radius R and tube radius r; `arc` in degrees.
  void torus(float R, float r, int segments = 24, int sides = 10, float arc = 360) {
    // An arc under 360 leaves the two ends of the tube open, with nothing closing them.
    const float a = arc / 360.f * kTau;
    grid(segments, sides, {}, [&](float s, float t) {
      const float th = s * a, ph = t * kTau;
      // c is the centre of the tube at this angle; the normal leads from there to the surface, so
      // the point is c plus r times the normal.
      const Vec3 c{std::cos(th) * R, std::sin(th) * R, 0};
      const Vec3 out{std::cos(th), std::sin(th), 0};
      const Vec3 n = out * std::cos(ph) + Vec3(0, 0, std::sin(ph));
      return std::pair{c + n * r, n};
    });
  }

  void box(Vec3 size, UvRect uv = {}) {
    // Centred on the origin, so a box resting on something has to be placed half its height up.
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
      for (float sign : {-1.f, 1.f}) {
        // The two other axes follow in cyclic order. Each face gets its own four vertices, which
        // keeps the edges hard, and triangle() turns the winding for the negative sides.
        const Vec3 n = axes[a] * sign, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
        const uint32_t base = static_cast<uint32_t>(positions_.size());
        for (int k = 0; k < 4; ++k) {
          // k = 0 to 3 gives (-,-), (+,-), (+,+), (-,+), a walk round the face as quad() requires.
          const float su = (k == 1 || k == 2) ? 1.f : -1.f, sv = (k >= 2) ? 1.f : -1.f;
          vertex((n + u * su + v * sv) * h, n, uv.map({0.5f + 0.5f * su, 0.5f + 0.5f * sv}));
        }
        quad(base, base + 1, base + 2, base + 3);
      }
  }

  // Moves the arrays out of the builder, so it is called once, as the last step. The sub-mesh
  // count is set before the lists are assigned to their numbers.
  std::shared_ptr<eng::Mesh> build(std::string name) {
    auto m = std::make_shared<eng::Mesh>();
    m->setName(std::move(name));
    m->setPositions(std::move(positions_));
    m->setNormals(std::move(normals_));
    m->setUv0(std::move(uvs_));
    m->setSubMeshCount(static_cast<int>(indices_.size()));
    for (size_t i = 0; i < indices_.size(); ++i) m->setTriangleIndices(std::move(indices_[i]), static_cast<int>(i));
    return m;
  }

 private:
  std::vector<Vec3> positions_, normals_;
  std::vector<Vec2> uvs_;
  // Starts with one empty list, so sub-mesh 0 can be filled without calling subMesh().
  std::vector<std::vector<uint32_t>> indices_{1};
  int sub_ = 0;
  Vec3 offset_{0};
  eng::Quat rotation_ = eng::identityQuat();
  Vec3 scale_{1};
};

// Samples a radius given as a function of the angle, counter-clockwise from +x. The first point is
// not repeated at the end, as cap() and wall() close the loop themselves. While the radius stays
// positive, the whole edge can be seen from the origin, which cap() depends on.
Outline Polar(int segments, auto&& radius) {
  Outline o;
  for (int i = 0; i < segments; ++i) {
    const float th = static_cast<float>(i) / static_cast<float>(segments) * kTau;
    const float r = radius(th);
    o.push_back({std::cos(th) * r, std::sin(th) * r});
  }
  return o;
}

// Splits a closed outline at the given vertex indices into open runs (each run repeats its
// end vertex as the next run's start).
std::vector<Outline> SplitLoop(const Outline& o, const std::vector<size_t>& cuts) {
  // Cuts are taken in order and the last run wraps round to the first cut. They must be valid
  // indices into the outline, or the inner loop would not meet its end point.
  std::vector<Outline> runs;
  for (size_t k = 0; k < cuts.size(); ++k) {
    const size_t a = cuts[k], b = cuts[(k + 1) % cuts.size()];
    Outline run;
    for (size_t i = a;; i = (i + 1) % o.size()) {
      run.push_back(o[i]);
      // The size test keeps a run from ending on its own first point, so a single cut yields one
      // run that goes all the way round.
      if (i == b && run.size() > 1) break;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

// An open wall strip along `run` from z0 to z1, mapped into `uv` with s along the run in
// texture v (the strips stand upright in the atlas) and the height in texture u.
void WallStrip(Builder& b, const Outline& run, float z0, float z1, UvRect uv, Vec2 outwardOf = {0, 0}) {
  // Running length along the strip; its last entry scales the texture, so the run must have some
  // length. Unlike Builder::wall(), the strip does not close itself.
  std::vector<float> along(run.size(), 0);
  for (size_t i = 1; i < run.size(); ++i) along[i] = along[i - 1] + glm::length(run[i] - run[i - 1]);
  std::vector<uint32_t> lo, hi;
  for (size_t i = 0; i < run.size(); ++i) {
    // At the ends of the run the missing neighbour is replaced by the point itself, so the
    // direction there comes from a single edge.
    const Vec2 prev = run[i == 0 ? 0 : i - 1], next = run[std::min(i + 1, run.size() - 1)];
    const Vec2 d = glm::normalize(next - prev);
    Vec3 normal{d.y, -d.x, 0};
    // Flips a normal that points towards outwardOf, so the run may go in either direction. The
    // reference point must lie on the inner side of the strip.
    if (glm::dot(Vec2(normal), run[i] - outwardOf) < 0) normal = -normal;
    const float s = along[i] / along.back();
    lo.push_back(b.vertex({run[i], z0}, normal, uv.map({0, s})));
    hi.push_back(b.vertex({run[i], z1}, normal, uv.map({1, s})));
  }
  for (size_t i = 0; i + 1 < run.size(); ++i) b.quad(lo[i], lo[i + 1], hi[i + 1], hi[i]);
}

Outline Scaled(Outline o, float s, Vec2 offset = {0, 0}) {
  // Scales about the origin first and shifts afterwards, so the offset itself is not scaled. The
  // outline is taken by value and the caller's copy stays unchanged.
  for (Vec2& p : o) p = p * s + offset;
  return o;
}

}  // namespace

// ---- outlines ---------------------------------------------------------------------------

Outline CircleOutline(int segments) {
  return Polar(segments, [](float) { return 1.f; });
}

// Four quarter arcs joined by straight edges, counter-clockwise from the corner at +x, +y. Both
// ends of each arc are included, giving 4 * (cornerSegments + 1) points: 36 for 8 segments.
// MakePhoneCaseMesh() computes indices from this layout. The radius should not exceed the smaller
// half side, and cornerSegments must be at least 1.
Outline RoundedRectOutline(Vec2 half, float radius, int cornerSegments) {
  Outline o;
  const Vec2 centers[4] = {{half.x - radius, half.y - radius},
                           {-half.x + radius, half.y - radius},
                           {-half.x + radius, -half.y + radius},
                           {half.x - radius, -half.y + radius}};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= cornerSegments; ++i) {
      const float th = (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(cornerSegments)) * kPi / 2;
      o.push_back(centers[c] + Vec2(std::cos(th), std::sin(th)) * radius);
    }
  return o;
}

Outline HeartOutline(int segments) {
  Outline o;
  for (int i = 0; i < segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments) * kTau;
    const float x = 16 * std::pow(std::sin(t), 3.f);
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The curve's y runs from -17 to about 12, so adding 2.5 centres it on the origin, and
    // dividing by 17 brings it inside the unit box. The reversal below then gives wall() the
    // direction it takes as outward.
    o.push_back(Vec2(x, y + 2.5f) / 17.f);
  }
  std::reverse(o.begin(), o.end());  // the curve runs clockwise
  return o;
}

// Alternates tips at radius 1 with notches at innerRatio, starting with a tip straight up. Five
// points give ten vertices 36 degrees apart.
Outline StarOutline(int points, float innerRatio) {
  Outline o;
  for (int i = 0; i < points * 2; ++i) {
    const float th = kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
    const float r = (i % 2 == 0) ? 1.f : innerRatio;
    o.push_back({std::cos(th) * r, std::sin(th) * r});
  }
  return o;
}

Outline FlowerOutline(int petals, int segments) {
  return Polar(segments, [petals](float th) {
    // The absolute cosine peaks once per petal: for 8 petals it is |cos(4 th)|, with a peak every
    // 45 degrees. The power of 0.6 broadens the petals and narrows the gaps between them, and the
    // radius stays between 0.55 and 1. Without abs the fractional power of a negative number would
    // be NaN.
    return 0.55f + 0.45f * std::pow(std::abs(std::cos(static_cast<float>(petals) * 0.5f * th)), 0.6f);
  });
}

Outline CloudOutline(int segments) {
  return Polar(segments, [](float th) {
    // |cos(2.5 th)| gives five bumps in a full turn.
    const float bumps = 0.82f + 0.18f * std::abs(std::cos(2.5f * th));
    // The lower half is pressed flatter than the upper one. At the horizontal |cos| is 1, so both
    // branches give 1 there and the halves meet without a step. Straight up the radius is about
    // 0.71, straight down about 0.51.
    return bumps * (std::sin(th) < 0 ? 0.72f + 0.28f * std::abs(std::cos(th)) : 1.f) *
           (0.75f + 0.25f * std::abs(std::cos(th)));
  });
}

Outline BowOutline(int segments) {
  return Polar(segments, [](float th) {
    const float c = std::abs(std::cos(th));
    // Widest at the sides, with radius 1, and pinched to 0.3 above and below the middle, where the
    // knot goes.
    return 0.3f + 0.7f * std::pow(c, 0.7f);
  });
}

Outline ButterflyOutline(int segments) {
  // Two wing pairs, the upper ones larger, pinched at the body.
  return Polar(segments, [](float th) {
    const float wings = std::pow(std::abs(std::cos(th)), 0.5f);
    const float upper = std::sin(th) > 0 ? 1.f : 0.75f;
    // The radius falls to 0.18 straight up and down, where the cosine vanishes. It stays positive
    // all round, which keeps the outline usable for a fan from the origin.
    return 0.18f + 0.82f * wings * upper * (0.85f + 0.15f * std::sin(4 * th + 1));
  });
}

Outline CrownOutline() {
  return {{0.9f, -0.6f},  {1.f, 0.55f},  {0.5f, 0.05f},  {0.f, 0.75f},
          {-0.5f, 0.05f}, {-1.f, 0.55f}, {-0.9f, -0.6f}, {0.f, -0.6f}};
}

Outline DiamondOutline() { return {{1.f, 0.35f}, {0.6f, 0.75f}, {-0.6f, 0.75f}, {-1.f, 0.35f}, {0.f, -0.95f}}; }

Outline LightningOutline() {
  // Centred so a fan from the origin stays inside.
  return {{0.1f, -1.f}, {0.55f, 0.15f}, {0.12f, 0.1f}, {0.35f, 1.f}, {-0.45f, 0.f}, {-0.06f, 0.03f}};
}

// ---- the case ---------------------------------------------------------------------------

std::shared_ptr<eng::Mesh> MakePhoneCaseMesh() {
  // The whole case is one sub-mesh sharing a single texture, in which the back, the front, the
  // sides and the camera bump have separate rectangles. Changing a rectangle changes where
  // existing artwork falls.
  Builder b;
  const Vec2 half{kCaseWidth / 2, kCaseHeight / 2};
  // Passed to the outline and used again for the cut indices below; the two must agree.
  const int corner = 8;
  const Outline outline = RoundedRectOutline(half, kCaseCornerRadius, corner);
  const float zb = kCaseBackZ, zf = -kCaseBackZ;

  // Back: the big island on the left, 0.6 texture units per world unit.
  constexpr float kBackScale = 0.6f;
  // The rectangle has the same proportions as the back, and cap() fits the texture to the
  // outline's bounds, so artwork is not stretched.
  b.cap(outline, zb, +1, {1, 1}, {0.02f, 0.02f, 0.02f + kCaseWidth * kBackScale, 0.02f + kCaseHeight * kBackScale},
        true);
  // Front (screen side), half the density, bottom right.
  b.cap(outline, zf, -1, {1, 1}, {0.76f, 0.02f, 0.76f + kCaseWidth * 0.3f, 0.02f + kCaseHeight * 0.3f});

  // Sides: four strips cut at the middle of each corner arc, standing in columns.
  const size_t perCorner = corner + 1;
  // Each corner has 9 points, so the cuts are 4, 13, 22 and 31 of 36. Run 0 is then the +y side,
  // run 1 the -x side, run 2 the -y side and run 3 the +x side.
  const std::vector<size_t> cuts = {corner / 2, perCorner + corner / 2, 2 * perCorner + corner / 2,
                                    3 * perCorner + corner / 2};
  const auto runs = SplitLoop(outline, cuts);
  constexpr float kSideScale = 0.45f;
  for (size_t k = 0; k < runs.size(); ++k) {
    // The run's length is needed before the strip is made, since it sets how tall the column is.
    // Using the same scale for depth and length keeps the texture even.
    float len = 0;
    for (size_t i = 1; i < runs[k].size(); ++i) len += glm::length(runs[k][i] - runs[k][i - 1]);
    // Columns start at u = 0.51, 0.575, 0.64 and 0.705. One is kCaseDepth * 0.45 wide, so a deeper
    // case would make neighbours overlap once that passes 0.065.
    const float u0 = 0.51f + 0.065f * static_cast<float>(k);
    WallStrip(b, runs[k], zf, zb, {u0, 0.02f, u0 + kCaseDepth * kSideScale, 0.02f + len * kSideScale});
  }

  // Camera bump: top and wall, in the spare space of the atlas.
  const float bh = kCameraBumpSize / 2;
  const Outline bump = Scaled(RoundedRectOutline({bh, bh}, 0.07f, 6), 1, kCameraBumpCenter);
  {
    // A fan from the bump's own centre.
    const Vec3 n{0, 0, 1};
    const float z = zb + kCameraBumpHeight;
    const UvRect uv{0.77f, 0.54f, 0.77f + kCameraBumpSize * 0.6f, 0.54f + kCameraBumpSize * 0.6f};
    const auto tex = [&](Vec2 p) {
      // Brings the bump's square to 0..1 around its centre, then mirrors u as on the back of the
      // case. cap() is no help here because its fan starts from the origin, which is not the
      // bump's centre.
      Vec2 t = (p - kCameraBumpCenter) / kCameraBumpSize + 0.5f;
      t.x = 1 - t.x;
      return uv.map(t);
    };
    const uint32_t c = b.vertex({kCameraBumpCenter, z}, n, tex(kCameraBumpCenter));
    std::vector<uint32_t> ring;
    for (Vec2 p : bump) ring.push_back(b.vertex({p, z}, n, tex(p)));
    for (size_t i = 0; i < ring.size(); ++i) b.triangle(c, ring[i], ring[(i + 1) % ring.size()]);
    Outline loop = bump;
    // WallStrip() takes an open run, so the first point is repeated to close the loop. The bump's
    // centre is passed as the reference for outward, in place of the default origin.
    loop.push_back(bump.front());
    WallStrip(b, loop, zb, z, {0.66f, 0.40f, 0.66f + kCameraBumpHeight * 0.45f, 0.40f + 1.0f * 0.45f},
              kCameraBumpCenter);
  }
  return b.build("phone_case");
}

std::shared_ptr<eng::Mesh> MakeCameraLensMesh() {
  Builder b;
  const float z = kCaseBackZ + kCameraBumpHeight;
  const Vec2 offsets[3] = {{-0.06f, 0.06f}, {-0.06f, -0.06f}, {0.06f, 0.06f}};
  for (int i = 0; i < 3; ++i) {
    const Vec2 c = kCameraBumpCenter + offsets[i];
    // Two large lenses and one small one. They stand on the top of the bump, so the bottom disc is
    // left out.
    const float r = i == 2 ? 0.025f : 0.045f;
    // Turned so the cylinder's +y points out of the back (+z).
    b.place({c, z}, eng::angleAxis(90, {1, 0, 0}));
    b.cylinder(0, 0.008f, r, r * 0.9f, 20, false, true);
  }
  return b.build("camera_lens");
}

std::shared_ptr<eng::Mesh> MakeBackOverlayMesh() {
  Builder b;
  const Outline outline = RoundedRectOutline({kCaseWidth / 2, kCaseHeight / 2}, kCaseCornerRadius);
  // Lifted by 0.001 so it does not flicker against the back it lies on. It uses the full 0..1
  // texture instead of the back's rectangle in the case texture, but is mirrored the same way.
  b.cap(outline, kCaseBackZ + 0.001f, +1, {1, 1}, {}, true);
  return b.build("back_overlay");
}

// ---- pop-it -----------------------------------------------------------------------------

std::shared_ptr<eng::Mesh> MakePopItBubbleMesh(float radius, float height) {
  const int segments = 20, rings = 6;
  // Spherical cap with texture coordinates by a polar projection, the rim at radius 0.45.
  const float R = (radius * radius + height * height) / (2 * height);
  const float zc = height - R;
  Builder d;
  const uint32_t top = d.vertex({0, 0, height}, {0, 0, 1}, {0.5f, 0.5f});
  std::vector<std::vector<uint32_t>> ring(rings);
  for (int j = 1; j <= rings; ++j) {
    const float f = static_cast<float>(j) / static_cast<float>(rings);
    const float r = radius * f;
    // The max guards the square root against a tiny negative value from rounding, which can occur
    // at the rim when height and radius are equal.
    const float z = zc + std::sqrt(std::max(0.f, R * R - r * r));
    for (int i = 0; i < segments; ++i) {
      const float th = static_cast<float>(i) / static_cast<float>(segments) * kTau;
      const Vec3 p{std::cos(th) * r, std::sin(th) * r, z};
      ring[static_cast<size_t>(j - 1)].push_back(d.vertex(
          p, glm::normalize(p - Vec3(0, 0, zc)), {0.5f + 0.45f * f * std::cos(th), 0.5f + 0.45f * f * std::sin(th)}));
    }
  }
  // A fan closes the top and quads join the rings below it. The polar texture has no seam, so the
  // last segment can share the first one's vertices, unlike in Builder::grid(). The underside is
  // left open.
  for (int i = 0; i < segments; ++i)
    d.triangle(top, ring[0][static_cast<size_t>(i)], ring[0][static_cast<size_t>((i + 1) % segments)]);
  for (int j = 0; j + 1 < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      const size_t a = static_cast<size_t>(i), n = static_cast<size_t>((i + 1) % segments);
      d.quad(ring[static_cast<size_t>(j)][a], ring[static_cast<size_t>(j + 1)][a], ring[static_cast<size_t>(j + 1)][n],
             ring[static_cast<size_t>(j)][n]);
    }
  return d.build("popit_bubble");
}

PopItLayout MakePopItLayout(PopItShape shape) {
  // The bubbles fill the back below the camera bump; shapes are drawn in a box centred here.
  const Vec2 center{0, -0.16f};
  const Vec2 half{0.32f, 0.54f};
  const auto inside = [&](Vec2 p) {
    // Two sets of coordinates: q reaches 1 at the box's edges in both directions, while s has
    // equal units, so circles stay round. In s the box spans -1..1 across and about -1.69..1.69 in
    // height.
    const Vec2 q = (p - center) / half;        // -1..1 across the box
    const Vec2 s{q.x, q.y * half.y / half.x};  // square units
    switch (shape) {
      case PopItShape::Grid:
        return std::abs(q.x) <= 1 && std::abs(q.y) <= 1;
      case PopItShape::Round:
        return glm::length(s) <= 1.0f;
      case PopItShape::Heart: {
        // The implicit heart curve (x² + y² - 1)³ = x² y³, negative inside. Enlarging the
        // coordinates by 1.15 shrinks the shape by the same factor.
        const Vec2 h = s * 1.15f;
        const float a = h.x * h.x + h.y * h.y - 1;
        return a * a * a - h.x * h.x * h.y * h.y * h.y <= 0;
      }
      case PopItShape::Star: {
        const float th = std::atan2(s.y, s.x) - kPi / 2;
        const float k = std::cos(kPi / 5) / std::cos(std::fmod(std::abs(th) + kPi / 5, 2 * kPi / 5) - kPi / 5);
        return glm::length(s) <= 1.1f * (0.5f + 0.5f * (k - std::cos(kPi / 5)) / (1 - std::cos(kPi / 5)));
      }
      case PopItShape::Rainbow: {
        const float r = glm::length(s - Vec2(0, -0.5f));
        // A ring with its centre at (0, -0.5), cut off below y = -0.6.
        return s.y >= -0.6f && r >= 0.2f && r <= 1.1f;
      }
      case PopItShape::Bear: {
        // A large circle for the head and two small ones for the ears; a bubble in any of them
        // counts.
        return glm::length(s - Vec2(0, -0.2f)) <= 0.8f || glm::length(s - Vec2(-0.62f, 0.55f)) <= 0.35f ||
               glm::length(s - Vec2(0.62f, 0.55f)) <= 0.35f;
      }
    }
    return false;
  };
  PopItLayout best;
  // Tries spacings from the tightest upwards and stops at the first that gives 40 bubbles or
  // fewer, so the result has the smallest bubbles that stay within that count.
  for (float spacing = 0.09f; spacing < 0.25f; spacing += 0.0025f) {
    PopItLayout layout;
    // Less than half the spacing, so neighbours do not touch: at 0.1 the radius is 0.042 and the
    // gap 0.016.
    layout.radius = spacing * 0.42f;
    const bool hex = shape != PopItShape::Grid;
    // 0.866 is half the square root of 3, the row distance at which neighbours in staggered rows
    // are as far apart as those within a row.
    const float dy = hex ? spacing * 0.866f : spacing;
    // More rows and columns than the box can hold; the tests below discard the surplus.
    const int rows = static_cast<int>(2 * half.y / dy) + 2, cols = static_cast<int>(2 * half.x / spacing) + 2;
    for (int j = -rows; j <= rows; ++j)
      for (int i = -cols; i <= cols; ++i) {
        // Odd rows shift by half a spacing. j & 1 is also 1 for negative odd rows, where j % 2
        // would give -1.
        const float x = (static_cast<float>(i) + (hex && (j & 1) ? 0.5f : 0.f)) * spacing;
        // The square grid is moved by half a cell, so that its bubbles lie evenly on both sides of
        // the centre lines.
        const Vec2 p =
            center + Vec2(x + (hex ? 0.f : spacing * 0.5f), static_cast<float>(j) * dy + (hex ? 0.f : dy * 0.5f));
        // Tests the bubble's full extent and not just its centre, leaving a margin of 0.04 to the
        // sides of the case.
        const bool fits = std::abs(p.x) + layout.radius <= kCaseWidth / 2 - 0.04f &&
                          std::abs(p.y - center.y) + layout.radius <= half.y + 0.02f;
        if (fits && inside(p)) layout.centers.push_back(p);
      }
    if (layout.centers.size() <= 40) {
      best = std::move(layout);
      break;
    }
  }
  return best;
}

// ---- stage props ------------------------------------------------------------------------

std::shared_ptr<eng::Mesh> MakeTableMesh(float width, float depth, float thickness) {
  Builder b;
  // Lowered by half its thickness, so the table top is at y = 0.
  b.place({0, -thickness / 2, 0});
  b.box({width, thickness, depth});
  return b.build("table");
}

std::shared_ptr<eng::Mesh> MakeCraftMatMesh() {
  Builder b;
  // Turned to lie flat: the prism's depth runs down from the placement, so the mat's bottom
  // is on the table top.
  b.place({0, kCraftMatThickness, 0}, eng::angleAxis(90, {1, 0, 0}));
  // After the turn the prism's z = 0 face looks up, so the mat's upper side is the face with the
  // mirrored texture.
  b.extrude(RoundedRectOutline({kCraftMatHalf.x, kCraftMatHalf.y}, 0.12f), kCraftMatThickness, {1, 1});
  return b.build("craft_mat");
}

std::shared_ptr<eng::Mesh> MakePaintPotMesh() {
  Builder b;
  // The jar is sub-mesh 0; the lid and the paint run are sub-mesh 1. Those two are slightly wider
  // than the jar's 0.11, so their walls do not coincide with it.
  b.cylinder(0, 0.16f, 0.11f, 0.11f, 24, true, false);
  b.subMesh(1);
  b.cylinder(0.16f, 0.2f, 0.115f, 0.115f, 24, false, true);    // lid
  b.cylinder(0.06f, 0.12f, 0.112f, 0.112f, 24, false, false);  // paint run round the jar
  return b.build("paint_pot");
}

std::shared_ptr<eng::Mesh> MakeBrushCupMesh() {
  Builder b;
  b.cylinder(0, 0.24f, 0.09f, 0.1f, 24, true, false);
  b.place({0, 0, 0}, eng::identityQuat(), {0.9f, 1, 0.9f});
  b.cylinder(0.02f, 0.24f, 0.09f, 0.1f, 24, false, false);  // the inside, so the rim has depth
  b.subMesh(1);
  // Each row is a tilt and a heading, both in degrees. The tilt goes straight to angleAxis(),
  // which takes degrees, while the heading is converted to radians for sin and cos.
  const float lean[4][2] = {{8, 0}, {-6, 40}, {10, 130}, {-9, 250}};
  for (int i = 0; i < 4; ++i) {
    const float th = lean[i][1] * kPi / 180.f;
    const eng::Quat q = eng::angleAxis(lean[i][0], {std::cos(th), 0, std::sin(th)});
    // This also drops the 0.9 scale of the cup's inner wall, which would otherwise thin the
    // brushes.
    b.place({std::sin(th) * 0.035f, 0.05f, std::cos(th) * 0.035f}, q);
    b.cylinder(0, 0.36f, 0.009f, 0.011f, 8, false, false);      // handle
    b.cylinder(0.36f, 0.40f, 0.013f, 0.013f, 8, false, false);  // ferrule
    b.cylinder(0.40f, 0.46f, 0.014f, 0.002f, 8, false, true);   // bristles
  }
  return b.build("brush_cup");
}

std::shared_ptr<eng::Mesh> MakePaintPaletteMesh() {
  Builder b;
  // A flat bean-shaped board with a thumb hole left out of the outline's far side.
  const Outline board = Polar(48, [](float th) { return 1.f + 0.12f * std::cos(2 * th) - 0.1f * std::cos(th); });
  b.place({0, 0.03f, 0}, eng::angleAxis(90, {1, 0, 0}));
  b.extrude(board, 0.03f, {0.28f, 0.2f});
  for (int i = 0; i < 4; ++i) {
    // Each blob gets its own sub-mesh, 1 to 4, so it can have its own material. Placed at y =
    // 0.035 with a half height of 0.016, it sinks a little into the board, whose top is at 0.03.
    b.subMesh(1 + i);
    const float th = (0.3f + 0.15f * static_cast<float>(i)) * kTau;
    b.place({std::cos(th) * 0.18f, 0.035f, std::sin(th) * 0.12f});
    b.sphere({0.036f, 0.016f, 0.036f}, 12, 6);
  }
  return b.build("paint_palette");
}

std::shared_ptr<eng::Mesh> MakePlantMesh() {
  Builder b;
  b.cylinder(0, 0.16f, 0.08f, 0.11f, 20, true, true);
  b.subMesh(1);
  for (int i = 0; i < 7; ++i) {
    const float th = static_cast<float>(i) * kTau / 7;
    // Tilts repeat as 25, 40, 55 degrees, so neighbouring leaves do not lie at the same height.
    const float tilt = 25.f + 15.f * static_cast<float>(i % 3);
    // The right-hand rotation applies first: the leaf tips over, then turns round the pot.
    const eng::Quat q = eng::angleAxis(th * 180.f / kPi, {0, 1, 0}) * eng::angleAxis(tilt, {1, 0, 0});
    // Moves the leaf's centre 0.12 along its own tilted axis. As its half length is 0.13, its
    // lower end stays at the middle of the pot.
    b.place(Vec3(0, 0.15f, 0) + q * Vec3(0, 0.12f, 0), q);
    b.sphere({0.05f, 0.13f, 0.018f}, 12, 8);  // a leaf
  }
  return b.build("plant");
}

std::shared_ptr<eng::Mesh> MakeAcrylicBoxMesh() {
  Builder b;
  b.place({0, 0.02f, 0});
  b.box({0.62f, 0.04f, 0.3f});  // the floor
  // The walls reach from y = 0.02 to 0.1 and so overlap the floor, which leaves no crack at the
  // joint. Their outer faces are flush with its edges.
  for (float z : {-0.14f, 0.14f}) {
    b.place({0, 0.06f, z});
    b.box({0.62f, 0.08f, 0.02f});
  }
  for (float x : {-0.3f, 0.3f}) {
    b.place({x, 0.06f, 0});
    b.box({0.02f, 0.08f, 0.3f});
  }
  b.place({0.14f, 0.06f, 0});
  b.box({0.015f, 0.08f, 0.28f});  // the wall between the pen's bay and the wells
  return b.build("acrylic_box");
}

std::shared_ptr<eng::Mesh> MakePaintBallMesh() {
  Builder b;
  b.place({0, 0.055f, 0});
  b.sphere({0.055f, 0.05f, 0.055f}, 18, 10);
  return b.build("paint_ball");
}

std::shared_ptr<eng::Mesh> MakeRackMesh() {
  Builder b;
  b.place({0, 0.02f, 0});
  b.box({0.9f, 0.04f, 0.4f});
  b.place({0, 0.06f, -0.16f});
  b.box({0.9f, 0.06f, 0.04f});  // the lip the case stands in
  b.place({0, 0.45f, 0.16f}, eng::angleAxis(-15, {1, 0, 0}));
  b.box({0.12f, 0.9f, 0.04f});  // the back rest
  return b.build("rack");
}

// ---- tools ------------------------------------------------------------------------------

std::shared_ptr<eng::Mesh> MakeSprayCanMesh() {
  Builder b;
  b.cylinder(0, 0.32f, 0.1f, 0.1f, 28, true, false, {0, 0, 1, 0.5f});
  b.cylinder(0.32f, 0.38f, 0.1f, 0.06f, 28, false, false, {0, 0.5f, 1, 0.6f});  // shoulder
  b.cylinder(0.38f, 0.40f, 0.06f, 0.03f, 16, false, true);
  b.subMesh(1);
  // At 0.103 the label band stands just clear of the can's 0.1 wall, which would otherwise flicker
  // through it.
  b.cylinder(0.10f, 0.24f, 0.103f, 0.103f, 28, false, false, {0, 0, 1, 0.5f});  // label band
  b.cylinder(0.39f, 0.48f, 0.065f, 0.06f, 24, true, true, {0, 0.5f, 1, 1});     // cap
  // Back to the can's own sub-mesh for the actuator and nozzle.
  b.subMesh(0);
  b.place({0, 0.5f, 0.0f});
  b.cylinder(0, 0.035f, 0.022f, 0.022f, 12);  // actuator
  b.place({0, 0.517f, -0.022f}, eng::angleAxis(90, {1, 0, 0}));
  b.cylinder(0, 0.012f, 0.007f, 0.007f, 8);  // nozzle hole facing -z
  return b.build("spray_can");
}

std::shared_ptr<eng::Mesh> MakeGlitterShakerMesh() {
  Builder b;
  b.cylinder(0, 0.22f, 0.075f, 0.075f, 24, true, false);
  b.subMesh(1);
  b.cylinder(0.22f, 0.28f, 0.08f, 0.08f, 24, false, true);
  for (int i = 0; i < 5; ++i) {
    const float th = static_cast<float>(i) * kTau / 5;
    // The holes start 0.001 above the lid's top at 0.28, so they show as small discs on it.
    b.place({std::cos(th) * 0.04f, 0.281f, std::sin(th) * 0.04f});
    b.cylinder(0, 0.004f, 0.009f, 0.009f, 8, false, true);
  }
  return b.build("glitter_shaker");
}

std::shared_ptr<eng::Mesh> MakeWetCottonMesh() {
  Builder b;
  // Centred on the origin, so half of it lies below y = 0, unlike the tools that stand on it.
  b.sphere({0.14f, 0.05f, 0.11f}, 20, 10);
  return b.build("wet_cotton");
}

std::shared_ptr<eng::Mesh> MakeWaterTankMesh() {
  Builder b;
  b.cylinder(0, 0.3f, 0.55f, 0.6f, 36, true, false);
  b.place({0, 0, 0}, eng::identityQuat(), {0.94f, 1, 0.94f});
  b.cylinder(0.02f, 0.3f, 0.55f, 0.6f, 36, false, false);  // the inner wall
  b.subMesh(1);
  // Resets the inner wall's scale. At full size the water's radius of 0.56 falls between the inner
  // wall, about 0.556 at this height, and the outer one, about 0.592, so no gap shows at the edge.
  b.place({0, 0, 0});
  // A cylinder of no height: its wall collapses and is dropped, and the top disc remains as the
  // water surface.
  b.cylinder(0.25f, 0.25f, 0.56f, 0.56f, 40, false, true);
  return b.build("water_tank");
}

std::shared_ptr<eng::Mesh> MakeAcrylicPenMesh() {
  Builder b;
  b.cylinder(0, 0.32f, 0.028f, 0.028f, 16, true, false);
  b.subMesh(1);
  b.cylinder(0.2f, 0.26f, 0.03f, 0.03f, 16, false, false);    // band
  b.cylinder(0.32f, 0.38f, 0.028f, 0.008f, 16, false, true);  // tip
  return b.build("acrylic_pen");
}

std::shared_ptr<eng::Mesh> MakePenMesh() {
  Builder b;
  b.cylinder(0, 0.3f, 0.02f, 0.02f, 14, true, false);
  b.cylinder(0.3f, 0.36f, 0.02f, 0.004f, 14, false, true);
  return b.build("pen");
}

std::shared_ptr<eng::Mesh> MakeDryerMesh() {
  Builder b;
  // Drawn at this scale from a sketch about 0.4 long, raised so that the handle's end is at y = 0.
  constexpr float k = 1.2f;
  const auto at = [&](Vec3 offset, eng::Quat rotation = eng::identityQuat()) {
    // Offsets and sizes are both multiplied by k, so the numbers below stay in the sketch's units.
    // The axis height is added after scaling and is therefore in final units.
    b.place(offset * k + Vec3(0, kDryerAxisHeight, 0), rotation, Vec3(k));
  };
  // The barrel and nozzle are turned from +y (the lathe's axis) to -x (where the air goes).
  const eng::Quat alongX = eng::angleAxis(90, {0, 0, 1});

  // The barrel: round, swelling a little behind the nozzle and rounding off towards the back.
  at({0, 0, 0}, alongX);
  b.lathe({{-0.15f, 0.068f},
           {-0.148f, 0.079f},
           {-0.14f, 0.087f},
           {-0.12f, 0.092f},
           {-0.05f, 0.095f},
           {0.03f, 0.094f},
           {0.09f, 0.089f},
           {0.12f, 0.082f},
           {0.13f, 0.076f}},
          28);
  // The handle, down from under the middle of the barrel and leaning a little forward, its end rounded.
  const eng::Quat lean = eng::angleAxis(-8, {0, 0, 1});
  const Vec3 handleTop{0.02f, -0.04f, 0};
  at(handleTop, lean);
  b.cylinder(-0.25f, 0, 0.033f, 0.042f, 20, false, false);
  // The end's offset is turned by the same lean, so the rounding stays on the handle's axis. Its
  // radius matches the handle's lower one of 0.033.
  at(handleTop + lean * Vec3(0, -0.25f, 0), lean);
  b.sphere({0.033f, 0.02f, 0.033f}, 20, 8);

  b.subMesh(1);
  // The nozzle, narrowing to its mouth, and the mouth closing it.
  at({0, 0, 0}, alongX);
  // Starts at 0.125, inside the barrel that ends at 0.13, so the two overlap and leave no opening.
  b.lathe({{0.125f, 0.079f}, {0.15f, 0.074f}, {0.2f, 0.062f}, {0.232f, 0.057f}, {0.24f, 0.053f}}, 28);
  b.cylinder(0.24f, 0.241f, 0.053f, 0.045f, 28, false, true);
  // The grille at the back: a disc with raised rings.
  b.cylinder(-0.151f, -0.146f, 0.07f, 0.07f, 28, true, false);
  for (float r : {0.022f, 0.042f, 0.06f}) {
    // A torus lies around +z; this turns it around x, level with the grille's outer face, so half
    // of each ring stands out.
    at({0.151f, 0, 0}, eng::angleAxis(90, {0, 1, 0}));
    b.torus(r, 0.0045f, 28, 6);
  }
  // The switch on the front of the handle, under the finger, and the ring where the cord leaves.
  at(handleTop + lean * Vec3(-0.037f, -0.08f, 0), lean);
  b.box({0.018f, 0.05f, 0.026f});
  at(handleTop, lean);
  b.cylinder(-0.245f, -0.225f, 0.036f, 0.036f, 20, false, false);
  return b.build("dryer");
}

// ---- keychains, straps ------------------------------------------------------------------

std::shared_ptr<eng::Mesh> MakeKeyRingMesh() {
  Builder b;
  // 340 degrees leave a gap of 20, the split in the ring.
  b.torus(0.035f, 0.006f, 24, 8, 340);
  return b.build("key_ring");
}

std::shared_ptr<eng::Mesh> MakeChainLinkMesh() {
  Builder b;
  // Squeezing x to 0.6 turns the ring into an upright oval; vertex() corrects the normals for it.
  b.place({0, 0, 0}, eng::identityQuat(), {0.6f, 1, 1});
  b.torus(0.014f, 0.003f, 14, 6);
  return b.build("chain_link");
}

std::shared_ptr<eng::Mesh> MakeCharmMesh(CharmShape shape) {
  // Charms are built around the origin, with the main part in sub-mesh 0 and any second part in
  // sub-mesh 1. Extruded ones are moved back by half their depth to centre them on z = 0.
  Builder b;
  const float s = 0.07f;  // about half the charm's size
  switch (shape) {
    case CharmShape::Bear:
      b.sphere(Vec3(s));
      for (float x : {-1.f, 1.f}) {
        b.place({x * s * 0.75f, s * 0.75f, 0});
        b.sphere(Vec3(s * 0.35f), 12, 8);
      }
      b.subMesh(1);
      b.place({0, -s * 0.3f, s * 0.8f});
      b.sphere({s * 0.4f, s * 0.3f, s * 0.25f}, 12, 8);
      break;
    case CharmShape::Heart:
      b.place({0, 0, -s * 0.3f});
      b.extrude(HeartOutline(), s * 0.6f, Vec2(s));
      break;
    case CharmShape::Star:
      b.place({0, 0, -s * 0.25f});
      b.extrude(StarOutline(), s * 0.5f, Vec2(s));
      break;
    case CharmShape::PomPom:
      b.sphere(Vec3(s), 24, 14);
      break;
    case CharmShape::Cherry:
      for (float x : {-1.f, 1.f}) {
        b.place({x * s * 0.45f, -s * 0.4f, 0});
        b.sphere(Vec3(s * 0.45f), 14, 10);
      }
      b.subMesh(1);
      b.place({0, s * 0.1f, 0}, eng::angleAxis(90, {0, 0, 1}));
      b.torus(s * 0.5f, s * 0.05f, 12, 6, 180);
      break;
    case CharmShape::Strawberry:
      // Turned upside down, so the wide end given as the bottom radius comes out on top and the
      // berry narrows downwards.
      b.place({0, -s * 0.2f, 0}, eng::angleAxis(180, {0, 0, 1}));
      b.cylinder(-s * 0.6f, s * 0.6f, s * 0.85f, s * 0.1f, 18);
      b.subMesh(1);
      b.place({0, s * 0.45f, 0});
      b.cylinder(0, s * 0.15f, s * 0.6f, s * 0.2f, 10);
      break;
    case CharmShape::Moon:
      b.place({0, 0, 0}, eng::angleAxis(-60, {0, 0, 1}));
      b.torus(s * 0.7f, s * 0.3f, 20, 10, 230);
      break;
    case CharmShape::Dice:
      b.box(Vec3(s * 1.3f));
      b.subMesh(1);
      for (int i = 0; i < 3; ++i) {
        // Centres lie on the front face, at half the cube's 1.3 s, so half of each pip stands out.
        // They run diagonally from upper left to lower right.
        b.place({(static_cast<float>(i) - 1) * s * 0.35f, (1 - static_cast<float>(i)) * s * 0.35f, s * 0.65f});
        b.sphere(Vec3(s * 0.1f), 8, 6);
      }
      break;
    case CharmShape::LetterBeads:
      for (int i = 0; i < 3; ++i) {
        // The outer two beads share sub-mesh 0 and the middle one is sub-mesh 1.
        b.subMesh(i % 2);
        b.place({0, (1 - static_cast<float>(i)) * s * 0.8f, 0});
        b.box(Vec3(s * 0.7f));
      }
      break;
    case CharmShape::IceCreamCone:
      b.place({0, -s * 0.2f, 0}, eng::angleAxis(180, {0, 0, 1}));
      b.cylinder(0, s * 1.0f, s * 0.5f, s * 0.05f, 16);
      b.subMesh(1);
      // The scoop reaches down to -0.5 s, below the cone's rim at -0.2 s, so it sits inside the
      // cone.
      b.place({0, s * 0.05f, 0});
      b.sphere(Vec3(s * 0.55f), 16, 10);
      break;
  }
  return b.build("charm");
}

std::shared_ptr<eng::Mesh> MakeStrapMesh(StrapStyle style) {
  Builder b;
  // A U-shaped loop, 0.5 wide and 0.9 deep, hanging down from its two ends at the origin.
  const int n = style == StrapStyle::Cord ? 48 : 28;
  for (int i = 0; i < n; ++i) {
    // Samples the middle of each step, so no piece falls exactly on an end of the loop.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float th = t * kPi;
    // Half an ellipse: x runs from 0.25 to -0.25 and y dips to -0.9 halfway. Pieces are spaced
    // evenly in angle, not in distance.
    const Vec3 p{0.25f * std::cos(th) - 0.25f + 0.25f, -0.9f * std::sin(th), 0};
    b.subMesh(style == StrapStyle::Beads ? i % 2 : 0);
    b.place(p);
    if (style == StrapStyle::Beads)
      b.sphere(Vec3(0.022f), 10, 6);
    else if (style == StrapStyle::Chain)
      b.torus(0.016f, 0.004f, 10, 5);
    else
      b.sphere(Vec3(0.016f), 8, 6);
  }
  return b.build("strap");
}

// ---- 3D icons ---------------------------------------------------------------------------

std::shared_ptr<eng::Mesh> MakeIcon3DMesh(Icon3DShape shape) {
  // Icons have their back at or near z = 0 and rise towards +z, ready to lie on a surface, whereas
  // charms are centred on the origin. Second parts go to sub-mesh 1.
  Builder b;
  const float s = 0.09f;  // half the icon's size
  const float depth = 0.035f;
  switch (shape) {
    case Icon3DShape::Heart:
      b.extrude(HeartOutline(), depth, Vec2(s));
      break;
    case Icon3DShape::Star:
      b.extrude(StarOutline(), depth, Vec2(s));
      break;
    case Icon3DShape::Bow:
      b.extrude(BowOutline(), depth, Vec2(s, s * 0.7f));
      b.subMesh(1);
      b.place({0, 0, depth * 0.5f});
      b.sphere(Vec3(s * 0.25f, s * 0.25f, depth * 0.8f), 12, 8);
      break;
    case Icon3DShape::Pearl:
      // Raised by its own radius, so the pearl just touches z = 0.
      b.place({0, 0, s * 0.9f});
      b.sphere(Vec3(s * 0.9f));
      break;
    case Icon3DShape::Daisy:
      b.extrude(FlowerOutline(8), depth * 0.7f, Vec2(s));
      b.subMesh(1);
      // Centred on the flower's front face, so half of the ball is buried and the other half forms
      // the dome.
      b.place({0, 0, depth * 0.7f});
      b.sphere(Vec3(s * 0.3f, s * 0.3f, depth * 0.5f), 14, 8);
      break;
    case Icon3DShape::Cherry:
      for (float x : {-1.f, 1.f}) {
        b.place({x * s * 0.42f, -s * 0.35f, s * 0.35f});
        b.sphere(Vec3(s * 0.4f), 14, 10);
      }
      b.subMesh(1);
      b.place({0, s * 0.05f, s * 0.35f}, eng::angleAxis(90, {0, 0, 1}));
      b.torus(s * 0.42f, s * 0.05f, 12, 6, 180);
      break;
    case Icon3DShape::IceCream:
      b.place({0, -s * 0.1f, 0});
      // The cone's three corners, listed counter-clockwise and enclosing the origin, as wall() and
      // cap() require.
      b.extrude({{0, -0.9f}, {0.5f, 0.1f}, {-0.5f, 0.1f}}, depth, Vec2(s));
      b.subMesh(1);
      b.place({0, s * 0.35f, depth});
      b.sphere(Vec3(s * 0.55f, s * 0.5f, depth), 16, 10);
      break;
    case Icon3DShape::BearFace:
      b.extrude(CircleOutline(), depth, Vec2(s * 0.8f));
      for (float x : {-1.f, 1.f}) {
        b.place({x * s * 0.62f, s * 0.62f, 0});
        b.extrude(CircleOutline(16), depth, Vec2(s * 0.3f));
      }
      b.subMesh(1);
      b.place({0, -s * 0.2f, depth});
      b.sphere(Vec3(s * 0.3f, s * 0.22f, depth * 0.6f), 12, 8);
      break;
    case Icon3DShape::Cloud:
      b.extrude(CloudOutline(), depth, Vec2(s, s * 0.7f));
      break;
    case Icon3DShape::Crown:
      b.extrude(CrownOutline(), depth, Vec2(s));
      break;
    case Icon3DShape::Diamond:
      b.extrude(DiamondOutline(), depth * 1.4f, Vec2(s));
      break;
    case Icon3DShape::Butterfly:
      b.extrude(ButterflyOutline(), depth * 0.6f, Vec2(s));
      b.subMesh(1);
      b.place({0, 0, depth * 0.6f});
      b.sphere(Vec3(s * 0.1f, s * 0.55f, depth * 0.6f), 10, 8);
      break;
  }
  return b.build("icon3d");
}

}  // namespace cc
