#pragma once
// A component that writes its call-backs into a shared journal, for order tests.
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace eng::test {

using Journal = std::vector<std::string>;

struct Recorder : Component {
  // Given at construction: a component added at run time is created inside addComponent.
  Recorder(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
  Journal* journal = nullptr;
  std::string label;
  int updatesToLog = 1;  // per kind of update, so long runs stay readable
  int fixedLogged = 0, frameLogged = 0, lateLogged = 0;

  void say(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }
  void onCreate() override { say("create"); }
  void onEnable() override { say("enable"); }
  void onStart() override { say("start"); }
  void onFixedStep() override {
    if (fixedLogged++ < updatesToLog) say("fixed");
  }
  void onFrame() override {
    if (frameLogged++ < updatesToLog) say("frame");
  }
  void onLateFrame() override {
    if (lateLogged++ < updatesToLog) say("late");
  }
  void onDisable() override { say("disable"); }
  void onDestroy() override { say("destroy"); }
};

inline Recorder& record(SceneObject& o, Journal& j, std::string label) {
  return o.addComponent<Recorder>(&j, std::move(label));
}

}  // namespace eng::test
