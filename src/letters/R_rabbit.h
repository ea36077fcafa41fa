#pragma once
// The R scene's rabbit: its two steps as one-shots, and a pulse sound that loops on its own source
// until stopped. Stopping leaves the source set to loop, so the next PlayPuls loops again.
#include "platform/Component.h"

namespace zv {

class AudioSource;

class R_rabbit : public Component {
  ZV_COMPONENT(R_rabbit)
 public:
  // Set in the scene.
  ClipRef shag1;
  ClipRef shag2;
  ClipRef puls;

  void Start() override;
  void reflect(Visitor& v) override;

  void PlayShag1();
  void PlayShag2();
  void PlayPuls();
  void StopPuls();

 private:
  Ref<AudioSource> audioSource;
};

}  // namespace zv
