/*
 * Runs the lucky spin from the press to the pay-out. OnSpin draws the prize first, then starts the
 * wheel at once for a free spin or after a rewarded ad; SpinRoutine turns it to the drawn segment
 * and hands over to Bounce, which wobbles, lights the segment, calls InitCoin and gives the
 * buttons back. The motion therefore shows a result that is already fixed in tmp and targetIndex.
 * spinning_ and adPending_ keep a second spin from overwriting these two while one is under way.
 */
#include "home/ui_lucky_spin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ads_manager.h"
#include "ads/ads_types.h"
#include "analytics/firebase_log_handle.h"
#include "audio/audio.h"
#include "content/content.h"
#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "home/home_routines.h"
#include "home/ui_home_play.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace cc {

// ---- LuckySpinItem ----

void LuckySpinItem::onStart() {
  if (!anim) return;
  if (eng::Tweens* tweens = world().system<eng::Tweens>()) {
    spinTween = tweens->turn(*anim, -360, {0, 0, 1}, duration > 0 ? duration : 1.249f)
                    .ease(eng::Ease::Linear)
                    .loops(eng::kInfiniteLoops, eng::LoopMode::Restart);
    // Made once and left paused, so EnableAnim and DisEnableAnim just resume and pause the same
    // endless turn.
    spinTween.pause();
  }
}

void LuckySpinItem::SetIcon(std::shared_ptr<eng::Sprite> sprite) {
  if (!icon || !sprite) return;
  icon->setSprite(std::move(sprite));
  icon->sizeToSprite();
  icon->object().setActive(true);
}

void LuckySpinItem::EnableAnim() {
  if (anim) anim->setActive(true);
  spinTween.play();
}

void LuckySpinItem::DisEnableAnim() {
  if (anim) anim->setActive(false);
  spinTween.pause();
}

// ---- UILuckySpin ----

namespace {

// A random entry's icon of `list`, or none for an empty list.
template <class List>
std::shared_ptr<eng::Sprite> RandomIcon(eng::World& w, const List* list) {
  // An empty list has no entry to draw, so it has to be caught before the random index is taken.
  if (!list || list->empty()) return nullptr;
  const int i = w.random().range(0, static_cast<int>(list->size()));
  return FindIcon(w.resources(), (*list)[static_cast<size_t>(i)].icon);
}

}  // namespace

// Wraps negative angles upwards too: Repeat(-90, 360) is -90 + 360 = 270, and Repeat(450, 360) is
// 90. The clamp catches rounding at the ends. `length` must not be zero, since it divides.
float UILuckySpin::Repeat(float t, float length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

void UILuckySpin::onStart() {
  dataManager = DataManager::instance();
  if (playerCoinController) playerCoinController->ChangeCoinHome();
  if (btnBgClose) btnBgClose->setListener(*this, [] { Hide(); });
  if (btnClose) btnClose->setListener(*this, [] { Hide(); });
  if (btnSpin) btnSpin->setListener(*this, [this] { OnSpin(); });
  // Despite its name, the flag means that a free spin is waiting, which is why the ad icon hides
  // while it is set.
  isSpinning = HelperManager::DataPlayer().isSpinning;
  if (iconAds) iconAds->setActive(!isSpinning);

  // The three segments between the prizes show something from the catalogue; a list with
  // nothing in it leaves its segment bare.
  const DataManager* dm = dataManager.get();
  const auto segment = [this](size_t i) { return i < listItems.size() ? listItems[i].get() : nullptr; };
  eng::World& w = world();
  if (LuckySpinItem* s = segment(1))
    s->SetIcon(RandomIcon(w, dm && dm->keyChamData ? &dm->keyChamData->listKeyChaims : nullptr));
  if (LuckySpinItem* s = segment(3))
    s->SetIcon(RandomIcon(w, dm && dm->colorData ? &dm->colorData->listColors : nullptr));
  if (LuckySpinItem* s = segment(5))
    s->SetIcon(RandomIcon(w, dm && dm->stickerData ? &dm->stickerData->listStickers : nullptr));

  if (bgRotate)
    if (eng::Tweens* tweens = w.system<eng::Tweens>())
      bgTween_ = tweens->turn(*bgRotate, -360, {0, 0, 1}, bgTurnSeconds)
                     .ease(eng::Ease::Linear)
                     .loops(eng::kInfiniteLoops, eng::LoopMode::Restart);
  startRoutine(AnnounceShown());
}

eng::Routine UILuckySpin::AnnounceShown() {
  co_await eng::waitRealSeconds(0.6);
  FireHomeMoment(world(), "spin-dialog");
}

void UILuckySpin::Hide() {
  // A started spin always pays out first.
  if (UILuckySpin* self = Instance(); self && self->spinning_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (UIHomePlay* home = UIHomePlay::instance()) home->OnChangeCoin();
  Close();
}

void UILuckySpin::OnSpin() {
  if (spinning_ || adPending_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  // tmp indexes both lists, so the shorter one sets the limit. Drawing tmp = 1 gives segment 2 and
  // 100 coins.
  const size_t prizes = std::min(listItemID.size(), listCoinValue.size());
  if (prizes == 0) return;
  tmp = world().random().range(0, static_cast<int>(prizes));
  targetIndex = listItemID[static_cast<size_t>(tmp)];
  if (isSpinning) {
    StartSpin();
    return;
  }
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // Set before the ad is asked for, because both the reward answer and the close handler work by
  // clearing it. The prize drawn above waits in tmp meanwhile.
  adPending_ = true;
  const eng::Ref<UILuckySpin> self(this);
  // A rewarded ad closed before its reward never answers; the button must work again.
  rewardClosed_ = ads->_OnRewardShowComplete.Add([self] {
    if (self && self->adPending_) self->startRoutine(self->ForgetUnansweredAd());
  });
  ads->ShowRewardBasedVideo(
      [self](bool rewarded) {
        if (!self) return;
        self->adPending_ = false;
        if (rewarded) self->StartSpin();
      },
      AdPlacements::LuckySpinAds);
}

eng::Routine UILuckySpin::ForgetUnansweredAd() {
  // The reward's own answer is queued right behind the close; give it the frame.
  co_await eng::nextFrame();
  adPending_ = false;
}

void UILuckySpin::SetButtons(bool shown) {
  if (btnClose) btnClose->object().setActive(shown);
  if (btnSpin) btnSpin->object().setActive(shown);
  if (btnBgClose) btnBgClose->setInteractable(shown);
  // Cancelable also gates OnBackPressed, so the back key is shut off together with the buttons.
  Cancelable = shown;
}

void UILuckySpin::StartSpin() {
  if (spinning_) return;
  spinning_ = true;
  SetButtons(false);
  // The pay-out will use up the free spin, so the next one needs an ad and the icon can return
  // already.
  if (iconAds) iconAds->setActive(true);
  startRoutine(SpinRoutine());
}

void UILuckySpin::SetAngle(float z) {
  angle_ = z;
  if (wheel) wheel->setLocalEuler({0, 0, z});
}

float UILuckySpin::WheelAngle() const { return angle_; }

// Works out how far to turn so that the wheel rests at -targetZ. For segment 2 of 6, targetZ is
// -120; from angle 0, delta is Repeat(-120, 360) = 240, and five extra rounds make a total of 2040
// degrees. Turning down from 0 ends at -2040, the same position as 120.
eng::Routine UILuckySpin::SpinRoutine() {
  const int segments = totalSegments > 0 ? totalSegments : 6;
  const float targetZ = -360.0f / static_cast<float>(segments) * static_cast<float>(targetIndex);
  const float current = Repeat(wheel ? wheel->localEuler().z : angle_, 360);
  const float back = Repeat(-current, 360);
  float delta = Repeat(targetZ - back, 360);
  if (delta > 180) delta -= 360;
  if (delta < 0) delta += 360;
  const float total = static_cast<float>(std::max(0, extraRounds)) * 360 + delta;
  // A wheel with no way to go, or no speed, is put on its prize at once.
  if (total > 0 && startSpeed > 0) {
    // Braking evenly from startSpeed to zero covers v² / 2a, solved here for a. With 800 degrees
    // per second and 2040 degrees, a is about 156.9 and the turn lasts 5.1 s.
    const double a = double(startSpeed) * startSpeed / (2.0 * total);
    const double duration = startSpeed / a;
    double elapsed = 0;
    while (elapsed < duration) {
      elapsed += world().time().delta();
      // Capped at the duration, so a long last frame cannot carry t past the stopping point, where
      // the formula would turn the wheel back.
      const double t = std::min(elapsed, duration);
      SetAngle(static_cast<float>(current - (startSpeed * t - 0.5 * a * t * t)));
      if (elapsed < duration) co_await eng::nextFrame();
    }
  }
  // Replaces the run-down angle with its plain equivalent, -2040 with 120 in the example, and also
  // places a wheel that skipped the loop.
  SetAngle(-targetZ);
  co_await Bounce(-targetZ, 1);
}

eng::Routine UILuckySpin::Bounce(float targetAngle, float spinSpeed) {
  constexpr float kDamping = 5;
  constexpr float kDuration = 0.7f;
  // SpinRoutine passes a speed of 1, which gives a swing of 5 degrees before damping.
  const float amplitude = std::clamp(spinSpeed * 5, 5.0f, 15.0f);
  const float frequency = world().random().range(7.0f, 9.5f);
  float elapsed = 0;
  while (elapsed < kDuration) {
    elapsed += world().time().delta();
    const float p = std::min(elapsed / kDuration, 1.0f);
    // The exponential shrinks the swing over time, and the factor 1 - p * p reaches zero at p = 1,
    // so the wobble ends on targetAngle without a jump.
    SetAngle(targetAngle + std::sin(elapsed * frequency) * amplitude * std::exp(-kDamping * p) * (1 - p * p));
    co_await eng::nextFrame();
  }
  SetAngle(targetAngle);
  co_await eng::endOfFrame();
  // A target outside listItems just goes without the highlight; the prize is still paid below.
  LuckySpinItem* won = targetIndex >= 0 && static_cast<size_t>(targetIndex) < listItems.size()
                           ? listItems[static_cast<size_t>(targetIndex)].get()
                           : nullptr;
  if (won) won->EnableAnim();
  co_await eng::waitSeconds(0.3);
  FireHomeMoment(world(), "spin-won");
  co_await eng::waitSeconds(0.3);
  InitCoin();
  co_await eng::endOfFrame();
  if (won) won->DisEnableAnim();
  co_await eng::endOfFrame();
  // Cleared after InitCoin, because Hide refuses to close while it is set; the dialog thus stays
  // open until the prize is paid.
  spinning_ = false;
  SetButtons(true);
}

void UILuckySpin::InitCoin() {
  const int value = listCoinValue[static_cast<size_t>(tmp)];
  FirebaseLogHandle::LogEarnCurrency(value, "luckyspin_coin");
  // Flying coins need all three views. If one is missing, the value goes straight into the record
  // so the prize is not lost.
  if (uIReciverItem && playerCoinController && coinPos)
    AwardCoins(*uIReciverItem, *coinPos, *playerCoinController, value);
  else
    HelperManager::DataPlayer().playerCoin += value;
  // The dialog's copy must fall with the record's flag, since OnSpin tests the copy; otherwise the
  // next press here would spin free again. Both change before the save.
  isSpinning = false;
  HelperManager::DataPlayer().isSpinning = false;
  HelperManager::Save();
  ++spinsPaid_;
  eng::logInfo("lucky spin: segment " + std::to_string(targetIndex) + " paid " + std::to_string(value) + " coins");
}

}  // namespace cc
