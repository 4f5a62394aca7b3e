/*
 * Answers consent requests from settings and a stored file, with a latency counted on the world's
 * clock. A public call queues a Work in pending_ with its due time; frameStart takes the due ones,
 * runs each on the SDK thread and posts the closure it returns to the world's dispatcher, where
 * the status changes and the caller's callback runs. An update has to come first, since the ad
 * check and both forms go by the status it sets. The mutex is not recursive, so schedule,
 * setStatus and the form drawer are called with it released.
 */
#include "platform/sandbox/sandbox_consent.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sandbox/frame_driver.h"
#include "platform/sandbox/sdk_threads.h"
#include "platform/storage/files.h"

namespace eng {

namespace {

using json = nlohmann::json;

constexpr double kConsentDueSlack = 1e-9;
constexpr size_t kAnswerMaxBytes = 4096;

// Null is handled apart because its type name and its dump are the same word. Bytes that are not
// UTF-8 are replaced, as dump would otherwise throw while a fault is being described. A dump of 41
// bytes or more becomes 37 bytes and three dots, 40 in all.
std::string consentGot(const json& v) {
  if (v.is_null()) return "null";
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return std::string(v.type_name()) + " " + s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings

void SandboxConsentSettings::Merge(const json& layer) {
  if (!layer.is_object()) throw SandboxConfigError("(top level): expected an object, got " + consentGot(layer));
  std::vector<std::string> faults;
  SandboxConsentSettings next = *this;
  auto seconds = [&](const std::string& k, const json& v, double& out) {
    // The type is tested first because get<double> throws on a value that is not a number.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
      faults.push_back(k + ": expected a number at least 0, got " + consentGot(v));
    else
      out = v.get<double>();
  };
  for (auto it = layer.begin(); it != layer.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "required") {
      if (!v.is_boolean())
        faults.push_back(k + ": expected a boolean, got " + consentGot(v));
      else
        next.required = v.get<bool>();
    } else if (k == "updateSeconds") {
      seconds(k, v, next.updateSeconds);
    } else if (k == "formSeconds") {
      seconds(k, v, next.formSeconds);
    } else if (k == "updateError") {
      // Null takes back an error text that an earlier layer set.
      if (v.is_null())
        next.updateError.reset();
      else if (v.is_string())
        next.updateError = v.get<std::string>();
      else
        faults.push_back(k + ": expected a text or null, got " + consentGot(v));
    } else {
      faults.push_back(k + ": unknown key");
    }
  }
  if (!faults.empty()) {
    // One exception carries all the faults, in the key order of the JSON object:
    // {"required":1,"foo":2} gives "foo: unknown key", then "required: expected a boolean, got
    // number 1" on the next line.
    std::string all;
    for (const std::string& line : faults) all += (all.empty() ? "" : "\n") + line;
    throw SandboxConfigError(all);
  }
  *this = std::move(next);
}

// Writes the null of an unset updateError too, so that merging the result over other settings also
// clears an error they hold.
json SandboxConsentSettings::ToJson() const {
  return json{{"required", required},
              {"updateSeconds", updateSeconds},
              {"formSeconds", formSeconds},
              {"updateError", updateError ? json(*updateError) : json(nullptr)}};
}

std::optional<SandboxConsentSettings> LoadSandboxConsentSettings(const std::vector<SandboxConfigFile>& files,
                                                                 std::string* error) {
  SandboxConsentSettings settings;
  // The layers build up in one object that starts from the defaults; on a failure it is dropped
  // whole, so no half-merged settings get out.
  if (!MergeSandboxLayers(
          files, [&settings](const json& layer) { settings.Merge(layer); }, error))
    return std::nullopt;
  return settings;
}

// ---------------------------------------------------------------------------------------------
// Set-up

std::shared_ptr<SandboxConsent> SandboxConsent::Install(World& world, SandboxConsentSettings settings,
                                                        std::filesystem::path dataFolder) {
  // Made as a shared_ptr because update and showForm call weak_from_this. Key is private, so the
  // public constructor can be used by make_shared but not called from outside the class.
  auto service = std::make_shared<SandboxConsent>(Key{}, world, std::move(settings), std::move(dataFolder));
  sandbox_detail::FrameDriver<SandboxConsent>::Attach(world, service);
  world.resources().add<ConsentService>(kConsentPath, service);
  world.resources().add<SandboxConsent>(kSandboxConsentPath, service);
  return service;
}

std::shared_ptr<SandboxConsent> SandboxConsent::Of(World& world) {
  return world.resources().get<SandboxConsent>(kSandboxConsentPath);
}

SandboxConsent::SandboxConsent(Key, World& world, SandboxConsentSettings settings, std::filesystem::path dataFolder)
    : world_(&world),
      settings_(std::move(settings)),
      answerPath_(std::move(dataFolder) / kSandboxConsentAnswerFileName),
      threads_(std::make_unique<SdkThreads>(1)) {}

// Joins the SDK thread; the world may be gone by now.
SandboxConsent::~SandboxConsent() = default;

void SandboxConsent::detachWorld() {
  std::lock_guard lock(mutex_);
  // From here on schedule drops new requests and frameStart returns at once. Requests still queued
  // are forgotten without a call to their callbacks.
  world_ = nullptr;
  pending_.clear();
}

void SandboxConsent::retire() {
  std::lock_guard lock(mutex_);
  // Stops the service as detachWorld does but leaves world_ set; the last status can still be
  // read.
  retired_ = true;
  pending_.clear();
}

// The caller holds mutex_, since detachWorld may clear world_. Both callers have ruled out a null
// world before they ask.
double SandboxConsent::now() const { return world_ ? world_->time().unscaledSinceStart() : 0.0; }

bool SandboxConsent::onSdkThread() const { return threads_->onWorker(); }

// Counts works that no frame has taken yet; a callback already posted to the dispatcher is no
// longer among them.
size_t SandboxConsent::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

int SandboxConsent::updateCount() const {
  std::lock_guard lock(mutex_);
  return updates_;
}

int SandboxConsent::formsShown() const {
  std::lock_guard lock(mutex_);
  return forms_;
}

bool SandboxConsent::formShowing() const {
  std::lock_guard lock(mutex_);
  return formShowing_;
}

ConsentStatus SandboxConsent::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool SandboxConsent::canRequestAds() const {
  // Unknown counts as no, so ads stay off until an update has answered.
  const ConsentStatus s = status();
  return s == ConsentStatus::NotRequired || s == ConsentStatus::Obtained;
}

PrivacyOptionsRequirementStatus SandboxConsent::privacyOptionsRequirementStatus() const {
  if (status() == ConsentStatus::Unknown) return PrivacyOptionsRequirementStatus::Unknown;
  // Goes by the setting and not by the status, so a player who has agreed can still open the form
  // and change the answer. settings_ is const and needs no lock.
  return settings_.required ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
}

void SandboxConsent::schedule(double delay, Work work) {
  // Takes the lock itself, so a caller that held it would deadlock. After detachWorld or retire
  // the work is dropped and its callback does not run.
  std::lock_guard lock(mutex_);
  if (!world_ || retired_) return;
  pending_.push_back({now() + delay, nextSeq_++, std::move(work)});
}

void SandboxConsent::frameStart() {
  std::vector<Pending> due;
  {
    std::lock_guard lock(mutex_);
    if (!world_ || retired_) return;
    const double t = now() + kConsentDueSlack;
    // Works not yet due stay in front in their order, and the due ones gather at the back. With t
    // at 0.5, dues of 1.0, 0.2 and 0.5 split into 1.0 to keep and 0.2, 0.5 to run.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
  }
  // A long frame can make several works due at once. They run by due time and not by order of
  // request; seq settles ties in favour of the earlier request.
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Pending& p : due) {
    std::function<void()> then;
    // The closure may write to the local variable because this thread waits for the work to end. A
    // work that throws leaves it empty, and nothing is posted.
    threads_->runOne(0, [&p, &then] {
      try {
        then = p.work();
      } catch (const std::exception& e) {
        logError(std::string("sandbox consent: ") + e.what());
      }
    });
    if (!then) continue;
    // Checked anew, as the lock was free while the work ran.
    std::lock_guard lock(mutex_);
    if (world_ && !retired_) world_->dispatcher().post(std::move(then));
  }
}

std::optional<bool> SandboxConsent::readAnswer() const {
  const CappedRead read = readJsonFileCapped(answerPath_, kAnswerMaxBytes, 4);
  // No file is the normal state before the first answer, so it gives no warning.
  if (read.status == CappedReadStatus::Missing) return std::nullopt;
  if (read.status == CappedReadStatus::Ok) {
    // Parsing without exceptions gives a discarded value for bad text. That is not an object, so
    // it ends at the warning below.
    const json j = json::parse(read.text, nullptr, false);
    if (j.is_object() && j.contains("answer") && j["answer"].is_string()) {
      const std::string answer = j["answer"].get<std::string>();
      if (answer == "agreed") return true;
      if (answer == "declined") return false;
    }
  }
  logWarning("sandbox consent: " + answerPath_.string() + " holds no answer; the player is asked again");
  return std::nullopt;
}

void SandboxConsent::writeAnswer(bool agreed) const {
  const std::string text = json{{"answer", agreed ? "agreed" : "declined"}}.dump() + "\n";
  // A failed write does not stop the form's dismissal: the status still changes, but a later
  // update reads whatever the file held before.
  if (!writeFileAtomic(answerPath_, text))
    logError("sandbox consent: the answer cannot be written to " + answerPath_.string());
}

// ---------------------------------------------------------------------------------------------
// The service

void SandboxConsent::update(const ConsentRequestParameters& params, ConsentCallback done) {
  {
    std::lock_guard lock(mutex_);
    ++updates_;
    last_ = params;
  }
  // A shared_ptr captured in a queued work would let the service keep itself alive through
  // pending_.
  std::weak_ptr<SandboxConsent> weak = weak_from_this();
  schedule(settings_.updateSeconds, [this, weak, done = std::move(done)]() -> std::function<void()> {
    // A failing update leaves the status as it was.
    if (settings_.updateError)
      return [done, error = *settings_.updateError] {
        if (done) done(error);
      };
    ConsentStatus next = ConsentStatus::NotRequired;
    // The file is read only when consent is required. No answer and a refusal both come out as
    // Required.
    if (settings_.required) next = readAnswer().value_or(false) ? ConsentStatus::Obtained : ConsentStatus::Required;
    // The status changes with the answer, on the main thread, as a phone's service tells both at once.
    return [this, weak, done, next] {
      // The dispatcher may hold this closure longer than the service lives, so the check comes
      // before any use of this.
      if (weak.expired()) return;
      setStatus(next);
      if (done) done(std::nullopt);
    };
  });
}

void SandboxConsent::loadAndShowConsentFormIfRequired(ConsentCallback done) {
  // Unknown also ends here: without an update, no form shows and the callback gets no error.
  if (status() != ConsentStatus::Required) {
    schedule(0, [done = std::move(done)]() -> std::function<void()> {
      return [done] {
        if (done) done(std::nullopt);
      };
    });
    return;
  }
  showForm(std::move(done));
}

void SandboxConsent::showPrivacyOptionsForm(ConsentCallback done) {
  const PrivacyOptionsRequirementStatus s = privacyOptionsRequirementStatus();
  if (s != PrivacyOptionsRequirementStatus::Required) {
    const std::string error = s == PrivacyOptionsRequirementStatus::Unknown
                                  ? "the consent information has not been updated"
                                  : "privacy options are not required for this player";
    schedule(0, [done = std::move(done), error]() -> std::function<void()> {
      return [done, error] {
        if (done) done(error);
      };
    });
    return;
  }
  showForm(std::move(done));
}

void SandboxConsent::showForm(ConsentCallback done) {
  std::weak_ptr<SandboxConsent> weak = weak_from_this();
  // Loading the form takes its time on the SDK thread; the game draws it on the main thread.
  schedule(settings_.formSeconds, [this, weak, done = std::move(done)]() -> std::function<void()> {
    return [this, weak, done] {
      if (weak.expired()) return;
      std::shared_ptr<ConsentFormDrawer> drawer;
      {
        std::lock_guard lock(mutex_);
        if (!world_ || retired_) return;
        // Looked up when the form is due, so the game may register its drawer after the request.
        drawer = world_->resources().get<ConsentFormDrawer>(kConsentFormPath);
        // Tested and set under one lock, so one form is open at a time. A missing drawer, one
        // without a show function and a form already open all end in the same error.
        if (drawer && drawer->show && !formShowing_) {
          formShowing_ = true;
          ++forms_;
        } else {
          drawer.reset();
        }
      }
      if (!drawer) {
        if (done) done(std::string("the consent form cannot be shown"));
        return;
      }
      // Shared by all copies of the callback, so that a drawer reporting twice has its second
      // answer ignored.
      auto answered = std::make_shared<bool>(false);
      drawer->show([this, weak, done, answered](bool agreed) {
        if (weak.expired() || *answered) return;
        *answered = true;
        // The answer is stored on the SDK thread; the form's dismissal is told in a later frame.
        schedule(0, [this, weak, agreed, done]() -> std::function<void()> {
          writeAnswer(agreed);
          return [this, weak, agreed, done] {
            if (weak.expired()) return;
            {
              // The lock ends with this block because setStatus takes it again. The flag is
              // cleared before the callback runs, which lets the callback ask for another form.
              std::lock_guard lock(mutex_);
              formShowing_ = false;
            }
            setStatus(agreed ? ConsentStatus::Obtained : ConsentStatus::Required);
            if (done) done(std::nullopt);
          };
        });
      });
    };
  });
}

void SandboxConsent::setStatus(ConsentStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void SandboxConsent::reset() {
  std::error_code ec;
  // The error_code overload does not throw, and a file that does not exist is no error.
  std::filesystem::remove(answerPath_, ec);
  std::lock_guard lock(mutex_);
  status_ = ConsentStatus::Unknown;
}

}  // namespace eng
