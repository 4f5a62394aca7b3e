/*
 * Casts rays at box, sphere and mesh colliders and checks the distance, point, normal and object
 * that come back. Each test builds its own World, adds Physics to it, gives objects colliders and
 * then casts, so no state passes between tests. Rays are cast right after objects are placed,
 * moved or switched off, with no world step in between; the single step, in the last test, is
 * there to free a destroyed object. The table of shapes covers how transforms carry over to
 * colliders, while the later tests cover mesh data, limits, layers and lifetime.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace eng {
namespace {

// Starts at the world origin with a unit direction, so for an object centred on the z axis the
// expected distance is simply the z of its near face.
constexpr Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};

// Compares each component within an absolute tolerance, since turned and scaled transforms leave
// rounding errors. A failure is reported at these lines and not at the caller's.
void expectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One row of the shape table. The expected normal is in world space and points back against the
// ray; the expected hit point is not listed because the test derives it from ray and distance.
struct ShapeCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* name;
  // Fills an empty World that already has its Physics. The object to be hit must be called
  // "shape", because the test checks that name; helpers such as a parent need another one.
  std::function<void(World&)> build;
  Ray ray;
  float distance;
  Vec3 normal;
};

class ColliderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ColliderShapes, HitWhereTheObjectsWorldTransformPutsThem) {
  World w;
  Physics& physics = w.addSystem<Physics>(w);
  GetParam().build(w);
  const auto hit = physics.raycast(GetParam().ray);
  // Stops here on a miss, as the lines below read through the hit.
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, GetParam().distance, 1e-4f);
  expectVec(hit->point, GetParam().ray.at(GetParam().distance));
  expectVec(hit->normal, GetParam().normal);
  EXPECT_EQ(hit->object()->name(), "shape");
}

INSTANTIATE_TEST_SUITE_P(Physics, ColliderShapes,
                         ::testing::Values(ShapeCase{"Box",
                                                     [](World& w) {
                                                       auto& o = w.createObject("shape");
                                                       o.setPosition({0, 0, 5});
                                                       // Size is the full edge length: 2 around z = 5 puts
                                                       // the near face at 4.
                                                       o.addComponent<BoxCollider>().size = Vec3(2);
                                                     },
                                                     kAlongZ,
                                                     4,
                                                     {0, 0, -1}},
                                           ShapeCase{"BoxStretchedAlongTheRay",
                                                     [](World& w) {
                                                       auto& o = w.createObject("shape");
                                                       o.setPosition({0, 0, 5});
                                                       // The collider keeps its default edge of 1, which
                                                       // the scale stretches to 4 along z, so the box spans
                                                       // z 3..7.
                                                       o.setLocalScale(Vec3(1, 1, 4));
                                                       o.addComponent<BoxCollider>();
                                                     },
                                                     kAlongZ,
                                                     3,
                                                     {0, 0, -1}},
                                           ShapeCase{"BoxUnderATurnedAndUnevenlyScaledParent",
                                                     [](World& w) {
                                                       // The parent's x axis, stretched twice, is turned onto the
                                                       // world's -z: the box, offset along it, spans z 8..10.
                                                       auto& parent = w.createObject("parent");
                                                       parent.setPosition({0, 0, 10});
                                                       parent.setLocalEuler({0, 90, 0});
                                                       parent.setLocalScale(Vec3(2, 1, 1));
                                                       auto& o = w.createObject("shape", &parent);
                                                       o.addComponent<BoxCollider>().center = Vec3(0.5f, 0, 0);
                                                     },
                                                     kAlongZ,
                                                     8,
                                                     {0, 0, -1}},
                                           ShapeCase{"BoxHitFromTheSide",
                                                     [](World& w) {
                                                       auto& o = w.createObject("shape");
                                                       o.setPosition({0, 3, 0});
                                                       // The quarter turn about z lays the box's long x
                                                       // axis, 4 units, along the world's y. Centred at y =
                                                       // 3 it spans 1..5, and the ray starting at y = -5
                                                       // meets it after 6.
                                                       o.setLocalEuler({0, 0, 90});
                                                       o.addComponent<BoxCollider>().size = Vec3(4, 2, 2);
                                                     },
                                                     Ray{{0, -5, 0}, {0, 1, 0}},
                                                     6,
                                                     {0, -1, 0}},
                                           ShapeCase{"SphereGrowsWithTheLargestScaleAxis",
                                                     [](World& w) {
                                                       auto& o = w.createObject("shape");
                                                       o.setPosition({0, 0, 10});
                                                       // A sphere stays a sphere under uneven scale: the
                                                       // default radius 0.5 times the largest factor, 3,
                                                       // gives 1.5, so the hit is at 10 - 1.5 = 8.5 even
                                                       // though z itself is not scaled.
                                                       o.setLocalScale(Vec3(1, 3, 1));
                                                       o.addComponent<SphereCollider>();
                                                     },
                                                     kAlongZ,
                                                     8.5f,
                                                     {0, 0, -1}},
                                           ShapeCase{"SphereCentreFollowsTheScale",
                                                     [](World& w) {
                                                       auto& o = w.createObject("shape");
                                                       o.setPosition({0, 0, 10});
                                                       o.setLocalScale(2.0f);
                                                       auto& s = o.addComponent<SphereCollider>();
                                                       // The centre is in the object's own space and is
                                                       // scaled too: -1 becomes -2, which puts the sphere
                                                       // at z = 8. Its radius grows from 1 to 2, so the ray
                                                       // meets it at 6.
                                                       s.center = Vec3(0, 0, -1);
                                                       s.radius = 1;
                                                     },
                                                     kAlongZ,
                                                     6,
                                                     {0, 0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 1 x 2 quad in its object's xy plane, texture coordinates spanning it, two triangles.
std::shared_ptr<const CollisionMesh> quad() {
  // The diagonal from corner 0 to corner 2 splits the quad: triangle 0 lies below it, triangle 1
  // above. Barycentric weights follow this index order, so reordering the indices changes the
  // weights expected below.
  return CollisionMesh::make({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                             {0, 1, 2, 0, 2, 3});
}

TEST(Physics, MeshHitsGiveTriangleBarycentricWeightsAndTextureCoordinateFromEitherSide) {
  World w;
  Physics& physics = w.addSystem<Physics>(w);
  auto& o = w.createObject("case");
  o.setPosition({0, 0, 5});
  o.setLocalScale(Vec3(2, 1, 1));  // the quad covers x 0..2, y 0..2
  o.addComponent<MeshCollider>().mesh = quad();

  // In the quad's own space the hit is at (0.75, 0.5). Over corners (0,0), (1,0), (1,2), y gives
  // the third weight as 0.5 / 2 = 0.25, x then gives the second as 0.75 - 0.25 = 0.5, and 0.25 is
  // left for the first.
  const auto front = physics.raycast(Ray{{1.5f, 0.5f, 0}, {0, 0, 1}});
  ASSERT_TRUE(front);
  EXPECT_EQ(front->triangle, 0);
  expectVec(front->barycentric, {0.25f, 0.5f, 0.25f});
  EXPECT_NEAR(front->uv.x, 0.75f, 1e-5f);
  EXPECT_NEAR(front->uv.y, 0.25f, 1e-5f);
  EXPECT_NEAR(front->distance, 5, 1e-5f);
  expectVec(front->normal, {0, 0, -1});

  // From behind, the hit is at (0.25, 1.5) in the quad's space, in the triangle (0,0), (1,2),
  // (0,2): x gives the second weight 0.25, y the third 0.5. The normal turns to +z, as it faces
  // the side the ray came from.
  const auto back = physics.raycast(Ray{{0.5f, 1.5f, 10}, {0, 0, -1}});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->triangle, 1);
  expectVec(back->barycentric, {0.25f, 0.25f, 0.5f});
  EXPECT_NEAR(back->uv.x, 0.25f, 1e-5f);
  EXPECT_NEAR(back->uv.y, 0.75f, 1e-5f);
  expectVec(back->normal, {0, 0, 1});

  // Passes half a unit beyond the scaled quad's edge at x = 2.
  EXPECT_FALSE(physics.raycast(Ray{{2.5f, 0.5f, 0}, {0, 0, 1}}));
}

// Under uneven scale a normal carried over like an ordinary direction would tilt off the surface.
// The ramp combines a slope, a turn and three different factors so that such a mistake shows.
TEST(Physics, MeshNormalsStayPerpendicularToTheSurfaceUnderUnevenScale) {
  World w;
  Physics& physics = w.addSystem<Physics>(w);
  auto& o = w.createObject("ramp");
  o.setPosition({0, 0, 4});
  o.setLocalEuler({0, 30, 0});
  o.setLocalScale(Vec3(3, 1, 0.5f));
  // A quarter of each of the first two corners plus half of the third is the local origin, so the
  // ray along z goes through the triangle's inside at z = 4.
  const std::vector<Vec3> corners{{-1, -1, -1}, {1, -1, 1}, {0, 1, 0}};
  o.addComponent<MeshCollider>().mesh = CollisionMesh::make(corners, {}, {0, 1, 2});
  const auto hit = physics.raycast(kAlongZ);
  ASSERT_TRUE(hit);
  // The slope as the world sees it, from the corners carried into world space.
  const Vec3 a = o.transformPoint(corners[0]), b = o.transformPoint(corners[1]), c = o.transformPoint(corners[2]);
  // Being perpendicular to two edges fixes the normal's line; the checks after them fix its side,
  // towards the ray's origin, and its unit length.
  EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(b - a)), 0, 1e-4f);
  EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c - a)), 0, 1e-4f);
  EXPECT_LT(glm::dot(hit->normal, kAlongZ.direction), 0);
  EXPECT_NEAR(glm::length(hit->normal), 1, 1e-5f);
  // The mesh was made without texture coordinates, and its hits then report zero.
  EXPECT_EQ(hit->uv, Vec2(0));
}

TEST(Physics, RaysFromInsideOrPointingAwayAndHitsBeyondTheLimitCountForNothing) {
  World w;
  Physics& physics = w.addSystem<Physics>(w);
  auto& o = w.createObject("box");
  o.setPosition({0, 0, 5});
  o.addComponent<BoxCollider>();
  auto& s = w.createObject("ball");
  s.setPosition({0, 0, -5});
  s.addComponent<SphereCollider>();
  EXPECT_FALSE(physics.raycast(Ray{{0, 0, 5}, {0, 0, 1}}));      // inside the box
  // From z = -5 the box's near face at 4.5 is 9.5 away, past the limit of 5.
  EXPECT_FALSE(physics.raycast(Ray{{0, 0, -5}, {0, 0, 1}}, 5));  // inside the ball, the box beyond the limit
  EXPECT_FALSE(physics.raycast(Ray{{0, 0, 10}, {0, 0, 1}}));     // both behind
  EXPECT_FALSE(physics.raycast(kAlongZ, 4.4f));
  // The limit is inclusive: the near face is exactly 4.5 away and still counts.
  EXPECT_TRUE(physics.raycast(kAlongZ, 4.5f));
  // Any direction length is taken as its unit direction.
  const auto hit = physics.raycast(Ray{{0, 0, 0}, {0, 0, 10}});
  ASSERT_TRUE(hit);
  // Distance is in world units, not in multiples of the given direction, which would make it 0.45.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
}

TEST(Physics, RaycastAllReturnsHitsNearestFirstAndMasksFilterByLayer) {
  World w;
  Physics& physics = w.addSystem<Physics>(w);
  // Boxes have the default edge of 1, so each is entered half a unit before its z: at 2.5, 5.5,
  // 8.5 and 11.5 for the four below.
  auto box = [&](const char* name, float z, int layer) {
    auto& o = w.createObject(name);
    o.setPosition({0, 0, z});
    o.setLayer(layer);
    o.addComponent<BoxCollider>();
  };
  // Made out of order, so the order of the answer is not the order of creation.
  box("far", 9, 0);
  box("tool", 3, kIgnoreRaycastLayer);
  box("table", 12, 8);
  box("phone", 6, 5);
  auto names = [](const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.object()->name());
    return out;
  };
  // Without a mask the tool is left out although it is the nearest, because its layer is skipped
  // by default.
  EXPECT_EQ(names(physics.raycastAll(kAlongZ)), (std::vector<std::string>{"phone", "far", "table"}));
  EXPECT_EQ(names(physics.raycastAll(kAlongZ, Physics::kNoLimit, LayerMask::all())),
            (std::vector<std::string>{"tool", "phone", "far", "table"}));
  // The limit applies to where a box is entered: the table, at 11.5, falls outside 10.
  EXPECT_EQ(names(physics.raycastAll(kAlongZ, 10)), (std::vector<std::string>{"phone", "far"}));
  EXPECT_EQ(names(physics.raycastAll(kAlongZ, Physics::kNoLimit, LayerMask::of({0, 8}))),
            (std::vector<std::string>{"far", "table"}));
  EXPECT_EQ(physics.raycast(kAlongZ)->object()->name(), "phone");
  EXPECT_EQ(physics.raycast(kAlongZ, Physics::kNoLimit, LayerMask::of({8}))->object()->name(), "table");

  // Replaces the skipped set and does not add to it: the tool's layer becomes hittable again while
  // the phone's, 5, drops out.
  physics.setDefaultSkippedLayers(LayerMask::of({5}));
  EXPECT_EQ(physics.raycast(kAlongZ)->object()->name(), "tool");
  EXPECT_EQ(names(physics.raycastAll(kAlongZ)), (std::vector<std::string>{"tool", "far", "table"}));

  // Layers run from 0 to 31; a number past the end is not contained even in the full mask.
  EXPECT_TRUE(LayerMask::all().contains(31));
  EXPECT_FALSE(LayerMask::all().contains(32));
  EXPECT_EQ(LayerMask::of({1, 4}).without(1), LayerMask::of({4}));
}

TEST(Physics, OnlyEnabledCollidersOnObjectsActiveInTheHierarchyAreHit) {
  World w;
  // Colliders made before the physics system exists are found when it arrives.
  auto& parent = w.createObject("parent");
  auto& o = w.createObject("box", &parent);
  o.setPosition({0, 0, 5});
  auto& box = o.addComponent<BoxCollider>();
  Physics& physics = w.addSystem<Physics>(w);
  EXPECT_TRUE(physics.raycast(kAlongZ));

  box.setEnabled(false);
  EXPECT_FALSE(physics.raycast(kAlongZ));
  box.setEnabled(true);
  // The box itself stays enabled and its own object is not touched; the inactive parent alone
  // hides it.
  parent.setActive(false);
  EXPECT_FALSE(physics.raycast(kAlongZ));
  parent.setActive(true);
  ASSERT_TRUE(physics.raycast(kAlongZ));

  // Destroyed objects drop out at once, before their memory goes at the end of the frame.
  const auto hit = physics.raycast(kAlongZ);
  // The hit taken just before is kept on purpose, to see what it holds once its collider is gone.
  o.destroy();
  EXPECT_FALSE(physics.raycast(kAlongZ));
  w.step(1 / 60.f);
  // After the step the old hit reads as empty instead of pointing at freed memory, so code that
  // keeps a hit across frames must check it before use.
  EXPECT_FALSE(hit->collider);
  EXPECT_EQ(hit->object(), nullptr);
  EXPECT_EQ(physics.colliderCount(), 0u);
}

}  // namespace
}  // namespace eng
