#pragma once
// The visible and tappable pieces of a UI: images, texts and tap areas, plus clipping.
//
// Presses land on elements: an image or text with its press flag on, or a tap area. Each adds
// its object's rect transform when created.
#include <memory>
#include <string>

#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace eng {

class UiElement : public Component {
 public:
  // True when a press at `localPoint` (in the object's own space) lands on this element.
  virtual bool takesPress(Vec2 localPoint) const = 0;
  RectTransform* rectTransform() const { return object().getComponent<RectTransform>(); }

 protected:
  void onCreate() override { RectTransform::ensure(object()); }
};

enum class ImageKind { Simple, Filled };
enum class FillDirection { Horizontal, Vertical, Radial };

class Image : public UiElement {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // The colour as drawn: faded by the canvas groups above.
  Color shownColor() const;

  ImageKind kind() const { return kind_; }
  void setKind(ImageKind k) { kind_ = k; }
  FillDirection fillDirection() const { return fillDirection_; }
  void setFillDirection(FillDirection m) { fillDirection_ = m; }
  // Share of the image shown in filled mode, 0..1 (from the left, the bottom, or clockwise
  // from the top; the other way round with fillFromEnd).
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = clamp01(f); }
  bool fillFromEnd() const { return fillFromEnd_; }
  void setFillFromEnd(bool e) { fillFromEnd_ = e; }

  // Keep the sprite's proportions inside the rectangle.
  void setPreserveAspect(bool p) { preserveAspect_ = p; }
  // Whether presses land on it (off: they go to whatever is behind).
  bool takesPresses() const { return takesPresses_; }
  void setTakesPresses(bool t) { takesPresses_ = t; }

  // Sizes the rectangle to the sprite's texels (at 100 texels per unit: one unit per texel).
  void sizeToSprite();
  // Where the sprite is drawn within the rectangle (the rectangle itself unless the aspect is kept).
  Rect drawRect() const;

  bool takesPress(Vec2 localPoint) const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::white();
  ImageKind kind_ = ImageKind::Simple;
  FillDirection fillDirection_ = FillDirection::Horizontal;
  float fillAmount_ = 1;
  bool fillFromEnd_ = false;
  bool preserveAspect_ = false;
  bool takesPresses_ = true;
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A string drawn by the back end's text renderer. Presses pass through texts unless asked.
class Text : public UiElement {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float s) { fontSize_ = s; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  Color shownColor() const;
  TextAlign alignment() const { return alignment_; }
  void setAlignment(TextAlign a) { alignment_ = a; }
  bool takesPresses() const { return takesPresses_; }
  void setTakesPresses(bool t) { takesPresses_ = t; }

  bool takesPress(Vec2 localPoint) const override;

 private:
  std::string text_;
  float fontSize_ = 32;
  Color color_ = Color::black();
  TextAlign alignment_ = TextAlign::Center;
  bool takesPresses_ = false;
};

// An invisible box that takes presses: `size` centred on `offset`, in the object's own space
// (relative to its pivot).
class TapArea : public UiElement {
 public:
  Vec2 size{100, 100};
  Vec2 offset{0, 0};

  Rect box() const { return {offset.x - size.x * 0.5f, offset.y - size.y * 0.5f, size.x, size.y}; }
  bool takesPress(Vec2 localPoint) const override { return box().contains(localPoint); }
};

// Presses (and drawing) of everything below it are limited to its rectangle.
class RectClip : public Component {
 protected:
  void onCreate() override { RectTransform::ensure(object()); }
};

}  // namespace eng
