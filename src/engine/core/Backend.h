#pragma once
// What a backend gives the core: frames and their clock, input, presenting, sound, the OS side.
#include <functional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Math.h"

namespace zv {

enum class RawPointer { Down, Move, Up };

struct InputEvent {
  enum Kind { Pointer, KeyBack, Resize, DialogAnswer, Quit } kind = Pointer;
  RawPointer pointer = RawPointer::Down;
  int pointerId = 0;
  Vec2 screen;          // pixels, origin top left
  int width = 0, height = 0;
  int answer = 0;       // DialogAnswer: 1 positive, -1 negative, 0 cancel
};

// What the audio device is asked to do; the core keeps the exact model of every source.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void Play(std::uint64_t /*source*/, const ClipRef& /*clip*/, float /*volume*/, float /*pitch*/, bool /*loop*/,
                    float /*delay*/) {}
  virtual void OneShot(std::uint64_t /*source*/, const ClipRef& /*clip*/, float /*volume*/, float /*pitch*/) {}
  virtual void Stop(std::uint64_t /*source*/) {}
  virtual void SetVolume(std::uint64_t /*source*/, float /*volume*/) {}
  virtual void SetPaused(std::uint64_t /*source*/, bool /*paused*/) {}
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Input events due for the frame whose clock is `now`.
  virtual void PollInput(double now, std::vector<InputEvent>& out) = 0;
  virtual void Present() {}
  virtual AudioOut& Audio() { return nullAudio_; }
  virtual int Width() const { return 1280; }
  virtual int Height() const { return 800; }
  virtual bool FullScreen() const { return false; }
  virtual void SetResolution(int /*w*/, int /*h*/, bool /*full*/) {}
  virtual void ShowToast(const std::string& /*text*/, bool /*longDuration*/) {}
  // The answer comes back as an InputEvent::DialogAnswer, or through `answer` off the main thread.
  virtual void ShowDialog(const std::string& /*title*/, const std::string& /*message*/, const std::string& /*positive*/,
                          const std::string& /*negative*/, bool /*cancelable*/, std::function<void(int)> /*answer*/) {}
  virtual void OpenURL(const std::string& /*url*/) {}
  virtual bool NetworkReachable() const { return false; }
  virtual std::string OSDescription() const { return "Linux"; }
  virtual std::string DeviceModel() const { return "desktop"; }

 private:
  AudioOut nullAudio_;
};

}  // namespace zv
