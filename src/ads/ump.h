#pragma once
// Consent, as the boot waits on it: UMP wraps the consent service (platform/services/consent.h)
// in a timed routine, and offers the privacy-options form and a reset of the stored answer.
// ATTHelper is the boot's tracking-permission step.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/services/consent.h"
#include "platform/ui/controls.h"

namespace cc {

using ConsentStatus = eng::ConsentStatus;
using DebugGeography = eng::ConsentDebugGeography;

#ifdef NDEBUG
inline constexpr bool kConsentDebugSettingsAllowed = false;
#else
inline constexpr bool kConsentDebugSettingsAllowed = true;
#endif

class UMP : public Singleton<UMP> {
 public:
  std::string logPrefix = "UMP ";
  bool HasUnknownError = false;
  // Test settings: they make the service treat the device as if it were elsewhere, which could
  // skip the form for a real player, so release builds never send them.
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
  eng::Ref<eng::Button> buttonReset;  // optional: resets the stored consent
  bool isChecking = false;

  // Whether ads may be requested under the consent gathered so far (false without a service).
  static bool CanRequestAds();

  // Ends once the consent step is over. `onCanRequestAd` (optional) runs once ads may be
  // requested, exactly once, whichever of the service's answer and this routine's end gets there
  // first. With a follow-up an answer that is not a consent is forgotten first, so the player is
  // asked afresh; a consent once given stands.
  static eng::Routine DOGatherConsent(eng::Routine onCanRequestAd = {});
  // `onComplete` gets no text on success, the error message otherwise.
  void ShowPrivacyOptionsForm(eng::Button* privacyButton, std::function<void(std::optional<std::string>)> onComplete);
  void ResetConsentInformation();

  std::shared_ptr<eng::ConsentService> Service() const;

 protected:
  void onInstanceCreate() override;

 private:
  // The status name as the log lines show it ("NOTREQUIRED").
  std::string Status() const;
  void OnUpdated(std::optional<std::string> error, bool withFollowUp);
  // The follow-up of the running check; whoever starts it first takes it.
  std::shared_ptr<eng::Routine> OnCanRequestAd;
};

// The tracking-permission step of the boot. The desktop has no permission prompt; the step starts
// the attribution service's ad-revenue module, once a run, and only once the consent step has
// let tracking start (before that the boot starts it with the attribution service).
class ATTHelper : public eng::Component {
 public:
  bool checkAtAwake = false;
  static inline bool isAppsFlyerAdRevenueStarted = false;

  static eng::Routine DOCheckATT();

 protected:
  void onCreate() override;
};

}  // namespace cc
