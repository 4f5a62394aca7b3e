#pragma once
// The flying coins of a coin-paying screen. Each group's coin images pop up one after another at
// the start point, fly to the group's counter icon and vanish there with a clink and the group's
// sparkle; once the last coin of the run has landed the layer hides itself.
//
// Paying coins on a screen, in this order (AwardCoins does it):
//   layer.object().setActive(true);
//   layer.SetTargetStartCoinPoint(&claimButton);
//   counter.UpdateCoin(amount);
//   HelperManager::DataPlayer().playerCoin += amount;
//   layer.RunAnim();
//
// MakeCoinLayer builds a ready layer of plain coin images flying to one counter icon.
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/tween/ease.h"

namespace cc {

class PlayerCoinController;

enum class ResourceType { None = 0, Star = 1, Gold = 2, Diamond = 3 };

// One group of coin images that fly to the same place.
struct DataReciverItem {
  ResourceType resourceType = ResourceType::None;
  std::vector<eng::Ref<eng::SceneObject>> listObj;  // the coin images, flown one after another
  eng::Ref<eng::SceneObject> trParent;              // where they land (the counter's icon)
  eng::Ref<eng::ParticleEmitter> fx;                // played at each landing (optional)
  eng::Ref<eng::SceneObject> objStar;               // kept for the screens that set it; unused
};

class UIReciverItem : public eng::Component {
 public:
  // Seconds between the coins of a group appearing, and the length of their pop.
  static constexpr float kAppearStep = 0.15f;
  // Length of the flight to the counter, after a random wait in [kWaitMin, kWaitMax].
  static constexpr float kFlight = 0.25f;
  static constexpr float kWaitMin = 0.1f;
  static constexpr float kWaitMax = 0.2f;
  // How long the layer stays after the last coin landed.
  static constexpr float kHideAfter = 0.25f;
  // Length of each leg of the flight through a point of `via`.
  static constexpr float kViaLeg = 0.2f;

  std::vector<DataReciverItem> dataReciverItems;
  bool IsReturn = false;  // the layer's hiding is on its way
  // Landings after which the layer hides: RunAnim sets it to the number of coins it flies.
  int _Index = 0;
  eng::Ease ease = eng::Ease::OutQuad;
  // Where every coin starts (the world origin when empty).
  eng::Ref<eng::SceneObject> targetStart;
  // Points every coin passes on its way to the counter, in order: a screen routes its coins
  // round what they must not cover (empty: straight to the counter).
  std::vector<eng::Ref<eng::SceneObject>> via;

  void RunAnim();
  void SetTargetStartCoinPoint(eng::SceneObject* transform) { targetStart = transform; }

 private:
  void Arrive(const DataReciverItem& group, eng::SceneObject& coin);
  // Flies `coin` of group `g` from the point `leg` of `via` on (past the last: to the counter).
  void FlyLeg(size_t g, eng::Ref<eng::SceneObject> coin, size_t leg, float delay);
  eng::Routine HideLayer();
  void StartHiding();

  int arrived_ = 0;
};

// Pays `amount` coins on a screen: the layer comes up with its coins starting at `from`, the
// counter counts up, and the record holds the new total at once (it is not saved here).
void AwardCoins(UIReciverItem& layer, eng::SceneObject& from, PlayerCoinController& counter, int amount);

// A hidden coin layer under `parent` (a canvas or a panel of one) holding `coinCount` coin
// images, one Gold group flying to `target`. The coins use the "coin" picture of the UI set
// when the world has it, else a plain gold disc colour.
UIReciverItem& MakeCoinLayer(eng::SceneObject& parent, eng::SceneObject& target, int coinCount);

}  // namespace cc
