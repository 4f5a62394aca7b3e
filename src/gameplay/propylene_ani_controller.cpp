/*
 * Plays the paint box's two clips and swaps the pen in the box for the real tool. PenIn shows the
 * box's pen and starts its clip; a clip event then has the controller bring the tool and hides the
 * pen. PenOut removes the tool before the leaving clip plays.
 */
#include "gameplay/propylene_ani_controller.h"

namespace cc {

namespace {
void SetPaint(const eng::Ref<eng::MeshRenderer>& r, std::shared_ptr<eng::Material> m) {
  if (!r || !m) return;
  // A renderer with three materials is painted in slot 2. With none the slot is 0, because taking
  // one from an unsigned zero would wrap to a huge index.
  const size_t slots = r->materialCount();
  r->setMaterial(std::move(m), slots == 0 ? 0 : slots - 1);
}
}  // namespace

void PropyleneAniController::onStart() {
  if (!animator) animator = object().getComponent<eng::Animator>();
  if (!gameManager) gameManager = GameManager::Instance();
}

void PropyleneAniController::OnChange(std::shared_ptr<eng::Material> pen, std::shared_ptr<eng::Material> ball,
                                      std::shared_ptr<eng::Material> box) {
  SetPaint(_penMaterial, std::move(pen));
  SetPaint(_ballMaterial, std::move(ball));
  SetPaint(_boxMaterial, std::move(box));
}

void PropyleneAniController::PenIn() {
  if (penObj) penObj->setActive(true);
  if (animator) animator->play("propylene_box");
}

void PropyleneAniController::PenOut() {
  if (GameManager* gm = GameManager::Instance()) gm->DetroyTool3D();
  if (animator) animator->play("propylene_boxGo");
}

void PropyleneAniController::SupportPenIn() {
  // Taken at start; asked for again when the box started before the controller existed.
  GameManager* gm = gameManager ? gameManager.get() : GameManager::Instance();
  if (gm) gm->SpawAcrylicPencil();
  if (penObj) penObj->setActive(false);
}

bool PropyleneAniController::onClipEvent(std::string_view name) {
  if (name == "SupportPenIn") {
    SupportPenIn();
    return true;
  }
  if (name == "SupportPenOut") {
    SupportPenOut();
    return true;
  }
  return false;
}

}  // namespace cc
