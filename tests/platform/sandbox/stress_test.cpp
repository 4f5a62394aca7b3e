/*
 * Floods the network with 80000 loads that come due at four moments and are answered by eight SDK
 * threads, then checks that none is lost or doubled. Callbacks only inspect the ad and push it to
 * a locked queue; the main thread drains that queue after each step, so its tallies need no lock.
 */
#include <map>
#include <mutex>
#include <thread>

#include "sandbox_fixture.h"

namespace eng {
namespace {

using json = nlohmann::json;

// What a callback hands to the main thread.
struct Answer {
  int index;
  std::shared_ptr<FullScreenAd> ad;
  std::thread::id thread;
};

class AnswerQueue {
 public:
  void push(Answer a) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(a));
  }
  std::vector<Answer> drain() {
    std::lock_guard lock(mutex_);
    // Swaps in an empty vector under the lock, so an answer is handed out once and the caller
    // works through the batch without blocking the SDK threads.
    return std::exchange(queue_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Answer> queue_;
};

struct SandboxStress : test::SandboxWorld {};

TEST_F(SandboxStress, EightyThousandAnswersOnEightThreadsAtOnceArriveExactlyOnce) {
  constexpr int kThreads = 8, kLoads = 80000;
  install({{"ordered", false},
           {"threads", kThreads},
           {"rewarded", {{"fill", 0.5}}},
           {"units",
            {{"q1", {{"loadSeconds", 0.25}}},
             {"q2", {{"loadSeconds", 0.5}}},
             {"q3", {{"loadSeconds", 0.75}}},
             {"q4", {{"loadSeconds", 1.0}}}}}});
  const char* units[] = {"q1", "q2", "q3", "q4"};
  AnswerQueue queue;
  // i % 4 spreads the loads evenly, 20000 to each unit and so to each due time.
  for (int i = 0; i < kLoads; ++i)
    net->loadFullScreen(AdFormat::Rewarded, units[i % 4],
                        [&queue, i](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
                          // What a game's handler does on the SDK thread: looks at the ad, sets its events, hands it
                          // on.
                          if (ad) {
                            EXPECT_TRUE(ad->canShow());
                            ad->setEvents({});
                          } else {
                            EXPECT_EQ(e->code, sandbox_error::kNoFill);
                          }
                          queue.push({i, std::move(ad), std::this_thread::get_id()});
                        });

  std::vector<int> seen(kLoads, 0);
  std::map<std::thread::id, int> perThread;
  int filled = 0, drained = 0;
  // 80 frames are 1.25 s, past the last due time of 1 s at frame 64.
  for (int frame = 0; frame < 80; ++frame) {
    w.step(test::kStep);
    for (Answer& a : queue.drain()) {
      ++seen[static_cast<size_t>(a.index)];
      ++perThread[a.thread];
      if (a.ad) ++filled;
      ++drained;
    }
    // Frames count from 0, so 16 steps have run: 16/64 = 0.25 s. The q1 answers must already be
    // queued when that step returns.
    if (frame == 15) {
      EXPECT_EQ(drained, kLoads / 4) << "the first quarter is due at 0.25 s";
    }
  }
  EXPECT_EQ(drained, kLoads);
  for (int i = 0; i < kLoads; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], 1) << "answer " << i;
  EXPECT_EQ(perThread.size(), static_cast<size_t>(kThreads));
  EXPECT_EQ(perThread.count(mainThread), 0u);
  // An even split: 10000 answers on each thread.
  for (const auto& [id, n] : perThread) EXPECT_EQ(n, kLoads / kThreads);
  const SandboxAdCounts c = net->counts(AdFormat::Rewarded);
  EXPECT_EQ(c.loadsAsked, kLoads);
  EXPECT_EQ(c.loadsFilled, filled);
  EXPECT_EQ(c.loadsFailed, kLoads - filled);
  // Fill is random at 0.5, so the count may lie between 36000 and 44000.
  EXPECT_GT(filled, kLoads * 45 / 100);
  EXPECT_LT(filled, kLoads * 55 / 100);
  EXPECT_EQ(net->pendingAnswers(), 0u);
}

}  // namespace
}  // namespace eng
