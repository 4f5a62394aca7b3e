#pragma once
// The analytics service's readiness, as FirebaseLogHandle keeps it.
namespace cc {

// Only Initialing and Initialized are ever set by the game; the rest name the service's own
// states for the logs.
enum class FirebaseStatus {
  UnAvailable = 0,
  Checking = 1,
  Available = 2,
  Initialing = 3,
  Initialized = 4,
  Getting = 5,
  Completed = 6,
  Faulted = 7,
  Canceled = 8,
  TimeOut = 9,
  NoInternet = 10,
  UnkownError = 11,  // unknown error
  Success = 12,
  Fetching = 13,
  Pending = 14,
};

}  // namespace cc
