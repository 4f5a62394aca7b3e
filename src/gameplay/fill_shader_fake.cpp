/*
 * Gives round patterns their shape back on a stretched object and paints small pictures in code.
 * On start the mesh's v coordinates are scaled by the object's height-to-width ratio. The two
 * fills each build a texture pixel by pixel, keep it in generatedTexture and set it on the
 * renderer's material, and Change runs the ring fill with the game manager's mixed colours.
 */
#include "gameplay/fill_shader_fake.h"

#include <algorithm>
#include <cmath>

#include "gameplay/game_manager.h"
#include "platform/core/log.h"

namespace cc {

void FillShaderFake::onStart() {
  if (isMesh) return;
  eng::MeshRenderer* renderer = meshFilter ? meshFilter.get() : object().getComponent<eng::MeshRenderer>();
  if (!renderer || !renderer->mesh()) return;
  const eng::Vec3 s = object().localScale();
  if (s.x == 0) return;
  const float k = s.y / s.x;
  if (k == 1) return;
  // Template meshes are shared by every instance: fixing the shared one would stretch it again
  // for each phone, so this instance gets its own copy.
  auto mesh = std::make_shared<eng::Mesh>(*renderer->mesh());
  std::vector<eng::Vec2> uv = mesh->uv0();
  // With a local scale of 1 by 2, k is 2: v covers twice its range over the doubled height, so a
  // unit of v is again as long as a unit of u.
  for (auto& t : uv) t.y *= k;
  mesh->setUv0(std::move(uv));
  renderer->setMesh(std::move(mesh));
}

void FillShaderFake::ApplyColor() {
  if (!baseTexture || baseTexture->width() <= 0 || baseTexture->height() <= 0) return;
  const int w = baseTexture->width(), h = baseTexture->height();
  auto out = eng::Texture::create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const eng::Color c = baseTexture->pixel(x, y);
      const float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
      // Pure green weighs 0.587 and becomes color1, pure red weighs 0.299 and becomes color2;
      // exactly 0.5 counts as dark.
      out->setPixel(x, y, luminance > 0.5f ? color1 : color2);
    }
  }
  out->apply();
  generatedTexture = out;
  if (auto* r = object().getComponent<eng::MeshRenderer>())
    if (auto m = r->ownMaterial(0)) m->setMainTexture(out);
}

void FillShaderFake::Change() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  ApplyUniqueCircularTexture(_obj ? *_obj : object(), gm->MixColors(), 512);
}

void FillShaderFake::ApplyUniqueCircularTexture(eng::SceneObject& yourObject, const std::vector<eng::Color>& colorList,
                                                int textureSize) {
  const int size = textureSize, half = size / 2;
  if (colorList.empty() || half <= 0) return;
  auto* renderer = yourObject.getComponent<eng::MeshRenderer>();
  if (!renderer) {
    eng::logError("\"" + yourObject.name() + "\" has no renderer to show the mixed colours");
    return;
  }
  const int n = static_cast<int>(colorList.size());
  auto texture = eng::Texture::create(size, size);
  texture->setWrap(eng::TextureWrap::Clamp);
  texture->setFilter(eng::TextureFilter::Bilinear);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = static_cast<float>(x - half) / static_cast<float>(half);
      const float v = static_cast<float>(y - half) / static_cast<float>(half);
      // With three colours the centre gives k = 0 and takes index 2; halfway out, 0.5 * 3 floors
      // to 1 and takes index 1. At the corners 1.41 * 3 floors to 4, which the cap below turns
      // into 2, so index 0.
      const int k = static_cast<int>(std::floor(std::sqrt(u * u + v * v) * static_cast<float>(n)));
      texture->setPixel(x, y, colorList[static_cast<size_t>(n - 1 - std::min(k, n - 1))]);
    }
  }
  texture->apply();
  generatedTexture = texture;
  if (auto m = renderer->ownMaterial(0)) m->setMainTexture(std::move(texture));
}

}  // namespace cc
