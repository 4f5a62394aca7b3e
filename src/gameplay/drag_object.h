#pragma once
// The tool-side components the controller talks to: the drag component of a 3D tool and the
// marker that tells the painting kit where the tool's nozzle is.
//
// For now they carry the state the controller reads and writes (the slime flag, the undo
// request, the progress values, the particles); moving the tool with the finger, the progress
// and the colour stepping while dragging come with the tools themselves.
#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"

namespace cc {

class DragObject : public eng::Component {
 public:
  bool isSlime = false;
  Tool3D tool = Tool3D::None;
  bool isDragging = false;
  float processValue = 0;
  float preValue = 0;  // progress when the current stroke began (the undo point)
  bool isRevert = false;
  eng::Ref<eng::Camera> cam;

  // Back to no progress, aiming through the controller's camera.
  void ResetPoint();
  // Shows the undo point in the progress bar; the value itself goes back at the next press.
  void RevertProcess();

 protected:
  void onStart() override { ResetPoint(); }
};

class PaintToolMarker : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> opjMouse;  // the nozzle point
  eng::Ref<eng::ParticleEmitter> _particle;
  eng::Ref<eng::ParticleEmitter> _particle2;
  bool isParticle_2 = false;
  bool isCanDraw = false;
};

}  // namespace cc
