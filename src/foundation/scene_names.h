#pragma once
// The names of the game's scenes, as the scene flow loads them.
namespace cc {

inline constexpr const char* kInitScene = "InitScene";      // boot: services, overlay, keepers
inline constexpr const char* kSplashScene = "SplashScene";  // first-run questions
inline constexpr const char* kGameScene = "DemoCore";       // a day's play
inline constexpr const char* kHomeScene = "HomeScene";

}  // namespace cc
