// The install's device id: made once, kept in the data folder, replaced when damaged, and never
// said in the log.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/device_id.h"
#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace app {
namespace {

using cc::test::TempFolder;

// No line of the capture says `value`.
void ExpectNotLogged(const eng::LogCapture& log, const std::string& value) {
  // An empty value would be found at position 0 of every line, so it is refused first. The ASSERT
  // leaves only this helper, not the calling test.
  ASSERT_FALSE(value.empty());
  for (const eng::LogLine& line : log.lines()) EXPECT_EQ(line.text.find(value), std::string::npos) << line.text;
}

TEST(DeviceId, TheIdsAreThirtyTwoHexDigitsFromNoSeed) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = makeDeviceId();
    EXPECT_TRUE(isDeviceId(id)) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u) << "no two alike";
  // Every digit place varies: no half of the id is left at a constant.
  const std::string a = makeDeviceId(), b = makeDeviceId(), c = makeDeviceId();
  // Counts the places where three ids agree. With random hex digits a place agrees once in 256,
  // about 0.1 places in 32, while a constant half would give at least 16; the limit of 8 separates
  // the two without chance failures.
  int samePlaces = 0;
  for (size_t i = 0; i < kDeviceIdLength; ++i) samePlaces += a[i] == b[i] && b[i] == c[i];
  EXPECT_LT(samePlaces, 8);

  // Upper case is accepted on reading, though the maker writes only lower case. The rejected ones
  // below have 31 digits, 33 digits, a "g" and a space.
  EXPECT_TRUE(isDeviceId("0123456789ABCDEFabcdef0123456789"));
  for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                          "0123456789abcdeg0123456789abcdef", "0123456789abcdef 123456789abcdef"})
    EXPECT_FALSE(isDeviceId(bad)) << bad;
}

TEST(DeviceId, TheFirstStartMakesAndStoresOneThatLaterStartsRead) {
  TempFolder dir;
  eng::LogCapture log;
  const std::string id = loadOrMakeDeviceId(dir.path);
  ASSERT_TRUE(isDeviceId(id)) << id;
  EXPECT_EQ(dir.read(kDeviceIdFileName), id);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "a new device id is stored"));
  EXPECT_EQ(dir.files(), std::vector<std::string>{kDeviceIdFileName}) << "no temporary file is left";

  // Drops the line about storing the id, so the emptiness check below covers just the two reloads.
  log.clear();
  EXPECT_EQ(loadOrMakeDeviceId(dir.path), id);
  EXPECT_EQ(loadOrMakeDeviceId(dir.path), id);
  EXPECT_TRUE(log.lines().empty()) << "a good file is read quietly";

  TempFolder other;
  EXPECT_NE(loadOrMakeDeviceId(other.path), id) << "another install, another id";
  ExpectNotLogged(log, id);
}

TEST(DeviceId, AFileWithAnEditorsLineEndIsStillTheId) {
  TempFolder dir;
  const std::string id = "00112233445566778899aabbccddeeff";
  // The file now holds 33 bytes; the line end is tolerated when reading and not rewritten.
  dir.write(kDeviceIdFileName, id + "\n");
  eng::LogCapture log;
  EXPECT_EQ(loadOrMakeDeviceId(dir.path), id);
  EXPECT_EQ(dir.read(kDeviceIdFileName), id + "\n") << "left as it was";
  EXPECT_TRUE(log.lines().empty());
}

TEST(DeviceId, ADamagedFileIsReplacedByANewIdAndTheLogSaysSoWithoutEitherValue) {
  // The last case gives its length because a plain C string would stop at the first zero byte. Its
  // 24 digits and 8 zero bytes make the right length of 32, so only its content can reject it.
  const std::string cases[] = {
      "",
      "00112233445566778899aabbccddee",      // short
      "00112233445566778899aabbccddeeff00",  // long
      "00112233445566778899aabbccddeefg",    // not hex
      "0011223344556677\n8899aabbccddeeff",  // split
      std::string("00112233445566778899aabb\0\0\0\0\0\0\0\0", 32),
  };
  for (const std::string& damaged : cases) {
    SCOPED_TRACE(damaged);
    // A new folder for each case, so that the id stored for the previous one cannot be read
    // instead.
    TempFolder dir;
    dir.write(kDeviceIdFileName, damaged);
    eng::LogCapture log;
    const std::string id = loadOrMakeDeviceId(dir.path);
    ASSERT_TRUE(isDeviceId(id)) << id;
    EXPECT_EQ(dir.read(kDeviceIdFileName), id);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "was damaged and has been replaced")) << "said once";
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 1u);
    ExpectNotLogged(log, id);
    // Looking for the first eight characters also catches a log line that quotes just the start of
    // the damaged value. The size check skips the empty case, which the helper would refuse.
    if (damaged.size() >= 8) ExpectNotLogged(log, damaged.substr(0, 8));
    EXPECT_EQ(loadOrMakeDeviceId(dir.path), id) << "the replacement is kept";
  }
}

TEST(DeviceId, AnIdThatCannotBeStoredIsUsedForThisRunOnly) {
  TempFolder dir;
  eng::LogCapture log;
  // This folder is never created, so storing fails while making an id still works. The caller gets
  // a valid id and a warning, and the missing file below shows that nothing was kept for a later
  // start.
  const std::filesystem::path gone = dir.path / "not-there";
  const std::string id = loadOrMakeDeviceId(gone);
  EXPECT_TRUE(isDeviceId(id));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "this run uses one of its own"));
  EXPECT_FALSE(std::filesystem::exists(gone / kDeviceIdFileName));
  ExpectNotLogged(log, id);
}

}  // namespace
}  // namespace app
