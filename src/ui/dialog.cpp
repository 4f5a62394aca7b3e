/*
 * Gives a dialog's canvas its camera and animates the dialog in and out. Dialog<T>::Open calls
 * ChangCameraForCanvas and then Show, while Close calls Hide with the action that has the manager
 * close the dialog. Show and Hide share animation_, and each kills the sequence held there before
 * starting its own, so the two don't pull ObjAnim's scale against each other.
 */
#include "ui/dialog.h"

#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace cc {

void Dialog<void>::ChangCameraForCanvas() {
  eng::Canvas* canvas = object().getComponent<eng::Canvas>();
  if (!canvas) return;
  eng::Camera* camera = nullptr;
  // A tagged object without a camera component falls through to the main camera, then to the first
  // one found.
  if (eng::SceneObject* tagged = world().findWithTag("UICamera")) camera = tagged->getComponent<eng::Camera>();
  if (!camera) camera = eng::Camera::findMain(world());
  if (!camera) camera = world().findFirst<eng::Camera>();
  canvas->setMode(eng::CanvasMode::Camera);
  canvas->setCamera(camera);
  // A canvas past the camera's far plane would never be seen.
  if (camera && canvas->distanceFromCamera() >= camera->farClip())
    canvas->setDistanceFromCamera((camera->nearClip() + camera->farClip()) * 0.5f);
  canvas->setSortingOrder(999999);
}

void DialogExtension::GetComponent(Dialog<>& dialog, eng::SceneObject*& transform, eng::CanvasGroup*& fade) {
  transform = &dialog.object();
  fade = transform->getComponent<eng::CanvasGroup>();
  if (!fade) fade = &transform->addComponent<eng::CanvasGroup>();
}

void DialogExtension::Show(Dialog<>& dialog, std::function<void()> finish) {
  eng::SceneObject* transform = nullptr;
  eng::CanvasGroup* fade = nullptr;
  GetComponent(dialog, transform, fade);
  fade->setAlpha(1);
  dialog.animation_.kill();
  eng::SceneObject* anim = dialog.ObjAnim.get();
  eng::Tweens* tweens = dialog.world().system<eng::Tweens>();
  // With nothing to animate, the final scale is set directly and `finish` runs before this call
  // returns.
  if (!anim || !tweens) {
    if (anim) anim->setLocalScale(1);
    if (finish) finish();
    return;
  }
  anim->setLocalScale(0);
  eng::Sequence s = tweens->sequence();
  // The three steps take 0.4 seconds in all, and `finish` is appended behind them.
  s.append(tweens->scale(*anim, 1.0f, 0.2f).ease(eng::Ease::OutBack))
      .append(tweens->scale(*anim, 0.95f, 0.1f).ease(eng::Ease::InOutSine))
      .append(tweens->scale(*anim, 1.0f, 0.1f).ease(eng::Ease::InOutSine));
  if (finish) s.appendCallback(std::move(finish));
  s.unscaled();
  dialog.animation_ = s;
}

void DialogExtension::Hide(Dialog<>& dialog, std::function<void()> finish) {
  eng::SceneObject* transform = nullptr;
  eng::CanvasGroup* fade = nullptr;
  GetComponent(dialog, transform, fade);
  dialog.animation_.kill();
  eng::SceneObject* anim = dialog.ObjAnim.get();
  eng::Tweens* tweens = dialog.world().system<eng::Tweens>();
  // `finish` has to run on this path too, because Close relies on it to close the dialog.
  if (!anim || !tweens) {
    if (anim) anim->setLocalScale(0);
    if (finish) finish();
    return;
  }
  eng::Sequence s = tweens->sequence();
  // The dialog stays open for these 0.3 seconds; `finish` waits for the whole sequence.
  s.append(tweens->scale(*anim, 1.05f, 0.1f).ease(eng::Ease::InOutSine))
      .append(tweens->scale(*anim, 0.0f, 0.2f).ease(eng::Ease::InBack));
  if (finish) s.onComplete(std::move(finish));
  s.unscaled();
  dialog.animation_ = s;
}

}  // namespace cc
