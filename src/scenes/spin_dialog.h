#pragma once
// The lucky spin's template, registered with the home scene's menu manager.
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace cc {

eng::Template SpinDialogTemplate(const eng::Resources& r);

}  // namespace cc
