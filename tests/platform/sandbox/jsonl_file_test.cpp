/*
 * Drives a size-limited log of JSON records, one a line, against real files in a temporary folder
 * and compares the raw bytes on disk. An append makes the folder if needed, ends a torn last line
 * first, and moves a full file to a single old copy before the line that would pass the limit.
 * Where a path is reopened, the first writer is closed beforehand, so the second one measures a
 * finished file.
 */
#include "platform/sandbox/jsonl_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::system_clock;

using cc::test::TempFolder;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string record(int i) { return json{{"i", i}}.dump(); }

TEST(JsonlFile, UtcTextHasMillisecondsAndZ) {
  struct Case {
    int64_t ms;
    const char* text;
  };
  // Edge cases are the zero padding (7 ms prints as .007), the leap day of 2000 and a time before
  // 1970: -1 ms has to round down to the previous second and show .999, where truncating division
  // would give second 0 and a remainder of -1.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1798237800123, "2026-12-25T22:30:00.123Z"},
      {1798237800999, "2026-12-25T22:30:00.999Z"},
      {951782400007, "2000-02-29T00:00:00.007Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(utcMillisText(system_clock::time_point(milliseconds(c.ms))), c.text) << c.ms;
}

TEST(JsonlFile, LinesAreAppendedOneALineAndSurviveReopening) {
  TempFolder dir;
  const fs::path p = dir.path / "sub" / "events.jsonl";
  {
    JsonlFile file(p, 1 << 20);
    ASSERT_TRUE(file.append(record(1)));
    ASSERT_TRUE(file.append(record(2)));
  }
  JsonlFile again(p, 1 << 20);
  ASSERT_TRUE(again.append(record(3)));
  EXPECT_EQ(readText(p), record(1) + "\n" + record(2) + "\n" + record(3) + "\n") << "a missing folder is made";
  EXPECT_EQ(again.rotatedPath(), dir.path / "sub" / "events.1.jsonl");
}

TEST(JsonlFile, RotationKeepsOneOldFileAndTheNewFileStartsFresh) {
  TempFolder dir;
  const fs::path p = dir.path / "analytics.jsonl";
  const size_t lineBytes = record(10).size() + 1;  // every record(10..99) is this long
  // A record such as {"i":10} is 8 bytes, 9 with its break, so the limit is 27 bytes and a fourth
  // record would make 36.
  JsonlFile file(p, 3 * lineBytes);
  for (int i = 10; i < 13; ++i) ASSERT_TRUE(file.append(record(i)));
  EXPECT_FALSE(fs::exists(file.rotatedPath())) << "exactly maxBytes does not pass it";
  EXPECT_EQ(fs::file_size(p), 3 * lineBytes);

  ASSERT_TRUE(file.append(record(13)));
  EXPECT_EQ(readText(file.rotatedPath()), record(10) + "\n" + record(11) + "\n" + record(12) + "\n");
  EXPECT_EQ(readText(p), record(13) + "\n");

  // Records 14 and 15 fill the file to 27 bytes again and 16 moves it, which overwrites the copy
  // holding 10 to 12.
  for (int i = 14; i < 17; ++i) ASSERT_TRUE(file.append(record(i)));
  EXPECT_EQ(readText(file.rotatedPath()), record(13) + "\n" + record(14) + "\n" + record(15) + "\n")
      << "the older rotated file is replaced";
  EXPECT_EQ(readText(p), record(16) + "\n");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir.path)) files.push_back(e.path().filename());
  EXPECT_EQ(files.size(), 2u);

  // What was there at open counts towards the limit.
  file.close();
  // Record 16 already takes 9 of the 18 bytes, so 17 fits exactly and 18 rotates. A writer that
  // counted from zero at open would keep all three in one file.
  JsonlFile reopened(p, 2 * lineBytes);
  ASSERT_TRUE(reopened.append(record(17)));
  EXPECT_EQ(readText(p), record(16) + "\n" + record(17) + "\n");
  ASSERT_TRUE(reopened.append(record(18)));
  EXPECT_EQ(readText(p), record(18) + "\n");
}

TEST(JsonlFile, ALineLongerThanTheLimitStillGoesIntoAnEmptyFile) {
  TempFolder dir;
  const fs::path p = dir.path / "big.jsonl";
  // The long line is 62 bytes with its break, against a limit of 8. An empty file is not rotated,
  // since that would gain no room. The next record rotates although its own 8 bytes would fit.
  JsonlFile file(p, 8);
  const std::string big = json{{"text", std::string(50, 'x')}}.dump();
  ASSERT_TRUE(file.append(big));
  EXPECT_EQ(readText(p), big + "\n");
  ASSERT_TRUE(file.append(record(1)));
  EXPECT_EQ(readText(p), record(1) + "\n");
  EXPECT_EQ(readText(file.rotatedPath()), big + "\n");
}

TEST(JsonlFile, ATornLastLineLeavesEarlierLinesWholeAndTheNextLineOnItsOwnLine) {
  TempFolder dir;
  const fs::path p = dir.path / "torn.jsonl";
  // A crash in the middle of the third line.
  std::ofstream(p, std::ios::binary) << record(1) << "\n"
                                     << record(2) << "\n"
                                     << R"({"name":"day_st)";
  // The file does not end in a break at open, so the first append has to write one before its
  // record. Otherwise record 3 would join the torn text and be lost with it as one malformed line.
  JsonlFile file(p, 1 << 20);
  ASSERT_TRUE(file.append(record(3)));
  ASSERT_TRUE(file.append(record(4)));
  EXPECT_EQ(readText(p),
            record(1) + "\n" + record(2) + "\n" + R"({"name":"day_st)" + "\n" + record(3) + "\n" + record(4) + "\n");

  const JsonlContents back = readJsonl(p);
  EXPECT_EQ(back.malformed, 1u);
  ASSERT_EQ(back.records.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.records[static_cast<size_t>(i)], json({{"i", i + 1}}));
}

TEST(JsonlFile, AWholeLastLineGetsNoExtraBreak) {
  TempFolder dir;
  const fs::path p = dir.path / "whole.jsonl";
  std::ofstream(p, std::ios::binary) << record(1) << "\n";
  JsonlFile file(p, 1 << 20);
  ASSERT_TRUE(file.append(record(2)));
  EXPECT_EQ(readText(p), record(1) + "\n" + record(2) + "\n");
}

TEST(JsonlFile, AFolderThatCannotBeWrittenIsReportedOnceAndTriedAgainLater) {
  TempFolder dir;
  // A plain file where the folder should be: no user, root included, can make a folder there.
  const fs::path blocker = dir.path / "data";
  std::ofstream(blocker) << "in the way";
  JsonlFile file(blocker / "analytics.jsonl", 1 << 20);
  {
    LogCapture log;
    EXPECT_FALSE(file.append(record(1)));
    EXPECT_FALSE(file.append(record(2)));
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "reported once, not once a line";
    EXPECT_TRUE(log.contains(LogLevel::Error, (blocker / "analytics.jsonl").string()));
  }
  fs::remove(blocker);
  // The same writer recovers: a failed append does not shut it for good, and it tries the folder
  // anew with the next line. Records 1 and 2 were dropped, not held back.
  ASSERT_TRUE(file.append(record(3)));
  EXPECT_EQ(readText(blocker / "analytics.jsonl"), record(3) + "\n");

  // A folder in the file's place.
  JsonlFile onFolder(dir.path, 1 << 20);
  LogCapture log;
  EXPECT_FALSE(onFolder.append(record(4)));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(JsonlFile, ALineHoldingABreakIsRefused) {
  TempFolder dir;
  const fs::path p = dir.path / "x.jsonl";
  JsonlFile file(p, 1 << 20);
  LogCapture log;
  // Written as it is, this text would become two records on disk. The refusal leaves no bytes
  // behind and the writer stays usable.
  EXPECT_FALSE(file.append("{\"a\":1}\n{\"b\":2}"));
  EXPECT_TRUE(file.append(record(1)));
  EXPECT_EQ(readText(p), record(1) + "\n");
}

}  // namespace
}  // namespace eng
