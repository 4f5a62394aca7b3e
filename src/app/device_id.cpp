/*
 * Gives the data folder a lasting random id, stored in a file so that later runs find the same
 * one. loadOrMakeDeviceId returns the stored id if it passes isDeviceId; otherwise it makes a new
 * one and tries to store it.
 */
#include "app/device_id.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>

#include "platform/core/log.h"
#include "platform/storage/files.h"

namespace app {

namespace fs = std::filesystem;

bool isDeviceId(std::string_view text) {
  return text.size() == kDeviceIdLength && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

std::string makeDeviceId() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string id;
  id.reserve(kDeviceIdLength);
  // Each draw gives 32 bits (the standard's result type is at least that wide; take no more).
  while (id.size() < kDeviceIdLength) {
    uint32_t bits = static_cast<uint32_t>(source());
    // Each hex digit takes four bits, lowest first, so a draw of 0x1f gives "f1000000" and four
    // draws fill the 32 characters.
    for (int i = 0; i < 8 && id.size() < kDeviceIdLength; ++i, bits >>= 4) id.push_back(kHex[bits & 0xf]);
  }
  return id;
}

std::string loadOrMakeDeviceId(const fs::path& dataFolder) {
  const fs::path file = dataFolder / kDeviceIdFileName;
  std::error_code ec;
  // Noted before the write, which creates the file, so that the messages below can tell a replaced
  // id from a first one.
  const bool there = fs::exists(file, ec);
  // An id is 32 characters; anything much longer is damage, not an id.
  std::optional<std::string> stored = there ? eng::readFile(file, 4096) : std::nullopt;
  // Trailing white space is forgiven, such as a newline added by an editor; the rest must match
  // exactly.
  if (stored) {
    while (!stored->empty() && std::isspace(static_cast<unsigned char>(stored->back()))) stored->pop_back();
    if (isDeviceId(*stored)) return *stored;
  }
  const std::string id = makeDeviceId();
  // A failed write does not stop the run: the id is still returned, but the next run will not find
  // it.
  if (!eng::writeFileAtomic(file, id)) {
    eng::logWarning("the device id cannot be stored in " + file.string() + "; this run uses one of its own");
  } else if (there) {
    eng::logWarning("the device id in " + file.string() + " was damaged and has been replaced by a new one");
  } else {
    eng::logInfo("a new device id is stored in " + file.string());
  }
  return id;
}

}  // namespace app
