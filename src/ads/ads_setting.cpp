/*
 * Turns the ads settings resource from JSON into an AdsSetting and picks the ad ids for a
 * rectangle banner type. LoadAdsSetting fetches and parses the text, ParseAdsSetting runs a Reader
 * over it, and the Reader descends through nested objects by tables that pair a field name with
 * its target. The first mistake stops the reading and is reported with its path in the document. A
 * file with a mistake is rejected as a whole, so callers receive either all of its values or the
 * defaults.
 */
#include "ads/ads_setting.h"

#include <functional>
#include <map>

#include "platform/assets/assets.h"
#include "platform/core/log.h"

namespace cc {

// These are the spellings a settings file may use for an anchor, reached through ParseEnum. The
// specialisation has to stand before the Reader, since a template must be specialised before its
// first use.
template <>
struct EnumNames<AdPositionAnchor> {
  static constexpr std::array<std::string_view, 7> names{"Top",        "Bottom",      "TopLeft", "TopRight",
                                                         "BottomLeft", "BottomRight", "Center"};
};

std::optional<std::vector<std::string>> AdsSetting::GetMrectKeyID(MrectType type) const {
  // Debug mode, or settings without extra groups, gives the one common banner id. Otherwise the
  // first group of the asked type wins, and a type without a group gives no value at all rather
  // than falling back to the common id.
  if (!isDebug && !adMobContainer.mrect_extras.empty()) {
    for (const AbmobMrectGroup& g : adMobContainer.mrect_extras)
      if (g.type == type) return g.adsKeyID.key_android;
    return std::nullopt;
  }
  return std::vector<std::string>{adMobContainer.banner_id_android};
}

namespace {

// A strict reader: each record names its fields; anything else in the file is an error.
struct Reader {
  std::string error;

  bool fail(const std::string& where, const std::string& what) {
    // Keeps the first message, which names the innermost place that failed. The result is false so
    // that a reader can fail and return in one statement.
    if (error.empty()) error = where + ": " + what;
    return false;
  }

  bool read(const nlohmann::json& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) return fail(where, "expected true or false");
    out = j.get<bool>();
    return true;
  }
  bool read(const nlohmann::json& j, const std::string& where, float& out) {
    if (!j.is_number()) return fail(where, "expected a number");
    const double v = j.get<double>();
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    // The check is made on the double, before narrowing; 0 passes and 1e6 itself does not.
    if (!(v >= 0 && v < 1e6)) return fail(where, "expected a number of seconds from 0 to 1e6");
    out = static_cast<float>(v);
    return true;
  }
  bool read(const nlohmann::json& j, const std::string& where, int& out) {
    // A number written with a fraction part, such as 3.0, is a floating-point value to the parser
    // and is refused here.
    if (!j.is_number_integer()) return fail(where, "expected a whole number");
    // Past INT64_MAX the parser keeps the number unsigned; read as signed it would wrap into range.
    const bool inRange = j.is_number_unsigned() ? j.get<uint64_t>() <= 100000
                                                : j.get<int64_t>() >= -100000 && j.get<int64_t>() <= 100000;
    if (!inRange) return fail(where, "expected a whole number from -100000 to 100000");
    // The range check has passed, so neither the signed read nor the narrowing to int can change
    // the value.
    out = static_cast<int>(j.get<int64_t>());
    return true;
  }
  bool read(const nlohmann::json& j, const std::string& where, std::string& out) {
    if (!j.is_string()) return fail(where, "expected a text");
    out = j.get<std::string>();
    return true;
  }
  template <class E>
  bool readEnum(const nlohmann::json& j, const std::string& where, E& out) {
    if (!j.is_string()) return fail(where, "expected a name");
    // The target is written only once the name is known, so an unknown one leaves it untouched.
    const std::optional<E> v = ParseEnum<E>(j.get<std::string>());
    if (!v) return fail(where, "unknown name \"" + j.get<std::string>() + "\"");
    out = *v;
    return true;
  }
  // Each enum has its own overload of read, so field() and the list reader can handle it like any
  // other type; a new enum in the settings needs one too.
  bool read(const nlohmann::json& j, const std::string& where, RectanglePosition& out) {
    return readEnum(j, where, out);
  }
  bool read(const nlohmann::json& j, const std::string& where, AdmobNativeType& out) { return readEnum(j, where, out); }
  bool read(const nlohmann::json& j, const std::string& where, MrectType& out) { return readEnum(j, where, out); }
  bool read(const nlohmann::json& j, const std::string& where, AdPositionAnchor& out) {
    return readEnum(j, where, out);
  }
  bool read(const nlohmann::json& j, const std::string& where, IntVec2& out) {
    if (!j.is_array() || j.size() != 2) return fail(where, "expected [x, y]");
    // When y is wrong, x has already been written. That does no harm, because ParseAdsSetting
    // drops the whole result after a failure.
    return read(j[0], where + "[0]", out.x) && read(j[1], where + "[1]", out.y);
  }
  template <class T>
  bool read(const nlohmann::json& j, const std::string& where, std::vector<T>& out) {
    if (!j.is_array()) return fail(where, "expected a list");
    // Filled aside and moved in at the end, so a list in the file replaces the default entries
    // instead of adding to them.
    std::vector<T> list(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      if (!read(j[i], where + "[" + std::to_string(i) + "]", list[i])) return false;
    out = std::move(list);
    return true;
  }

  using Fields = std::map<std::string, std::function<bool(const nlohmann::json&, const std::string&)>>;
  bool object(const nlohmann::json& j, const std::string& where, const Fields& fields) {
    if (!j.is_object()) return fail(where, "expected an object");
    // Walks the keys of the file, not the table, so a field the file leaves out keeps its default,
    // while a key missing from the table is an error.
    for (const auto& [key, value] : j.items()) {
      // The root has an empty path, which keeps a leading dot out of messages: a wrong first type
      // reads adMobContainer.mrect_extras[0].type.
      const std::string at = where.empty() ? key : where + "." + key;
      auto it = fields.find(key);
      if (it == fields.end()) return fail(at, "unknown field");
      if (!it->second(value, at)) return false;
    }
    return true;
  }
  template <class T>
  auto field(T& target) {
    // The closure refers to the target and to this Reader, so it must not outlive either; the
    // tables below live only for the one object() call. The type of the target selects the read
    // overload at compile time.
    return [this, &target](const nlohmann::json& j, const std::string& at) { return read(j, at, target); };
  }

  bool read(const nlohmann::json& j, const std::string& where, AdsSettingKeyID& out) {
    return object(j, where, {{"key_android", field(out.key_android)}, {"key_ios", field(out.key_ios)}});
  }
  // The adsKeyID entry leads back into object() through the overload above, which is how nesting
  // works throughout.
  bool read(const nlohmann::json& j, const std::string& where, AbmobNativeGroup& out) {
    return object(j, where,
                  {{"type", field(out.type)}, {"forceUse", field(out.forceUse)}, {"adsKeyID", field(out.adsKeyID)}});
  }
  bool read(const nlohmann::json& j, const std::string& where, AbmobMrectGroup& out) {
    return object(j, where, {{"type", field(out.type)}, {"adsKeyID", field(out.adsKeyID)}});
  }
  // A new setting needs both a member and an entry here, or a file that uses it is rejected. The
  // quoted keys are the file format, so changing one breaks existing files.
  bool read(const nlohmann::json& j, const std::string& where, AdMobData& d) {
    return object(j, where,
                  {
                      {"banner_id_android", field(d.banner_id_android)},
                      {"inter_id_android", field(d.inter_id_android)},
                      {"reward_id_android", field(d.reward_id_android)},
                      {"openad_id_android", field(d.openad_id_android)},
                      {"native_id_android", field(d.native_id_android)},
                      {"banner_id_ios", field(d.banner_id_ios)},
                      {"inter_id_ios", field(d.inter_id_ios)},
                      {"reward_id_ios", field(d.reward_id_ios)},
                      {"openad_id_ios", field(d.openad_id_ios)},
                      {"native_id_ios", field(d.native_id_ios)},
                      {"inter_splash_keyID", field(d.inter_splash_keyID)},
                      {"adaptiveMrecOpen", field(d.adaptiveMrecOpen)},
                      {"mrec_open_pos", field(d.mrec_open_pos)},
                      {"mrec_open_offset", field(d.mrec_open_offset)},
                      {"mrec_open_keyID", field(d.mrec_open_keyID)},
                      {"openad_splash_keyID", field(d.openad_splash_keyID)},
                      {"preloadAdOpen", field(d.preloadAdOpen)},
                      {"openad_keyID", field(d.openad_keyID)},
                      {"preloadInter", field(d.preloadInter)},
                      {"inter_keyID", field(d.inter_keyID)},
                      {"preloadReward", field(d.preloadReward)},
                      {"reward_keyID", field(d.reward_keyID)},
                      {"adaptiveBanner", field(d.adaptiveBanner)},
                      {"small_banner_pos", field(d.small_banner_pos)},
                      {"small_banner_keyID", field(d.small_banner_keyID)},
                      {"useMrectDefault", field(d.useMrectDefault)},
                      {"preloadMrectDefault", field(d.preloadMrectDefault)},
                      {"adaptiveMrectDefault", field(d.adaptiveMrectDefault)},
                      {"admob_baner_pos", field(d.admob_baner_pos)},
                      {"mrec_default_offset", field(d.mrec_default_offset)},
                      {"mrec_default_keyID", field(d.mrec_default_keyID)},
                      {"mrect_extras", field(d.mrect_extras)},
                      {"native_keyID", field(d.native_keyID)},
                  });
  }
  // The root of the document; adMobContainer opens the table above, and the other entries are read
  // in place.
  bool read(const nlohmann::json& j, const std::string& where, AdsSetting& s) {
    return object(j, where,
                  {
                      {"adMobContainer", field(s.adMobContainer)},
                      {"useTeaBrake", field(s.useTeaBrake)},
                      {"timeWaitInter", field(s.timeWaitInter)},
                      {"timeWaitReward", field(s.timeWaitReward)},
                      {"useInterSplash", field(s.useInterSplash)},
                      {"useOpenAdSplash", field(s.useOpenAdSplash)},
                      {"useMrectSplash", field(s.useMrectSplash)},
                      {"useNativeSplash", field(s.useNativeSplash)},
                      {"useNativeInter", field(s.useNativeInter)},
                      {"useOpenAdsInter", field(s.useOpenAdsInter)},
                      {"SystemLogs", field(s.SystemLogs)},
                      {"isDebug", field(s.isDebug)},
                  });
  }
};

}  // namespace

std::optional<AdsSetting> ParseAdsSetting(const nlohmann::json& document, std::string* error) {
  Reader r;
  // Starts from the defaults, and the fields present in the document overwrite them.
  AdsSetting s;
  if (r.read(document, "", s)) return s;
  // Holds path and reason: a useTeaBrake of 1 gives "useTeaBrake: expected true or false". On
  // success the caller's string is left alone.
  if (error) *error = r.error;
  return std::nullopt;
}

AdsSetting LoadAdsSetting(const eng::Resources& resources) {
  std::shared_ptr<eng::TextResource> text = resources.get<eng::TextResource>(kAdsSettingResource);
  if (!text) {
    eng::logWarning(std::string("[AdsManager]: no ads settings at ") + kAdsSettingResource + "; no ad is requested");
    return {};
  }
  std::string error;
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing, and is tested on the next line.
  nlohmann::json document = nlohmann::json::parse(text->text, nullptr, false);
  if (document.is_discarded()) error = "not valid JSON";
  std::optional<AdsSetting> parsed;
  if (error.empty()) parsed = ParseAdsSetting(document, &error);
  // Bad JSON and a bad field both end here, since parsed stays empty in either case. The defaults
  // are returned, without the fields that had been read before the mistake.
  if (!parsed) {
    eng::logError(std::string("[AdsManager]: ads settings ") + kAdsSettingResource + ": " + error +
                  "; no ad is requested");
    return {};
  }
  return *parsed;
}

}  // namespace cc
