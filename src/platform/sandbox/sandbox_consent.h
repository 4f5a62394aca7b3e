#pragma once
// The desktop stand-in for a phone's consent service. Where a phone's service decides by the
// player's region whether consent must be asked, the settings say it; the player's answer is
// stored in <data folder>/consent.json and stands until it is reset.
//
// Settings (JSON keys; layers merge over the defaults, as the other sandboxes' do: unknown keys
// and wrong types are errors naming the key, and a layer with an error changes nothing):
//   required       boolean         the player must be asked before ads may be requested (false)
//   updateSeconds  number >= 0     latency of an update's answer (0.3)
//   formSeconds    number >= 0     latency of loading the form before it shows (0.2)
//   updateError    text or null    every update fails with this message (null)
// Example: { "required": true, "updateSeconds": 1 }
//
// Statuses. An update answers NotRequired when consent is not required; otherwise Obtained when
// the stored answer agrees, else Required. The form (drawn by the game, consent.h) shows only
// while the status is Required; agreeing stores the answer and makes it Obtained, declining
// stores the refusal and leaves it Required (no ads may be requested, and the next update asks
// again). reset() forgets the stored answer and the status goes back to Unknown. Debug settings
// in the request parameters are ignored: the stand-in has no regions to pretend to be in.
//
// Privacy options are required where consent is; the privacy-options form is the consent form
// again, and its answer replaces the stored one. Before an update, or where consent is not
// required, it answers with an error.
//
// The stored answer: {"answer":"agreed"} or {"answer":"declined"}, written atomically. A file that
// cannot be read or is not one of these counts as no answer (one warning in the log).
//
// Threads. Each answer is worked out at its due frame's start on the sandbox's own SDK thread
// (which reads and writes the stored answer), which the main thread waits for; its callback is
// then posted to the main thread's dispatcher, so it runs in the next frame, never inside the
// call. The status changes under a lock; calls are main-thread calls.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/sandbox/sandbox_config.h"
#include "platform/services/consent.h"

namespace eng {

class SdkThreads;

// The name the optional settings file goes by in the data folder.
inline constexpr const char* kSandboxConsentFileName = "sandbox-consent.json";
// The player's stored answer, in the data folder.
inline constexpr const char* kSandboxConsentAnswerFileName = "consent.json";
// Where the sandbox is found as itself; kConsentPath holds it as a ConsentService.
inline constexpr const char* kSandboxConsentPath = "services/consent/sandbox";

struct SandboxConsentSettings {
  bool required = false;
  double updateSeconds = 0.3;
  double formSeconds = 0.2;
  std::optional<std::string> updateError;

  static SandboxConsentSettings Defaults() { return {}; }
  // Applies one layer (a JSON object). Throws SandboxConfigError (sandbox_config.h), every fault
  // one line naming its key, and changes nothing when the layer has a fault.
  void Merge(const nlohmann::json& layer);
  nlohmann::json ToJson() const;
  bool operator==(const SandboxConsentSettings&) const = default;
};

std::optional<SandboxConsentSettings> LoadSandboxConsentSettings(const std::vector<SandboxConfigFile>& files,
                                                                 std::string* error);

namespace sandbox_detail {
template <class Service>
class FrameDriver;
}

class SandboxConsent : public ConsentService, public std::enable_shared_from_this<SandboxConsent> {
  struct Key {};

 public:
  // Puts a sandbox into `world`: its resources at kConsentPath (as ConsentService) and
  // kSandboxConsentPath (as itself), and the system that works out its answers. A second Install
  // replaces the first, which answers nothing more.
  static std::shared_ptr<SandboxConsent> Install(World& world, SandboxConsentSettings settings,
                                                 std::filesystem::path dataFolder);
  static std::shared_ptr<SandboxConsent> Of(World& world);

  SandboxConsent(Key, World& world, SandboxConsentSettings settings, std::filesystem::path dataFolder);
  ~SandboxConsent() override;
  SandboxConsent(const SandboxConsent&) = delete;
  SandboxConsent& operator=(const SandboxConsent&) = delete;

  // ConsentService.
  ConsentStatus status() const override;
  bool canRequestAds() const override;
  void update(const ConsentRequestParameters& params, ConsentCallback done) override;
  void loadAndShowConsentFormIfRequired(ConsentCallback done) override;
  void showPrivacyOptionsForm(ConsentCallback done) override;
  PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override;
  void reset() override;

  const SandboxConsentSettings& settings() const { return settings_; }
  // Tests and the scripted player: what was asked so far.
  int updateCount() const;
  int formsShown() const;
  const ConsentRequestParameters& lastParameters() const { return last_; }
  bool formShowing() const;
  std::filesystem::path answerPath() const { return answerPath_; }
  size_t pendingAnswers() const;
  bool onSdkThread() const;

 private:
  friend class sandbox_detail::FrameDriver<SandboxConsent>;
  // Runs on the SDK thread when due; what it returns (if anything) runs on the main thread.
  using Work = std::function<std::function<void()>()>;
  struct Pending {
    double due;
    uint64_t seq;
    Work work;
  };

  void frameStart();
  void detachWorld();
  void retire();
  double now() const;
  void schedule(double delay, Work work);
  void setStatus(ConsentStatus status);
  void showForm(ConsentCallback done);
  // On the SDK thread.
  std::optional<bool> readAnswer() const;
  void writeAnswer(bool agreed) const;

  mutable std::mutex mutex_;
  World* world_;
  const SandboxConsentSettings settings_;
  const std::filesystem::path answerPath_;
  std::unique_ptr<SdkThreads> threads_;
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 1;
  bool retired_ = false;
  ConsentStatus status_ = ConsentStatus::Unknown;
  int updates_ = 0;
  int forms_ = 0;
  bool formShowing_ = false;
  ConsentRequestParameters last_;
};

}  // namespace eng
