#pragma once
// Generational weak handles.
//
// Every scene object and component takes a slot in one handle table when it is made. A
// `Ref<T>` remembers the slot and the slot's generation; the generation moves on when the thing
// is destroyed, so the Ref reads empty from that moment on, also after the slot is reused by a
// newer object. Refs never keep anything alive. Main thread only.
#include <cstdint>
#include <type_traits>

namespace eng {

class Handled;

namespace detail {
struct HandleSlot {
  Handled* ptr = nullptr;
  uint32_t generation = 1;
};
// Looks up a live entry; null when the slot moved on.
Handled* lookupHandle(uint32_t slot, uint32_t generation);
}  // namespace detail

// Base of everything a Ref can point at.
class Handled {
 public:
  Handled();
  virtual ~Handled();
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }
  // False once the thing was destroyed (even while its memory still waits to be freed).
  bool handleAlive() const { return detail::lookupHandle(slot_, generation_) == this; }

 protected:
  // From this call on every Ref to this reads empty.
  void invalidateHandle();

 private:
  uint32_t slot_;
  uint32_t generation_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, Refs are made from whatever the caller holds
    if (p && static_cast<const Handled*>(p)->handleAlive()) {
      slot_ = p->handleSlot();
      generation_ = p->handleGeneration();
    }
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    // The type was fixed when the Ref was made, and a slot's generation never repeats.
    return static_cast<T*>(detail::lookupHandle(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  // Two Refs are equal when they were made from the same thing (dead or alive).
  bool operator==(const Ref& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  bool sameAs(const T* p) const { return p && get() == p; }

 private:
  uint32_t slot_ = UINT32_MAX;
  uint32_t generation_ = 0;
};

// A Ref to a more derived type, empty unless the thing is a D.
template <class D, class B>
Ref<D> refCast(const Ref<B>& r) {
  return Ref<D>(dynamic_cast<D*>(r.get()));
}

// Number of slots ever taken (for tests of slot reuse and for leak checks).
uint32_t handleSlotsInUse();

}  // namespace eng
