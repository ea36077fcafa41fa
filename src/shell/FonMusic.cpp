/*
 * Sets the music's volume by tweens as scenes load and as the user switches it on or off. Awake
 * makes the first instance outlive scene loads and subscribes onLevelWasLoaded, which picks the
 * levels; MusicOn, read from the stored flag, gates that method and UnPauseFonMusic. OnDestroy
 * undoes the subscription and the shared reference.
 */
#include "shell/FonMusic.h"

#include "platform/Scenes.h"
#include "platform/Tween.h"
#include "shell/StoredFlags.h"
#include "shell/VremyaIgri.h"

namespace zv {
namespace {
constexpr const char* kMusicOn = "MusicOn";
constexpr float kSceneFade = 0.7f;
constexpr float kSwitchFade = 0.5f;
constexpr float kWinterSwitchFade = 0.7f;
constexpr float kRestFade = 3.0f;

// An unset or vanished source is skipped. A fade begun while another runs on the same source first
// jumps to that one's end value, as Tweens does.
void Fade(const Ref<AudioSource>& source, float to, float seconds) {
  if (AudioSource* s = source.get()) Tweens::Volume(*s, to, TweenSpec{seconds});
}
}  // namespace

Ref<FonMusic> FonMusic::instance;

void FonMusic::reflect(Visitor& v) {
  v.field("standartAus", standartAus);
  v.field("winterAus", winterAus);
  v.field("winterOn", winterOn);
  v.op("VklyuchitMusic", this, &FonMusic::VklyuchitMusic);
  v.op("OtklyuchitMusic", this, &FonMusic::OtklyuchitMusic);
  v.op("PauseFonMusic", this, &FonMusic::PauseFonMusic);
  v.op("UnPauseFonMusic", this, &FonMusic::UnPauseFonMusic);
}

void FonMusic::Awake() {
  if (instance && instance.get() != this) {
    // A later "_Main": the music already playing goes on without a break.
    Destroy(&gameObject());
    // Returns before subscribing, so the duplicate's sceneLoaded_ stays 0 and its OnDestroy leaves
    // the first instance's subscription and reference alone.
    return;
  }
  instance = Ref<FonMusic>(this);
  sceneLoaded_ = SceneManager::OnSceneLoaded([this](const std::string& scene, int index) { onLevelWasLoaded(scene, index); });
  DontDestroyOnLoad(&gameObject());
  MusicOn = GetBool(kMusicOn, true);
}

void FonMusic::OnDestroy() {
  if (sceneLoaded_) SceneManager::Unsubscribe(sceneLoaded_);
  sceneLoaded_ = 0;
  if (instance.get() == this) instance = nullptr;
}

void FonMusic::onLevelWasLoaded(const std::string& scene, int index) {
  // A scene outside the list (index -1) has no level of its own.
  if (!MusicOn || index < 0) return;
  if (scene == VremyaIgri::kOtdix) {
    // The rest screen: the music dies away slowly.
    Fade(standartAus, 0, kRestFade);
    Fade(winterAus, 0, kRestFade);
    return;
  }
  if (index == 0) {
    if (winterOn) {
      Fade(standartAus, 0, kSceneFade);
      Fade(winterAus, 0.5f, kSceneFade);
    } else {
      Fade(standartAus, 0.6f, kSceneFade);
    }
    return;
  }
  // Index 4 still gets 0.3, index 5 gets 0.2.
  Fade(standartAus, index <= 4 ? 0.3f : 0.2f, kSceneFade);
  if (winterOn) Fade(winterAus, 0, kSceneFade);
}

void FonMusic::VklyuchitMusic() {
  MusicOn = true;
  SetBool(kMusicOn, true);
  if (winterOn) Fade(winterAus, 0.5f, kWinterSwitchFade);
  else Fade(standartAus, 0.6f, kSwitchFade);
}

void FonMusic::OtklyuchitMusic() {
  MusicOn = false;
  SetBool(kMusicOn, false);
  if (winterOn) Fade(winterAus, 0, kWinterSwitchFade);
  else Fade(standartAus, 0, kSwitchFade);
}

// MusicOn stays as it is, so with music on a scene loaded during the pause still sets its own
// level.
void FonMusic::PauseFonMusic() { Fade(standartAus, 0, 0.5f); }

void FonMusic::UnPauseFonMusic() {
  if (MusicOn) Fade(standartAus, 0.2f, 0.5f);
}

}  // namespace zv
