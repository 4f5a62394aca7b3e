/*
 * Checks the generated meshes and the pop-it layouts by their numbers alone, without a world or a
 * renderer. Each mesh goes first through ExpectWellFormed, which covers what the meshes have in
 * common, and then through checks of its own size and sub-mesh count. The phone case gets more,
 * because it is painted through its texture coordinates: UvCoverage rasterises its triangles over
 * texture space to show that no two share a spot. The layouts are plain circles, checked against
 * the case's outline, the camera bump and each other.
 */
#include "content/meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using eng::Mesh;
using eng::Vec2;
using eng::Vec3;

// Every triangle of every sub-mesh has some area, and texture coordinates stay in [0, 1].
void ExpectWellFormed(const Mesh& m, const std::string& what) {
  // A failed ASSERT here leaves only this helper, and the calling test runs on; `what` tells which
  // mesh a message is about.
  ASSERT_TRUE(m.isValid()) << what;
  ASSERT_GT(m.triangleCount(), 0u) << what;
  // The loops below look up normals by position index, so the counts must agree before anything is
  // read.
  ASSERT_EQ(m.normals().size(), m.vertexCount()) << what;
  ASSERT_EQ(m.uv0().size(), m.vertexCount()) << what;
  for (Vec2 uv : m.uv0()) {
    EXPECT_GE(uv.x, 0.f) << what;
    EXPECT_LE(uv.x, 1.f) << what;
    EXPECT_GE(uv.y, 0.f) << what;
    EXPECT_LE(uv.y, 1.f) << what;
  }
  for (Vec3 n : m.normals()) EXPECT_NEAR(glm::length(n), 1.f, 1e-3f) << what;
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& idx = m.triangleIndices(s);
    EXPECT_FALSE(idx.empty()) << what << " sub-mesh " << s;
    for (size_t t = 0; t < idx.size(); t += 3) {
      const Vec3 a = m.positions()[idx[t]], b = m.positions()[idx[t + 1]], c = m.positions()[idx[t + 2]];
      // The cross product is twice the triangle's area long and points to the side from which a,
      // b, c run counter-clockwise, so one vector serves both the area check and the winding
      // check.
      const Vec3 g = glm::cross(b - a, c - a);
      EXPECT_GT(glm::length(g), 0.f) << what << " triangle " << t / 3;
      // Faces along their vertex normals (the renderer may cull by winding).
      const Vec3 n = m.normals()[idx[t]] + m.normals()[idx[t + 1]] + m.normals()[idx[t + 2]];
      // Only the sign matters, so the summed normals need no normalising.
      EXPECT_GE(glm::dot(g, n), 0.f) << what << " triangle " << t / 3;
    }
  }
}

// How many triangles cover each cell centre of a grid over texture space.
std::vector<int> UvCoverage(const Mesh& m, int grid) {
  std::vector<int> cover(static_cast<size_t>(grid * grid), 0);
  // Only the first sub-mesh is counted, which is the whole of the phone case.
  const auto& idx = m.triangleIndices(0);
  const auto& uv = m.uv0();
  for (size_t t = 0; t < idx.size(); t += 3) {
    const Vec2 a = uv[idx[t]], b = uv[idx[t + 1]], c = uv[idx[t + 2]];
    // Twice the signed area; the sign is kept because it cancels in the weights below, so
    // triangles of either winding count.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // The weights divide by this area, so a triangle that collapses in texture space is skipped.
    if (std::abs(area) < 1e-12f) continue;
    const Vec2 lo = glm::min(a, glm::min(b, c)) * static_cast<float>(grid);
    const Vec2 hi = glm::max(a, glm::max(b, c)) * static_cast<float>(grid);
    // The box is widened by a cell on each side and clamped to the grid: with lo.y at 10.4 the
    // rows start at 9, with 0.3 at 0.
    for (int y = std::max(0, static_cast<int>(lo.y) - 1); y <= std::min(grid - 1, static_cast<int>(hi.y) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(lo.x) - 1); x <= std::min(grid - 1, static_cast<int>(hi.x) + 1); ++x) {
        const Vec2 p{(static_cast<float>(x) + 0.5f) / static_cast<float>(grid),
                     (static_cast<float>(y) + 0.5f) / static_cast<float>(grid)};
        // Barycentric weights: each is the share of the area facing one corner, and all three are
        // positive only inside the triangle.
        const float w0 = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
        const float w1 = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
        const float w2 = 1 - w0 - w1;
        // Strictly inside: a centre on a shared edge counts for neither side.
        if (w0 > 1e-5f && w1 > 1e-5f && w2 > 1e-5f) ++cover[static_cast<size_t>(y * grid + x)];
      }
  }
  return cover;
}

TEST(PhoneCaseMesh, HasTheCaseMeasuresAndABumpOnTheBack) {
  const auto c = cc::MakePhoneCaseMesh();
  ExpectWellFormed(*c, "case");
  EXPECT_EQ(c->subMeshCount(), 1);
  const eng::Bounds b = c->bounds();
  EXPECT_NEAR(b.size().x, cc::kCaseWidth, 1e-4f);
  EXPECT_NEAR(b.size().y, cc::kCaseHeight, 1e-4f);
  // The body reaches equally far to both sides of z = 0; the bump adds height on the +z side only.
  EXPECT_NEAR(b.min.z, -cc::kCaseBackZ, 1e-4f);
  EXPECT_NEAR(b.max.z, cc::kCaseBackZ + cc::kCameraBumpHeight, 1e-4f);
  // The highest points are the bump's top, in the top half.
  for (size_t i = 0; i < c->vertexCount(); ++i) {
    // The margin keeps vertices of the back itself, at exactly kCaseBackZ, from counting as bump.
    if (c->positions()[i].z > cc::kCaseBackZ + 1e-4f) {
      EXPECT_GT(c->positions()[i].y, 0.3f);
    }
  }
}

TEST(PhoneCaseMesh, TextureIslandsDoNotOverlapAndUseTheSheet) {
  const auto c = cc::MakePhoneCaseMesh();
  const int grid = 256;
  // A 256 grid samples 65536 cell centres, so the sheet check below needs more than 32768 of them
  // covered.
  const auto cover = UvCoverage(*c, grid);
  int used = 0, twice = 0;
  for (int n : cover) {
    used += n > 0;
    twice += n > 1;
  }
  EXPECT_EQ(twice, 0);
  // The back alone is about 0.47 x 0.96 of the sheet; everything together well over half.
  EXPECT_GT(used, grid * grid / 2);

  // Every triangle keeps its orientation in texture space the same as seen from outside,
  // which rules out islands folded over themselves.
  const auto& idx = c->triangleIndices(0);
  int flipped = 0, positive = 0;
  for (size_t t = 0; t < idx.size(); t += 3) {
    const Vec2 a = c->uv0()[idx[t]], b = c->uv0()[idx[t + 1]], d = c->uv0()[idx[t + 2]];
    const float area = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
    (area > 0 ? positive : flipped) += 1;
  }
  // Either sign passes as long as all agree. A triangle with zero texture area counts as flipped,
  // so it fails beside positive ones.
  EXPECT_TRUE(flipped == 0 || positive == 0) << flipped << " of " << idx.size() / 3 << " flipped";
}

TEST(PhoneCaseMesh, BackIslandMapsTheBackUpright) {
  // A point high on the back lands high in texture space, a point on the right lands left
  // (the back is seen from +z, so the picture is mirrored into the player's view).
  const auto c = cc::MakePhoneCaseMesh();
  Vec2 top{0}, right{0};
  float bestTop = -1, bestRight = -1;
  for (size_t i = 0; i < c->vertexCount(); ++i) {
    const Vec3 p = c->positions()[i];
    // Keeps flat back vertices only: the bump's top lies higher, and a vertex at this height with
    // a tilted normal may belong to another island.
    if (std::abs(p.z - cc::kCaseBackZ) > 1e-5f || c->normals()[i].z < 0.99f) continue;
    // On a tie the first vertex wins, so its other coordinate is arbitrary; that is why only top.y
    // and right.x are checked.
    if (p.y > bestTop) bestTop = p.y, top = c->uv0()[i];
    if (p.x > bestRight) bestRight = p.x, right = c->uv0()[i];
  }
  EXPECT_GT(top.y, 0.9f);
  EXPECT_LT(right.x, 0.1f);
}

TEST(PropMeshes, AreWellFormedWithSensibleSizes) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    // Each sub-mesh takes its own material slot, so a changed count would shift what materials
    // land on.
    int subMeshes;
    float minSize, maxSize;  // largest extent, world units
  };
  const std::vector<Case> cases = {
      {"lens", cc::MakeCameraLensMesh, 1, 0.1f, 0.3f},
      {"overlay", cc::MakeBackOverlayMesh, 1, 1.5f, 1.7f},
      {"bubble", [] { return cc::MakePopItBubbleMesh(0.05f, 0.025f); }, 1, 0.09f, 0.11f},
      {"table", [] { return cc::MakeTableMesh(); }, 1, 5.9f, 6.1f},
      {"mat", cc::MakeCraftMatMesh, 1, 2.5f, 3.f},
      {"rack", cc::MakeRackMesh, 1, 0.8f, 1.f},
      {"spray can", cc::MakeSprayCanMesh, 2, 0.4f, 0.6f},
      {"glitter", cc::MakeGlitterShakerMesh, 2, 0.15f, 0.35f},
      {"cotton", cc::MakeWetCottonMesh, 1, 0.2f, 0.35f},
      {"tank", cc::MakeWaterTankMesh, 2, 1.f, 1.3f},
      {"acrylic pen", cc::MakeAcrylicPenMesh, 2, 0.3f, 0.45f},
      {"pen", cc::MakePenMesh, 1, 0.3f, 0.45f},
      {"dryer", cc::MakeDryerMesh, 2, 0.3f, 0.6f},
      {"ring", cc::MakeKeyRingMesh, 1, 0.05f, 0.1f},
      {"link", cc::MakeChainLinkMesh, 1, 0.02f, 0.05f},
      {"paint pot", cc::MakePaintPotMesh, 2, 0.2f, 0.26f},
      {"brush cup", cc::MakeBrushCupMesh, 2, 0.4f, 0.55f},
      {"palette", cc::MakePaintPaletteMesh, 5, 0.5f, 0.7f},
      {"plant", cc::MakePlantMesh, 2, 0.3f, 0.6f},
      {"acrylic box", cc::MakeAcrylicBoxMesh, 1, 0.6f, 0.66f},
      {"paint ball", cc::MakePaintBallMesh, 1, 0.1f, 0.12f},
  };
  for (const Case& c : cases) {
    const auto m = c.make();
    ExpectWellFormed(*m, c.name);
    EXPECT_EQ(m->subMeshCount(), c.subMeshes) << c.name;
    const Vec3 size = m->bounds().size();
    // The largest extent does not depend on which axis a prop is modelled along.
    const float largest = std::max(size.x, std::max(size.y, size.z));
    EXPECT_GE(largest, c.minSize) << c.name;
    EXPECT_LE(largest, c.maxSize) << c.name;
  }
}

TEST(PropMeshes, CharmsStrapsAndIconsAreSmallAndWellFormed) {
  // Walks the enum by value, so shapes placed after the one named here would not be visited.
  for (int i = 0; i <= static_cast<int>(cc::CharmShape::IceCreamCone); ++i) {
    const auto m = cc::MakeCharmMesh(static_cast<cc::CharmShape>(i));
    ExpectWellFormed(*m, "charm " + std::to_string(i));
    const Vec3 s = m->bounds().size();
    EXPECT_LT(std::max(s.x, std::max(s.y, s.z)), 0.25f) << i;
    EXPECT_GT(std::max(s.x, std::max(s.y, s.z)), 0.05f) << i;
  }
  for (auto style : {cc::StrapStyle::Beads, cc::StrapStyle::Chain, cc::StrapStyle::Cord}) {
    const auto m = cc::MakeStrapMesh(style);
    ExpectWellFormed(*m, "strap");
    EXPECT_NEAR(m->bounds().max.y, 0.f, 0.05f);  // hangs from its top
    EXPECT_LT(m->bounds().min.y, -0.8f);
  }
  for (int i = 0; i <= static_cast<int>(cc::Icon3DShape::Butterfly); ++i) {
    const auto m = cc::MakeIcon3DMesh(static_cast<cc::Icon3DShape>(i));
    ExpectWellFormed(*m, "icon " + std::to_string(i));
    const eng::Bounds b = m->bounds();
    // Depth is left out: the wider of width and height must lie between 0.14 and 0.22.
    EXPECT_NEAR(std::max(b.size().x, b.size().y), 0.18f, 0.04f) << i;
    EXPECT_GE(b.min.z, -0.03f) << i;  // rests on the back, not sunk into it
  }
}

TEST(PopItLayouts, FitTheBackWithoutTouching) {
  using cc::PopItShape;
  // The shapes are listed by hand, so a new one needs adding here to be checked.
  for (PopItShape shape : {PopItShape::Grid, PopItShape::Heart, PopItShape::Rainbow, PopItShape::Star,
                           PopItShape::Round, PopItShape::Bear}) {
    const cc::PopItLayout l = cc::MakePopItLayout(shape);
    const int n = static_cast<int>(l.centers.size());
    EXPECT_GE(n, 24) << static_cast<int>(shape);
    EXPECT_LE(n, 40) << static_cast<int>(shape);
    for (size_t i = 0; i < l.centers.size(); ++i) {
      const Vec2 p = l.centers[i];
      // Centre offset plus radius keeps the whole bubble, not just its centre, within the half
      // width.
      EXPECT_LE(std::abs(p.x) + l.radius, cc::kCaseWidth / 2);
      EXPECT_LE(std::abs(p.y) + l.radius, cc::kCaseHeight / 2);
      // Clear of the camera bump.
      const Vec2 d = glm::abs(p - cc::kCameraBumpCenter);
      // The bump's square is grown by the radius, and a centre clears it by being outside on
      // either axis. This is stricter than a true circle test near the corners.
      EXPECT_FALSE(d.x < cc::kCameraBumpSize / 2 + l.radius && d.y < cc::kCameraBumpSize / 2 + l.radius);
      // Starting at i + 1 compares each pair once and never a bubble with itself.
      for (size_t j = i + 1; j < l.centers.size(); ++j)
        EXPECT_GE(glm::length(p - l.centers[j]), 2 * l.radius) << static_cast<int>(shape);
    }
  }
}

}  // namespace
