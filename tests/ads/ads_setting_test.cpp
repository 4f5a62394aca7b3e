// The ads settings asset's reader: the shipped file reads; a number past a field's range is
// refused and named, whichever way the JSON stores it, never wrapped into range.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ads/ads_setting.h"

namespace cc {
namespace {

nlohmann::json Shipped() {
  std::ifstream in(std::string(CASECRAFT_SOURCE_ASSETS) + "/ads/AdsSetting.json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(AdsSettingReader, TheShippedFileReads) {
  std::string error;
  const std::optional<AdsSetting> s = ParseAdsSetting(Shipped(), &error);
  ASSERT_TRUE(s) << error;
  EXPECT_FALSE(s->adMobContainer.inter_keyID.key_android.empty());
}

struct OutOfRange {
  const char* name;
  const char* offset;  // the text of mrec_open_offset[0]
};

class AdsSettingOffsets : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(AdsSettingOffsets, PastTheRangeIsRefusedAndNamed) {
  nlohmann::json document = Shipped();
  document["adMobContainer"]["mrec_open_offset"] = nlohmann::json::parse(std::string("[") + GetParam().offset + ", 0]");
  std::string error;
  const std::optional<AdsSetting> s = ParseAdsSetting(document, &error);
  EXPECT_FALSE(s) << "read as " << s->adMobContainer.mrec_open_offset.x;
  EXPECT_EQ(error, "adMobContainer.mrec_open_offset[0]: expected a whole number from -100000 to 100000");
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsSettingOffsets,
                         ::testing::Values(OutOfRange{"JustPast", "100001"}, OutOfRange{"FarBelow", "-9000000000"},
                                           // Stored unsigned by the parser: must not wrap to -1.
                                           OutOfRange{"LargestUnsigned", "18446744073709551615"},
                                           OutOfRange{"PastSigned", "9223372036854775808"}),
                         [](const ::testing::TestParamInfo<OutOfRange>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cc
