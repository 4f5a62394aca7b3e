#pragma once
// The daily reward's template, registered with the home scene's menu manager.
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace cc {

eng::Template DailyDialogTemplate(const eng::Resources& r);

}  // namespace cc
