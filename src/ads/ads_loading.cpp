/*
 * Shows, updates and hides a waiting screen made of a message, a picture and a bar. The static
 * calls look up the registered overlay and pass on to DOShow, AnimateBar and Hide, which share one
 * tween, so a new bar movement ends the one before it. A timed showing closes itself once its bar
 * is full, while a SetUpdate step stays up until another call hides it. The picture and message
 * indexes live on between showings, which makes both lists rotate.
 */
#include "ads/ads_loading.h"

#include <algorithm>
#include <cctype>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace cc {
namespace {

void setActive(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void AdsLoading::onInstanceCreate() {
  setActive(content, false);
  SetBar(0);
}

void AdsLoading::ShowLoading(const std::string& text, float durationAutoHide, bool showLoadingImage,
                             bool showAdsBrake) {
  AdsLoading* a = Instance();
  if (!a) {
    eng::logWarning("AdsLoading NULL");
    return;
  }
  eng::logInfo("AdsLoading ShowLoading");
  a->DOShow(text, durationAutoHide, showLoadingImage, showAdsBrake);
}

void AdsLoading::ShowNotice(const std::string& text, float durationAutoHide) {
  AdsLoading* a = Instance();
  if (!a) {
    eng::logWarning("AdsLoading NULL");
    return;
  }
  eng::logInfo("AdsLoading ShowNotice");
  a->DOShow(text, durationAutoHide, false, false);
}

void AdsLoading::SetUpdate(const std::string& text, float process, float durationTime, bool showLoadingImage) {
  AdsLoading* a = Instance();
  if (!a) return;
  setActive(a->content, true);
  setActive(a->loadingObject, showLoadingImage);
  // A progress step is never a tea break, even right after one.
  setActive(a->teaBrakeObject, false);
  a->ShowMessage(text);
  a->AnimateBar(process, durationTime);
}

void AdsLoading::HideLoading(const std::string& text) {
  AdsLoading* a = Instance();
  if (!a) {
    eng::logWarning("AdsLoading NULL");
    return;
  }
  eng::logInfo("AdsLoading HideLoading");
  a->ShowMessage(text.empty() ? std::string(messageDefault) : text);
  a->Hide(0.25f);
}

void AdsLoading::DOShow(const std::string& text, float durationAutoHide, bool showLoadingImage, bool showAdsBrake) {
  // The index is reduced before use and raised after it, so it may rest one past the end: with
  // three paths the third showing stores 3, and the next takes 3 % 3 = 0.
  if (showLoadingImage && !loadingSpriteInReoucesFolder.empty()) {
    const size_t index = static_cast<size_t>(loadingSpriteIndex) % loadingSpriteInReoucesFolder.size();
    loadingSpriteIndex = static_cast<int>(index);
    const std::string& path = loadingSpriteInReoucesFolder[index];
    std::shared_ptr<eng::Sprite> sprite = world().resources().get<eng::Sprite>(path);
    if (!sprite) sprite = eng::spriteResource(world().resources(), path);
    if (loadingImage) loadingImage->setSprite(sprite);
    ++loadingSpriteIndex;
  }
  setActive(teaBrakeObject, showAdsBrake);
  setActive(loadingObject, showLoadingImage);
  std::string shown = text;
  // The rotation moves on only when a showing brings no text of its own; messageDefault is the
  // last resort when the list is empty too.
  if (shown.empty() && !messages.empty()) {
    const size_t index = static_cast<size_t>(messageIndex) % messages.size();
    shown = messages[index];
    messageIndex = static_cast<int>(index) + 1;
  }
  if (shown.empty()) shown = messageDefault;
  ShowMessage(shown);
  // The overlay must be on before the bar starts. Without a tween system or slider AnimateBar
  // calls its completion at once, and that runs Hide; turning the content on afterwards would
  // leave the overlay up.
  setActive(content, true);
  eng::Ref<AdsLoading> self(this);
  AnimateBar(1, durationAutoHide, [self] {
    if (self) self->Hide(0.25f);
  });
}

void AdsLoading::Hide(float durationTime) {
  barTween_.kill();
  barTarget_ = 1;
  // A timed showing arrives here with the bar already full, so it closes at once instead of
  // waiting out durationTime.
  if (precent() == 1.0f) {
    SetBar(0);
    setActive(loadingObject, false);
    setActive(content, false);
    return;
  }
  setActive(loadingObject, false);
  eng::Tweens* t = world().system<eng::Tweens>();
  if (!t || !loadingSlider) {
    SetBar(0);
    setActive(content, false);
    return;
  }
  eng::Ref<AdsLoading> self(this);
  eng::Slider* s = loadingSlider.get();
  // Runs in unscaled time, so the overlay still closes while the time scale is 0, as AdsManager
  // sets it around a full-screen ad.
  barTween_ = t->value<float>(
                   *s, [s] { return s->value(); }, [s](float v) { s->setValue(v, false); }, 1.0f, durationTime)
                  .ease(eng::Ease::OutCubic)
                  .unscaled()
                  .onComplete([self] {
                    if (!self) return;
                    self->SetBar(0);
                    setActive(self->content, false);
                  });
}

float AdsLoading::precent() const { return loadingSlider ? loadingSlider->value() : 0.0f; }

bool AdsLoading::IsShowing() const { return content && content->activeSelf(); }

void AdsLoading::SetBar(float value) {
  if (loadingSlider) loadingSlider->setValue(value, false);
}

void AdsLoading::AnimateBar(float to, float seconds, std::function<void()> done) {
  // An earlier tween left running would write the same slider, and one started by DOShow would
  // hide the overlay in the middle of the new step.
  barTween_.kill();
  barTarget_ = to;
  eng::Tweens* t = world().system<eng::Tweens>();
  if (!t || !loadingSlider) {
    SetBar(to);
    if (done) done();
    return;
  }
  eng::Slider* s = loadingSlider.get();
  barTween_ = t->value<float>(
                   *s, [s] { return s->value(); }, [s](float v) { s->setValue(v, false); }, to, seconds)
                  .ease(eng::Ease::Linear)
                  .onComplete(std::move(done));
}

void AdsLoading::ShowMessage(std::string text) {
  // Works byte by byte; the parameter is unsigned char because toupper is undefined for negative
  // values other than EOF.
  if (isToUpperCase)
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (message) message->setText(std::move(text));
}

}  // namespace cc
