#pragma once
// Every analytics event the game sends, with its parameters: the one list that docs/ANALYTICS.md
// is made from, and that the tests hold each FirebaseLogHandle call to.
#include <string>
#include <vector>

#include "analytics/firebase_log_handle.h"

namespace cc {

struct AnalyticsParameterSpec {
  const char* name;
  const char* type;  // "string", "int" or "double"
  const char* meaning;
};

struct AnalyticsEventSpec {
  // The name as sent; {word} stands for a part filled in at the call ("day_{day}_stage_{stage}").
  const char* name;
  std::vector<AnalyticsParameterSpec> parameters;
  // Also carries deviceUniqueIdentifier, timeStamp and network.
  bool common;
  const char* when;
};

const std::vector<AnalyticsEventSpec>& AnalyticsEvents();
// The common parameters, in the order they follow an event's own.
const std::vector<AnalyticsParameterSpec>& AnalyticsCommonParameters();

// The listed event that one sent with `name` and `parameters` (own and common) fits, or null.
const AnalyticsEventSpec* FindAnalyticsEvent(const std::string& name, const std::vector<EventParameter>& parameters);

// docs/ANALYTICS.md, made from the list.
std::string AnalyticsEventsMarkdown();

}  // namespace cc
