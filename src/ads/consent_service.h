#pragma once
// The consent service as the game sees it, and its desktop stand-in: whether consent is needed
// and what the player answers are settings, so a run (or a test) can go with or without it.
//
// The stand-in answers on the main thread in the frame after each request, as the real service
// answers after a round trip. The world holds one, at kConsentServicePath; Of() makes it with
// the default settings (no consent needed, so ads may be requested) when nobody put one there.
// Make one only through Of() or Install(): its answers need it to be shared.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace cc {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus status);

enum class DebugGeography { Disabled, EEA, NotEEA, RegulatedUSState, Other };

struct ConsentRequestParameters {
  bool hasDebugSettings = false;
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

// No error, or the form's error message.
using ConsentCallback = std::function<void(std::optional<std::string> error)>;

inline constexpr const char* kConsentServicePath = "services/consent";

class ConsentService : public std::enable_shared_from_this<ConsentService> {
 public:
  struct Settings {
    // The player lives where consent must be asked: the form is shown.
    bool required = false;
    // What the player answers in the form.
    bool playerAgrees = true;
    // Each update fails with this message while it is set.
    std::optional<std::string> updateError;
  };
  Settings settings;

  // The world's service, made with the default settings when there is none yet.
  static std::shared_ptr<ConsentService> Of(eng::World& world);
  // Puts a service with `settings` into the world (before the boot scene loads).
  static std::shared_ptr<ConsentService> Install(eng::World& world, Settings settings);

  ConsentStatus status() const { return status_; }
  // Ads may be requested under the consent gathered so far.
  bool canRequestAds() const { return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained; }

  void update(eng::World& world, const ConsentRequestParameters& params, ConsentCallback done);
  // Shows the form when consent is required and calls back once the player dismissed it.
  void loadAndShowConsentFormIfRequired(eng::World& world, ConsentCallback done);
  void showPrivacyOptionsForm(eng::World& world, ConsentCallback done);
  bool privacyOptionsRequired() const { return settings.required; }
  // Forgets the stored answer: the next update asks afresh.
  void reset() { status_ = ConsentStatus::Unknown; }

  // Requests made so far.
  int updateCount() const { return updates_; }
  int formsShown() const { return forms_; }
  const ConsentRequestParameters& lastParameters() const { return last_; }

 private:
  ConsentStatus status_ = ConsentStatus::Unknown;
  int updates_ = 0;
  int forms_ = 0;
  ConsentRequestParameters last_;
};

}  // namespace cc
