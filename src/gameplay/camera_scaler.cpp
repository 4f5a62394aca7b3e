/*
 * Sizes the view from the background's height, centres the camera on it, then scales the
 * background to the resulting view.
 */
#include "gameplay/camera_scaler.h"

#include <algorithm>

namespace cc {

void CameraScaler::FitCameraToResolution() {
  if (!background || !cam || !cam->orthographic()) return;
  const eng::Device& device = world().device();
  if (device.screenWidth <= 0 || device.screenHeight <= 0 || targetHeight <= 0) return;
  const float a = static_cast<float>(device.screenWidth) / static_cast<float>(device.screenHeight);
  const eng::Bounds before = background->bounds();
  float size = before.size().y * 0.5f;
  const float target = targetWidth / targetHeight;
  // Only a screen narrower than the target widens the view: at 1080 by 2400, a is 0.45 against
  // 0.5625, a ratio of 1.25, so a heightCompensate of 0.5 gives 1.125 times the size.
  if (target > a) size *= 1 + (target / a - 1) * std::clamp(heightCompensate, 0.f, 1.f);
  cam->setOrthographicSize(size);
  eng::SceneObject& camObj = cam->object();
  const eng::Vec3 centre = before.center();
  camObj.setPosition({centre.x, centre.y, camObj.position().z});
  if (!autoScaleBackground) return;
  const eng::Bounds b = background->bounds();
  const float halfW = b.size().x * 0.5f, halfH = b.size().y * 0.5f;
  if (halfW <= 0 || halfH <= 0) return;
  eng::SceneObject& bg = background->object();
  eng::Vec3 s = bg.localScale();
  // The view is a * size wide from centre to edge, so dividing by the sprite's present half width
  // gives the missing factor.
  s.x *= a * size / halfW;
  s.y *= size / halfH;
  bg.setLocalScale(s);
}

}  // namespace cc
