#pragma once
// The sound device: the engine's audio commands go to the mixer, which SDL's audio thread pulls.
// Commands given before Release are held and carried out by it, in order: the window gives them
// out after its first frame. The device is opened in the background, so that a slow sound server
// holds up no frame; commands take effect as soon as it is open.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Background.h"
#include "engine/core/Backend.h"
#include "engine/sdl/ClipSamples.h"
#include "engine/sdl/Limiter.h"
#include "engine/sdl/Mixer.h"

struct SDL_Thread;

namespace zv {

class SdlAudio : public AudioOut {
 public:
  static constexpr int kRate = 48000;
  explicit SdlAudio(ClipCache::LogFn log);
  ~SdlAudio() override;
  // Whether SDL's audio subsystem was started (and is still up: only the device is closed); waits
  // for the device's opening to end, which decides it.
  bool started() {
    opener_.Wait();
    return subsystem_;
  }

  // Starts opening the device (after SDL_Init, on the main thread). Once only.
  void Open();
  // Carries out the commands held so far; from then on they go to the mixer at once.
  void Release();
  bool released() const { return released_; }

  void Play(std::uint64_t source, const ClipRef& clip, float volume, float pitch, bool loop, float delay) override;
  void OneShot(std::uint64_t source, const ClipRef& clip, float volume, float pitch) override;
  void Stop(std::uint64_t source) override;
  void SetVolume(std::uint64_t source, float volume) override;
  void SetPaused(std::uint64_t source, bool paused) override;

  // Once a frame: silences the sources that no longer exist (one-shots of a source whose scene
  // ended included), and after a scene change lets go of the samples no component holds.
  void Collect();
  void Sweep(const std::unordered_set<const AudioClip*>& held) { cache_.Sweep(held); }
  // The sources that have voices in the mixer now.
  std::vector<std::uint64_t> Sources();

 private:
  static void Callback(void* self, unsigned char* stream, int len);
  static int OpenDevice(void* self);
  ClipCache cache_;
  std::mutex mutex_;  // guards mixer_ and limiter_ between the main thread and the audio thread
  Mixer mixer_{kRate};
  Limiter limiter_{kRate};
  // Opening the device can take a while (ALSA, PulseAudio): done beside the frames.
  background::Ticket opener_;
  unsigned device_ = 0;
  bool subsystem_ = false;
  bool opening_ = false;
  bool released_ = false;
  std::vector<std::function<void()>> held_;  // commands before Release
};

}  // namespace zv
