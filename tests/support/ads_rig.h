#pragma once
// The ads as a booted run leaves them, on the sandbox network: the remote switches at their
// in-app defaults, the tea break, the facade with the shipped settings, initialised. The sandbox
// answers quickly and closes its test ads itself at the end of their countdown (a viewer who
// watched it all); a test changes the config for what it wants to see. Test programs that use
// it define CASECRAFT_SOURCE_ASSETS and link cc_ads, cc_boot and cc_sandbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "analytics/firebase_handle.h"
#include "analytics/firebase_log_handle.h"
#include "boot/ui_wait_screen.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sandbox/sandbox_ad_network.h"

namespace cc::test {

// Every format fills after 0.1 s; full-screen ads run 1 s and close themselves.
inline eng::SandboxAdConfig QuickAds() {
  eng::SandboxAdConfig c;
  c.initSeconds = 0;
  for (eng::AdFormat f : {eng::AdFormat::Interstitial, eng::AdFormat::Rewarded, eng::AdFormat::AppOpen,
                          eng::AdFormat::Banner, eng::AdFormat::Mrec, eng::AdFormat::Native}) {
    eng::SandboxFormatConfig& fc = c.format(f);
    fc.fill = 1;
    fc.loadSeconds = 0.1;
    fc.showFailure = 0;
    fc.countdownSeconds = 1;
    fc.autoClose = true;
    fc.closeEarly = false;
  }
  return c;
}

// The shipped settings file as text (for a world that reads it from its resources, as the boot does).
inline std::string ShippedAdsSettingText() {
  std::ifstream in(std::filesystem::path(CASECRAFT_SOURCE_ASSETS) / "ads" / "AdsSetting.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline AdsSetting ShippedAdsSetting() {
  std::string error;
  std::optional<AdsSetting> s = ParseAdsSetting(nlohmann::json::parse(ShippedAdsSettingText()), &error);
  EXPECT_TRUE(s) << error;
  return s ? *s : AdsSetting{};
}

struct AdsRigOptions {
  eng::SandboxAdConfig network = QuickAds();
  AdsSetting settings = ShippedAdsSetting();
  // Seconds from initialisation to the first interstitial allowed.
  float interstitialDelay = 15;
  bool initialise = true;
  bool teaBreak = true;
  uint64_t seed = 7;
};

// Sets the ads up in `w` (engine installed, its resources in place) and, unless told otherwise,
// initialises them, stepping frames until the network is up.
inline AdsManager& AddAds(eng::World& w, const AdsRigOptions& o = {}) {
  eng::SandboxAdNetwork::Install(w, o.network, o.seed);
  if (!FirebaseHandle::Instance()) w.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
  if (o.teaBreak && !UIWaitScreen::Instance()) w.createObject("UIWaitScreen").addComponent<UIWaitScreen>();
  AdsManager& ads = w.createObject("AdsManager").addComponent<AdsManager>();
  ads.settings = o.settings;
  ads.InterstitialShowingDelay = o.interstitialDelay;
  if (o.initialise) {
    ads.Inititalize();
    for (int i = 0; i < 600 && !ads.IsInitialized(); ++i) w.step(1 / 60.f);
    EXPECT_TRUE(ads.IsInitialized());
  }
  return ads;
}

inline std::shared_ptr<eng::SandboxAdNetwork> Sandbox(eng::World& w) { return eng::SandboxAdNetwork::Of(w); }

// For a test whose ads answer differently one after the other: a new sandbox with `config` takes
// over from the next request on. What the old one had loaded, showed or counted goes with it,
// and the facade keeps listening to the old one for the app's foreground notices.
inline std::shared_ptr<eng::SandboxAdNetwork> SwapNetwork(eng::World& w, const eng::SandboxAdConfig& config,
                                                          uint64_t seed = 7) {
  return eng::SandboxAdNetwork::Install(w, config, seed);
}

// Nothing about the ads is on its way: no tea break running, no test ad on screen, no answer
// waiting in the sandbox or in the facade's queue.
inline bool AdsQuiet(eng::World& w) {
  const UIWaitScreen* wait = UIWaitScreen::Instance();
  const AdsManager* ads = AdsManager::Instance();
  const std::shared_ptr<eng::SandboxAdNetwork> net = Sandbox(w);
  return !(wait && wait->isActive) && !(net && (net->presented() || net->pendingAnswers() > 0)) &&
         !(ads && ads->mainThreadEventsCount() > 0);
}

// Steps 1/60 s frames until the ads have been quiet for three frames in a row (an answer hops
// from the network to the facade to the caller a frame at a time); false when they were not
// within `limit` seconds. A test ad that waits for a press to close never gets quiet.
inline bool SettleAds(eng::World& w, double limit = 15) {
  int quiet = 0;
  for (double t = 0; t < limit && quiet < 3; t += 1 / 60.0) {
    w.step(1 / 60.f);
    quiet = AdsQuiet(w) ? quiet + 1 : 0;
  }
  return quiet >= 3;
}

// While it lives, analytics events go out (as log lines); the status before comes back after.
struct AnalyticsOn {
  FirebaseStatus before = FirebaseLogHandle::AnalyticStatus;
  bool consentBefore = FirebaseLogHandle::consentStepEnded;
  AnalyticsOn() {
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialized;
    FirebaseLogHandle::consentStepEnded = true;
  }
  ~AnalyticsOn() {
    FirebaseLogHandle::AnalyticStatus = before;
    FirebaseLogHandle::consentStepEnded = consentBefore;
  }
  AnalyticsOn(const AnalyticsOn&) = delete;
  AnalyticsOn& operator=(const AnalyticsOn&) = delete;
};

// The placements of the "<type>_call" analytics events in `log`, in order: one per load the
// handler asked for on a caller's behalf ("reward_video", "inter_home"). Needs AnalyticsOn.
inline std::vector<std::string> AdCallPlacements(const eng::LogCapture& log, const std::string& type) {
  const std::string head = "[analytics] " + type + "_call ";
  const std::string key = std::string(" ") + FirebaseLogHandle::PLACEMENT + "=\"";
  std::vector<std::string> out;
  for (const eng::LogLine& l : log.lines()) {
    if (l.text.rfind(head, 0) != 0) continue;
    const size_t at = l.text.find(key, head.size() - 1);
    if (at == std::string::npos) continue;
    const size_t from = at + key.size();
    out.push_back(l.text.substr(from, l.text.find('"', from) - from));
  }
  return out;
}

}  // namespace cc::test
