#pragma once
// Cameras.
//
// A camera looks down its object's +z axis with y up (left-handed, like the rest of the
// engine); its object's scale is ignored. Screen positions are pixels with the origin at the
// lower-left corner of the screen (or of the target texture), y up, as core Input reports the
// pointer. A screen point's z is a depth: the distance in world units along the camera's
// forward axis from the camera's position.
#include <memory>

#include "platform/core/world.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace eng {

enum class CameraClear { Color, DepthOnly, Nothing };

class Camera : public Component {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  // The first active, enabled camera whose object is tagged "MainCamera"; null when none.
  static Camera* findMain(World& world);

  // Vertical field of view in degrees, clamped to (0, 179].
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees);
  float nearClip() const { return near_; }
  float farClip() const { return far_; }
  void setClipPlanes(float nearClip, float farClip);
  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool o) { orthographic_ = o; }
  // Half the height of the view in world units, for orthographic cameras.
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float s) { orthographicSize_ = s; }

  // The part of the screen (or target) drawn into, in normalised coordinates (lower left 0, 0).
  Rect viewport() const { return viewport_; }
  void setViewport(Rect normalized) { viewport_ = normalized; }
  // That part in pixels: of the target texture when there is one, else of the device screen.
  Rect pixelViewport() const;
  float aspect() const;

  CameraClear clearMode() const { return clearMode_; }
  void setClearMode(CameraClear m) { clearMode_ = m; }
  Color clearColor() const { return clearColor_; }
  void setClearColor(Color c) { clearColor_ = c; }
  // Cameras draw in increasing depth order.
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }
  // Layers drawn: bit n for layer n.
  uint32_t cullingMask() const { return cullingMask_; }
  void setCullingMask(uint32_t m) { cullingMask_ = m; }

  // Where the camera draws when it has one: render() fills its texels.
  const std::shared_ptr<Texture>& targetTexture() const { return target_; }
  void setTargetTexture(std::shared_ptr<Texture> t) { target_ = std::move(t); }

  // World to view (camera at the origin looking down +z) and view to clip space (OpenGL depth
  // range -1..1, as the back end draws with).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 cameraToWorld() const;

  // x, y in pixels; z the depth (negative: behind the camera).
  Vec3 worldToScreen(Vec3 world) const;
  // The world point at pixel (x, y) and depth z.
  Vec3 screenToWorld(Vec3 screen) const;
  // From the near plane through the pixel, away from the camera.
  Ray rayThrough(Vec2 screen) const;

  // Draws now through the installed renderer, also while this object is inactive. False (and
  // a log line) when no renderer is installed or it could not draw.
  bool render();

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f, far_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  Rect viewport_{0, 0, 1, 1};
  CameraClear clearMode_ = CameraClear::Color;
  Color clearColor_{0.19f, 0.30f, 0.47f, 1};
  float depth_ = 0;
  uint32_t cullingMask_ = 0xffffffffu;
  std::shared_ptr<Texture> target_;
};

}  // namespace eng
