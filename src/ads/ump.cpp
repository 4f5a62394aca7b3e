#include "ads/ump.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"

namespace cc {
namespace {

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

std::shared_ptr<ConsentService> UMP::Service() const { return ConsentService::Of(world()); }

bool UMP::CanRequestAds() {
  eng::World* w = eng::World::current();
  return w && ConsentService::Of(*w)->canRequestAds();
}

void UMP::onInstanceCreate() {
  if (eng::Button* b = buttonReset.get()) b->addListener(*this, [this] { ResetConsentInformation(); });
}

std::string UMP::Status() const { return upper(ConsentStatusName(Service()->status())); }

eng::Routine UMP::DOGatherConsent(eng::Routine onCanRequestAd) {
  eng::Ref<UMP> ump(Instance());
  if (!ump) {
    eng::logError("UMP AdmobConsentController NULL");
    co_return;
  }
  if (ump->isChecking) {
    eng::logError(ump->logPrefix + ump->Status() + " CHECKING");
    co_return;
  }
  const bool withFollowUp = static_cast<bool>(onCanRequestAd);
  ump->OnCanRequestAd = withFollowUp ? std::make_shared<eng::Routine>(std::move(onCanRequestAd)) : nullptr;
  ump->isChecking = true;
  std::shared_ptr<ConsentService> service = ump->Service();
  if (withFollowUp) service->reset();

  ConsentRequestParameters params;
  if (ump->debugGeography != DebugGeography::Disabled) {
    params.hasDebugSettings = true;
    params.debugGeography = ump->debugGeography;
    params.testDeviceHashedIds = ump->testDeviceIds;
  }
  eng::logInfo(ump->logPrefix + ump->Status() + " --> UPDATE");
  service->update(ump->world(), params, [ump, withFollowUp](std::optional<std::string> error) {
    if (ump) ump->OnUpdated(std::move(error), withFollowUp);
  });
  eng::logInfo(ump->logPrefix + ump->Status() + " --> WAIT!");

  auto waiting = eng::waitUntil([ump, service] {
    if (!ump || !ump->isChecking) return true;
    const ConsentStatus s = service->status();
    return s != ConsentStatus::Required && s != ConsentStatus::Unknown;
  });
  co_await std::move(waiting);
  if (!ump) co_return;

  eng::logInfo(ump->logPrefix + ump->Status());
  if (service->canRequestAds() && ump->OnCanRequestAd && *ump->OnCanRequestAd) {
    eng::Routine followUp = std::move(*ump->OnCanRequestAd);
    co_await std::move(followUp);
  }
}

void UMP::OnUpdated(std::optional<std::string> error, bool withFollowUp) {
  std::shared_ptr<ConsentService> service = Service();
  if (error) {
    eng::logError(logPrefix + Status() + " --> " + *error);
    isChecking = false;
    HasUnknownError = true;
    return;
  }
  if (service->canRequestAds()) {
    eng::logInfo(logPrefix + "Update " + Status() + " -- Consent has already been gathered or not required");
    isChecking = false;
    if (withFollowUp && OnCanRequestAd && *OnCanRequestAd) world().dispatcher().postRoutine(std::move(*OnCanRequestAd));
    return;
  }
  eng::logInfo(logPrefix + Status() + " --> LOAD AND SHOW ConsentForm If Required");
  eng::Ref<UMP> self(this);
  service->loadAndShowConsentFormIfRequired(world(), [self](std::optional<std::string> formError) {
    if (!self) return;
    if (formError) {
      eng::logError(self->logPrefix + self->Status() + " --> " + *formError);
      self->HasUnknownError = true;
    } else {
      eng::logInfo(self->logPrefix + self->Status() + " --> LOAD AND SHOW SUCCESS");
    }
    self->isChecking = false;
  });
}

void UMP::ShowPrivacyOptionsForm(eng::Button* privacyButton,
                                 std::function<void(std::optional<std::string>)> onComplete) {
  eng::logInfo(logPrefix + "Showing privacy options form...");
  eng::Ref<UMP> self(this);
  eng::Ref<eng::Button> button(privacyButton);
  Service()->showPrivacyOptionsForm(world(), [self, button, onComplete](std::optional<std::string> error) {
    if (!self) return;
    if (error) {
      eng::logError(self->logPrefix + "Showing privacy options form - ERROR " + *error);
      if (onComplete) onComplete(error);
      return;
    }
    if (button) button->setInteractable(self->Service()->privacyOptionsRequired());
    eng::logInfo(self->logPrefix + "Showing privacy options form - SUCCESS");
    if (onComplete) onComplete(std::nullopt);
  });
}

void UMP::ResetConsentInformation() { Service()->reset(); }

eng::Routine ATTHelper::DOCheckATT() { co_return; }

void ATTHelper::onCreate() {
  if (checkAtAwake) startRoutine(DOCheckATT());
}

}  // namespace cc
