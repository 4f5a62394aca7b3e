/*
 * Simulates a consent round trip: each request posts its answer to the world's dispatcher, and the
 * posted step calls done. An update sets Required or NotRequired from the settings, and the form
 * step turns Required into Obtained when the player agrees. An update therefore has to be answered
 * before the form step can have an effect.
 */
#include "ads/consent_service.h"

namespace cc {

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

std::shared_ptr<ConsentService> ConsentService::Of(eng::World& world) {
  if (auto s = world.resources().get<ConsentService>(kConsentServicePath)) return s;
  auto s = std::make_shared<ConsentService>();
  world.resources().add<ConsentService>(kConsentServicePath, s);
  return s;
}

std::shared_ptr<ConsentService> ConsentService::Install(eng::World& world, Settings settings) {
  auto s = std::make_shared<ConsentService>();
  s->settings = std::move(settings);
  world.resources().add<ConsentService>(kConsentServicePath, s);
  return s;
}

void ConsentService::update(eng::World& world, const ConsentRequestParameters& params, ConsentCallback done) {
  // The count and the parameters change at once; status() changes only when the posted step runs.
  ++updates_;
  last_ = params;
  std::weak_ptr<ConsentService> self = weak_from_this();
  world.dispatcher().post([this, self, done = std::move(done)] {
    // The step holds a plain this, so the check must come before a member is read. When the
    // service is gone, done is not called.
    if (self.expired()) return;
    // An error leaves status_ as it was, so consent obtained earlier still counts.
    if (settings.updateError) {
      if (done) done(settings.updateError);
      return;
    }
    // A stored answer stands until it is reset.
    if (status_ != ConsentStatus::Obtained)
      status_ = settings.required ? ConsentStatus::Required : ConsentStatus::NotRequired;
    if (done) done(std::nullopt);
  });
}

void ConsentService::loadAndShowConsentFormIfRequired(eng::World& world, ConsentCallback done) {
  std::weak_ptr<ConsentService> self = weak_from_this();
  world.dispatcher().post([this, self, done = std::move(done)] {
    if (self.expired()) return;
    // With any other status no form is counted, yet done still runs without an error.
    if (status_ == ConsentStatus::Required) {
      ++forms_;
      // A player who declines stays where consent is still required, and no ads may be asked for.
      if (settings.playerAgrees) status_ = ConsentStatus::Obtained;
    }
    if (done) done(std::nullopt);
  });
}

void ConsentService::showPrivacyOptionsForm(eng::World& world, ConsentCallback done) {
  world.dispatcher().post([done = std::move(done)] {
    if (done) done(std::nullopt);
  });
}

}  // namespace cc
