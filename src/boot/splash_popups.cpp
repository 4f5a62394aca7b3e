/*
 * Asks the first-run questions and keeps the answers. _OnInit loads the stored value, _OnShow
 * raises IsShow, and from then on the subclass's onFrame runs the timer; each way of closing drops
 * IsShow and runs the _OnClose actions. An answer sits in currentSave until SaveData, which
 * onDisable calls, writes it to the store, so closing alone does not save it.
 */
#include "boot/splash_popups.h"

#include <algorithm>
#include <cmath>

#include "ads/game_native_handle.h"
#include "platform/tween/tweens.h"

namespace cc {

// ---- SplashPopupBase ----

bool SplashPopupBase::_OnInit() {
  currentSave = SplashHelper::GetSaveData(saveKey);
  IsShow = false;
  return currentSave == -1;
}

void SplashPopupBase::_OnShow() {
  IsShow = true;
  object().setActive(true);
  if (!canvasGroup) canvasGroup = object().getComponent<eng::CanvasGroup>();
  eng::CanvasGroup* group = canvasGroup.get();
  eng::Tweens* tweens = world().system<eng::Tweens>();
  if (!group || !tweens) return;
  // Ends a fade still running on the group, or both would write its alpha.
  tweens->killTarget(*group);
  tweens->value<float>(
      *group, [group] { return group->alpha(); }, [group](float a) { group->setAlpha(a); }, 1.0f, 1.0f);
}

void SplashPopupBase::OnItemSelected() {
  if (GameNativeHandle* native = GameNativeHandle::Instance()) native->RequestNativeSplash();
}

void SplashPopupBase::OnClose() {
  IsShow = false;
  RunOnClose();
}

void SplashPopupBase::RunOnClose() {
  const auto actions = _OnClose;  // an action may change the list
  for (const auto& a : actions)
    if (a) a();
}

void SplashPopupBase::SaveData() { SplashHelper::SaveData(saveKey, currentSave); }

void SplashPopupBase::onStart() {
  if (eng::Button* b = closeBtn.get()) b->setListener(*this, [this] { OnClose(); });
  if (!canvasGroup) canvasGroup = object().getComponent<eng::CanvasGroup>();
}

// ---- ItemSelectSplash ----

void ItemSelectSplash::onStart() {
  if (eng::Button* b = m_button.get()) b->setListener(*this, [this] { OnSelect(); });
}

void ItemSelectSplash::OnSelect() {
  const auto handlers = onSelected;
  for (const auto& h : handlers)
    if (h) h(m_index);
}

void ItemSelectSplash::_OnActive(bool active) {
  if (eng::SceneObject* mark = selectObject.get()) mark->setActive(active);
}

// ---- SplashMode ----

void SplashMode::onStart() {
  SplashPopupBase::onStart();
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemSelectSplash* item = itemList[i].get();
    if (!item) continue;
    item->Init(static_cast<int>(i));
    item->onSelected.push_back([this](int index) { OnItemClick(index); });
    item->_OnActive(false);
  }
  isSelected = false;
  canClose = false;
  currentSelect = 100;
  timer = maxTimeIdle;
  // Locked until a choice is made; OnItemClick unlocks it.
  if (eng::Button* b = closeBtn.get()) b->setInteractable(false);
  if (skipTitle) skipTitle->object().setActive(true);
}

// A choice can still be changed: each click moves the mark, replaces currentSave and sets the
// timer back to hideAfterSelected, 5 s by default, before onFrame closes the popup.
void SplashMode::OnItemClick(int index) {
  timer = hideAfterSelected;
  isSelected = canClose = true;
  for (const auto& ref : itemList)
    if (ItemSelectSplash* item = ref.get()) item->_OnActive(item->INDEX() == index);
  if (eng::Button* b = closeBtn.get()) b->setInteractable(true);
  if (skipTitle) skipTitle->object().setActive(false);
  currentSave = index;
  OnItemSelected();
}

void SplashMode::onFrame() {
  if (!IsShow) return;
  timer -= world().time().delta();
  if (!isSelected) {
    if (skipTitle) {
      std::string text = kCountdown;
      // Rounded up, so 9.2 s left reads as 10. The text must contain {0}, since replace throws
      // when find has no match.
      text.replace(text.find("{0}"), 3, std::to_string(static_cast<int>(std::ceil(timer))));
      skipTitle->setText(text);
    }
    if (timer <= 0) {
      // currentSave is left alone, so an unanswered question stays at -1.
      IsShow = false;
      isSelected = canClose = true;
      RunOnClose();
    }
  } else if (timer <= 0) {
    IsShow = false;
    RunOnClose();
  }
}

// ---- SplashAge ----

void SplashAge::onStart() {
  SplashPopupBase::onStart();
  if (eng::Button* b = previousBtn.get()) b->setListener(*this, [this] { OnPrevious(); });
  if (eng::Button* b = nextBtn.get()) b->setListener(*this, [this] { OnNext(); });
  if (eng::Button* b = submitBtn.get()) {
    b->setListener(*this, [this] { OnSubmit(); });
    // Nothing to submit before the first step.
    b->setInteractable(canSubmit);
  }
  UpdateAge(true);
}

// With init the text is "--" although currentAge already has its starting value; the first Step
// counts from that, so Next turns 7 into 8.
void SplashAge::UpdateAge(bool init) {
  if (ageTxt) ageTxt->setText(init ? std::string("--") : std::to_string(currentAge));
  if (eng::Button* b = previousBtn.get()) b->setInteractable(currentAge >= minAge);
  if (eng::Button* b = nextBtn.get()) b->setInteractable(currentAge <= maxAge);
}

void SplashAge::Step(int by) {
  canSubmit = true;
  timer = hideAfterSelected;
  // At the default limit of 200 another step up stays at 200, yet it still counts as an answer and
  // restarts the timer.
  currentAge = std::clamp(currentAge + by, minAge, maxAge);
  if (eng::Button* b = submitBtn.get()) b->setInteractable(true);
  UpdateAge(false);
  OnItemSelected();
}

void SplashAge::OnNext() { Step(1); }
void SplashAge::OnPrevious() { Step(-1); }

void SplashAge::OnSubmit() {
  if (!canSubmit) return;
  IsShow = false;
  currentSave = currentAge;
  RunOnClose();
}

// The timer runs two ways. Before the first step it counts up from 0 to maxTimeIdle, and closing
// then leaves no age in currentSave; after a step it counts down from hideAfterSelected, and at
// zero currentAge becomes the answer as if submitted.
void SplashAge::onFrame() {
  if (!IsShow) return;
  if (canSubmit) {
    timer -= world().time().delta();
    if (timer <= 0) {
      currentSave = currentAge;
      IsShow = false;
      RunOnClose();
    }
  } else {
    timer += world().time().delta();
    if (timer >= maxTimeIdle) {
      IsShow = false;
      RunOnClose();
    }
  }
}

}  // namespace cc
