// The scripted player on pop-it days, through the built command: on the special step it waits
// for the camera to come close, then presses every bubble, each through core Input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "command_fixture.h"

namespace {

using app::test::CasecraftCommand;
using app::test::Outcome;

TEST_F(CasecraftCommand, OnEachPopItSpecialStepTheScriptedPlayerPressesEveryBubble) {
  // Day 3 suggests the pop-it mode and offers the keychain step, so its plays end on the bubbles.
  const Outcome r = run("--headless --autoplay-days 3 --seed 3");
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  const std::string popped = "scripted player: popped ";
  int popItPlays = 0, reports = 0;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("[analytics] phone_pop_it_use ") != std::string::npos) ++popItPlays;
    const size_t at = line.find(popped);
    if (at == std::string::npos) continue;
    ++reports;
    // "popped N of M bubbles"
    std::istringstream counts(line.substr(at + popped.size()));
    int n = -1, of = -2;
    std::string word;
    counts >> n >> word >> of;
    EXPECT_EQ(word, "of") << line;
    EXPECT_EQ(n, of) << line;
    EXPECT_GE(n, 20) << line;
  }
  EXPECT_GE(popItPlays, 1) << "no pop-it day was played";
  EXPECT_EQ(reports, popItPlays) << "one report per pop-it play";
}

}  // namespace
