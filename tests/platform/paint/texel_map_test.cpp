#include "platform/paint/texel_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "paint_fixture.h"
#include "support/temp_folder.h"

namespace eng {
namespace {
using namespace paint_test;

TexelMapSettings sized(int w, int h, int padding = 0) {
  TexelMapSettings s;
  s.width = w;
  s.height = h;
  s.padding = padding;
  return s;
}

// Entry slots by texel, for looking texels up.
std::multimap<uint32_t, size_t> byTexel(const TexelMap& map) {
  std::multimap<uint32_t, size_t> out;
  forEachEntry(map, [&](size_t slot, uint32_t texel) { out.emplace(texel, slot); });
  return out;
}

// A square split along its diagonal, at sizes where texel centres fall exactly on the diagonal
// (square textures) and where they do not: every texel once, at the point its centre maps to.
TEST(TexelMap, EveryTexelOfASplitSquareMapsOnceToItsOwnPoint) {
  const Patch patch{{-1, -0.5f}, {1, 0.5f}};
  const auto mesh = makePatches({patch});
  for (auto [w, h] : {std::pair{16, 16}, std::pair{33, 20}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const auto map = TexelMap::build(*mesh, sized(w, h));
    ASSERT_EQ(map->entryCount(), static_cast<size_t>(w * h));
    EXPECT_EQ(map->coveredCount(), static_cast<size_t>(w * h));
    const auto entries = byTexel(*map);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto t = static_cast<uint32_t>(y * w + x);
        ASSERT_EQ(entries.count(t), 1u) << x << "," << y;
        const size_t e = entries.find(t)->second;
        const Vec2 uv{(x + 0.5f) / w, (y + 0.5f) / h};
        const Vec3 want = patch.pointAt(uv);
        EXPECT_NEAR(map->point(e).x, want.x, 1e-5f);
        EXPECT_NEAR(map->point(e).y, want.y, 1e-5f);
        EXPECT_NEAR(map->normal(e).z, -1.0f, 1e-6f);
      }
  }
}

// Two islands in texture space; around each a ring exactly `padding` texels wide copies the
// nearest covered texel's point, and beyond it nothing is mapped.
TEST(TexelMap, IslandsGrowAPaddingRingOfTheGivenWidth) {
  // Islands on texel boundaries of a 32 x 32 texture: [4, 12) x [4, 12) and [20, 28) x [8, 16).
  const Patch a{{0, 0}, {1, 1}, 0, {4 / 32.f, 4 / 32.f}, {12 / 32.f, 12 / 32.f}};
  const Patch b{{1, 0}, {2, 1}, 0, {20 / 32.f, 8 / 32.f}, {28 / 32.f, 16 / 32.f}};
  const auto map = TexelMap::build(*makePatches({a, b}), sized(32, 32, 2));
  EXPECT_EQ(map->coveredCount(), 2u * 64u);
  auto ring = [](int x, int y, int x0, int y0) {  // Chebyshev distance outside an 8 x 8 island
    const int dx = std::max({x0 - x, x - (x0 + 7), 0}), dy = std::max({y0 - y, y - (y0 + 7), 0});
    return std::max(dx, dy);
  };
  const auto entries = byTexel(*map);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d = std::min(ring(x, y, 4, 4), ring(x, y, 20, 8));
      const TexelKind want = d == 0 ? TexelKind::Covered : d <= 2 ? TexelKind::Padding : TexelKind::Unmapped;
      ASSERT_EQ(map->kind(x, y), want) << x << "," << y;
    }
  // Left of island a's first column: the padding texel carries the point of the covered texel beside it.
  const size_t pad = entries.find(static_cast<uint32_t>(6 * 32 + 3))->second;
  const size_t edge = entries.find(static_cast<uint32_t>(6 * 32 + 4))->second;
  EXPECT_EQ(map->point(pad), map->point(edge));
  EXPECT_EQ(map->mappedRect(), (PixelRect{2, 2, 28, 16}));
}

// Texture coordinates running over [0, 2] in v with a repeating texture: each texel stands for
// two surface points, one per repeat, as the renderer shows it.
TEST(TexelMap, RepeatedCoordinatesGiveATexelOneEntryPerSurfacePoint) {
  const Patch tall{{0, 0}, {1, 2}, 0, {0, 0}, {1, 2}};
  auto settings = sized(8, 8);
  const auto map = TexelMap::build(*makePatches({tall}), settings);
  EXPECT_EQ(map->entryCount(), 2u * 64u);
  EXPECT_EQ(map->coveredCount(), 64u);
  const auto entries = byTexel(*map);
  auto range = entries.equal_range(static_cast<uint32_t>(3 * 8 + 5));
  std::vector<float> ys;
  for (auto it = range.first; it != range.second; ++it) ys.push_back(map->point(it->second).y);
  std::sort(ys.begin(), ys.end());
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_NEAR(ys[0], 3.5f / 8, 1e-5f);
  EXPECT_NEAR(ys[1], 1 + 3.5f / 8, 1e-5f);

  settings.wrap = TextureWrap::Clamp;  // clamped: only the first repeat reaches texels
  EXPECT_EQ(TexelMap::build(*makePatches({tall}), settings)->entryCount(), 64u);
}

// Runs hold consecutive texels of one row and stay within their slack of their end points' line.
TEST(TexelMap, RunsAreRowSegmentsWithinTheirSlack) {
  const auto map = TexelMap::build(*makeBentSheet(12), sized(96, 96, 2));
  size_t total = 0;
  for (const TexelRun& r : map->runs()) {
    total += r.count;
    EXPECT_EQ(r.texel / 96, (r.texel + r.count - 1) / 96);
    for (uint32_t k = 0; k < r.count; ++k) {
      EXPECT_EQ(map->texelOf(r.first + k), r.texel + k);
      const float t = r.count > 1 ? static_cast<float>(k) / static_cast<float>(r.count - 1) : 0;
      EXPECT_LE(glm::length(map->point(r.first + k) - (r.a + (r.b - r.a) * t)), r.slack);
    }
  }
  EXPECT_EQ(total, map->entryCount());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {
using namespace paint_test;

bool sameMap(const TexelMap& a, const TexelMap& b) {
  if (a.entryCount() != b.entryCount() || a.slotCount() != b.slotCount() || a.coveredCount() != b.coveredCount())
    return false;
  if (!std::equal(a.kinds().begin(), a.kinds().end(), b.kinds().begin())) return false;
  for (size_t slot = 0; slot < a.slotCount(); ++slot)
    if (a.point(slot) != b.point(slot) || a.normal(slot) != b.normal(slot)) return false;
  return a.runs().size() == b.runs().size() && a.mappedRect() == b.mappedRect();
}

// A copy of a mesh already mapped (a case loaded again) takes the map made for the first; a
// mesh that differs in anything the map is made from gets its own, equal to a fresh build.
TEST(TexelMapCache, ACopyOfAMappedMeshTakesItsMapAndAnyChangeTakesANewOne) {
  TexelMapCache cache;
  const auto mesh = makeBentSheet(6);
  const TexelMapSettings s = [] {
    TexelMapSettings t;
    t.width = t.height = 64;
    return t;
  }();
  const auto first = cache.get(*mesh, s);
  const Mesh copy = *mesh;
  EXPECT_EQ(cache.get(copy, s), first);
  EXPECT_EQ(cache.builds(), 1u);

  auto moved = std::make_shared<Mesh>(*mesh);
  std::vector<Vec3> pos = moved->positions();
  pos[0].z += 0.01f;
  moved->setPositions(pos);
  auto turned = std::make_shared<Mesh>(*mesh);
  std::vector<Vec3> nor = turned->normals();
  nor[0] = -nor[0];
  turned->setNormals(nor);
  TexelMapSettings padded = s;
  padded.padding = 3;
  struct Case {
    const char* what;
    const Mesh& mesh;
    TexelMapSettings settings;
  };
  for (const Case& c : {Case{"a point moved", *moved, s}, Case{"a normal turned", *turned, s},
                        Case{"another padding", *mesh, padded}}) {
    SCOPED_TRACE(c.what);
    const auto map = cache.get(c.mesh, c.settings);
    EXPECT_NE(map, first);
    EXPECT_TRUE(sameMap(*map, *TexelMap::build(c.mesh, c.settings)));
  }
  EXPECT_EQ(cache.builds(), 4u);
  EXPECT_TRUE(sameMap(*first, *TexelMap::build(*mesh, s)));
}

// Three sheets alike but for where they stand: maps of one size.
std::shared_ptr<Mesh> sheetAt(float z) {
  auto m = makeBentSheet(5);
  std::vector<Vec3> pos = m->positions();
  for (Vec3& p : pos) p.z += z;
  m->setPositions(pos);
  return m;
}

// Maps in use stay in memory whatever the budget; of the unused ones the newest stay within it
// and the rest leave memory for their files, from which the next copy of their mesh reads them
// back exactly, without building; a map its last user let go of leaves at the next trim.
TEST(TexelMapCache, UnusedMapsPastTheBudgetLeaveMemoryOldestFirstAndComeBackFromTheirFiles) {
  TexelMapCache cache;
  TexelMapSettings s;
  s.width = s.height = 64;
  const auto a = sheetAt(0), b = sheetAt(1), c = sheetAt(2);
  auto mapA = cache.get(*a, s);
  const size_t one = cache.bytes();
  std::weak_ptr<const TexelMap> mapB = cache.get(*b, s);
  std::weak_ptr<const TexelMap> mapC = cache.get(*c, s);
  EXPECT_EQ(cache.count(), 3u);
  EXPECT_EQ(cache.fileBytes(), 0u);

  cache.setMaxBytes(one);  // room for one unused map: c, the newer
  EXPECT_TRUE(mapB.expired());
  EXPECT_FALSE(mapC.expired());
  EXPECT_EQ(cache.count(), 3u) << "b is in its file";
  EXPECT_GT(cache.fileBytes(), 0u);
  EXPECT_LT(cache.bytes(), 3 * one);
  EXPECT_EQ(cache.get(*a, s), mapA) << "in use, so kept past the budget";

  const auto backB = cache.get(*b, s);
  EXPECT_EQ(cache.builds(), 3u);
  EXPECT_EQ(cache.reads(), 1u);
  EXPECT_TRUE(sameMap(*backB, *TexelMap::build(*b, s)));

  std::weak_ptr<const TexelMap> lastA = mapA;
  mapA.reset();
  cache.trim();
  EXPECT_FALSE(lastA.expired()) << "a, unused now, was asked for after c and fills the budget";
  EXPECT_TRUE(mapC.expired());
  EXPECT_TRUE(sameMap(*cache.get(*c, s), *TexelMap::build(*c, s)));
  EXPECT_EQ(cache.builds(), 3u);
  EXPECT_EQ(cache.reads(), 2u);
  EXPECT_FALSE(lastA.expired()) << "the cache lets go only when trimmed";
  cache.trim();
  EXPECT_TRUE(lastA.expired()) << "c, asked for last, fills the budget now";

  cache.clear();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
  EXPECT_EQ(cache.fileBytes(), 0u);
}

// Without room for files, a map past the memory budget is dropped and built again when needed.
TEST(TexelMapCache, WithoutRoomForFilesAMapPastTheBudgetIsBuiltAgain) {
  TexelMapCache cache(0, 0);
  TexelMapSettings s;
  s.width = s.height = 64;
  const auto a = sheetAt(0);
  std::weak_ptr<const TexelMap> first = cache.get(*a, s);
  cache.trim();
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.fileBytes(), 0u);
  EXPECT_TRUE(sameMap(*cache.get(*a, s), *TexelMap::build(*a, s)));
  EXPECT_EQ(cache.builds(), 2u);
  EXPECT_EQ(cache.reads(), 0u);
}

// The default budget keeps the pop-it bubbles' maps in memory but not a case's, so a finished
// case's map leaves memory once its surface lets go of it.
TEST(TexelMapCache, TheDefaultBudgetKeepsNoCaseSizedMapInMemoryOnceUnused) {
  TexelMapCache cache;
  TexelMapSettings s;
  s.width = s.height = 1024;
  std::weak_ptr<const TexelMap> map = cache.get(*makeBentSheet(24), s);
  cache.trim();
  EXPECT_TRUE(map.expired());
  EXPECT_LT(cache.bytes(), size_t{1} << 20);
  s.width = s.height = 128;
  std::weak_ptr<const TexelMap> small = cache.get(*makeBentSheet(6), s);
  cache.trim();
  EXPECT_FALSE(small.expired());
}

// A folder of maps outlives the cache that wrote it: a later process (a new cache) reads the
// map of the same mesh back, equal to a fresh build, instead of building it; a mesh or size that
// differs, or a file that is not exactly a map, costs a build and gives that build's map.
TEST(TexelMapCache, AFolderOfMapsServesLaterCachesOnlyTheMapsOfTheirOwnContent) {
  cc::test::TempFolder folder("texel-maps");
  TexelMapSettings s;
  s.width = s.height = 64;
  const auto mesh = sheetAt(0);
  {
    TexelMapCache writer;
    writer.setFolder(folder.path);
    writer.get(*mesh, s);
    EXPECT_EQ(writer.builds(), 1u);
    EXPECT_EQ(writer.folderReads(), 0u);
  }
  ASSERT_EQ(folder.files().size(), 1u) << "one file a map, no temporary left";

  const Mesh copy = *mesh;
  const auto moved = sheetAt(0.5f);
  TexelMapSettings larger = s;
  larger.width = larger.height = 128;
  const auto damage = [&](std::uintmax_t keep) {
    for (const auto& e : std::filesystem::directory_iterator(folder.path)) std::filesystem::resize_file(e.path(), keep);
  };
  struct Case {
    const char* what;
    const Mesh& mesh;
    TexelMapSettings settings;
    std::function<void()> before;
    bool read;
  };
  const std::vector<Case> cases = {
      {"a copy of the mesh", copy, s, nullptr, true},
      {"a point moved", *moved, s, nullptr, false},
      {"a larger map", *mesh, larger, nullptr, false},
      {"its file cut short", *mesh, s, [&] { damage(100); }, false},
      {"the file written again by that build", *mesh, s, nullptr, true},
      {"its file emptied", *mesh, s, [&] { damage(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    TexelMapCache reader;
    reader.setFolder(folder.path);
    const auto map = reader.get(c.mesh, c.settings);
    EXPECT_EQ(reader.folderReads(), c.read ? 1u : 0u);
    EXPECT_EQ(reader.builds(), c.read ? 0u : 1u);
    EXPECT_TRUE(sameMap(*map, *TexelMap::build(c.mesh, c.settings)));
  }
}

// A folder that cannot be made costs only the builds.
TEST(TexelMapCache, AFolderThatCannotBeWrittenStillGivesBuiltMaps) {
  cc::test::TempFolder folder("texel-maps");
  std::ofstream(folder.path / "a-file") << "not a folder";
  TexelMapSettings s;
  s.width = s.height = 64;
  const auto mesh = sheetAt(0);
  for (int round = 0; round < 2; ++round) {
    TexelMapCache cache;
    cache.setFolder(folder.path / "a-file" / "maps");
    EXPECT_TRUE(sameMap(*cache.get(*mesh, s), *TexelMap::build(*mesh, s)));
    EXPECT_EQ(cache.builds(), 1u);
  }
}

}  // namespace
}  // namespace eng
