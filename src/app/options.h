#pragma once
// Command-line options of the casecraft command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDir;
  uint64_t frames = 0;  // headless: stop after this many frames (0: until the game quits)
  uint64_t seed = 0x5eed;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
