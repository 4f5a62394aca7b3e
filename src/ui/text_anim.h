#pragma once
// The animated "Loading" caption: "Loading", "Loading.", "Loading..", "Loading...", round and
// round, about four captions a second. It starts again from "Loading" each time it is shown: a
// hidden caption's routine stops, and one started only once would stay still from then on.
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/ui/elements.h"

namespace cc {

class TextAnim : public eng::Component {
 public:
  // The caption; its own object's text when left empty.
  eng::Ref<eng::Text> _text;

 protected:
  void onEnable() override;

 private:
  eng::Routine Cycle();
};

}  // namespace cc
