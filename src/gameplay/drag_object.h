#pragma once
// The drag component of a 3D tool (spray can, dryer, glitter shaker, wet cotton, pens).
//
// The player presses the tool and drags it: it follows the finger at the offset it was
// grabbed with, plays its sound, animation and particles, and lets its marker paint. Tools that
// fill the progress bar (dryer, wet cotton) add a little per drag frame; tools whose colour
// follows a gradient measure the finger's travel and speed and ask the controller for the next
// colour, sooner the faster the finger goes. A stroke of a tool that can be undone keeps its
// starting point: the reload button shows the progress from before the stroke, puts the case
// back as it was when the stroke began, and the next stroke goes on from there.
#include <vector>

#include "gameplay/game_manager.h"
#include "gameplay/paint_tool_marker.h"
#include "platform/core/world.h"
#include "platform/paint/paintable.h"
#include "platform/physics/pointer.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"

namespace cc {

class DragObject : public eng::Component, public eng::PointerHandler {
 public:
  // --- Set on the tool's template ---
  float _testValue = 0.02f;    // scale of the finger travel between two colour steps
  Tool3D tool = Tool3D::None;  // picks the looping tool sound
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::ParticleEmitter> _particel;  // played while dragging
  bool isParticle_2 = false;
  eng::Ref<eng::ParticleEmitter> particle2;
  bool isSpecalItem = false;    // fills the progress bar while dragged
  bool isPaint = false;         // steps the paint colour with the finger's travel
  float speedThreshold = 1000;  // reference finger speed, pixels per second
  float minDeltaTime = 0.05f;   // shortest time between two speed samples
  bool isReload = false;        // each stroke can be undone
  bool isPenVR = false;         // colour steps go to the pen's colour
  bool isSprayCanTool = false;

  // --- State ---
  bool isSlime = false;  // set by the controller on the slime step
  bool isDragging = false;
  eng::Vec3 offset{0};  // tool position minus the finger's world point at the press
  float distanceFromCamera = 0;
  eng::Ref<eng::Camera> cam;
  float processValue = 0;   // progress of this step, 0 upwards (the bar shows it capped at 1)
  float preValue = 0;       // progress when the current stroke began (the undo point)
  bool isRevert = false;    // undo asked for: the next press goes back to preValue
  eng::Vec3 startPoint{0};  // the finger on screen at the previous drag frame
  float distanceMove = 0;   // finger travel in pixels since the last colour step
  float lastTime = 0;       // time of the last speed sample
  float speed = 0;          // finger speed at the last sample, pixels per second
  float timeDragSlime = 0;  // drag time of this stroke, counted in fixed steps
  bool hasMoved = false;
  eng::Vec3 lastPosition{0};

  // Back to no progress, aiming through the controller's camera (also run on start).
  void ResetPoint();
  // Shows the undo point in the progress bar and puts the case back as it was when the last
  // stroke began; the progress value itself goes back at the next press.
  void RevertProcess();
  // Whether the last stroke's paint can still be taken back.
  bool CanUndoPaint() const { return !strokeStart_.empty(); }

  // A press on the case rather than on the tool: the tool comes to the finger with its nozzle
  // (or, without a nozzle point, itself) under it, and the stroke goes on as if the tool had
  // been pressed. TakenDrag and TakenRelease carry that stroke on.
  void TakeTo(const eng::PointerEvent& e);
  void TakenDrag(const eng::PointerEvent& e) { onPointerDrag(e); }
  void TakenRelease(const eng::PointerEvent& e) { onPointerRelease(e); }

 protected:
  void onStart() override { ResetPoint(); }
  void onFixedStep() override;
  void onDisable() override;
  void onPointerPress(const eng::PointerEvent& e) override;
  void onPointerDrag(const eng::PointerEvent& e) override;
  void onPointerRelease(const eng::PointerEvent& e) override;

 private:
  // The finger's screen position as a world point at this tool's depth.
  eng::Vec3 PointerWorldPoint(eng::Vec2 screen) const;
  float Now() const;
  void StartSound() const;
  void StopSound() const;
  // Keeps a restore point on every surface that takes paint now.
  void KeepStrokeStart();

  float sampleTravel_ = 0;                                    // finger travel since the last speed sample
  std::vector<eng::Ref<eng::PaintableTexture>> strokeStart_;  // surfaces holding the stroke's restore point
};

// On the case's surface: a press on the case while a tool is out brings the tool to the
// finger (DragObject::TakeTo), so pressing and dragging over the case paints as dragging the
// tool does. Only painting tools (the dryer and the cotton are worked by holding them), not
// while the case itself is being turned, and not without a tool.
class CaseTakesTool : public eng::Component, public eng::PointerHandler {
 protected:
  void onPointerPress(const eng::PointerEvent& e) override;
  void onPointerDrag(const eng::PointerEvent& e) override;
  void onPointerRelease(const eng::PointerEvent& e) override;

 private:
  eng::Ref<DragObject> taken_;
};

}  // namespace cc
