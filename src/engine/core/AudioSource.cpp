/*
 * Keeps the play state of one source by the engine's clock and passes its requests to the audio
 * device. Nothing is read back from the device: Play, Pause, UnPause and Stop set the flags and
 * times beside each device call, and isPlaying works out its answer from them. The device tells
 * sources apart by the component's instance id. One-shots go to the device alone and leave that
 * state untouched.
 */
#include "platform/Audio.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "platform/Registry.h"

namespace zv {
namespace {
void TraceSound(const AudioSource& s, const ClipRef& clip, const char* how, float delay = 0) {
  if (!trace::Enabled()) return;
  trace::Line line("sound");
  line.Str("src", s.gameObject().Path()).Int("id", static_cast<long long>(s.gameObject().GetInstanceId()));
  if (clip) line.Str("clip", clip->name);
  else line.Null("clip");
  line.Str("how", how);
  if (clip) line.Num("len", clip->length);
  if (std::string(how) == "delayed") line.Num("delay", delay);
  if (s.pitch != 1) line.Num("pitch", s.pitch);
}
AudioOut& Out() { return Engine::Get().backend().Audio(); }
}  // namespace

AudioSource::~AudioSource() = default;

void AudioSource::reflect(Visitor& v) {
  v.field("clip", clip);
  v.field("volume", volume);
  v.field("pitch", pitch);
  v.field("loop", loop);
  v.field("playOnAwake", playOnAwake);
  v.field("mute", mute);
}

void AudioSource::Awake() {}

void AudioSource::Start() {
  // A Play that came before Start is left running, not begun again.
  if (playOnAwake && !playing_) Play();
}

void AudioSource::OnDestroy() {
  // Its one-shots end with it too.
  Out().Stop(GetInstanceId());
  playing_ = false;
}

void AudioSource::Play() {
  if (!clip) return;
  TraceSound(*this, clip, "play");
  playing_ = true;
  paused_ = false;
  startAt_ = Engine::Get().now();
  Out().Play(GetInstanceId(), clip, mute ? 0 : volume, pitch, loop, 0);
}

void AudioSource::PlayDelayed(float delay) {
  if (!clip) return;
  TraceSound(*this, clip, "delayed", delay);
  playing_ = true;
  paused_ = false;
  // The wait counts as playing: at time 10 with a delay of 2, a 3 s clip at pitch 1 plays until
  // 15.
  startAt_ = Engine::Get().now() + delay;
  Out().Play(GetInstanceId(), clip, mute ? 0 : volume, pitch, loop, delay);
}

void AudioSource::PlayOneShot(const ClipRef& c, float volumeScale) {
  if (!c) return;
  TraceSound(*this, c, "oneshot");
  Out().OneShot(GetInstanceId(), c, (mute ? 0 : volume) * volumeScale, pitch);
}

void AudioSource::Stop() {
  // One-shots stop too; the trace tells of the source's own clip.
  if (playing_) TraceSound(*this, clip, "stop");
  playing_ = false;
  paused_ = false;
  Out().Stop(GetInstanceId());
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  pausedAt_ = Engine::Get().now();
  Out().SetPaused(GetInstanceId(), true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Shifts the start by the length of the pause: started at 10 and paused from 12 to 17, it
  // becomes 15, so a 4 s clip ends at 19.
  startAt_ += Engine::Get().now() - pausedAt_;
  Out().SetPaused(GetInstanceId(), false);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (paused_) return false;
  if (loop) return true;
  // A 3 s clip at pitch 1.5 lasts 2 s; a pitch of zero or below counts as 1, which keeps the
  // division sound.
  double p = pitch > 0 ? pitch : 1;
  return Engine::Get().now() < startAt_ + clip->length / p;
}

void AudioSource::SetVolume(float v) {
  volume = v;
  Out().SetVolume(GetInstanceId(), mute ? 0 : v);
}

ZV_REGISTER_COMPONENT(AudioSource);

}  // namespace zv
