#include "letters/BukvaSlovo.h"

#include <cctype>

#include "platform/Localization.h"
#include "platform/OS.h"
#include "platform/Rendering.h"
#include "platform/Scenes.h"
#include "platform/Tween.h"
#include "shell/Knopka_bukvi.h"

namespace zv {
namespace {

// A swell to 1.1 and back that lasts as long as the clip: two yo-yo halves.
void Pulse(const Ref<GameObject>& target, const ClipRef& clip) {
  GameObject* o = target.get();
  if (!o) return;
  TweenSpec s;
  // A clip of 1.2 s gives 0.6 s up and 0.6 s back.
  s.duration = LengthOf(clip) / 2;
  s.loops = 2;
  s.loopType = LoopType::Yoyo;
  Tweens::Scale(*o, {1.1f, 1.1f, 1.1f}, s);
}

bool IsLetterScene(const std::string& name) { return name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z'; }

void SetText(const Ref<GameObject>& target, const std::string& text) {
  if (GameObject* o = target.get())
    if (TextMesh* t = o->GetComponent<TextMesh>()) t->SetText(text);
}

void ForeseeText(const Ref<GameObject>& target, const std::string& text) {
  if (GameObject* o = target.get())
    if (TextMesh* t = o->GetComponent<TextMesh>()) t->SetForeseen(text);
}

// The letter as shown: its capital and its small letter, "Aa".
std::string Shown(const std::string& letter) {
  std::string shown = letter;
  for (char c : letter) shown += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return shown;
}

void SetSceneName(const Ref<GameObject>& button, const std::string& scene) {
  if (GameObject* o = button.get())
    if (Knopka_bukvi* k = o->GetComponent<Knopka_bukvi>()) k->sceneName = scene;
}

}  // namespace

void BukvaSlovo::reflect(Visitor& v) {
  v.field("letter", letter);
  v.field("nextIsOwn", nextIsOwn);
  v.field("bukvaTransform", bukvaTransform);
  v.field("slovoTransform", slovoTransform);
  v.field("prevButton", prevButton);
  v.field("nextButton", nextButton);
  v.op("PlayBukvu", this, &BukvaSlovo::PlayBukvu);
  v.op("PlaySlovo", this, &BukvaSlovo::PlaySlovo);
  v.op("UvelichitBukvu", this, &BukvaSlovo::UvelichitBukvu);
  v.op("UvelichitSlovo", this, &BukvaSlovo::UvelichitSlovo);
  v.op("PlayRussianStix", this, &BukvaSlovo::PlayRussianStix);
}

void BukvaSlovo::Foresee() {
  // The texts that Awake will set, so that the window renders them while the scene is held back;
  // the verse read quietly (Awake says what it lacks).
  if (letter.empty()) return;
  std::string foreseenWord;
  Assets::ReadRecord("strings/verses.json", "verses", letter, [&](Visitor& v) { v.field("word", foreseenWord); }, true);
  ForeseeText(bukvaTransform, Shown(letter));
  ForeseeText(slovoTransform, foreseenWord);
}

void BukvaSlovo::Awake() {
  audioSource = gameObject().GetComponent<AudioSource>();
  ReadVerse();
  PlaceNeighbours();
}

void BukvaSlovo::ReadVerse() {
  if (letter.empty()) {
    Debug::Log("BukvaSlovo on " + gameObject().name() + ": no letter");
    return;
  }
  Assets::ReadRecord("strings/verses.json", "verses", letter, [this](Visitor& v) {
    v.field("clip", russianStix);
    v.field("bukvaClip", bukvaClip);
    v.field("slovoClip", slovoClip);
    v.field("bukvaDelay", bukvaDelay);
    v.field("slovoDelay", slovoDelay);
    v.field("word", word);
  });
  SetText(bukvaTransform, Shown(letter));
  SetText(slovoTransform, word);
}

void BukvaSlovo::PlaceNeighbours() {
  const int at = SceneManager::SceneIndex(letter);
  if (at < 0) return;  // a scene played on its own, outside the list: no neighbours to go to
  int first = at, last = at;
  while (IsLetterScene(SceneManager::SceneName(first - 1))) --first;
  while (IsLetterScene(SceneManager::SceneName(last + 1))) ++last;
  SetSceneName(prevButton, SceneManager::SceneName(at > first ? at - 1 : last));
  if (!nextIsOwn) SetSceneName(nextButton, SceneManager::SceneName(at < last ? at + 1 : first));
}

void BukvaSlovo::Start() { StartCoroutine(Nachalo()); }

Task BukvaSlovo::Nachalo() {
  co_await Wait(0.2f);
  if (Localization::Language() == "Russian") {
    PlayRussianStix();
    co_return;
  }
  PlayBukvu();
  // The wait keeps the word from talking over the letter: after a letter clip of 1 s the word
  // starts 1.3 s after the letter did.
  co_await Wait(LengthOf(bukvaClip) + 0.3f);
  PlaySlovo();
}

void BukvaSlovo::PlayBukvu() {
  if (AudioSource* a = audioSource.get()) a->PlayOneShot(bukvaClip, 1);
  UvelichitBukvu();
}

void BukvaSlovo::PlaySlovo() {
  if (AudioSource* a = audioSource.get()) a->PlayOneShot(slovoClip, 1);
  UvelichitSlovo();
}

// The swell lasts as long as the letter's clip even in the Russian sequence, which does not play
// that clip.
void BukvaSlovo::UvelichitBukvu() { Pulse(bukvaTransform, bukvaClip); }

void BukvaSlovo::UvelichitSlovo() { Pulse(slovoTransform, slovoClip); }

void BukvaSlovo::PlayRussianStix() {
  if (AudioSource* a = audioSource.get()) {
    a->clip = russianStix;
    a->Play();
  }
  // Pulses already scheduled by an earlier call still come: each call adds its own pair.
  Invoke([this] { UvelichitBukvu(); }, bukvaDelay);
  // Both delays count from this call, so slovoDelay is not added to bukvaDelay.
  Invoke([this] { UvelichitSlovo(); }, slovoDelay);
}

}  // namespace zv
