#pragma once
// Audio sources: play (the source's own clip, cutting what it played), play after a delay,
// one-shots over it, stop, loop, volume and pitch. Lengths are exact.
#include "platform/Component.h"

namespace zv {

class AudioSource : public Component {
  ZV_COMPONENT(AudioSource)
 public:
  ~AudioSource() override;
  ClipRef clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void Play();
  void PlayDelayed(float delay);
  void PlayOneShot(const ClipRef& c, float volumeScale = 1);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  void SetVolume(float v);

  void reflect(Visitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  double startAt_ = 0;     // game clock at which the own clip starts
  bool playing_ = false;
  bool paused_ = false;
  double pausedAt_ = 0;
};

}  // namespace zv
