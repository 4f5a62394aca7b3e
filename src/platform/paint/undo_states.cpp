/*
 * Copies a texture's tiles aside just before they are first overwritten, and puts them back on
 * request. store pushes an empty state, beforeWrite fills the newest one, and restore copies that
 * one's tiles back and pops it. A state holds only what changed while it was the newest, so states
 * are undone from newest to oldest. bytes_ is the running sum of the states' sizes and has to
 * follow each change to them, because enforce trims by it.
 */
#include "platform/paint/undo_states.h"

#include <algorithm>

namespace eng {

size_t UndoStates::State::bytes() const {
  return slot.size() * sizeof(int32_t) + tiles.size() * (sizeof(uint32_t) + sizeof(size_t)) +
         data.size() * sizeof(Rgba8);
}

void UndoStates::setLimits(UndoLimits limits) {
  limits_ = limits;
  enforce();
}

PixelRect UndoStates::tileRect(uint32_t tile) const {
  const int tx = static_cast<int>(tile % static_cast<uint32_t>(tilesX_)),
            ty = static_cast<int>(tile / static_cast<uint32_t>(tilesX_));
  const int x = tx * kTile, y = ty * kTile;
  // Tiles at the right and bottom edges are clipped: at width 70, tile column 2 starts at x = 64
  // and is 6 wide.
  return {x, y, std::min(kTile, width_ - x), std::min(kTile, height_ - y)};
}

void UndoStates::store(int width, int height) {
  if (width != width_ || height != height_) {
    // Tile numbers and kept texels depend on the texture's size, so older states cannot be applied
    // to a new one.
    clear();
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    tilesX_ = (width_ + kTile - 1) / kTile;
    tilesY_ = (height_ + kTile - 1) / kTile;
  }
  State s;
  s.slot.assign(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_), -1);
  bytes_ += s.bytes();
  states_.push_back(std::move(s));
  enforce();
}

void UndoStates::beforeWrite(PixelRect rect, std::span<const Rgba8> texels) {
  if (states_.empty() || rect.empty()) return;
  if (texels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) return;
  const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
  const int x1 = std::min(width_, rect.x + rect.width), y1 = std::min(height_, rect.y + rect.height);
  if (x0 >= x1 || y0 >= y1) return;
  State& s = states_.back();
  const size_t before = s.bytes();
  // The last texel inside is x1 - 1: x from 30 up to 34 covers tile columns 0 and 1, while 0 up to
  // 32 covers column 0 alone.
  for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty)
    for (int tx = x0 / kTile; tx <= (x1 - 1) / kTile; ++tx) {
      const uint32_t tile = static_cast<uint32_t>(ty * tilesX_ + tx);
      // The first copy is the one from the restore point; a second would keep texels written
      // since.
      if (s.slot[tile] >= 0) continue;
      s.slot[tile] = static_cast<int32_t>(s.tiles.size());
      s.tiles.push_back(tile);
      s.offsets.push_back(s.data.size());
      const PixelRect r = tileRect(tile);
      for (int y = r.y; y < r.y + r.height; ++y) {
        const auto row = texels.subspan(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(r.x),
                                        static_cast<size_t>(r.width));
        s.data.insert(s.data.end(), row.begin(), row.end());
      }
    }
  // Has to precede enforce, which may pop the state that s refers to.
  bytes_ += s.bytes() - before;
  enforce();
}

bool UndoStates::restore(std::span<Rgba8> texels, PixelRect* written) {
  if (written) *written = {};
  if (states_.empty() || texels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) return false;
  State& s = states_.back();
  PixelRect changed;
  for (size_t i = 0; i < s.tiles.size(); ++i) {
    const PixelRect r = tileRect(s.tiles[i]);
    const Rgba8* src = s.data.data() + s.offsets[i];
    for (int y = r.y; y < r.y + r.height; ++y, src += r.width)
      std::copy(src, src + r.width,
                texels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                                             static_cast<size_t>(r.x)));
    changed = changed.united(r);
  }
  bytes_ -= s.bytes();
  states_.pop_back();
  if (written) *written = changed;
  return true;
}

void UndoStates::clear() {
  states_.clear();
  bytes_ = 0;
}

void UndoStates::enforce() {
  while (!states_.empty() && (bytes_ > limits_.maxBytes || states_.size() > limits_.maxStates)) {
    // Subtract while the state still exists; newer states do not depend on the one dropped.
    bytes_ -= states_.front().bytes();
    states_.pop_front();
  }
}

}  // namespace eng
