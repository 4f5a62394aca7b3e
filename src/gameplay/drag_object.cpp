#include "gameplay/drag_object.h"

#include "gameplay/paint_tool_marker.h"

#include "audio/audio.h"
#include "content/templates.h"
#include "foundation/sc_static.h"

namespace cc {

namespace {

// The looping sound of each tool kind; the pens are silent.
const char* SoundOf(Tool3D tool) {
  switch (tool) {
    case Tool3D::Spray:
      return ScStatic::SFX_SPRAY;
    case Tool3D::Dryer:
      return ScStatic::SFX_DRYER;
    case Tool3D::WetCotton:
      return ScStatic::SFX_WETCOTTON;
    case Tool3D::PenVR:
    case Tool3D::None:
      break;
  }
  return nullptr;
}

// Scales the finger travel that makes one colour step: at the reference speed it is about
// 3.2 pixels with the default _testValue.
constexpr float kColourStepTravel = 0.24092005f * 2 / 3;

}  // namespace

float DragObject::Now() const { return static_cast<float>(world().time().sinceStart()); }

eng::Vec3 DragObject::PointerWorldPoint(eng::Vec2 screen) const {
  const eng::Camera* c = cam ? cam.get() : eng::Camera::findMain(world());
  if (!c) return object().position();
  return c->screenToWorld({screen.x, screen.y, distanceFromCamera});
}

void DragObject::StartSound() const {
  if (const char* key = SoundOf(tool)) Audio::Play(key, 1, true, false);
}

void DragObject::StopSound() const {
  if (const char* key = SoundOf(tool)) Audio::Stop(std::string(key));
}

void DragObject::ResetPoint() {
  processValue = 0;
  preValue = 0;
  if (GameManager* gm = GameManager::Instance()) cam = gm->wiring.mainCamera;
  if (cam) distanceFromCamera = glm::distance(object().position(), cam->object().position());
  // At rest the tool keeps its first pose.
  if (animator) animator->setSpeed(0);
}

void DragObject::RevertProcess() {
  if (GameManager* gm = GameManager::Instance()) gm->UpdateProcessValue(preValue);
  // One level: the restore point goes with the undo, so a second undo finds none.
  for (const auto& surface : strokeStart_)
    if (surface) surface->restoreUndoState();
  strokeStart_.clear();
}

void DragObject::KeepStrokeStart() {
  strokeStart_.clear();
  for (eng::PaintableTexture* surface : world().findAll<eng::PaintableTexture>()) {
    if (!surface->takesPaint()) continue;
    surface->storeUndoState();
    strokeStart_.emplace_back(surface);
  }
}

void DragObject::onFixedStep() {
  if (PaintToolMarker* marker = PaintToolMarker::In(world())) marker->isCanDraw = isDragging;
}

void DragObject::onDisable() {
  // A tool taken away mid-stroke (the next step replaces it) must not leave its sound looping.
  if (!isDragging) return;
  isDragging = false;
  StopSound();
  if (PaintToolMarker* marker = PaintToolMarker::In(world())) marker->isCanDraw = false;
}

void DragObject::onPointerPress(const eng::PointerEvent& e) {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->SpecalItemChosen()) gm->SpecalItemPass(true);

  lastPosition = object().position();
  hasMoved = false;
  isDragging = true;
  if (animator) {
    animator->setSpeed(1);
    const std::string_view state = isSprayCanTool ? kSprayState : kSpongeState;
    if (animator->hasState(state)) animator->play(state);
  }
  offset = object().position() - PointerWorldPoint(e.position);
  StartSound();
  if (isPaint) {
    startPoint = eng::Vec3(e.position, 0);
    lastTime = Now();
    sampleTravel_ = 0;
  }
  timeDragSlime = 0;

  // The undo point: after an undo the stroke goes on from the value before the undone one.
  if (isRevert) {
    isRevert = false;
    processValue = preValue;
  }
  preValue = processValue;
  if (isReload) KeepStrokeStart();
}

void DragObject::onPointerDrag(const eng::PointerEvent& e) {
  GameManager* gm = GameManager::Instance();
  if (_particel) _particel->play();
  if (isParticle_2 && particle2) particle2->play();

  // Per drag frame, whatever the frame rate; nothing ends the step at 1, the pass button does.
  if (isSpecalItem) {
    processValue += world().time().fixedDelta() / 10;
    if (gm) gm->UpdateProcessValue(processValue);
  }

  const eng::Vec3 p = PointerWorldPoint(e.position) + offset;
  hasMoved = glm::distance(p, lastPosition) > 0;
  object().setPosition(p);
  if (isSprayCanTool && animator) animator->setParameter(kMoveFlag, hasMoved);

  if (!isPaint) return;

  const eng::Vec3 m(e.position, 0);
  const float travel = glm::distance(m, startPoint);
  distanceMove += travel;
  sampleTravel_ += travel;
  startPoint = m;

  // The speed is the travel since the last sample over the time since it; samples closer
  // together than minDeltaTime (or in the same instant) keep the previous speed.
  const float t = Now();
  const float dt = t - lastTime;
  if (dt > 0 && dt >= minDeltaTime) {
    speed = sampleTravel_ / dt;
    sampleTravel_ = 0;
    // A screen point from here on, so the spray can's "isMove" stays up for the stroke.
    lastPosition = m;
    lastTime = t;
  }

  // No speed yet (or a finger at rest): no colour step.
  if (speed > 0 && distanceMove / 1000 > _testValue * (speedThreshold / speed) * kColourStepTravel) {
    if (gm) {
      if (isPenVR)
        gm->OnChangePenVRColorRandom();
      else
        gm->OnColorChange();
    }
    distanceMove = 0;
  }

  timeDragSlime += world().time().fixedDelta();
  if (timeDragSlime > 3.6f) {
    timeDragSlime = 0;
    if (gm) gm->ParticleSlime();
  }
}

void DragObject::onPointerRelease(const eng::PointerEvent&) {
  GameManager* gm = GameManager::Instance();
  if (timeDragSlime > 0.54f && gm) gm->ParticleSlime();
  timeDragSlime = 0;
  if (isPaint) distanceMove = 0;

  StopSound();
  isDragging = false;
  if (animator) animator->setSpeed(0);
  if (_particel) _particel->stop();
  if (isParticle_2 && particle2) particle2->stop();

  if (!gm) return;
  if (isReload) gm->Reload();
  gm->Sos(true);
}

void DragObject::TakeTo(const eng::PointerEvent& e) {
  if (!cam) ResetPoint();
  // Where the tool must be for its nozzle to show under the finger, at the tool's depth.
  eng::Vec3 reach(0);
  if (const PaintToolMarker* marker = object().getComponent<PaintToolMarker>(); marker && marker->opjMouse)
    reach = object().position() - marker->opjMouse->position();
  onPointerPress(e);
  offset = reach;
  object().setPosition(PointerWorldPoint(e.position) + offset);
  lastPosition = object().position();
}

void CaseTakesTool::onPointerPress(const eng::PointerEvent& e) {
  taken_.reset();
  GameManager* gm = GameManager::Instance();
  if (!gm || gm->IsRotatePhone()) return;
  DragObject* tool = gm->ToolDrag().get();
  // The painting tools only: the dryer and the cotton are worked by holding them.
  if (!tool || !tool->isActiveAndEnabled() || tool->isSpecalItem) return;
  taken_ = tool;
  tool->TakeTo(e);
}

void CaseTakesTool::onPointerDrag(const eng::PointerEvent& e) {
  if (taken_) taken_->TakenDrag(e);
}

void CaseTakesTool::onPointerRelease(const eng::PointerEvent& e) {
  if (taken_) taken_->TakenRelease(e);
  taken_.reset();
}

}  // namespace cc
