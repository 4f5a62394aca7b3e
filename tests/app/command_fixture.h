#pragma once
// The built casecraft command, run as a player or a script would run it, with a data folder of
// its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace app::test {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out, err;
};

struct CasecraftCommand : ::testing::Test {
  cc::test::TempFolder temp{"casecraft-app"};
  const fs::path dir = temp.path;
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the game with `args` (and a data folder of its own unless told otherwise).
  Outcome run(const std::string& args, const std::string& env = "", bool ownData = true) {
    const std::string command = env + " '" + std::string(CASECRAFT_EXE) + "' " + args +
                                (ownData ? " --data-dir '" + (dir / "data").string() + "'" : "") + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
  }
  // The lines of a .jsonl file, each parsed with its keys in the file's order (a line that is not
  // JSON reads as a discarded value).
  static std::vector<nlohmann::ordered_json> jsonLines(const fs::path& p) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(p, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
    return out;
  }
  static nlohmann::json summary(const Outcome& r) {
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line on stdout: " << r.out;
    return nlohmann::json::parse(r.out, nullptr, false);
  }
};

}  // namespace app::test
