#pragma once
// Game-wide constants: the save key, scene names, sound keys, and a few process-wide flags.
#include <functional>
#include <string>

#include "foundation/date_time.h"
#include "platform/core/math.h"

namespace cc {

// ScStatic: the game's static names and process-wide flags.
struct ScStatic {
  static constexpr const char* PLAYERDATA = "Phone_DIY_Data";  // the player record's key

  static constexpr const char* INITSCENE = "InitScene";
  static constexpr const char* HOMESCENE = "HomeScene";
  static constexpr const char* GAMEPLAY = "DemoCore";
  static constexpr const char* SPLASH_SCENE = "SplashScene";

  static constexpr const char* MUSIC_HOME = "Home";
  static constexpr const char* MUSIC_GAME = "Game";

  static constexpr const char* SFX_TAPSOUND = "SFX_TAPSOUND";
  static constexpr const char* SFX_BUTTONSOUND = "TouchingButton";
  static constexpr const char* SFX_HIT_SOUND = "SFX_HIT_SOUND";
  static constexpr const char* SFX_SHORT_SOUND = "SFX_SHORT_SOUND";
  static constexpr const char* SFX_FULL_SOUND = "SFX_FULL_SOUND";
  static constexpr const char* SFX_WIN_SOUND = "SFX_WIN_SOUND";
  static constexpr const char* SFX_FAIL_SOUND = "SFX_FAIL_SOUND";
  static constexpr const char* SFX_MOVING_SOUND = "SFX_MOVING_SOUND";
  static constexpr const char* SFX_NOCOIN_SOUND = "SFX_NOCOIN_SOUND";
  static constexpr const char* SFX_WARING = "SFX_WARING";     // the warning sound
  static constexpr const char* SFX_SHOW_PHOME = "ShowPhone";  // PHOME: phone
  static constexpr const char* SFX_TAKE_PHOME = "TakePhone";
  static constexpr const char* SFX_END_STEP = "FinishStep";
  static constexpr const char* SFX_SPRAY = "Spray";
  static constexpr const char* SFX_DRYER = "dry";
  static constexpr const char* SFX_COIN = "coin";
  static constexpr const char* SFX_POPIT = "popit";
  static constexpr const char* SFX_WETCOTTON = "wetCotton";
  static constexpr const char* SFX_gameOver = "SFX_gameOver";
  static constexpr const char* SFX_jump = "SFX_jump";
  static constexpr const char* SFX_waterSplash = "SFX_waterSplash";
  static constexpr const char* SFX_Win = "Win";

  // Process-wide flags; none is saved.
  static inline std::string CurrentScene = INITSCENE;
  static inline bool IS_PLAYING_GAME = false;
  static inline bool IS_RECORD = false;
  static inline bool IsUseAdsOpenApp = true;
  static inline bool IsShowAdsBanner = false;
  static inline bool IsNativeAdsSplashSecene = false;  // native ads on the splash scene
  static inline eng::Vec2 SizeCanvas{0, 0};
  static inline bool IsUseNativeSplastScene = false;  // use the native splash scene
  static inline bool IsTestAds = true;
  static inline bool IsPlayIngGame = false;                    // "is playing game"
  static inline float TimeShowAdsWhenUserNotClickScreen = 30;  // seconds
  static inline int NumClickButtonShowAdsInter = 2;
  static inline DateTime DayFirstLogin = DateTime::Min();

  // Kept for callers that still ask; interstitials go through the ads facade, so this neither
  // shows anything nor calls back.
  static void ShowAdsInter(const std::function<void()>& callback) { (void)callback; }
};

// Preference keys: the answers of the first-run questions, -1 while unanswered.
struct PrefKeys {
  static constexpr const char* SelectMode = "SelectMode";
  static constexpr const char* SelectAge = "SelectAge";
  static constexpr int kNotAnswered = -1;
};

}  // namespace cc
