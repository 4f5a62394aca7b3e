#pragma once
// A hook several listeners hear: each Add() returns a subscription that stops listening when it
// is reset or destroyed, so a screen that goes away is never called back.
//
//   ads._OnRewardShowComplete.Add([this] { ... });   // keep the returned Subscription
#include <functional>
#include <memory>
#include <vector>

namespace cc {

class CallbackList {
  struct Entry {
    std::function<void()> fn;
  };

 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
      reset();
      entry_ = std::move(o.entry_);
      return *this;
    }
    ~Subscription() { reset(); }
    void reset() {
      if (entry_) entry_->fn = nullptr;
      entry_.reset();
    }
    bool active() const { return entry_ && entry_->fn; }

   private:
    friend class CallbackList;
    explicit Subscription(std::shared_ptr<Entry> e) : entry_(std::move(e)) {}
    std::shared_ptr<Entry> entry_;
  };

  // An empty function subscribes nothing.
  [[nodiscard]] Subscription Add(std::function<void()> fn) {
    if (!fn) return {};
    auto e = std::make_shared<Entry>(Entry{std::move(fn)});
    entries_.push_back(e);
    return Subscription(std::move(e));
  }

  // Calls every live listener in the order added. Listeners added while it runs are heard from
  // the next call on; one removed while it runs is not called.
  void Invoke() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->fn; });
    const auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (e->fn) {
        auto fn = e->fn;  // the listener may unsubscribe itself while it runs
        fn();
      }
  }
  bool empty() const {
    for (const auto& e : entries_)
      if (e->fn) return false;
    return true;
  }

 private:
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace cc
