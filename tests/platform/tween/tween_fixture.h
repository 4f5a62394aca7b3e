#pragma once
// A world with the tween system, one object to move, and a journal of callbacks.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace eng::test {

using Journal = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

class TweenWorld : public ::testing::Test {
 protected:
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) w.step(dt);
  }
  std::function<void()> say(std::string what) {
    return [this, what] { journal.push_back(what); };
  }

  World w;
  Tweens& tw = w.addSystem<Tweens>(w);
  SceneObject& obj = w.createObject("obj");
  Journal journal;
};

}  // namespace eng::test
