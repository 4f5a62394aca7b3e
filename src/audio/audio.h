#pragma once
// All of the game's sound: the static facade Audio over one AudioManager, made on first use and
// kept across scenes. Sounds are named by short names ("coin", "TouchingButton"); the sound index
// (the text resource "audio") says which resource folder each lives in. One-shot sounds get a
// source each, removed once played out; a sound still playing is not started again unless asked
// for with `async`. One music track loops. The player record's isPlaySound and isPlayMusic say
// whether sounds start and whether the music plays.
//
// Ids: Play returns the sound's id (its clip's name), or "" when nothing was started.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/audio/source.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"

namespace cc {

class AudioManager : public StaticInstance<AudioManager> {
 public:
  static constexpr const char* kObjectName = "_audio controller";
  // The longest the music start waits for its clip, or for it to play (real seconds).
  static constexpr double kMusicWaitLimit = 3;

  eng::Ref<eng::SceneObject> p_go_music;         // "_music"
  eng::Ref<eng::SceneObject> p_go_sound;         // "_sounds"
  std::map<std::string, std::string> fileNames;  // short name -> resource folder
  std::vector<std::string> playList;             // non-async sounds still held
  std::vector<eng::Ref<eng::AudioSource>> allClips;
  eng::Ref<eng::AudioSource> backgroundMusic;
  bool p_paused = false;
  bool p_pausedBackground = false;
  float p_soundVolume = 1;
  float p_musicVolume = 0.75f;

  // The manager, made (with its object, listener and index) when there is none.
  static AudioManager* Get();

  float soundVolume() const { return p_soundVolume; }
  float musicVolume() const { return p_musicVolume; }

  // Reads the index from the text resource "audio".
  void LoadAudioFiles();
  std::string Play(const std::string& fileName, float volume, bool loop, bool async);
  void Stop(const std::string& id);
  void StopAll();
  void Pause();
  void Resume();
  bool IsSoundPlaying(const std::string& id) const;

  void PlayBackgroundMusic(const std::string& fileName, float volume);
  void PauseBackgroundMusic();
  void ResumeBackgroundMusic();
  void StopBackgroundMusic();
  bool isBackgroundMusicPlaying() const;

 protected:
  void onInstanceCreate() override;
  void onFrame() override;

 private:
  std::optional<std::string> FolderOf(const std::string& name) const;
  eng::Routine MusicStart(std::string name, std::string folder, float volume);
  // The short name each one-shot source was played under.
  std::vector<std::pair<eng::Ref<eng::AudioSource>, std::string>> names_;
};

struct Audio {
  static bool soundEnabled();
  static void setSoundEnabled(bool on);
  static bool musicEnabled();
  static void setMusicEnabled(bool on);
  static bool paused();
  static bool pausedBackground();
  static bool isBackgroundMusicPlaying();

  static std::string Play(const std::string& fileName);
  static std::string Play(const std::string& fileName, float volume);
  static std::string Play(const std::string& fileName, float volume, bool loop, bool async);
  static std::string PlayAsync(const std::string& fileName);
  static std::string PlayAsync(const std::string& fileName, float volume);
  static std::string PlayAsync(const std::string& fileName, float volume, bool loop);
  // One name drawn uniformly; nothing for an empty list.
  static std::string PlayRandom(const std::vector<std::string>& names);
  static std::string PlayAsyncRandom(const std::vector<std::string>& names);

  static void PlayBackgroundMusic(const std::string& fileName);
  static void PlayBackgroundMusic(const std::string& fileName, float volume);
  static void PlayBackgroundMusicRandom(const std::vector<std::string>& names);

  // Every source playing `id`; with no id at all, every sound.
  static void Stop(const std::optional<std::string>& id = std::nullopt);
  static void Pause();
  static void Resume();
  static void PauseBackgroundMusic();
  static void ResumeBackgroundMusic();
  static void StopBackgroundMusic();
  static bool IsSoundPlaying(const std::string& id);
};

// Gives its object's button the click sound and a little press bounce. It hears the click as
// the button's feedback, so a screen that replaces the button's listeners keeps it. The bounce
// ends on the size the button had before it: a quick second press restarts it from there.
class ButtonClick : public eng::Component {
 public:
  void OnClick();

 protected:
  void onStart() override;

 private:
  eng::Vec3 restScale_{1};
  eng::Tween bounce_;
};

// Every button of the game is made here, so each one plays the click and bounces.
eng::Button& AddButton(eng::SceneObject& o);

}  // namespace cc
