#pragma once
// The shape of one line of text from a TrueType face, as a signed distance field, so pictures
// drawn in code can give words thick outlines, shadows and gradient fills (the step reaction's
// word art). Works in pixels of the size asked for: x grows to the right, y up, the origin at
// the lower left of the padded box.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace cc {

// The bold face the word art is drawn with.
std::string WordArtFontFile();

class TextShape {
 public:
  // Lays `text` out at `pixelHeight` pixels per em with `padding` pixels of field around it;
  // glyph i is lifted by wave * sin(1.7 i) pixels so the letters bounce. Null when the font
  // file cannot be read or is not a TrueType face.
  static std::unique_ptr<TextShape> make(std::string_view text, const std::string& fontFile, float pixelHeight,
                                         float padding, float wave = 0);

  // The size make() gives the same text, without drawing the field (a fraction of its cost);
  // nothing when make() would give nothing.
  static std::optional<eng::Vec2> measure(std::string_view text, const std::string& fontFile, float pixelHeight,
                                          float padding, float wave = 0);

  eng::Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Signed distance in pixels to the letters' edge at `p`: negative inside. Accurate within the
  // padding; beyond it the value only grows with the distance from the box.
  float distance(eng::Vec2 p) const;

 private:
  TextShape() = default;
  static std::unique_ptr<TextShape> build(std::string_view text, const std::string& fontFile, float pixelHeight,
                                          float padding, float wave, bool withField);
  int width_ = 0, height_ = 0;
  std::vector<float> field_;  // row 0 at the bottom
};

}  // namespace cc
