// The game's sound through the facade, with the shipped sounds and their index in the world's
// resources and the record's switches.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/picking.h"
#include "support/temp_folder.h"

namespace cc {
namespace {

// Plays sounds and music through Audio in a headless world and reads the result back from
// AudioManager, where each sound started is an AudioSource on p_go_sound and the music sits on
// p_go_music. Time moves only when a test steps the world, so played-out sources stay until frame
// or advance is called. The storage is opened before the first sound asks for the player's
// switches and closed only after the world is gone. The last test builds a world without the
// engine, for the case where a source never reports that it plays.
struct Sound : ::testing::Test {
  test::TempFolder dir;
  // Held by pointer so that TearDown can destroy the world while the storage is still open; a
  // plain member would outlive TearDown.
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();
  // Bound to *world, and engine is installed through it, so these three members must stay in this
  // order.
  eng::World& w = *world;
  eng::Engine engine = eng::installEngine(w);

  void SetUp() override {
    GameStorage::Open(dir.path);
    eng::loadAssets(w.resources(), std::filesystem::path(CASECRAFT_SOURCE_ASSETS));
  }
  void TearDown() override {
    // From here on w refers to a destroyed world and must not be used.
    world.reset();
    GameStorage::Close();
  }
  void frame() { w.step(1 / 60.f); }
  void advance(double s) { eng::advance(w, s, 1 / 60.f); }
  // Uses Get because Instance is null until the manager has been made, and the result is
  // dereferenced unchecked.
  AudioManager& manager() { return *AudioManager::Get(); }
  // Counts components, not audible sounds: a paused source is included, and a stopped one is
  // counted only after a frame has let it go.
  size_t sources() { return manager().p_go_sound->getComponents<eng::AudioSource>().size(); }
  // Takes the resource path with its folder and without an extension. Waits built on it still fit
  // when a sound file is replaced by a longer one.
  double length(const std::string& path) { return w.resources().get<eng::AudioClip>(path)->length(); }
};

TEST_F(Sound, TheManagerIsMadeOnFirstUseAndKeptAcrossScenes) {
  w.registerScene("Other", [](eng::World&, eng::Scene&) {});
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  Audio::Play("coin");
  AudioManager* m = AudioManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->object().name(), "_audio controller");
  EXPECT_NE(m->object().findChild("_music"), nullptr);
  EXPECT_NE(m->object().findChild("_sounds"), nullptr);
  EXPECT_NE(m->object().getComponent<eng::AudioListener>(), nullptr);
  // The index maps a bare name to its folder; folder and name together give the resource path
  // "Sounds/UI/coin".
  EXPECT_EQ(m->fileNames.at("coin"), "Sounds/UI/");
  // Moves to an empty scene. The same pointer afterwards shows that the manager was kept, not made
  // again.
  w.loadScene("Other");
  frame();
  EXPECT_EQ(AudioManager::Instance(), m);
}

// Play refuses a name that is still sounding and returns an empty id, while PlayAsync adds a
// source each time: one from Play and two from PlayAsync make three.
TEST_F(Sound, ASoundStillPlayingStartsAgainOnlyWhenAskedForAsync) {
  EXPECT_EQ(Audio::Play("coin"), "coin");
  EXPECT_EQ(Audio::Play("coin"), "") << "already playing";
  EXPECT_EQ(sources(), 1u);
  EXPECT_EQ(Audio::PlayAsync("coin"), "coin");
  EXPECT_EQ(Audio::PlayAsync("coin.wav"), "coin") << "the extension is not part of the name";
  EXPECT_EQ(sources(), 3u);
  EXPECT_TRUE(Audio::IsSoundPlaying("coin"));

  // No frame was stepped between the starts, so all three end together; the extra 0.1 s leaves
  // frames for the clean-up.
  advance(length("Sounds/UI/coin") + 0.1);
  EXPECT_EQ(sources(), 0u) << "played-out sources are removed";
  EXPECT_FALSE(Audio::IsSoundPlaying("coin"));
  EXPECT_EQ(Audio::Play("coin"), "coin") << "and the name is free again";
}

TEST_F(Sound, ALoopingToolSoundPlaysUntilStoppedByItsId) {
  const std::string id = Audio::Play("Spray", 1, true, false);
  ASSERT_EQ(id, "Spray");
  // Three lengths of the clip, so a sound that did not loop would have ended long before the
  // check.
  advance(length("Sounds/Tools/Spray") * 3);
  EXPECT_TRUE(Audio::IsSoundPlaying(id));
  Audio::Stop(id);
  frame();
  EXPECT_FALSE(Audio::IsSoundPlaying(id));
  EXPECT_EQ(sources(), 0u);
}

// A refused Play returns an empty id. Passing that on to Stop must not silence everything else, so
// it is kept apart from calling Stop with no argument.
TEST_F(Sound, StopWithNoIdStopsEverySoundAndAnEmptyIdNothing) {
  Audio::Play("coin");
  Audio::Play("TouchingButton");
  Audio::Stop(std::string());
  frame();
  EXPECT_EQ(sources(), 2u);
  Audio::Stop();
  frame();
  EXPECT_EQ(sources(), 0u);
}

TEST_F(Sound, SoundSwitchedOffStartsNothingAndAnUnknownNameWarns) {
  Audio::setSoundEnabled(false);
  EXPECT_EQ(Audio::Play("coin"), "");
  EXPECT_EQ(sources(), 0u);
  Audio::setSoundEnabled(true);
  // The switch is held in the player's record, not just in the audio manager.
  EXPECT_TRUE(HelperManager::DataPlayer().isPlaySound);
  eng::LogCapture log;
  EXPECT_EQ(Audio::Play("kazoo"), "");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "\"kazoo\""));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "make_sounds"));
  EXPECT_EQ(Audio::PlayRandom({}), "") << "nothing to draw from";
}

TEST_F(Sound, PausedSoundsStayUntilResumed) {
  Audio::Play("Win");
  Audio::Pause();
  EXPECT_TRUE(Audio::paused());
  // Longer than the clip, so a clean-up that took "not playing" for "finished" would have removed
  // the source.
  advance(length("Sounds/SFX/Win") + 0.5);
  EXPECT_EQ(sources(), 1u) << "a paused sound is not played out";
  Audio::Resume();
  EXPECT_FALSE(Audio::paused());
  EXPECT_TRUE(Audio::IsSoundPlaying("Win"));
}

TEST_F(Sound, MusicLoopsAndWithMusicOffItEndsPaused) {
  Audio::PlayBackgroundMusic("Home");
  advance(0.2);
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(manager().backgroundMusic->volume(), 0.75f);
  advance(length("Sounds/Music/Home") + 0.5);
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying()) << "it loops";

  // With music off a start still replaces the track, but leaves it paused. That gives the later
  // resume something to play once the switch is on again.
  Audio::setMusicEnabled(false);
  Audio::PlayBackgroundMusic("Home");
  advance(0.2);
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  EXPECT_TRUE(Audio::pausedBackground());
  EXPECT_EQ(manager().p_go_music->getComponents<eng::AudioSource>().size(), 1u) << "the old track went";
  Audio::ResumeBackgroundMusic();
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying()) << "music is off";
  Audio::setMusicEnabled(true);
  Audio::ResumeBackgroundMusic();
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  Audio::StopBackgroundMusic();
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
}

TEST_F(Sound, AButtonWithClickFeedbackSoundsAndBouncesWhenPressed) {
  w.device().screenWidth = 720;
  w.device().screenHeight = 1280;
  w.device().safeArea = {0, 0, 720, 1280};
  eng::SceneObject& canvas = w.createObject("Canvas");
  canvas.addComponent<eng::Canvas>();
  eng::SceneObject& button = w.createObject("Button", &canvas);
  eng::RectTransform::ensure(button).setSize({200, 100});
  button.addComponent<eng::Image>();
  button.addComponent<eng::Button>();
  button.addComponent<ButtonClick>();
  frame();
  // The middle of the 720 by 1280 screen, where the button lies.
  const eng::Vec2 at{360, 640};
  engine.input.injectPointerDown(at);
  frame();
  engine.input.injectPointerUp(at);
  frame();
  EXPECT_TRUE(Audio::IsSoundPlaying("TouchingButton"));
  // The bounce needs a few frames before the scale has visibly left 1.
  frame();
  frame();
  EXPECT_GT(button.localScale().x, 1.0f) << "bouncing";
  advance(0.3);
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
}

TEST_F(Sound, AButtonsClickSurvivesAScreenThatReplacesItsListenersAndPlaysOnceWhenTheScreenAsksToo) {
  w.device().screenWidth = 720;
  w.device().screenHeight = 1280;
  w.device().safeArea = {0, 0, 720, 1280};
  eng::SceneObject& canvas = w.createObject("Canvas");
  canvas.addComponent<eng::Canvas>();
  eng::SceneObject& button = w.createObject("Button", &canvas);
  eng::RectTransform::ensure(button).setSize({200, 100});
  button.addComponent<eng::Image>();
  eng::Button& b = AddButton(button);
  frame();
  // The screen starts after the button and replaces its listeners, playing the click itself.
  int pressed = 0;
  b.setListener([&pressed] {
    ++pressed;
    Audio::Play("TouchingButton");
  });
  // Counts sources by clip, since IsSoundPlaying could not tell one click from two. The button and
  // the listener both ask for the sound, and Play ignores a name still playing, so one source is
  // expected.
  const auto clicks = [this] {
    int n = 0;
    for (const eng::AudioSource* s : manager().p_go_sound->getComponents<eng::AudioSource>())
      if (s->clip() && s->clip()->name() == "TouchingButton") ++n;
    return n;
  };
  const auto tap = [&] {
    engine.input.injectPointerDown({360, 640});
    frame();
    engine.input.injectPointerUp({360, 640});
    frame();
  };
  tap();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(clicks(), 1);
  // A second press in the middle of the bounce: the button still comes back to its own size.
  frame();
  // A bounce that took the current, enlarged scale for the button's own size would leave it too
  // big for good.
  tap();
  advance(0.3);
  EXPECT_EQ(pressed, 2);
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(button.localScale().y, 1.0f);
}

TEST(SoundWithoutOutput, WithMusicOffTheMusicStartEndsPausedEvenWhenTheTrackNeverPlays) {
  // No audio system: a source never reports playing. The start gives up waiting after its
  // bound and pauses the track, as it would a playing one.
  test::TempFolder dir;
  GameStorage::Open(dir.path);
  {
    // The inner block ends the world before the storage is closed, the same order as in the
    // fixture's TearDown.
    eng::World w;
    eng::loadAssets(w.resources(), std::filesystem::path(CASECRAFT_SOURCE_ASSETS));
    eng::LogCapture log;
    Audio::setMusicEnabled(false);
    Audio::PlayBackgroundMusic("Home");
    eng::advance(w, 1, 1 / 60.f);
    EXPECT_FALSE(Audio::pausedBackground()) << "still waiting for the track to play";
    // One second has already passed, so this takes the total beyond the limit.
    eng::advance(w, AudioManager::kMusicWaitLimit, 1 / 60.f);
    EXPECT_TRUE(Audio::pausedBackground());
    EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  }
  GameStorage::Close();
}

}  // namespace
}  // namespace cc
