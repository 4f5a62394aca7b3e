#pragma once
// Canvases: where UI objects live and how canvas units map onto the screen.
//
// Scaling. The UI is laid out against a reference size, 720 × 1280 (portrait). With the
// default fit policy the scale factor (pixels per canvas unit) is the largest that fits the
// whole reference size inside the device's safe area: min(safe width / 720, safe height /
// 1280). The canvas rectangle covers the whole screen in canvas units, so backgrounds reach the
// edges, and is at least the reference size on the axis that fits; a SafeAreaPanel child holds
// what must stay clear of notches. Other policies: match the screen width, match its height,
// or one unit per pixel.
//
// Modes. A screen-overlay canvas is drawn over everything; its object is placed so that world
// positions below it are screen pixels (origin lower left, z 0). A camera canvas stands
// `distanceFromCamera` in front of its camera, facing it and sized to fill its view, and is drawn by
// that camera; without a live camera it behaves as an overlay.
//
// Order. A canvas with a higher sorting order is drawn later, in front; between equal orders
// the canvas made later is in front. Inside a canvas, later in the hierarchy (depth first) is
// drawn later, in front. A canvas below another canvas is its own layer with its own order; it
// is laid out as an ordinary child of its parent.
#include <optional>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace eng {

enum class CanvasMode { ScreenOverlay, Camera };
enum class CanvasScaling { Fit, MatchWidth, MatchHeight, ConstantPixels };

inline constexpr Vec2 kReferenceResolution{720, 1280};

class Canvas : public Component {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }

  CanvasMode mode() const { return mode_; }
  void setMode(CanvasMode m) { mode_ = m; }
  Camera* camera() const { return camera_.get(); }
  void setCamera(Camera* c) { camera_ = c; }
  float distanceFromCamera() const { return distanceFromCamera_; }
  void setDistanceFromCamera(float d) { distanceFromCamera_ = d; }

  CanvasScaling scaling() const { return scaling_; }
  void setScaling(CanvasScaling s) { scaling_ = s; }

  // The canvas that drives placement: no canvas above it.
  bool isRoot() const;
  Canvas* rootCanvas() const;
  // The nearest canvas at or above `object`.
  static Canvas* of(const SceneObject& object);

  // Pixels per canvas unit.
  float scaleFactor() const;
  // The screen area it covers, in pixels: the screen, or its camera's pixel rectangle.
  Rect screenRect() const;
  // Its size in canvas units (the rectangle of its object).
  Vec2 size() const;
  // Whether it draws as an overlay (camera mode without a live camera falls back to it).
  bool drawsAsOverlay() const;

  // The line through a screen pixel into the canvas: straight into the screen for an overlay,
  // the camera's ray otherwise.
  Ray rayThrough(Vec2 screenPixel) const;

  // Brings size, placement and every layout below up to date (done each frame by UiEvents and
  // before every pick; call it after building UI to read positions at once).
  void refresh();

 protected:
  void onCreate() override;

 private:
  int sortingOrder_ = 0;
  CanvasMode mode_ = CanvasMode::ScreenOverlay;
  Ref<Camera> camera_;
  float distanceFromCamera_ = 100;
  CanvasScaling scaling_ = CanvasScaling::Fit;
  Vec2 referenceSize_ = kReferenceResolution;
};

// Brings every root canvas of the world up to date.
void refreshCanvases(World& world);

// Fades everything below it: alphas multiply down the tree. An alpha of 0 hides but does not
// stop presses (elements under it still take them).
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = clamp01(a); }
  // The product of the alphas of every enabled group at or above `object`.
  static float alphaAt(const SceneObject& object);

 private:
  float alpha_ = 1;
};

// Something the layout pass runs on, top-down (parents before their children).
class UiLayoutElement {
 public:
  virtual void applyLayout() = 0;

 protected:
  ~UiLayoutElement() = default;
};

// Stretches its object over the device's safe area. Place it directly under a root canvas.
class SafeAreaPanel : public Component, public UiLayoutElement {
 public:
  void applyLayout() override;

 protected:
  void onCreate() override { RectTransform::ensure(object()); }
};

}  // namespace eng
