#pragma once
// The consent (user-messaging) service as the game sees it: whether the player must be asked
// before ads may be requested, the consent form, the privacy-options form and a reset of the
// stored answer. A back end puts itself into the world's resources at kConsentPath.
//
// Threads: calls are main-thread calls; every callback comes on the main thread, in a later
// frame than the call that asked, never inside it.
//
// The form. A phone's consent service draws its own form. A back end without one (the desktop)
// asks the game to draw it: the game puts a ConsentFormDrawer at kConsentFormPath, and the back
// end hands it the answer callback. Without a drawer the form cannot be shown, and the back end
// answers with a form error, as a phone does when its form fails to load.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class World;

inline constexpr const char* kConsentPath = "services/consent";
inline constexpr const char* kConsentFormPath = "services/consent-form";

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* consentStatusName(ConsentStatus status);

enum class ConsentDebugGeography { Disabled, EEA, NotEEA, RegulatedUSState, Other };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  bool hasDebugSettings = false;
  ConsentDebugGeography debugGeography = ConsentDebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

// No error, or the error message.
using ConsentCallback = std::function<void(std::optional<std::string> error)>;

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  // The service found in the world, or null.
  static std::shared_ptr<ConsentService> Of(World& world);

  virtual ConsentStatus status() const = 0;
  // Ads may be requested under the consent gathered so far.
  virtual bool canRequestAds() const = 0;
  // Asks where the player stands; the status changes before `done` is called.
  virtual void update(const ConsentRequestParameters& params, ConsentCallback done) = 0;
  // Shows the form when the status is Required; `done` once the player dismissed it (at once,
  // with no error, when no form is due).
  virtual void loadAndShowConsentFormIfRequired(ConsentCallback done) = 0;
  virtual void showPrivacyOptionsForm(ConsentCallback done) = 0;
  virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
  // Forgets the stored answer: the next update starts from scratch.
  virtual void reset() = 0;
};

// What a back end without a form of its own asks the game for. `show` is called on the main
// thread; the game calls `answered` once (true: the player agrees) and then takes its form down.
struct ConsentFormDrawer {
  std::function<void(std::function<void(bool agreed)> answered)> show;
};

}  // namespace eng
