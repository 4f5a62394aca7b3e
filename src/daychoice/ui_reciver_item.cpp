#include "daychoice/ui_reciver_item.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "audio/audio.h"
#include "daychoice/player_coin_controller.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "platform/tween/tweens.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"

namespace cc {

void UIReciverItem::RunAnim() {
  // A hiding still pending from an earlier run would take the new coins away mid-flight.
  stopAllRoutines();
  IsReturn = false;
  arrived_ = 0;
  // Hide after the last landing, not the first: count the coins that will fly.
  _Index = 0;
  for (const DataReciverItem& group : dataReciverItems)
    for (const eng::Ref<eng::SceneObject>& coin : group.listObj)
      if (coin) ++_Index;
  if (_Index == 0) {
    // Nothing will land to hide the layer.
    StartHiding();
    return;
  }
  eng::Tweens* tweens = world().system<eng::Tweens>();
  if (!tweens) return;

  const eng::Vec3 start = targetStart ? targetStart->position() : eng::Vec3(0);
  const eng::Ref<UIReciverItem> self(this);
  for (size_t g = 0; g < dataReciverItems.size(); ++g) {
    int m = 0;
    for (const eng::Ref<eng::SceneObject>& coinRef : dataReciverItems[g].listObj) {
      eng::SceneObject* coin = coinRef.get();
      if (!coin) continue;
      ++m;
      // A coin still flying from an earlier run starts over rather than landing twice.
      tweens->killTarget(*coin);
      coin->setPosition(start);
      // A short stay at the start, so the coins come up one by one before they fly. The coin
      // keeps to the start point during its stay: a screen still popping in moves it.
      const eng::Ref<eng::SceneObject> from = targetStart;
      tweens
          ->valueBetween<float>(*coin, 0, 1, kAppearStep,
                                [coinRef, from, start](float) {
                                  if (coinRef) coinRef->setPosition(from ? from->position() : start);
                                })
          .delay(static_cast<float>(m) * kAppearStep)
          .onStart([coinRef, from, start] {
            if (!coinRef) return;
            coinRef->setPosition(from ? from->position() : start);
            coinRef->setActive(true);
          })
          .onComplete([self, coinRef, g] {
            if (!self || !coinRef) return;
            self->FlyLeg(g, coinRef, 0, self->world().random().range(kWaitMin, kWaitMax));
          });
    }
  }
}

void UIReciverItem::FlyLeg(size_t g, eng::Ref<eng::SceneObject> coinRef, size_t leg, float delay) {
  eng::Tweens* tweens = world().system<eng::Tweens>();
  if (!tweens || !coinRef || g >= dataReciverItems.size()) return;
  // Skip a point that is gone.
  while (leg < via.size() && !via[leg]) ++leg;
  eng::SceneObject& flying = *coinRef;
  const eng::Ref<UIReciverItem> self(this);
  if (leg < via.size()) {
    tweens->move(flying, via[leg]->position(), kViaLeg)
        .ease(eng::Ease::Linear)
        .delay(delay)
        .onComplete([self, coinRef, g, leg] {
          if (self) self->FlyLeg(g, coinRef, leg + 1, 0);
        });
    return;
  }
  const DataReciverItem& group = dataReciverItems[g];
  const eng::Vec3 to = group.trParent ? group.trParent->position() : flying.position();
  tweens->move(flying, to, kFlight).ease(ease).delay(delay).onComplete([self, coinRef, g] {
    if (!self || !coinRef || g >= self->dataReciverItems.size()) return;
    self->Arrive(self->dataReciverItems[g], *coinRef);
  });
}

void UIReciverItem::Arrive(const DataReciverItem& group, eng::SceneObject& coin) {
  ++arrived_;
  if (arrived_ >= _Index && object().activeInHierarchy()) StartHiding();
  if (group.resourceType == ResourceType::Gold) Audio::Play(ScStatic::SFX_COIN);
  if (eng::ParticleEmitter* fx = group.fx.get()) fx->play();
  coin.setLocalPosition(eng::Vec3(0));
  coin.setActive(false);
}

void UIReciverItem::StartHiding() {
  if (canRunRoutines()) startRoutine(HideLayer());
}

eng::Routine UIReciverItem::HideLayer() {
  if (IsReturn || !object().activeInHierarchy()) co_return;
  IsReturn = true;
  co_await eng::waitSeconds(kHideAfter);
  object().setActive(false);
}

void AwardCoins(UIReciverItem& layer, eng::SceneObject& from, PlayerCoinController& counter, int amount) {
  layer.object().setActive(true);
  layer.SetTargetStartCoinPoint(&from);
  counter.UpdateCoin(amount);
  int& coins = HelperManager::DataPlayer().playerCoin;
  // The purse stops at the top of the int range rather than wrapping round to a debt.
  coins = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(coins) + amount, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
  layer.RunAnim();
}

UIReciverItem& MakeCoinLayer(eng::SceneObject& parent, eng::SceneObject& target, int coinCount) {
  eng::World& w = parent.world();
  eng::SceneObject& layerObject = w.createObject("coinLayer", &parent);
  eng::RectTransform& area = eng::RectTransform::ensure(layerObject);
  area.setAnchors({0, 0}, {1, 1});
  area.setSizeDelta({0, 0});
  const auto picture = w.resources().get<eng::Sprite>("UI/coin");
  DataReciverItem gold;
  gold.resourceType = ResourceType::Gold;
  gold.trParent = &target;
  for (int i = 0; i < coinCount; ++i) {
    eng::SceneObject& coin = w.createObject("coin_" + std::to_string(i), &layerObject);
    eng::RectTransform::ensure(coin).setSize({90, 90});
    eng::Image& image = coin.addComponent<eng::Image>();
    if (picture)
      image.setSprite(picture);
    else
      image.setColor({1.0f, 0.8f, 0.15f, 1.0f});
    // Coins fly over the screen's buttons; presses go through them.
    image.setTakesPresses(false);
    coin.setActive(false);
    gold.listObj.emplace_back(&coin);
  }
  UIReciverItem& layer = layerObject.addComponent<UIReciverItem>();
  layer.dataReciverItems.push_back(std::move(gold));
  layerObject.setActive(false);
  return layer;
}

}  // namespace cc
