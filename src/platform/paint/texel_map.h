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
#include <cstdio>
#include <filesystem>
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
  std::span<const TexelKind> kinds() const { return *kinds_; }
  TexelKind kind(int x, int y) const {
    return (*kinds_)[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)];
  }
  // The same, shared: a fraction of the map's size, for whoever needs only to tell covered
  // texels once the map itself is let go.
  const std::shared_ptr<const std::vector<TexelKind>>& sharedKinds() const { return kinds_; }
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

  // The map as bytes in a file and back, exactly (a map read back is equal to the one written);
  // false, or null, on a short write or read.
  bool writeTo(std::FILE* file) const;
  static std::shared_ptr<const TexelMap> readFrom(std::FILE* file);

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
  std::shared_ptr<const std::vector<TexelKind>> kinds_ = std::make_shared<const std::vector<TexelKind>>();
  size_t covered_ = 0;
  PixelRect mappedRect_;
  Bounds bounds_;
  float texelSize_ = 0;
};

// Maps already built, found again by what they were built from (the mesh's points, normals,
// texture coordinates and triangles, and the settings): a case loaded again is a new copy of the
// same mesh, and the bubbles of a pop-it case share one. Maps in use cost the cache nothing
// (their users hold them anyway). Of the maps no one uses any more it keeps the newest in memory
// up to a byte budget smaller than a case's map; the others go out to temporary files (up to a
// budget of their own) and are read back, exactly, when their mesh is loaded again. So a
// finished case's map leaves memory when its surface lets go of it, before the photo and the
// result screen, and the next day's copy of the case does not build it again.
class TexelMapCache {
 public:
  explicit TexelMapCache(size_t maxBytes = kDefaultBytes, size_t maxFileBytes = kDefaultFileBytes)
      : maxBytes_(maxBytes), maxFileBytes_(maxFileBytes) {}
  // Room in memory for the pop-it bubbles' maps and a few small ones, not for a case's (about
  // 20 MB).
  static constexpr size_t kDefaultBytes = size_t{8} << 20;
  static constexpr size_t kDefaultFileBytes = size_t{512} << 20;

  // The one the paint kit uses. When the environment names a folder in TEXEL_MAP_CACHE_DIR it
  // keeps its maps there too (see setFolder): the test programs set it, as each of their many
  // processes would otherwise build the same few maps again.
  static TexelMapCache& shared();

  // A folder that outlives the process: a map built is written there under a content hash of
  // what it was built from, and a map not known in memory is looked for there before it is
  // built. A file that is not exactly such a map (other content, short, damaged) is ignored and
  // the map built; a folder that cannot be written only costs the builds. Empty: none (the
  // default).
  void setFolder(std::filesystem::path folder);
  // Maps found in the folder so far.
  uint64_t folderReads() const;

  // The map for this mesh and these settings: the cached one when the same content was mapped
  // before, else a new one (kept, the oldest going past the budget).
  std::shared_ptr<const TexelMap> get(const Mesh& mesh, const TexelMapSettings& settings);

  void setMaxBytes(size_t maxBytes);
  size_t maxBytes() const;
  // Budget of the files; 0 keeps no map in a file (maps past the memory budget are dropped).
  void setMaxFileBytes(size_t maxFileBytes);
  // Memory held: the maps in memory, in use or not, and what every entry was built from.
  size_t bytes() const;
  // Bytes of the maps in files.
  size_t fileBytes() const;
  // Lets go of the unused maps past the budget now (a user that let go of a map calls it).
  void trim();
  // Maps known, in memory or in a file.
  size_t count() const;
  // Maps built (not found) so far, and read back from a file.
  uint64_t builds() const;
  uint64_t reads() const;
  void clear();

 private:
  struct Source {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> indices;  // of the sub-meshes the settings take, one after the other
    bool operator==(const Source&) const = default;
  };
  struct CloseFile {
    void operator()(std::FILE* f) const;
  };
  struct Entry {
    uint64_t hash = 0;
    TexelMapSettings settings;
    Source source;
    std::shared_ptr<const TexelMap> map;  // null while only in its file
    size_t mapBytes = 0, sourceBytes = 0;
    std::unique_ptr<std::FILE, CloseFile> file;  // the map written out, once it was
  };
  static Source sourceOf(const Mesh& mesh, const TexelMapSettings& settings);
  // The map from the folder, else built (and written to the folder); under the lock.
  std::shared_ptr<const TexelMap> findOrBuild(const Mesh& mesh, const TexelMapSettings& settings, uint64_t hash,
                                              const Source& src);
  void enforce();
  // Writes the entry's map to a file of its own unless it has one; false when it cannot.
  static bool spill(Entry& e);

  mutable std::mutex mutex_;
  size_t maxBytes_;
  size_t maxFileBytes_;
  uint64_t builds_ = 0, reads_ = 0, folderReads_ = 0;
  std::filesystem::path folder_;
  std::list<Entry> entries_;  // newest first
};

}  // namespace eng
