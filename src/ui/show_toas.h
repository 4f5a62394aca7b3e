#pragma once
// The short message that pops up from below and goes away ("You must unlock this mode").
//
//   toast->SetText("Ads not ready");
//   toast->RunActionToas();
//
// A toast started while another is still moving restarts from below. The wait before it goes
// away is not part of that restart: a toast started during the last 0.25 s of the previous
// one is hidden when that wait ends.
#include <string>

#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"

namespace cc {

// ShowToas: shows the toast.
class ShowToas : public eng::Component {
 public:
  eng::Ref<eng::RectTransform> rectToas;  // the toast's rectangle
  eng::Ref<eng::Text> txt;
  // The toast's resting anchored position, read on start.
  eng::Vec2 pointBegin{0};
  eng::Tween tween;   // the scale
  eng::Tween tween1;  // the move up

  void SetText(std::string text);
  void RunActionToas();  // plays the toast

 protected:
  void onStart() override;

 private:
  void ReadPointBegin();
  bool pointBeginRead_ = false;
};

}  // namespace cc
