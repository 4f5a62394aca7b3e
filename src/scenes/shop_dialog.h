#pragma once
// The skin shop's template, registered with the home scene's menu manager.
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace cc {

eng::Template ShopDialogTemplate(const eng::Resources& r);

}  // namespace cc
