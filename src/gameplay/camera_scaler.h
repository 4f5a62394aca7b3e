#pragma once
// Fits an orthographic camera to a background sprite on screens narrower than the one it was
// laid out for, and stretches the background to fill the view.
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace cc {

class CameraScaler : public eng::Component {
 public:
  eng::Ref<eng::SpriteRenderer> background;
  eng::Ref<eng::Camera> cam;
  float targetWidth = 1080;
  float targetHeight = 1920;
  float heightCompensate = 0.5f;  // 0: keep the height, 1: keep the width
  bool autoScaleBackground = true;

  void FitCameraToResolution();

 protected:
  void onStart() override { FitCameraToResolution(); }
};

}  // namespace cc
