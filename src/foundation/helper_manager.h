#pragma once
// The static access point to the player's record, and a few scene helpers.
#include <string>

#include "foundation/data_player.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace eng {
class Canvas;
}

namespace cc {

class HelperManager {
 public:
  // The one shared record. The first read loads it from the save store; when nothing usable is
  // stored, a fresh record with the defaults is saved at once. A stored value that is not a
  // record is first kept in a file next to save.json. Every later read returns this instance.
  static cc::DataPlayer& DataPlayer();
  // Replaces the shared record's contents in memory (nothing is saved; earlier references
  // stay valid and see the new values).
  static void DataPlayer(cc::DataPlayer record);
  // Writes the shared record (reading it first, so a first call also creates it). False when the
  // write failed; the file on disk then still holds the previous save.
  // A record loaded with values it could not take over (see DataPlayerFromJson) first keeps a
  // copy of save.json as it was ("save.json.corrupt-<stamp>"), once; until that copy is made,
  // nothing is saved over the file.
  static bool Save();
  // How many calls to Save() failed since the process started (the game retries at its next
  // save). ResetFailedSaves() is for tests.
  static int FailedSaves();
  static void ResetFailedSaves();

  // Loads a scene at this frame's scene-load point, as the single scene or added to the open ones.
  static void OnLoadScene(const std::string& scene, eng::LoadMode mode = eng::LoadMode::Single);

  using Canvas = eng::Canvas;
  // Width and height of the canvas's rectangle, in canvas units. The canvas is brought up to
  // date first, so the answer holds for the current screen even before the first frame's layout.
  static eng::Vec2 GetSizeOfCanvas(Canvas& canvas);

  // Going home is done by the result screen; nothing is left to do here.
  static void OnBackHomeScene() {}

  // Forgets the shared record so that the next read loads it again (a new storage session).
  static void ResetRecord();
};

}  // namespace cc
