/*
 * Stores and looks up named properties in three maps: vectors, floats and textures. Colours pass
 * through the vector calls, with r, g, b, a becoming x, y, z, w. A setter inserts a name on first
 * use and overwrites its value afterwards.
 */
#include "platform/render/material.h"

namespace eng {

void Material::setColor(std::string_view name, Color c) { setVector(name, Vec4(c.r, c.g, c.b, c.a)); }

Color Material::color(std::string_view name) const {
  const Vec4 v = vector(name);
  return {v.x, v.y, v.z, v.w};
}

void Material::setVector(std::string_view name, Vec4 v) {
  // The maps compare with std::less<>, so find takes the string_view as it is; a std::string key
  // is built only when a new name goes in.
  auto it = vectors_.find(name);
  if (it == vectors_.end())
    vectors_.emplace(std::string(name), v);
  else
    it->second = v;
}

Vec4 Material::vector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vec4(0) : it->second;
}

void Material::setFloat(std::string_view name, float v) {
  auto it = floats_.find(name);
  if (it == floats_.end())
    floats_.emplace(std::string(name), v);
  else
    it->second = v;
}

float Material::floatValue(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> t) {
  auto it = textures_.find(name);
  if (it == textures_.end())
    textures_.emplace(std::string(name), std::move(t));
  else
    it->second = std::move(t);
}

std::shared_ptr<Texture> Material::texture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace eng
