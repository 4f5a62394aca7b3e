#pragma once
// Consent, as the boot waits on it: UMP wraps the consent service (consent_service.h) in a timed
// routine, and offers the privacy-options form and a reset of the stored answer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/consent_service.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/ui/controls.h"

namespace cc {

class UMP : public Singleton<UMP> {
 public:
  std::string logPrefix = "UMP ";
  bool HasUnknownError = false;
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
  eng::Ref<eng::Button> buttonReset;  // optional: resets the stored consent
  bool isChecking = false;

  // Whether ads may be requested under the consent gathered so far.
  static bool CanRequestAds();

  // Ends once the consent step is over. `onCanRequestAd` (optional) runs once ads may be
  // requested, exactly once, whichever of the service's answer and this routine's end gets there
  // first. With a follow-up the stored consent is reset first, so the player is asked afresh.
  static eng::Routine DOGatherConsent(eng::Routine onCanRequestAd = {});
  // `onComplete` gets no text on success, the error message otherwise.
  void ShowPrivacyOptionsForm(eng::Button* privacyButton, std::function<void(std::optional<std::string>)> onComplete);
  void ResetConsentInformation();

  std::shared_ptr<ConsentService> Service() const;

 protected:
  void onInstanceCreate() override;

 private:
  // The status name as the log lines show it ("NOTREQUIRED").
  std::string Status() const;
  void OnUpdated(std::optional<std::string> error, bool withFollowUp);
  // The follow-up of the running check; whoever starts it first takes it.
  std::shared_ptr<eng::Routine> OnCanRequestAd;
};

// The tracking-permission step of the boot. The desktop asks no permission and has no
// attribution service to start, so the check ends at once.
class ATTHelper : public eng::Component {
 public:
  bool checkAtAwake = false;
  static inline bool isAppsFlyerAdRevenueStarted = false;

  static eng::Routine DOCheckATT();

 protected:
  void onCreate() override;
};

}  // namespace cc
