#pragma once
// The E scene's elephant: its act starts and stops the rain, the looping clip of its own source.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class E_Elephant : public Component {
  ZV_COMPONENT(E_Elephant)
 public:
  void PlayRain();
  void StopRain();
  void Start() override;
  void reflect(Visitor& v) override;

 private:
  Ref<AudioSource> aus;
};

}  // namespace zv
