#pragma once
// The sound device: the engine's audio commands go to the mixer, which SDL's audio thread pulls.
// The device is opened in the background, so that a slow sound server does not hold up the first
// frame; commands given before it is open take effect as soon as it is.
#include <mutex>

#include "engine/core/Background.h"
#include "engine/core/Backend.h"
#include "engine/sdl/ClipSamples.h"
#include "engine/sdl/Mixer.h"

struct SDL_Thread;

namespace zv {

class SdlAudio : public AudioOut {
 public:
  static constexpr int kRate = 48000;
  explicit SdlAudio(ClipCache::LogFn log);
  ~SdlAudio() override;
  // Whether SDL's audio subsystem was started (and is still up: only the device is closed).
  bool started() const { return subsystem_; }

  // Starts opening the device (after SDL_Init, on the main thread).
  void Open();

  void Play(std::uint64_t source, const ClipRef& clip, float volume, float pitch, bool loop, float delay) override;
  void OneShot(std::uint64_t source, const ClipRef& clip, float volume, float pitch) override;
  void Stop(std::uint64_t source) override;
  void SetVolume(std::uint64_t source, float volume) override;
  void SetPaused(std::uint64_t source, bool paused) override;

  // Once a frame: silences the sources that no longer exist (one-shots of a source whose scene
  // ended included), and after a scene change lets go of the samples no component holds.
  void Collect();
  void Sweep(const std::unordered_set<const AudioClip*>& held) { cache_.Sweep(held); }

 private:
  static void Callback(void* self, unsigned char* stream, int len);
  static int OpenDevice(void* self);
  ClipCache cache_;
  std::mutex mutex_;  // guards mixer_ between the main thread and the audio thread
  Mixer mixer_{kRate};
  // Opening the device can take a while (ALSA, PulseAudio): done beside the frames.
  background::Ticket opener_;
  unsigned device_ = 0;
  bool subsystem_ = false;
};

}  // namespace zv
