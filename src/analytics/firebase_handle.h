#pragma once
// The remote switches and the start of the analytics service.
//
// For now (no Firebase on the desktop) the dependency check always succeeds: _DoInit marks
// analytics ready in the frame after it starts and the switches keep their in-app defaults,
// since there is no server to fetch from. The boot waits on _DoInit exactly as it will on the
// real service.
#include "analytics/firebase_status.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"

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
  // Fetches and applies the remote values again; without a server the values stay as they are.
  void FetchFireBase();

 private:
  void OnDependencies(bool available);
};

}  // namespace cc
