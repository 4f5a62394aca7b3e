#pragma once
// What the game may ask about the device. The back end fills it in; tests set what they need.
#include <string>

namespace eng {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* reachabilityName(Reachability r);

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct Device {
  int screenWidth = 720;
  int screenHeight = 1280;
  ScreenRect safeArea{0, 0, 720, 1280};
  bool isMobile = false;
  std::string uniqueId = "desktop";
  Reachability reachability = Reachability::ReachableViaLocalAreaNetwork;
};

}  // namespace eng
