// save_check DATA_FOLDER: whether the game would read the folder's save.json and prefs.json
// cleanly at its next start, and the record's progress, on one line (see save_check_lib.h). The
// folder is left as it is. Exit 0 when clean, 1 when not, 2 on a usage error.
#include <iostream>

#include "platform/core/log.h"
#include "save_check_lib.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: save_check DATA_FOLDER\n";
    return 2;
  }
  // The stores' own lines about the copies would only repeat the verdict.
  eng::setLogThreshold(eng::LogLevel::Exception);
  const cc::savecheck::Result result = cc::savecheck::CheckDataFolder(argv[1]);
  std::cout << cc::savecheck::Describe(result) << "\n";
  return result.ok() ? 0 : 1;
}
