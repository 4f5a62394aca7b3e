#pragma once
// The loading overlay: covers the game while something is waited for (the boot's stages, a
// scene change, the pause before a full-screen ad), with a message, an optional picture that
// changes with every showing, an optional tea-break decoration and a progress bar. Its
// operations are static and act on the registered overlay; without one they do nothing.
#include <functional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class AdsLoading : public StaticInstance<AdsLoading> {
 public:
  static constexpr const char* messageDefault = "We apologize for any inconvenience the advertisement may cause!";

  eng::Ref<eng::SceneObject> content;        // the whole overlay
  eng::Ref<eng::SceneObject> loadingObject;  // the picture's group
  eng::Ref<eng::Image> loadingImage;
  std::vector<std::string> loadingSpriteInReoucesFolder;  // resource paths, used in turn
  int loadingSpriteIndex = 0;
  eng::Ref<eng::SceneObject> teaBrakeObject;  // the tea-break decoration; optional
  eng::Ref<eng::Text> message;
  bool isToUpperCase = false;
  std::vector<std::string> messages;  // used in turn when a showing brings none
  int messageIndex = 0;
  eng::Ref<eng::Slider> loadingSlider;

  static AdsLoading* instance() { return Instance(); }

  // Shows; the bar runs to full over `durationAutoHide` seconds of game time, then it hides.
  // `showAdsBrake`: show the tea-break decoration.
  static void ShowLoading(const std::string& message, float durationAutoHide, bool showLoadingImage, bool showAdsBrake);
  // The same without picture or tea-break decoration.
  static void ShowNotice(const std::string& message, float durationAutoHide);
  // A boot stage: shows the message and moves the bar to `process` over `durationTime`; it does
  // not hide by itself.
  static void SetUpdate(const std::string& message, float process, float durationTime, bool showLoadingImage);
  // Sets the message (or the default) and hides, running the bar to full over 0.25 s of real time.
  static void HideLoading(const std::string& message);

  void DOShow(const std::string& message, float durationAutoHide, bool showLoadingImage, bool showAdsBrake);
  void Hide(float durationTime);

  // The bar's value now ("percent", as a fraction), and where its animation is taking it.
  float precent() const;
  float barTarget() const { return barTarget_; }
  bool IsShowing() const;

 protected:
  void onInstanceCreate() override;

 private:
  void SetBar(float value);
  void AnimateBar(float to, float seconds, std::function<void()> done = {});
  void ShowMessage(std::string text);

  eng::Tween barTween_;
  float barTarget_ = 0;
};

}  // namespace cc
