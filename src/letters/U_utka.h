#pragma once
// The U scene's duck that dances under the umbrella to its disco music.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class U_utka : public Component {
  ZV_COMPONENT(U_utka)
 public:
  void Start() override;
  void reflect(Visitor& v) override;

  // Start and stop the source's own clip, the disco music.
  void PlayDisco();
  void StopDisco();

 private:
  Ref<AudioSource> aus;
};

}  // namespace zv
