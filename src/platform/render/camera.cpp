/*
 * Converts points between world, view and pixel space, and passes drawing to the installed back
 * end. The conversions share two bases: pixelViewport for the pixel side and cameraToWorld for the
 * world side. Both are worked out on each call, so changes to the object's pose, the target or the
 * screen size show up at once.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/render/render_system.h"

namespace eng {

Camera* Camera::findMain(World& world) {
  for (Camera* c : world.findAll<Camera>())
    if (c->isActiveAndEnabled() && c->object().tag() == kMainTag) return c;
  return nullptr;
}

void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1e-3f, 179.0f); }

// The near plane is settled first because the far one is held beyond it: near 5 with far 2 becomes
// 5 and 5.001. Equal planes would make the projection divide by zero.
void Camera::setClipPlanes(float nearClip, float farClip) {
  near_ = std::max(nearClip, 1e-4f);
  far_ = std::max(farClip, near_ + 1e-3f);
}

// A viewport of {0.5, 0, 0.5, 1} on a 1920 by 1080 screen gives {960, 0, 960, 1080}.
Rect Camera::pixelViewport() const {
  float w, h;
  if (target_) {
    w = static_cast<float>(target_->width());
    h = static_cast<float>(target_->height());
  } else {
    const Device& d = world().device();
    w = static_cast<float>(d.screenWidth);
    h = static_cast<float>(d.screenHeight);
  }
  return {viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h};
}

float Camera::aspect() const {
  const Rect r = pixelViewport();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::cameraToWorld() const {
  return glm::translate(Mat4(1), object().position()) * glm::mat4_cast(object().rotation());
}

Mat4 Camera::viewMatrix() const { return glm::inverse(cameraToWorld()); }

Mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic_) {
    const float h = orthographicSize_;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, near_, far_);
  }
  return glm::perspectiveLH_NO(fieldOfView_ * kDegToRad, a, near_, far_);
}

Vec3 Camera::worldToScreen(Vec3 world) const {
  const Vec4 view = viewMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has no perspective projection; keep it finite.
  const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  const Vec2 ndc(clip.x / w, clip.y / w);
  const Rect r = pixelViewport();
  // z comes from view space, not clip space, so it is a plain distance that screenToWorld accepts
  // back.
  return {r.x + (ndc.x + 1) * 0.5f * r.width, r.y + (ndc.y + 1) * 0.5f * r.height, view.z};
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
  const Rect r = pixelViewport();
  const float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
  const float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
  const float depth = screen.z;
  Vec3 view;
  if (orthographic_) {
    view = {nx * orthographicSize_ * aspect(), ny * orthographicSize_, depth};
  } else {
    // At a given depth the half height of the view is depth * t. With a 90 degree field of view,
    // aspect 2 and depth 10, nx = 0.5 lands at x = 10.
    const float t = std::tan(fieldOfView_ * kDegToRad * 0.5f);
    view = {nx * depth * t * aspect(), ny * depth * t, depth};
  }
  return Vec3(cameraToWorld() * Vec4(view, 1));
}

Ray Camera::rayThrough(Vec2 screen) const {
  const Vec3 onNear = screenToWorld({screen.x, screen.y, near_});
  // Orthographic rays are parallel; perspective rays fan out from the camera's position. The near
  // plane's depth is above zero, which keeps the two points apart.
  Vec3 dir = orthographic_ ? object().forward() : onNear - object().position();
  const float len = glm::length(dir);
  dir = len > 1e-12f ? dir / len : object().forward();
  return {onNear, dir};
}

bool Camera::render() {
  auto* rs = world().system<RenderSystem>();
  if (!rs || !rs->backend()) {
    logWarning("camera \"" + name() + "\" cannot render: no renderer is installed");
    return false;
  }
  return rs->backend()->renderCamera(world(), *this);
}

}  // namespace eng
