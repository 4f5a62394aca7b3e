#pragma once
// The scripted player: plays the game through its real controls only. Every action goes into
// core Input as a player's finger would: presses on buttons found by their objects' names, and
// drags over objects as the main camera shows them.
//
// It knows the game screen by screen. Each screen is a ScreenScript: it says when it is the
// one showing and, whenever the hands are free, what to do next there. Screens that arrive
// with later parts of the game add their script to addKnownScreens() (scripted_player.cpp).
// At home it takes the finished cases when they are on show, else the walk-in's first choose
// button, else Play; in the mode dialog it picks the mode asked for (PlayerState::modes) when
// the dialog allows it, else the suggested mode when it is open, else the first open mode that
// is not the special one, scrolling the grid to a card out of view. In a day's play it takes each step's tool from
// the table and carries it so the nozzle sweeps the whole case in rows (again until a progress
// bar is full), moves each item placed on the case a little and lets it go there, then presses
// the pass button. On the result screen it waits for the reward to count up, asks for the claim
// once, and closes the screen unless the claim paid (the screen then goes home by itself).
//
// Ads: a full-screen test ad of the ad sandbox (the root "TestAd") comes before every screen:
// the player waits for its countdown (a rewarded ad's too, so the reward is paid) and presses
// "TestAdClose"; nothing else is done meanwhile. During the tea break before an ad (the loading
// overlay with its tea-break decoration) the player waits; it hides by itself.
//
// Goal: with 0 days, stop as soon as a day's play is on screen (a script sets playStarted, or the
// game fires the moment "step:0" when the first step is set up) or "HomeScene" is active; with N
// days, stop when "HomeScene" is active after the N-th day advance. The player is stuck once the
// simulated-time limit has passed without reaching it.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/moments.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/render/rect.h"

namespace app {

// What the result screen's claim (a rewarded ad for twice the reward again) came to.
enum class Claim {
  NotAsked,
  Paid,    // the ad paid and the screen paid the claim
  Unpaid,  // refused ("Ads not ready") or the ad closed without its reward: the buttons came back
};
const char* claimName(Claim claim);  // "none", "paid", "unpaid"

// One result screen as the player saw it.
struct PlayResult {
  int day = 0;     // the record's day once the screen has moved it on
  int mode = -1;   // the mode the play was of
  int passes = 0;  // the play's completed passes
  Claim claim = Claim::NotAsked;
};

// What the summary reports; the screens count it as they get through the game.
struct PlayTally {
  int days = 0;        // day advances
  int plays = 0;       // result screens left (closed, or gone home after a paid claim)
  int cases = 0;       // cases finished by the day rules
  int passes = 0;      // completed pass routines
  double painted = 0;  // share of the last play's case texels unlike the base, when its result opened
  int adsClosed = 0;   // full-screen test ads the player closed with their close button
  int dailyCards = 0;  // daily-reward cards paid by the player's claims
  int spins = 0;       // lucky spins that paid out
  int skins = 0;       // skins the player bought in the shop with coins
  std::vector<PlayResult> results;
};

struct PlayerState {
  int daysWanted = 0;
  bool playStarted = false;  // a day's play is on screen
  bool extras = false;       // also use the home screen's extras (the free spin, the daily reward, the shop)
  // The modes to pick in the mode dialog, one per dialog in turn and round again (empty: the
  // suggested one). A locked mode is tried by its rewarded ad, the special mode bought with
  // coins when they reach its price, else by its ad; a mode the dialog does not allow (no such
  // card, no ad) gives way to the usual choice.
  std::vector<int> modes;
  int modeDialogs = 0;  // mode dialogs seen
  PlayTally tally;
  int actions = 0;  // presses and drags made
};

// The player's hands: queued pointer actions, fed to Input one step per frame.
class Hands {
 public:
  Hands(eng::World& world, eng::Input& input) : world_(world), input_(input) {}

  bool busy() const { return !steps_.empty(); }
  bool fingerDown() const { return down_.has_value(); }
  // Presses and releases the centre of the active UI object `name`, when a press there would
  // land on it (or on something inside it). False when it is not on screen or covered.
  bool pressButton(const std::string& name);
  // Drags across the object `name` as the main camera shows it, in `strokes` sweeps lasting
  // `seconds` in all. False when it is not on screen.
  bool dragOver(const std::string& name, int strokes = 4, float seconds = 1.0f);
  void tap(eng::Vec2 pixel);
  // Presses at the first point, moves through the others one frame each and lets go at the
  // last, as a finger that grabbed something and carries it along.
  void dragAlong(const std::vector<eng::Vec2>& path);
  // Does nothing for `seconds` of real (unscaled) time.
  void wait(float seconds);
  // Drops what is queued; a finger that is down lets go where it is.
  void cancel();

  // Where `name` is on screen: its rectangle in pixels, clipped to the screen.
  std::optional<eng::Rect> screenRectOf(const std::string& name) const;
  std::optional<eng::Rect> screenRectOf(const eng::SceneObject& o) const;

  // Feeds this frame's step; call before each frame.
  void feed();

 private:
  struct Step {
    enum class Kind { Down, Move, Up, Wait } kind;
    eng::Vec2 at{0};
    double seconds = 0;
  };
  eng::World& world_;
  eng::Input& input_;
  std::deque<Step> steps_;
  std::optional<double> waitUntil_;
  std::optional<eng::Vec2> down_;  // where the finger is while it is down
};

class ScreenScript {
 public:
  virtual ~ScreenScript() = default;
  virtual std::string name() const = 0;
  // This is the screen the player faces now.
  virtual bool isShowing(eng::World& world) const = 0;
  // The hands are free: queue what to do next.
  virtual void play(eng::World& world, Hands& hands, PlayerState& state) = 0;
  // When this screen comes up over another, what the hands were doing there is dropped (a
  // full-screen ad takes the screen from under the finger).
  virtual bool interrupts() const { return false; }
};

enum class PlayerStatus { Playing, Done, Stuck };

class ScriptedPlayer {
 public:
  ScriptedPlayer(eng::World& world, eng::Input& input, int days, double simulatedLimit);

  void addScreen(std::unique_ptr<ScreenScript> screen);
  // The run's moments: "step:0" means a day's play is on screen.
  void watchMoments(const Moments& moments) { moments_ = &moments; }
  // Before each frame: decides what to do and feeds input.
  void beforeFrame();
  // After each frame: checks the goal and the time limit.
  PlayerStatus afterFrame();

  PlayerStatus status() const { return status_; }
  const PlayerState& state() const { return state_; }
  PlayerState& state() { return state_; }
  // The screen the player last acted on ("" before the first).
  const std::string& screen() const { return screen_; }

 private:
  eng::World& world_;
  Hands hands_;
  std::vector<std::unique_ptr<ScreenScript>> screens_;
  PlayerState state_;
  double limit_;
  std::optional<double> startedAt_;
  PlayerStatus status_ = PlayerStatus::Playing;
  std::string screen_;
  const Moments* moments_ = nullptr;
};

// Teaches the player every screen that exists so far.
void addKnownScreens(ScriptedPlayer& player);

}  // namespace app
