#pragma once
// A world with the engine and a sandbox ad network on a portrait 720x1280 screen (2 pixels per
// point), stepped in frames of 1/64 s so due times land exactly on frames, and a thread-safe
// record of what the callbacks heard and on which thread.
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/sandbox/sandbox_ad_network.h"
#include "platform/ui/picking.h"

namespace eng::test {

constexpr float kStep = 1.0f / 64;

// What callbacks said, in the order they said it. Callbacks run on SDK threads.
class Heard {
 public:
  void add(std::string what) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::thread::id> threads_;
};

struct SandboxWorld : ::testing::Test {
  World w;
  Engine engine = installEngine(w);
  const std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<SandboxAdNetwork> net;
  Heard heard;

  // A sandbox with the defaults (start latency 0) and `layer` over them.
  SandboxAdNetwork& install(const nlohmann::json& layer = nlohmann::json::object(), uint64_t seed = 7) {
    SandboxAdConfig config;
    config.initSeconds = 0;
    config.Merge(layer);
    net = SandboxAdNetwork::Install(w, config, seed);
    return *net;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(kStep);
  }
  void seconds(double s) { frames(static_cast<int>(std::lround(s / kStep))); }

  // Records the full-screen events under `tag` ("opened", "paid 30000 USD", ...).
  FullScreenEvents recordEvents() {
    FullScreenEvents e;
    e.opened = [this] { heard.add("opened"); };
    e.closed = [this] { heard.add("closed"); };
    e.failedToShow = [this](const AdError& err) { heard.add("failedToShow " + std::to_string(err.code)); };
    e.paid = [this](const AdValue& v) { heard.add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); };
    return e;
  }

  // Loads one full-screen ad and steps until it answers; null on a no-fill.
  std::shared_ptr<FullScreenAd> load(AdFormat format, const std::string& unitId, int maxFrames = 400) {
    std::shared_ptr<FullScreenAd> got;
    bool answered = false;
    net->loadFullScreen(format, unitId, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
      got = std::move(ad);
      answered = true;
    });
    for (int i = 0; i < maxFrames && !answered; ++i) w.step(kStep);
    EXPECT_TRUE(answered) << "no answer to the load of " << unitId;
    return got;
  }

  // The screen pixel at the centre of a UI object found by name.
  Vec2 centreOf(const std::string& name) {
    SceneObject* o = w.findByName(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {0, 0};
    refreshCanvases(w);
    return localToScreen(*o, o->getComponent<RectTransform>()->rect().center());
  }

  // The rectangle of a UI object in screen pixels.
  Rect pixelRectOf(const std::string& name) {
    SceneObject* o = w.findByName(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    refreshCanvases(w);
    const Rect r = o->getComponent<RectTransform>()->rect();
    return Rect::fromMinMax(localToScreen(*o, r.min()), localToScreen(*o, r.max()));
  }

  void tap(Vec2 at) {
    engine.input.injectPointerDown(at);
    w.step(kStep);
    engine.input.injectPointerUp(at);
    w.step(kStep);
  }

  bool offMainOnly() const {
    for (auto id : heard.threads())
      if (id == mainThread) return false;
    return true;
  }
};

}  // namespace eng::test
