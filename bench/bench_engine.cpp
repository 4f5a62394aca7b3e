// Engine frame costs. Run: build/default/bench/bench_engine (see docs/BENCHMARKS.md).
#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace {
using namespace eng;

struct Spinner : Component {
  float angle = 0;
  void onFrame() override {
    angle += 90.0f * world().time().delta();
    benchmark::DoNotOptimize(angle);
  }
};

struct Idle : Component {};

Routine pulse(int* counter) {
  for (;;) {
    co_await nextFrame();
    ++*counter;
  }
}

Routine sleeper() {
  for (;;) co_await waitSeconds(3600);
}

// One frame of a world holding N components that each update every frame.
void BM_FrameOfUpdatingComponents(benchmark::State& state) {
  World w;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) w.createObject("o").addComponent<Spinner>();
  w.step(1 / 60.f);
  for (auto _ : state) w.step(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with N routines that resume every frame.
void BM_FrameOfResumingRoutines(benchmark::State& state) {
  World w;
  const auto n = static_cast<int>(state.range(0));
  int counter = 0;
  auto& host = w.createObject("host").addComponent<Idle>();
  for (int i = 0; i < n; ++i) host.startRoutine(pulse(&counter));
  w.step(1 / 60.f);
  for (auto _ : state) w.step(1 / 60.f);
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfResumingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with N routines that are all waiting on a long timer (the common case).
void BM_FrameOfWaitingRoutines(benchmark::State& state) {
  World w;
  const auto n = static_cast<int>(state.range(0));
  auto& host = w.createObject("host").addComponent<Idle>();
  for (int i = 0; i < n; ++i) host.startRoutine(sleeper());
  for (auto _ : state) w.step(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Both together: the figure the frame budget is judged by.
void BM_FrameOf10kComponentsAnd10kRoutines(benchmark::State& state) {
  World w;
  int counter = 0;
  for (int i = 0; i < 10000; ++i) w.createObject("o").addComponent<Spinner>();
  auto& host = w.createObject("host").addComponent<Idle>();
  for (int i = 0; i < 10000; ++i) host.startRoutine(pulse(&counter));
  w.step(1 / 60.f);
  for (auto _ : state) w.step(1 / 60.f);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameOf10kComponentsAnd10kRoutines)->Unit(benchmark::kMicrosecond);

// One frame with N live tweens, each moving its own object back and forth for ever.
void BM_FrameOfLiveTweens(benchmark::State& state) {
  World w;
  Tweens& tweens = w.addSystem<Tweens>(w);
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject& o = w.createObject("o");
    tweens.moveLocal(o, Vec3(1, 2, 3), 1.0f + 0.001f * static_cast<float>(i)).loops(kInfiniteLoops, LoopMode::Yoyo);
  }
  w.step(1 / 60.f);
  for (auto _ : state) w.step(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfLiveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Baseline: the same number of plain virtual calls over a vector, no engine around them.
void BM_Baseline10kVirtualCalls(benchmark::State& state) {
  struct Base {
    virtual ~Base() = default;
    virtual void run() = 0;
  };
  struct Impl : Base {
    float a = 0;
    void run() override { benchmark::DoNotOptimize(a += 1.5f); }
  };
  std::vector<std::unique_ptr<Base>> v;
  for (int i = 0; i < 10000; ++i) v.push_back(std::make_unique<Impl>());
  for (auto _ : state)
    for (auto& p : v) p->run();
}
BENCHMARK(BM_Baseline10kVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
