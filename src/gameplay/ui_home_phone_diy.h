#pragma once
// A dialog whose one button starts the day's play. Nothing opens it from code: it serves where
// a scene holds it with a button bound to StartGame().
#include "ui/dialog.h"

namespace cc {

class UIHomePhoneDIY : public Dialog<UIHomePhoneDIY> {
 public:
  // Replaces the current scene with the game scene.
  void StartGame();
};

}  // namespace cc
