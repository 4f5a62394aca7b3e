#pragma once
// The texel map of a paintable mesh: for every texel of a paint texture that the mesh's
// triangles cover in texture space, the surface point and normal there, in the mesh's own
// (object) space. Stamps work in 3D against this map, so a stamp that straddles a texture seam
// paints the texels of both sides.
//
// Built by rasterising each triangle in texture space at the texture's resolution (texel centres,
// with a fill rule so a texel on an edge shared by two triangles is taken once), then growing a
// padding ring of a few texels around every covered region: a padding texel copies the point
// and normal of the covered texel next to it, so filtering at a chart's edge never shows the
// unpainted colour beyond it.
//
// Layout, chosen for the stamp loop:
// - entries are sorted into small cubes of surface space (cells), and inside a cell by texel
//   index, so a cell holds runs of texels that sit side by side in one texture row; a run's
//   entries are consecutive and its colours consecutive in the texture, so a stamp streams both;
// - cells are grouped into blocks of 8 x 8 x 8 cells; a stamp tests blocks, then cells, then
//   clips each run to its sphere (see stamp_kernel.h);
// - entries sit in slots of lane blocks: eight slots' point x, y, z and normal x, y, z, eight
//   floats each, one 192-byte block on its own three cache lines. Every run starts a block; the
//   slots after a run's end up to the next block stay unused and are never painted.
//
// A map is immutable once built and shared by shared_ptr; a changed mesh gets a new one.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace eng {

struct TexelMapSettings {
  int width = 1024;
  int height = 1024;
  // How texture coordinates outside [0, 1] reach texels: as the renderer samples them.
  TextureWrap wrap = TextureWrap::Repeat;
  // Width in texels of the ring grown around covered regions.
  int padding = 2;
  // Triangles of this sub-mesh only (the one drawn with the paint texture's material slot);
  // -1 takes every sub-mesh.
  int subMesh = -1;
  // Edge of a cell, in texels of surface (about this many texels per run).
  int cellTexels = 32;

  bool operator==(const TexelMapSettings&) const = default;
};

// Consecutive entries [first, first + count) mapping to consecutive texels [texel, texel + count)
// of one row. Every entry's point lies within `slack` of the straight line from the first point
// `a` to the last `b` at its own fraction of the way, which lets a stamp clip the run exactly.
struct TexelRun {
  uint32_t first = 0;
  uint32_t texel = 0;
  uint32_t count = 0;
  float slack = 0;
  Vec3 a{0}, b{0};
};

struct TexelCell {
  Vec3 min{0}, max{0};  // bounds of its entries' points
  uint32_t firstRun = 0, runCount = 0;
};

struct TexelBlock {
  Vec3 min{0}, max{0};
  uint32_t firstCell = 0, cellCount = 0;
};

// The runs once more as arrays (start point, end minus start, slack, count - 1), for clipping
// eight runs at a time; kLanePadding zeros follow the last run, for vector loads past it.
struct TexelRunArrays {
  std::vector<float> ax, ay, az, dx, dy, dz, slack, last;
};

enum class TexelKind : uint8_t { Unmapped = 0, Covered = 1, Padding = 2 };

class TexelMap {
 public:
  static constexpr size_t kLanes = 8;
  static constexpr size_t kBlockFloats = 6 * kLanes;
  static constexpr size_t kLanePadding = 16;

  static std::shared_ptr<const TexelMap> build(const Mesh& mesh, const TexelMapSettings& settings);

  const TexelMapSettings& settings() const { return settings_; }
  int width() const { return settings_.width; }
  int height() const { return settings_.height; }

  // Entries, padding ring included; a texel that several surface points share (overlapping or
  // repeated texture coordinates) has one entry per point. Slots hold the entries, and the
  // unused ones after each run (runs() tell which slots hold entries).
  size_t entryCount() const { return count_; }
  size_t slotCount() const { return slots_; }
  // The lane block holding `slot`: x[8], y[8], z[8], normal x[8], y[8], z[8]. 64-byte aligned.
  const float* laneBlock(size_t slot) const { return data_.get() + (slot / kLanes) * kBlockFloats; }
  Vec3 point(size_t slot) const {
    const float* b = laneBlock(slot);
    const size_t l = slot % kLanes;
    return {b[l], b[kLanes + l], b[2 * kLanes + l]};
  }
  Vec3 normal(size_t slot) const {
    const float* b = laneBlock(slot);
    const size_t l = slot % kLanes;
    return {b[3 * kLanes + l], b[4 * kLanes + l], b[5 * kLanes + l]};
  }
  // Texel index (y * width + x) of the entry in `slot`.
  uint32_t texelOf(size_t slot) const;

  std::span<const TexelRun> runs() const { return runs_; }
  std::span<const TexelCell> cells() const { return cells_; }
  std::span<const TexelBlock> blocks() const { return blocks_; }
  const TexelRunArrays& runArrays() const { return runArrays_; }

  // Per texel (y * width + x): covered by a triangle, padding, or neither.
  std::span<const TexelKind> kinds() const { return kinds_; }
  TexelKind kind(int x, int y) const {
    return kinds_[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)];
  }
  // Texels covered by triangles (each counted once), padding excluded.
  size_t coveredCount() const { return covered_; }
  // Smallest rectangle holding every covered or padding texel.
  PixelRect mappedRect() const { return mappedRect_; }
  // Bounds of the entries' points (object space).
  Bounds bounds() const { return bounds_; }
  // Heap bytes the map holds.
  size_t bytes() const;
  // Mean edge of a texel on the surface, object units.
  float texelSize() const { return texelSize_; }

 private:
  TexelMapSettings settings_;
  size_t count_ = 0;
  size_t slots_ = 0;
  struct FreeAligned {
    void operator()(float* p) const;
  };
  std::unique_ptr<float[], FreeAligned> data_;
  std::vector<TexelRun> runs_;
  std::vector<TexelCell> cells_;
  std::vector<TexelBlock> blocks_;
  TexelRunArrays runArrays_;
  std::vector<TexelKind> kinds_;
  size_t covered_ = 0;
  PixelRect mappedRect_;
  Bounds bounds_;
  float texelSize_ = 0;
};

// Maps already built, found again by what they were built from (the mesh's points, normals,
// texture coordinates and triangles, and the settings): a case loaded again is a new copy of the
// same mesh, and the bubbles of a pop-it case share one. Holds the newest maps up to a byte
// budget; a map still in use lives on with its users when it leaves the cache.
class TexelMapCache {
 public:
  explicit TexelMapCache(size_t maxBytes = kDefaultBytes) : maxBytes_(maxBytes) {}
  // Room for the map of a 1024 x 1024 case and the pop-it bubbles' maps.
  static constexpr size_t kDefaultBytes = size_t{24} << 20;

  // The one the paint kit uses.
  static TexelMapCache& shared();

  // The map for this mesh and these settings: the cached one when the same content was mapped
  // before, else a new one (kept, the oldest going past the budget).
  std::shared_ptr<const TexelMap> get(const Mesh& mesh, const TexelMapSettings& settings);

  void setMaxBytes(size_t maxBytes);
  size_t maxBytes() const;
  size_t bytes() const;
  size_t count() const;
  // Maps built (not found) so far.
  uint64_t builds() const;
  void clear();

 private:
  struct Source {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> indices;  // of the sub-meshes the settings take, one after the other
    bool operator==(const Source&) const = default;
  };
  struct Entry {
    uint64_t hash = 0;
    TexelMapSettings settings;
    Source source;
    std::shared_ptr<const TexelMap> map;
    size_t bytes = 0;
  };
  static Source sourceOf(const Mesh& mesh, const TexelMapSettings& settings);
  void enforce();

  mutable std::mutex mutex_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  uint64_t builds_ = 0;
  std::list<Entry> entries_;  // newest first
};

}  // namespace eng
