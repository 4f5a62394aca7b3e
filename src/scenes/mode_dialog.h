#pragma once
// The mode dialog's template, registered with the game scene's menu manager.
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace cc {

eng::Template ModeDialogTemplate(const eng::Resources& r);

}  // namespace cc
