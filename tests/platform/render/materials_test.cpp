/*
 * Checks the data that renderers draw from: material properties, per-renderer material slots, mesh
 * geometry and sprite bounds. Sharing is the main rule at stake, as several renderers may point at
 * one material until one of them asks for its own copy. The mesh and sprite tests compare derived
 * values, such as normals and bounds, with shapes simple enough to work out by hand.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace eng {
namespace {

TEST(Material, ColoursAndVectorsShareOneStoreAndMissingPropertiesAreTold) {
  Material m("glitter");
  m.setVector("_Color", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_TRUE(m.hasColor("_Color"));
  EXPECT_EQ(m.color("_Color"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  m.setColor("_ColorValue", {1, 0.5f, 0, 1});
  // Reads as a vector what was stored as a colour, then reads the result as a colour again, so
  // both directions of the shared store are covered.
  m.setVector("_VectorColor", m.vector("_ColorValue"));
  EXPECT_EQ(m.color("_VectorColor"), Color(1, 0.5f, 0, 1));
  m.setFloat("_CircleNumber", 3);
  EXPECT_FLOAT_EQ(m.floatValue("_CircleNumber"), 3);
  EXPECT_FALSE(m.hasFloat("_Circle1Color")) << "floats and colours are separate";
  EXPECT_FALSE(m.hasTexture("mainTexture"));
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_EQ(m.mainColor(), Color::white());
}

TEST(MeshRenderer, OwnMaterialCopiesTheSlotOnceAndLeavesOtherUsersAlone) {
  World w;
  auto shared = Material::create("paint");
  shared->setColor("color", Color::black());
  auto& a = w.createObject("a").addComponent<MeshRenderer>();
  auto& b = w.createObject("b").addComponent<MeshRenderer>();
  a.setMaterial(shared, 0);
  // Assigning slot 1 grows the list to two materials.
  a.setMaterial(Material::create("nozzle"), 1);
  b.setMaterial(shared);
  ASSERT_EQ(a.materialCount(), 2u);

  // Puts a copy into slot 0 and returns it. Edits to it show on `a` alone, while `b` keeps drawing
  // with the shared black.
  auto own = a.ownMaterial(0);
  own->setColor("color", Color::white());
  EXPECT_EQ(a.ownMaterial(0), own) << "one copy per slot";
  EXPECT_EQ(shared->color("color"), Color::black());
  EXPECT_EQ(b.material()->color("color"), Color::black());
  EXPECT_EQ(a.material(1)->shader(), "nozzle");
  EXPECT_EQ(a.material(5), nullptr);

  // Putting a shared material back makes the slot shared again.
  a.setMaterial(shared, 0);
  EXPECT_NE(a.ownMaterial(0), own);
  EXPECT_NE(a.ownMaterial(0), shared);
}

TEST(Mesh, SubMeshesNormalsAndValidity) {
  auto quad = Mesh::makeQuad({2, 1});
  EXPECT_TRUE(quad->isValid());
  EXPECT_EQ(quad->triangleCount(), 2u);
  // Drops the normals the quad was made with, so the loop tests computed ones.
  quad->setNormals({});
  quad->computeNormals();
  for (const Vec3& n : quad->normals()) EXPECT_EQ(n, Vec3(0, 0, -1)) << "the quad faces a camera looking down +z";
  // Filling sub-mesh 1 creates it; asking for one that does not exist gives an empty list.
  quad->setTriangleIndices({0, 1, 2}, 1);
  EXPECT_EQ(quad->subMeshCount(), 2);
  EXPECT_EQ(quad->triangleIndices(1).size(), 3u);
  EXPECT_TRUE(quad->triangleIndices(7).empty());
  const uint64_t v = quad->version();
  // The setter accepts the bad index and still raises the version; only isValid() reports it.
  quad->setTriangleIndices({0, 1, 9}, 1);
  EXPECT_GT(quad->version(), v);
  EXPECT_FALSE(quad->isValid()) << "index 9 is past the last vertex";

  auto cube = Mesh::makeCube(2);
  EXPECT_TRUE(cube->isValid());
  // Has to be taken before computeNormals() replaces the normals.
  const auto expected = cube->normals();
  cube->computeNormals();
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_LT(glm::length(cube->normals()[i] - expected[i]), 1e-5f);
  EXPECT_EQ(cube->bounds().size(), Vec3(2));
}

TEST(SpriteRenderer, BoundsFollowThePivotAndTheObjectsScale) {
  World w;
  auto tex = Texture::create(200, 100);
  auto& r = w.createObject("s").addComponent<SpriteRenderer>();
  // At 100 pixels per unit the sprite measures 2 by 1, with its pivot at the lower left corner.
  // Scaled by (3, 2) it is 6 by 2, so from (1, 1) it reaches (7, 3).
  r.setSprite(Sprite::create(tex, {0, 0, 200, 100}, {0, 0}, 100));
  r.object().setPosition({1, 1, 0});
  r.object().setLocalScale(Vec3(3, 2, 1));
  const Bounds b = r.bounds();
  EXPECT_EQ(b.min, Vec3(1, 1, 0));
  EXPECT_EQ(b.max, Vec3(7, 3, 0));
  EXPECT_EQ(Sprite::fromTexture(tex)->uvRect(), Rect(0, 0, 1, 1));
}

}  // namespace
}  // namespace eng
