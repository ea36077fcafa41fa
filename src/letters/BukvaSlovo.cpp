/*
 * Presents a letter and then its word, each with a swell of its object. The language, read 0.2 s
 * after the start, picks the sequence: Russian plays one clip and times both swells by set delays,
 * while the others play two clips paced by the letter clip's length. The steps are also registered
 * as operations, so they can run outside this sequence.
 */
#include "letters/BukvaSlovo.h"

#include "platform/Localization.h"
#include "platform/Tween.h"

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

}  // namespace

void BukvaSlovo::reflect(Visitor& v) {
  v.field("bukvaClip", bukvaClip);
  v.field("slovoClip", slovoClip);
  v.field("russianStix", russianStix);
  v.field("bukvaDelay", bukvaDelay);
  v.field("slovoDelay", slovoDelay);
  v.field("bukvaTransform", bukvaTransform);
  v.field("slovoTransform", slovoTransform);
  v.op("PlayBukvu", this, &BukvaSlovo::PlayBukvu);
  v.op("PlaySlovo", this, &BukvaSlovo::PlaySlovo);
  v.op("UvelichitBukvu", this, &BukvaSlovo::UvelichitBukvu);
  v.op("UvelichitSlovo", this, &BukvaSlovo::UvelichitSlovo);
  v.op("PlayRussianStix", this, &BukvaSlovo::PlayRussianStix);
}

void BukvaSlovo::Awake() { audioSource = gameObject().GetComponent<AudioSource>(); }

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
