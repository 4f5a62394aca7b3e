#include "analytics/firebase_handle.h"

#include "analytics/firebase_log_handle.h"
#include "platform/core/log.h"

namespace cc {

eng::Routine FirebaseHandle::_DoInit() {
  firebaseRemoteLoaded = false;
  // The dependency check answers on the main thread, as the service's continuation does.
  eng::Ref<FirebaseHandle> self(this);
  world().dispatcher().post([self] {
    if (self) self->OnDependencies(true);
  });
  co_await eng::waitSeconds(1.5);
}

void FirebaseHandle::OnDependencies(bool available) {
  if (!available) {
    if (logDebug) eng::logInfo("[Firebase] Could not resolve all Firebase dependencies: UnAvailable");
    return;
  }
  if (logDebug) eng::logInfo("[Firebase] Init firebase successful");
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialized;
  FetchFireBase();
}

void FirebaseHandle::FetchFireBase() {
  // No remote configuration server yet: the in-app defaults stand, and firebaseRemoteLoaded
  // stays false, as after a fetch that never came back.
}

}  // namespace cc
