#pragma once
// Empty components that only mark what an object is.
#include "platform/core/world.h"

namespace cc {

class ChangeColorGlitter : public eng::Component {};
class PencilModel : public eng::Component {};
class SprayCanModel : public eng::Component {};
class PencilData : public eng::Component {};
class SprayCanData : public eng::Component {};
class DyerData : public eng::Component {};

}  // namespace cc
