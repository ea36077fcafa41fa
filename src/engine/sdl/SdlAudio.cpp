#include "engine/sdl/SdlAudio.h"

#include <SDL.h>

#include <utility>

#include "engine/sdl/Platform.h"
#include "engine/sdl/SdlThreads.h"
#include "platform/Object.h"

namespace zv {

SdlAudio::SdlAudio(ClipCache::LogFn log) : cache_(std::move(log)) {}

SdlAudio::~SdlAudio() {
  opener_.Wait();
  if (device_) {
    SDL_PauseAudioDevice(device_, 1);
    SDL_CloseAudioDevice(device_);
  }
  // The subsystem itself is left to the end of the process (SdlBackend): quitting it waits up to a
  // tenth of a second for ALSA's device watcher to wake, after the window is gone.
}

void SdlAudio::Release() {
  if (released_) return;
  released_ = true;
  for (auto& fn : std::exchange(held_, {})) fn();
}

void SdlAudio::Open() {
  if (opening_) return;
  opening_ = true;
  UseSdlThreads();
  opener_ = background::Run("zv-audio-open", [this] { OpenDevice(this); });
  if (!opener_) OpenDevice(this);
}

int SdlAudio::OpenDevice(void* self) {
  auto* a = static_cast<SdlAudio*>(self);
  const char* driver = SDL_getenv("SDL_AUDIODRIVER");
  if (!driver || !*driver || SDL_strcasecmp(driver, "alsa") == 0) platform::QuietSoundLibrary();
  // No sound server and no sound card is an ordinary desktop in a container: the app runs silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  a->subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = a;
  SDL_AudioSpec have{};
  // SDL converts if the device wants another format or rate: the mixer always runs at kRate.
  a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (a->device_) SDL_PauseAudioDevice(a->device_, 0);
  return 0;
}

void SdlAudio::Callback(void* self, unsigned char* stream, int len) {
  auto* a = static_cast<SdlAudio*>(self);
  std::lock_guard lock(a->mutex_);
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(2 * sizeof(float));
  a->mixer_.Render(out, frames);
  a->limiter_.Process(out, frames);
}

void SdlAudio::Play(std::uint64_t source, const ClipRef& clip, float volume, float pitch, bool loop, float delay) {
  if (!released_) return held_.push_back([=, this] { Play(source, clip, volume, pitch, loop, delay); });
  auto samples = cache_.Get(clip);  // decoded outside the lock: the audio thread never waits for it
  std::lock_guard lock(mutex_);
  mixer_.Play(source, std::move(samples), volume, pitch, loop, delay, clip ? KindOfClip(clip->name) : ClipKind::Effect);
}

void SdlAudio::OneShot(std::uint64_t source, const ClipRef& clip, float volume, float pitch) {
  if (!released_) return held_.push_back([=, this] { OneShot(source, clip, volume, pitch); });
  auto samples = cache_.Get(clip);
  std::lock_guard lock(mutex_);
  mixer_.OneShot(source, std::move(samples), volume, pitch, clip ? KindOfClip(clip->name) : ClipKind::Effect);
}

void SdlAudio::Stop(std::uint64_t source) {
  if (!released_) return held_.push_back([=, this] { Stop(source); });
  std::lock_guard lock(mutex_);
  mixer_.Stop(source);
}

void SdlAudio::SetVolume(std::uint64_t source, float volume) {
  if (!released_) return held_.push_back([=, this] { SetVolume(source, volume); });
  std::lock_guard lock(mutex_);
  mixer_.SetVolume(source, volume);
}

void SdlAudio::SetPaused(std::uint64_t source, bool paused) {
  if (!released_) return held_.push_back([=, this] { SetPaused(source, paused); });
  std::lock_guard lock(mutex_);
  mixer_.SetPaused(source, paused);
}

std::vector<std::uint64_t> SdlAudio::Sources() {
  std::lock_guard lock(mutex_);
  return mixer_.Sources();
}

void SdlAudio::Collect() {
  if (!released_) return;
  std::lock_guard lock(mutex_);
  for (std::uint64_t s : mixer_.Sources())
    if (!IsAlive(s)) mixer_.Stop(s);
}

}  // namespace zv
