#pragma once
// The boot scenes ("InitScene", "SplashScene") in a headless world on a portrait phone screen,
// with the shipped catalogue, a fresh data folder, a consent service of the test's choosing, the
// shipped ads settings and the sandbox ad network (quick answers unless the test says otherwise).
// "DemoCore" and "HomeScene" are stand-ins that count how often they were built, so a test sees
// where the boot and the first-run scene went, and how many times.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_loading.h"
#include "ads/ads_manager.h"
#include "ads/ads_setting.h"
#include "analytics/firebase_log_handle.h"
#include "boot/game_flow_handle.h"
#include "boot/splash_popups.h"
#include "foundation/catalogue_files.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "platform/assets/assets.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/sandbox/sandbox_ad_network.h"
#include "platform/sandbox/sandbox_consent.h"
#include "platform/sandbox/sandbox_remote_config.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picking.h"
#include "scenes/scenes.h"
#include "support/ads_rig.h"
#include "support/catalogue.h"
#include "support/temp_folder.h"

namespace cc::test {

// Consent: not asked for where the player lives (ads may be requested), or asked for. The
// player's answer to a form is the test's (BootWorld::consentAnswer).
inline eng::SandboxConsentSettings WithConsent() {
  eng::SandboxConsentSettings s;
  s.updateSeconds = 0;
  s.formSeconds = 0;
  return s;
}
inline eng::SandboxConsentSettings WithoutConsent() {
  eng::SandboxConsentSettings s = WithConsent();
  s.required = true;
  return s;
}

struct BootWorld {
  static constexpr float kFrame = 1 / 60.f;

  TempFolder dir;
  // Torn down before the storage closes: leaving the scenes writes the popups' answers.
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();
  eng::World& w = *world;
  eng::Engine engine = eng::installEngine(w);
  std::shared_ptr<eng::SandboxConsent> consent;
  // What the player answers when the consent form shows (frame() presses the button).
  bool consentAnswer = false;
  int consentTaps = 0;
  std::map<std::string, int> builds;  // stand-in scenes built, by name
  // What the ad network does; installed by boot(), so a test changes it before.
  eng::SandboxAdConfig adNetwork = QuickAds();
  // What the remote configuration server holds and how it answers; installed by boot().
  eng::SandboxRemoteSettings remote;

  // Stored answers to start with: {"SelectMode", 0}, ...
  explicit BootWorld(eng::SandboxConsentSettings consentSettings = WithConsent(),
                     const std::map<std::string, int>& answers = {}, int dayNumber = 1) {
    w.device().screenWidth = 720;
    w.device().screenHeight = 1280;
    w.device().safeArea = {0, 0, 720, 1280};
    Catalogue::Install(ShippedCatalogue());
    GameStorage::Open(dir.path);
    for (const auto& [key, value] : answers) GameStorage::SetPref(key, value);
    HelperManager::DataPlayer().dayNumber = dayNumber;
    // Process-wide flags start as a fresh run has them.
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
    FirebaseLogHandle::consentStepEnded = false;
    GameFlowHandle::gameLoaded = false;
    consent = eng::SandboxConsent::Install(w, consentSettings, dir.path);
    // The facade reads the shipped settings from the resources, as in a run.
    w.resources().add(kAdsSettingResource,
                      std::make_shared<eng::TextResource>(eng::TextResource{"AdsSetting", ShippedAdsSettingText()}));
    RegisterBootScenes(w);
    for (const char* name : {kGameScene, kHomeScene})
      w.registerScene(name, [this, name](eng::World&, eng::Scene&) { ++builds[name]; });
  }
  ~BootWorld() {
    world.reset();
    GameStorage::Close();
  }
  BootWorld(const BootWorld&) = delete;
  BootWorld& operator=(const BootWorld&) = delete;

  // One frame; a consent form that is up is answered first, through its button.
  void frame() {
    if (formUp()) answerConsent(consentAnswer);
    w.step(kFrame);
  }
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
  }
  // The consent form is up and has popped in (a player taps it then).
  bool formUp() const {
    const eng::SceneObject* o = w.findByName("ConsentContent");
    const eng::SceneObject* panel = w.findByName("ConsentPanel");
    return o && o->activeInHierarchy() && panel && panel->localScale().x >= 0.999f;
  }
  // Presses the form's accept or decline button (two frames).
  void answerConsent(bool agree) {
    const eng::Vec2 at = pixelOf(object(agree ? "ConsentAccept" : "ConsentDecline"));
    ++consentTaps;
    engine.input.injectPointerDown(at);
    w.step(kFrame);
    engine.input.injectPointerUp(at);
    w.step(kFrame);
  }
  double now() const { return w.time().unscaledSinceStart(); }
  std::string scene() const { return w.activeScene() ? w.activeScene()->name() : ""; }

  // Puts the ad network in place, loads "InitScene" and steps its first frame (the boot starts
  // there; the facade it builds listens to the network from its start).
  void boot() {
    eng::SandboxAdNetwork::Install(w, adNetwork, 7);
    eng::SandboxRemoteConfig::Install(w, remote);
    w.loadScene(kInitScene);
    frame();
  }
  // Steps until the active scene is `name`; false when it is not within `limit` seconds.
  bool runUntilScene(const std::string& name, double limit = 60) {
    for (double t = 0; t < limit && scene() != name; t += kFrame) frame();
    return scene() == name;
  }
  // Boots and steps until the boot is over and `scene` (where it goes) has started.
  void bootTo(const std::string& scene) {
    boot();
    for (double t = 0; t < 60 && !GameFlowHandle::gameLoaded; t += kFrame) frame();
    ASSERT_TRUE(GameFlowHandle::gameLoaded);
    ASSERT_EQ(this->scene(), scene);
    frame();
  }
  void bootToSplash() { bootTo(kSplashScene); }

  AdsLoading& overlay() { return *AdsLoading::Instance(); }
  std::string overlayText() {
    AdsLoading* a = AdsLoading::Instance();
    return a && a->message ? a->message->text() : "";
  }

  template <class T>
  T* find() const {
    return w.findFirst<T>();
  }
  eng::SceneObject& object(const std::string& name) {
    eng::SceneObject* o = w.findByName(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string text(const std::string& name) { return object(name).getComponent<eng::Text>()->text(); }
  eng::SandboxAdCounts adCounts(eng::AdFormat format) { return Sandbox(w)->counts(format); }

  // A finger on the centre of a UI object: pressed this frame, lifted the next.
  eng::Vec2 pixelOf(const eng::SceneObject& o) {
    eng::refreshCanvases(w);
    return eng::localToScreen(o, o.getComponent<eng::RectTransform>()->rect().center());
  }
  void tap(const std::string& name) {
    const eng::Vec2 at = pixelOf(object(name));
    engine.input.injectPointerDown(at);
    frame();
    engine.input.injectPointerUp(at);
    frame();
  }
};

}  // namespace cc::test
