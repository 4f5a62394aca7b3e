/*
 * Starts a routine on each enable that steps a caption through four fixed strings until it is
 * stopped.
 */
#include "ui/text_anim.h"

#include <array>

namespace cc {

void TextAnim::onEnable() {
  if (!_text) _text = getComponent<eng::Text>();
  startRoutine(Cycle());
}

eng::Routine TextAnim::Cycle() {
  static constexpr std::array<const char*, 4> kCaptions{"Loading", "Loading.", "Loading..", "Loading..."};
  // The modulo takes index 3 back to 0.
  for (size_t i = 0;; i = (i + 1) % kCaptions.size()) {
    if (_text) _text->setText(kCaptions[i]);
    co_await eng::nextFrame();
    co_await eng::waitSeconds(0.25);
    co_await eng::endOfFrame();
  }
}

}  // namespace cc
