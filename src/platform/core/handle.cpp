/*
 * Gives each live Handled object a slot in one shared table and checks handles against it. A
 * lookup succeeds only while the generation it carries matches the slot's, so raising the
 * generation empties every older handle at once.
 */
#include "platform/core/handle.h"

#include <vector>

namespace eng {
namespace {
struct HandleTable {
  std::vector<detail::HandleSlot> slots;
  std::vector<uint32_t> free;
  uint32_t inUse = 0;
};
HandleTable& table() {
  static HandleTable t;
  return t;
}
}  // namespace

namespace detail {
Handled* lookupHandle(uint32_t slot, uint32_t generation) {
  auto& t = table();
  if (slot >= t.slots.size()) return nullptr;
  const HandleSlot& s = t.slots[slot];
  return s.generation == generation ? s.ptr : nullptr;
}
}  // namespace detail

Handled::Handled() {
  auto& t = table();
  // Freed slots are reused first, last freed first, and keep their raised generation.
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  auto& s = t.slots[slot_];
  s.ptr = this;
  generation_ = s.generation;
  ++t.inUse;
}

Handled::~Handled() {
  auto& t = table();
  auto& s = t.slots[slot_];
  // Skipped when invalidateHandle already moved the generation on: 1 becomes 2 once, not 3.
  if (s.generation == generation_) ++s.generation;
  s.ptr = nullptr;
  t.free.push_back(slot_);
  --t.inUse;
}

void Handled::invalidateHandle() {
  auto& s = table().slots[slot_];
  if (s.generation == generation_) ++s.generation;
}

uint32_t handleSlotsInUse() { return table().inUse; }

}  // namespace eng
