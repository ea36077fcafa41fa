#pragma once
// The I scene's iguana: the licking sound is its own source's clip, played (and so restarted) on
// each lick; the kick of the ball is a one-shot over it.
#include "platform/Audio.h"
#include "platform/Component.h"

namespace zv {

class I_iguana : public Component {
  ZV_COMPONENT(I_iguana)
 public:
  // Set in the scene.
  ClipRef footbal;

  void reflect(Visitor& v) override;
  void Start() override;

  void PlayLijet();
  void PlayFootball();

 private:
  Ref<AudioSource> aus;
};

}  // namespace zv
