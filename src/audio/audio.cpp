/*
 * Plays the game's sounds and background music and gives buttons a click sound with a small
 * bounce. Calls go through the Audio functions to one AudioManager, made on first use, which looks
 * a name up in the sound index and adds an audio source for it. Sounds are tracked in allClips,
 * and onFrame removes those that have ended; music has its own single reference and is started by
 * a routine that waits for the clip. The on/off switches live in the player's data, not in the
 * manager, so they are read afresh at each call.
 */
#include "audio/audio.h"

#include <algorithm>

#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "platform/assets/assets.h"
#include "platform/audio/sound_index.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/controls.h"

namespace cc {
namespace {

// Only a dot after the last slash counts as an extension: "sfx/click.wav" gives "sfx/click", while
// "v1.2/click" comes back unchanged.
std::string withoutExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName;
  return fileName.substr(0, dot);
}

// Returns a reference into the caller's list, or to a static empty string when there is no list
// entry or no world, so the result must not outlive the list.
const std::string& pick(const std::vector<std::string>& names) {
  static const std::string none;
  eng::World* w = eng::World::current();
  if (names.empty() || !w) return none;
  return names[static_cast<size_t>(w->random().range(0, static_cast<int>(names.size())))];
}

}  // namespace

// ---- AudioManager ----

AudioManager* AudioManager::Get() {
  // Returns null only when there is no current world, which is why the Audio functions below test
  // the result before using it.
  if (AudioManager* m = Instance()) return m;
  eng::World* w = eng::World::current();
  if (!w) return nullptr;
  eng::SceneObject& o = w->createObject(kObjectName);
  return &o.addComponent<AudioManager>();
}

void AudioManager::onInstanceCreate() {
  eng::SceneObject& o = object();
  // Only an object without a parent is kept across scene loads. The two holders made below are its
  // children, and sources are added to them, not to the manager's own object.
  if (!o.parent()) world().keepAcrossLoads(o);
  if (!o.getComponent<eng::AudioListener>()) o.addComponent<eng::AudioListener>();
  p_go_music = &world().createObject("_music", &o);
  p_go_sound = &world().createObject("_sounds", &o);
  if (fileNames.empty()) LoadAudioFiles();
}

// On failure the map stays empty, and each later play then ends in FolderOf with a warning. If the
// index lists a name twice, the later entry wins.
void AudioManager::LoadAudioFiles() {
  auto text = world().resources().get<eng::TextResource>("audio");
  if (!text) {
    eng::logWarning("the sound index (the text resource \"audio\") is not loaded: no sound will play");
    return;
  }
  auto entries = eng::parseSoundIndex(text->text);
  if (!entries) {
    eng::logWarning("the sound index (the text resource \"audio\") cannot be read: no sound will play");
    return;
  }
  for (const eng::SoundIndexEntry& e : *entries) fileNames[e.fileName] = e.fullPath;
}

// Callers join the folder and the name with nothing between them, so the stored folder must bring
// its own trailing separator.
std::optional<std::string> AudioManager::FolderOf(const std::string& name) const {
  auto it = fileNames.find(name);
  if (it == fileNames.end()) {
    eng::logWarning("sound \"" + name +
                    "\" is not in the sound index; make_sounds writes the index (assets/audio.xml) with every sound");
    return std::nullopt;
  }
  return it->second;
}

// Returns the clip's name, which Stop and IsSoundPlaying take as the id, or an empty string if
// nothing was started. With async false a name cannot overlap itself: a second Play("click.wav")
// is refused until onFrame has cleared the first. With async true it may overlap.
std::string AudioManager::Play(const std::string& fileName, float volume, bool loop, bool async) {
  if (!Audio::soundEnabled()) return {};
  const std::string name = withoutExtension(fileName);
  const auto folder = FolderOf(name);
  if (!folder) return {};
  if (!async && std::find(playList.begin(), playList.end(), name) != playList.end()) return {};
  eng::SceneObject* sounds = p_go_sound.get();
  if (!sounds) return {};
  eng::AudioSource& source = sounds->addComponent<eng::AudioSource>();
  auto clip = world().resources().get<eng::AudioClip>(*folder + name);
  source.setClip(clip);
  source.setVolume(volume);
  source.setLoop(loop);
  if (!async) playList.push_back(name);
  allClips.emplace_back(&source);
  // An async play stores an empty name, so that its end does not free a name still held by a
  // normal play of the same sound.
  names_.emplace_back(eng::Ref<eng::AudioSource>(&source), async ? std::string() : name);
  // The source is already listed at this point, so the sweep in onFrame can remove it although it
  // never played.
  if (!clip) return {};
  clip->prepare();
  source.play();
  return clip->name();
}

void AudioManager::onFrame() {
  // Sources that have played out (or were stopped) go, and free their name for the next play.
  const auto copy = allClips;
  // The loop walks a copy because its body erases from allClips.
  for (const eng::Ref<eng::AudioSource>& ref : copy) {
    eng::AudioSource* s = ref.get();
    // A source stays while it plays, is paused or stands partway through its clip. A reference
    // whose source is already gone falls through and is cleaned up as well.
    if (s && (s->isPlaying() || s->time() != 0 || s->isPaused())) continue;
    // By the name it was played under: a source whose resource was no clip holds its name too.
    auto named = std::find_if(names_.begin(), names_.end(), [&](const auto& n) { return n.first == ref; });
    if (named != names_.end()) {
      auto it = std::find(playList.begin(), playList.end(), named->second);
      if (it != playList.end()) playList.erase(it);
      names_.erase(named);
    }
    std::erase(allClips, ref);
    if (s) s->destroy();
  }
  // One listener hears the game.
  auto listeners = world().findAll<eng::AudioListener>(true);
  for (size_t i = 1; i < listeners.size(); ++i) listeners[i]->destroy();
}

// Stops every listed source whose clip has this name, overlapping ones included. It only stops
// them; the next sweep in onFrame destroys them. Music is not in allClips and plays on.
void AudioManager::Stop(const std::string& id) {
  if (id.empty()) return;
  for (const auto& ref : allClips)
    if (eng::AudioSource* s = ref.get(); s && s->clip() && s->clip()->name() == id) s->stop();
}

void AudioManager::StopAll() {
  for (const auto& ref : allClips)
    if (eng::AudioSource* s = ref.get()) s->stop();
  p_paused = false;
}

void AudioManager::Pause() {
  if (!Audio::soundEnabled()) return;
  p_paused = true;
  // Paused sources keep their place in allClips, because onFrame spares them, so Resume can find
  // them again.
  for (const auto& ref : allClips)
    if (eng::AudioSource* s = ref.get()) s->pause();
}

void AudioManager::Resume() {
  if (!Audio::soundEnabled()) return;
  for (const auto& ref : allClips)
    if (eng::AudioSource* s = ref.get()) s->resume();
  p_paused = false;
}

bool AudioManager::IsSoundPlaying(const std::string& id) const {
  for (const auto& ref : allClips)
    if (eng::AudioSource* s = ref.get(); s && s->clip() && s->clip()->name() == id) return true;
  return false;
}

void AudioManager::PlayBackgroundMusic(const std::string& fileName, float volume) {
  p_pausedBackground = false;
  const std::string name = withoutExtension(fileName);
  // An unknown name returns here, before the routine starts, so the track now playing goes on.
  const auto folder = FolderOf(name);
  if (!folder) return;
  startRoutine(MusicStart(name, *folder, volume));
}

// The strings are taken by value because the routine goes on after its caller has returned;
// references could dangle by then.
eng::Routine AudioManager::MusicStart(std::string name, std::string folder, float volume) {
  if (isBackgroundMusicPlaying()) StopBackgroundMusic();
  eng::SceneObject* music = p_go_music.get();
  if (!music) co_return;
  eng::AudioSource& source = music->addComponent<eng::AudioSource>();
  auto clip = world().resources().get<eng::AudioClip>(folder + name);
  source.setClip(clip);
  source.setVolume(volume);
  source.setLoop(true);
  // Set before the clip is ready, so that StopBackgroundMusic can already end this track during
  // the wait.
  backgroundMusic = &source;
  if (!clip) {
    eng::logWarning("music \"" + name + "\" has no clip at \"" + folder + name + "\"");
    co_return;
  }
  // Neither wait outlasts kMusicWaitLimit of real time: a clip whose data never comes is given
  // up (the track stays silent), and a source that never reports playing (no audio output) is
  // paused all the same when music is off.
  eng::World* w = &world();
  // One deadline covers both waits, so the second gets only what the first has left. Unscaled time
  // is used so that the limit still runs out when game time is stopped.
  const double until = w->time().unscaledSinceStart() + kMusicWaitLimit;
  const auto timedOut = [w, until] { return w->time().unscaledSinceStart() >= until; };
  eng::Ref<eng::AudioSource> ref(&source);
  if (!clip->prepare()) {
    eng::logWarning("music \"" + name + "\" could not be loaded");
    co_return;
  }
  auto loaded = eng::waitUntil([clip, timedOut] { return clip->isReady() || timedOut(); });
  co_await std::move(loaded);
  // The source may have been destroyed during the wait, for example by StopBackgroundMusic, so the
  // reference is tested again after each wait.
  if (!ref) co_return;
  if (!clip->isReady()) {
    eng::logWarning("music \"" + name + "\" did not load in time");
    co_return;
  }
  ref->play();
  // With music off the track is still started and then paused, so that ResumeBackgroundMusic can
  // bring it in once music is turned on.
  if (!Audio::musicEnabled()) {
    auto playing = eng::waitUntil([ref, timedOut] { return !ref || ref->isPlaying() || timedOut(); });
    co_await std::move(playing);
    if (ref) PauseBackgroundMusic();
  }
}

void AudioManager::PauseBackgroundMusic() {
  eng::AudioSource* s = backgroundMusic.get();
  if (!s) return;
  if (s->isPlaying()) s->pause();
  // The flag is set even if the track was not playing yet; with no track at all the method returns
  // earlier and the flag keeps its value.
  p_pausedBackground = true;
}

void AudioManager::ResumeBackgroundMusic() {
  eng::AudioSource* s = backgroundMusic.get();
  // With music off nothing changes, the paused flag included.
  if (!Audio::musicEnabled() || !s) return;
  if (!s->isPlaying()) {
    // A paused track goes on from where it was; one that is merely not playing is started with
    // play().
    if (s->isPaused())
      s->resume();
    else
      s->play();
  }
  p_pausedBackground = false;
}

void AudioManager::StopBackgroundMusic() {
  if (eng::AudioSource* s = backgroundMusic.get()) {
    s->stop();
    s->destroy();
  }
  backgroundMusic.reset();
  p_pausedBackground = false;
}

bool AudioManager::isBackgroundMusicPlaying() const {
  const eng::AudioSource* s = backgroundMusic.get();
  return s && s->isPlaying();
}

// ---- Audio ----

bool Audio::soundEnabled() { return HelperManager::DataPlayer().isPlaySound; }
// Writes only the flag; sounds already playing go on. Pause and Resume do nothing while it is off,
// so a caller who wants to pause running sounds must do that first.
void Audio::setSoundEnabled(bool on) { HelperManager::DataPlayer().isPlaySound = on; }
bool Audio::musicEnabled() { return HelperManager::DataPlayer().isPlayMusic; }
// To bring music back, set this before calling ResumeBackgroundMusic, which returns at once while
// music is off.
void Audio::setMusicEnabled(bool on) { HelperManager::DataPlayer().isPlayMusic = on; }

bool Audio::paused() {
  // Even a query goes through Get(), so it can create the manager.
  AudioManager* m = AudioManager::Get();
  return m && m->p_paused;
}
bool Audio::pausedBackground() {
  AudioManager* m = AudioManager::Get();
  return m && m->p_pausedBackground;
}
bool Audio::isBackgroundMusicPlaying() {
  AudioManager* m = AudioManager::Get();
  return m && m->isBackgroundMusicPlaying();
}

std::string Audio::Play(const std::string& fileName) {
  AudioManager* m = AudioManager::Get();
  // The short forms fill in the manager's own volume, no loop and no overlap; the PlayAsync forms
  // differ in allowing overlap.
  return m ? m->Play(fileName, m->p_soundVolume, false, false) : std::string();
}
std::string Audio::Play(const std::string& fileName, float volume) {
  AudioManager* m = AudioManager::Get();
  return m ? m->Play(fileName, volume, false, false) : std::string();
}
std::string Audio::Play(const std::string& fileName, float volume, bool loop, bool async) {
  AudioManager* m = AudioManager::Get();
  return m ? m->Play(fileName, volume, loop, async) : std::string();
}
std::string Audio::PlayAsync(const std::string& fileName) {
  AudioManager* m = AudioManager::Get();
  return m ? m->Play(fileName, m->p_soundVolume, false, true) : std::string();
}
std::string Audio::PlayAsync(const std::string& fileName, float volume) {
  AudioManager* m = AudioManager::Get();
  return m ? m->Play(fileName, volume, false, true) : std::string();
}
std::string Audio::PlayAsync(const std::string& fileName, float volume, bool loop) {
  AudioManager* m = AudioManager::Get();
  return m ? m->Play(fileName, volume, loop, true) : std::string();
}
std::string Audio::PlayRandom(const std::vector<std::string>& names) {
  // Tested here as well as in pick(), so an empty list does not reach Play with an empty name and
  // log a warning.
  if (names.empty()) return {};
  return Play(pick(names));
}
std::string Audio::PlayAsyncRandom(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  return PlayAsync(pick(names));
}

void Audio::PlayBackgroundMusic(const std::string& fileName) {
  if (AudioManager* m = AudioManager::Get()) m->PlayBackgroundMusic(fileName, m->p_musicVolume);
}
void Audio::PlayBackgroundMusic(const std::string& fileName, float volume) {
  if (AudioManager* m = AudioManager::Get()) m->PlayBackgroundMusic(fileName, volume);
}
void Audio::PlayBackgroundMusicRandom(const std::vector<std::string>& names) {
  if (!names.empty()) PlayBackgroundMusic(pick(names));
}

void Audio::Stop(const std::optional<std::string>& id) {
  AudioManager* m = AudioManager::Get();
  if (!m) return;
  // No id stops all sounds. An empty id, such as a refused Play returns, goes to Stop and does
  // nothing there.
  if (id)
    m->Stop(*id);
  else
    m->StopAll();
}
void Audio::Pause() {
  if (AudioManager* m = AudioManager::Get()) m->Pause();
}
void Audio::Resume() {
  if (AudioManager* m = AudioManager::Get()) m->Resume();
}
void Audio::PauseBackgroundMusic() {
  if (AudioManager* m = AudioManager::Get()) m->PauseBackgroundMusic();
}
void Audio::ResumeBackgroundMusic() {
  if (AudioManager* m = AudioManager::Get()) m->ResumeBackgroundMusic();
}
void Audio::StopBackgroundMusic() {
  if (AudioManager* m = AudioManager::Get()) m->StopBackgroundMusic();
}
bool Audio::IsSoundPlaying(const std::string& id) {
  AudioManager* m = AudioManager::Get();
  return m && m->IsSoundPlaying(id);
}

// ---- ButtonClick ----

void ButtonClick::onStart() {
  // Needs a Button on the same object; without one neither the sound nor the bounce is hooked up.
  if (eng::Button* b = object().getComponent<eng::Button>()) b->addFeedback(*this, [this] { OnClick(); });
}

void ButtonClick::OnClick() {
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  eng::Tweens* t = world().system<eng::Tweens>();
  // Without the tween system the click still sounds but the button does not move.
  if (!t) return;
  // The size to come back to is the one before the bounce: taken when no bounce runs, so a press
  // during one does not grow the button, and a button scaled in after its start keeps its size.
  if (!bounce_.isActive()) restScale_ = object().localScale();
  // The running bounce is ended and the rest size put back before the new one starts, so quick
  // presses all begin from the same size.
  bounce_.kill();
  const eng::Vec3 s = restScale_;
  object().setLocalScale(s);
  eng::Sequence seq = t->sequence();
  // The 0.1 is added, not multiplied: a rest scale of 1 goes to 1.1 and back, and 0.5 goes to 0.6
  // and back, in 0.1 seconds altogether.
  seq.append(t->scale(object(), s + eng::Vec3(0.1f), 0.05f).ease(eng::Ease::InOutSine))
      .append(t->scale(object(), s, 0.05f).ease(eng::Ease::OutBack));
  // Kept so that the next press can see whether this bounce is still running and end it.
  bounce_ = seq;
}

eng::Button& AddButton(eng::SceneObject& o) {
  eng::Button& b = o.addComponent<eng::Button>();
  // The check avoids a second ButtonClick on the object, which would answer each press twice.
  if (!o.getComponent<ButtonClick>()) o.addComponent<ButtonClick>();
  return b;
}

}  // namespace cc
