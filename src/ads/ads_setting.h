#pragma once
// The ads settings asset (assets/ads/AdsSetting.json): the unit-id waterfalls per ad format and
// the switches of the facade and the network handler. Unit ids are data, never code: the shipped
// file holds the network's public test units; a release build ships its own waterfalls there.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_types.h"
#include "platform/core/resources.h"

namespace cc {

// One format's unit ids, in waterfall order (only the Android list is read on this build).
struct AdsSettingKeyID {
  std::vector<std::string> key_android;
  std::vector<std::string> key_ios;
};

// AbmobNativeGroup ("AdMob"): one native placement kind's waterfall.
struct AbmobNativeGroup {
  AdmobNativeType type = AdmobNativeType::Default;
  bool forceUse = true;  // a native request for this kind is made only when set
  AdsSettingKeyID adsKeyID;
};

// AbmobMrectGroup ("AdMob", "MREC"): one extra medium-rectangle placement's waterfall.
struct AbmobMrectGroup {
  MrectType type = MrectType::collab_home;
  AdsSettingKeyID adsKeyID;
};

// Where the small banner is anchored (the network's anchored positions).
enum class AdPositionAnchor {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

struct IntVec2 {
  int x = 0;
  int y = 0;
  bool operator==(const IntVec2&) const = default;
};

// The network's settings. The single ids below are used only in debug mode (three attempts each).
struct AdMobData {
  std::string banner_id_android;
  std::string inter_id_android;
  std::string reward_id_android;
  std::string openad_id_android;
  std::string native_id_android;
  std::string banner_id_ios;
  std::string inter_id_ios;
  std::string reward_id_ios;
  std::string openad_id_ios;
  std::string native_id_ios;

  AdsSettingKeyID inter_splash_keyID;
  bool adaptiveMrecOpen = false;
  RectanglePosition mrec_open_pos = RectanglePosition::Bottom;
  IntVec2 mrec_open_offset;
  AdsSettingKeyID mrec_open_keyID;
  AdsSettingKeyID openad_splash_keyID;
  // Load the resume app-open ad at start and after every show, and show it at once on return.
  bool preloadAdOpen = false;
  AdsSettingKeyID openad_keyID;
  // Request a new interstitial after every show; a show that finds none then only requests one.
  bool preloadInter = false;
  AdsSettingKeyID inter_keyID;
  bool preloadReward = false;
  AdsSettingKeyID reward_keyID;
  bool adaptiveBanner = false;
  AdPositionAnchor small_banner_pos = AdPositionAnchor::Bottom;
  AdsSettingKeyID small_banner_keyID;
  bool useMrectDefault = true;
  bool preloadMrectDefault = true;
  bool adaptiveMrectDefault = false;
  RectanglePosition admob_baner_pos = RectanglePosition::Bottom;  // the banner's position
  IntVec2 mrec_default_offset;
  AdsSettingKeyID mrec_default_keyID;
  std::vector<AbmobMrectGroup> mrect_extras;  // extra medium-rectangle placements
  std::vector<AbmobNativeGroup> native_keyID;
};

struct AdsSetting {
  AdMobData adMobContainer;
  // Tea break: show the waiting overlay and load on the spot when a full-screen ad is asked for but
  // not loaded.
  bool useTeaBrake = true;
  float timeWaitInter = 5;
  float timeWaitReward = 5;
  bool useInterSplash = true;
  bool useOpenAdSplash = false;
  bool useMrectSplash = true;
  bool useNativeSplash = false;
  bool useNativeInter = true;
  bool useOpenAdsInter = false;
  bool SystemLogs = true;
  // Use the single test ids instead of the waterfalls.
  bool isDebug = false;

  AdMobData& AdMobSettings() { return adMobContainer; }
  const AdMobData& AdMobSettings() const { return adMobContainer; }
  // The extra MREC waterfall of `type`: no list when the extras have none of that type; the
  // debug banner id alone in debug mode or when there are no extras.
  std::optional<std::vector<std::string>> GetMrectKeyID(MrectType type) const;
};

// Reads the asset's JSON over the defaults: a field left out keeps its default; an unknown field
// or one of the wrong type is an error ("adMobContainer.inter_keyID.key_android: ..."), and then
// nothing is returned.
std::optional<AdsSetting> ParseAdsSetting(const nlohmann::json& document, std::string* error);
// The resource path of the shipped asset.
inline constexpr const char* kAdsSettingResource = "ads/AdsSetting";
// The shipped asset from the world's resources. A missing or damaged asset is logged and gives
// the defaults, whose empty waterfalls request nothing.
AdsSetting LoadAdsSetting(const eng::Resources& resources);

}  // namespace cc
