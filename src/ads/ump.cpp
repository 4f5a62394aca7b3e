/*
 * Gathers the player's consent to ads and tells callers whether ads may be requested.
 * DOGatherConsent asks the consent service for an update and sleeps until isChecking falls or the
 * status settles; OnUpdated takes the answer, has the form shown if ads are not yet allowed, and
 * clears isChecking. A follow-up routine waits in OnCanRequestAd, and the side that starts it
 * moves it out, so the other finds nothing to run. Callbacks hold a Ref and test it, since the
 * object may be gone when they come. The tracking step at the end starts ad-revenue reporting
 * after the consent step.
 */
#include "ads/ump.h"

#include <algorithm>

#include "analytics/firebase_log_handle.h"
#include "platform/core/log.h"
#include "platform/services/attribution.h"

namespace cc {
namespace {

// Changes ASCII letters only, so the log text does not depend on the locale.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::shared_ptr<eng::ConsentService> UMP::Service() const { return eng::ConsentService::Of(world()); }

// Goes through the current world rather than an instance, so it can be called before a UMP object
// exists.
bool UMP::CanRequestAds() {
  eng::World* w = eng::World::current();
  if (!w) return false;
  const std::shared_ptr<eng::ConsentService> service = eng::ConsentService::Of(*w);
  return service && service->canRequestAds();
}

void UMP::onInstanceCreate() {
  if (eng::Button* b = buttonReset.get()) b->addListener(*this, [this] { ResetConsentInformation(); });
}

std::string UMP::Status() const {
  const std::shared_ptr<eng::ConsentService> service = Service();
  return upper(eng::consentStatusName(service ? service->status() : ConsentStatus::Unknown));
}

eng::Routine UMP::DOGatherConsent(eng::Routine onCanRequestAd) {
  eng::Ref<UMP> ump(Instance());
  if (!ump) {
    eng::logError("UMP AdmobConsentController NULL");
    co_return;
  }
  // One check at a time: a second would overwrite OnCanRequestAd and lose the first one's
  // follow-up. The refused call ends at once without running its own.
  if (ump->isChecking) {
    eng::logError(ump->logPrefix + ump->Status() + " CHECKING");
    co_return;
  }
  std::shared_ptr<eng::ConsentService> service = ump->Service();
  if (!service) {
    // No service to ask: ads stay off, as after a failed update.
    eng::logError(ump->logPrefix + "no consent service");
    ump->HasUnknownError = true;
    co_return;
  }
  // Noted before the move on the next line empties the parameter; the reset and the update
  // callback both need it.
  const bool withFollowUp = static_cast<bool>(onCanRequestAd);
  ump->OnCanRequestAd = withFollowUp ? std::make_shared<eng::Routine>(std::move(onCanRequestAd)) : nullptr;
  ump->isChecking = true;
  // The retry asks afresh a player who has not consented; a consent once given is only ever
  // withdrawn by the player (the reset button, the privacy options).
  if (withFollowUp && service->status() != ConsentStatus::Obtained) service->reset();

  eng::ConsentRequestParameters params;
  if (kConsentDebugSettingsAllowed && ump->debugGeography != DebugGeography::Disabled) {
    params.tagForUnderAgeOfConsent = false;
    params.hasDebugSettings = true;
    params.debugGeography = ump->debugGeography;
    params.testDeviceHashedIds = ump->testDeviceIds;
  }
  eng::logInfo(ump->logPrefix + ump->Status() + " --> UPDATE");
  service->update(params, [ump, withFollowUp](std::optional<std::string> error) {
    if (ump) ump->OnUpdated(std::move(error), withFollowUp);
  });
  eng::logInfo(ump->logPrefix + ump->Status() + " --> WAIT!");

  // Either of two things ends the wait: a callback clearing isChecking, which covers errors that
  // leave the status at Required or Unknown, or a settled status such as Obtained.
  auto waiting = eng::waitUntil([ump, service] {
    if (!ump || !ump->isChecking) return true;
    const ConsentStatus s = service->status();
    return s != ConsentStatus::Required && s != ConsentStatus::Unknown;
  });
  co_await std::move(waiting);
  if (!ump) co_return;

  eng::logInfo(ump->logPrefix + ump->Status());
  // Asked again because the wait also ends on failure. A null pointer means no follow-up was
  // given; an empty routine behind it means OnUpdated has already posted it.
  if (service->canRequestAds() && ump->OnCanRequestAd && *ump->OnCanRequestAd) {
    // Moving it to a local empties the shared slot and keeps the routine alive in this frame while
    // it runs.
    eng::Routine followUp = std::move(*ump->OnCanRequestAd);
    co_await std::move(followUp);
  }
}

void UMP::OnUpdated(std::optional<std::string> error, bool withFollowUp) {
  std::shared_ptr<eng::ConsentService> service = Service();
  if (error || !service) {
    eng::logError(logPrefix + Status() + " --> " + error.value_or("no consent service"));
    // Releases the waiting DOGatherConsent; a failed update need not change the status it watches.
    isChecking = false;
    HasUnknownError = true;
    return;
  }
  if (service->canRequestAds()) {
    eng::logInfo(logPrefix + "Update " + Status() + " -- Consent has already been gathered or not required");
    isChecking = false;
    // Posted to the dispatcher, so it does not run inside the service's callback. DOGatherConsent
    // does not wait for it on this path.
    if (withFollowUp && OnCanRequestAd && *OnCanRequestAd) world().dispatcher().postRoutine(std::move(*OnCanRequestAd));
    return;
  }
  eng::logInfo(logPrefix + Status() + " --> LOAD AND SHOW ConsentForm If Required");
  eng::Ref<UMP> self(this);
  service->loadAndShowConsentFormIfRequired([self](std::optional<std::string> formError) {
    if (!self) return;
    if (formError) {
      eng::logError(self->logPrefix + self->Status() + " --> " + *formError);
      self->HasUnknownError = true;
    } else {
      eng::logInfo(self->logPrefix + self->Status() + " --> LOAD AND SHOW SUCCESS");
    }
    // Cleared on success and failure alike. After a form error the status may still be Required,
    // and then the waiting routine would not end and later checks would be refused.
    self->isChecking = false;
  });
}

void UMP::ShowPrivacyOptionsForm(eng::Button* privacyButton,
                                 std::function<void(std::optional<std::string>)> onComplete) {
  eng::logInfo(logPrefix + "Showing privacy options form...");
  std::shared_ptr<eng::ConsentService> service = Service();
  if (!service) {
    eng::logError(logPrefix + "Showing privacy options form - ERROR no consent service");
    if (onComplete) onComplete(std::string("no consent service"));
    return;
  }
  eng::Ref<UMP> self(this);
  eng::Ref<eng::Button> button(privacyButton);
  service->showPrivacyOptionsForm([self, button, onComplete](std::optional<std::string> error) {
    if (!self) return;
    if (error) {
      eng::logError(self->logPrefix + "Showing privacy options form - ERROR " + *error);
      if (onComplete) onComplete(error);
      return;
    }
    const std::shared_ptr<eng::ConsentService> s = self->Service();
    // The button stays usable only while the service requires privacy options to be offered; any
    // other answer, or no service, disables it. After an error it is left as it was.
    if (button)
      button->setInteractable(s &&
                              s->privacyOptionsRequirementStatus() == eng::PrivacyOptionsRequirementStatus::Required);
    eng::logInfo(self->logPrefix + "Showing privacy options form - SUCCESS");
    if (onComplete) onComplete(std::nullopt);
  });
}

void UMP::ResetConsentInformation() {
  if (std::shared_ptr<eng::ConsentService> service = Service()) service->reset();
}

eng::Routine ATTHelper::DOCheckATT() {
  eng::World* w = eng::World::current();
  // The flag is set only after the start, so a call that comes before the consent step has ended,
  // or finds no service, leaves the work to a later call.
  if (w && !isAppsFlyerAdRevenueStarted && FirebaseLogHandle::consentStepEnded) {
    if (std::shared_ptr<eng::AttributionService> attribution = eng::AttributionService::Of(*w)) {
      attribution->startAdRevenue();
      eng::logInfo("[ATTHelper] AppsFlyerAdRevenue Start");
      isAppsFlyerAdRevenueStarted = true;
    }
  }
  // Waited in every case, so an awaiting caller is held for 0.1 seconds whether or not anything
  // was started.
  co_await eng::waitSeconds(0.1);
}

void ATTHelper::onCreate() {
  if (checkAtAwake) startRoutine(DOCheckATT());
}

}  // namespace cc
