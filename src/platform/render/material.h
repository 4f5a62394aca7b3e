#pragma once
// Materials: a shader name and named properties. Colours and vectors share one four-float store,
// so a property written as a vector reads back as a colour and the other way round (the game's
// shaders rely on that). Materials are shared by shared_ptr; a renderer that needs its own copy
// takes one with MeshRenderer::ownMaterial.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

class Material {
 public:
  // The texture property the stock shaders draw with.
  static constexpr std::string_view kMainTexture = "mainTexture";
  // The colour property the stock shaders tint with (white when absent).
  static constexpr std::string_view kMainColor = "color";

  explicit Material(std::string shader = "unlit") : shader_(std::move(shader)) {}
  static std::shared_ptr<Material> create(std::string shader = "unlit") {
    return std::make_shared<Material>(std::move(shader));
  }
  // A copy with the same shader, properties and (shared) textures.
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& shader() const { return shader_; }
  void setShader(std::string s) { shader_ = std::move(s); }

  // Reads of a missing property give zeros (a missing texture: null); has* tells them apart.
  void setColor(std::string_view name, Color c);
  Color color(std::string_view name) const;
  bool hasColor(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }
  void setVector(std::string_view name, Vec4 v);
  Vec4 vector(std::string_view name) const;
  bool hasVector(std::string_view name) const { return hasColor(name); }
  void setFloat(std::string_view name, float v);
  float floatValue(std::string_view name) const;
  bool hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
  void setTexture(std::string_view name, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> texture(std::string_view name) const;
  bool hasTexture(std::string_view name) const { return textures_.find(name) != textures_.end(); }

  std::shared_ptr<Texture> mainTexture() const { return texture(kMainTexture); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTexture, std::move(t)); }
  Color mainColor() const { return hasColor(kMainColor) ? color(kMainColor) : Color::white(); }
  void setMainColor(Color c) { setColor(kMainColor, c); }

  // Everything set, for the renderer to bind.
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

 private:
  std::string name_;
  std::string shader_;
  std::map<std::string, Vec4, std::less<>> vectors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace eng
