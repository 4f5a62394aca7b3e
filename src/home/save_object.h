#pragma once
// A holder of one object template and the plain record of a saved object. Kept for the scenes
// that carry them; the game reads neither.
#include <memory>
#include <string>

#include "foundation/singleton.h"
#include "platform/core/world.h"

namespace cc {

struct SavedObjectData {
  std::string name;
  std::string meshPath;
  std::string materialPath;
};

class SaveObject : public Singleton<SaveObject> {
 public:
  static SaveObject* instance() { return Instance(); }
  std::shared_ptr<eng::Template> prefab;
};

}  // namespace cc
