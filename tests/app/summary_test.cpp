#include "app/summary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/run.h"

namespace app {
namespace {

// A failed save turns a good run into a runtime error; a run that already ended badly keeps its
// own code.
TEST(RunSummary, AFailedSaveMakesAGoodRunARuntimeError) {
  struct Case {
    int code;
    int savesFailed;
    int exit;
  };
  const Case cases[] = {
      {kExitDone, 0, kExitDone},   {kExitDone, 1, kExitRuntimeError}, {kExitDone, 7, kExitRuntimeError},
      {kExitStuck, 0, kExitStuck}, {kExitStuck, 2, kExitStuck},       {kExitRuntimeError, 3, kExitRuntimeError},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exitCodeWithSaves(c.code, c.savesFailed), c.exit) << c.code << " with " << c.savesFailed << " failed";
}

TEST(RunSummary, TheLineCarriesTheFailedSaves) {
  Summary s;
  EXPECT_EQ(nlohmann::json::parse(toJson(s))["saves_failed"], 0);
  s.ok = false;
  s.savesFailed = 2;
  const auto j = nlohmann::json::parse(toJson(s));
  EXPECT_EQ(j["saves_failed"], 2);
  EXPECT_EQ(j["ok"], false);
}

}  // namespace
}  // namespace app
