#pragma once
// The start of the home scene in a fixed order. The stage director hides the girls' group when
// it starts, while the character's manager shows it (with the kept cases in the girls' hands)
// when it starts, and the screen reads what both set up; so they start in that order, from the
// first component of the scene, whatever order the engine would start them in. The moment "home"
// goes out once the character has walked in and the loading overlay has gone.
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace cc {

class HomeManager;
class PlayerManager;
class UIHomePlay;

class HomeScene : public eng::Component {
 public:
  eng::Ref<HomeManager> homeManager;
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<UIHomePlay> uiHome;

  // The character has walked in, the overlay has gone and the moment "home" went out (each visit).
  bool Announced() const { return announced_; }

 protected:
  void onStart() override;

 private:
  static constexpr double kArrivalSeconds = 1.5;
  static constexpr double kOverlaySeconds = 10;  // the longest the overlay may hold the screen up
  eng::Routine AnnounceHome();
  bool announced_ = false;
};

}  // namespace cc
