#include "platform/paint/texel_map.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/core/log.h"

namespace eng {
namespace {

struct Sample {
  uint32_t texel;
  Vec3 p;
  Vec3 n;
};

struct DVec2 {
  double x, y;
};

bool lexLess(DVec2 a, DVec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Edge function of p against the edge a -> b, always evaluated from the lexically smaller end,
// so the two triangles that share an edge get exactly opposite values and the fill rule below
// hands a texel on that edge to exactly one of them.
double edge(DVec2 a, DVec2 b, DVec2 p) {
  if (lexLess(b, a)) return -edge(b, a, p);
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// For a counter-clockwise triangle (y up): a point exactly on an edge counts when the edge runs
// downwards, or rightwards along a row. The same edge traversed the other way does not count.
bool ownsEdge(DVec2 a, DVec2 b) { return b.y < a.y || (b.y == a.y && b.x > a.x); }

int wrapTexel(int i, int n, TextureWrap wrap) {
  switch (wrap) {
    case TextureWrap::Clamp:
      return (i < 0 || i >= n) ? -1 : i;
    case TextureWrap::Repeat: {
      const int r = i % n;
      return r < 0 ? r + n : r;
    }
    case TextureWrap::Mirror: {
      const int period = 2 * n;
      int r = i % period;
      if (r < 0) r += period;
      return r < n ? r : period - 1 - r;
    }
  }
  return -1;
}

Vec3 safeNormalize(Vec3 v, Vec3 fallback) {
  const float len = glm::length(v);
  return len > 1e-20f ? v / len : fallback;
}

struct SortItem {
  uint64_t cell;
  uint32_t texel;
  uint32_t sample;
  bool operator<(const SortItem& o) const {
    if (cell != o.cell) return cell < o.cell;
    if (texel != o.texel) return texel < o.texel;
    return sample < o.sample;
  }
};

constexpr int kCellBits = 18;   // cells per axis: 2^18
constexpr int kBlockShift = 3;  // 8 cells per block edge; a cell key's low 9 bits place it in its block

uint64_t cellKey(uint32_t ix, uint32_t iy, uint32_t iz) {
  const uint64_t bx = ix >> kBlockShift, by = iy >> kBlockShift, bz = iz >> kBlockShift;
  const uint64_t lx = ix & 7u, ly = iy & 7u, lz = iz & 7u;
  return (bx << 39) | (by << 24) | (bz << 9) | (lx << 6) | (ly << 3) | lz;
}

TexelMapSettings normalised(const TexelMapSettings& in) {
  TexelMapSettings s = in;
  s.width = std::max(1, s.width);
  s.height = std::max(1, s.height);
  s.padding = std::max(0, s.padding);
  s.cellTexels = std::max(1, s.cellTexels);
  return s;
}

// ---- 1. rasterising ----

// What rasterising gives: a sample at every texel centre inside a triangle, and the triangles'
// total area on the surface and in texels (their ratio is the texel's size on the surface).
struct Raster {
  std::vector<Sample> samples;
  double area3d = 0, areaTexels = 0;
};

// One triangle in texels, counter-clockwise, with its corners' surface points and normals.
struct TexelTriangle {
  DVec2 a, b, c;
  double area;  // twice the area in texels
  Vec3 face;    // the surface's cross product, as the mesh winds it
  Vec3 faceNormal;
  Vec3 p0, p1, p2;
  Vec3 n0, n1, n2;
};

// False for a triangle with no area in texture space.
bool makeTexelTriangle(const Mesh& mesh, uint32_t i0, uint32_t i1, uint32_t i2, int W, int H, TexelTriangle& t) {
  const auto& pos = mesh.positions();
  const auto& uv = mesh.uv0();
  const auto& nor = mesh.normals();
  const bool haveNormals = nor.size() == pos.size();
  t.face = glm::cross(pos[i1] - pos[i0], pos[i2] - pos[i0]);
  t.a = {uv[i0].x * double(W), uv[i0].y * double(H)};
  t.b = {uv[i1].x * double(W), uv[i1].y * double(H)};
  t.c = {uv[i2].x * double(W), uv[i2].y * double(H)};
  t.area = (t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x);
  if (!(std::abs(t.area) > 1e-12)) return false;
  if (t.area < 0) {
    std::swap(i1, i2);
    std::swap(t.b, t.c);
    t.area = -t.area;
  }
  t.faceNormal = safeNormalize(t.face, Vec3(0, 0, -1));
  t.p0 = pos[i0];
  t.p1 = pos[i1];
  t.p2 = pos[i2];
  t.n0 = haveNormals ? nor[i0] : t.faceNormal;
  t.n1 = haveNormals ? nor[i1] : t.faceNormal;
  t.n2 = haveNormals ? nor[i2] : t.faceNormal;
  return true;
}

// A sample at every texel centre inside `t`, edges taken by the fill rule.
void rasteriseTriangle(const TexelTriangle& t, const TexelMapSettings& s, std::vector<Sample>& samples) {
  const int W = s.width, H = s.height;
  const DVec2 a = t.a, b = t.b, c = t.c;
  const bool own0 = ownsEdge(b, c), own1 = ownsEdge(c, a), own2 = ownsEdge(a, b);
  const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  const int x0 = static_cast<int>(std::ceil(minX - 0.5)), x1 = static_cast<int>(std::floor(maxX - 0.5));
  const int y0 = static_cast<int>(std::ceil(minY - 0.5)), y1 = static_cast<int>(std::floor(maxY - 0.5));
  for (int y = y0; y <= y1; ++y) {
    const int ty = wrapTexel(y, H, s.wrap);
    if (ty < 0) continue;
    for (int x = x0; x <= x1; ++x) {
      const int tx = wrapTexel(x, W, s.wrap);
      if (tx < 0) continue;
      const DVec2 p{x + 0.5, y + 0.5};
      const double e0 = edge(b, c, p), e1 = edge(c, a, p), e2 = edge(a, b, p);
      if (e0 < 0 || e1 < 0 || e2 < 0) continue;
      if ((e0 == 0 && !own0) || (e1 == 0 && !own1) || (e2 == 0 && !own2)) continue;
      const float w0 = static_cast<float>(e0 / t.area), w1 = static_cast<float>(e1 / t.area);
      const float w2 = 1.0f - w0 - w1;
      const Vec3 point = t.p0 * w0 + t.p1 * w1 + t.p2 * w2;
      const Vec3 normal = safeNormalize(t.n0 * w0 + t.n1 * w1 + t.n2 * w2, t.faceNormal);
      samples.push_back({static_cast<uint32_t>(ty * W + tx), point, normal});
    }
  }
}

// Every triangle of the chosen sub-meshes, at texel centres.
Raster rasterise(const Mesh& mesh, const TexelMapSettings& s, size_t texelCount) {
  Raster out;
  const size_t vertices = mesh.positions().size();
  const int firstSub = s.subMesh < 0 ? 0 : s.subMesh;
  const int lastSub = s.subMesh < 0 ? mesh.subMeshCount() - 1 : s.subMesh;
  // Room for the triangles' area in texels and a margin for the padding ring, rather than for
  // the whole texture: a case covers about half of its texture, and this is the build's largest
  // buffer.
  double area = 0;
  for (int sub = firstSub; sub <= lastSub; ++sub) {
    const auto& idx = mesh.triangleIndices(sub);
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const uint32_t i0 = idx[i], i1 = idx[i + 1], i2 = idx[i + 2];
      if (i0 >= vertices || i1 >= vertices || i2 >= vertices) continue;
      const Vec2 a = mesh.uv0()[i0], b = mesh.uv0()[i1], c = mesh.uv0()[i2];
      area += 0.5 * std::abs(double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x));
    }
  }
  const double estimate = area * double(s.width) * double(s.height) * 1.25 + 4096.0;
  out.samples.reserve(std::min(texelCount, static_cast<size_t>(std::min(estimate, 1e12))));
  for (int sub = firstSub; sub <= lastSub; ++sub) {
    const auto& idx = mesh.triangleIndices(sub);
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const uint32_t i0 = idx[i], i1 = idx[i + 1], i2 = idx[i + 2];
      if (i0 >= vertices || i1 >= vertices || i2 >= vertices) continue;
      TexelTriangle t;
      if (!makeTexelTriangle(mesh, i0, i1, i2, s.width, s.height, t)) continue;
      out.area3d += 0.5 * double(glm::length(t.face));
      out.areaTexels += 0.5 * t.area;
      rasteriseTriangle(t, s, out.samples);
    }
  }
  return out;
}

// ---- 2. and 3. covered texels and the padding ring ----

// Marks the covered texels; `owner` gets each one's first sample. Returns how many there are.
size_t markCovered(const std::vector<Sample>& samples, std::vector<int32_t>& owner, std::vector<TexelKind>& kinds) {
  size_t covered = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint32_t t = samples[i].texel;
    if (owner[t] < 0) {
      owner[t] = static_cast<int32_t>(i);
      kinds[t] = TexelKind::Covered;
      ++covered;
    }
  }
  return covered;
}

// Each ring copies the point and normal of a neighbour already mapped; the neighbours are looked
// at in a fixed order so the result does not depend on anything else.
void growPadding(std::vector<Sample>& samples, std::vector<int32_t>& owner, std::vector<TexelKind>& kinds,
                 const TexelMapSettings& s) {
  static constexpr int kNeighbours[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const int W = s.width, H = s.height;
  std::vector<std::pair<uint32_t, int32_t>> ring;
  for (int r = 0; r < s.padding && !samples.empty(); ++r) {
    ring.clear();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const size_t t = static_cast<size_t>(y) * W + x;
        if (owner[t] >= 0) continue;
        for (const auto& d : kNeighbours) {
          const int nx = x + d[0], ny = y + d[1];
          if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
          const int32_t o = owner[static_cast<size_t>(ny) * W + nx];
          if (o >= 0) {
            ring.emplace_back(static_cast<uint32_t>(t), o);
            break;
          }
        }
      }
    for (auto [t, o] : ring) {
      const Sample src = samples[static_cast<size_t>(o)];
      owner[t] = static_cast<int32_t>(samples.size());
      samples.push_back({t, src.p, src.n});
      kinds[t] = TexelKind::Padding;
    }
  }
}

// ---- 4. cells and the entries' order ----

Bounds boundsOf(const std::vector<Sample>& samples) {
  Bounds bounds{samples[0].p, samples[0].p};
  for (const Sample& smp : samples) {
    bounds.min = glm::min(bounds.min, smp.p);
    bounds.max = glm::max(bounds.max, smp.p);
  }
  return bounds;
}

// Cubes about cellTexels texels of surface across, coarser when the grid would not fit the keys.
float cellSizeFor(float texelSize, int cellTexels, const Bounds& bounds) {
  const float extent = std::max({bounds.size().x, bounds.size().y, bounds.size().z});
  float cellSize = texelSize * static_cast<float>(cellTexels);
  const float maxCells = static_cast<float>((1u << kCellBits) - 1);
  if (!(cellSize > 0) || extent / cellSize > maxCells) cellSize = std::max(extent / maxCells, 1e-30f);
  if (extent <= 0) cellSize = 1;
  return cellSize;
}

// Each sample's cell on the three axes, and the grid's size.
struct CellCoords {
  std::vector<uint32_t> x, y, z;
  uint32_t gx = 0, gy = 0, gz = 0;
};

CellCoords cellCoords(const std::vector<Sample>& samples, const Bounds& bounds, float invCell) {
  const size_t n = samples.size();
  auto axis = [&](float v) {
    return static_cast<uint32_t>(std::clamp(static_cast<int64_t>(v), int64_t{0}, int64_t{(1 << kCellBits) - 1}));
  };
  CellCoords c;
  c.x.resize(n);
  c.y.resize(n);
  c.z.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 q = (samples[i].p - bounds.min) * invCell;
    c.x[i] = axis(q.x);
    c.y[i] = axis(q.y);
    c.z[i] = axis(q.z);
    c.gx = std::max(c.gx, c.x[i] + 1);
    c.gy = std::max(c.gy, c.y[i] + 1);
    c.gz = std::max(c.gz, c.z[i] + 1);
  }
  return c;
}

// Sample indices in their final order, and the cell key of each.
struct EntryOrder {
  std::vector<uint32_t> sorted;
  std::vector<uint64_t> keyOf;
};

// For a grid small enough to index directly: samples in texel order (stable), then stably by
// cell rank, in two counting passes.
EntryOrder orderByCounting(const std::vector<Sample>& samples, const CellCoords& c, size_t texelCount) {
  const size_t n = samples.size();
  const uint64_t gridCells = uint64_t{c.gx} * c.gy * c.gz;
  EntryOrder out;
  out.sorted.resize(n);
  std::vector<uint32_t> start(texelCount + 1, 0);
  for (const Sample& smp : samples) ++start[smp.texel + 1];
  for (size_t t = 0; t < texelCount; ++t) start[t + 1] += start[t];
  std::vector<uint32_t> byTexel(n);
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) byTexel[next[samples[i].texel]++] = static_cast<uint32_t>(i);
  }
  std::vector<int32_t> rank(static_cast<size_t>(gridCells), -1);
  auto dense = [&](size_t i) { return (static_cast<size_t>(c.z[i]) * c.gy + c.y[i]) * c.gx + c.x[i]; };
  std::vector<std::pair<uint64_t, size_t>> present;
  for (size_t i = 0; i < n; ++i) {
    int32_t& r = rank[dense(i)];
    if (r < 0) {
      r = 0;
      present.emplace_back(cellKey(c.x[i], c.y[i], c.z[i]), dense(i));
    }
  }
  std::sort(present.begin(), present.end());
  for (size_t k = 0; k < present.size(); ++k) rank[present[k].second] = static_cast<int32_t>(k);
  std::vector<uint32_t> bucket(present.size() + 1, 0);
  for (size_t i = 0; i < n; ++i) ++bucket[static_cast<size_t>(rank[dense(i)]) + 1];
  for (size_t k = 0; k < present.size(); ++k) bucket[k + 1] += bucket[k];
  out.keyOf.resize(n);
  for (uint32_t i : byTexel) {
    const auto r = static_cast<size_t>(rank[dense(i)]);
    out.keyOf[bucket[r]] = present[r].first;
    out.sorted[bucket[r]++] = i;
  }
  return out;
}

EntryOrder orderBySorting(const std::vector<Sample>& samples, const CellCoords& c) {
  const size_t n = samples.size();
  std::vector<SortItem> order(n);
  for (size_t i = 0; i < n; ++i)
    order[i] = {cellKey(c.x[i], c.y[i], c.z[i]), samples[i].texel, static_cast<uint32_t>(i)};
  std::sort(order.begin(), order.end());
  EntryOrder out;
  out.sorted.resize(n);
  out.keyOf.resize(n);
  for (size_t i = 0; i < n; ++i) {
    out.sorted[i] = order[i].sample;
    out.keyOf[i] = order[i].cell;
  }
  return out;
}

// By cell (block first), then texel, then sample.
EntryOrder orderEntries(const std::vector<Sample>& samples, const CellCoords& c, size_t texelCount) {
  const uint64_t gridCells = uint64_t{c.gx} * c.gy * c.gz;
  if (gridCells <= (uint64_t{1} << 23)) return orderByCounting(samples, c, texelCount);
  return orderBySorting(samples, c);
}

// ---- 5. runs, cells, blocks and the lane blocks ----

// Appends the runs, cells and blocks of the entries in order; returns each run's first index
// into `order.sorted`.
std::vector<uint32_t> groupEntries(const std::vector<Sample>& samples, const EntryOrder& order, int W, uint32_t maxRun,
                                   std::vector<TexelRun>& runs, std::vector<TexelCell>& cells,
                                   std::vector<TexelBlock>& blocks) {
  const auto& keyOf = order.keyOf;
  std::vector<uint32_t> runStart;
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& smp = samples[order.sorted[i]];
    const bool newCell = i == 0 || keyOf[i] != keyOf[i - 1];
    const bool newBlock = i == 0 || (keyOf[i] >> 9) != (keyOf[i - 1] >> 9);
    if (newBlock) blocks.push_back({smp.p, smp.p, static_cast<uint32_t>(cells.size()), 0});
    if (newCell) {
      cells.push_back({smp.p, smp.p, static_cast<uint32_t>(runs.size()), 0});
      ++blocks.back().cellCount;
    }
    TexelRun* run = runs.empty() ? nullptr : &runs.back();
    const bool extend = !newCell && run && smp.texel == run->texel + run->count &&
                        smp.texel % static_cast<uint32_t>(W) != 0 && run->count < maxRun;
    if (extend) {
      ++run->count;
    } else {
      runs.push_back({0, smp.texel, 1, 0, smp.p, smp.p});
      runStart.push_back(static_cast<uint32_t>(i));
      ++cells.back().runCount;
    }
    TexelCell& cell = cells.back();
    cell.min = glm::min(cell.min, smp.p);
    cell.max = glm::max(cell.max, smp.p);
    TexelBlock& block = blocks.back();
    block.min = glm::min(block.min, smp.p);
    block.max = glm::max(block.max, smp.p);
  }
  return runStart;
}

// The mapped texels' rectangle, row by row; `rect` stays as it is when none is mapped.
void findMappedRect(const std::vector<TexelKind>& kinds, int W, int H, PixelRect& rect) {
  int x0 = W, x1 = -1, y0 = H, y1 = -1;
  for (int y = 0; y < H; ++y) {
    const TexelKind* row = kinds.data() + static_cast<size_t>(y) * W;
    int first = -1, last = -1;
    for (int x = 0; x < W; ++x)
      if (row[x] != TexelKind::Unmapped) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 >= 0) rect = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Every run starts a fresh lane block; returns the slots in all.
size_t assignSlots(std::vector<TexelRun>& runs) {
  constexpr size_t kLanes = TexelMap::kLanes;
  size_t slots = 0;
  for (TexelRun& run : runs) {
    run.first = static_cast<uint32_t>(slots);
    slots += (run.count + kLanes - 1) / kLanes * kLanes;
  }
  return slots;
}

// Zeroed lane blocks for `slots`, with room past the end for vector loads of a run's last block
// and the one after it; freed with std::free.
float* allocateLaneBlocks(size_t slots) {
  const size_t floats = (slots / TexelMap::kLanes + 2) * TexelMap::kBlockFloats;
  float* data = static_cast<float*>(std::aligned_alloc(64, (floats * sizeof(float) + 63) / 64 * 64));
  if (!data) throw std::bad_alloc();
  std::memset(data, 0, floats * sizeof(float));
  return data;
}

void fillLaneBlocks(float* data, const std::vector<TexelRun>& runs, const std::vector<Sample>& samples,
                    const std::vector<uint32_t>& sorted, const std::vector<uint32_t>& runStart) {
  constexpr size_t kLanes = TexelMap::kLanes;
  for (size_t r = 0; r < runs.size(); ++r) {
    const TexelRun& run = runs[r];
    for (uint32_t k = 0; k < run.count; ++k) {
      const Sample& smp = samples[sorted[runStart[r] + k]];
      const size_t slot = run.first + k;
      float* b = data + (slot / kLanes) * TexelMap::kBlockFloats;
      const size_t l = slot % kLanes;
      b[l] = smp.p.x;
      b[kLanes + l] = smp.p.y;
      b[2 * kLanes + l] = smp.p.z;
      b[3 * kLanes + l] = smp.n.x;
      b[4 * kLanes + l] = smp.n.y;
      b[5 * kLanes + l] = smp.n.z;
    }
  }
}

// ---- 6. the runs' lines ----

// Each run's end points and how far its points stray from the straight line between them.
void fitRunLines(std::vector<TexelRun>& runs, const TexelMap& map, float texelSize) {
  for (TexelRun& run : runs) {
    run.a = map.point(run.first);
    run.b = map.point(run.first + run.count - 1);
    float slack = 0;
    if (run.count > 2) {
      const float inv = 1.0f / static_cast<float>(run.count - 1);
      for (uint32_t k = 1; k + 1 < run.count; ++k) {
        const Vec3 line = run.a + (run.b - run.a) * (static_cast<float>(k) * inv);
        slack = std::max(slack, glm::length(map.point(run.first + k) - line));
      }
    }
    // Room for rounding in the line's own arithmetic.
    run.slack = slack + 1e-5f * std::max(glm::length(run.b - run.a), texelSize);
  }
}

TexelRunArrays runArraysOf(const std::vector<TexelRun>& runs) {
  TexelRunArrays ra;
  const size_t runCount = runs.size();
  for (auto* v : {&ra.ax, &ra.ay, &ra.az, &ra.dx, &ra.dy, &ra.dz, &ra.slack, &ra.last})
    v->assign(runCount + TexelMap::kLanePadding, 0.0f);
  for (size_t i = 0; i < runCount; ++i) {
    const TexelRun& r = runs[i];
    ra.ax[i] = r.a.x;
    ra.ay[i] = r.a.y;
    ra.az[i] = r.a.z;
    ra.dx[i] = r.b.x - r.a.x;
    ra.dy[i] = r.b.y - r.a.y;
    ra.dz[i] = r.b.z - r.a.z;
    ra.slack[i] = r.slack;
    ra.last[i] = static_cast<float>(r.count - 1);
  }
  return ra;
}

}  // namespace

void TexelMap::FreeAligned::operator()(float* p) const { std::free(p); }

size_t TexelMap::bytes() const {
  size_t n = (slots_ / kLanes + 2) * kBlockFloats * sizeof(float);
  n += runs_.capacity() * sizeof(TexelRun) + cells_.capacity() * sizeof(TexelCell) +
       blocks_.capacity() * sizeof(TexelBlock) + kinds_->capacity() * sizeof(TexelKind);
  for (const auto* v : {&runArrays_.ax, &runArrays_.ay, &runArrays_.az, &runArrays_.dx, &runArrays_.dy, &runArrays_.dz,
                        &runArrays_.slack, &runArrays_.last})
    n += v->capacity() * sizeof(float);
  return n;
}

// ---- TexelMapCache ----

namespace {
// FNV-1a over the bytes of each array, with the arrays' lengths mixed in.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void array(const std::vector<T>& v) {
    const uint64_t n = v.size();
    bytes(&n, sizeof n);
    bytes(v.data(), v.size() * sizeof(T));
  }
};
}  // namespace

TexelMapCache& TexelMapCache::shared() {
  static TexelMapCache cache;
  static const bool withFolder = [] {
    const char* dir = std::getenv("TEXEL_MAP_CACHE_DIR");
    if (dir && *dir) cache.setFolder(dir);
    return true;
  }();
  (void)withFolder;
  return cache;
}

TexelMapCache::Source TexelMapCache::sourceOf(const Mesh& mesh, const TexelMapSettings& s) {
  Source src;
  src.positions = mesh.positions();
  src.normals = mesh.normals();
  src.uv = mesh.uv0();
  const int firstSub = s.subMesh < 0 ? 0 : s.subMesh;
  const int lastSub = s.subMesh < 0 ? mesh.subMeshCount() - 1 : s.subMesh;
  for (int sub = firstSub; sub <= lastSub; ++sub) {
    const auto& idx = mesh.triangleIndices(sub);
    src.indices.insert(src.indices.end(), idx.begin(), idx.end());
    // A marker between sub-meshes, so two splits of one list do not look alike.
    src.indices.push_back(0xffffffffu);
  }
  return src;
}

std::shared_ptr<const TexelMap> TexelMapCache::get(const Mesh& mesh, const TexelMapSettings& settings) {
  Source src = sourceOf(mesh, settings);
  Hasher h;
  h.array(src.positions);
  h.array(src.normals);
  h.array(src.uv);
  h.array(src.indices);
  const int fields[] = {settings.width,   settings.height,  static_cast<int>(settings.wrap),
                        settings.padding, settings.subMesh, settings.cellTexels};
  h.bytes(fields, sizeof fields);
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->hash != h.h || !(it->settings == settings) || !(it->source == src)) continue;
    entries_.splice(entries_.begin(), entries_, it);
    Entry& e = entries_.front();
    if (!e.map && e.file) {
      std::rewind(e.file.get());
      e.map = TexelMap::readFrom(e.file.get());
      if (e.map) {
        ++reads_;
      } else {
        logWarning("a texel map kept in a file cannot be read back; it is built again");
        e.file.reset();
      }
    }
    if (!e.map) {
      e.map = findOrBuild(mesh, settings, e.hash, e.source);
      e.mapBytes = e.map->bytes();
    }
    auto map = e.map;
    enforce();
    return map;
  }
  auto map = findOrBuild(mesh, settings, h.h, src);
  Entry e;
  e.hash = h.h;
  e.settings = settings;
  e.mapBytes = map->bytes();
  e.sourceBytes = src.positions.size() * sizeof(Vec3) + src.normals.size() * sizeof(Vec3) +
                  src.uv.size() * sizeof(Vec2) + src.indices.size() * sizeof(uint32_t);
  e.source = std::move(src);
  e.map = map;
  entries_.push_front(std::move(e));
  enforce();
  return map;
}

void TexelMapCache::CloseFile::operator()(std::FILE* f) const { std::fclose(f); }

bool TexelMapCache::spill(Entry& e) {
  if (e.file) return true;  // maps never change: the file written before still holds it
  std::unique_ptr<std::FILE, CloseFile> f(std::tmpfile());
  if (!f || !e.map->writeTo(f.get()) || std::fflush(f.get()) != 0) return false;
  e.file = std::move(f);
  return true;
}

void TexelMapCache::enforce() {
  // Newest first: an unused map that would take the unused ones in memory past the budget goes
  // to its file, or is dropped when it cannot be written; past the files' budget the oldest
  // files go.
  size_t unused = 0, filed = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = *it;
    if (e.map && e.map.use_count() > 1) {
      ++it;
      continue;
    }
    if (e.map && unused + e.mapBytes <= maxBytes_) {
      unused += e.mapBytes;
      ++it;
      continue;
    }
    if (filed + e.mapBytes <= maxFileBytes_ && (!e.map || spill(e))) {
      filed += e.mapBytes;
      e.map.reset();
      ++it;
      continue;
    }
    it = entries_.erase(it);
  }
}

void TexelMapCache::trim() {
  std::lock_guard lock(mutex_);
  enforce();
}

void TexelMapCache::setMaxBytes(size_t maxBytes) {
  std::lock_guard lock(mutex_);
  maxBytes_ = maxBytes;
  enforce();
}

size_t TexelMapCache::maxBytes() const {
  std::lock_guard lock(mutex_);
  return maxBytes_;
}

void TexelMapCache::setMaxFileBytes(size_t maxFileBytes) {
  std::lock_guard lock(mutex_);
  maxFileBytes_ = maxFileBytes;
  enforce();
}

size_t TexelMapCache::bytes() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const Entry& e : entries_) n += e.sourceBytes + (e.map ? e.mapBytes : 0);
  return n;
}

size_t TexelMapCache::fileBytes() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const Entry& e : entries_) n += e.file ? e.mapBytes : 0;
  return n;
}

uint64_t TexelMapCache::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

size_t TexelMapCache::count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

uint64_t TexelMapCache::builds() const {
  std::lock_guard lock(mutex_);
  return builds_;
}

void TexelMapCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

namespace {

template <typename T>
bool writePod(std::FILE* f, const T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::fwrite(&v, sizeof(T), 1, f) == 1;
}
template <typename T>
bool readPod(std::FILE* f, T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::fread(&v, sizeof(T), 1, f) == 1;
}
template <typename T>
bool writeArray(std::FILE* f, const std::vector<T>& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  const uint64_t n = v.size();
  return writePod(f, n) && (n == 0 || std::fwrite(v.data(), sizeof(T), v.size(), f) == v.size());
}
template <typename T>
bool readArray(std::FILE* f, std::vector<T>& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  uint64_t n = 0;
  if (!readPod(f, n) || n > (uint64_t{1} << 34) / sizeof(T)) return false;
  v.resize(static_cast<size_t>(n));
  return n == 0 || std::fread(v.data(), sizeof(T), v.size(), f) == v.size();
}

size_t laneFloats(size_t slots) { return (slots / TexelMap::kLanes + 2) * TexelMap::kBlockFloats; }

}  // namespace

bool TexelMap::writeTo(std::FILE* f) const {
  const TexelRunArrays& ra = runArrays_;
  bool ok = writePod(f, settings_) && writePod(f, count_) && writePod(f, slots_) && writePod(f, covered_) &&
            writePod(f, mappedRect_) && writePod(f, bounds_) && writePod(f, texelSize_);
  ok = ok && std::fwrite(data_.get(), sizeof(float), laneFloats(slots_), f) == laneFloats(slots_);
  ok = ok && writeArray(f, runs_) && writeArray(f, cells_) && writeArray(f, blocks_) && writeArray(f, *kinds_);
  for (const auto* v : {&ra.ax, &ra.ay, &ra.az, &ra.dx, &ra.dy, &ra.dz, &ra.slack, &ra.last})
    ok = ok && writeArray(f, *v);
  return ok;
}

std::shared_ptr<const TexelMap> TexelMap::readFrom(std::FILE* f) {
  auto map = std::make_shared<TexelMap>();
  TexelRunArrays& ra = map->runArrays_;
  bool ok = readPod(f, map->settings_) && readPod(f, map->count_) && readPod(f, map->slots_) &&
            readPod(f, map->covered_) && readPod(f, map->mappedRect_) && readPod(f, map->bounds_) &&
            readPod(f, map->texelSize_);
  if (!ok || map->slots_ > (size_t{1} << 32)) return nullptr;
  map->data_.reset(allocateLaneBlocks(map->slots_));
  ok = std::fread(map->data_.get(), sizeof(float), laneFloats(map->slots_), f) == laneFloats(map->slots_);
  auto kinds = std::make_shared<std::vector<TexelKind>>();
  ok =
      ok && readArray(f, map->runs_) && readArray(f, map->cells_) && readArray(f, map->blocks_) && readArray(f, *kinds);
  for (auto* v : {&ra.ax, &ra.ay, &ra.az, &ra.dx, &ra.dy, &ra.dz, &ra.slack, &ra.last}) ok = ok && readArray(f, *v);
  if (!ok) return nullptr;
  map->kinds_ = std::move(kinds);
  return map;
}

uint32_t TexelMap::texelOf(size_t entry) const {
  auto it =
      std::upper_bound(runs_.begin(), runs_.end(), entry, [](size_t e, const TexelRun& r) { return e < r.first; });
  if (it == runs_.begin()) return 0;
  --it;
  return it->texel + static_cast<uint32_t>(entry - it->first);
}

std::shared_ptr<const TexelMap> TexelMap::build(const Mesh& mesh, const TexelMapSettings& in) {
  auto map = std::make_shared<TexelMap>();
  const TexelMapSettings s = normalised(in);
  map->settings_ = s;
  const size_t texelCount = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
  auto kindsOwned = std::make_shared<std::vector<TexelKind>>(texelCount, TexelKind::Unmapped);
  std::vector<TexelKind>& kinds = *kindsOwned;
  map->kinds_ = kindsOwned;
  if (mesh.uv0().size() != mesh.positions().size()) {
    if (!mesh.positions().empty())
      logWarning("paintable mesh \"" + mesh.name() + "\" has no texture coordinates; nothing to paint");
    return map;
  }

  // 1. Rasterise every triangle at texel centres.
  Raster raster = rasterise(mesh, s, texelCount);
  std::vector<Sample>& samples = raster.samples;

  // 2. Mark covered texels, remembering one sample per texel for the padding ring.
  std::vector<int32_t> owner(texelCount, -1);
  map->covered_ = markCovered(samples, owner, kinds);

  // 3. Padding.
  growPadding(samples, owner, kinds, s);
  if (samples.empty()) return map;

  // 4. Cells, and the entries in their order.
  map->texelSize_ = raster.areaTexels > 0 ? static_cast<float>(std::sqrt(raster.area3d / raster.areaTexels)) : 0.0f;
  map->bounds_ = boundsOf(samples);
  const float invCell = 1.0f / cellSizeFor(map->texelSize_, s.cellTexels, map->bounds_);
  const EntryOrder order = orderEntries(samples, cellCoords(samples, map->bounds_, invCell), texelCount);

  // 5. Runs, cells and blocks in that order; each run then takes slots from a fresh lane block.
  map->count_ = samples.size();
  const uint32_t maxRun = static_cast<uint32_t>(std::max(8, s.cellTexels * 2));
  const std::vector<uint32_t> runStart =
      groupEntries(samples, order, s.width, maxRun, map->runs_, map->cells_, map->blocks_);
  findMappedRect(kinds, s.width, s.height, map->mappedRect_);
  map->slots_ = assignSlots(map->runs_);
  map->data_.reset(allocateLaneBlocks(map->slots_));
  fillLaneBlocks(map->data_.get(), map->runs_, samples, order.sorted, runStart);

  // 6. Each run's line, then the runs as arrays.
  fitRunLines(map->runs_, *map, map->texelSize_);
  map->runArrays_ = runArraysOf(map->runs_);
  return map;
}

// ---- TexelMapCache: the folder ----

namespace {

constexpr char kFolderMagic[8] = {'t', 'e', 'x', 'e', 'l', 'm', 'a', 'p'};
constexpr uint32_t kFolderVersion = 1;

struct CloseOnExit {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseOnExit>;

std::array<int32_t, 6> settingsFields(const TexelMapSettings& s) {
  return {s.width, s.height, static_cast<int32_t>(s.wrap), s.padding, s.subMesh, s.cellTexels};
}

std::filesystem::path folderFile(const std::filesystem::path& folder, uint64_t hash, const TexelMapSettings& s) {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.texelmap", static_cast<unsigned long long>(hash), s.width, s.height);
  return folder / name;
}

}  // namespace

void TexelMapCache::setFolder(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
}

uint64_t TexelMapCache::folderReads() const {
  std::lock_guard lock(mutex_);
  return folderReads_;
}

std::shared_ptr<const TexelMap> TexelMapCache::findOrBuild(const Mesh& mesh, const TexelMapSettings& settings,
                                                           uint64_t hash, const Source& src) {
  const std::filesystem::path path = folder_.empty() ? std::filesystem::path{} : folderFile(folder_, hash, settings);
  if (!path.empty()) {
    // The whole source is in the file and compared, so two meshes that share a hash never share
    // a map.
    if (FileHandle f{std::fopen(path.c_str(), "rb")}) {
      char magic[sizeof kFolderMagic] = {};
      uint32_t version = 0;
      uint64_t fileHash = 0;
      std::array<int32_t, 6> fields{};
      Source fileSrc;
      const bool same = std::fread(magic, 1, sizeof magic, f.get()) == sizeof magic &&
                        std::memcmp(magic, kFolderMagic, sizeof magic) == 0 && readPod(f.get(), version) &&
                        version == kFolderVersion && readPod(f.get(), fileHash) && fileHash == hash &&
                        readPod(f.get(), fields) && fields == settingsFields(settings) &&
                        readArray(f.get(), fileSrc.positions) && readArray(f.get(), fileSrc.normals) &&
                        readArray(f.get(), fileSrc.uv) && readArray(f.get(), fileSrc.indices) && fileSrc == src;
      if (same) {
        if (auto map = TexelMap::readFrom(f.get())) {
          ++folderReads_;
          return map;
        }
      }
    }
  }
  auto map = TexelMap::build(mesh, settings);
  ++builds_;
  if (!path.empty()) {
    // Written under a name of this process's own and renamed into place, so a process reading
    // the folder meanwhile sees the whole file or none.
    static std::atomic<uint64_t> serial{0};
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    bool ok = false;
    if (FileHandle f{std::fopen(temp.c_str(), "wb")}) {
      const uint32_t version = kFolderVersion;
      ok = std::fwrite(kFolderMagic, 1, sizeof kFolderMagic, f.get()) == sizeof kFolderMagic &&
           writePod(f.get(), version) && writePod(f.get(), hash) && writePod(f.get(), settingsFields(settings)) &&
           writeArray(f.get(), src.positions) && writeArray(f.get(), src.normals) && writeArray(f.get(), src.uv) &&
           writeArray(f.get(), src.indices) && map->writeTo(f.get());
      ok = std::fclose(f.release()) == 0 && ok;
    }
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) std::filesystem::remove(temp, ec);
  }
  return map;
}

}  // namespace eng
