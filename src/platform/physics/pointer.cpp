#include "platform/physics/pointer.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace eng {

void PointerEvents::onFrameStart(World&) {
  const bool down = input_.pointerWentDown();
  const bool up = input_.pointerWentUp();
  const bool held = input_.pointerHeld();
  event_.position = input_.pointerPosition();

  if (pressing_ && !pressed_) endPress(false);  // its object went away

  // A press under way ended this frame (possibly before a new one began in the same frame).
  if (pressing_ && (up || !held)) endPress(true);

  if (down) {
    beginPress();
    // Down and up again within this one frame.
    if (pressing_ && !held) endPress(true);
    return;
  }
  if (pressing_ && held) deliver(*pressed_, Kind::Drag);
}

void PointerEvents::beginPress() {
  const Vec2 at = input_.pointerPosition();
  if (overUi && overUi(at)) return;
  if (!rayProvider) return;
  const std::optional<Ray> ray = rayProvider(at);
  if (!ray) return;
  const auto hit = physics_.raycast(*ray, maxDistance, mask);
  if (!hit) return;
  SceneObject* object = hit->object();
  if (!object) return;
  pressed_ = Ref<SceneObject>(object);
  pressedSlot_ = object->handleSlot();
  pressedGeneration_ = object->handleGeneration();
  pressing_ = true;
  event_.pressPosition = at;
  event_.pressHit = *hit;
  deliver(*object, Kind::Press);
}

void PointerEvents::endPress(bool notify) {
  SceneObject* object = pressed_.get();
  pressing_ = false;
  pressed_.reset();
  if (notify && object) deliver(*object, Kind::Release);
}

void PointerEvents::deliver(SceneObject& object, Kind kind) {
  const Ref<SceneObject> alive(&object);
  // A handler may add or remove components: walk a snapshot, and re-check each one.
  std::vector<Ref<Component>> targets;
  for (size_t i = 0; i < object.componentCount(); ++i) targets.emplace_back(object.componentAt(i));
  const PointerEvent e = event_;
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!alive || !c || !c->isActiveAndEnabled() || !c->started()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h) continue;
    try {
      switch (kind) {
        case Kind::Press:
          h->onPointerPress(e);
          break;
        case Kind::Drag:
          h->onPointerDrag(e);
          break;
        case Kind::Release:
          h->onPointerRelease(e);
          break;
      }
    } catch (const std::exception& ex) {
      logException(std::string("pointer handler: ") + ex.what());
    } catch (...) {
      logException("pointer handler: unknown exception");
    }
  }
}

void PointerEvents::onObjectDestroyed(SceneObject& object) {
  // The press ends without a release. The Ref already reads empty, so compare identities.
  if (pressing_ && object.handleSlot() == pressedSlot_ && object.handleGeneration() == pressedGeneration_) {
    pressing_ = false;
    pressed_.reset();
  }
}

}  // namespace eng
