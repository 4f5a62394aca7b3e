#pragma once
// Undo states of a paint texture: restore points, bounded in memory.
//
// Storing a state costs nothing at first: the texture is cut into 32 x 32 tiles, and the first
// time a tile changes after the latest restore point its contents are kept for that point.
// Restoring writes the kept tiles back, so the texture comes back exactly as it was when the
// point was stored, and forgets the point; the one before it becomes the latest. Memory is the
// tiles changed since each point, capped by bytes and by number of points: when either cap is
// passed the oldest point goes first (the latest one too, if it alone is over the byte cap).
//
// Only writes announced through beforeWrite are undone; the paint kit announces all of its own.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/render/texture.h"

namespace eng {

struct UndoLimits {
  size_t maxBytes = size_t{32} << 20;
  size_t maxStates = 16;
};

class UndoStates {
 public:
  static constexpr int kTile = 32;

  explicit UndoStates(UndoLimits limits = {}) : limits_(limits) {}

  UndoLimits limits() const { return limits_; }
  // Applies at once: the oldest points go until both caps hold.
  void setLimits(UndoLimits limits);

  // A new restore point for a texture of this size (points of another size are dropped).
  void store(int width, int height);
  // Announces that texels inside `rect` are about to change; `texels` is the texture as it is.
  void beforeWrite(PixelRect rect, std::span<const Rgba8> texels);
  // Writes the latest point back into `texels` and forgets it; `written` (optional) gets the
  // rectangle that changed. False, touching nothing, when there is no point to restore.
  bool restore(std::span<Rgba8> texels, PixelRect* written = nullptr);
  void clear();

  size_t count() const { return states_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct State {
    std::vector<int32_t> slot;  // per tile: index into `tiles`, or -1 while unchanged
    std::vector<uint32_t> tiles;
    std::vector<Rgba8> data;  // kept texels, tile after tile (edge tiles are smaller)
    std::vector<size_t> offsets;
    size_t bytes() const;
  };
  PixelRect tileRect(uint32_t tile) const;
  void enforce();

  UndoLimits limits_;
  int width_ = 0, height_ = 0, tilesX_ = 0, tilesY_ = 0;
  std::deque<State> states_;
  size_t bytes_ = 0;
};

}  // namespace eng
