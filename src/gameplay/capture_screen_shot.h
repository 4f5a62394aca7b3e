#pragma once
// The photo of the finished case on the result screen: taken once, when the screen starts, with
// the gameplay controller's photo camera; kept in the data folder as the picture of the mode's
// slot (a new photo replaces the old) and shown on the screen in the frame that fits the case
// (with or without a strap).
#include <memory>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/ui/elements.h"

namespace cc {

class GameManager;

class CaptureScreenShot : public eng::Component {
 public:
  // The case's objects stand on this layer, which nothing else in the game uses, for the photo.
  static constexpr int kPhotoLayer = 30;

  eng::Ref<eng::Camera> captureCamera;
  // The picture's size and the capture's target.
  std::shared_ptr<eng::Texture> renderTexture;
  eng::Ref<eng::Image> targetImage;         // shows the photo of a case with a strap
  eng::Ref<eng::Image> targetImageNoStrap;  // shows it for a case without one
  eng::Ref<GameManager> gameManager;

  void CaptureAndApply();

  // The last photo taken (null before, or when nothing could be drawn).
  const std::shared_ptr<eng::Texture>& photo() const { return photo_; }

 protected:
  void onStart() override;

 private:
  void FrameThePhone();
  bool DrawThePhone();
  std::shared_ptr<eng::Texture> photo_;
};

}  // namespace cc
