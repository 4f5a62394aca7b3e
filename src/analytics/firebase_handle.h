#pragma once
// The remote switches and the start of the analytics service.
//
// _DoInit checks the service's dependencies; when they are there, analytics is marked ready,
// the in-app defaults are registered and the current values fetched (cache expiration 0, no
// retry); fetched values are activated and applied on the main thread, so the ads facade, which
// reads the switches at every request, never sees half a record. The boot gives all this 1.5 s;
// values that arrive later apply from the next request on. The service is the world's
// (platform/services/remote_config.h); without one the defaults stand and analytics stays off.
#include <string>

#include "analytics/firebase_status.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/services/remote_config.h"

namespace cc {

struct FirebaseRemoteData {
  bool UseInter = true;
  bool UseReward = true;
  bool UseOpenAds = true;
  bool UseSmallBanner = true;
  bool UseMrecBanner = true;
  bool UseNative = true;
  float timeReloadNative = 15;
  int nativeFullShowTimer = 1;
};

class FirebaseHandle : public PersistentSingleton<FirebaseHandle> {
 public:
  FirebaseRemoteData remoteData;
  // Turns on the "[Firebase] " lines and the analytics debug lines.
  bool logDebug = false;
  bool firebaseRemoteLoaded = false;

  const FirebaseRemoteData& RemoteData() const { return remoteData; }

  // Ends 1.5 s after it starts, whatever the service is doing by then.
  eng::Routine _DoInit();
  // Fetches and applies the remote values again.
  void FetchFireBase();

 private:
  void OnDependencies(eng::DependencyStatus status);
  void SetDefaults();
  void OnFetched();
  void Apply();
  // A continuation of the service, taken to the main thread.
  std::function<void()> OnMain(std::function<void()> fn);
};

}  // namespace cc
